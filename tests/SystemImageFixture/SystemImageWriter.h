// Test support: writes a volume into simulated memory (the ROM window by
// default) laid out as the linker lays out the system image, so that the
// store's integration of ROM volumes can be tested against the real form:
// slow locators, local references, ROM package clusters with their page
// directory entries, the cluster list and the image's symbols.
//
// A test describes the image with the builder calls, then calls Write once;
// afterwards it asks where things are. The layout, from the volume start:
//   the header: 4 attributes (tags 1, 16, 17, 18, at offsets 28, 32, 132,
//     148), heap information of kind 2, the roots, the ROM linkage with
//     optimizedDomesticComponents 30; zero bytes to 256
//   the heap at 256: the locators, 32 to a page, each package's starting
//     on a page: the storage volume cluster's (its cluster, the page
//     directory, the cluster list), then each package's (its cluster, its
//     classes by class number with an empty locator for a missing number,
//     their linked forms, the System package's abbreviated classes, its
//     objects, its indexicals); empty locators to the end of each
//     package's last page
//   then the blocks, package by package: the cluster, the classes by
//     number (linked form first), the objects, the abbreviated classes;
//     each 8-byte aligned: the header, the back reference to its own
//     locator, the contents.
// Locators are slow: 0xF7E00000 OR class for a block (word 1 its contents'
// offset from the volume start), 0xF5E00000 for an indexical (word 1 its
// value), 0xC4E00000 for an empty one. References between the image's
// objects are local references, (8 × locator index) OR 0x80000001.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/Board/Address.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"

// What a block's header says of it.
struct SystemImageBlockOptions {
  bool hasReferences = true;
  bool extraIsList = false;
  bool prohibitsWrites = false;
  bool isTracked = false;
  uint32_t sharingState = 0;  // 0 modifiable, 1 shared, 2 owned by shared
};

class SystemImageWriter {
 public:
  // Handles of what the builder made, valid for this writer only.
  struct PackageId {
    uint32_t index;
  };
  struct ItemId {
    uint32_t index;
  };
  using BlockOptions = SystemImageBlockOptions;
  // The package cluster's reference words that name objects of the package.
  enum class PackageSlot { kPackageData, kPackageContents, kExportTable, kPristineNameDictionary, kPristineSharedObjects };

  static constexpr uint32_t kHeapStart = 256;
  static constexpr uint32_t kLocatorSize = 8;
  static constexpr uint32_t kLocatorsPerPage = 32;
  static constexpr uint32_t kItemLocatorBits = 0xF7E00000;
  static constexpr uint32_t kIndexicalLocatorBits = 0xF5E00000;
  static constexpr uint32_t kEmptyLocatorBits = 0xC4E00000;
  static constexpr uint32_t kLocalReferenceBits = 0x80000001;
  static constexpr uint8_t kROMPackageClusterFlags = 0x74;
  static constexpr uint8_t kROMStorageVolumeClusterFlags = 0x34;
  static constexpr uint16_t kPageFlags = 0xE000;
  static constexpr uint16_t kLastPageFlags = 0x6000;
  static constexpr uint32_t kOptimizedDomesticComponents = 30;

  static constexpr uint32_t LocalReference(uint32_t locatorIndex) { return (8 * locatorIndex) | kLocalReferenceBits; }

  // The volume starts at `volumeStart`, a multiple of 8, and must fit the
  // window that holds it. The four base words of the heap information hold `absoluteBase`
  // (the linker's absolute RAM address), the volume start when 0.
  explicit SystemImageWriter(Address volumeStart = Board::kROMImage.base, uint32_t absoluteBase = 0);

  // A package. As the linker decides, the one named "System" is the active
  // SystemPackageCluster, one with classes a CodePackageCluster, any other a
  // PackageCluster.
  PackageId AddPackage(const std::string& name);
  // A compiled class of a code package: the class object's block for class
  // number `number` (its locator's class is `blockClass`). The package's
  // class base and count follow from the numbers given.
  ItemId AddClass(PackageId package, ClassNumber number, ClassNumber blockClass, std::vector<uint8_t> contents);
  // The linked form of a class added before; a package with linked forms
  // has one locator for each class number of its range after the classes.
  ItemId AddLinkedClass(PackageId package, ClassNumber number, ClassNumber blockClass, std::vector<uint8_t> contents);
  // An abbreviated class of the System package: with any, the package has
  // one locator for every class number of the image from 1, after its
  // classes' locators, and their blocks come after its objects'.
  ItemId AddAbbreviatedClass(PackageId package, ClassNumber number, ClassNumber blockClass,
                             std::vector<uint8_t> contents);
  ItemId AddObject(PackageId package, ClassNumber classNumber, std::vector<uint8_t> contents,
                   BlockOptions options = {});
  // An indexical whose value is a reference to the target, or the raw word.
  ItemId AddIndexical(PackageId package, const std::string& name, std::optional<ItemId> target, uint32_t value = 0);
  // Word `offset` of the holder's contents becomes a reference to the target.
  void SetReference(ItemId holder, uint32_t offset, ItemId target);
  void SetPackageSlot(PackageId package, PackageSlot slot, ItemId target);
  // The operation, class-operation and intrinsic ranges of a code package
  // (the class range comes from its classes).
  void SetComponentRange(PackageId package, CodeComponentKind kind, uint32_t base, uint32_t count);
  void SetMainROMCount(PackageId package, CodeComponentKind kind, uint32_t count);

