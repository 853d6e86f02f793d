// Input objects (class Input, 196): one user action, a touch or a key, from
// the moment it began (startTime, milliseconds of Now) until it was finished
// (stopTime; 0 while it is still going on).
//
// Fixed fields, from the start of the object's block:
//   +0 startTime   u32
//   +4 stopTime    u32: 0 while going on; a finished input never records 0
//                  (a stop at time 0 is kept as 1)
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Runtime/System/SystemServices.h"  // the dispatch the user actor asks of an input
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "Input.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kInputClass = Input_;

inline constexpr OperationNumber kDoneOperation = operation_Done;
inline constexpr OperationNumber kInputTimeOperation = operation_InputTime;
inline constexpr OperationNumber kNowDoneOperation = operation_NowDone;
inline constexpr OperationNumber kSetDoneOperation = operation_SetDone;
using system_services::kDispatchInputOperation;
static_assert(kDispatchInputOperation == operation_DispatchInput);
inline constexpr OperationNumber kStartTimeOperation = operation_StartTime;
inline constexpr OperationNumber kInputFinalizeOperation = operation_Finalize;
inline constexpr OperationNumber kInputInitOperation = operation_Init;

// Input's fields, as its class definition lays them out.
class InputFields {
 public:
  static constexpr RecordField<uint32_t> startTimeOffset{_Input_startTime_fixedOffset_};
  static constexpr RecordField<uint32_t> stopTimeOffset{_Input_stopTime_fixedOffset_};
  static constexpr uint32_t size = _Input_fixedOffset_ + _Input_leafSize_;
};
static_assert(RecordFieldsFit(InputFields::size, InputFields::startTimeOffset, InputFields::stopTimeOffset));
static_assert(InputFields::startTimeOffset == 0 && InputFields::stopTimeOffset == 4 && InputFields::size == 8);
inline constexpr uint32_t kInputFixedWords = InputFields::size / 4;

// Init's parameter record (a host pointer to it; null for none).
struct InputParameters {
  uint32_t startTime = 0;  // 0: now
  uint8_t done = 0;
};

uint32_t Input_StartTime(RAMReference self);
uint32_t Input_StopTime(RAMReference self);
// Postpones the collector's housekeeping, then whether stopTime is set.
bool Input_Done(RAMReference self);
// stopTime when set, else Now.
uint32_t Input_InputTime(RAMReference self);
// Only while stopTime is 0: stopTime := time, or 1 for time 0.
void Input_SetDone(RAMReference self, uint32_t time);
// SetDone(Now), dispatched.
void Input_NowDone(RAMReference self);
void Input_Finalize(RAMReference self);
void Input_Init(RAMReference self, const InputParameters* parameters);

// Whether the reference leads to an Input (or a subclass).
bool IsInput(RAMReference object);

