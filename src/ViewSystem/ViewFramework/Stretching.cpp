/*
 * Lets the pen change the size of a view by dragging the corner nearest to the press. A press
 * first passes the checks in Viewable_StretchPress and then goes to the tracking loop, which turns
 * pen movement into a wanted box, has ConstrainStretchBox fit it to the sizes the view accepts,
 * and sets it as the content box. Before the first change RecordFirstStretch notes the view's
 * place and size in three global lists, which belong together by index. A box dragged through
 * itself flips over, and the view's orientation is toggled to match.
 */
#include "ViewSystem/ViewFramework/Stretching.h"

#include "SystemNumbers.h"

#include <cstdlib>
#include <utility>

#include "Input/Fingerprint.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/TextEditing/CardUnlockOffer.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iStretchModificationList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStretchRelativeOriginsList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStretchContentSizesList;

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t CountOf(RAMReference list) { return uint32_t(ObjectMethod(list.Value(), operation_Count)); }
// The first parameter is zero and the second is the element size, so the list holds whole dots.
RAMReference NewDotList() {
  const NewDataListParameters parameters{0, sizeof(Dot)};
  return Object_NewTransient(kDataListClass, HostWord(&parameters));
}

Box ContentBoxOf(RAMReference view) {
  Box box;
  ObjectMethod(view.Value(), operation_ContentBox, Arguments(HostWord(&box)));
  return box;
}
Dot OriginOf(RAMReference view) {
  Dot dot;
  ObjectMethod(view.Value(), operation_Origin, Arguments(HostWord(&dot)));
  return dot;
}
Dot InputDot(RAMReference input, OperationNumber operation) {
  Dot dot{};
  ObjectMethod(input.Value(), operation, Arguments(HostWord(&dot)));
  return dot;
}
bool Centered(RAMReference view) { return (ObjectMethod(view.Value(), operation_Centered) & 0xFF) != 0; }

// Exclusive or makes a second crossing undo the first: an orientation of 0 becomes the bit, and
// then 0 again.
void ToggleOrientation(RAMReference view, uint32_t bit) {
  const uint32_t orientation = uint32_t(ObjectMethod(view.Value(), operation_Orientation));
  ObjectMethod(view.Value(), operation_SetOrientation, Arguments(orientation ^ bit));
}

// One axis of the size: low and high edges, the wanted extent, and the
// edges the view has now.
void ConstrainAxis(int32_t& low, int32_t& high, int32_t extent, int32_t currentLow, int32_t currentHigh,
                   bool centered) {
  if (high - low == extent) return;
  if (centered) {
    // Half of the difference is taken from each side: 0 to 100 with an extent of 80 becomes 10 to
    // 90.
    low = (low + high - extent) >> 1;
    high = low + extent;
  } else if (std::abs(int64_t(high) - currentHigh) < std::abs(int64_t(low) - currentLow)) {
    // The edge that strayed less from the view's present one is held and the other gives way. If
    // the view spans 20 to 100, the box 0 to 100 and the extent is 80, the high edge stays and the
    // low one goes back to 20. On a tie the low edge is held. The differences are widened to 64
    // bits so that the subtraction cannot overflow.
    low = high - extent;
  } else {
    high = low + extent;
  }
}

}  // namespace

// Keeps the relative origin and content size a view had before its first recorded stretch. It must
// run before the box is changed, and it makes the lists when they are first needed.
void RecordFirstStretch(RAMReference view) {
  // A system without the list classes keeps no record.
  if (Object_ClassFromNumber(kObjectListClass).IsNil() || Object_ClassFromNumber(kDataListClass).IsNil()) return;
  if (!Exists(iStretchModificationList)) iStretchModificationList = ObjectList_NewNonOwningList();
  if (!Exists(iStretchRelativeOriginsList)) iStretchRelativeOriginsList = NewDotList();
  if (!Exists(iStretchContentSizesList)) iStretchContentSizesList = NewDotList();
  const uint32_t count = CountOf(iStretchModificationList);
  // Lists that no longer pair up are left alone rather than paired wrongly.
  if (CountOf(iStretchRelativeOriginsList) != count || CountOf(iStretchContentSizesList) != count) return;
  // A view already listed keeps its first entry, so later stretches do not replace the size it
  // started from.
  if (ObjectList_FindAfter(Object_DirectID(iStretchModificationList), view, 0) != 0) return;
  Dot origin{}, size{};
  ObjectMethod(view.Value(), operation_RelativeOrigin, Arguments(HostWord(&origin)));
  ObjectMethod(view.Value(), operation_ContentSize, Arguments(HostWord(&size)));
  // The three additions go together: entry n of each list speaks of the same view, and the count
  // check above relies on it.
  ObjectMethod(iStretchModificationList.Value(), operation_AddTo, Arguments(view.Value()));
  ObjectMethod(iStretchRelativeOriginsList.Value(), operation_AddElement, Arguments(HostWord(&origin)));
  ObjectMethod(iStretchContentSizesList.Value(), operation_AddElement, Arguments(HostWord(&size)));
}

