#include "Underpinnings/ObjectFramework/Locator.h"

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/AddressSpace.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace {

// The next locator of an indexical chain. A chain ends at nil; a target that
// is not a usable reference (a damaged locator) ends it too, so that a bad
// word is never followed into memory it does not describe.
bool FollowIndirect(uint32_t target, Locator& next) {
  if (!IsReadableReference(target)) return false;
  next = Locator::Of(RAMReference(target));
  return true;
}

// Follows indexicals while the hitch of `hitchMask` is set: fast locators
// (hitch clear) are taken as they are. False when the chain ends at nil;
// otherwise `locator` and `flags` are those of the first locator that is not
// an indexical or has the hitch clear. A loop, not a recursion.
bool SkipIndexicals(Locator& locator, uint32_t& flags, uint32_t hitchMask) {
  for (uint32_t hops = 0;; ++hops) {
    flags = locator.FlagsAndClass();
    if ((flags & hitchMask) == 0 || Locator::KindOf(flags) != Locator::kIndirect) return true;
    if (hops == kMaxIndexicalChain || !FollowIndirect(locator.Data(), locator)) return false;
  }
}

void ReportUnknownKind(const char* operation) {
  if constexpr (kSimulatorBuild)
    ReportComplaint(__FILE__, __LINE__, "unknown locator kind in %s", operation);
}

// For a fast RAM locator, whether a write must be intercepted.
bool RAMWriteHitchNeeded(uint32_t flags, Address blockPointer) {
  if (Locator::IsShadowedGeneration(flags)) return true;
  CommonHeader header = CommonHeader::OfData(blockPointer);
  return header.Observed() || header.ProhibitWrites() || header.SharingState() != objectIsModifiable;
}

}  // namespace

RAMReference Locator::DirectIDIfIndirect() const {
  Locator locator = *this;
  uint32_t flags;
  if (!SkipIndexicals(locator, flags, readHitchMask)) return nilObject;
  if ((flags & readHitchMask) == 0) return locator.Reference();
  switch (KindOf(flags)) {
    case kIndirectSlow:
      return nilObject;
    case kUnused6:
      ReportUnknownKind("DirectIDIfIndirect");
      return nilObject;
    default:
      return locator.Reference();
  }
}

Address Locator::DereferenceHitched() const {
  Locator locator = *this;
  uint32_t flags;
  if (!SkipIndexicals(locator, flags, readHitchMask)) return kNilAddress;
  if ((flags & readHitchMask) == 0) return locator.BlockPointer();
  switch (KindOf(flags)) {
    case kFastDispatchedRAM:
    case kFastDispatchedROM:
      return locator.BlockPointer();
    case kFastDispatchedROMSlow:
      return locator.ROMSlowBlock();
    case kUnused6:
      ReportUnknownKind("DereferenceIfIndirect");
      return kNilAddress;
    default:
      return kNilAddress;
  }
}

Address Locator::ROMSlowBlock() const {
  ROMVolumeRoster roster = FindROMVolumeRosterByAddress(address_);
  if (roster.IsNil()) return kNilAddress;
  return roster.VolumeBase() + Data();
}

Address Locator::DereferenceForModification() const {
  Locator locator = *this;
  uint32_t flags;
  if (!SkipIndexicals(locator, flags, writeHitchMask)) return kNilAddress;
  if ((flags & writeHitchMask) == 0) return locator.BlockPointer();
  switch (KindOf(flags)) {
    case kFastDispatchedRAM:
    case kFastDispatchedROM:
      if (HandleWriteHitch(locator.Reference()) == actionDontWrite) return kNilAddress;
      return locator.BlockPointer();  // read again: shadowing moves the data
    case kUnused6:
      ReportUnknownKind("DereferenceForModification");
      return kNilAddress;
    default:
      return kNilAddress;
  }
}

bool Locator::IndirectHasObject() const {
  Locator locator = *this;
  uint32_t flags;
  return SkipIndexicals(locator, flags, readHitchMask) && (flags & readHitchMask) == 0;
}

bool Locator::ShallowHasObject() const {
  uint32_t flags = FlagsAndClass();
  return (flags & readHitchMask) == 0 || KindOf(flags) == kIndirect;
}

bool Locator::IsValidConnectedRAMLocator() const {
  Address blockPointer = BlockPointer();
  if (blockPointer.IsNil() || !blockPointer.IsAligned(8) || (blockPointer.Value() & 0x80000000u) != 0)
    return false;
  return Board::Load32(blockPointer - 4) == Reference().Value();
}

