/*
 * Keeps the numbers that turn an address written for one of a volume's two bases into the matching
 * address in the image as it lies now, and checks an image's header before its words are followed.
 * InitRelocationVolumeProxy has to run first, since the range tests and the readable checks use
 * the ends and the size it sets. SetRelocationBase1 then opens a relocation and
 * ForgetRelocationBase2 closes it.
 */
#include "Underpinnings/Volumes/RelocationVolumeProxy.h"

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

void RelocationVolumeProxy::InitRelocationVolumeProxy(Address base1, Address base2, uint32_t size) {
  volumeSize = size;
  volumeImageEnd = volumeImage + size;
  volumeBase1 = base1;
  volumeEnd1 = base1 + size;
  // The difference wraps modulo 2^32, and so does adding it back: an image at 0x1000 and a base of
  // 0x5000 give -0x4000, which takes 0x5010 to 0x1010.
  volumeDisplacement1 = int32_t(volumeImage.Value() - base1.Value());
  volumeBase2 = base2;
  volumeEnd2 = base2 + size;
  volumeDisplacement2 = int32_t(volumeImage.Value() - base2.Value());
}

void RelocationVolumeProxy::SetRelocationBase1(Address base) {
  TAVEL_CHECK_TEXT(volumeBase1 == volumeBase2, "volumeBase1 == volumeBase2");
  volumeBase1 = base;
  volumeEnd1 = base + volumeSize;
  volumeDisplacement1 = int32_t(volumeImage.Value() - base.Value());
}

void RelocationVolumeProxy::ForgetRelocationBase2() {
  volumeBase2 = volumeBase1;
  volumeEnd2 = volumeEnd1;
  volumeDisplacement2 = volumeDisplacement1;
}

Address RelocationVolumeProxy::RelocatePointer(Address pointer) const {
  if (pointer.IsNil()) return kNilAddress;
  if (InRange2(pointer)) return pointer + uint32_t(volumeDisplacement2);
  if (InRange1(pointer)) return pointer + uint32_t(volumeDisplacement1);
  TAVEL_CHECK_TEXT(false, "bad volume");
  return kNilAddress;
}

bool RelocationVolumeProxy::ImageBytesReadable(Address address, uint32_t length) const {
  return InsideImage(address, length) && Board::AddressSpace::IsCommittedRange(address, length);
}

bool RelocationVolumeProxy::HeaderInsideImage() const {
  if (!ImageBytesReadable(volumeImage, VolumeAttributeTable::Size(nAttributes))) return false;
  for (uint32_t index = 0; index < nAttributes; ++index) {
    uint16_t tag;
    Address record = GetNthAttribute(index, &tag);
    if (!record.IsAligned(4) || !ImageBytesReadable(record, 4)) return false;
    if (tag == vaVersion) continue;
    uint32_t count = Board::Load32(record);
    // Bounding the count first keeps 4 * (count + 1) from wrapping: a count of 0x3FFFFFFF would
    // ask for 0 bytes.
    if (count >= volumeSize / 4 || !ImageBytesReadable(record, 4 * (count + 1))) return false;
  }
  return true;
}
