// Field accessors: how native code reads and writes an object's fields, by
// reference and byte offset from the start of the fields (the address in the
// data word of the object's locator).
//
// The local accessors (ReadWordField, WriteWordField, ...) are inline: a
// read tests the sign of the flags word (the read hitch), a write bit 30
// (the write hitch); when it is clear the field is loaded or stored through
// the data word with no call. An indexical is followed to its target (a nil
// target reads 0 and drops the write); every other locator goes to the
// slow-path intrinsic of the type (InternalReadWordField, ...), which holds
// ROM objects, persistent objects to be shadowed, observed objects whose
// changes are noticed, and shared or write-protected objects that must not
// change.
//
// Reads never fail: nil, non-objects and locators without an object answer 0.
// Writes never fail: a refused write is dropped. Slow writes compare before
// they write, so storing the value a field holds makes no shadow and sends
// no notice.
//
// Bit fields: bit numbers 0 to 7 count from the least significant bit of the
// byte. A bit write stores 1 for any non-zero value and changes only the
// addressed bit.
//
// Reference and selector fields hold the stored form (negative values are
// ROM-relative, inside ROM data only) and answer the usable form, made
// usable relative to the ROM volume that holds the field.
#pragma once

#include <cstdint>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/References.h"

// The ten field types, in the order of their intrinsics.
enum class FieldType : uint8_t {
  kBit,
  kByte,
  kHalfword,
  kWord,
  kPointer,
  kReference,
  kClassSelector,
  kOperationSelector,
  kClassOperationSelector,
  kIntrinsicSelector,
};
inline constexpr uint32_t kFieldTypeCount = 10;

// The intrinsics of each type: slow read, slow write, mixin read, mixin write.
struct FieldTypeIntrinsics {
  IntrinsicNumber slowRead;
  IntrinsicNumber slowWrite;
  IntrinsicNumber mixinRead;
  IntrinsicNumber mixinWrite;
};
inline constexpr FieldTypeIntrinsics kFieldTypeIntrinsics[kFieldTypeCount] = {
    {IntrinsicNumber(0x1dc), IntrinsicNumber(0x1ee), IntrinsicNumber(0x1e5), IntrinsicNumber(0x1f7)},  // bit
    {IntrinsicNumber(0x1dd), IntrinsicNumber(0x1ef), IntrinsicNumber(0x1e6), IntrinsicNumber(0x1f8)},  // byte
    {IntrinsicNumber(0x1de), IntrinsicNumber(0x1f0), IntrinsicNumber(0x1e7), IntrinsicNumber(0x1f9)},  // halfword
    {IntrinsicNumber(0x1df), IntrinsicNumber(0x1f1), IntrinsicNumber(0x1e8), IntrinsicNumber(0x1fa)},  // word
    {IntrinsicNumber(0x236), IntrinsicNumber(0x237), IntrinsicNumber(0x238), IntrinsicNumber(0x239)},  // pointer
    {IntrinsicNumber(0x1e0), IntrinsicNumber(0x1f2), IntrinsicNumber(0x1e9), IntrinsicNumber(0x1fb)},  // reference
    {IntrinsicNumber(0x1e1), IntrinsicNumber(0x1f3), IntrinsicNumber(0x1ea), IntrinsicNumber(0x1fc)},  // class
    {IntrinsicNumber(0x1e2), IntrinsicNumber(0x1f4), IntrinsicNumber(0x1eb), IntrinsicNumber(0x1fd)},  // operation
    {IntrinsicNumber(0x1e3), IntrinsicNumber(0x1f5), IntrinsicNumber(0x1ec), IntrinsicNumber(0x1fe)},  // class op
    {IntrinsicNumber(0x1e4), IntrinsicNumber(0x1f6), IntrinsicNumber(0x1ed), IntrinsicNumber(0x1ff)},  // intrinsic
};
constexpr const FieldTypeIntrinsics& IntrinsicsOf(FieldType type) { return kFieldTypeIntrinsics[uint32_t(type)]; }

// The slow paths and the mixin forms, as the intrinsics run them. The slow
// paths take the object reached and, last, the reference the caller gave
// (which differs when an indexical led there), for the simulator build's
// report.
uint32_t InternalReadField(FieldType type, RAMReference object, uint32_t offset, uint32_t bit,
                           RAMReference given);
void InternalWriteField(FieldType type, RAMReference object, uint32_t offset, uint32_t bit, uint32_t value,
                        RAMReference given);
uint32_t ReadMixinField(FieldType type, RAMReference object, uint32_t offset, uint32_t bit,
                        ClassNumber mixinClass);
void WriteMixinField(FieldType type, RAMReference object, uint32_t offset, uint32_t bit, uint32_t value,
                     ClassNumber mixinClass);

