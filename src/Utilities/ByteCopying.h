// Block copies over simulated memory that neither allocate nor dispatch, so
// that the memory manager, the boot and interrupt-level code can use them.
// Arguments are source, destination, length in bytes. All of them copy
// correctly when the ranges overlap: the copy runs forward when the source
// lies at or above the destination and backward otherwise.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"


// Any alignment and length; 0 copies nothing. From 32 bytes on it copies
// words when both ends allow, else halfwords when both are even; shorter or
// mismatched copies go byte by byte.
void CopyBytesWithoutDispatching(Address source, Address destination, uint32_t byteCount);

// Both addresses 4-byte aligned; the count a multiple of 4.
void CopyWordsWithoutDispatching(Address source, Address destination, uint32_t byteCount);

// Both addresses 4-byte aligned; the count a multiple of 8. Serves every
// block move of the memory manager.
void CopyDoubleWordsWithoutDispatching(Address source, Address destination, uint32_t byteCount);

// Clearing: `byteCount` bytes from any address; `wordCount` 32-bit words
// from a 4-byte aligned one. A count of 0 touches nothing.
void ZeroMem(Address bytes, uint32_t byteCount);
void ZeroLongs(Address words, uint32_t wordCount);
