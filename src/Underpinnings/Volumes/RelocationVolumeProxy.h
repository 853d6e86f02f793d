// The relocation bookkeeping of a volume image: where the image lies now,
// and the two address ranges it had. Range 1 is the base for which pointers
// are being written, range 2 the base for which they were written; each has
// the displacement that moves an address from it to where the volume is now.
// Both bounds are inclusive. While no relocation is under way the two
// ranges are the same.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"

class RelocationVolumeProxy : public SimpleVolumeProxy {
 public:
  RelocationVolumeProxy(Address volumeImage, bool checkVersion) : SimpleVolumeProxy(volumeImage, checkVersion) {}

  // Sets the size, the image's end, both ranges and both displacements from
  // the current image.
  void InitRelocationVolumeProxy(Address base1, Address base2, uint32_t size);
  // Moves range 1 to start at `base`; range 2 keeps the base the pointers
  // were written for. Only while no relocation is under way (the simulator
  // build reports "volumeBase1 == volumeBase2" otherwise).
  void SetRelocationBase1(Address base);
  // Range 2 becomes range 1: the relocation is over.
  void ForgetRelocationBase2();

  Address VolumeImageEnd() const { return volumeImageEnd; }
  uint32_t VolumeSize() const { return volumeSize; }
  Address VolumeBase1() const { return volumeBase1; }
  Address VolumeEnd1() const { return volumeEnd1; }
  int32_t VolumeDisplacement1() const { return volumeDisplacement1; }
  Address VolumeBase2() const { return volumeBase2; }
  Address VolumeEnd2() const { return volumeEnd2; }
  int32_t VolumeDisplacement2() const { return volumeDisplacement2; }
  bool Relocation2Present() const { return volumeBase2 != volumeBase1 || volumeEnd2 != volumeEnd1; }

  bool InRange1(Address pointer) const { return volumeBase1 <= pointer && pointer <= volumeEnd1; }
  bool InRange2(Address pointer) const { return volumeBase2 <= pointer && pointer <= volumeEnd2; }

  // Where an address the volume had lies now: range 2 first, then range 1.
  // Nil gives nil; any other address outside both gives nil too, and the
  // simulator build reports "bad volume".
  Address RelocatePointer(Address pointer) const;

  // Whether [address, address + length) lies inside the image as it is now.
  // (In the header: every boot's integration asks it for each word it reads.)
  bool InsideImage(Address address, uint32_t length) const {
    return volumeImage <= address && address <= volumeImageEnd && length <= volumeImageEnd - address;
  }
  // Whether those bytes lie inside the image and in committed memory, so
  // that a damaged image's words may lead there.
  bool ImageBytesReadable(Address address, uint32_t length) const;
  // Whether the attribute table and every record lie readable inside the
  // image: each record word aligned, a counted one with all its words. A
  // header that fails this is a damaged one.
  bool HeaderInsideImage() const;

 protected:
  uint32_t volumeSize = 0;
  Address volumeImageEnd;
  Address volumeBase1;
  Address volumeEnd1;
  int32_t volumeDisplacement1 = 0;
  Address volumeBase2;
  Address volumeEnd2;
  int32_t volumeDisplacement2 = 0;
};
