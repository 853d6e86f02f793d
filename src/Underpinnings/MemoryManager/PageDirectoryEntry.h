// One entry of a heap's page directory: 16 bytes per locator page, in page
// order, big-endian (part of the volume image):
//   +0  cluster                the owning cluster's handle, 0 for a free page
//   +4  flags (u16)            0x1000 inFreeTree, 0x2000 crowded,
//                              0x4000 immovable, 0x8000 keepWithNext
//   +6  numFree (u8)           free locators of the page, 0..32
//   +7  firstFree (s8)         head of the page's free list, -1 none
//   +8  nextClusterPageIndex   (s16) next page of the cluster, -1 at the end
//   +10 prevClusterPageIndex   (s16) previous page, -1 at the start
//   +12 sourceLocalReference   the ROM reference of the page it shadows, or 0
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/MemoryManager/LocatorPage.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/References.h"

class PageDirectoryEntry : public RecordView {
 public:
  static constexpr RecordField<uint32_t> clusterOffset{0};
  static constexpr RecordField<uint16_t> flagsOffset{4};
  static constexpr RecordField<uint8_t> numFreeOffset{6};
  static constexpr RecordField<uint8_t> firstFreeOffset{7};
  static constexpr RecordField<uint16_t> nextClusterPageIndexOffset{8};
  static constexpr RecordField<uint16_t> prevClusterPageIndexOffset{10};
  static constexpr RecordField<uint32_t> sourceLocalReferenceOffset{12};
  static constexpr uint32_t size = 16;

  static constexpr uint16_t inFreeTree = 0x1000;
  static constexpr uint16_t crowded = 0x2000;
  static constexpr uint16_t immovable = 0x4000;
  static constexpr uint16_t keepWithNext = 0x8000;

  using RecordView::RecordView;

  RAMReference Cluster() const { return RAMReference(Word(clusterOffset)); }
  void SetCluster(RAMReference cluster) const { SetWord(clusterOffset, cluster.Value()); }
  uint16_t Flags() const { return Halfword(flagsOffset); }
  void SetFlags(uint16_t flags) const { SetHalfword(flagsOffset, flags); }
  bool InFreeTree() const { return (Flags() & inFreeTree) != 0; }
  bool Crowded() const { return (Flags() & crowded) != 0; }
  void SetCrowded(bool on) const { SetFlag(crowded, on); }
  bool Immovable() const { return (Flags() & immovable) != 0; }
  void SetImmovable(bool on) const { SetFlag(immovable, on); }
  uint32_t NumFree() const { return Byte(numFreeOffset); }
  void SetNumFree(uint32_t count) const { SetByte(numFreeOffset, uint8_t(count)); }
  int32_t FirstFree() const { return int8_t(Byte(firstFreeOffset)); }
  void SetFirstFree(int32_t slot) const { SetByte(firstFreeOffset, uint8_t(int8_t(slot))); }
  int32_t NextClusterPageIndex() const { return int16_t(Halfword(nextClusterPageIndexOffset)); }
  void SetNextClusterPageIndex(int32_t index) const { SetHalfword(nextClusterPageIndexOffset, uint16_t(index)); }
  int32_t PrevClusterPageIndex() const { return int16_t(Halfword(prevClusterPageIndexOffset)); }
  void SetPrevClusterPageIndex(int32_t index) const { SetHalfword(prevClusterPageIndexOffset, uint16_t(index)); }
  uint32_t SourceLocalReference() const { return Word(sourceLocalReferenceOffset); }
  void SetSourceLocalReference(uint32_t reference) const { SetWord(sourceLocalReferenceOffset, reference); }

  // The entry of a page of `cluster` with every locator free.
  void InitPage(LocatorPage page, RAMReference cluster, int32_t next, int32_t prev) const;
  // The same for kFree; otherwise no free locator, and unless the kind is
  // kNone every locator becomes unattached of the kind and generation.
  void InitPage(LocatorPage page, RAMReference cluster, int32_t next, int32_t prev, Locator::UnattachedLocatorKind kind,
                Locator::GenerationKind generation) const;
  // The same, but the flags are left as they are: a page taken from the
  // free-page tree keeps reading as free until its cluster's chain takes
  // it, so that a reset before then gives it back to the tree.
  void PreparePage(LocatorPage page, RAMReference cluster, int32_t next, int32_t prev,
                   Locator::UnattachedLocatorKind kind, Locator::GenerationKind generation) const;
  // The entry of a free page of the free-page tree.
  void InitFree() const;
  // Relinks the page's free locators in ascending order and counts them.
  void LinkFreeLocators(LocatorPage page) const;

 private:
  void SetFlag(uint16_t mask, bool on) const {
    uint16_t flags = Flags();
    uint16_t changed = on ? uint16_t(flags | mask) : uint16_t(flags & ~mask);
    if (changed != flags) SetFlags(changed);
  }
  void SetFields(RAMReference cluster, uint32_t numFree, int32_t firstFree, int32_t next, int32_t prev) const;
  void SetFieldsButFlags(RAMReference cluster, uint32_t numFree, int32_t firstFree, int32_t next,
                         int32_t prev) const;
};

static_assert(RecordFieldsFit(PageDirectoryEntry::size, PageDirectoryEntry::clusterOffset,
                              PageDirectoryEntry::flagsOffset, PageDirectoryEntry::numFreeOffset,
                              PageDirectoryEntry::firstFreeOffset, PageDirectoryEntry::nextClusterPageIndexOffset,
                              PageDirectoryEntry::prevClusterPageIndexOffset,
                              PageDirectoryEntry::sourceLocalReferenceOffset) &&
              PageDirectoryEntry::sourceLocalReferenceOffset.End() == PageDirectoryEntry::size &&
              PageDirectoryEntry::size == 16);
