/*
 * Keeps the coupon inside a style choice box in step with the box's level, and decides whether a
 * touch works the box or tears off a copy of that coupon. Level changes go to the inherited setter
 * first, and the coupon is refreshed when the whole part of the level has moved. Touches are
 * sorted by where they start and then by their kind; those that are not drags from the middle go
 * to the inherited routine. Both paths find the coupon through the box's first subview and do
 * without it when the box is empty.
 */
#include "ViewSystem/Keyboards/StyleChoiceBox.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Keyboards/KeyboardsCodeWords.h"
#include "ViewSystem/ViewFramework/ChoiceBox.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "StyleChoiceBox.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kStyleChoiceBoxClass == StyleChoiceBox_);

using namespace windows_asking;

namespace {

constexpr uint32_t kTapKind = 2;

// The integer part of the box's fixed-point level.
int32_t WholeLevelOf(RAMReference box) { return int32_t(Send(box, operation_Level)) >> 16; }
// Subviews are numbered from 1, so the count is checked before the first one is fetched; an empty
// box gives nil.
RAMReference CouponOf(RAMReference box) { return Viewable_Count(box) != 0 ? Viewable_At(box, 1) : nilObject; }

}  // namespace

// The level is 16.16 fixed point and is read back after the inherited setter, so what the box
// really holds decides. Going from 0x00018000 to 0x0001C000 leaves the whole level at 1 and
// returns early; going on to 0x00020000 makes it 2 and gives the second choice to the coupon.
void StyleChoiceBox_SetLevel(RAMReference box, int32_t level) {
  const int32_t before = WholeLevelOf(box);
  InheritedFrom(kStyleChoiceBoxClass, box, operation_SetLevel, Arguments(uint32_t(level)));
  const int32_t k = WholeLevelOf(box);
  if (k == before) return;
  const RAMReference coupon = CouponOf(box);
  const RAMReference choices = Ask(box, operation_Choices);
  if (!Exists(coupon) || !Exists(choices)) return;
  // The choice at the whole level; a level outside the list shows nothing new.
  if (k < 1 || uint32_t(k) > list_calls::Count(choices)) return;
  Send(coupon, operation_GiveObjectToCoupon, Arguments(list_calls::At(choices, uint32_t(k)).Value(), 1u));
  Send(coupon, operation_DirtyContent);
}

RAMReference StyleChoiceBox_Touch(RAMReference box, RAMReference touchInput) {
  Dot start{};
  TouchInput_StartPoint(touchInput, &start);
  Box content{};
  Viewable_ContentBox(box, &content);
  // With content from 0 to 0x6400, starts below 0x1800 or from 0x4C00 upwards belong to the
  // arrows. A box narrower than 0x3000 has no middle to drag from.
  const bool byASide =
      start.h < content.left + kStyleChoiceArrowReach || start.h >= content.right - kStyleChoiceArrowReach;
  const RAMReference coupon = CouponOf(box);
  // The order matters: the wait for the touch's kind happens only for a middle touch on a box that
  // has a coupon.
  if (byASide || !Exists(coupon) || Viewable_WaitTouchKind(box, touchInput) == kTapKind)
    return RAMReference(InheritedFrom(kStyleChoiceBoxClass, box, operation_Touch, Arguments(touchInput.Value())));
  PlaySound(iCopySound);
  RAMReference copy;
  {
    // The copy changes container and gets its place while dirtying is suspended. The scope must
    // end before DirtyShow, which then shows the copy already in position.
    DirtyingSuspended suspended;
    copy = Object_CopyDeletableNear(coupon, box);
    Viewable_SwitchContainer(copy, Object_DirectID(iScreen));
    Viewable_SetOrigin(copy, start);
  }
  Send(copy, operation_DirtyShow);
  Send(copy, operation_DragTrack, Arguments(touchInput.Value(), 0u, 0u));
  return box;
}

namespace {

using namespace graphics_routines;
using keyboards_code_words::StyleChoiceBoxCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_SetLevel.Value(), StyleChoiceBoxCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StyleChoiceBox_SetLevel(Ref(s), int32_t(W(a.words[0])));
       return 0;
     }},
    {operation_ValueAsText.Value(), StyleChoiceBoxCode(1), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_Touch.Value(), StyleChoiceBoxCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return StyleChoiceBox_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_ConstrainToolTarget.Value(), StyleChoiceBoxCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited routine gets the same three words first; the box then overwrites the target
       // it left behind the third word, so this order must stay.
       InheritedFrom(kStyleChoiceBoxClass, Ref(s), operation_ConstrainToolTarget,
                     Arguments(a.words[0], a.words[1], a.words[2]));
       *P<RAMReference>(a.words[2]) = Ref(s);
       return 0;
     }},
};

// The names are tied to the routines above by code number, so both tables must change together.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"StyleChoiceBox_SetLevel", StyleChoiceBoxCode(0)},
    {"StyleChoiceBox_ValueAsText", StyleChoiceBoxCode(1)},
    {"StyleChoiceBox_Touch", StyleChoiceBoxCode(2)},
    {"StyleChoiceBox_ConstrainToolTarget", StyleChoiceBoxCode(3)},
};

}  // namespace

void EnterStyleChoiceBoxRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
