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
#include "Underpinnings/ObjectFramework/DispatchEpoch.h"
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
//
// The answers are remembered by class number until the dispatch epoch
// advances or Object_ForgetFixedSizes is called; so every change of the
// list, of an entry or of an entered format goes through one of the calls
// below.
inline uint32_t Object_FixedSizeByClassNumber(ClassNumber classNumber);

// The remembered fixed sizes are stale from here on.
void Object_ForgetFixedSizes();
// Makes `list` the abbreviated class list (nil: none).
void Object_SetAbbreviatedClassList(RAMReference list);
// Early in a boot, before the list is made, work over stored objects (the
// late recovery of a locator compaction) still needs their formats: a
// source that answers the data (the stored format) of a class's
// abbreviated class, nil for none. Fixed sizes and fixed formats come from
// it while no list exists. nullptr takes it away.
using EarlyAbbreviatedClassSource = Address (*)(ClassNumber classNumber);
void Object_SetEarlyAbbreviatedClassSource(EarlyAbbreviatedClassSource source);
// What the source answers; nil once the list exists or without a source.
Address Object_EarlyAbbreviatedClassData(ClassNumber classNumber);
// Enters `abbreviated` (nil empties it) as the abbreviated class of a class
// number within the list's count; does nothing beyond it.
void Object_SetAbbreviatedClassEntry(ClassNumber classNumber, RAMReference abbreviated);
// Writes `count` bytes of an abbreviated class's stored format, from
// `offset` in its data (byte 0 is the word count).
void Object_StoreFixedFormatBytes(RAMReference abbreviated, uint32_t offset, const uint8_t* bytes, uint32_t count);

// The fixed sizes found so far, by class number below kKnownFixedSizeCount:
// the size with bit 0 set, 0 when not looked up yet. They hold while
// knownFixedSizesEpoch is the complement of the dispatch epoch (0: never).
// Neither an entry nor the complement has the low bits of a reference, so
// the collector's scan of the system globals finds no root among them.
inline constexpr uint32_t kKnownFixedSizeCount = 4096;
extern uint16_t knownFixedSizes[kKnownFixedSizeCount];
extern uint64_t knownFixedSizesEpoch;

// Looks the size up in the list and remembers it.
uint32_t Object_FindFixedSizeByClassNumber(ClassNumber classNumber);

inline uint32_t Object_FixedSizeByClassNumber(ClassNumber classNumber) {
  if (classNumber.Value() < kKnownFixedSizeCount) {
    const uint32_t known = knownFixedSizes[classNumber.Value()];
    if (known != 0 && knownFixedSizesEpoch == ~DispatchEpoch()) [[likely]]
      return known & ~1u;
  }
  return Object_FindFixedSizeByClassNumber(classNumber);
}
