/*
 * Keeps a category's parts in a list object held by one field of the box, and answers the messages
 * about it: reading and replacing the parts, accepting and swallowing items, touches and tool
 * targets. Reading hands out a copy, so a change means copying, editing, writing back and
 * destroying the copy, as swallowing does. The table near the end unpacks argument words into
 * typed calls, and the install function enters it from the category box's first code word.
 */
#include "Authoring/PartsCollection/CategoryBox.h"

#include "Authoring/PartsCollection/PartsCollectionCodeWords.h"
#include "BuildingBlocks/Graphics/Zoomer.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/DenseObjectList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"
#include "ViewSystem/ViewFramework/Viewable.h"

using namespace parts_collection_code_words;

namespace {

// Runs the operation as inherited from above this class, so an override can use the behaviour it
// replaces without calling itself again.
uint32_t Inherited(RAMReference box, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(InheritedObjectMethod(kCategoryBoxClass, box.Value(), operation, arguments));
}
// Only the low byte of an answer counts as its truth value: 0x100 reads as false, 0x101 as true.
bool Yes(uint32_t answer) { return (answer & 0xFF) != 0; }
RAMReference Contents(RAMReference box) { return ReadReferenceField(box, category_box_fields::kCategoryContents); }
// The operation writes its box through the pointer passed as its argument. The box starts zeroed,
// so an operation that writes nothing yields an empty one.
Box BoxOf(RAMReference view, OperationNumber operation) {
  Box box{};
  ObjectMethod(view.Value(), operation, Arguments(HostWord(&box)));
  return box;
}
void PlaySound(RAMReference sound) {
  if (Exists(sound)) Send(sound, operation_PlaySound);
}

}  // namespace

RAMReference CategoryBox_CategoryContents(RAMReference box) {
  const RAMReference contents = Contents(box);
  return Exists(contents) ? ObjectList_CopyList(contents) : ObjectList_NewEphemeralList();
}

// An existing list is emptied and refilled rather than replaced. The list passed in must therefore
// be a separate object, as the box's own list would be cleared before it could be appended.
void CategoryBox_SetCategoryContents(RAMReference box, RAMReference list) {
  RAMReference contents = Contents(box);
  if (!Exists(contents)) {
    contents = Object_NewNear(kDenseObjectListClass, box, 0);
    WriteReferenceField(box, category_box_fields::kCategoryContents, contents);
  } else {
    Send(contents, operation_Clear);
  }
  if (Exists(list)) Send(contents, operation_AppendList, list.Value());
}

bool CategoryBox_CanAccept(RAMReference box, RAMReference item, Dot* dot) {
  if (Yes(Send(box, operation_CanContain))) return true;
  return Yes(Inherited(box, operation_CanAccept, Arguments(item.Value(), HostWord(dot))));
}

// Only a text style coupon gets as far as the inherited test; nil and other coupons are refused at
// once.
bool CategoryBox_CanAcceptCoupon(RAMReference box, RAMReference coupon, int32_t part) {
  if (!Exists(coupon) || !Object_Implements(coupon, ClassNumber(TextStyleCoupon_))) return false;
  return Yes(Inherited(box, operation_CanAcceptCoupon, Arguments(coupon.Value(), uint32_t(part))));
}

RAMReference CategoryBox_Touch(RAMReference box, RAMReference) {
  PlaySound(iTouchSound);
  // The copy serves only to learn whether there are parts. It belongs to this function, so it is
  // destroyed before the early return below.
  const RAMReference parts = CategoryBox_CategoryContents(box);
  const bool any = Yes(Send(parts, operation_HasElements));
  Object_Destroy(parts);
  const RAMReference window = iOrvikWindow;
  if (!any || !Exists(window)) return box;
  // Asked once, before the window can appear, because the answer picks both the box to zoom to and
  // whether Appear is sent.
  const bool onScreen = Yes(Send(window, operation_OnScreen));
  const Box from = BoxOf(box, operation_BoundsBox);
  const Box to = BoxOf(window, onScreen ? operation_ContentBox : operation_BoundsBox);
  ZoomBoxToBox(&from, &to, true, false);
  if (!onScreen) Send(window, operation_Appear);
  // Sent to a window already on screen as well, which is how it changes to this category.
  Send(window, operation_SetCategoryBox, box.Value());
  return box;
}

