// Frozen packages written out by hand for the simulator's tests, of
// classes the booted system has: a package cluster and one plain object;
// a package cluster whose contents are software package contents (and may
// name a scene of the package as their start-up scene); and a
// code package cluster with such contents and no code to load.
#pragma once

#include <string>

#include "../../Underpinnings/FrozenObjects/FrozenBytes.h"
#include "Boot/PlatformSpecification.h"
#include "Underpinnings/DataStructures/FrozenFormatKinds.h"
#include "Underpinnings/FrozenObjects/FrozenFormat.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
#include "Underpinnings/Packages/SoftwarePackageContentsFields.h"

#define TAVEL_GENERATED_HEADER "Scene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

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

// A package cluster of `clusterClass` and `clusterSize` bytes (sender
// reference 0x1000) naming its contents (0x2000) in its contents word; the
// contents open the package when it comes in exactly when `opensItself`.
// Every other word is 0 (nil). With `withCode` the package carries native
// code as the package builder writes it before the heap: no external
// function names, a code attribute for the build's own processor (code
// for another would be refused as foreign first) whose code holds no
// library image, and a data-initialization script that is only
// its End (no global data). Each attribute's body ends with a zero word.
// With `withStartupScene` the package also holds a scene (0x3000, all its
// words 0) that the contents name as their start-up scene.
inline std::string HandWrittenPackageWithContents(ClassNumber clusterClass, uint32_t clusterSize, bool opensItself,
                                                  bool withCode = false, bool withStartupScene = false) {
  constexpr uint32_t kContentsWords = (_SoftwarePackageContents_fixedOffset_ + _SoftwarePackageContents_leafSize_) / 4;
  constexpr uint32_t kSceneWords = (_Scene_fixedOffset_ + _Scene_leafSize_) / 4;
  constexpr uint32_t kContents = 0x2000;
  constexpr uint32_t kScene = 0x3000;
  constexpr uint32_t kNativeCodeType = kDeviceBuild ? kMIPS : kIx86;
  FrozenBytesWriter w;
  w.PackageHeader();
  if (withStartupScene)
    w.Attribute(kObjectAddressingTableAttribute, kHandWrittenPackageRange)
        .Words({0x1000, 1, kContents, 1, kScene, 1, 0});
  else
    w.Attribute(kObjectAddressingTableAttribute, kHandWrittenPackageRange).Words({0x1000, 1, kContents, 1, 0});
  if (withCode) {
    w.Attribute(kExternalFunctionNamesAttribute, 0, 8).Words({0, 0});
    w.Attribute(kCodeAttribute, kNativeCodeType, 8).Words({0, 0});
    // Global data size, script length 1, End and padding, closing word.
    w.Attribute(kGlobalDataInitializationAttribute, 0, 16).Words({0, 1, 0, 0});
  }
  w.Attribute(kHeapAttribute);
  w.Word(HandWrittenObjectHeader(clusterClass, kFrozenPackagePristineGeneration)).Word(clusterSize);
  for (uint32_t offset = 0; offset < clusterSize; offset += 4)
    w.Word(offset == PackageClusterFields::packageContentsOffset.offset ? kContents : 0);
  w.Word(HandWrittenObjectHeader(kSoftwarePackageContentsClass, kFrozenNoGeneration)).Word(4 * kContentsWords);
  for (uint32_t i = 0; i < kContentsWords; ++i) {
    if (i == PackageContentsFields::autoActivateField && opensItself)
      w.Word(PackageContentsFields::kAutoActivateBit);
    else if (i * 4 == SoftwarePackageContentsFields::startupSceneOffset.offset && withStartupScene)
      w.Word(kScene);
    else
      w.Word(0);
  }
  if (withStartupScene) {
    w.Word(HandWrittenObjectHeader(Scene_, kFrozenNoGeneration)).Word(4 * kSceneWords);
    for (uint32_t i = 0; i < kSceneWords; ++i) w.Word(0);
  }
  w.Word(0).Word(0);
  const Bytes bytes = w.Result();
  return std::string(bytes.begin(), bytes.end());
}

inline std::string HandWrittenSoftwarePackage(bool opensItself, bool withStartupScene = false) {
  return HandWrittenPackageWithContents(kPackageClusterClass, PackageClusterFields::size, opensItself, false,
                                        withStartupScene);
}

// A code package without its library image: the simulator cannot load its
// code, so opening it fails as a damaged package's does.
inline std::string HandWrittenCodePackageWithoutImage(bool opensItself) {
  return HandWrittenPackageWithContents(kCodePackageClusterClass, CodePackageClusterFields::size, opensItself, true);
}
