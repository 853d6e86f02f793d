// The dispatcher's label addresses as one symbol file knows them, with the
// code range that file covers. An entry of 0 is not known yet (or the host
// has no symbol of that name).
#pragma once

#include "Tools/CommonTools/Debugger/Peerglass.h"

struct PeerglassLabelCache {
  static constexpr int labelCount = 10;
  // Label indexes: the seven entries, then the three dispatch sites.
  static constexpr int objectSite = 7;
  static constexpr int classSite = 8;
  static constexpr int intrinsicSite = 9;

  PeerglassAddress labels[labelCount] = {};
  // Asked of the host once: a label it does not know stays 0 and is not
  // asked again until the symbol file is loaded anew.
  bool filled = false;
  PeerglassAddress codeLow = 0;  // [codeLow, codeHigh)
  PeerglassAddress codeHigh = 0;

  bool covers(PeerglassAddress address) const { return address >= codeLow && address < codeHigh; }
};
