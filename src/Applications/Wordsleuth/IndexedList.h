// IndexedList (class 1430): an object list of the texts a spelling check
// walks, with the 1-based index of the next one to take.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kIndexedListClass{1430};

bool IsIndexedList(RAMReference object);
RAMReference NewIndexedListNear(RAMReference near);
// 0 for anything that is not an IndexedList; a set on one is ignored.
uint32_t IndexedList_CurrentListIndex(RAMReference list);
void IndexedList_SetCurrentListIndex(RAMReference list, uint32_t index);
