// Walking an object's contents by the formats of its words: its strong
// references (what it owns, for destruction, copying and the object CRC),
// its components (class, operation, class-operation and intrinsic numbers
// and object references) and native pointers, and its bytes as typed chunks.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kEachStrongReferenceIntrinsic{0x37};
inline constexpr IntrinsicNumber kEachComponentIntrinsic{0x202};
inline constexpr IntrinsicNumber kEachObjectChunkByDemandIntrinsic{0x203};
inline constexpr IntrinsicNumber kEachComponentAndPointerIntrinsic{0x214};

// Called with each reference; a non-zero result ends the walk.
using StrongReferenceFunction = uint32_t (*)(RAMReference reference, void* parameters);
// A component (which the function may change); a non-zero result ends the walk.
using ComponentFunction = uint32_t (*)(WordFormat format, DynamicInterchangeKind kind, uint32_t* component,
                                       void* parameters);
using PointerFunction = uint32_t (*)(WordFormat format, uint32_t* pointer, void* parameters);
// One chunk of the object's bytes (a host buffer the function may change
// when the walk modifies); true stops the walk.
using ChunkFunction = bool (*)(uint8_t* bytes, uint32_t size, WordFormat format, void* parameters);

// Every non-zero strong object word (fixed, then the extra runs), a
// ROM-relative one made usable; weak words are not owned. Nothing for an
// object without HasReferences.
uint32_t Object_EachStrongReference(RAMReference object, StrongReferenceFunction function, void* parameters);

// Every non-zero component, and with a pointer function every non-zero
// pointer word. With `modify` a changed value is written back in the bits
// of its format, the bits beside it kept. Fails with iBadObjectFormat when
// the object is smaller than its fixed format or its extra format fails
// its check.
uint32_t Object_EachComponentAndPointer(RAMReference object, bool modify, ComponentFunction componentFunction,
                                        PointerFunction pointerFunction, void* parameters);
uint32_t Object_EachComponent(RAMReference object, bool modify, ComponentFunction componentFunction,
                              void* parameters);

// A demand table: one byte per WordFormat; the last entry (unspecifiedChunk)
// asks for the bytes between demanded chunks as well.
using ChunkDemands = uint8_t[kWordFormatCount];
extern const ChunkDemands kComponentsAndInbetweenChunksDemand;

// The object's bytes through one 256-byte window: the fixed words, then the
// extra part in windows that never split an element. Answers whether the
// function stopped the walk.
bool Object_EachObjectChunkByDemand(RAMReference object, const uint8_t* demands, bool modify,
                                    ChunkFunction function, void* parameters);

void InstallObjectEnumerationRoutines();
