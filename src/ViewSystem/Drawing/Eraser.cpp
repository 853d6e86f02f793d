/*
 * Carries an erasing gesture through state kept in the eraser object's fields: the list of
 * scribbles, the previous origin and the dirty box. StartErasing fills the list and resets the
 * origin, SetOrigin turns each move into boxes for EraseAt, and EraseAt rubs out ink, repaints
 * from the buffer and grows the dirty box. DoneErasing uses the list and the dirty box for the
 * final tidying and then empties both, so it must come last.
 */
#include "ViewSystem/Drawing/Eraser.h"

#include "SystemNumbers.h"

#include <algorithm>
#include <optional>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Drawing/DrawingCalls.h"
#include "ViewSystem/Drawing/DrawingCodeWords.h"
#include "ViewSystem/Drawing/EraserSteps.h"
#include "ViewSystem/Drawing/Scribble.h"
#include "ViewSystem/ViewFramework/DragEngine.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Eraser.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Eraser.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kEraserClass == Eraser_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iEraser;

namespace {

using drawing_calls::Ask;
using drawing_calls::BoxOf;
using drawing_calls::Exists;

// The vertical word sits 4 bytes after the horizontal one; the casts bring back negative
// coordinates from unsigned words.
Dot ReadDot(RAMReference self, uint32_t offset) {
  return {int32_t(ReadWordField(self, offset)), int32_t(ReadWordField(self, offset + 4))};
}
void WriteDot(RAMReference self, uint32_t offset, const Dot& dot) {
  WriteWordField(self, offset, uint32_t(dot.h));
  WriteWordField(self, offset + 4, uint32_t(dot.v));
}
void WriteBox(RAMReference self, const Box& box) {
  const uint32_t at = _Eraser_dirtyBox_left_fixedOffset_;
  WriteDot(self, at, {box.left, box.top});
  WriteDot(self, at + 8, {box.right, box.bottom});
}
// WriteBox and Eraser_DirtyBox treat the box as two dots 8 bytes apart, so left, top, right and
// bottom must lie at 0, 4, 8 and 12 from its start. The build stops if the generated layout breaks
// this.
static_assert(_Eraser_dirtyBox_top_fixedOffset_ == _Eraser_dirtyBox_left_fixedOffset_ + 4 &&
              _Eraser_dirtyBox_bottom_fixedOffset_ == _Eraser_dirtyBox_left_fixedOffset_ + 12);
static_assert(_Eraser_previousOrigin_v_fixedOffset_ == _Eraser_previousOrigin_h_fixedOffset_ + 4);

void SetCurrentScribbles(RAMReference self, RAMReference list) {
  WriteReferenceField(self, _Eraser_currentScribbles_fixedOffset_, list);
}

// Gives the list back and leaves the eraser without one.
void ClearCurrentScribbles(RAMReference self) {
  // The field is set to nil before the list is destroyed, so it never refers to a dead list, even
  // while Object_Destroy runs.
  const RAMReference list = Eraser_CurrentScribbles(self);
  SetCurrentScribbles(self, nilObject);
  if (Exists(list)) Object_Destroy(list);
}

// The parameter points to the caller's list reference, which must stay alive for the whole walk
// over the views.
uint32_t AddScribblesToList(RAMReference view, void* parameters) {
  if (Object_Implements(view, kScribbleClass)) list_calls::AddLast(*static_cast<RAMReference*>(parameters), view);
  return 0;
}

// Erases the ink inside the box and shows the erased area at once, from
// the buffer with the box blank.
void EraseAt(RAMReference self, RAMReference scribbles, Box box) {
  RAMReference container;
  bool erased = false;
  const uint32_t count = list_calls::Count(scribbles);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference scribble = list_calls::At(scribbles, i);
    // Scribbles whose bounds miss the box are skipped, so they neither count as erased nor widen
    // the container.
    if (!Exists(scribble) || !BoxHitsBox(BoxOf(scribble, operation_BoundsBox), box)) continue;
    {
      // Dirtying is held back only while ink is removed, because the area is repainted directly
      // below. Each scribble gets its own copy of the box, so a change made through the pointer
      // cannot reach the next one.
      DirtyingSuspended suspended;
      Box region = box;
      Ask(scribble, operation_EraseRegion, Arguments(HostWord(&region)));
    }
    container = Eraser_FindSuperview(scribble, container);
    erased = true;
  }
  if (!erased || !Exists(container)) return;
  // Repainting is limited to the part of the box inside the container's content. A box from 90 to
  // 120 across, in content ending at 100, is shown from 90 to 100; with no overlap nothing is
  // painted or recorded.
  Box shown{};
  if (!SectBox(shown, box, BoxOf(container, operation_ContentBox))) return;
  if (Exists(iCurrentScene) && (container == iCurrentScene || Viewable_IsSubviewOf(container, iCurrentScene))) {
    // The scene's display area without the keyboard: its content box.
    const Box within = shown;
    if (!SectBox(shown, within, BoxOf(iCurrentScene, operation_ContentBox))) return;
  }
  const RAMReference path = NewBoxPath(&shown);
  // The box is blanked in the buffer before the copy, so the screen gets the finished picture in
  // one step.
  const RAMReference buffer = SetUpBufferDrawing(nilObject, path);
  if (Exists(buffer)) Canvas_EraseBox(buffer, path, &shown);
  CopyBufferToScreen(path);
  // The dirty box grows to enclose each area shown: {10, 10, 30, 30} followed by {25, 10, 45, 30}
  // gives {10, 10, 45, 30}. When UnionBox answers false, the new area replaces the old value.
  Box dirty = Eraser_DirtyBox(self);
  const Box before = dirty;
  if (!UnionBox(dirty, before, shown)) dirty = shown;
  WriteBox(self, dirty);
  ReleaseViewPath(path);
}

}  // namespace

