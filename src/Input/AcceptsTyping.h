// What key dispatch needs of typing until the typing targets exist: the
// intrinsic DispatchKeys of the mixin AcceptsTyping (345), which for now
// only records the batches it is given, and the current keyboard
// (iCurrentKeyboard, nil while no keyboard is up), whose InputCharacters
// takes a batch while it is up.
#pragma once

#include <cstdint>
#include <vector>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kAcceptsTypingClass{345};
inline constexpr IntrinsicNumber kDispatchKeysIntrinsic{0x4c};
// A keyboard's InputCharacters(count, codes, option flags) -> count typed;
// codes is a host pointer to count 16-bit key codes.
inline constexpr OperationNumber kInputCharactersOperation{0xe26};

extern RAMReference iCurrentKeyboard;

// DispatchKeys(codes, count): codes is a host pointer to count 16-bit key
// codes.
void DispatchKeys(const uint16_t* codes, uint32_t count);

namespace TypingStandIn {
// The batches DispatchKeys was given, oldest first.
const std::vector<std::vector<uint16_t>>& DispatchedBatches();
void Reset();
}  // namespace TypingStandIn
