// Object references: 32-bit values that address locators.
//
// A usable reference is the address of the second word (the data word) of an
// 8-byte locator; locators lie 8-byte aligned below 2^31, so a usable
// reference has (value AND 0x80000007) = 4. Nil is 0. Negative values stored
// inside ROM data are ROM-relative references, made usable relative to the
// ROM volume that holds them.
//
// The forms are told apart by type, each one 32-bit value at run time:
//   RAMReference           a usable reference; what every operation takes and returns
//   ROMReference           a negative value stored inside ROM-resident data
//   GeneralReference       either of the two
//   StorableReference      the form kept in fields and tables: RAM, or ROM inside ROM data
//   AnyReference           any of the forms
//   EarlyGeneralReference  valid only inside a volume that is being integrated
// RAM and ROM references widen implicitly to General, Storable and Any; every
// other conversion is written out (AsRAMReference and the constructors).
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "Platform/Board/Address.h"

namespace ReferenceForm {
struct RAM {};
struct ROM {};
struct General {};
struct Storable {};
struct Any {};
struct EarlyGeneral {};
}  // namespace ReferenceForm

template <class From, class To>
inline constexpr bool kReferenceWidens =
    !std::is_same_v<From, To> &&
    ((std::is_same_v<To, ReferenceForm::Any> && !std::is_same_v<From, ReferenceForm::EarlyGeneral>) ||
     ((std::is_same_v<To, ReferenceForm::General> || std::is_same_v<To, ReferenceForm::Storable>) &&
      (std::is_same_v<From, ReferenceForm::RAM> || std::is_same_v<From, ReferenceForm::ROM>)));

template <class Form>
class Reference {
 public:
  constexpr Reference() = default;
  constexpr explicit Reference(uint32_t value) : value_(value) {}
  template <class Other>
    requires kReferenceWidens<Other, Form>
  constexpr Reference(Reference<Other> other) : value_(other.Value()) {}

  constexpr uint32_t Value() const { return value_; }
  constexpr bool IsNil() const { return value_ == 0; }
  // Bit 31: a ROM-relative value rather than a locator address.
  constexpr bool IsROMRelative() const { return (value_ & 0x80000000u) != 0; }

  friend constexpr bool operator==(Reference, Reference) = default;

 private:
  uint32_t value_ = 0;
};

using RAMReference = Reference<ReferenceForm::RAM>;
using ROMReference = Reference<ReferenceForm::ROM>;
using GeneralReference = Reference<ReferenceForm::General>;
using StorableReference = Reference<ReferenceForm::Storable>;
using AnyReference = Reference<ReferenceForm::Any>;
using EarlyGeneralReference = Reference<ReferenceForm::EarlyGeneral>;

inline constexpr RAMReference nilObject{};

inline constexpr uint32_t kUsableReferenceMask = 0x80000007u;
inline constexpr uint32_t kLocatorReferenceOffset = 4;

// The usable-reference test; reads no memory. Written as a subtraction and
// one test, which the compiler turns into two instructions instead of a copy,
// a mask and a compare: taking the offset away clears the low bits of a
// reference and borrows into bit 31 only from a value below the offset.
constexpr bool IsUsableReference(uint32_t value) {
  return ((value - kLocatorReferenceOffset) & kUsableReferenceMask) == 0;
}
template <class Form>
constexpr bool IsUsableReference(Reference<Form> reference) {
  return IsUsableReference(reference.Value());
}

// Takes a value of another form as a usable reference (the caller knows it is one).
template <class Form>
constexpr RAMReference AsRAMReference(Reference<Form> reference) {
  return RAMReference(reference.Value());
}

// The locator number: the reference rotated right by 3, so that consecutive
// locators have consecutive numbers (in the low bits) and the 4 of a usable
// reference lands in bit 31.
constexpr uint32_t LocatorNumber(RAMReference reference) { return std::rotr(reference.Value(), 3); }

// The locator's own address, and the reference of a locator at an address.
constexpr Address LocatorAddressOf(RAMReference reference) {
  return Address(reference.Value() - kLocatorReferenceOffset);
}
constexpr RAMReference ReferenceOfLocator(Address locator) {
  return RAMReference(locator.Value() + kLocatorReferenceOffset);
}

static_assert(sizeof(RAMReference) == 4 && sizeof(StorableReference) == 4);
static_assert(std::is_trivially_copyable_v<RAMReference>);
static_assert(std::is_convertible_v<RAMReference, StorableReference>);
static_assert(std::is_convertible_v<ROMReference, GeneralReference>);
static_assert(!std::is_convertible_v<StorableReference, RAMReference>);
static_assert(!std::is_convertible_v<uint32_t, RAMReference>);
static_assert(!std::is_convertible_v<EarlyGeneralReference, AnyReference>);
static_assert(IsUsableReference(0x1004u) && !IsUsableReference(0x80000004u) && !IsUsableReference(0x1000u));
static_assert(!IsUsableReference(0u) && !IsUsableReference(3u) && IsUsableReference(4u) && IsUsableReference(0x7FFFFFFCu) &&
              !IsUsableReference(0x80000000u) && !IsUsableReference(0xFFFFFFFCu) && !IsUsableReference(0x1006u));
static_assert(LocatorNumber(RAMReference(0x1004)) == 0x80000200u);
