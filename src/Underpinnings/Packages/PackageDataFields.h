// The record of a package's PackageData object, a plain object whose
// fields are read directly:
//   +0  linkingPrefix
//   +4  missingCliqueNames              a text, one clique name per line:
//                                       the cliques the package cannot do without
//   +8  missingCliqueMessageIndexicals  a list, element i the message for line i
//   +12 acclimatized                    the word's most significant bit
#pragma once

#include <cstdint>

class PackageDataFields {
 public:
  static constexpr uint32_t linkingPrefixOffset = 0;
  static constexpr uint32_t missingCliqueNamesOffset = 4;
  static constexpr uint32_t missingCliqueMessageIndexicalsOffset = 8;
  static constexpr uint32_t acclimatizedOffset = 12;
  static constexpr uint32_t size = 16;
  static constexpr uint32_t kAcclimatized = 0x80000000u;
};
