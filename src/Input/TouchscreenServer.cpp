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

// Holds a stroke locked against reuse at interrupt level for a scope.
class StrokeLock {
 public:
  explicit StrokeLock(int32_t index) : index_(index) { LockStroke(index_); }
  ~StrokeLock() { UnlockStroke(index_); }
  StrokeLock(const StrokeLock&) = delete;
  StrokeLock& operator=(const StrokeLock&) = delete;

 private:
  int32_t index_;
};

Dot RawDot(const TouchSample& sample) { return {sample.xPoint, sample.yPoint}; }

void MakeInputFor(RAMReference server, int32_t index) {
  const TouchStroke& stroke = StrokeAt(index);
  TouchscreenInputParameters parameters{.server = server,
                                        .startTime = stroke.startWhen,
                                        .point = ScaleRawTouchPoint(stroke.startSample.xPoint, stroke.startSample.yPoint),
                                        .optionKey = stroke.startSample.optionKey,
                                        .rawPoint = RawDot(stroke.startSample),
                                        .pressure = kReportedTouchPressure};
  RAMReference input = Object_NewTransient(kTouchscreenInputClass, ArgumentWord(&parameters));
  SetStrokeInput(index, input);
  SetStrokeFlags(index, kStrokeInputCreated, 0);
  ObjectMethod(iInputQueue.Value(), kQueueInputOperation, Arguments(input.Value()));
}

}  // namespace

bool TouchscreenServer_Busy(RAMReference) {
  for (uint32_t i = 0; i < kTouchStrokes; ++i) {
    const uint16_t flags = StrokeAt(int32_t(i)).touchFlags;
    if ((flags & kStrokeInUse) != 0 && (flags & kStrokeEnded) == 0) return true;
  }
  return false;
}

void TouchscreenServer_Poll(RAMReference self) {
  if (!Object_HasObject(iInputQueue.Value())) return;
  for (uint32_t i = 0; i < kTouchStrokes; ++i) {
    const int32_t index = int32_t(i);
    StrokeLock lock(index);
    const uint16_t flags = StrokeAt(index).touchFlags;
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
    if (!wait || !PullStrokeSample(index, sample)) {
      sample = StrokeAt(index).endSample;
      finished = (StrokeAt(index).touchFlags & kStrokeEnded) != 0;
    }
    endWhen = StrokeAt(index).endWhen;
  }
  TouchscreenInput_TakeSample(input, RawDot(sample), ScaleRawTouchPoint(sample.xPoint, sample.yPoint),
                              kReportedTouchPressure, sample.optionKey != 0);
  if (time != nullptr) *time = endWhen;
  if (finished) ObjectMethod(input.Value(), kSetDoneOperation, Arguments(endWhen));
}

void TouchscreenServer_ForgetInput(RAMReference, RAMReference input) {
  const int32_t index = StrokeOfInput(input);
  if (index == kNoStroke) return;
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