// Steps 2 to 5 of every slow write, on a fast (kind 2 or 3) object whose
// write hitch is set: compare, ask HandleWriteHitch, read the field address
// again, store, notice. The offset counts from the start of the fields.
void HandleWordWriteHitch(FieldType type, RAMReference object, uint32_t offset, uint32_t bit, uint32_t value);

// Follows indexicals while the hitch of `hitchMask` is set. False for nil,
// a value that is not a reference, a nil target or an over-long chain;
// otherwise `object` and `flags` are those of the first locator that is not
// an indexical or has the hitch clear.
bool FollowIndexicals(RAMReference& object, uint32_t& flags, uint32_t hitchMask);

// How the simulator build's reports name an object.
struct DebugObjectNameText {
  char text[16];
};
DebugObjectNameText DebugObjectName(RAMReference object);

namespace FieldAccessDetail {

// A negative stored reference or selector in its answered form.
uint32_t AnsweredFormOfNegative(FieldType type, Address field, uint32_t stored);

[[gnu::always_inline]] inline uint32_t LoadField(FieldType type, Address field, uint32_t bit) {
  switch (type) {
    case FieldType::kBit:
      return (uint32_t(Board::Load8(field)) >> (bit & 7)) & 1;
    case FieldType::kByte:
      return Board::Load8(field);
    case FieldType::kHalfword:
      return Board::Load16(field);
    case FieldType::kWord:
    case FieldType::kPointer:
      return Board::Load32(field);
    default: {
      uint32_t stored = Board::Load32(field);
      if ((stored & 0x80000000u) != 0) [[unlikely]]
        return AnsweredFormOfNegative(type, field, stored);
      return stored;
    }
  }
}

[[gnu::always_inline]] inline void StoreField(FieldType type, Address field, uint32_t bit, uint32_t value) {
  switch (type) {
    case FieldType::kBit: {
      uint32_t mask = 1u << (bit & 7);
      uint32_t byte = Board::Load8(field);
      Board::Store8(field, uint8_t(value != 0 ? (byte | mask) : (byte & ~mask)));
      return;
    }
    case FieldType::kByte:
      Board::Store8(field, uint8_t(value));
      return;
    case FieldType::kHalfword:
      Board::Store16(field, uint16_t(value));
      return;
    default:
      Board::Store32(field, value);
      return;
  }
}

// The value as the field would hold it after a store (for comparing).
constexpr uint32_t StoredValue(FieldType type, uint32_t value) {
  switch (type) {
    case FieldType::kBit:
      return value != 0 ? 1 : 0;
    case FieldType::kByte:
      return value & 0xFF;
    case FieldType::kHalfword:
      return value & 0xFFFF;
    default:
      return value;
  }
}

uint32_t SlowRead(FieldType type, RAMReference object, uint32_t offset, uint32_t bit, RAMReference given);
void SlowWrite(FieldType type, RAMReference object, uint32_t offset, uint32_t bit, uint32_t value,
               RAMReference given);

// The local read: nil and non-references answer 0; a clear read hitch
// loads through the data word; indexicals are followed (a chain longer than
// dispatch follows is taken as leading to no object).
[[gnu::always_inline]] inline uint32_t LocalRead(FieldType type, RAMReference object, uint32_t offset,
                                                 uint32_t bit) {
  uint32_t reference = object.Value();
  for (uint32_t hops = 0; IsUsableReference(reference); ++hops) {
    Address locator(reference - kLocatorReferenceOffset);
    uint32_t flags = Board::Load32(locator);
    if ((flags & Locator::readHitchMask) == 0) [[likely]]
      return LoadField(type, Address(Board::Load32(locator + 4)) + offset, bit);
    if (Locator::KindOf(flags) != Locator::kIndirect)
      return SlowRead(type, RAMReference(reference), offset, bit, object);
    if (hops == kMaxIndexicalChain) return 0;
    reference = Board::Load32(locator + 4);
  }
  return 0;
}

[[gnu::always_inline]] inline void LocalWrite(FieldType type, RAMReference object, uint32_t offset, uint32_t bit,
                                              uint32_t value) {
  uint32_t reference = object.Value();
  for (uint32_t hops = 0; IsUsableReference(reference); ++hops) {
    Address locator(reference - kLocatorReferenceOffset);
    uint32_t flags = Board::Load32(locator);
    if ((flags & Locator::writeHitchMask) == 0) [[likely]] {
      StoreField(type, Address(Board::Load32(locator + 4)) + offset, bit, value);
      return;
    }
    if (Locator::KindOf(flags) != Locator::kIndirect) {
      SlowWrite(type, RAMReference(reference), offset, bit, value, object);
      return;
    }
    if (hops == kMaxIndexicalChain) return;
    reference = Board::Load32(locator + 4);
  }
}

}  // namespace FieldAccessDetail

