// Object lists kept directly in a relocatable heap block, for the memory
// manager's use before anything can be dispatched (the heap's cluster list
// is one). The block's data is a header word (word format in bits 24-27,
// count in bits 0-23) and then the elements, 4 bytes each; the block is
// marked as an extra list. Indices count from 1. A handle is the list's
// reference.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ObjectExtraListFormat.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr uint32_t kObjectListCountMask = ObjectExtraListFormat::numElementsMask;
inline constexpr uint32_t kObjectListFormatPos = ObjectExtraListFormat::wordsFormatPos;
inline constexpr uint32_t kIntegerWordFormat = integerWord;
inline constexpr uint32_t kStrongObjectWordFormat = strongObjectWord;
inline constexpr uint32_t kWeakObjectWordFormat = weakObjectWord;

// A new empty list with room for the words given (placed, not counted),
// its locator from a page of the cluster that owns `clusterBlock`; nil when
// there is no room.
RAMReference ObjectListNew(RAMHeap heap, RAMReference clusterBlock, ClassNumber classNumber, uint32_t wordFormat,
                           std::initializer_list<uint32_t> words = {});
// False when the block is not a list or cannot grow.
bool ObjectListAddLast(RAMHeap heap, RAMReference handle, RAMReference reference);
// Removes the first occurrence; false when not a list or absent.
bool ObjectListRemove(RAMHeap heap, RAMReference handle, RAMReference reference);
// Keeps the first occurrence of each word, in order (a removal a reset
// cut between shifting and storing the count repeats the last word). Every
// word stays present at every store, so a cut run is simply run again.
// Answers how many were dropped.
uint32_t ObjectListRemoveRepeats(RAMHeap heap, RAMReference handle);
uint32_t ObjectListCount(RAMReference handle);
// Lengthens the block in the main RAM heap when needed (zero-filled; a
// failure raises the out-of-memory exception naming the main heap's
// container) and stores the count; never shortens the block.
void ObjectListSetCount(RAMReference handle, uint32_t count, uint32_t wordFormat);
// The word at the index, 0 for 0 or past the count.
uint32_t ObjectListAt(RAMReference handle, uint32_t index);
// function(element, parameters) for each non-nil element in order; a
// non-zero result ends the walk and is answered.
uint32_t ObjectListEach(RAMReference handle, uint32_t (*function)(RAMReference element, void* parameters),
                        void* parameters);
