#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"

namespace {

void ZeroBytes(Address start, uint32_t count) {
  Address end = start + count;
  Address at = start;
  for (; at != end && !at.IsAligned(4); at += 1) Board::Store8(at, 0);
  for (; end - at >= 4; at += 4) Board::Store32(at, 0);
  for (; at != end; at += 1) Board::Store8(at, 0);
}

}  // namespace

EarlyVolumeProxy::EarlyVolumeProxy(Address volumeImage) : RelocationVolumeProxy(volumeImage, true) {
  if (!initOK) return;
  Address info = GetAttribute(vaHeapInfo);
  uint32_t base1 = GetLimitedArrayWord(info, VolumeHeapInfo::referenceBase1Word);
  uint32_t base2 = GetLimitedArrayWord(info, VolumeHeapInfo::referenceBase2Word);
  uint32_t size = GetLimitedArrayWord(info, VolumeHeapInfo::volumeSizeWord);
  if (base1 == 0 || base2 == 0 || size == 0) {
    SetIntegrationFailed();
    return;
  }
  InitRelocationVolumeProxy(Address(base1), Address(base2), size);
  if (!HeaderInsideImage()) SetIntegrationFailed();
}

bool EarlyVolumeProxy::LocatorReadable(RAMReference object) const {
  return IsUsableReference(object) && EarlyBytesAccessible(LocatorAddressOf(object), Locator::size);
}

Address EarlyVolumeProxy::EarlyDereferenceROMHandle(RAMReference object) const {
  if (!LocatorReadable(object)) return kNilAddress;
  return volumeImage + Locator::Of(object).Data();
}

RAMReference EarlyVolumeProxy::EarlySlowDereferenceAnyIndirectReference(RAMReference object) {
  if (!LocatorReadable(object)) return nilObject;
  return EarlyMakeSlowUsableReference(EarlyGeneralReference(Locator::Of(object).Data()));
}

bool EarlyVolumeProxy::EarlyBytesAccessible(Address start, uint32_t length) const {
  if (InsideImage(start, 0)) return InsideImage(start, length);
  return Board::AddressSpace::IsCommittedRange(start, length);
}

bool EarlyVolumeProxy::FindFields(RAMReference object, Access access, Address& fields) {
  uint32_t hitch = access == Access::kWrite ? Locator::writeHitchMask : Locator::readHitchMask;
  RAMReference step = object;
  // Indirect chains of a damaged volume may loop: bounded like the
  // running system's indexical walks.
  for (uint32_t hops = 0; hops <= kMaxIndexicalChain; ++hops) {
    if (!LocatorReadable(step)) return false;
    Locator locator = Locator::Of(step);
    uint32_t flags = locator.FlagsAndClass();
    if ((flags & hitch) == 0) {
      fields = locator.BlockPointer();
      return true;
    }
    switch (Locator::KindOf(flags)) {
      case Locator::kIndirect:
      case Locator::kIndirectSlow:
        step = EarlySlowDereferenceAnyIndirectReference(step);
        continue;
      case Locator::kFastDispatchedRAM:
      case Locator::kFastDispatchedROM:
        fields = locator.BlockPointer();
        return access == Access::kRead;
      case Locator::kFastDispatchedROMSlow:
        // The block, header included, must lie in this volume's image.
        fields = EarlyDereferenceROMHandle(step);
        return access != Access::kWrite && InsideImage(fields - kSmallHeaderSize, kSmallHeaderSize);
      default:
        return false;
    }
  }
  return false;
}

Address EarlyVolumeProxy::FieldAddress(RAMReference object, Access access, uint32_t offset, uint32_t length) {
  Address fields;
  if (!FindFields(object, access, fields) || fields.IsNil()) return kNilAddress;
  if (offset > UINT32_MAX - length || !EarlyBytesAccessible(fields, offset + length)) return kNilAddress;
  return fields + offset;
}

// Reads and writes ---------------------------------------------------------------------------------

namespace {

uint32_t Read(Address field, FieldType type, uint32_t bit) {
  if (field.IsNil()) return 0;
  return FieldAccessDetail::LoadField(type, field, bit);
}

void Write(Address field, FieldType type, uint32_t bit, uint32_t value) {
  if (!field.IsNil()) FieldAccessDetail::StoreField(type, field, bit, value);
}

}  // namespace