  // Lays the image out and writes it; throws std::length_error when it does
  // not fit the window, std::logic_error when called twice.
  void Write();

  // After Write.
  Address VolumeStart() const { return volumeStart_; }
  uint32_t VolumeSize() const { return volumeSize_; }
  Address HeapStart() const { return volumeStart_ + kHeapStart; }
  uint32_t LocatorCount() const { return locatorCount_; }
  uint32_t PageCount() const { return locatorCount_ / kLocatorsPerPage; }
  ItemId Cluster(PackageId package) const;
  ItemId StorageVolumeCluster() const { return ItemId{0}; }
  ItemId PageDirectory() const { return ItemId{1}; }
  ItemId ClusterList() const { return ItemId{2}; }
  uint32_t LocatorIndex(ItemId item) const;
  Address LocatorAddress(ItemId item) const { return HeapStart() + kLocatorSize * LocatorIndex(item); }
  uint32_t LocalReferenceOf(ItemId item) const { return LocalReference(LocatorIndex(item)); }
  // The first byte of the item's contents (after header and back reference).
  Address BlockAddress(ItemId item) const;
  uint32_t FirstPage(PackageId package) const;
  uint32_t LastPage(PackageId package) const;
  // The image's symbols: offset from the volume start, and size. A missing
  // name throws std::out_of_range.
  struct Symbol {
    uint32_t offset;
    uint32_t size;
  };
  Symbol FindSymbol(const std::string& name) const;
  Address SymbolAddress(const std::string& name) const { return volumeStart_ + FindSymbol(name).offset; }
  const std::map<std::string, Symbol>& Symbols() const { return symbols_; }

 private:
  enum class ItemKind {
    kCluster,
    kClass,
    kLinkedClass,
    kAbbreviatedClass,
    kObject,
    kIndexical,
    kPageDirectory,
    kClusterList
  };
  struct Item {
    ItemKind kind;
    uint32_t package;
    ClassNumber classNumber{0};  // the locator's class
    uint32_t number = 0;         // a class's class number
    std::string name;            // an indexical's
    std::vector<uint8_t> contents;
    BlockOptions options;
    std::optional<uint32_t> target;  // an indexical's, as an item index
    uint32_t value = 0;
    std::vector<std::pair<uint32_t, uint32_t>> references;  // offset, target item
    uint32_t locatorIndex = 0;
    uint32_t blockOffset = 0;  // the contents' offset from the volume start
  };
  struct Package {
    std::string name;
    bool isStorageVolume = false;
    uint32_t cluster;  // item index
    std::vector<uint32_t> classes, linkedClasses, abbreviatedClasses, objects, indexicals;
    std::set<uint32_t> classNumbers, linkedNumbers, abbreviatedNumbers;
    std::map<PackageSlot, uint32_t> slots;
    uint32_t base[4] = {};
    uint32_t count[4] = {};
    uint32_t mainROMCount[4] = {};
    uint32_t firstLocator = 0;
    uint32_t locatorCount = 0;
    uint32_t clusterNumber = 0;
  };

  ItemId AddClassItem(ItemKind kind, PackageId package, ClassNumber number, ClassNumber blockClass,
                      std::vector<uint8_t> contents);
  uint32_t NewItem(ItemKind kind, uint32_t package, ClassNumber classNumber = ClassNumber(0));
  Package& PackageOf(PackageId package);
  void CheckNotWritten() const;

  // The layout steps.
  void AssignLocators();
  uint32_t AssignClassLocators(uint32_t first, uint32_t count, const std::vector<uint32_t>& classes, uint32_t index);
  uint32_t LastClassNumber() const;
  ClassNumber ClusterClass(const Package& package) const;
  uint32_t ClusterFixedSize(const Package& package) const;
  uint32_t ClusterBlockLength(const Package& package) const;
  void FillSpecialContents();
  void WriteLocators() const;
  uint32_t WriteBlocks();
  void WriteBlock(Item& item, uint32_t& offset);
  void WriteClusterFields(const Package& package) const;
  void WritePageDirectory() const;
  void PatchReferences() const;
  void DefineSymbols();
  uint32_t ReferenceTo(uint32_t item) const { return LocalReference(items_[item].locatorIndex); }

  Address volumeStart_;
  uint32_t absoluteBase_;
  std::vector<Item> items_;
  std::vector<Package> packages_;  // the storage volume cluster's first
  // Each locator's item, or none for an empty one.
  std::vector<std::optional<uint32_t>> locators_;
  uint32_t locatorCount_ = 0;
  uint32_t systemLocators_ = 0;
  uint32_t volumeSize_ = 0;
  bool written_ = false;
  std::map<std::string, Symbol> symbols_;
};
