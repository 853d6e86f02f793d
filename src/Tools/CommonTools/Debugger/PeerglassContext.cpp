#include "Tools/CommonTools/Debugger/PeerglassContext.h"

PeerglassContext& PeerglassContext::process() {
  static PeerglassContext context;
  return context;
}

void PeerglassContext::reset() { *this = PeerglassContext(); }
