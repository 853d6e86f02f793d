// A frozen package written out by hand for the simulator's tests: a
// package cluster and one plain object, both of classes the booted system
// has.
#pragma once

#include <string>

#include "../../Underpinnings/FrozenObjects/FrozenBytes.h"
#include "Underpinnings/FrozenObjects/FrozenFormat.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/Packages/PackageClusterFields.h"

inline std::string HandWrittenPackage() {
  constexpr uint32_t kPackageRange = kPackageFrozenHeap << 1 | kAddressingRangeKind;
  auto header = [](ClassNumber classNumber, uint32_t generation) {
    return FrozenObjectHeader::Make(
               {.kind = kFrozenFastDispatchedRAMKind, .generation = generation, .classNumber = classNumber.Value()})
        .Word();
  };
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