RAMReference Eraser_CurrentScribbles(RAMReference self) {
  return ReadReferenceField(self, _Eraser_currentScribbles_fixedOffset_);
}
Dot Eraser_PreviousOrigin(RAMReference self) { return ReadDot(self, _Eraser_previousOrigin_h_fixedOffset_); }
void Eraser_SetPreviousOrigin(RAMReference self, const Dot& origin) {
  WriteDot(self, _Eraser_previousOrigin_h_fixedOffset_, origin);
}
Box Eraser_DirtyBox(RAMReference self) {
  const uint32_t at = _Eraser_dirtyBox_left_fixedOffset_;
  const Dot topLeft = ReadDot(self, at), bottomRight = ReadDot(self, at + 8);
  return {topLeft.h, topLeft.v, bottomRight.h, bottomRight.v};
}

// Climbs from the container found so far until a view also holds the scribble. With container A
// and a scribble in its sibling B, both inside C, A fails and C is returned. If no ancestor holds
// both, the container stays as it was.
RAMReference Eraser_FindSuperview(RAMReference scribble, RAMReference container) {
  if (!Exists(container)) return Viewable_Superview(scribble);
  for (RAMReference up = container; Exists(up); up = Viewable_Superview(up))
    if (Viewable_IsSubviewOf(scribble, up)) return up;
  return container;
}

void Eraser_StartErasing(RAMReference self, RAMReference touchInput) {
  // Dropping the old list first means the SetOrigin below only places the eraser, as there are no
  // scribbles to erase yet.
  ClearCurrentScribbles(self);
  Dot start{};
  Ask(touchInput, kStartPointOperation, Arguments(HostWord(&start)));
  {
    DirtyingSuspended suspended;
    Viewable_SwitchContainer(self, iScreen);
    Ask(self, operation_SetOrigin, Arguments(HostWord(&start)));
  }
  // Sent after the suspension ends, so this request to show the eraser is not held back with the
  // move.
  Ask(self, operation_DirtyShow);
  RAMReference list = ObjectList_NewNonOwningList();
  SetCurrentScribbles(self, list);
  if (Exists(iScreen)) Viewable_EachSubview(iScreen, &AddScribblesToList, &list);
  // Without this reset, a touch where the last gesture ended would look like no movement and erase
  // nothing, and a touch elsewhere would erase a trail from the old spot. The second SetOrigin
  // then erases under the pen before any drag.
  Eraser_SetPreviousOrigin(self, kNoOrigin);
  Ask(self, operation_SetOrigin, Arguments(HostWord(&start)));
}

