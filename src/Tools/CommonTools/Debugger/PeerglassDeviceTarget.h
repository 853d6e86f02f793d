// A device target (kind 0): big-endian, its dispatcher's labels as the device's
// code names them; at a dispatch site the method's address is in register 2.
#pragma once

#include "Tools/CommonTools/Debugger/PeerglassTarget.h"

class PeerglassDeviceTarget : public PeerglassTarget {
 public:
  explicit PeerglassDeviceTarget(const PeerglassCallbacks& callbacks);

  PeerglassAddress DispatchedMethodAddress(PeerglassAddress address) override;
  PeerglassAddress FillDispatcherLabelCache(int index) override;

  static const char* const labelNames[PeerglassLabelCache::labelCount];
};
