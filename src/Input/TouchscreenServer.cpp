/*
 * Turns the strokes gathered at interrupt level into queued input objects and feeds those objects
 * their samples. Poll makes an input for a stroke that has none and records it in the stroke;
 * NextTouchPoint and ForgetInput find the stroke again through that record. The stroke's flags and
 * input reference in the touch queue are the state shared with the interrupt half, so reads of
 * samples happen under a stroke lock. ResetClass has to make the queue before Poll or Busy can
 * find anything.
 */
#include "Input/TouchscreenServer.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "Hardware/Servers/SibServer.h"
#include "Input/Input.h"
#include "Input/InputQueue.h"
#include "Input/TouchCalibration.h"
#include "Input/TouchscreenInput.h"
#include "Input/TouchscreenSampling.h"
#include "Platform/Board/TouchConverter.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

// Holds a stroke locked against reuse at interrupt level for a scope. The
// unlock stores into the queue with interrupts masked, and the end of that
// section may deliver a power loss held back inside it.
class StrokeLock {
 public:
  explicit StrokeLock(int32_t index) : index_(index) { LockStroke(index_); }
  // Destructors are noexcept by default, so without noexcept(false) an exception raised by the
  // unlock would terminate the program.
  ~StrokeLock() noexcept(false) { UnlockStroke(index_); }
  StrokeLock(const StrokeLock&) = delete;
  StrokeLock& operator=(const StrokeLock&) = delete;

 private:
  int32_t index_;
};

Dot RawDot(const TouchSample& sample) { return {sample.xPoint, sample.yPoint}; }

void MakeInputFor(RAMReference server, int32_t index) {
  const TouchStrokeView stroke = StrokeAt(index);
  const TouchSample start = stroke.StartSample();
  TouchscreenInputParameters parameters{.server = server,
                                        .startTime = stroke.StartWhen(),
                                        .point = ScaleRawTouchPoint(start.xPoint, start.yPoint),
                                        .optionKey = start.optionKey,
                                        .rawPoint = RawDot(start),
                                        .pressure = kReportedTouchPressure};
  RAMReference input = Object_NewTransient(kTouchscreenInputClass, ArgumentWord(&parameters));
  // The input and its flag are recorded before queueing, so code reached from the queue can
  // already find the stroke and a later Poll does not make a second input.
  SetStrokeInput(index, input);
  SetStrokeFlags(index, kStrokeInputCreated, 0);
  ObjectMethod(iInputQueue.Value(), kQueueInputOperation, Arguments(input.Value()));
}

}  // namespace

bool TouchscreenServer_Busy(RAMReference) {
  if (TheTouchQueue().IsNil()) return false;
  for (uint32_t i = 0; i < kTouchStrokes; ++i) {
    const uint16_t flags = StrokeAt(int32_t(i)).TouchFlags();
    // Flags 0xC0 count as pen down; 0xC2, ended but not yet forgotten, do not.
    if ((flags & kStrokeInUse) != 0 && (flags & kStrokeEnded) == 0) return true;
  }
  return false;
}

void TouchscreenServer_Poll(RAMReference self) {
  if (!Object_HasObject(iInputQueue.Value()) || TheTouchQueue().IsNil()) return;
  for (uint32_t i = 0; i < kTouchStrokes; ++i) {
    const int32_t index = int32_t(i);
    // Locked before the flags are read, so the slot cannot be reused between the test and the
    // copying of its start sample.
    StrokeLock lock(index);
    const uint16_t flags = StrokeAt(index).TouchFlags();
    if ((flags & kStrokeInUse) != 0 && (flags & kStrokeInputCreated) == 0) MakeInputFor(self, index);
  }
}

void TouchscreenServer_NextTouchPoint(RAMReference, RAMReference input, bool wait, uint32_t* time) {
  const int32_t index = StrokeOfInput(input);
  if (index == kNoStroke) {
    if (time != nullptr) *time = Now();
    ObjectMethod(input.Value(), kNowDoneOperation);
    return;
  }
  TouchSample sample;
  bool finished = false;
  uint32_t endWhen = 0;
  {
    StrokeLock lock(index);
    // Without wait nothing is pulled from the ring. With wait, the ended flag is looked at only
    // once the ring is empty, so waiting samples are delivered before the input finishes.
    if (!wait || !PullStrokeSample(index, sample)) {
      sample = StrokeAt(index).EndSample();
      finished = (StrokeAt(index).TouchFlags() & kStrokeEnded) != 0;
    }
    endWhen = StrokeAt(index).EndWhen();
  }
  TouchscreenInput_TakeSample(input, RawDot(sample), ScaleRawTouchPoint(sample.xPoint, sample.yPoint),
                              kReportedTouchPressure, sample.optionKey != 0);
  if (time != nullptr) *time = endWhen;
  // Runs after the lock's scope, because finishing the input can lead to ForgetInput, and a later
  // unlock would touch a slot already let go.
  if (finished) ObjectMethod(input.Value(), kSetDoneOperation, Arguments(endWhen));
}

void TouchscreenServer_ForgetInput(RAMReference, RAMReference input) {
  const int32_t index = StrokeOfInput(input);
  if (index == kNoStroke) return;
  // The input is cleared while the stroke is still in use; in the other order a new stroke could
  // take the slot in between and lose its own input.
  SetStrokeInput(index, nilObject);
  SetStrokeFlags(index, 0, kStrokeInUse | kStrokeLocked);
}

void TouchscreenServer_ReinitializeClass() {
  if (!Object_HasObject(iTouchServer.Value())) iTouchServer = Object_NewTransient(kTouchscreenServerClass, 0);
}

void TouchscreenServer_ResetClass() {
  ResetTouchQueue();
  const uint32_t revision = Board::TouchChipRevision();
  if (revision == 3 || revision == 5) PhilipsTouchIntFadeHandler();
}
