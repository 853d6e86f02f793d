// Objects of a cluster world that refer to one another, for work that
// rewrites references (locator compaction): each holder has two strong
// references (the two holders made before it), its own number, and a weak
// reference (the holder made after it). They are made in turn in three
// clusters, so that the clusters' pages interleave; some are then destroyed
// and their locators freed, leaving holes and references to free locators.
//
// A holder is found again by its number (the third word), so a check can
// tell after the work whether each reference still names its holder.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"

class ReferenceHolders {
 public:
  static constexpr uint32_t kSize = 16;
  static constexpr uint32_t kIdTag = 0x1D000000;
  static constexpr uint32_t kClusters = 3;

  // Defines the holder class in the world: four fixed words, the first two
  // strong references, then an integer and a weak reference.
  ReferenceHolders(ClusterWorld& world, ClassNumber holderClass) : world_(world), class_(holderClass) {
    world.classes.DefineClass(holderClass, {.precedence = {1}});
    world.SetFixedWords(holderClass, 4);
    const uint8_t formats[] = {uint8_t(strongObjectWord << 4 | strongObjectWord),
                               uint8_t(integerWord << 4 | weakObjectWord)};
    Object_StoreFixedFormatBytes(Object_AbbreviatedClassFromNumber(holderClass), 1, formats, 2);
  }

  // Makes `count` holders and then destroys those numbered in `freed`.
  void Build(uint32_t count, const std::vector<uint32_t>& freed) {
    for (uint32_t c = 0; c < kClusters; ++c) clusters.push_back(world_.NewCluster());
    for (uint32_t i = 0; i < count; ++i) holders.push_back(world_.AddObject(clusters[i % kClusters], kSize, class_));
    for (uint32_t i = 0; i < count; ++i) {
      if (holders[i].IsNil()) throw std::length_error("reference holders: the heap is full");
      Address data = Locator::Of(holders[i]).BlockPointer();
      // Made whole, as its creator would: an incomplete block is skipped.
      MovableBlock::FromData(data).Header().SetIncomplete(false);
      Board::Store32(data, i >= 1 ? holders[i - 1].Value() : 0);
      Board::Store32(data + 4, i >= 2 ? holders[i - 2].Value() : 0);
      Board::Store32(data + 8, kIdTag | i);
      Board::Store32(data + 12, i + 1 < count ? holders[i + 1].Value() : 0);
    }
    expected.assign(count, {});
    for (uint32_t i = 0; i < count; ++i)
      expected[i] = {i >= 1 ? int32_t(i - 1) : -1, i >= 2 ? int32_t(i - 2) : -1, i + 1 < count ? int32_t(i + 1) : -1};
    live.assign(count, true);
    for (uint32_t i : freed) {
      if (i >= count) throw std::out_of_range("reference holders: no such holder to free");
      world_.heap.DestroyRelocatableBlock(holders[i]);
      DirectoryOf(world_.heap).ReleaseLocator(Locator::Of(holders[i]));
      live[i] = false;
    }
  }

  // The holders by number, as the locators name them now.
  std::map<uint32_t, RAMReference> ByNumber() const {
    std::map<uint32_t, RAMReference> found;
    LocatorPageDirectory directory = DirectoryOf(world_.heap);
    for (int32_t page = 0; page < int32_t(directory.NumLocatorPages()); ++page)
      for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
        Locator locator = directory.LocatorFromPageIndex(page).LocatorAt(slot);
        if (locator.Kind() != Locator::kFastDispatchedRAM ||
            (locator.FlagsAndClass() & Locator::classMask) != class_.Value())
          continue;
        found[Board::Load32(locator.BlockPointer() + 8) & ~kIdTag] = locator.Reference();
      }
    return found;
  }

  // "" when every live holder is found once, its block's back reference
  // names its locator, and each of its reference words names the holder it
  // named when made (nil for one destroyed); else the first fault found.
  // Destroyed holders must be gone.
  std::string FirstFault() const {
    std::map<uint32_t, RAMReference> byNumber = ByNumber();
    for (uint32_t i = 0; i < live.size(); ++i) {
      std::string holder = "holder " + std::to_string(i);
      if (!live[i]) {
        if (byNumber.count(i) != 0) return holder + " was destroyed but is found";
        continue;
      }
      if (byNumber.count(i) != 1) return holder + " is lost";
      Address data = Locator::Of(byNumber[i]).BlockPointer();
      if (MovableBlock::FromData(data).Header().Handle() != byNumber[i]) return holder + ": wrong back reference";
      const uint32_t words[3] = {0, 1, 3};
      for (uint32_t k = 0; k < 3; ++k) {
        uint32_t value = Board::Load32(data + 4 * words[k]);
        int32_t target = expected[i][k];
        uint32_t want = target < 0 || !live[uint32_t(target)] ? 0 : byNumber[uint32_t(target)].Value();
        if (value != want)
          return holder + " word " + std::to_string(words[k]) + " holds " + std::to_string(value) + ", not " +
                 std::to_string(want);
      }
    }
    return "";
  }

  std::vector<RAMReference> clusters;
  // As made (the references before the work).
  std::vector<RAMReference> holders;
  // Per holder, the numbers its words 0, 1 and 3 name (-1: nil).
  std::vector<std::array<int32_t, 3>> expected;
  std::vector<bool> live;

 private:
  ClusterWorld& world_;
  ClassNumber class_;
};
