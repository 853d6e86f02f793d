// Locators: the 8-byte records that stand between an object reference and
// the object's data.
//
// Word 0, the flags-and-class word:
//   bits  0-19  class number (bits 0-20 together: the 21-bit signed class
//               selector; negative = a class ID of the ROM volume holding
//               the locator)
//   bits 21-23  garbage-collector marks (overflow, B, A)
//   bits 24-26  kind (bit 26 the slow bit)
//   bit  27     archive
//   bits 28-29  generation: none, uncommitted, committed, pristine
//   bit  30     write hitch: writes take the slow path
//   bit  31     read hitch: reads take the slow path; clear means the data
//               word is the block pointer
// Word 1, the data word: the block pointer (the first byte after the block's
// CommonHeader), a reference, an offset, or an unattached kind.
//
// The reference of a locator is its address + 4. Invariants every writer
// keeps: the read hitch is clear exactly for kinds 2 and 3; for kind 2 the
// write hitch is set exactly when the generation is committed or pristine or
// the block is observed, write-prohibited or shared, for every other kind it
// is set; an indirect locator has class 0; a fast RAM locator and its block
// point at each other.
//
// The view reads and writes through the memory API; its field accessors are
// inline (the memory manager uses them without this library), the
// operations are in Locator.cpp.
#pragma once

#include <cstdint>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/RecordView.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

class EarlyVolumeProxy;

// Indexical chains are acyclic (SetIndexical refuses a loop), but a damaged
// store could hold one; every walk follows at most this many indexicals and
// treats a longer chain as leading to no object.
inline constexpr uint32_t kMaxIndexicalChain = 64;

class Locator : public RecordView {
 public:
  // ObjectKind: bits 24 to 26.
  enum ObjectKind : uint32_t {
    kUnattached = 0,
    kIndirect = 1,
    kFastDispatchedRAM = 2,
    kFastDispatchedROM = 3,
    kUnattachedSlow = 4,
    kIndirectSlow = 5,
    kUnused6 = 6,
    kFastDispatchedROMSlow = 7,
  };

  // The data word of an unattached locator (its low three bits).
  enum UnattachedLocatorKind : int32_t {
    kNone = -1,
    kFree = 0,
    kDeleted = 1,
    kReserved = 2,
    kEarlyDeleted = 3,
    kMissing = 4,
    kImaginary = 5,
  };

  enum GenerationKind : uint32_t {
    kGenerationNone = 0,
    kGenerationUncommitted = 1,
    kGenerationCommitted = 2,
    kGenerationPristine = 3,
  };

  enum WriteHitchAction : uint32_t {
    actionWrite = 0,
    actionWriteAndNoticeChange = 1,
    actionDontWrite = 2,
  };

  // LocatorBits.
  static constexpr uint32_t classMask = 0x000FFFFF;
  static constexpr uint32_t classIsIDMask = 0x00100000;
  static constexpr uint32_t classSelectorMask = 0x001FFFFF;
  static constexpr uint32_t gcMarkOverflowPos = 21;
  static constexpr uint32_t gcMarkBPos = 22;
  static constexpr uint32_t gcMarkAPos = 23;
  static constexpr uint32_t kindPos = 24;
  static constexpr uint32_t kindMask = 0x07000000;
  static constexpr uint32_t slowMask = 0x04000000;
  static constexpr uint32_t archivePos = 27;
  static constexpr uint32_t archiveMask = 1u << archivePos;
  static constexpr uint32_t generationPos = 28;
  static constexpr uint32_t generationMask = 0x30000000;
  static constexpr uint32_t writeHitchMask = 0x40000000;
  static constexpr uint32_t readHitchMask = 0x80000000;
  static constexpr uint32_t hitchesMask = readHitchMask | writeHitchMask;
  static constexpr uint32_t freeLinkPos = 3;
  static constexpr RecordField<uint32_t> flagsAndClassOffset{0};
  static constexpr RecordField<uint32_t> dataOffset{4};  // block pointer, reference or immediate data
  static constexpr uint32_t referenceOffset = kLocatorReferenceOffset;
  static constexpr uint32_t size = 8;

  // The canonical flags words.
  static constexpr uint32_t kFreeLocatorFlags = 0xC0000000;
  static constexpr uint32_t kNewRAMObjectKind = kFastDispatchedRAM << kindPos;  // 0x02000000

  using RecordView::RecordView;
  static constexpr Locator Of(RAMReference reference) { return Locator(LocatorAddressOf(reference)); }

  constexpr RAMReference Reference() const { return ReferenceOfLocator(address_); }

  uint32_t FlagsAndClass() const { return Word(flagsAndClassOffset); }
  void SetFlagsAndClass(uint32_t flags) const { SetWord(flagsAndClassOffset, flags); }
  uint32_t Data() const { return Word(dataOffset); }
  void SetData(uint32_t data) const { SetWord(dataOffset, data); }
  Address BlockPointer() const { return Address(Data()); }

  ObjectKind Kind() const { return KindOf(FlagsAndClass()); }
  bool ReadHitch() const { return (FlagsAndClass() & readHitchMask) != 0; }
  bool WriteHitch() const { return (FlagsAndClass() & writeHitchMask) != 0; }
  GenerationKind Generation() const { return GenerationOf(FlagsAndClass()); }

