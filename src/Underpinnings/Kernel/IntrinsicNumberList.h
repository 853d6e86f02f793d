// IntrinsicNumberList: a fixed list of intrinsic numbers (stride 4, word format
// intrinsicNumberWord, so that the words are renumbered with the intrinsics).
// A stored word may be an ID of the volume the list lives in (top bit set):
// the reader answers the run-time number for it; the finder compares the
// stored words as they are.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr ClassNumber kIntrinsicNumberListClass{694};

inline constexpr OperationNumber kIntrinsicNumberAtOperation{0xe4c};
inline constexpr OperationNumber kAddIntrinsicNumberAtOperation{0xe4d};
inline constexpr OperationNumber kAddIntrinsicNumberLastOperation{0xe4e};
inline constexpr OperationNumber kFindIntrinsicNumberOperation{0xe4f};
inline constexpr OperationNumber kReplaceIntrinsicNumberAtOperation{0xf31};

inline constexpr uint32_t kIntrinsicNumberWordFormat = 12;

void InstallIntrinsicNumberListRoutines();
