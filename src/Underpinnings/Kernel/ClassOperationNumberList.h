// ClassOperationNumberList: a fixed list of class operation numbers (stride
// 4, word format classOperationNumberWord, so that the words are renumbered
// with the class operations).
// A stored word may be an ID of the volume the list lives in (top bit set):
// the reader answers the run-time number for it; the finder compares the
// stored words as they are.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr ClassNumber kClassOperationNumberListClass{391};

inline constexpr OperationNumber kAddClassOperationNumberLastOperation{0xd43};
inline constexpr OperationNumber kFindClassOperationNumberOperation{0xd44};
inline constexpr OperationNumber kClassOperationNumberAtOperation{0xd45};
inline constexpr OperationNumber kAddClassOperationNumberAtOperation{0xd46};
inline constexpr OperationNumber kReplaceClassOperationNumberAtOperation{0xf38};

inline constexpr uint32_t kClassOperationNumberWordFormat = 11;

void InstallClassOperationNumberListRoutines();
