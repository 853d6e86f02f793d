/*
 * Puts a rule carried by a coupon into a rule view, and draws the coupon with its rule's check
 * mark and description. ApplyCoupon takes the rule out of the coupon, turns the drop height into a
 * displayed rule number and passes both to RuleCoupon_InsertRule. That routine works on the shown
 * list, the current full list and the trigger's own list, in this order, because the place in the
 * last is worked out from the one before. The owner scene is kept in a field of the coupon and set
 * anew on copying.
 */
#include "ViewSystem/RuleEditing/RuleCoupon.h"

#include "SystemNumbers.h"

#include <string_view>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/RuleEditing/RuleEditingAsking.h"
#include "ViewSystem/RuleEditing/RuleEditingCodeWords.h"
#include "ViewSystem/RuleEditing/RuleView.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/TextEditing/TextGeometry.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Coupon.h"

#define TAVEL_GENERATED_HEADER "RuleCoupon.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "RuleCoupon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Coupon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kRuleCouponClass == RuleCoupon_);

using namespace rule_editing_asking;

namespace {

// Where this class's own fields end. An object shorter than this has no room for the owner scene:
// reading it then gives nil and setting it does nothing.
constexpr uint32_t kFieldsEnd = _RuleCoupon_fixedOffset_ + _RuleCoupon_leafSize_;
bool HasFields(RAMReference self) { return HasFieldsOf(self, kRuleCouponClass, kFieldsEnd); }

RAMReference OwnerScene(RAMReference self) {
  return HasFields(self) ? ReadReferenceField(self, _RuleCoupon_ownerScene_fixedOffset_) : nilObject;
}
void SetOwnerScene(RAMReference self, RAMReference scene) {
  if (HasFields(self)) WriteReferenceField(self, _RuleCoupon_ownerScene_fixedOffset_, scene);
}

// The nearest rule before position `at` of the list with the trigger.
RAMReference SameTriggerBefore(RAMReference list, uint32_t at, RAMReference trigger) {
  // Position `at` is looked at too, so a caller passes one less than the rule's own position. With
  // triggers T, U, T and `at` 3, a search for U passes 3 and answers the rule at 2. An `at` of 0
  // ends the loop at once.
  for (uint32_t i = at; i >= 1; --i) {
    const RAMReference r = ListAt(list, i);
    if (Same(Ask(r, operation_RuleTrigger), trigger)) return r;
  }
  return nilObject;
}

// The check mark's column and the description's inset from the left.
constexpr int32_t kCheckMarkColumn = 4608;
// With 256 units to the pixel, the mark's column is 18 pixels and this inset 36 pixels from the
// content's left edge.
constexpr int32_t kDescriptionInset = 9216;

// The check mark belongs to the date book's pictures, which lie above the
// rule book: it is found among the image's indexicals by name.
RAMReference CheckMarkOff() {
  constexpr std::string_view kName = "iCheckMarkOff";
  // The text of the names is compared, not their addresses. The first match settles the answer,
  // which is nil when its global holds nothing yet.
  for (const ImageIndexical& entry : RegisteredImageIndexicals())
    if (entry.name != nullptr && kName == entry.name) return Exists(*entry.global) ? *entry.global : nilObject;
  return nilObject;
}

}  // namespace

void RuleCoupon_Draw(RAMReference coupon) {
  // The answer to DrawCoupon serves as the rule; with none, no mark or description is drawn.
  const RAMReference rule = Ask(coupon, operation_DrawCoupon);
  if (!Exists(rule)) return;
  const Box c = ContentBoxOf(coupon);
  RAMReference mark = CheckMarkOff();
  if (Exists(mark) && Answers(rule, operation_Enabled)) {
    // The ticked picture is the one that follows the plain mark. If there is none, an enabled rule
    // is drawn with the plain mark.
    const RAMReference ticked = Ask(mark, kNextImageOperation);
    if (Exists(ticked)) mark = ticked;
  }
  if (Exists(mark)) {
    // Halfway down the content box: a top of 2560 and a bottom of 9216 give 5888.
    const Dot at{c.left + kCheckMarkColumn, (c.top + c.bottom) / 2};
    Image_DrawImage(mark, &at);
  }
  const RAMReference description = Ask(rule, operation_Description);
  if (!Exists(description)) return;
  const Box text{c.left + kDescriptionInset, c.top, c.right, c.bottom};
  // A coupon no wider than the inset has no room for text and shows just the mark.
  if (text.right <= text.left) return;
  Box measured{};
  DrawWrapped(description, &text, iBook12, 0, &measured, true);
}

