#include "ViewSystem/Tools/ChooseableTool.h"

#include <string_view>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Input/AcceptsTyping.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Boot/DeviceIndependent/BootCodeWords.h"
#include "Runtime/System/SystemServices.h"
#include "ViewSystem/TextEditing/CardUnlockOffer.h"
#include "ViewSystem/Tools/Tool.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

using native_routine_table::Ref;

// The stamp a tool is shown as when it is carried out of its button.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStamp;

namespace {

// The tool gadget shows the current tool; it is the control bar's, found
// by its name.
constexpr OperationNumber kChangedToolOperation{0x26d};
RAMReference ToolGadget() {
  for (const ImageIndexical& indexical : RegisteredImageIndexicals())
    if (std::string_view(indexical.name) == "iToolGadget") return *indexical.global;
  return nilObject;
}

// A climb longer than this goes round a damaged tree (or views that keep
// handing the target on to each other).
constexpr uint32_t kLongestClimb = 4096;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
bool Same(RAMReference a, RAMReference b) { return Object_DirectID(a) == Object_DirectID(b); }
bool Answers(RAMReference object, OperationNumber operation, ArgumentWords arguments = Arguments()) {
  return (ObjectMethod(object.Value(), operation, arguments) & 0xFF) != 0;
}
constexpr ClassNumber kToolClass{179};
// A tool's flag; what is no tool answers false.
bool ToolFlag(RAMReference tool, OperationNumber operation) {
  return Exists(tool) && Object_Implements(tool, kToolClass) && Answers(tool, operation);
}
RAMReference Direct(RAMReference indexical) {
  return Object_IsIndexical(indexical) ? Object_DirectID(indexical) : indexical;
}
RAMReference Ask(RAMReference object, OperationNumber operation) {
  return Ref(ObjectMethod(object.Value(), operation));
}
Box BorderBoxOf(RAMReference view) {
  Box box{};
  ObjectMethod(view.Value(), operation_BorderBox, Arguments(HostWord(&box)));
  return box;
}

// The view under the dot, as the hit view adjusts the hit, and handed on to
// the nearest subview when the view asks for that and the tool touches.
RAMReference SearchTarget(const Dot& start, RAMReference tool) {
  int32_t part = 0;
  RAMReference hit = Ref(Intrinsic(intrinsic_HitTest, HostWord(&start), Arguments(0, HostWord(&part))));
  if (hit.IsNil()) return hit;
  const RAMReference constrained = Ref(ObjectMethod(hit.Value(), operation_ConstrainHit, Arguments(HostWord(&start), 0)));
  if (!constrained.IsNil()) hit = constrained;
  if (part > 0 && (Viewable_ViewFlags(hit) & view_flags::kNearestSubview) != 0 && IsTouchTool(tool)) {
    const RAMReference nearest = NearestVisibleSubview(hit, start);
    if (!nearest.IsNil()) hit = nearest;
  }
  return hit;
}

// The target and its superviews may replace the tool or the target; a
// replaced tool ends the climb, a replaced target starts it again from there,
// and the screen ends it.
void ConstrainToTarget(RAMReference touchInput, RAMReference* tool, RAMReference* target) {
  RAMReference view = *target;
  for (uint32_t step = 0; !view.IsNil() && step < kLongestClimb; ++step) {
    if (!Exists(view) || !Object_Implements(view, kViewableClass)) break;
    const RAMReference toolBefore = *tool, targetBefore = *target;
    ObjectMethod(view.Value(), operation_ConstrainToolTarget,
                 Arguments(touchInput.Value(), HostWord(tool), HostWord(target)));
    if (!Same(*tool, toolBefore)) break;
    view = Same(*target, targetBefore) ? Ask(view, operation_Superview) : *target;
    if (!view.IsNil() && Object_Implements(view, kScreenClass)) break;
  }
}

// A lesson is in progress while the lesson tool has a lesson.
bool LessonInProgress() {
  if (!Exists(iLessonTool)) return false;
  const RAMReference lesson(uint32_t(ObjectMethod(iLessonTool.Value(), operation_Lesson)));
  return Exists(lesson);
}

// A writing tool writes into the nearest view from the target up that says
// it may be drawn in, when the pen started inside it; otherwise this touch
// is a touch on the target with the lesson tool during a lesson, else with
// the touch tool (the current tool stays). A locked view (answer 2) is
// touched, not written in, and the user is asked whether to unlock the
// current card.
void ChooseViewToWriteIn(const Dot& start, RAMReference* tool, RAMReference* target) {
  const RAMReference startingTarget = *target;
  RAMReference view = *target;
  int32_t answer = 0;
  for (uint32_t step = 0; !view.IsNil() && step < kLongestClimb; ++step, view = Ask(view, operation_Superview)) {
    answer = int32_t(ObjectMethod(view.Value(), operation_CanDrawIn));
    if (answer != 0) break;
  }
  *target = startingTarget;
  if (!view.IsNil() && answer == 2) {
    // Locked: the user may unlock the card; this touch only touches.
    AskToUnlockCard(iCurrentCard);
    *tool = Direct(iTouchTool);
    return;
  }
  if (!view.IsNil() && answer > 0 &&
      int32_t(ObjectMethod(view.Value(), operation_InsidePart, Arguments(HostWord(&start)))) > 0) {
    *target = view;
    return;
  }
  *tool = LessonInProgress() ? Direct(iLessonTool) : Direct(iTouchTool);
}

}  // namespace

