// ObjectValueHashTable (class 759): a table whose entries end in an object
// reference. That last word (at hashEntrySize - 4) lives in the non-owning
// side list; the leading words, the key among them, in the entries list.
#pragma once

#include "Underpinnings/Kernel/RenumberableHashTable.h"

#define TAVEL_GENERATED_HEADER "ObjectValueHashTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kObjectValueHashTableClass = ObjectValueHashTable_;
inline constexpr uint32_t kObjectValueHashTableFixedSize = RenumberableHashTableFields::size;

void InstallObjectValueHashTableRoutines();