void Eraser_SetOrigin(RAMReference self, const Dot& origin) {
  Dot moved = origin;
  // The inherited move comes first, so the border box read further down is already at the new
  // origin.
  InheritedObjectMethod(kEraserClass, self.Value(), operation_SetOrigin, Arguments(HostWord(&moved)));
  const RAMReference scribbles = Eraser_CurrentScribbles(self);
  const Dot previous = Eraser_PreviousOrigin(self);
  if (list_calls::Count(scribbles) == 0 || origin == previous) return;
  // Recorded before erasing, so a repeated SetOrigin to the same spot returns early.
  Eraser_SetPreviousOrigin(self, origin);
  Dot size{};
  Ask(self, operation_ContentSize, Arguments(HostWord(&size)));
  // The kNoOrigin marker must not reach the step calculation as a real point, or the first step
  // would be taken for a huge jump.
  const std::optional<Dot> from = previous == kNoOrigin ? std::nullopt : std::optional<Dot>(previous);
  for (const Box& box : eraser_steps::ErasingBoxes(from, origin, size, BoxOf(self, operation_BorderBox)))
    EraseAt(self, scribbles, box);
}

void Eraser_DoneErasing(RAMReference self) {
  Viewable_Unlink(self);
  // Read before the field is emptied; the next gesture then starts with no area left from this
  // one.
  const Box taken = Eraser_DirtyBox(self);
  Box empty{};
  SetEmptyBox(empty);
  WriteBox(self, empty);
  const RAMReference scribbles = Eraser_CurrentScribbles(self);
  RAMReference container;
  const uint32_t count = list_calls::Count(scribbles);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference scribble = list_calls::At(scribbles, i);
    if (!Exists(scribble)) continue;
    // Asked before collapsing and resizing, while the scribble still has its old bounds.
    Ask(scribble, operation_DirtyBounds);
    Ask(scribble, operation_CollapseErasedSegments);
    // Collapsing can leave no scribble at all, so it is checked again before it is resized or used
    // to find the container.
    if (!Exists(scribble)) continue;
    Ask(scribble, operation_AdjustSize);
    container = Eraser_FindSuperview(scribble, container);
  }
  ClearCurrentScribbles(self);
  // Both are needed: a gesture that erased nothing has an empty box, and without a surviving
  // scribble there is no container to ask.
  if (Exists(container) && NotEmptyBox(taken)) {
    Box box = taken;
    Ask(container, operation_DirtyBox, Arguments(HostWord(&box)));
  }
}

namespace {

using namespace graphics_routines;

constexpr CodeWord Code(uint32_t slot) { return drawing_code_words::kEraser + slot; }

using drawing_calls::No;
using drawing_calls::Yes;

// Dots travel as host pointers in the argument words. PreviousOrigin therefore writes its answer
// through the pointer and returns 0, while the Yes and No entries answer in the return value
// itself.
constexpr GraphicsRoutine kOperations[] = {
    {operation_SetOrigin.Value(), Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Eraser_SetOrigin(Ref(s), *P<const Dot>(a.words[0]));
       return 0;
     }},
    {operation_AlwaysOnTop.Value(), Code(1), &Yes},
    {operation_StartErasing.Value(), Code(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Eraser_StartErasing(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_PreviousOrigin.Value(), Code(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *P<Dot>(a.words[0]) = Eraser_PreviousOrigin(Ref(s));
       return 0;
     }},
    {operation_SetPreviousOrigin.Value(), Code(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Eraser_SetPreviousOrigin(Ref(s), *P<const Dot>(a.words[0]));
       return 0;
     }},
    // The eraser never shows a shadow.
    {operation_SetShadow.Value(), Code(5), &No},
    {operation_DoneErasing.Value(), Code(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Eraser_DoneErasing(Ref(s));
       return 0;
     }},
    {operation_CanChangeContainers.Value(), Code(7), &No},
    {operation_AllowedToLeaveScene.Value(), Code(8), &Yes},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// Registers the global's address under its name, so that a lookup by name can reach the variable
// itself.
const ImageIndexical kIndexicals[] = {{"iEraser", &iEraser}};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Eraser_SetOrigin", Code(0)},         {"Eraser_AlwaysOnTop", Code(1)},
    {"Eraser_StartErasing", Code(2)},      {"Eraser_PreviousOrigin", Code(3)},
    {"Eraser_SetPreviousOrigin", Code(4)}, {"Eraser_SetShadow", Code(5)},
    {"Eraser_DoneErasing", Code(6)},       {"Eraser_CanChangeContainers", Code(7)},
    {"Eraser_AllowedToLeaveScene", Code(8)},
};

}  // namespace

std::span<const SystemMethod> EraserOperations() { return kOperationMethods; }

void EnterEraserRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
