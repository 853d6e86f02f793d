#include "Input/Input.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {
Address Field(RAMReference self, uint32_t offset) { return Locator::Of(self).BlockPointer() + offset; }
}  // namespace

uint32_t Input_StartTime(RAMReference self) { return Board::Load32(Field(self, InputFields::startTimeOffset)); }
uint32_t Input_StopTime(RAMReference self) { return Board::Load32(Field(self, InputFields::stopTimeOffset)); }

bool Input_Done(RAMReference self) {
  // Whoever polls an input is tracking a user action: no collection now.
  PostponeHousekeeping();
  return Input_StopTime(self) != 0;
}

uint32_t Input_InputTime(RAMReference self) {
  uint32_t stop = Input_StopTime(self);
  return stop != 0 ? stop : Now();
}

void Input_SetDone(RAMReference self, uint32_t time) {
  // 0 means "still going on", so a stop at time 0 is kept as 1.
  if (Input_StopTime(self) == 0) Board::Store32(Field(self, InputFields::stopTimeOffset), time != 0 ? time : 1);
}

void Input_NowDone(RAMReference self) { ObjectMethod(self.Value(), kSetDoneOperation, Arguments(Now())); }

void Input_Finalize(RAMReference self) {
  ObjectMethod(self.Value(), kNowDoneOperation);
  InheritedObjectMethod(kInputClass, self.Value(), kInputFinalizeOperation);
}

void Input_Init(RAMReference self, const InputParameters* parameters) {
  uint32_t start = parameters != nullptr ? parameters->startTime : 0;
  if (start == 0) start = Now();
  Board::Store32(Field(self, InputFields::startTimeOffset), start);
  if (parameters != nullptr && parameters->done != 0)
    Board::Store32(Field(self, InputFields::stopTimeOffset), start != 0 ? start : 1);
  InheritedObjectMethod(kInputClass, self.Value(), kInputInitOperation, Arguments(parameters));
}

bool IsInput(RAMReference object) { return Object_HasObject(object.Value()) && Object_Implements(object, kInputClass); }
