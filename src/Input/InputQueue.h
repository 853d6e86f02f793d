// The input queue (class InputQueue, 303, a HasReinitialize; the one object
// iInputQueue): the inputs waiting for the user actor, in a SortedInputList
// ordered by start time, with a semaphore that serialises every change of
// the list between actors.
//
// Fixed fields:
//   +0 inputs   the SortedInputList (it owns the inputs)
//   +4 guard    a Semaphore, count 1
//
// Every look at the queue (DequeueInput, HasElements, Clear,
// EachPendingInput) polls the input servers first, so that input recorded
// at interrupt level is queued before it is looked for. QueueInput releases
// the input semaphore, so it is for actor level only.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Runtime/System/SystemServices.h"  // iInputQueue and what the core sends it
#include "Underpinnings/Kernel/HasIndexing.h"  // HasElements (0xa7d)
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"
#define TAVEL_GENERATED_HEADER "InputQueue.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kInputQueueClass = InputQueue_;
// What the queue asks of the inputs it holds.
inline constexpr ClassNumber kTouchInputClass{197};
inline constexpr ClassNumber kRecordedInputClass{126};

inline constexpr OperationNumber kQueueInputOperation = operation_QueueInput;
using system_services::kDequeueInputOperation;
using system_services::kReleaseInputOperation;
static_assert(kDequeueInputOperation == operation_DequeueInput && kReleaseInputOperation == operation_ReleaseInput);
inline constexpr OperationNumber kEachPendingInputOperation = operation_EachPendingInput;
inline constexpr OperationNumber kInputQueueClearOperation{0x103b};
using system_services::kInputQueueReinitializeOperation;
static_assert(kInputQueueReinitializeOperation == operation_Reinitialize);
inline constexpr IntrinsicNumber kNextTouchInputIfInBoxIntrinsic = intrinsic_NextTouchInputIfInBox;
inline constexpr IntrinsicNumber kClearIfAnyTouchInputsInBoxIntrinsic = intrinsic_ClearIfAnyTouchInputsInBox;

// The queue's fields, as its class definition lays them out.
class InputQueueFields {
 public:
  static constexpr RecordField<uint32_t> inputsOffset{_InputQueue_inputs_fixedOffset_};
  static constexpr RecordField<uint32_t> guardOffset{_InputQueue_guard_fixedOffset_};
  static constexpr uint32_t size = _InputQueue_fixedOffset_ + _InputQueue_leafSize_;
};
static_assert(RecordFieldsFit(InputQueueFields::size, InputQueueFields::inputsOffset, InputQueueFields::guardOffset));
static_assert(InputQueueFields::inputsOffset == 0 && InputQueueFields::guardOffset == 4 && InputQueueFields::size == 8);
inline constexpr uint32_t kInputQueueFixedWords = InputQueueFields::size / 4;

// What a walker of the pending inputs answers to decline an input without
// taking it out.
extern RAMReference iInputNotAppropriate;


// The function EachPendingInput applies: non-zero stops the walk.
using PendingInputFunction = uint32_t (*)(RAMReference input, void* parameters);

RAMReference InputQueue_Inputs(RAMReference self);
RAMReference InputQueue_Guard(RAMReference self);

void InputQueue_QueueInput(RAMReference self, RAMReference input);
// The input at the front (nil when none); objects in front of it that are
// not inputs are dropped from the queue.
RAMReference InputQueue_DequeueInput(RAMReference self);
void InputQueue_ReleaseInput(RAMReference self, RAMReference input);
// Applies the function to the pending inputs in queue order, outside the
// guard, until one answers non-zero; that answer is taken out of the queue
// (when it is queued) and answered.
uint32_t InputQueue_EachPendingInput(RAMReference self, PendingInputFunction function, void* parameters);
bool InputQueue_HasElements(RAMReference self);
// Destroys every queued element except journal playback (RecordedInput).
void InputQueue_Clear(RAMReference self);
// A new transient list and guard.
void InputQueue_Reinitialize(RAMReference self);
// The first pending input when it is a touch starting inside the box (taken
// out; the caller owns it); iInputNotAppropriate when it is anything else;
// nil with nothing pending.
RAMReference InputQueue_NextTouchInputIfInBox(RAMReference self, const Box* box);
// Clears the queue when any pending touch input starts inside the box.
void InputQueue_ClearIfAnyTouchInputsInBox(RAMReference self, const Box* box);

// A new transient queue, reinitialized.
RAMReference NewInputQueue();
