/*
 * Turns pen input into taps, presses, drags and drops for a view. Viewable_Touch polls TouchKind
 * until the touch is decided, then sends Tap or Press; Press either hands over to dragging or
 * follows the pen until it lifts, and Pressed may offer the view to those under the pen. Nearly
 * all steps go out as operations, so a subclass can replace one and keep the rest. Code can make
 * taps as well, through a temporary touch input that runs the same path, and typed keys are
 * relayed to subviews.
 */
#include "ViewSystem/ViewFramework/Touch.h"

#include "BuildingBlocks/Graphics/Measurement.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Input/Input.h"
#include "Input/Fingerprint.h"
#include "Input/InputQueue.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "SystemNumbers.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/HitTesting.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Input/InputCodeWords.h"

namespace {

constexpr ClassNumber kToolClass{179};
constexpr OperationNumber kIsWritingOrTouchToolOperation{0xf7d};
constexpr ClassNumber kMIDISongClass{449};
constexpr OperationNumber kSoundStopOperation{0x327};
constexpr OperationNumber kIsThisPlayingOperation = operation_IsThisPlaying;
constexpr OperationNumber kDragTrackOperation{0x1cd};
constexpr ClassNumber kAcceptsTypingClass{345};
// A longer climb than this is a damaged tree.
constexpr uint32_t kLongestSwallowClimb = 4096;

bool Answers(RAMReference object, OperationNumber operation, ArgumentWords arguments = Arguments()) {
  return (ObjectMethod(object.Value(), operation, arguments) & 0xFF) != 0;
}
// True when at least one bit of the mask is set, not necessarily all of them.
bool ViewFlag(RAMReference view, uint32_t mask) { return (Viewable_ViewFlags(view) & mask) != 0; }

// The operation writes the point through the address it is given; a dot left unwritten stays at 0,
// 0.
Dot InputDot(RAMReference input, OperationNumber operation) {
  Dot dot{};
  ObjectMethod(input.Value(), operation, Arguments(HostWord(&dot)));
  return dot;
}

}  // namespace

// The pause between two looks at the touch input, shared by the polling loops below so that they
// all sample at one rate.
void AwaitTouchSample() { SyncDelayMilliseconds(kTouchSampleWaitMilliseconds); }

// A caller may pass null for a limit it does not want. The view itself is not consulted: a class
// with other limits overrides the operation.
void Viewable_TapPressCriteria(RAMReference, uint32_t* writingTap, uint32_t* tap, int32_t* movement) {
  if (writingTap != nullptr) *writingTap = kLongestWritingTap;
  if (tap != nullptr) *tap = kLongestTap;
  if (movement != nullptr) *movement = kLargestTapMovement;
}

// The current tool may be held as an indexical, so it is resolved before its class is tested. No
// tool, a missing object or an object that is not a tool all answer false, which makes TouchKind
// use the ordinary tap limit.
bool CurrentToolIsWritingOrTouchTool() {
  if (iCurrentTool.IsNil()) return false;
  const RAMReference tool = Object_IsIndexical(iCurrentTool) ? Object_DirectID(iCurrentTool) : iCurrentTool;
  if (tool.IsNil() || !Object_HasObject(tool.Value()) || !Object_Implements(tool, kToolClass)) return false;
  return (ObjectMethod(tool.Value(), kIsWritingOrTouchToolOperation) & 0xFF) != 0;
}

uint32_t Viewable_TouchKind(RAMReference self, RAMReference touchInput) {
  const bool visible = (ObjectMethod(self.Value(), operation_Visible) & 0xFF) != 0;
  // A view that is hidden or off the screen is decided as a tap at once, so the loops waiting on
  // it end without looking at time or movement.
  if (!Viewable_OnScreen(self) || !visible) return kTouchTap;
  const uint32_t now = uint32_t(ObjectMethod(touchInput.Value(), kInputTimeOperation));
  const uint32_t start = uint32_t(ObjectMethod(touchInput.Value(), kStartTimeOperation));
  uint32_t writingTap = 0, tap = 0;
  int32_t movement = 0;
  // Sent as an operation so that a subclass's limits apply. The variables start at 0: an override
  // that leaves the time limit unset makes a touch a press immediately.
  ObjectMethod(self.Value(), operation_TapPressCriteria,
               Arguments(HostWord(&writingTap), HostWord(&tap), HostWord(&movement)));
  const uint32_t limit = CurrentToolIsWritingOrTouchTool() ? writingTap : tap;
  // A sample read before the touch began (a clock that wrapped or went
  // back) is no longer than the limit and has no movement to judge.
  const uint32_t elapsed = now - start;
  // The subtraction is unsigned, so a sample that is slightly early shows up as a huge number:
  // start 1000 and now 990 give 4294967286, which is above 0x80000000. A clock that merely wrapped
  // between the two is still right: start 0xFFFFFFF0 and now 0x10 give 32.
  const bool sampleBeforeStart = elapsed > 0x80000000u;
  // The limit itself already counts as a press: with a limit of 30, 29 is still open and 30 is
  // not. Time and movement are judged before the lift, so a pen lifted too late or too far away
  // gives a press, not a tap.
  if (!sampleBeforeStart && elapsed >= limit) return kTouchPress;
  if (!sampleBeforeStart &&
      !CompareDot(InputDot(touchInput, kLatestPointOperation), InputDot(touchInput, kStartPointOperation), movement))
    return kTouchPress;
  // Within both limits, only lifting the pen settles the touch as a tap; until then the caller
  // must ask again.
  return (ObjectMethod(touchInput.Value(), kDoneOperation) & 0xFF) != 0 ? kTouchTap : kTouchUndecided;
}

