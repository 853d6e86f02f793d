// A locator page: 256 bytes holding 32 locators, locator j at byte 8·j.
// Every page of a heap's locator array is either in use by one cluster or
// free; a free page that starts a run of free pages is also a node of the
// free-page tree, its links kept in the data words of its first five
// locators so that each of them still reads as a free locator's data (low
// three bits 0):
//   +4  bit 31 red, bit 30 side (1: its parent's right child), rest 0
//   +12 parent page, +20 left child, +28 right child (page addresses, 0 none)
//   +36 the run's page count × 8 (also at +36 of the run's last page)
// The view is the tree's node reference: it tests as a bool, compares by
// address and reaches its accessors through ->.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/DataStructures/TreeSide.h"
#include "Underpinnings/DataStructures/VolumeLayoutNumbers.h"
#include "Underpinnings/ObjectFramework/Locator.h"

inline constexpr uint32_t kLocatorPageSize = 256;
inline constexpr int32_t nullPageIndex = -1;

// What LocatorStatistics counts (a host record passed by pointer).
struct LocatorStatisticParams {
  RAMReference cluster;
  uint32_t numPages = 0;
  uint32_t numUsed = 0;
  uint32_t numFree = 0;
  uint32_t numDeleted = 0;
  uint32_t numReserved = 0;
  uint32_t numClusterLocators = 0;
  uint32_t numROMLocators = 0;
};

class LocatorPage : public RecordView {
 public:
  static constexpr RecordField<uint32_t> freeFlagsOffset{4};
  static constexpr RecordField<Address> parentOffset{12};
  static constexpr RecordField<Address> leftChildOffset{20};
  static constexpr RecordField<Address> rightChildOffset{28};
  static constexpr RecordField<uint32_t> numPagesOffset{36};
  static constexpr uint32_t redMask = 1u << 31;
  static constexpr uint32_t sideMask = 1u << 30;

  using RecordView::RecordView;

  Locator LocatorAt(uint32_t slot) const { return Locator(address_ + Locator::size * slot); }
  // The slot of a locator of this page.
  uint32_t SlotOf(Locator locator) const { return (locator.GetAddress() - address_) / Locator::size; }

  // Every locator free, linked 0 → 1 → … → 31 → end; answers the first (0).
  int32_t InitPage() const;
  // Every locator unattached of the kind (not kFree) and generation.
  void InitPageToUnattached(Locator::UnattachedLocatorKind kind, Locator::GenerationKind generation) const;
  // Adds each locator to one counter of the record.
  void LocatorStatistics(LocatorStatisticParams* params) const;

  // Whether a locator's words say free: kind 0 and data low bits 0.
  static bool IsFreeLocator(Locator locator) {
    return locator.Kind() == Locator::kUnattached && (locator.Data() & 7) == uint32_t(Locator::kFree);
  }

  // Free-page tree node ------------------------------------------------------------------------
  LocatorPage NodeParent() const { return LocatorPage(AddressAt(parentOffset)); }
  void SetNodeParent(LocatorPage page) const { SetAddressAt(parentOffset, page.address_); }
  LocatorPage Child(TreeSide side) const { return LocatorPage(AddressAt(ChildOffset(side))); }
  void SetChild(TreeSide side, LocatorPage page) const { SetAddressAt(ChildOffset(side), page.address_); }
  TreeSide getSide() const { return (FreeFlags() & sideMask) ? rightSide : leftSide; }
  // Keeps only the colour beside the new side.
  void setSide(TreeSide side) const { SetFreeFlags((FreeFlags() & redMask) | (side == rightSide ? sideMask : 0)); }
  bool getRed() const { return (FreeFlags() & redMask) != 0; }
  void setRed(bool red) const { SetFreeFlags((FreeFlags() & sideMask) | (red ? redMask : 0)); }
  uint32_t FreeFlags() const { return Word(freeFlagsOffset); }
  void SetFreeFlags(uint32_t flags) const { SetWord(freeFlagsOffset, flags); }
  uint32_t NumPages() const { return Word(numPagesOffset) / 8; }
  void SetNumPages(uint32_t count) const { SetWord(numPagesOffset, count * 8); }
  void CopyTreeLinks(LocatorPage other) const {
    for (uint32_t offset :
         {freeFlagsOffset.offset, parentOffset.offset, leftChildOffset.offset, rightChildOffset.offset})
      SetWord(offset, other.Word(offset));
  }

  explicit operator bool() const { return !address_.IsNil(); }
  const LocatorPage* operator->() const { return this; }
  friend bool operator==(LocatorPage a, LocatorPage b) { return a.address_ == b.address_; }

 private:
  static constexpr uint32_t ChildOffset(TreeSide side) { return side == rightSide ? rightChildOffset : leftChildOffset; }
};

static_assert(RecordFieldsFit(kLocatorPageSize, LocatorPage::freeFlagsOffset, LocatorPage::parentOffset,
                              LocatorPage::leftChildOffset, LocatorPage::rightChildOffset,
                              LocatorPage::numPagesOffset) &&
              kLocatorPageSize == kLocatorsPerPage * Locator::size);
