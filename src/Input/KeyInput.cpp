#include "Input/KeyInput.h"

#include "Input/AcceptsTyping.h"
#include "Input/Input.h"
#include "Input/InputQueue.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

Address KeyCodeField(RAMReference self) { return Locator::Of(self).BlockPointer() + KeyInputFields::keyCodeOffset; }

// The walker that looks only at the first pending input: it is taken when
// it is a key input.
uint32_t KeyInputOrNotAppropriate(RAMReference input, void*) {
  return IsKeyInput(input) ? input.Value() : iInputNotAppropriate.Value();
}

// The next queued key input, taken out of the queue; nil when the first
// pending input is of another kind or nothing is pending.
RAMReference TakeNextKeyInput() {
  if (!Object_HasObject(iInputQueue.Value())) return nilObject;
  RAMReference next(uint32_t(
      ObjectMethod(iInputQueue.Value(), kEachPendingInputOperation, Arguments(&KeyInputOrNotAppropriate, nullptr))));
  return next != iInputNotAppropriate && IsKeyInput(next) ? next : nilObject;
}

}  // namespace

uint16_t KeyInput_KeyCode(RAMReference self) { return Board::Load16(KeyCodeField(self)); }

void KeyInput_Init(RAMReference self, const KeyInputParameters* parameters) {
  Board::Store16(KeyCodeField(self), parameters != nullptr ? parameters->keyCode : 0);
  InputParameters input{.startTime = parameters != nullptr ? parameters->time : 0, .done = 1};
  InheritedObjectMethod(kKeyInputClass, self.Value(), kInputInitOperation, Arguments(&input));
}

void KeyInput_DispatchInput(RAMReference self) {
  uint16_t codes[kMaximumKeyBatch];
  uint32_t count = 0;
  codes[count++] = KeyInput_KeyCode(self);
  while (count < kMaximumKeyBatch) {
    RAMReference next = TakeNextKeyInput();
    if (next.IsNil()) break;
    codes[count++] = KeyInput_KeyCode(next);
    ObjectMethod(iInputQueue.Value(), kReleaseInputOperation, Arguments(next.Value()));
  }
  if (Object_HasObject(iCurrentKeyboard.Value())) {
    ObjectMethod(iCurrentKeyboard.Value(), kInputCharactersOperation, Arguments(count, codes, 0));
  } else {
    Intrinsic(kDispatchKeysIntrinsic, ArgumentWord(codes), Arguments(count));
  }
}

RAMReference QueueKey(uint16_t keyCode, uint32_t time) {
  // Before the queue exists a key has nowhere to go.
  if (!Object_HasObject(iInputQueue.Value())) return nilObject;
  KeyInputParameters parameters{.keyCode = keyCode, .time = time};
  RAMReference key = Object_NewTransient(kKeyInputClass, ArgumentWord(&parameters));
  ObjectMethod(iInputQueue.Value(), kQueueInputOperation, Arguments(key.Value()));
  return key;
}

bool IsKeyInput(RAMReference object) {
  return Object_HasObject(object.Value()) && Object_Implements(object, kKeyInputClass);
}