RAMReference ChooseableTool_GetTool() { return Direct(iCurrentTool); }

void ChooseableTool_BeginTool(RAMReference self) {
  if (Object_IsIndexical(iCurrentTool))
    Object_SetIndexical(iCurrentTool, self);
  else
    iCurrentTool = self;
}

bool ChooseableTool_ShouldForceBorders(RAMReference self) { return !IsWritingOrTouchTool(self); }

RAMReference ChooseableTool_SetTool(RAMReference newTool) {
  const RAMReference old = ChooseableTool_GetTool();
  if (Same(newTool, old)) return old;
  if (Exists(old)) ObjectMethod(old.Value(), operation_EndTool);
  if (ToolFlag(old, operation_ShouldForceBorders) != ToolFlag(newTool, operation_ShouldForceBorders))
    Intrinsic(intrinsic_DirtyAll);
  if (Exists(newTool)) ObjectMethod(newTool.Value(), operation_BeginTool);
  // Whatever the tool's BeginTool did, the new tool is the current one.
  if (!Same(ChooseableTool_GetTool(), newTool)) ChooseableTool_BeginTool(newTool);
  const RAMReference gadget = ToolGadget();
  if (Exists(gadget)) {
    const ClassNumber k = Object_ClassNumberOfObject(gadget);
    if (!RealSearchForMethod(k, kChangedToolOperation.Value(), kObjectDispatch, k).IsNil())
      ObjectMethod(gadget.Value(), kChangedToolOperation);
  }
  if (IsWritingTool(newTool) && Exists(iCurrentKeyboard) && Answers(iCurrentKeyboard, operation_OnScreen))
    ObjectMethod(iCurrentKeyboard.Value(), operation_Disappear);
  Intrinsic(intrinsic_PermitIdle);
  return old;
}

RAMReference ChooseableTool_MakeViewable(RAMReference self) {
  const RAMReference image = Ask(self, operation_Image);
  if (!Exists(image) || !Exists(iStamp)) return nilObject;
  const RAMReference stamp = Object_CopyNear(Direct(iStamp), self);
  ObjectMethod(stamp.Value(), operation_SetImage, Arguments(image.Value()));
  return stamp;
}

void ChooseableTool_DrawImage(RAMReference self, const Dot& where) {
  RAMReference image = Ask(self, operation_Image);
  if (!Exists(image) && Exists(iTouchTool)) image = Ask(Direct(iTouchTool), operation_Image);
  if (!Exists(image)) return;
  Dot at = where;
  ObjectMethod(image.Value(), operation_DrawImage, Arguments(HostWord(&at)));
}

void ChooseableTool_SetTouchTool() { ChooseableTool_SetTool(Direct(iTouchTool)); }

void ChooseableTool_ResetClass() {
  const RAMReference constrained = Direct(iConstrainedTouchTool);
  if (!constrained.IsNil() && Same(ChooseableTool_GetTool(), constrained)) ChooseableTool_SetTouchTool();
}

void RestorePreviousTool(RAMReference previousTool) {
  if (Exists(previousTool))
    ChooseableTool_SetTool(previousTool);
  else
    ChooseableTool_SetTouchTool();
}

Dot DistanceBoxToDot(const Box& box, const Dot& dot) {
  const auto axis = [](int32_t low, int32_t high, int32_t at) -> int32_t {
    if (at < low) return low - at;
    if (at > high) return at - high;
    return 0;
  };
  return {axis(box.left, box.right, dot.h), axis(box.top, box.bottom, dot.v)};
}

bool ShorterDelta(const Dot& a, const Dot& b) {
  const auto square = [](const Dot& d) { return int64_t(d.h) * d.h + int64_t(d.v) * d.v; };
  return square(a) < square(b);
}

