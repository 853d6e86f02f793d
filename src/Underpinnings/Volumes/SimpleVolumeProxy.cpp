#include "Underpinnings/Volumes/SimpleVolumeProxy.h"

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"

SimpleVolumeProxy::SimpleVolumeProxy(Address image, bool checkVersion) : volumeImage(image) {
  VolumeAttributeTable table(image);
  if (!Board::AddressSpace::IsCommittedRange(image, 2) ||
      !Board::AddressSpace::IsCommittedRange(image, VolumeAttributeTable::Size(table.AttributeCount()))) {
    initOK = false;
    return;
  }
  nAttributes = table.AttributeCount();
  attrTags = table.TagsAddress();
  attrOffsets = table.OffsetsAddress();
  Address version = GetAttribute(vaVersion);
  // A version record the image cannot hold is a damaged header.
  if (!version.IsNil() && !Board::AddressSpace::IsCommittedRange(version, VolumeVersionRecord::size)) {
    initOK = false;
    return;
  }
  if (checkVersion && !version.IsNil() && !VolumeVersionRecord(version).Version().Accepted()) initOK = false;
}

Address SimpleVolumeProxy::GetAttribute(uint16_t tag) const {
  for (uint32_t index = 0; index < nAttributes; ++index) {
    uint16_t found = Board::Load16(attrTags + 2 * index);
    if (found < tag) continue;
    if (found > tag) break;
    return volumeImage + Board::Load32(attrOffsets + 4 * index);
  }
  return kNilAddress;
}

Address SimpleVolumeProxy::GetNthAttribute(uint32_t index, uint16_t* tag) const {
  *tag = Board::Load16(attrTags + 2 * index);
  return volumeImage + Board::Load32(attrOffsets + 4 * index);
}

bool SimpleVolumeProxy::GetVersion(VolumeVersion* version) const {
  Address record = GetAttribute(vaVersion);
  if (record.IsNil() || !Board::AddressSpace::IsCommittedRange(record, VolumeVersionRecord::size)) return false;
  *version = VolumeVersionRecord(record).Version();
  return true;
}

Address SimpleVolumeProxy::GetLimitedArrayWordAddress(Address array, uint32_t index) {
  if (array.IsNil() || !Board::AddressSpace::IsCommittedRange(array, 4)) return kNilAddress;
  if (Board::Load32(array) < index || index > (UINT32_MAX - 4) / 4) return kNilAddress;
  Address word = array + 4 * index;
  return Board::AddressSpace::IsCommittedRange(word, 4) ? word : kNilAddress;
}

uint32_t SimpleVolumeProxy::GetLimitedArrayWord(Address array, uint32_t index) {
  Address word = GetLimitedArrayWordAddress(array, index);
  return word.IsNil() ? 0 : Board::Load32(word);
}
