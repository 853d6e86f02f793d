// Keys of the component range trees (ComponentRangeMap, ComponentRangeSet,
// ComponentRangeScalarMap, ReferenceRangeMap): one tree per component kind,
// indexed by kind - 1.
//
// Numbers of classes, operations, class operations and intrinsics are their
// own keys. An object reference is keyed rotated right by 3 bits: its three
// low bits, which tell the forms of references apart (4 for usable RAM
// references, 1 and 3 for ROM ones), go to the top, and consecutive locators
// (8 apart) get consecutive keys, so that a run of locators is one range and a
// count of locators is a count of keys. Callers only ever see references.
#pragma once

#include <bit>
#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr uint32_t kComponentKindCount = 5;
// The low bits of a reference that tell its form.
inline constexpr uint32_t referenceKindM = 7;
// The keys of references of one form share their top three bits.
inline constexpr uint32_t kReferenceFormKeyBits = 0x1FFFFFFF;

constexpr uint32_t ReferenceKey(uint32_t reference) { return std::rotr(reference, 3); }
constexpr uint32_t ReferenceOfKey(uint32_t key) { return std::rotl(key, 3); }

constexpr uint32_t ComponentKey(DynamicInterchangeKind kind, uint32_t component) {
  return kind == dkLocator ? ReferenceKey(component) : component;
}
constexpr uint32_t ComponentOfKey(DynamicInterchangeKind kind, uint32_t key) {
  return kind == dkLocator ? ReferenceOfKey(key) : key;
}

// Whether the kind has a tree (dkLocator to dkIntrinsic). Operations refuse
// any other kind, which the simulator build reports.
bool IsComponentKind(DynamicInterchangeKind kind);

// The part of a run of `count` keys from `firstKey` that stays within its
// kind: numbers end at 0xFFFFFFFF, and a run of locators keeps the low bits
// of its first reference. A longer run is reported and cut there.
uint32_t CountWithinKind(DynamicInterchangeKind kind, uint32_t firstKey, uint32_t count);
// The same for a run mapped to another: both must stay within the kind.
uint32_t MappedCountWithinKind(DynamicInterchangeKind kind, uint32_t firstKey, uint32_t targetKey,
                               uint32_t count);

// Whether a walk from begin to end stays among references of one form (any
// bounds do for numbers); the simulator build reports bounds that do not.
bool WalkBoundsAgree(DynamicInterchangeKind kind, uint32_t begin, uint32_t end);

// Walk functions answer non-zero to go on.
using ComponentRangeFunction = uint8_t (*)(uint32_t begin, uint32_t end, void* parameters);
using ComponentMappedFunction = uint8_t (*)(uint32_t begin, uint32_t end, uint32_t value, void* parameters);

// A caller's walk function over references, handed to a tree through Pass,
// which turns the keys back into references first.
struct ReferenceRangeWalk {
  ComponentRangeFunction function;
  void* parameters;

  static uint8_t Pass(uint32_t beginKey, uint32_t endKey, void* walk);
  // What to give the tree: Pass, or nothing when there is no function.
  ComponentRangeFunction TreeFunction() const { return function ? &Pass : nullptr; }
};

// The same for functions that also receive a value: the image of the
// piece's first reference (turned back as well), or a scalar passed as it is.
struct ReferenceMappedWalk {
  ComponentMappedFunction function;
  void* parameters;
  bool valueIsReference;

  static uint8_t Pass(uint32_t beginKey, uint32_t endKey, uint32_t value, void* walk);
  ComponentMappedFunction TreeFunction() const { return function ? &Pass : nullptr; }
};
