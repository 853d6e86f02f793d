#include "Underpinnings/Volumes/RelocationVolumeProxy.h"

void RelocationVolumeProxy::InitRelocationVolumeProxy(Address base1, Address base2, uint32_t size) {
  volumeSize = size;
  volumeImageEnd = volumeImage + size;
  volumeBase1 = base1;
  volumeEnd1 = base1 + size;
  volumeDisplacement1 = int32_t(volumeImage.Value() - base1.Value());
  volumeBase2 = base2;
  volumeEnd2 = base2 + size;
  volumeDisplacement2 = int32_t(volumeImage.Value() - base2.Value());
}

Address RelocationVolumeProxy::RelocatePointer(Address pointer) const {
  if (pointer.IsNil()) return kNilAddress;
  if (volumeBase2 <= pointer && pointer <= volumeEnd2) return pointer + uint32_t(volumeDisplacement2);
  if (volumeBase1 <= pointer && pointer <= volumeEnd1) return pointer + uint32_t(volumeDisplacement1);
  return kNilAddress;
}

bool RelocationVolumeProxy::InsideImage(Address address, uint32_t length) const {
  return volumeImage <= address && address <= volumeImageEnd && length <= volumeImageEnd - address;
}