void RuleCoupon_InsertRule(RAMReference view, RAMReference rule, uint32_t before) {
  const RAMReference shown = Ask(view, operation_List);
  if (!Exists(shown) || !Exists(rule)) return;
  const uint32_t count = ListCount(shown);
  // Numbers count from 1, and one out of range means the end. In a list of three, 2 stays 2, while
  // 0 or 5 becomes 4.
  const uint32_t at = before >= 1 && before <= count ? before : count + 1;
  Send(shown, operation_AddAt, Arguments(at, rule.Value()));
  // Read after the insertion, which leaves the positions below `at` unchanged. It is the shown
  // neighbour above the rule, or nil at the top, and marks the place in the full list, where the
  // numbers may differ.
  const RAMReference previous = at > 1 ? ListAt(shown, at - 1) : nilObject;
  const RAMReference full = AnnouncementIndexicalValue(iCurrentRules);
  // When the view shows the full list itself, the rule is already in it and must not go in twice.
  if (Exists(full) && !Same(full, shown)) InsertRuleAfter(full, rule, previous);
  const RAMReference trigger = Ask(rule, operation_RuleTrigger);
  // A rule without a trigger still stays in the shown and full lists.
  if (!Exists(trigger)) return;
  // After the nearest rule before it that has the same trigger, in the
  // full list when there is one.
  const RAMReference searched = Exists(full) ? full : shown;
  const uint32_t position = Send(searched, operation_Search, Arguments(rule.Value()));
  // Search answers 0 for a rule that is not found. The test keeps 0 - 1 from wrapping to
  // 4294967295, and at position 1 there is nothing before the rule to look at.
  const RAMReference after = position > 1 ? SameTriggerBefore(searched, position - 1, trigger) : nilObject;
  // A rule already in the trigger's list is taken out first, so that it moves to its new place
  // instead of being listed twice.
  if (Send(trigger, operation_Search, Arguments(rule.Value())) != 0) Send(trigger, operation_Remove, Arguments(rule.Value()));
  InsertRuleAfter(trigger, rule, after);
}

namespace {

using namespace graphics_routines;
using rule_editing_code_words::RuleCouponCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_ApplyCoupon.Value(), RuleCouponCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference coupon = Ref(s), view = Ref(a.words[0]);
       // Sent while the coupon still holds its rule and old bounds; DirtyShow follows once the
       // bounds have been worked out without it.
       Send(coupon, operation_DirtyHide);
       // Fetched before the field is cleared, as this local is then the routine's one hold on the
       // rule.
       const RAMReference rule = Coupon_CouponObject(coupon);
       WriteReferenceField(coupon, _Coupon_couponObject_fixedOffset_, nilObject);
       Send(coupon, operation_BoundsChanged);
       Send(coupon, operation_DirtyShow);
       const Dot dot = *P<const Dot>(a.words[1]);
       // Only the height of the drop matters. The index is found before the insertion, so it
       // refers to the list as it was displayed at the drop.
       RuleCoupon_InsertRule(view, rule, RuleView_PositionToIndex(view, dot.v));
       return 0;
     }},
    {operation_DragAsGhost.Value(), RuleCouponCode(1), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_OwnerScene.Value(), RuleCouponCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return OwnerScene(Ref(s)).Value(); }},
    {operation_SetOwnerScene.Value(), RuleCouponCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetOwnerScene(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Copying.Value(), RuleCouponCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Set on the coupon being copied, before the inherited copying runs, and replaces any scene
       // it held.
       SetOwnerScene(Ref(s), iCurrentScene);
       return InheritedFrom(kRuleCouponClass, Ref(s), operation_Copying, Arguments(W(a.words[0])));
     }},
    {operation_Draw.Value(), RuleCouponCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       RuleCoupon_Draw(Ref(s));
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"RuleCoupon_ApplyCoupon", RuleCouponCode(0)}, {"RuleCoupon_DragAsGhost", RuleCouponCode(1)},
    {"RuleCoupon_OwnerScene", RuleCouponCode(2)},  {"RuleCoupon_SetOwnerScene", RuleCouponCode(3)},
    {"RuleCoupon_Copying", RuleCouponCode(4)},     {"RuleCoupon_Draw", RuleCouponCode(5)},
};

constexpr auto kMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> RuleCouponOperations() { return kMethods; }

void EnterRuleCouponRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
