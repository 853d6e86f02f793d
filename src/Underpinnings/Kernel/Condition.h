// Condition (class 454): an operation to ask of a target, answering a
// boolean, optionally inverted, with a text beside it. Fields in order:
// the operation's selector word, the target, the text, and a flags byte
// whose lowest bit (bit 7 counting from the most significant) inverts the
// answer.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kConditionClass{454};
inline constexpr OperationNumber kConditionPassesOperation{0x751};

namespace condition_fields {
inline constexpr uint32_t kOperation = 0;
inline constexpr uint32_t kTarget = 4;
inline constexpr uint32_t kText = 8;
inline constexpr uint32_t kFlags = 12;  // the byte
inline constexpr uint8_t kInvertBit = 0x01;
inline constexpr uint32_t kWords = 4;
}  // namespace condition_fields

bool Condition_ConditionPasses(RAMReference self);

void InstallConditionRoutines();