// Front-most first, so that on a tie the front-most stays.
RAMReference NearestVisibleSubview(RAMReference view, const Dot& dot) {
  RAMReference nearest;
  Dot best{kNearestSubviewReach, 0};
  for (RAMReference sub = Ask(view, operation_LastSubview); !sub.IsNil(); sub = Ask(sub, operation_Previous)) {
    if (!Answers(sub, operation_Visible)) continue;
    const Dot distance = DistanceBoxToDot(BorderBoxOf(sub), dot);
    if (ShorterDelta(distance, best)) {
      best = distance;
      nearest = sub;
    }
  }
  return nearest;
}

void ChooseableTool_GetToolTarget(RAMReference touchInput, RAMReference* toolOut, RAMReference* targetInOut) {
  Intrinsic(intrinsic_ResetDirty);
  Dot start{};
  ObjectMethod(touchInput.Value(), kStartPointOperation, Arguments(HostWord(&start)));
  RAMReference tool = ChooseableTool_GetTool();
  RAMReference target = targetInOut != nullptr ? *targetInOut : nilObject;
  if (target.IsNil()) target = SearchTarget(start, tool);
  ConstrainToTarget(touchInput, &tool, &target);
  if (!target.IsNil() && IsWritingTool(tool)) ChooseViewToWriteIn(start, &tool, &target);
  if (toolOut != nullptr) *toolOut = tool;
  if (targetInOut != nullptr) *targetInOut = target;
}

void DispatchTouchTarget(RAMReference tool, RAMReference target, RAMReference touchInput) {
  ObjectMethod(tool.Value(), operation_TouchTarget, Arguments(target.Value(), touchInput.Value()));
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

constexpr CodeWord ChooseableToolCode(uint32_t slot) { return SystemCode(10222 + slot); }

ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }

// The current tool's intrinsics, under the code words the class registry
// names them by.
const Routine kCurrentToolRoutines[] = {
    {BootCode(kChooseableToolGetToolSlot),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return ChooseableTool_GetTool().Value(); }},
    {BootCode(kChooseableToolSetToolSlot),
     [](ArgumentWord tool, A, uint32_t) -> ArgumentWord { return ChooseableTool_SetTool(Ref(tool)).Value(); }},
};

const RoutineName kCurrentToolRoutineNames[] = {
    {"ChooseableTool_GetTool", BootCode(kChooseableToolGetToolSlot)},
    {"ChooseableTool_SetTool", BootCode(kChooseableToolSetToolSlot)},
};

const Routine kRoutines[] = {
    {ChooseableToolCode(0),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       ChooseableTool_SetTouchTool();
       return 0;
     }},
    {ChooseableToolCode(1),
     [](ArgumentWord input, A a, uint32_t) -> ArgumentWord {
       ChooseableTool_GetToolTarget(Ref(input), P<RAMReference>(a.words[0]), P<RAMReference>(a.words[1]));
       return 0;
     }},
    {ChooseableToolCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ChooseableTool_ShouldForceBorders(Ref(s)) ? 1 : 0; }},
    {ChooseableToolCode(3), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {ChooseableToolCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ChooseableTool_BeginTool(Ref(s));
       return 0;
     }},
    {ChooseableToolCode(5), Nothing},
    {ChooseableToolCode(6),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       ChooseableTool_ResetClass();
       return 0;
     }},
    {SystemCode(45503), Nothing},
    {SystemCode(45504),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ChooseableTool_MakeViewable(Ref(s)).Value(); }},
    {SystemCode(45505),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ChooseableTool_DrawImage(Ref(s), *P<const Dot>(a.words[0]));
       return 0;
     }},
};

// The system image binds each native method by its "Class_Operation" name.
const RoutineName kRoutineNames[] = {
    {"ChooseableTool_SetTouchTool", ChooseableToolCode(0)},
    {"ChooseableTool_GetToolTarget", ChooseableToolCode(1)},
    {"ChooseableTool_ShouldForceBorders", ChooseableToolCode(2)},
    {"ChooseableTool_ShouldFreezeScreen", ChooseableToolCode(3)},
    {"ChooseableTool_BeginTool", ChooseableToolCode(4)},
    {"ChooseableTool_EndTool", ChooseableToolCode(5)},
    {"ChooseableTool_ResetClass", ChooseableToolCode(6)},
    {"ChooseableTool_LineStyle", SystemCode(45503)},
    {"ChooseableTool_MakeViewable", SystemCode(45504)},
    {"ChooseableTool_DrawImage", SystemCode(45505)},
};

const ImageIndexical kIndexicals[] = {{"iStamp", &iStamp}};

}  // namespace

void EnterChooseableToolRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}

void EnterCurrentToolRoutines() {
  RegisterSystemRoutines(kCurrentToolRoutines);
  RegisterRoutineNames(kCurrentToolRoutineNames);
}