// Changes the box in place to a size the view accepts. It has to be called while the view still
// has its old content box, since that box tells which edges are being dragged and which should
// hold still.
void ConstrainStretchBox(RAMReference view, Box* box) {
  Dot size{box->right - box->left, box->bottom - box->top};
  ObjectMethod(view.Value(), operation_ConstrainSize, Arguments(HostWord(&size)));
  const Box current = ContentBoxOf(view);
  const bool centered = Centered(view);
  ConstrainAxis(box->left, box->right, size.h, current.left, current.right, centered);
  ConstrainAxis(box->top, box->bottom, size.v, current.top, current.bottom, centered);
}

void Viewable_StretchTrack(RAMReference self, RAMReference touchInput) {
  ObjectMethod(self.Value(), operation_BringToFront);
  RecordFirstStretch(self);
  Dot start = InputDot(touchInput, kStartPointOperation);
  TouchInput_HideFingerprint();
  Box base = ContentBoxOf(self);
  // A press in the left half moves the left edge and any other press the right one, and likewise
  // for top and bottom. On a box from 0 to 100, a press at 49 takes the left edge and a press at
  // 50 the right.
  bool movingLeft = start.h < (base.left + base.right) / 2;
  bool movingTop = start.v < (base.top + base.bottom) / 2;
  const bool centered = Centered(self);
  for (;;) {
    // Whether the touch is done is asked before the point is read, and the loop ends only after
    // the movement is applied, so the last place of the pen still counts.
    const bool done = (ObjectMethod(touchInput.Value(), kDoneOperation) & 0xFF) != 0;
    const Dot point = InputDot(touchInput, kLatestPointOperation);
    // Movement is measured from the previous sample that changed the box, because start is brought
    // up to date after each change.
    const Dot d{point.h - start.h, point.v - start.v};
    if (d.h != 0 || d.v != 0) {
      Box box = base;
      (movingLeft ? box.left : box.right) += d.h;
      (movingTop ? box.top : box.bottom) += d.v;
      // A centred view grows on both sides at once: moving the right edge of 0 to 100 by 10 gives
      // -10 to 110.
      if (centered) {
        (movingLeft ? box.right : box.left) -= d.h;
        (movingTop ? box.bottom : box.top) -= d.v;
      }
      // The dragged edge has passed the opposite one. Moving the right edge of 0 to 30 by -40
      // gives -10, so the box becomes -10 to 0 and the pen holds the left edge from then on.
      if (box.right < box.left) {
        std::swap(box.left, box.right);
        movingLeft = !movingLeft;
        ToggleOrientation(self, kMirroredAcrossVertical);
      }
      if (box.bottom < box.top) {
        std::swap(box.top, box.bottom);
        movingTop = !movingTop;
        ToggleOrientation(self, kMirroredAcrossHorizontal);
      }
      // The box is kept as the pen left it, before the size limits. With a minimum of 20, a box
      // pulled in to 15 shows as 20 and does not grow until the pen has made up the missing 5;
      // keeping the limited box would let the edge drift away from the pen.
      base = box;
      ConstrainStretchBox(self, &box);
      // The view is dirtied as hidden before the change and as shown after it. In between dirtying
      // is off, so setting the box and moving the subviews do not dirty on their own.
      ObjectMethod(self.Value(), operation_DirtyHide);
      DontDirty();
      const Dot oldOrigin = OriginOf(self);
      ObjectMethod(self.Value(), operation_SetContentBox, Arguments(HostWord(&box)));
      const Dot newOrigin = OriginOf(self);
      // Setting the box can shift the origin that subviews are placed from. If it goes from 50 to
      // 45, the subviews are moved by 5 and stay where they were.
      const Dot back{oldOrigin.h - newOrigin.h, oldOrigin.v - newOrigin.v};
      ObjectMethod(self.Value(), operation_MoveSubviewsBy, Arguments(HostWord(&back)));
      DoDirty();
      ObjectMethod(self.Value(), operation_DirtyShow);
      start = point;
    }
    if (done) break;
    IdleNow();
    AwaitTouchSample();
  }
}