bool CategoryBox_Swallow(RAMReference box, RAMReference item, bool doIt) {
  if (OptionKey()) return false;
  const ClassNumber kind(ReadWordField(box, category_box_fields::kCategoryClass));
  if (!Exists(item) || !Object_Implements(item, kind)) return false;
  // The checks above change nothing, so a call with doIt false only asks whether the item would be
  // taken.
  if (!doIt) return true;
  Viewable_Unlink(item);
  const RAMReference parts = CategoryBox_CategoryContents(box);
  // The addition goes into the copy, and setting the contents then refills the box's own list from
  // it.
  Send(parts, operation_AddTo, Object_MakeModifiableNear(item, box).Value());
  CategoryBox_SetCategoryContents(box, parts);
  Object_Destroy(parts);
  return true;
}

// The inherited method runs first because the lines after it read the tool and may overrule the
// target. The inherited target survives only when the option key is down and the tool is not a
// writing or touch tool; a nil tool counts as neither. In the other cases the target is the box.
void CategoryBox_ConstrainToolTarget(RAMReference box, RAMReference touchInput, RAMReference* tool,
                                     RAMReference* target) {
  Inherited(box, operation_ConstrainToolTarget, Arguments(touchInput.Value(), HostWord(tool), HostWord(target)));
  const bool option = Exists(touchInput) && Yes(Send(touchInput, operation_LatestOptionKey));
  const bool writingOrTouch = Exists(*tool) && Yes(Send(*tool, operation_IsWritingOrTouchTool));
  if (!option || writingOrTouch) *target = box;
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_CategoryContents.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CategoryBox_CategoryContents(Ref(s)).Value(); },
     "CategoryBox_CategoryContents"},
    {operation_SetCategoryContents.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return CategoryBox_SetCategoryContents(Ref(s), Ref(a.words[0])), 0; },
     "CategoryBox_SetCategoryContents"},
    {operation_DefaultReceiverForSelf.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iOrvikWindow.Value(); }, "CategoryBox_DefaultReceiverForSelf"},
    {operation_CanAccept.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CategoryBox_CanAccept(Ref(s), Ref(a.words[0]), P<Dot>(a.words[1])) ? 1 : 0;
     },
     "CategoryBox_CanAccept"},
    {operation_CanAcceptCoupon.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CategoryBox_CanAcceptCoupon(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1]))) ? 1 : 0;
     },
     "CategoryBox_CanAcceptCoupon"},
    {operation_Tap.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Send(Ref(s), operation_Touch, a.words[0]), 0; },
     "CategoryBox_Tap"},
    {operation_Swallow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The flag is the third argument word; the second is not used here.
       return CategoryBox_Swallow(Ref(s), Ref(a.words[0]), (W(a.words[2]) & 0xFF) != 0) ? 1 : 0;
     },
     "CategoryBox_Swallow"},
    {operation_Touch.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return CategoryBox_Touch(Ref(s), Ref(a.words[0])).Value(); },
     "CategoryBox_Touch"},
    {operation_ConstrainToolTarget.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CategoryBox_ConstrainToolTarget(Ref(s), Ref(a.words[0]), P<RAMReference>(a.words[1]),
                                              P<RAMReference>(a.words[2])),
              0;
     },
     "CategoryBox_ConstrainToolTarget"},
};
// The entries and the install call below use the same table and the same first code word, and the
// two must stay in step.
constexpr auto kEntries = MethodEntries(kMethods, kCategoryBoxFirst);

}  // namespace

std::span<const SystemMethod> CategoryBoxOperations() { return kEntries; }
void InstallCategoryBoxRoutines() { InstallMethods(kMethods, kCategoryBoxFirst); }
