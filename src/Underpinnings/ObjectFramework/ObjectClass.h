// The class of an object and the two class tables indexed by class number.
//
// The class list (classListPtr) and the abbreviated class list
// (abbreviatedClassList) each begin with a word whose low 24 bits count the
// classes; word n holds the entry of class number n (1 to the count). An
// abbreviated class's data begins with its class's fixed format, whose first
// byte is the number of 32-bit words of the fixed part.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kClassNumberOfObjectIntrinsic{0x14};
inline constexpr IntrinsicNumber kClassIntrinsic{0x36};
inline constexpr IntrinsicNumber kClassFromNumberIntrinsic{0x16f};
inline constexpr IntrinsicNumber kAbbreviatedClassFromNumberIntrinsic{0xf};
inline constexpr IntrinsicNumber kFixedSizeByClassNumberIntrinsic{0x170};

inline constexpr uint32_t kClassTableCountMask = 0x00FFFFFF;

// The class number (0 for nil or no class): a negative class selector is a
// ROM class ID made usable through the ROM volume holding the locator; no
// class on an indexical continues with its target.
ClassNumber Object_ClassNumberOfObject(RAMReference object);
// The class object of the object's class number, or nil.
RAMReference Object_Class(RAMReference object);
// Entry n of the table when (n - 1), unsigned, is below its count, else nil.
RAMReference Object_ClassFromNumber(ClassNumber classNumber);
RAMReference Object_AbbreviatedClassFromNumber(ClassNumber classNumber);
// 4 x the first byte of the abbreviated class's data. A number that names
// no abbreviated class (out of range, as from a damaged card object, or an
// empty entry) is no class and answers 0.
uint32_t Object_FixedSizeByClassNumber(ClassNumber classNumber);