// Decides whether a press may stretch the view. Both refusals sound the honk and return without
// starting to track.
void Viewable_StretchPress(RAMReference self, RAMReference touchInput) {
  if ((ObjectMethod(self.Value(), operation_CanStretch) & 0xFF) == 0) {
    IntrinsicIfEntered(system_services::kHonkIntrinsic);
    return;
  }
  // Nothing on a locked card changes size unless the user unlocks it.
  const RAMReference card(uint32_t(ObjectMethod(self.Value(), operation_EnclosingCard)));
  if (!card.IsNil() && Object_HasObject(card.Value()) && (ObjectMethod(card.Value(), operation_Locked) & 0xFF) != 0) {
    IntrinsicIfEntered(system_services::kHonkIntrinsic);
    // The press ends here even if the user agrees to unlock the card; stretching takes a new
    // press.
    AskToUnlockCard(card);
    return;
  }
  // Tracking is sent as an operation, so a class with its own StretchTrack is used after the same
  // checks.
  ObjectMethod(self.Value(), operation_StretchTrack, Arguments(touchInput.Value()));
}

namespace {

using namespace graphics_routines;

constexpr CodeWord StretchingCode(uint32_t slot) { return SystemCode(10200 + slot); }

// The empty orientation answers let the tracking loop flip any view: on a bare one the edges swap
// and the toggle has no effect.
const GraphicsRoutine kOperations[] = {
    {operation_StretchTrack.Value(), StretchingCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_StretchTrack(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    // A bare view has no orientation to keep.
    {operation_Orientation.Value(), StretchingCode(1), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_SetOrientation.Value(), StretchingCode(2), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
};

// Stretching by the pen.
const GraphicsRoutine kPressOperations[] = {
    {operation_StretchPress.Value(), SystemCode(14030),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_StretchPress(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    // A tap is a touch; a press stretches.
    {operation_StretchTouch.Value(), SystemCode(14031),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The kind of touch has to be known before either operation is sent. Anything other than a
       // tap counts as a press.
       const bool tap = ObjectMethod(s, operation_WaitTouchKind, Arguments(a.words[0])) == kTouchTap;
       ObjectMethod(s, tap ? operation_Touch : operation_StretchPress, Arguments(a.words[0]));
       return 0;
     }},
};

// Offers the size limiting to callers outside this code, with the view as the first word and the
// box changed through its pointer.
const GraphicsRoutine kIntrinsics[] = {
    {intrinsic_ConstrainStretchBox.Value(), StretchingCode(3),
     [](ArgumentWord view, A a, uint32_t) -> ArgumentWord {
       ConstrainStretchBox(Ref(view), P<Box>(a.words[0]));
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_StretchTrack", StretchingCode(0)},
    {"Viewable_Orientation", StretchingCode(1)},
    {"Viewable_SetOrientation", StretchingCode(2)},
    {"Viewable_ConstrainStretchBox", StretchingCode(3)},
    {"Viewable_StretchPress", SystemCode(14030)},
    {"Viewable_StretchTouch", SystemCode(14031)},
};

}  // namespace

std::span<const GraphicsRoutine> StretchingOperations() { return kOperations; }
std::span<const GraphicsRoutine> StretchPressOperations() { return kPressOperations; }
std::span<const GraphicsRoutine> StretchingIntrinsics() { return kIntrinsics; }

void EnterStretchingRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kPressOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  // The table is static, so it stays valid after this function returns.
  static const ImageIndexical kIndexicals[] = {{"iStretchModificationList", &iStretchModificationList},
                                               {"iStretchRelativeOriginsList", &iStretchRelativeOriginsList},
                                               {"iStretchContentSizesList", &iStretchContentSizesList}};
  RegisterImageIndexicals(kIndexicals);
}
