// The relocation bookkeeping of a volume image: where the image lies now,
// and the two address ranges it had. Range 1 is the base for which pointers
// are being written, range 2 the base for which they were written; each has
// the displacement that moves an address from it to where the volume is now.
// Both bounds are inclusive.
//
// A host record of the boot and of card insertion, built before anything of
// the volume is touched; the reader of the image's attribute table that it
// derives from on the device comes with the volume header reader.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

class RelocationVolumeProxy {
 public:
  explicit RelocationVolumeProxy(Address volumeImage) : volumeImage(volumeImage) {}

  // Sets the size, the image's end, both ranges and both displacements from
  // the current image.
  void InitRelocationVolumeProxy(Address base1, Address base2, uint32_t size);

  Address VolumeImage() const { return volumeImage; }
  Address VolumeImageEnd() const { return volumeImageEnd; }
  uint32_t VolumeSize() const { return volumeSize; }
  Address VolumeBase1() const { return volumeBase1; }
  Address VolumeEnd1() const { return volumeEnd1; }
  int32_t VolumeDisplacement1() const { return volumeDisplacement1; }
  Address VolumeBase2() const { return volumeBase2; }
  Address VolumeEnd2() const { return volumeEnd2; }
  int32_t VolumeDisplacement2() const { return volumeDisplacement2; }
  bool Relocation2Present() const { return volumeBase2 != volumeBase1 || volumeEnd2 != volumeEnd1; }

  // Where an address the volume had lies now: range 2 first, then range 1;
  // any other address, and nil, gives nil.
  Address RelocatePointer(Address pointer) const;

  // Whether [address, address + length] lies inside the image as it is now.
  bool InsideImage(Address address, uint32_t length) const;

 protected:
  Address volumeImage;
  uint32_t volumeSize = 0;
  Address volumeImageEnd;
  Address volumeBase1;
  Address volumeEnd1;
  int32_t volumeDisplacement1 = 0;
  Address volumeBase2;
  Address volumeEnd2;
  int32_t volumeDisplacement2 = 0;
};
