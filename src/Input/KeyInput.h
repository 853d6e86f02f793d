// Key inputs (class KeyInput, 202, an Input): one key code, finished as
// soon as it is made. Dispatching one hands it and the key inputs queued
// right behind it (up to 32 codes in all) to the text system in one batch:
// to the current keyboard's InputCharacters when a keyboard is up,
// otherwise to DispatchKeys.
//
// Fixed field after Input's:
//   +8 keyCode   u16 (the high half of the word)
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "KeyInput.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kKeyInputClass = KeyInput_;

inline constexpr OperationNumber kKeyCodeOperation = operation_KeyCode;
inline constexpr IntrinsicNumber kQueueKeyIntrinsic = intrinsic_QueueKey;

// KeyInput's fields after Input's, as its class definition lays them out.
class KeyInputFields {
 public:
  static constexpr RecordField<uint16_t> keyCodeOffset{_KeyInput_keyCode_fixedOffset_};
  static constexpr RecordField<uint16_t> unusedOffset{_KeyInput_unused_fixedOffset_};
  static constexpr uint32_t size = _KeyInput_fixedOffset_ + _KeyInput_leafSize_;
};
static_assert(RecordFieldsFit(KeyInputFields::size, KeyInputFields::keyCodeOffset, KeyInputFields::unusedOffset));
static_assert(KeyInputFields::keyCodeOffset == 8 && KeyInputFields::unusedOffset == 10 && KeyInputFields::size == 12);
inline constexpr uint32_t kKeyInputFixedWords = KeyInputFields::size / 4;
// The most key codes one dispatch gathers.
inline constexpr uint32_t kMaximumKeyBatch = 32;

// Init's parameter record (a host pointer to it).
struct KeyInputParameters {
  uint16_t keyCode = 0;
  uint32_t time = 0;  // 0: now
};

uint16_t KeyInput_KeyCode(RAMReference self);
// keyCode from the record, then Input's Init with the time, done.
void KeyInput_Init(RAMReference self, const KeyInputParameters* parameters);
// Gathers this input's code and those of the key inputs at the front of
// the queue (taking each out and releasing it) and delivers the batch.
void KeyInput_DispatchInput(RAMReference self);
// A new transient KeyInput, queued in iInputQueue; answers it.
RAMReference QueueKey(uint16_t keyCode, uint32_t time);

bool IsKeyInput(RAMReference object);