// Waits for the decision without sending Touching, unlike the loop in Viewable_Touch. It has no
// time limit of its own and relies on TouchKind to settle in the end.
uint32_t Viewable_WaitTouchKind(RAMReference self, RAMReference touchInput) {
  uint32_t kind;
  for (;;) {
    kind = uint32_t(ObjectMethod(self.Value(), operation_TouchKind, Arguments(touchInput.Value())));
    if (kind != kTouchUndecided) break;
    AwaitTouchSample();
  }
  return kind;
}

RAMReference Viewable_Touch(RAMReference self, RAMReference touchInput) {
  // An untouchable view still answers itself, but gets no Touching, Tap or Press.
  if (ViewFlag(self, view_flags::kUntouchable)) return self;
  uint32_t kind = kTouchTap;
  // A view that acts on the downstroke skips the waiting: kind keeps its first value, so the touch
  // is a tap before the pen lifts and can never become a press.
  if (!ViewFlag(self, view_flags::kActOnDownstroke)) {
    for (;;) {
      // Sent before the kind is asked, so the view hears it at least once even when the first
      // answer decides the touch.
      ObjectMethod(self.Value(), operation_Touching);
      kind = uint32_t(ObjectMethod(self.Value(), operation_TouchKind, Arguments(touchInput.Value())));
      if (kind != kTouchUndecided) break;
      AwaitTouchSample();
    }
  }
  if (kind == kTouchTap) {
    // The fingerprint stays until the tap has been handled, but goes before a press begins, since
    // a press goes on following the pen.
    ObjectMethod(self.Value(), operation_Tap, Arguments(touchInput.Value()));
    TouchInput_HideFingerprint();
  } else {
    TouchInput_HideFingerprint();
    ObjectMethod(self.Value(), operation_Press, Arguments(touchInput.Value()));
  }
  return self;
}

// The sound comes first and the action after it. A view with no sound, or whose sound object is
// missing, still acts.
void Viewable_Tap(RAMReference self, RAMReference) {
  const RAMReference sound = ReadReferenceField(self, _Viewable_sound_fixedOffset_);
  if (!sound.IsNil() && Object_HasObject(sound.Value())) {
    // Tapping a view whose song is playing stops the song rather than
    // starting it over.
    if (Object_Implements(sound, kMIDISongClass) && Answers(sound, kIsThisPlayingOperation))
      ObjectMethod(sound.Value(), kSoundStopOperation);
    else
      ObjectMethod(sound.Value(), system_services::kPlaySoundOperation);
  }
  ObjectMethod(self.Value(), operation_Action);
}

// A view that moves by itself is handed to DragTrack, whose answer is returned; neither Action nor
// Pressed is sent from here in that case.
RAMReference Viewable_Press(RAMReference self, RAMReference touchInput) {
  if (Answers(self, operation_AutoMove))
    return RAMReference(uint32_t(
        ObjectMethod(self.Value(), kDragTrackOperation, Arguments(touchInput.Value(), 0, 0))));
  bool inside = false;
  for (;;) {
    // Whether the pen is up is read before the point, and the loop ends only after that point has
    // been handled. The final position therefore still decides inside, and the view gets one last
    // Pressing.
    const bool done = Answers(touchInput, kDoneOperation);
    const Dot dot = InputDot(touchInput, kLatestPointOperation);
    ObjectMethod(self.Value(), operation_Touching);
    inside = ObjectMethod(self.Value(), operation_InsidePart, Arguments(HostWord(&dot))) != 0;
    ObjectMethod(self.Value(), operation_Pressing, Arguments(touchInput.Value(), inside ? 1 : 0));
    if (done) break;
    // Idle work and the wait come only between samples, so lifting the pen is not followed by
    // another pause.
    IdleNow();
    AwaitTouchSample();
  }
  // Only the last sample counts: a pen that slides off and lifts outside cancels the action, while
  // one that slides back in before lifting performs it.
  if (inside) ObjectMethod(self.Value(), operation_Action);
  // The last argument is 0, so a plain press ends in Viewable_Pressed without the view being
  // offered to any swallower.
  ObjectMethod(self.Value(), operation_Pressed, Arguments(touchInput.Value(), inside ? 1 : 0, 0));
  return self;
}

