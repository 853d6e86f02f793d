// A little-endian simulator build (kind 2): its three dispatch sites share one
// label; at a site the method's address is in register 1.
#pragma once

#include "Tools/CommonTools/Debugger/PeerglassTarget.h"

class PeerglassSimulatorTarget : public PeerglassTarget {
 public:
  explicit PeerglassSimulatorTarget(const PeerglassCallbacks& callbacks);

  PeerglassAddress DispatchedMethodAddress(PeerglassAddress address) override;
  PeerglassAddress FillDispatcherLabelCache(int index) override;

  static const char* const labelNames[PeerglassLabelCache::labelCount];
};
