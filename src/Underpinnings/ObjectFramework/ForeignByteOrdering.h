// Converting an object whose words arrived in the other byte order, in
// place, by the formats of its words: plain words and the second word of a
// doubleword stay; halfword formats exchange the bytes of their halves;
// numbers, references and component words reverse their four bytes; a
// doubleword reverses its eight.
//
// This is the least the frozen-object reader needs: the fixed part, an
// extra list's header and the runs of the extra format. The class objects'
// own structures (class-number lists, method lists, mixin field starts) are
// not converted yet, so a class object fails as a bad format.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kSwapFromForeignByteOrderingIntrinsic{0x216};

// Fails with iBadObjectFormat when the object is smaller than its fixed
// part, a word has a format that cannot be converted, or the extra format
// does not fit the object.
void Object_SwapFromForeignByteOrdering(RAMReference object);