bool Locator::CheckInvariants() const {
  uint32_t flags = FlagsAndClass();
  ObjectKind kind = KindOf(flags);
  bool sound = true;
  auto state = [](bool set) { return set ? "set" : "clear"; };
  if (kind == kIndirect && (flags & classMask) != 0) {
    sound = false;
    if constexpr (kSimulatorBuild) DebugNote("locator %.8x, indirect but ClassNumber != 0", address_.Value());
  }
  bool readHitch = (flags & readHitchMask) != 0;
  bool readHitchWanted = kind != kFastDispatchedRAM && kind != kFastDispatchedROM;
  if (readHitch != readHitchWanted) {
    sound = false;
    if constexpr (kSimulatorBuild)
      DebugNote("locator %.8x, read hitch %s should be %s", address_.Value(), state(readHitch),
                state(readHitchWanted));
  }
  // A damaged locator's block pointer may lead anywhere: its header is read
  // only where memory exists.
  if (kind == kFastDispatchedRAM && !Board::AddressSpace::IsCommittedRange(BlockPointer() - 8, 8)) {
    if constexpr (kSimulatorBuild)
      DebugNote("locator %.8x, block pointer %.8x lies outside memory", address_.Value(), Data());
    return false;
  }
  bool writeHitch = (flags & writeHitchMask) != 0;
  bool writeHitchWanted = kind != kFastDispatchedRAM || RAMWriteHitchNeeded(flags, BlockPointer());
  if (writeHitch != writeHitchWanted) {
    sound = false;
    if constexpr (kSimulatorBuild)
      DebugNote("locator %.8x, write hitch %s should be %s", address_.Value(), state(writeHitch),
                state(writeHitchWanted));
  }
  return sound;
}

Locator::WriteHitchAction HandleWriteHitch(RAMReference reference) {
  Locator locator = Locator::Of(reference);
  uint32_t flags = locator.FlagsAndClass();
  Locator::ObjectKind kind = Locator::KindOf(flags);
  bool hasBlock = kind == Locator::kFastDispatchedRAM || kind == Locator::kFastDispatchedROM;
  bool renumbering = reference == objectBeingRenumbered;
  if (hasBlock && !renumbering) {
    CommonHeader header = CommonHeader::OfData(locator.BlockPointer());
    if (header.ProhibitWrites()) {
      if constexpr (kSimulatorBuild)
        DebugWarning("trying to write to unwriteable object %#.8x", reference.Value());
      return Locator::actionDontWrite;
    }
    if (header.SharingState() != objectIsModifiable) {
      if constexpr (kSimulatorBuild)
        DebugWarning("trying to write to shared object %#.8x", reference.Value());
      return Locator::actionDontWrite;
    }
  }
  // A committed or pristine object is shadowed by its own cluster before
  // the first write; the shadow may be a new block, so the flags (and the
  // block pointer) are read again.
  if (Locator::IsShadowedGeneration(flags)) {
    RAMReference cluster(uint32_t(Intrinsic(kShallowClusterIntrinsic, reference.Value())));
    OperationNumber shadow = kind == Locator::kIndirect ? kShadowIndexicalOperation : kShadowObjectOperation;
    ObjectMethod(cluster.Value(), shadow, Arguments(reference.Value()));
    flags = locator.FlagsAndClass();
    // A cluster that made no shadow (none answers, or it ran out of room)
    // leaves the saved version in place, which must not change.
    if (Locator::IsShadowedGeneration(flags)) return Locator::actionDontWrite;
    kind = Locator::KindOf(flags);
    hasBlock = kind == Locator::kFastDispatchedRAM || kind == Locator::kFastDispatchedROM;
  }
  if ((flags & Locator::writeHitchMask) == 0) return Locator::actionWrite;
  if (hasBlock && CommonHeader::OfData(locator.BlockPointer()).Observed())
    return Locator::actionWriteAndNoticeChange;
  return Locator::actionWrite;
}