  // Decoding a flags word.
  static constexpr ObjectKind KindOf(uint32_t flags) {
    return ObjectKind((flags & kindMask) >> kindPos);
  }
  static constexpr GenerationKind GenerationOf(uint32_t flags) {
    return GenerationKind((flags & generationMask) >> generationPos);
  }
  // The 21-bit class selector as a signed value: positive a class number,
  // negative a ROM class ID, 0 no class.
  static constexpr int32_t ClassSelectorOf(uint32_t flags) {
    return int32_t((flags & classSelectorMask) << 11) >> 11;
  }
  static constexpr bool IsShadowedGeneration(uint32_t flags) {
    return GenerationOf(flags) >= kGenerationCommitted;
  }

  // Identity and dereferencing; each follows indexical chains as a loop.
  RAMReference DirectIDIfIndirect() const;
  // A locator without its read hitch holds the block pointer itself: the
  // common case is answered here, without a call.
  Address DereferenceIfIndirect() const {
    uint32_t flags = FlagsAndClass();
    return (flags & readHitchMask) == 0 ? Address(Data()) : DereferenceHitched();
  }
  Address ROMSlowBlock() const;
  Address DereferenceForModification() const;
  bool IndirectHasObject() const;
  bool ShallowHasObject() const;
  bool IsValidConnectedRAMLocator() const;
  // Whether the locator keeps the invariants above; the simulator build
  // reports each one it breaks in the debug log.
  bool CheckInvariants() const;

  // Generations and the write hitch.
  void SynchronizeWriteHitch() const;
  void SetUncommitted() const;
  void SetCommitted() const;
  void AtomicSetCommitted() const;
  void SetPristine() const;
  void SetRAMIndirect() const;

  // ROM volumes.
  Locator SlowFromFast(Address heapBase) const;
  void CopyROMSlowLocatorToRAM(Locator destination, Address volumeBase,
                               EarlyVolumeProxy& romVolumeProxy) const;

  // Writers of the canonical locators.
  // A free locator: flags 0xC0000000, data the next free index × 8 (−1 ends the list).
  void MakeFree(int32_t nextFreeIndex) const;
  // A destroyed object: kind 0, both hitches, class 0, generation kept, data kDeleted.
  void MakeDeleted() const;
  void MakeEarlyDeleted() const;
  // A new RAM object: flags (class AND 0xFFFFF) OR 0x02000000 and the block
  // pointer, then SynchronizeWriteHitch.
  void MakeNewRAMObject(ClassNumber classNumber, Address blockPointer) const;

 private:
  // DereferenceIfIndirect of a locator whose read hitch is set.
  Address DereferenceHitched() const;
  void MakeUnattachedKeepingGeneration(UnattachedLocatorKind kind) const;
};

// The owning cluster of a locator, and what it is asked to make a private
// shadow of a committed or pristine object before the object changes.
inline constexpr IntrinsicNumber kShallowClusterIntrinsic{0x1c7};
inline constexpr OperationNumber kShadowObjectOperation{0x126A};
inline constexpr OperationNumber kShadowIndexicalOperation{0x126B};

// Decides what a write to an object whose write hitch is set may do: refuses
// write-protected and shared objects (unless being renumbered), has a
// committed or pristine object shadowed by its cluster, and answers
// actionWriteAndNoticeChange for an observed one.
Locator::WriteHitchAction HandleWriteHitch(RAMReference reference);

// A reference addresses the locator's data word.
static_assert(RecordFieldsFit(Locator::size, Locator::flagsAndClassOffset, Locator::dataOffset) &&
              Locator::dataOffset.End() == Locator::size && Locator::referenceOffset == Locator::dataOffset);
static_assert(Locator::ClassSelectorOf(0x001FFFFF) == -1);
static_assert(Locator::ClassSelectorOf(0x02000005) == 5);
static_assert(Locator::ClassSelectorOf(0x00100000) == -0x100000);
static_assert(Locator::KindOf(0xC7000000) == Locator::kFastDispatchedROMSlow);
static_assert((Locator::kindMask | Locator::generationMask | Locator::hitchesMask | Locator::classSelectorMask |
               (7u << Locator::gcMarkOverflowPos) | (1u << Locator::archivePos)) == 0xFFFFFFFF);

// Whether a usable reference's locator can be read at all: a damaged word
// may name an address no memory answers at. Locators live in main RAM but
// for a few (cards'), which the address space's own check covers.
inline bool IsReadableReference(uint32_t value) {
  if (!IsUsableReference(value)) return false;
  const uint32_t offset = LocatorAddressOf(RAMReference(value)).Value() - Board::kMainRAM.base.Value();
  if (offset <= Board::AddressSpace::MainRAMSize() - Locator::size) return true;
  return Board::AddressSpace::IsCommittedRange(LocatorAddressOf(RAMReference(value)), Locator::size);
}
template <class Form>
inline bool IsReadableReference(Reference<Form> reference) {
  return IsReadableReference(reference.Value());
}
