// IntegerList: a fixed list of unsigned 32-bit integers (stride 4, word
// format integerWord, so that nothing renumbers or follows its words), read
// and written by value.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "IntegerList.xh"
#include "Underpinnings/Kernel/ObjectListBlocks.h"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kIntegerListClass = IntegerList_;

inline constexpr OperationNumber kAddIntegerAtOperation{0xe3e};
inline constexpr OperationNumber kAddIntegerLastOperation{0xe3f};
inline constexpr OperationNumber kReplaceIntegerAtOperation{0xe40};
inline constexpr OperationNumber kIntegerAtOperation{0xe4b};
inline constexpr OperationNumber kFindIntegerOperation{0xf30};

// Plain functions for a volume's memory before the dispatcher is on; the
// list is found through the fixed size of its object, not its class.
// The stored word at index; 0 when the index is 0 or beyond the count.
uint32_t EarlyIntegerAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t fixedSize, uint32_t index);
// Stores the word only when the index lies within the count.
void EarlyReplaceExistingIntegerAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t fixedSize, uint32_t index,
                                   uint32_t value);

void InstallIntegerListRoutines();