void Locator::SynchronizeWriteHitch() const {
  Locator locator = *this;
  for (uint32_t hops = 0; hops <= kMaxIndexicalChain; ++hops) {
    uint32_t flags = locator.FlagsAndClass();
    uint32_t synchronized = flags | writeHitchMask;
    switch (KindOf(flags)) {
      case kIndirectSlow:
      case kUnused6:
        return;
      case kFastDispatchedRAM:
        if (!RAMWriteHitchNeeded(flags, locator.BlockPointer())) synchronized = flags & ~writeHitchMask;
        break;
      default:
        break;
    }
    if (synchronized != flags) locator.SetFlagsAndClass(synchronized);
    if (KindOf(flags) != kIndirect) return;
    // The target's hitch follows; a ROM-relative target is left to its volume.
    uint32_t target = locator.Data();
    if (target == 0 || (target & 0x80000000u) != 0) return;
    if (!FollowIndirect(target, locator)) return;
  }
}

void Locator::SetUncommitted() const {
  uint32_t flags = (FlagsAndClass() & ~generationMask) | (kGenerationUncommitted << generationPos);
  switch (KindOf(flags)) {
    case kUnattached:
      SetFlagsAndClass(flags | hitchesMask);
      return;
    case kIndirect:
      SetFlagsAndClass(flags);
      return;
    default:
      SetFlagsAndClass(flags & ~readHitchMask);
      SynchronizeWriteHitch();
      return;
  }
}

void Locator::SetCommitted() const { AtomicSetCommitted(); }

void Locator::AtomicSetCommitted() const {
  uint32_t flags = FlagsAndClass();
  SetFlagsAndClass((flags & ~generationMask) | (kGenerationCommitted << generationPos) | writeHitchMask);
}

void Locator::SetPristine() const {
  uint32_t flags = FlagsAndClass();
  SetFlagsAndClass((flags & ~generationMask) | (kGenerationPristine << generationPos) | writeHitchMask);
}

void Locator::SetRAMIndirect() const {
  uint32_t flags = FlagsAndClass();
  SetFlagsAndClass((flags & ~kindMask) | (kIndirect << kindPos) | hitchesMask);
}

Locator Locator::SlowFromFast(Address heapBase) const {
  uint32_t offset = CommonHeader::OfData(BlockPointer()).SecondWord() & 0x3FFFFFF8u;
  return Locator(heapBase + offset);
}

void Locator::CopyROMSlowLocatorToRAM(Locator destination, Address volumeBase,
                                      EarlyVolumeProxy& romVolumeProxy) const {
  uint32_t flags = FlagsAndClass();
  uint32_t data = Data();
  uint32_t withoutKind = flags & ~kindMask;
  switch (KindOf(flags)) {
    case kUnattached:
    case kUnattachedSlow:
      flags = withoutKind | (kUnattached << kindPos);
      data = uint32_t(kReserved);
      break;
    case kIndirectSlow:
      flags = withoutKind | (kIndirect << kindPos);
      data = romVolumeProxy.EarlyMakeFastUsableReference(EarlyGeneralReference(data)).Value();
      break;
    case kFastDispatchedROMSlow:
      flags = (withoutKind | (kFastDispatchedROM << kindPos)) & ~readHitchMask;
      data = (volumeBase + data).Value();
      break;
    default:
      break;
  }
  // The data word first: the flags word decides what the locator is.
  destination.SetData(data);
  destination.SetFlagsAndClass(flags);
}

void Locator::MakeFree(int32_t nextFreeIndex) const {
  SetFlagsAndClass(kFreeLocatorFlags);
  SetData(uint32_t(nextFreeIndex) * 8);
}

void Locator::MakeUnattachedKeepingGeneration(UnattachedLocatorKind kind) const {
  // The flags first: from then on the locator holds no object.
  SetFlagsAndClass((FlagsAndClass() & generationMask) | kFreeLocatorFlags);
  SetData(uint32_t(kind));
}

void Locator::MakeDeleted() const { MakeUnattachedKeepingGeneration(kDeleted); }

void Locator::MakeEarlyDeleted() const { MakeUnattachedKeepingGeneration(kEarlyDeleted); }

void Locator::MakeNewRAMObject(ClassNumber classNumber, Address blockPointer) const {
  // The data word first: the object appears when its flags are written.
  SetData(blockPointer.Value());
  uint32_t flags = (classNumber.Value() & classMask) | kNewRAMObjectKind;
  SetFlagsAndClass(flags);
  // What SynchronizeWriteHitch does for these flags (fast RAM, no generation,
  // hitch clear), without reading them back: the hitch is stored where the
  // block asks for one.
  if (RAMWriteHitchNeeded(flags, blockPointer)) SetFlagsAndClass(flags | writeHitchMask);
}