uint32_t Viewable_Pressed(RAMReference self, RAMReference touchInput, bool, bool swallow) {
  // Done before the early returns, so the highlight goes however the press ends.
  ObjectMethod(self.Value(), operation_SetHighlighted, Arguments(0));
  const Dot point = InputDot(touchInput, kLatestPointOperation);
  const RAMReference hit = HitTest(point, self, nullptr);
  if (hit.IsNil()) return 0;
  // The view that was hit may name another to stand for it, or nil for none; a bare view answers
  // itself. The climb below starts from that answer.
  const RAMReference target = RAMReference(
      uint32_t(ObjectMethod(hit.Value(), operation_ConstrainHit, Arguments(HostWord(&point), self.Value()))));
  // The tests run from left to right, so CanChangeContainers is asked only about a real target,
  // and only when a swallow was requested.
  if (!swallow || target.IsNil() || !Answers(self, operation_CanChangeContainers, Arguments(target.Value())) ||
      !Answers(self, operation_CanBeSwallowed))
    return 0;
  // Offered to the views under the pen, the innermost first.
  RAMReference v = target;
  for (uint32_t climb = 0; !v.IsNil() && Object_HasObject(v.Value()) && climb < kLongestSwallowClimb; ++climb) {
    // The final 1 asks for the real move, not a trial. Just the low byte of the answer is kept.
    const uint32_t answer =
        uint32_t(ObjectMethod(v.Value(), operation_Swallow, Arguments(self.Value(), HostWord(&point), 1))) & 0xFF;
    // Both 1, taken, and 2, refused, end the climb, so a refusal is not passed over in favour of a
    // view further out. The sound is played for 1 alone.
    if (answer != 0) {
      if (answer == 1 && Object_HasObject(iSwallowSound.Value()))
        ObjectMethod(iSwallowSound.Value(), system_services::kPlaySoundOperation);
      return answer;
    }
    // Reached only after an answer of 0. With no taker up to the outermost view, the result is 0.
    v = Viewable_Superview(v);
  }
  return 0;
}

// Builds a touch input for the given point and sends it through the ordinary Touch, so overrides
// of Touch, Tap and Press take part. The dot is a copy, so the caller's may change meanwhile.
void Viewable_TapHere(RAMReference self, Dot dot, bool optionKey) {
  const TouchInputParameters parameters{Now(), dot, uint8_t(optionKey ? 1 : 0), 1};
  const RAMReference input = Object_NewTransient(kTouchInputClass, HostWord(&parameters));
  // The input in force is kept and put back, because this may run while a real touch is being
  // handled, or inside another tap made by code.
  const RAMReference dispatched = iCurrentTouchInput;
  iCurrentTouchInput = input;
  // A failure during the touch is caught here so that the two steps below still run; it is raised
  // again once they are done.
  const RAMReference failure = Try([&] { ObjectMethod(self.Value(), operation_Touch, Arguments(input.Value())); });
  // Put back before the temporary input is destroyed, so the global does not name a destroyed
  // object.
  iCurrentTouchInput = dispatched;
  Object_Destroy(input);
  if (!failure.IsNil()) Fail(failure);
}

namespace {

// Uses the view's Origin as the point to tap, and sends TapHere as an operation so that a subclass
// can still intercept it.
void TapAtOrigin(RAMReference self, bool optionKey) {
  Dot origin{};
  ObjectMethod(self.Value(), operation_Origin, Arguments(HostWord(&origin)));
  ObjectMethod(self.Value(), operation_TapHere, Arguments(HostWord(&origin), optionKey ? 1 : 0));
}

}  // namespace

void Viewable_TapCenter(RAMReference self) { TapAtOrigin(self, false); }
void Viewable_OptionTapCenter(RAMReference self) { TapAtOrigin(self, true); }

// Subviews are numbered from 1 and asked from the last to the first: with three, the order is 3,
// 2, 1. With none, the loop does not run and the answer is 0.
uint32_t Viewable_TypeKeys(RAMReference self, const uint16_t* keys, uint32_t count) {
  for (uint32_t i = Viewable_Count(self); i >= 1; --i) {
    const RAMReference subview = Viewable_At(self, i);
    if (subview.IsNil() || Object_Implements(subview, kAcceptsTypingClass)) continue;
    // A subview without its own TypeKeys runs this same routine, so the keys travel down its
    // subtree before the next sibling is asked.
    const uint32_t taken = uint32_t(ObjectMethod(subview.Value(), operation_TypeKeys, Arguments(keys, count)));
    // The first subview that takes anything ends the search, and its answer is passed up
    // unchanged, so the same keys do not reach two of them.
    if (taken != 0) return taken;
  }
  return 0;
}