uint32_t EarlyVolumeProxy::EarlyReadBitFieldLSB0(RAMReference object, uint32_t offset, uint32_t bit) {
  return Read(FieldAddress(object, Access::kRead, offset, 1), FieldType::kBit, bit);
}
uint32_t EarlyVolumeProxy::EarlyReadByteField(RAMReference object, uint32_t offset) {
  return Read(FieldAddress(object, Access::kRead, offset, 1), FieldType::kByte, 0);
}
uint32_t EarlyVolumeProxy::EarlyReadHalfwordField(RAMReference object, uint32_t offset) {
  return Read(FieldAddress(object, Access::kRead, offset, 2), FieldType::kHalfword, 0);
}
uint32_t EarlyVolumeProxy::EarlyReadWordField(RAMReference object, uint32_t offset) {
  return Read(FieldAddress(object, Access::kRead, offset, 4), FieldType::kWord, 0);
}

void EarlyVolumeProxy::EarlyWriteBitFieldLSB0(RAMReference object, uint32_t offset, uint32_t bit, uint32_t value) {
  Write(FieldAddress(object, Access::kWrite, offset, 1), FieldType::kBit, bit, value);
}
void EarlyVolumeProxy::EarlyWriteByteField(RAMReference object, uint32_t offset, uint32_t value) {
  Write(FieldAddress(object, Access::kWrite, offset, 1), FieldType::kByte, 0, value);
}
void EarlyVolumeProxy::EarlyWriteHalfwordField(RAMReference object, uint32_t offset, uint32_t value) {
  Write(FieldAddress(object, Access::kWrite, offset, 2), FieldType::kHalfword, 0, value);
}
void EarlyVolumeProxy::EarlyWriteWordField(RAMReference object, uint32_t offset, uint32_t value) {
  Write(FieldAddress(object, Access::kWrite, offset, 4), FieldType::kWord, 0, value);
}
void EarlyVolumeProxy::EarlyStoreDerivedWordField(RAMReference object, uint32_t offset, uint32_t value) {
  if (object.IsNil() || !LocatorReadable(object)) return;
  Locator locator = Locator::Of(object);
  if (locator.Kind() != Locator::kFastDispatchedRAM) {
    EarlyWriteWordField(object, offset, value);
    return;
  }
  Address fields = locator.BlockPointer();
  if (fields.IsNil() || offset > UINT32_MAX - 4 || !EarlyBytesAccessible(fields, offset + 4)) return;
  Board::Store32(fields + offset, value);
}
void EarlyVolumeProxy::EarlyWritePointerField(RAMReference object, uint32_t offset, Address value) {
  Write(FieldAddress(object, Access::kWrite, offset, 4), FieldType::kPointer, 0, value.Value());
}

// Peeking and the class selector ------------------------------------------------------------------

Address EarlyVolumeProxy::EarlyPeekBytes(RAMReference object) {
  Address fields;
  if (!FindFields(object, Access::kPeek, fields)) Fail(iCannotFindObject);
  if (fields.IsNil()) return kNilAddress;
  // The header tells the block's length and flags; a block pointer of a
  // damaged volume that leads where the header cannot be read is no object.
  if (fields.Value() < kSmallHeaderSize || !EarlyBytesAccessible(fields - kSmallHeaderSize, kSmallHeaderSize))
    Fail(iCannotFindObject);
  return fields;
}

Address EarlyVolumeProxy::EarlyPeekExtra(RAMReference object, uint32_t fixedSize) {
  Address fields = EarlyPeekBytes(object);
  if (fields.IsNil()) return kNilAddress;
  return fields + fixedSize + (CommonHeader::OfData(fields).ExtraIsListBlock() ? 4 : 0);
}

ClassSelector EarlyVolumeProxy::EarlyClassSelectorOfObject(RAMReference object) {
  RAMReference step = object;
  for (uint32_t hops = 0; hops <= kMaxIndexicalChain; ++hops) {
    if (!LocatorReadable(step)) return ClassSelector();
    uint32_t flags = Locator::Of(step).FlagsAndClass();
    int32_t selector = Locator::ClassSelectorOf(flags);
    if (selector != 0) return ClassSelector(uint32_t(selector));
    Locator::ObjectKind kind = Locator::KindOf(flags);
    if (kind != Locator::kIndirect && kind != Locator::kIndirectSlow) break;
    step = EarlySlowDereferenceAnyIndirectReference(step);
  }
  return ClassSelector();
}

