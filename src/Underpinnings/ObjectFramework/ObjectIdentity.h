// The identity of objects: following indexicals to the object a reference
// really names, testing for an object, and re-binding indexicals.
//
// An indexical is a locator of the indirect kind whose data word is the
// reference of its target (nil allowed); chains are followed as loops. These
// are intrinsics of the root class; the dispatcher reaches them by number.
// Values that are not usable references are answered as holding no object
// and are never read through.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kDirectIDIntrinsic{0x11};
inline constexpr IntrinsicNumber kShallowDirectIDIntrinsic{0x134};
inline constexpr IntrinsicNumber kHasObjectIntrinsic{0x3b};
inline constexpr IntrinsicNumber kIsIndexicalIntrinsic{0x47};
inline constexpr IntrinsicNumber kSetIndexicalIntrinsic{0xed};
inline constexpr IntrinsicNumber kSetIndexicalRawIntrinsic{0x433};

// The object itself, or the final target of an indexical chain; nil for nil.
RAMReference Object_DirectID(RAMReference object);
// One step of indirection only; a slow indirect locator's ROM-relative
// target is made usable through the ROM volume holding the locator.
RAMReference Object_ShallowDirectID(RAMReference object);
// Whether the value is a reference whose locator, after following
// indexicals, holds an object. Reads nothing unless (value AND 0x80000007) = 4.
bool Object_HasObject(uint32_t value);
bool Object_IsIndexical(RAMReference object);

// Binds the indexical to a new target and answers the previous direct
// target. Refused (nothing changes) on nil and on a locator that is not
// indirect, answering nil, and when the new target leads back to the
// indexical, answering the current target.
RAMReference Object_SetIndexical(RAMReference indexical, RAMReference newTarget);
// Stores the value into the indexical's data word without any check of the
// value. A committed or pristine indexical is shadowed by its cluster first
// (and left as it is when no shadow was made).
void Object_SetIndexicalRaw(RAMReference indexical, RAMReference value);
