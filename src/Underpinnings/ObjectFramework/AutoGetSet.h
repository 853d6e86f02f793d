// Automatic getters and setters: the routines that run for method entries
// of code kinds 0 to 37, which read or set one field and have no code of
// their own. The code kind is 2 x (field type) for the getter and 2 x (field
// type) + 1 for the setter; the entry's code word, which the dispatcher
// hands over as the cached register, gives the field's byte offset in bits
// 0-11 and, in bits 12-31, the class number of the mixin that declares it
// (0 for a field of the class itself).
//
// Plain routines call the local accessor of their type; mixin routines
// dispatch the mixin intrinsic of their type and fail with iCannotFindMixin
// when the receiver's class lacks the mixin. Bit types name the bit by
// declaration order (Bit0 is the most significant bit of its byte). A
// SharedObjectReference field reads as an ObjectReference field.
//
// A TextReference field holds its own copy of a text and a
// SharedObjectReference field a shared copy owned near the object: the
// getter of a text answers a copy the caller owns; the setters copy the new
// value near the object, store the copy, and only then destroy the value
// they replace, so that a copy that fails leaves the field as it was.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

enum AutoFieldType : uint8_t {
  kAutoWord = 0,
  kAutoHalfword = 1,
  kAutoByte = 2,
  kAutoBit0 = 3,  // through kAutoBit7 = 10
  kAutoBit7 = 10,
  kAutoObjectReference = 11,
  kAutoClassSelector = 12,
  kAutoOperationSelector = 13,
  kAutoClassOperationSelector = 14,
  kAutoIntrinsicSelector = 15,
  kAutoTextReference = 16,
  kAutoPointer = 17,
  kAutoSharedObjectReference = 18,
};
inline constexpr uint32_t kAutoFieldTypeCount = 19;

inline constexpr uint32_t kAutoOffsetMask = 0xFFF;
inline constexpr uint32_t kAutoMixinPos = 12;

// What the text and shared-object setters use of the text and sharing
// services.
inline constexpr OperationNumber kCopyTextOperation{0xfc5};
inline constexpr OperationNumber kCopyTextNearOperation{0xfc4};
inline constexpr IntrinsicNumber kCopySharedNearIntrinsic{0x4f};
inline constexpr IntrinsicNumber kDestroyIntrinsic{0xdd};

// Enters the 74 routines in the native code table and in the routine tables
// of the dispatcher (gAutoGetSet and gAutoGetSetMixin, by code kind).
void InstallAutoGetSetRoutines();

// What a plain (not mixin) automatic getter or setter does, for callers
// that do it themselves: read the field of `type` (and `bit`) at `offset`,
// or write the argument there (a bit setter stores whether the argument's
// low byte is non-zero).
struct PlainFieldAccess {
  bool setter = false;
  FieldType type = FieldType::kWord;
  uint8_t bit = 0;
  uint16_t offset = 0;
};
// True when `code`, run with `cachedRegister`, is the plain accessor routine
// entered by InstallAutoGetSetRoutines and still in the native code table,
// of a type that only reads or writes its field (not the text and shared
// copies).
bool PlainAutoFieldAccess(CodeWord code, uint32_t cachedRegister, PlainFieldAccess& access);