// The local accessors.
inline uint32_t ReadBitField(RAMReference object, uint32_t offset, uint32_t bit) {
  return FieldAccessDetail::LocalRead(FieldType::kBit, object, offset, bit);
}
inline uint32_t ReadByteField(RAMReference object, uint32_t offset) {
  return FieldAccessDetail::LocalRead(FieldType::kByte, object, offset, 0);
}
inline uint32_t ReadHalfwordField(RAMReference object, uint32_t offset) {
  return FieldAccessDetail::LocalRead(FieldType::kHalfword, object, offset, 0);
}
inline uint32_t ReadWordField(RAMReference object, uint32_t offset) {
  return FieldAccessDetail::LocalRead(FieldType::kWord, object, offset, 0);
}
inline Address ReadPointerField(RAMReference object, uint32_t offset) {
  return Address(FieldAccessDetail::LocalRead(FieldType::kPointer, object, offset, 0));
}
inline RAMReference ReadReferenceField(RAMReference object, uint32_t offset) {
  return RAMReference(FieldAccessDetail::LocalRead(FieldType::kReference, object, offset, 0));
}
inline ClassNumber ReadClassSelectorField(RAMReference object, uint32_t offset) {
  return ClassNumber(FieldAccessDetail::LocalRead(FieldType::kClassSelector, object, offset, 0));
}
inline OperationNumber ReadOperationSelectorField(RAMReference object, uint32_t offset) {
  return OperationNumber(FieldAccessDetail::LocalRead(FieldType::kOperationSelector, object, offset, 0));
}
inline ClassOperationNumber ReadClassOperationSelectorField(RAMReference object, uint32_t offset) {
  return ClassOperationNumber(FieldAccessDetail::LocalRead(FieldType::kClassOperationSelector, object, offset, 0));
}
inline IntrinsicNumber ReadIntrinsicSelectorField(RAMReference object, uint32_t offset) {
  return IntrinsicNumber(FieldAccessDetail::LocalRead(FieldType::kIntrinsicSelector, object, offset, 0));
}

inline void WriteBitField(RAMReference object, uint32_t offset, uint32_t bit, uint32_t value) {
  FieldAccessDetail::LocalWrite(FieldType::kBit, object, offset, bit, value);
}
inline void WriteByteField(RAMReference object, uint32_t offset, uint32_t value) {
  FieldAccessDetail::LocalWrite(FieldType::kByte, object, offset, 0, value);
}
inline void WriteHalfwordField(RAMReference object, uint32_t offset, uint32_t value) {
  FieldAccessDetail::LocalWrite(FieldType::kHalfword, object, offset, 0, value);
}
inline void WriteWordField(RAMReference object, uint32_t offset, uint32_t value) {
  FieldAccessDetail::LocalWrite(FieldType::kWord, object, offset, 0, value);
}
inline void WritePointerField(RAMReference object, uint32_t offset, Address value) {
  FieldAccessDetail::LocalWrite(FieldType::kPointer, object, offset, 0, value.Value());
}
inline void WriteReferenceField(RAMReference object, uint32_t offset, RAMReference value) {
  FieldAccessDetail::LocalWrite(FieldType::kReference, object, offset, 0, value.Value());
}
inline void WriteClassSelectorField(RAMReference object, uint32_t offset, ClassNumber value) {
  FieldAccessDetail::LocalWrite(FieldType::kClassSelector, object, offset, 0, value.Value());
}
inline void WriteOperationSelectorField(RAMReference object, uint32_t offset, OperationNumber value) {
  FieldAccessDetail::LocalWrite(FieldType::kOperationSelector, object, offset, 0, value.Value());
}
inline void WriteClassOperationSelectorField(RAMReference object, uint32_t offset, ClassOperationNumber value) {
  FieldAccessDetail::LocalWrite(FieldType::kClassOperationSelector, object, offset, 0, value.Value());
}
inline void WriteIntrinsicSelectorField(RAMReference object, uint32_t offset, IntrinsicNumber value) {
  FieldAccessDetail::LocalWrite(FieldType::kIntrinsicSelector, object, offset, 0, value.Value());
}

// The generic forms, by type (the automatic accessors and the tests use them).
inline uint32_t ReadField(FieldType type, RAMReference object, uint32_t offset, uint32_t bit = 0) {
  return FieldAccessDetail::LocalRead(type, object, offset, bit);
}
inline void WriteField(FieldType type, RAMReference object, uint32_t offset, uint32_t bit, uint32_t value) {
  FieldAccessDetail::LocalWrite(type, object, offset, bit, value);
}

// Enters the routines of the typed intrinsics in the native code table.
void InstallFieldAccessorRoutines();
