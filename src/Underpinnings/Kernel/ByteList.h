// ByteList: a fixed list of bytes (stride 1, FixedList's unstructured word
// format). A value stored keeps its low byte; reads zero-extend.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr ClassNumber kByteListClass{769};

inline constexpr OperationNumber kByteAtOperation{0xf33};
inline constexpr OperationNumber kReplaceByteAtOperation{0xf34};
inline constexpr OperationNumber kAddByteAtOperation{0xf35};
inline constexpr OperationNumber kAddByteLastOperation{0xf36};
inline constexpr OperationNumber kFindByteOperation{0xf37};

void InstallByteListRoutines();