// Functions on a proxy and an object ---------------------------------------------------------------

namespace {

// The logical length of the block whose data begins at `fields`, whose
// small header the proxy may read; false when its header or its data lie
// where the proxy may not read them, or its lengths do not fit together.
bool SoundLogicalLength(const EarlyVolumeProxy& proxy, Address fields, uint32_t& length) {
  bool large = Board::Load8(fields - 5) == 0;
  if (large && !proxy.EarlyBytesAccessible(fields - kLargeHeaderSize, kSmallHeaderSize)) return false;
  MovableBlock block = MovableBlock::FromData(fields);
  uint32_t physical = block.PhysicalLength();
  uint32_t overhead = block.HeaderLength() + block.Header().LengthCorrection();
  if (physical < overhead) return false;
  length = physical - overhead;
  return proxy.EarlyBytesAccessible(fields, length);
}

uint32_t LogicalLengthIfSound(EarlyVolumeProxy& proxy, Address fields) {
  uint32_t length = 0;
  return SoundLogicalLength(proxy, fields, length) ? length : 0;
}

}  // namespace

bool EarlyVolumeProxy::EarlyBlockIsSound(RAMReference object) {
  if (!LocatorReadable(object)) return false;
  Locator locator = Locator::Of(object);
  Address fields;
  switch (locator.Kind()) {
    case Locator::kFastDispatchedRAM:
    case Locator::kFastDispatchedROM:
      fields = locator.BlockPointer();
      break;
    case Locator::kFastDispatchedROMSlow:
      fields = EarlyDereferenceROMHandle(object);
      break;
    default:
      return true;  // no block of its own
  }
  if (fields.IsNil()) return true;
  uint32_t length = 0;
  return EarlyBytesAccessible(fields - kSmallHeaderSize, kSmallHeaderSize) && SoundLogicalLength(*this, fields, length);
}

uint32_t EarlyObjectSize(EarlyVolumeProxy& proxy, RAMReference object) {
  if (object.IsNil()) return 0;
  Address fields = proxy.EarlyPeekBytes(object);
  return fields.IsNil() ? 0 : LogicalLengthIfSound(proxy, fields);
}

bool EarlyExtraIsList(EarlyVolumeProxy& proxy, RAMReference object) {
  Address fields = proxy.EarlyPeekBytes(object);
  return !fields.IsNil() && CommonHeader::OfData(fields).ExtraIsListBlock();
}

uint32_t EarlyExtraSize(EarlyVolumeProxy& proxy, RAMReference object, uint32_t fixedSize) {
  uint32_t size = EarlyObjectSize(proxy, object);
  if (size == 0) return 0;
  uint32_t notExtra = fixedSize + (EarlyExtraIsList(proxy, object) ? 4 : 0);
  // A fixed size the object cannot hold (a damaged object, or the wrong
  // class given) leaves no extra part rather than a wrapped-around one.
  return size > notExtra && notExtra >= fixedSize ? size - notExtra : 0;
}

void EarlyExtraListFormat(EarlyVolumeProxy& proxy, RAMReference object, uint32_t fixedSize,
                          ObjectExtraListFormat& format) {
  format = ObjectExtraListFormat();
  if (!EarlyExtraIsList(proxy, object)) return;
  // The header word must lie within the object.
  if (fixedSize > UINT32_MAX - 4 || EarlyObjectSize(proxy, object) < fixedSize + 4) return;
  format = ObjectExtraListFormat::Unpack(Board::Load32(proxy.EarlyPeekBytes(object) + fixedSize));
}

Address EarlyPeekExtraList(EarlyVolumeProxy& proxy, RAMReference object, uint32_t fixedSize) {
  Address extra = proxy.EarlyPeekExtra(object, fixedSize);
  return EarlyExtraIsList(proxy, object) ? extra : kNilAddress;
}

void EarlyZeroExtra(EarlyVolumeProxy& proxy, RAMReference object, uint32_t fixedSize) {
  Address extra = proxy.EarlyPeekExtra(object, fixedSize);
  // Written directly: nothing may be dispatched while volumes are integrated.
  ZeroBytes(extra, EarlyExtraSize(proxy, object, fixedSize));
}
