// Walking the component words of a block before dispatch is available: the
// caller has the block's fixed and extra formats already (from a class
// summary cache and the extra-format derivation), so nothing is looked up
// through the object's class.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"

// Called with the word's format, its kind and the component (which the
// function may change); a non-zero result ends the walk and is answered.
using EarlyComponentFunction = uint32_t (*)(WordFormat format, DynamicInterchangeKind kind, uint32_t* component,
                                            void* parameters);

// One flag per DynamicInterchangeKind (dkNone to dkIntrinsic): a marked
// kind is skipped. Words of no kind (pointers among them) are always
// skipped, whatever the first entry says.
inline constexpr uint32_t kComponentIgnoreTableSize = 6;

// Visits every non-zero component word of the block at `fields` (the start
// of its fields): the fixed words as whole words, then the elements of the
// extra runs in the bits their formats give. With `modify` a component the
// function changed is written back, the bits beside it kept. Answers the
// first non-zero result, else 0. A block whose formats describe words
// beyond its `size` bytes is damaged: it is reported (in the simulator
// build) and nothing of it is visited.
uint32_t EarlyEachComponentInBlock(const ObjectFixedFormat& fixedFormat, const ObjectExtraFormat& extraFormat,
                                   Address fields, uint32_t size, bool modify, const uint8_t* ignore,
                                   EarlyComponentFunction function, void* parameters);
