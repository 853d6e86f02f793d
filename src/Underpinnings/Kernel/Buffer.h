// Buffer: a purgeable object whose extra data is a block of raw bytes, of a
// size chosen when it is made. It names no owner, so a purge destroys it
// without asking anyone (the purge comes with purging); holders must expect
// a buffer to go when memory runs low. Subclasses: the shared buffer, the
// glyph number table.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "Buffer.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kBufferClass = Buffer_;

inline constexpr OperationNumber kPurgeableOwnerOperation{0x131};
inline constexpr ClassOperationNumber kNewBufferNearClassOperation{0x1b};

// Nil: a buffer names no owner.
RAMReference Buffer_PurgeableOwner(RAMReference self);
// The byte count that the parameters point at; 0 without parameters. The
// format is left as it is.
uint32_t Buffer_InitialExtraSize(ClassNumber classNumber, ExtraBehest& behest, const uint32_t* parameters);
// A new object of the class near `near` with `byteCount` bytes of extra
// data. Fails with iCannotAllocateMemory.
RAMReference Buffer_NewBufferNear(ClassNumber classNumber, RAMReference near, uint32_t byteCount);

void InstallBufferRoutines();