namespace {

using namespace graphics_routines;

// The 0 doubles as "no" for the operations that ask a question: with AutoMove answered this way,
// Viewable_Press follows the pen itself and does not start a drag.
ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }
// Taps made by code and typed keys have their own range, apart from TouchCode's, and each range
// counts its slots from 0.
constexpr CodeWord SyntheticTapCode(uint32_t slot) { return SystemCode(14200 + slot); }

constexpr CodeWord TouchCode(uint32_t slot) { return SystemCode(10120 + slot); }

// The entries unpack raw argument words: references by value, limits and points by address,
// Booleans from the low byte. The order of the words must match what the senders above pass.
const GraphicsRoutine kOperations[] = {
    {operation_TapPressCriteria.Value(), TouchCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_TapPressCriteria(Ref(s), P<uint32_t>(a.words[0]), P<uint32_t>(a.words[1]), P<int32_t>(a.words[2]));
       return 0;
     }},
    {operation_TouchKind.Value(), TouchCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_TouchKind(Ref(s), Ref(a.words[0])); }},
    {operation_WaitTouchKind.Value(), TouchCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_WaitTouchKind(Ref(s), Ref(a.words[0])); }},
    {operation_Touch.Value(), TouchCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_Tap.Value(), TouchCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_Tap(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Press.Value(), TouchCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_Press(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_Pressed.Value(), TouchCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Viewable_Pressed(Ref(s), Ref(a.words[0]), (a.words[1] & 0xFF) != 0, (a.words[2] & 0xFF) != 0);
     }},
    // What a bare view leaves to its subclasses: nothing to do while touched
    // or pressed, no action, no automatic dragging, no drawing or writing.
    {operation_Touching.Value(), TouchCode(7), Nothing},
    {operation_Pressing.Value(), TouchCode(8), Nothing},
    {operation_Action.Value(), TouchCode(9), Nothing},
    {operation_AutoMove.Value(), TouchCode(10), Nothing},
    {operation_CanDrawIn.Value(), TouchCode(11), Nothing},
    {operation_IsWritingTool.Value(), TouchCode(12), Nothing},
    {operation_ConstrainToolTarget.Value(), TouchCode(13), Nothing},
    // The hit view stands for itself.
    {operation_ConstrainHit.Value(), TouchCode(14), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return s; }},
    // Taps made by code, and the relay of typed keys.
    {operation_TapHere.Value(), SyntheticTapCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The Dot is read through its address without a null test and copied, so the sender must
       // supply one.
       Viewable_TapHere(Ref(s), *P<const Dot>(a.words[0]), (a.words[1] & 0xFF) != 0);
       return 0;
     }},
    {operation_TapCenter.Value(), SyntheticTapCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_TapCenter(Ref(s));
       return 0;
     }},
    {operation_OptionTapCenter.Value(), SyntheticTapCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_OptionTapCenter(Ref(s));
       return 0;
     }},
    {operation_TypeKeys.Value(), SyntheticTapCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Viewable_TypeKeys(Ref(s), P<const uint16_t>(a.words[0]), W(a.words[1]));
     }},
};

// A name must carry the same code word as its operation above; slots 7 to 13 have separate names
// although all of them run Nothing.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_TapPressCriteria", TouchCode(0)},
    {"Viewable_TouchKind", TouchCode(1)},
    {"Viewable_WaitTouchKind", TouchCode(2)},
    {"Viewable_Touch", TouchCode(3)},
    {"Viewable_Tap", TouchCode(4)},
    {"Viewable_Press", TouchCode(5)},
    {"Viewable_Pressed", TouchCode(6)},
    {"Viewable_Touching", TouchCode(7)},
    {"Viewable_Pressing", TouchCode(8)},
    {"Viewable_Action", TouchCode(9)},
    {"Viewable_AutoMove", TouchCode(10)},
    {"Viewable_CanDrawIn", TouchCode(11)},
    {"Viewable_IsWritingTool", TouchCode(12)},
    {"Viewable_ConstrainToolTarget", TouchCode(13)},
    {"Viewable_ConstrainHit", TouchCode(14)},
    {"Viewable_TapHere", SyntheticTapCode(0)},
    {"Viewable_TapCenter", SyntheticTapCode(1)},
    {"Viewable_OptionTapCenter", SyntheticTapCode(2)},
    {"Viewable_TypeKeys", SyntheticTapCode(3)},
};

}  // namespace

std::span<const GraphicsRoutine> TouchOperations() { return kOperations; }

// Until this has run, the operations and names in the two tables are not registered from here.
void EnterTouchRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
