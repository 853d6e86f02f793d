// The CRC of an object and everything it owns, structural equality, and the
// size and deletability questions that walk what an object owns.
//
// A CRC covers the objects the copy engine gathers, in that order; an
// object word contributes the position of its object in that list, so that
// the CRC of a structure does not depend on where its parts lie. It is
// never 0 (0 answers 1) and is not complemented at the end.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kComputeCRCIntrinsic{0xe8};
inline constexpr IntrinsicNumber kIsEqualOrNilIntrinsic{0x118};
inline constexpr IntrinsicNumber kDestroyWillFreeMemoryIntrinsic{0x12b};
inline constexpr IntrinsicNumber kIsEqualSubObjectIntrinsic{0x13d};
inline constexpr OperationNumber kMatchesInstanceOperation{0x104};
inline constexpr OperationNumber kDeepSizeOperation{0x257};

// Through ExtraSizeActuallyUsed: the bytes a class leaves unused at the
// end of the extra part are left out.
uint32_t Object_ComputeCRC(RAMReference object);
// The whole extra part, without dispatching to the class.
uint32_t Object_ComputeFullCRC(RAMReference object);

// Structural equality: words by their formats, referenced objects by
// IsEqual, cycles decided once.
bool Object_MatchesInstance(RAMReference self, RAMReference other);
bool Object_IsEqualSubObject(RAMReference self, RAMReference other, RAMReference sub1, RAMReference sub2);
bool Object_IsEqualOrNil(RAMReference a, RAMReference b);
// The root class's IsEqual.
bool Object_IsEqual(RAMReference self, RAMReference other);

// FlatSize summed over OwnedNonSharedObjects.
uint32_t Object_DeepSize(RAMReference object);
// Whether destroying the object frees anything of the container (any
// container when nil): a non-pristine object among what it owns.
bool Object_DestroyWillFreeMemory(RAMReference object, RAMReference container);

void InstallObjectCRCRoutines();
