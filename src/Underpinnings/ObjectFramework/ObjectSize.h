// The sizes of an object: its logical length (the object size), its fixed
// part (a whole number of words fixed by the class) and its extra part (the
// rest, not counting an extra-list header), and the bytes it takes when
// flattened without its name.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kObjectSizeIntrinsic{0x251};
inline constexpr IntrinsicNumber kFixedSizeIntrinsic{0x4b};
inline constexpr IntrinsicNumber kExtraSizeIntrinsic{0x234};

// 0 for nil, an unattached locator or a reference that leads to no object.
uint32_t Object_ObjectSize(RAMReference object);
uint32_t Object_FixedSize(RAMReference object);
uint32_t Object_ExtraSize(RAMReference object);

// The locator (8 bytes) plus, for an object with a block of its own (fast RAM,
// fast ROM and slow ROM locators), its header and data padded to 8 bytes.
// No indexical is followed and nothing is dispatched.
uint32_t UnnamedFlatSizeWithoutDispatching(RAMReference object);
