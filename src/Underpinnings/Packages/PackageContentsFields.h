// The fields of a package's contents object (class 444), by word: the four
// date words it mixes in come first, then its own two.
//   0  dateCreated       universal date the package was made
//   1  timeCreated
//   2  dateModified      stamped at each commit of the package's cluster
//   3  timeModified
//   4  autoActivate      most significant bit: open the package when it
//                        comes in
//   5  installationList  its install entries, or nil
#pragma once

#include <cstdint>

struct PackageContentsFields {
  static constexpr uint32_t dateCreatedField = 0;
  static constexpr uint32_t timeCreatedField = 1;
  static constexpr uint32_t dateModifiedField = 2;
  static constexpr uint32_t timeModifiedField = 3;
  static constexpr uint32_t autoActivateField = 4;
  static constexpr uint32_t installationListField = 5;
  static constexpr uint32_t fieldCount = 6;

  static constexpr uint32_t kAutoActivateBit = 0x80000000;
};
