// ShortIntegerList: a fixed list of unsigned 16-bit integers (stride 2, word
// format halfwordsWord). A value stored keeps its low 16 bits; reads
// zero-extend.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#define TAVEL_GENERATED_HEADER "ShortIntegerList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kShortIntegerListClass = ShortIntegerList_;

inline constexpr OperationNumber kShortIntegerAtOperation{0xb65};
inline constexpr OperationNumber kReplaceShortIntegerAtOperation{0xf2c};
inline constexpr OperationNumber kAddShortIntegerAtOperation{0xf2d};
inline constexpr OperationNumber kAddShortIntegerLastOperation{0xf2e};
inline constexpr OperationNumber kFindShortIntegerOperation{0xf2f};

inline constexpr uint32_t kHalfwordsWordFormat = 1;

void InstallShortIntegerListRoutines();
