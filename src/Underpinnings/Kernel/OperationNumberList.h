// OperationNumberList: a fixed list of operation numbers (stride 4, word format
// operationNumberWord, so that the words are renumbered with the operations).
// A stored word may be an ID of the volume the list lives in (top bit set):
// the reader answers the run-time number for it; the finder compares the
// stored words as they are.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr ClassNumber kOperationNumberListClass{711};

inline constexpr OperationNumber kOperationNumberAtOperation{0xb39};
inline constexpr OperationNumber kAddOperationNumberAtOperation{0xb3a};
inline constexpr OperationNumber kAddOperationNumberLastOperation{0xd41};
inline constexpr OperationNumber kFindOperationNumberOperation{0xd42};
inline constexpr OperationNumber kReplaceOperationNumberAtOperation{0xf32};

inline constexpr uint32_t kOperationNumberWordFormat = 10;

void InstallOperationNumberListRoutines();
