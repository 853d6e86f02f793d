// The cluster world's heap as a RAM volume set up for persistence, for the
// tests of renumbering: classes are given fixed formats in the running
// system and their abbreviated classes are stored on the volume (so that
// the early class-summary cache finds them there), clusters are made raw
// in the heap (package clusters kept, with the flags the test asks for) and
// objects are made on their pages. Declare it after the world it uses.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "AbbreviatedClassVolume.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"

namespace renumbering_volume {

inline constexpr uint32_t kVolumeSize = ClusterWorld::kRecordsSize + 0x80000;

class RenumberingVolume {
 public:
  explicit RenumberingVolume(ClusterWorld& world) : world_(world) {
    // The classes every cluster and the volume's own table are made of.
    StoreClass(kBlockClusterClass);
    for (ClassNumber c : {kPackageClusterClass, kCodePackageClusterClass, kSystemPackageClusterClass}) {
      world_.SetFixedWords(c, SystemPackageClusterFields::size / 4);
      StoreClass(c);
    }
    DefineClass(kClassNumberListClass, {});
  }

  // The class's fixed words in the running system, stored on the volume.
  void DefineClass(ClassNumber c, std::initializer_list<WordFormat> words) {
    std::vector<WordFormat> formats(words);
    uint32_t bytes = 1 + (uint32_t(formats.size()) + 1) / 2;
    RAMReference abbreviated = world_.classes.World().NewObject(ClassNumber(1127), bytes);
    Address data = Locator::Of(abbreviated).BlockPointer();
    Board::Store8(data, uint8_t(formats.size()));
    for (uint32_t i = 0; i < formats.size(); ++i) {
      Address at = data + 1 + i / 2;
      uint8_t nibble = uint8_t(formats[i] & 0xF);
      Board::Store8(at, uint8_t(i % 2 == 0 ? (Board::Load8(at) & 0x0F) | (nibble << 4)
                                          : (Board::Load8(at) & 0xF0) | nibble));
    }
    Object_SetAbbreviatedClassEntry(c, abbreviated);
    StoreClass(c);
  }
  void StoreClass(ClassNumber c) {
    ObjectMethod(world_.volume.Value(), kStoreAbbreviatedClassOnVolumeOperation, Arguments(c.Value()));
  }

  // A raw cluster of the class, kept; a package's flags as given.
  RAMReference NewCluster(ClassNumber c, uint8_t packageFlags = PackageClusterFields::kActive) {
    uint32_t size = c == kBlockClusterClass ? BlockClusterFields::size : SystemPackageClusterFields::size;
    RAMReference cluster = world_.heap.NewRawCluster(c, size);
    BlockClusterFields(cluster).SetFlags(BlockClusterFields::kKeep);
    if (c != kBlockClusterClass) PackageClusterRecord(Locator::Of(cluster).BlockPointer()).SetPackageFlags(packageFlags);
    return cluster;
  }
  // A code package defining `count` classes from `firstClass` (stored as
  // base 1).
  RAMReference NewCodePackage(uint32_t firstClass, uint32_t count, uint8_t packageFlags = PackageClusterFields::kActive,
                              ClassNumber c = kCodePackageClusterClass) {
    RAMReference cluster = NewCluster(c, packageFlags);
    Address block = Locator::Of(cluster).BlockPointer();
    Board::Store32(block + CodePackageClusterFields::CountOffset(CodeComponentKind::kClass), count);
    Board::Store32(block + CodePackageClusterFields::Base1Offset(CodeComponentKind::kClass), firstClass);
    return cluster;
  }

  // An object of the class on a page of the cluster, its words given (an
  // extra list after `fixedWords` words when `listFormat` is not 0: the
  // rest of the words are its elements).
  RAMReference NewObject(RAMReference cluster, ClassNumber c, std::vector<uint32_t> words, uint32_t fixedWords = 0,
                         WordFormat listFormat = unstructuredWord) {
    bool list = listFormat != unstructuredWord;
    uint32_t size = 4 * uint32_t(words.size()) + (list ? 4 : 0);
    RAMReference object = world_.heap.NewRelocatableBlock(size, 0, cluster, c);
    Address block = Locator::Of(object).BlockPointer();
    if (list) {
      CommonHeader::OfData(block).SetExtraIsListBlock(true);
      words.insert(words.begin() + fixedWords,
                   (uint32_t(listFormat) << ObjectExtraListFormat::wordsFormatPos) | uint32_t(words.size() - fixedWords));
    }
    for (uint32_t i = 0; i < words.size(); ++i) Board::Store32(block + 4 * i, words[i]);
    return object;
  }
  static uint32_t Word(RAMReference object, uint32_t i) { return Board::Load32(Locator::Of(object).BlockPointer() + 4 * i); }
  static bool Destroyed(RAMReference object) { return Locator::Of(object).Kind() != Locator::kFastDispatchedRAM; }

  // The header written over the heap as it is now.
  void WriteHeader() { InitRAMVolumeHeader(world_.region, kVolumeSize, world_.heap, world_.volume); }

 private:
  ClusterWorld& world_;
};

}  // namespace renumbering_volume
