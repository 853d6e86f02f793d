// Another big-endian build (kind 1), such as the project's simulator or an image
// saved from it. Its dispatcher's sites cannot tell where the method is, so
// stepping from a site gives 0.
#pragma once

#include "Tools/CommonTools/Debugger/PeerglassTarget.h"

class PeerglassPlainTarget : public PeerglassTarget {
 public:
  explicit PeerglassPlainTarget(const PeerglassCallbacks& callbacks);

  PeerglassAddress DispatchedMethodAddress(PeerglassAddress address) override;
  PeerglassAddress FillDispatcherLabelCache(int index) override;

  static const char* const labelNames[PeerglassLabelCache::labelCount];
};
