// ClassNumberList: a fixed list of class numbers (stride 4, word format
// classNumberWord, so that the words are renumbered with the classes).
// A stored word may be a class ID of the volume the list lives in (top bit
// set): ClassNumberAt answers the run-time number for it, while
// FindClassNumber compares the stored words as they are.
//
// MakeValid drops the entries whose class number reads as 0, but only for
// a class that answers Dense (DenseClassNumberList); a plain list keeps its
// empty slots.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kClassNumberListClass{696};

inline constexpr OperationNumber kReplaceClassNumberAtOperation{0xa8a};
inline constexpr OperationNumber kAddClassNumberAtOperation{0xad1};
inline constexpr OperationNumber kClassNumberAtOperation{0xb33};
inline constexpr OperationNumber kAddClassNumberLastOperation{0xb34};
inline constexpr OperationNumber kFindClassNumberOperation{0xb35};

inline constexpr uint32_t kClassNumberWordFormat = 9;

void ClassNumberList_MakeValid(RAMReference self);

// Plain functions for a volume's memory before the dispatcher is on: the
// stored word (an ID stays an ID), or 0 when the index is 0 or beyond the
// count; the replacement stores only within the count.
uint32_t EarlyRawClassNumberAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t fixedSize, uint32_t index);
void EarlyReplaceExistingRawClassNumberAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t fixedSize,
                                          uint32_t index, uint32_t value);

void InstallClassNumberListRoutines();
