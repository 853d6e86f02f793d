// Frozen packages written out by hand for the simulator's tests, of
// classes the booted system has: a package cluster and one plain object;
// and a package cluster whose contents are software package contents.
#pragma once

#include <string>

#include "../../Underpinnings/FrozenObjects/FrozenBytes.h"
#include "Underpinnings/FrozenObjects/FrozenFormat.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageContentsFields.h"

inline uint32_t HandWrittenObjectHeader(ClassNumber classNumber, uint32_t generation) {
  return FrozenObjectHeader::Make(
             {.kind = kFrozenFastDispatchedRAMKind, .generation = generation, .classNumber = classNumber.Value()})
      .Word();
}

inline constexpr uint32_t kHandWrittenPackageRange = kPackageFrozenHeap << 1 | kAddressingRangeKind;

inline std::string HandWrittenPackage() {
  constexpr uint32_t kPackageRange = kHandWrittenPackageRange;
  auto header = HandWrittenObjectHeader;
  FrozenBytesWriter w;
  w.PackageHeader();
  w.Attribute(kObjectAddressingTableAttribute, kPackageRange).Words({0x1000, 1, 0x2000, 1, 0});
  w.Attribute(kHeapAttribute);
  w.Word(header(kPackageClusterClass, kFrozenPackagePristineGeneration)).Word(PackageClusterFields::size);
  for (uint32_t i = 0; i < PackageClusterFields::size / 4; ++i) w.Word(0);
  w.Word(header(ClassNumber(1), kFrozenNoGeneration)).Words({8, 1, 2});
  w.Word(0).Word(0);
  const Bytes bytes = w.Result();
  return std::string(bytes.begin(), bytes.end());
}

// The cluster (sender reference 0x1000) names its contents (0x2000) in its
// contents word; the contents open the package when it comes in exactly
// when `opensItself`. Every other word is 0 (nil).
inline std::string HandWrittenSoftwarePackage(bool opensItself) {
  constexpr uint32_t kContentsWords = (_SoftwarePackageContents_fixedOffset_ + _SoftwarePackageContents_leafSize_) / 4;
  constexpr uint32_t kContents = 0x2000;
  FrozenBytesWriter w;
  w.PackageHeader();
  w.Attribute(kObjectAddressingTableAttribute, kHandWrittenPackageRange).Words({0x1000, 1, kContents, 1, 0});
  w.Attribute(kHeapAttribute);
  w.Word(HandWrittenObjectHeader(kPackageClusterClass, kFrozenPackagePristineGeneration)).Word(PackageClusterFields::size);
  for (uint32_t offset = 0; offset < PackageClusterFields::size; offset += 4)
    w.Word(offset == PackageClusterFields::packageContentsOffset.offset ? kContents : 0);
  w.Word(HandWrittenObjectHeader(kSoftwarePackageContentsClass, kFrozenNoGeneration)).Word(4 * kContentsWords);
  for (uint32_t i = 0; i < kContentsWords; ++i)
    w.Word(i == PackageContentsFields::autoActivateField && opensItself ? PackageContentsFields::kAutoActivateBit : 0);
  w.Word(0).Word(0);
  const Bytes bytes = w.Result();
  return std::string(bytes.begin(), bytes.end());
}
