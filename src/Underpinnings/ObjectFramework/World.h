// The volume rosters and the translation of the identifiers that ROM
// volumes store (classes as negative class IDs, objects as negative
// ROM-relative references) into usable numbers and references.
//
// Rosters are native records in simulated memory; a roster view holds the
// record's address (nil when there is none). Fields of every roster, each a
// 32-bit word:
//   +0 nextRoster  +4 heap  +8 rosterKind (one byte, then 3 bytes 0)  +12 volumeBase
//   +16 volumeEnd  +20 heapBegin  +24 heapEnd (included)  +28 container
//   +32 volumeCluster
// A ROM roster's maps follow; component numbering builds them when the store
// integrates a ROM volume. Until then no ROM roster exists: the lookups
// answer none and the translations answer 0 and nil, which is what they
// answer for an address that no ROM volume holds.
#pragma once

#include <cstdint>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

enum RosterKind : uint8_t { kROMRoster = 0, kRAMRoster = 1 };

class VolumeRoster {
 public:
  static constexpr uint32_t nextRosterOffset = 0;
  static constexpr uint32_t heapOffset = 4;
  static constexpr uint32_t rosterKindOffset = 8;
  static constexpr uint32_t volumeBaseOffset = 12;
  static constexpr uint32_t volumeEndOffset = 16;
  static constexpr uint32_t heapBeginOffset = 20;
  static constexpr uint32_t heapEndOffset = 24;
  static constexpr uint32_t containerOffset = 28;
  static constexpr uint32_t volumeClusterOffset = 32;
  static constexpr uint32_t size = 36;

  constexpr VolumeRoster() = default;
  constexpr explicit VolumeRoster(Address address) : address_(address) {}
  constexpr Address GetAddress() const { return address_; }
  constexpr bool IsNil() const { return address_.IsNil(); }

  RosterKind Kind() const { return RosterKind(Board::Load8(address_ + rosterKindOffset)); }
  Address VolumeBase() const { return Word(volumeBaseOffset); }
  Address VolumeEnd() const { return Word(volumeEndOffset); }
  Address HeapBegin() const { return Word(heapBeginOffset); }
  Address HeapEnd() const { return Word(heapEndOffset); }
  RAMReference Container() const { return RAMReference(Board::Load32(address_ + containerOffset)); }
  RAMReference VolumeCluster() const { return RAMReference(Board::Load32(address_ + volumeClusterOffset)); }
  bool HoldsAddress(Address address) const { return HeapBegin() <= address && address <= HeapEnd(); }

 private:
  Address Word(uint32_t offset) const { return Address(Board::Load32(address_ + offset)); }

  Address address_;
};

static_assert(VolumeRoster::volumeClusterOffset + 4 == VolumeRoster::size);

class ROMVolumeRoster : public VolumeRoster {
 public:
  using VolumeRoster::VolumeRoster;
};

// The first ROM roster whose heap range holds the address; none when no ROM
// volume holds it.
ROMVolumeRoster FindROMVolumeRosterByAddress(Address address);

// Free forms: translate relative to the ROM volume that holds the address;
// 0 (nil) when no ROM volume holds it.
ClassNumber MakeClassIDUsable(Address address, ClassID classID);
RAMReference MakeROMReferenceUsable(Address address, ROMReference reference);
// An operation, class-operation or intrinsic ID made a number relative to
// the ROM volume that holds the address; 0 when no ROM volume holds it.
ComponentNumber MakeSimpleComponentIDUsable(Address address, ComponentID id, NonObjectComponentKind kind);
