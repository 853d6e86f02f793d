#include "Input/RecordedInput.h"

#include "Input/Input.h"
#include "Input/InputQueue.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Numbers/FixedPoint.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iInputQueueMonitor;

namespace {

Address Field(RAMReference self, uint32_t offset) { return Locator::Of(self).BlockPointer() + offset; }

// The recorded span, uncapped.
uint32_t RecordedSpan(RAMReference self) {
  const uint32_t start = Input_StartTime(self), stop = Input_StopTime(self);
  return stop > start ? stop - start : 0;
}

int32_t Along(int32_t from, int32_t to, Fixed fraction) { return from + FixedMul(fraction, to - from); }

}  // namespace

bool JournalPlaysFast() {
  return Object_HasObject(iInputQueueMonitor.Value()) &&
         (ObjectMethod(iInputQueueMonitor.Value(), kPlayFastOperation) & 0xFF) != 0;
}

uint32_t RecordedInput_RecordedInterval(RAMReference self) {
  const uint32_t span = RecordedSpan(self);
  return JournalPlaysFast() && span > kFastPlaybackInterval ? kFastPlaybackInterval : span;
}

bool RecordedInput_Done(RAMReference self) {
  return Now() - RecordedInput_StartTime(self) >= RecordedInput_RecordedInterval(self);
}

bool RecordedInput_LatestOptionKey(RAMReference self) {
  return RecordedInput_Done(self) ? TouchInput_LatestOptionKey(self) : TouchInput_StartOptionKey(self);
}

bool RecordedInput_AnyOptionKey(RAMReference self) {
  return RecordedInput_Done(self) ? TouchInput_AnyOptionKey(self) : TouchInput_StartOptionKey(self);
}

void RecordedInput_LatestPoint(RAMReference self, Dot* dot) {
  if (dot == nullptr) return;
  const Dot stop = TouchInput_StoredLatestPoint(self);
  *dot = stop;
  if (RecordedInput_Done(self)) return;
  // Not done: the interval is above 0, so the quotient is defined.
  const Fixed fraction = FixedDiv(Fixed(Now() - RecordedInput_StartTime(self)), Fixed(RecordedInput_RecordedInterval(self)));
  const Dot start = TouchInput_StoredStartPoint(self);
  *dot = {Along(start.h, stop.h, fraction), Along(start.v, stop.v, fraction)};
}

uint32_t RecordedInput_InputTime(RAMReference self) {
  const uint32_t end = RecordedInput_StartTime(self) + RecordedInput_RecordedInterval(self);
  const uint32_t now = Now();
  return int32_t(now - end) < 0 ? now : end;
}

uint32_t RecordedInput_StartTime(RAMReference self) {
  const Address field = Field(self, RecordedInputFields::playbackStartTimeOffset);
  if (Board::Load32(field) == 0) Board::Store32(field, Now());
  return Board::Load32(field);
}

void RecordedInput_Finalize(RAMReference self) {
  const RAMReference semaphore(Board::Load32(Field(self, RecordedInputFields::nextInputSemaphoreOffset)));
  if (Object_HasObject(semaphore.Value())) ObjectMethod(semaphore.Value(), kReleaseOperation);
  InheritedObjectMethod(kRecordedInputClass, self.Value(), kInputFinalizeOperation);
}

void RecordedInput_Init(RAMReference self, const RecordedInputParameters* parameters) {
  if (parameters == nullptr) return;
  Board::Store32(Field(self, RecordedInputFields::nextInputSemaphoreOffset), parameters->nextInputSemaphore.Value());
  TouchInputParameters touch{.startTime = parameters->startTime,
                             .point = parameters->startPoint,
                             .optionKey = parameters->startOptionKey};
  InheritedObjectMethod(kRecordedInputClass, self.Value(), kInputInitOperation, Arguments(&touch));
  const uint32_t stop = Input_StartTime(self) + parameters->duration;
  Board::Store32(Field(self, InputFields::stopTimeOffset), stop != 0 ? stop : 1);
  TouchInput_StoreLatestPoint(self, parameters->stopPoint);
  if (parameters->stopOptionKey != 0)
    TouchInput_SetFlags(self, kLatestOptionKeyBit | kAnyOptionKeyBit, 0);
  else
    TouchInput_SetFlags(self, 0, kLatestOptionKeyBit);
}
