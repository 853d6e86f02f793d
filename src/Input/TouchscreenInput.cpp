/*
 * Brings a stroke's state up to date through its server, then answers from the input's own fields.
 * FollowThePen sends the request; the sample comes back through TouchscreenInput_TakeSample, which
 * stores it in the input, while the time returns through a pointer. Once a stop time is set no
 * more requests go out, and the getters answer with what was stored last.
 */
#include "Input/TouchscreenInput.h"

#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Input/TouchscreenServer.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

Address Field(RAMReference self, uint32_t offset) { return Locator::Of(self).BlockPointer() + offset; }

// Asks the server for the newest sample unless the input is done already;
// answers the time the server reports (the stop time when done).
uint32_t FollowThePen(RAMReference self, bool wait) {
  // Zero means the input is still live, so a nonzero stop time both ends the sampling and serves
  // as the answer.
  uint32_t time = Input_StopTime(self);
  if (time != 0) return time;
  RAMReference server = TouchscreenInput_Server(self);
  // Without a server the stored sample stays as it is and the present time is reported.
  if (!Object_HasObject(server.Value())) return Now();
  // The server writes the time through the pointer; it is still 0 when the call is made.
  ObjectMethod(server.Value(), kNextTouchPointOperation, Arguments(self.Value(), wait ? 1 : 0, &time));
  return time;
}

}  // namespace

RAMReference TouchscreenInput_Server(RAMReference self) {
  return RAMReference(Board::Load32(Field(self, TouchscreenInputFields::touchscreenServerOffset)));
}

bool TouchscreenInput_Done(RAMReference self) {
  // Asked before the done test, so that whatever the request changes in the input counts in this
  // answer.
  FollowThePen(self, false);
  return Input_Done(self);
}

bool TouchscreenInput_LatestOptionKey(RAMReference self) {
  FollowThePen(self, false);
  return TouchInput_LatestOptionKey(self);
}

void TouchscreenInput_LatestPoint(RAMReference self, Dot* dot) {
  FollowThePen(self, false);
  TouchInput_LatestPoint(self, dot);
}

uint32_t TouchscreenInput_InputTime(RAMReference self) { return FollowThePen(self, false); }

void TouchscreenInput_SetDone(RAMReference self, uint32_t time) {
  // Tested before Input_SetDone stores the time: the other way round, a nonzero time would make
  // the input look finished and the server would not be told. A second call skips the server.
  if (Input_StopTime(self) == 0) {
    RAMReference server = TouchscreenInput_Server(self);
    if (Object_HasObject(server.Value())) ObjectMethod(server.Value(), kForgetInputOperation, Arguments(self.Value()));
  }
  Input_SetDone(self, time);
}

// One sample for all four answers: asking LatestPoint and the rest again
// would take the latest sample over the one waited for.
void TouchscreenInput_LatestPointDetailed(RAMReference self, bool wait, Dot* dot, uint8_t* optionKey, uint32_t* time,
                                          uint8_t* done) {
  const uint32_t reported = FollowThePen(self, wait);
  TouchInput_LatestPoint(self, dot);
  if (optionKey != nullptr) *optionKey = TouchInput_LatestOptionKey(self) ? 1 : 0;
  if (time != nullptr) *time = reported;
  if (done != nullptr) *done = Input_Done(self) ? 1 : 0;
}

void TouchscreenInput_Init(RAMReference self, const TouchscreenInputParameters* parameters) {
  // A null record stands for the defaults, with zero time, pressure and option key.
  const TouchscreenInputParameters given = parameters != nullptr ? *parameters : TouchscreenInputParameters{};
  Board::Store32(Field(self, TouchscreenInputFields::touchscreenServerOffset), given.server.Value());
  StoreInputDot(self, TouchscreenInputFields::rawStartPointOffset, given.rawPoint);
  // Start and latest begin equal, so the raw getters have a value before any further sample
  // arrives.
  StoreInputDot(self, TouchscreenInputFields::rawLatestPointOffset, given.rawPoint);
  Board::Store32(Field(self, TouchscreenInputFields::rawStartPressureOffset), given.pressure);
  Board::Store32(Field(self, TouchscreenInputFields::rawLatestPressureOffset), given.pressure);
  TouchInputParameters touch{.startTime = given.startTime, .point = given.point, .optionKey = given.optionKey};
  // The record lives on this stack frame, so its address is good only during the call.
  InheritedObjectMethod(kTouchscreenInputClass, self.Value(), kInputInitOperation, Arguments(&touch));
}

void TouchscreenInput_RawStartPoint(RAMReference self, Dot* dot) {
  // No request to the server here: later samples do not touch the start point.
  if (dot != nullptr) *dot = LoadInputDot(self, TouchscreenInputFields::rawStartPointOffset);
}

void TouchscreenInput_RawLatestPoint(RAMReference self, Dot* dot) {
  // The request goes out even when dot is null.
  FollowThePen(self, false);
  if (dot != nullptr) *dot = LoadInputDot(self, TouchscreenInputFields::rawLatestPointOffset);
}

uint32_t TouchscreenInput_RawLatestPressure(RAMReference self) {
  FollowThePen(self, false);
  return Board::Load32(Field(self, TouchscreenInputFields::rawLatestPressureOffset));
}

// Writes the fields directly; calling this class's sampling getters here would send the server
// another request from within its own.
void TouchscreenInput_TakeSample(RAMReference self, Dot raw, Dot scaled, uint32_t pressure, bool optionKey) {
  StoreInputDot(self, TouchscreenInputFields::rawLatestPointOffset, raw);
  Board::Store32(Field(self, TouchscreenInputFields::rawLatestPressureOffset), pressure);
  TouchInput_StoreLatestPoint(self, scaled);
  // The latest bit follows each sample, while the any bit is only ever set here: key down, then
  // up, leaves latest clear and any set.
  if (optionKey)
    TouchInput_SetFlags(self, kLatestOptionKeyBit | kAnyOptionKeyBit, 0);
  else
    TouchInput_SetFlags(self, 0, kLatestOptionKeyBit);
}
