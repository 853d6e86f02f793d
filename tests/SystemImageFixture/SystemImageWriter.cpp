/*
 * Collects packages, blocks and indexicals as items, then lays them out as a ROM volume in
 * simulated memory in a single Write. Items name each other by index, so references can be
 * recorded before anything has a place. Write first assigns locators and checks the size, then
 * writes the blocks, which settles their offsets, and from those fills in the locators, clusters,
 * page directory, references, header and symbols. Package 0 is the storage volume, which the
 * constructor makes and the adding calls refuse. Additions after Write, and questions about places
 * before it, throw std::logic_error.
 */
#include "SystemImageFixture/SystemImageWriter.h"

#include <algorithm>
#include <stdexcept>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SystemImageFixture/SystemImageHeader.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/PageDirectoryEntry.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"

namespace {

constexpr uint32_t kPageDirectoryEntrySize = PageDirectoryEntry::size;
// An object list's list word: element code 13 (references) over the count.
constexpr uint32_t kReferenceListCode = 13u << 24;
// The longest block whose header is one word, in doublewords.
constexpr uint32_t kLargestSmallHeaderDoublewords = 254;
constexpr uint32_t kLongestIndexicalName = 199;
constexpr uint32_t kNoPage = 0xFFFF;

// Gives the next multiple, or the value itself if it is one: 13 becomes 16 for a multiple of 8,
// while 16 and 0 stay.
uint32_t RoundUp(uint32_t value, uint32_t multiple) { return (value + multiple - 1) / multiple * multiple; }

// The header flags of a block of `length` bytes, without its length.
uint32_t HeaderFlags(uint32_t length, const SystemImageWriter::BlockOptions& options) {
  using namespace BlockHeaderBits;
  // The caller adds the doubleword count or stores it in a word of its own. The correction field
  // holds the padding, 0 to 7 bytes: a block of 13 bytes fills 16 and records 3, so its exact
  // length can be recovered.
  uint32_t flags = 0x80000000;
  if (options.hasReferences) flags |= hasReferencesMask;
  if (options.extraIsList) flags |= extraIsListMask;
  if (options.prohibitsWrites) flags |= prohibitWritesMask;
  if (options.isTracked) flags |= trackedMask;
  flags |= (options.sharingState & sharingStateM) << sharingStatePos;
  return flags | (RoundUp(length, 8) - length) << lengthCorrectionPos;
}

// The kind's value indexes the base, count and main-ROM arrays. AssignLocators stores the class
// range at index 0, so kClass has to be 0.
uint32_t ComponentIndex(CodeComponentKind kind) { return uint32_t(kind); }

// The header with the back reference: 8 bytes up to 254 doublewords, 16 beyond.
uint32_t HeaderSize(uint64_t length) { return (length + 7) / 8 <= kLargestSmallHeaderDoublewords ? 8 : 16; }

}  // namespace

// An absoluteBase of 0 stands for the volume start itself. Both checks on the start come before
// any package or item is made.
SystemImageWriter::SystemImageWriter(Address volumeStart, uint32_t absoluteBase)
    : volumeStart_(volumeStart), absoluteBase_(absoluteBase == 0 ? volumeStart.Value() : absoluteBase) {
  if (Board::AddressSpace::WindowOf(volumeStart) == nullptr)
    throw std::invalid_argument("system image: the volume start is not in a memory window");
  // Locators and blocks lie on doublewords of the space, as in a heap.
  if (volumeStart.Value() % 8 != 0) throw std::invalid_argument("system image: the volume start is not 8-byte aligned");
  // The storage volume cluster's package: its cluster, the page directory
  // and the cluster list.
  Package storage;
  storage.name = "StorageVolume";
  storage.isStorageVolume = true;
  packages_.push_back(storage);
  // The cluster, the page directory and the cluster list are made in this order, which gives them
  // item indexes 0, 1 and 2, and in AssignLocators the locator indexes 0, 1 and 2 as well.
  packages_[0].cluster = NewItem(ItemKind::kCluster, 0, kStorageVolumeClusterClass);
  packages_[0].objects.push_back(NewItem(ItemKind::kPageDirectory, 0));
  uint32_t list = NewItem(ItemKind::kClusterList, 0, kObjectListClass);
  items_[list].options.extraIsList = true;
  packages_[0].objects.push_back(list);
}

// Returns an index because items_ moves its elements as it grows. A reference to an item must not
// be kept across a call of this.
uint32_t SystemImageWriter::NewItem(ItemKind kind, uint32_t package, ClassNumber classNumber) {
  Item item;
  item.kind = kind;
  item.package = package;
  item.classNumber = classNumber;
  items_.push_back(std::move(item));
  return uint32_t(items_.size() - 1);
}

SystemImageWriter::Package& SystemImageWriter::PackageOf(PackageId package) {
  // Index 0 is the storage volume's package. Refusing it keeps callers from adding to it or
  // changing its fields.
  if (package.index == 0 || package.index >= packages_.size())
    throw std::out_of_range("system image: no such package");
  return packages_[package.index];
}

void SystemImageWriter::CheckNotWritten() const {
  // An item added after Write would have neither a locator nor a block.
  if (written_) throw std::logic_error("system image: already written");
}

SystemImageWriter::PackageId SystemImageWriter::AddPackage(const std::string& name) {
  CheckNotWritten();
  uint32_t index = uint32_t(packages_.size());
  Package package;
  package.name = name;
  packages_.push_back(package);
  // The cluster has no class yet: that depends on whether the package gets classes, so
  // AssignLocators sets it once additions are over.
  packages_.back().cluster = NewItem(ItemKind::kCluster, index);
  return PackageId{index};
}

SystemImageWriter::ItemId SystemImageWriter::AddClass(PackageId package, ClassNumber number, ClassNumber blockClass,
                                                      std::vector<uint8_t> contents) {
  return AddClassItem(ItemKind::kClass, package, number, blockClass, std::move(contents));
}

SystemImageWriter::ItemId SystemImageWriter::AddLinkedClass(PackageId package, ClassNumber number,
                                                            ClassNumber blockClass, std::vector<uint8_t> contents) {
  return AddClassItem(ItemKind::kLinkedClass, package, number, blockClass, std::move(contents));
}

SystemImageWriter::ItemId SystemImageWriter::AddAbbreviatedClass(PackageId package, ClassNumber number,
                                                                 ClassNumber blockClass, std::vector<uint8_t> contents) {
  if (PackageOf(package).name != "System")
    throw std::invalid_argument("system image: abbreviated classes belong to the System package");
  return AddClassItem(ItemKind::kAbbreviatedClass, package, number, blockClass, std::move(contents));
}

SystemImageWriter::ItemId SystemImageWriter::AddClassItem(ItemKind kind, PackageId package, ClassNumber number,
                                                          ClassNumber blockClass, std::vector<uint8_t> contents) {
  CheckNotWritten();
  Package& p = PackageOf(package);
  if (number.Value() == 0) throw std::invalid_argument("system image: class number 0");
  // The linked locators reuse the number range of the unlinked classes. A linked number outside
  // that range would index past the end of the table in AssignClassLocators.
  if (kind == ItemKind::kLinkedClass && !p.classNumbers.contains(number.Value()))
    throw std::invalid_argument("system image: a linked form of a class not added");
  // Each form has a number set of its own, so a class number may appear once per form in a
  // package.
  std::set<uint32_t>& numbers = kind == ItemKind::kClass         ? p.classNumbers
                                : kind == ItemKind::kLinkedClass ? p.linkedNumbers
                                                                 : p.abbreviatedNumbers;
  // The insertion is the last check, so a refused call leaves the package as it was.
  if (!numbers.insert(number.Value()).second) throw std::invalid_argument("system image: class added twice");
  uint32_t item = NewItem(kind, package.index, blockClass);
  // This is the number of the class described; the item's classNumber is the class of the block
  // that holds it.
  items_[item].number = number.Value();
  items_[item].contents = std::move(contents);
  std::vector<uint32_t>& list = kind == ItemKind::kClass         ? p.classes
                                : kind == ItemKind::kLinkedClass ? p.linkedClasses
                                                                 : p.abbreviatedClasses;
  list.push_back(item);
  return ItemId{item};
}

// The highest class number of the image: of any package's classes or of
// the abbreviated classes.
uint32_t SystemImageWriter::LastClassNumber() const {
  // The sets are ordered, so their last element is the highest. Linked numbers need no look, being
  // among classNumbers already; an image without classes gives 0.
  uint32_t last = 0;
  for (const Package& package : packages_)
    for (const auto* numbers : {&package.classNumbers, &package.abbreviatedNumbers})
      if (!numbers->empty()) last = std::max(last, *numbers->rbegin());
  return last;
}

SystemImageWriter::ItemId SystemImageWriter::AddObject(PackageId package, ClassNumber classNumber,
                                                       std::vector<uint8_t> contents, BlockOptions options) {
  CheckNotWritten();
  Package& p = PackageOf(package);
  uint32_t item = NewItem(ItemKind::kObject, package.index, classNumber);
  items_[item].contents = std::move(contents);
  items_[item].options = options;
  p.objects.push_back(item);
  return ItemId{item};
}

SystemImageWriter::ItemId SystemImageWriter::AddIndexical(PackageId package, const std::string& name,
                                                          std::optional<ItemId> target, uint32_t value) {
  CheckNotWritten();
  Package& p = PackageOf(package);
  if (name.size() > kLongestIndexicalName) throw std::invalid_argument("system image: indexical name too long");
  // A target must already have been added, so an object comes before the indexical that names it.
  if (target && target->index >= items_.size()) throw std::out_of_range("system image: no such item");
  uint32_t index = NewItem(ItemKind::kIndexical, package.index);
  items_[index].name = name;
  items_[index].value = value;
  // Kept as an item index, since the target has no locator yet. WriteLocators turns it into a
  // reference and uses the plain value when there is no target.
  if (target) items_[index].target = target->index;
  p.indexicals.push_back(index);
  return ItemId{index};
}

void SystemImageWriter::SetReference(ItemId holder, uint32_t offset, ItemId target) {
  CheckNotWritten();
  if (holder.index >= items_.size() || target.index >= items_.size())
    throw std::out_of_range("system image: no such item");
  Item& item = items_[holder.index];
  // These are the kinds whose contents come from the caller. Clusters, the page directory and the
  // cluster list are filled by the writer itself, and an indexical has no block.
  bool hasContents = item.kind == ItemKind::kClass || item.kind == ItemKind::kLinkedClass ||
                     item.kind == ItemKind::kAbbreviatedClass || item.kind == ItemKind::kObject;
  // The whole word must lie inside the contents: 12 bytes allow offsets 0, 4 and 8. The 64-bit sum
  // keeps an offset near the top of the 32-bit range from wrapping to a small number.
  if (!hasContents || offset % 4 != 0 || uint64_t(offset) + 4 > item.contents.size())
    throw std::out_of_range("system image: no reference word there");
  // The contents stay unchanged until PatchReferences stores over them. If an offset is given
  // twice, the later target is the one that remains.
  item.references.emplace_back(offset, target.index);
}

void SystemImageWriter::SetPackageSlot(PackageId package, PackageSlot slot, ItemId target) {
  CheckNotWritten();
  if (target.index >= items_.size()) throw std::out_of_range("system image: no such item");
  // Setting a slot again replaces its target; a slot never set is written as 0.
  PackageOf(package).slots[slot] = target.index;
}

void SystemImageWriter::SetComponentRange(PackageId package, CodeComponentKind kind, uint32_t base, uint32_t count) {
  CheckNotWritten();
  // AssignLocators computes the class range from the numbers added and would overwrite one given
  // here.
  if (kind == CodeComponentKind::kClass)
    throw std::invalid_argument("system image: the class range comes from the classes");
  Package& p = PackageOf(package);
  p.base[ComponentIndex(kind)] = base;
  p.count[ComponentIndex(kind)] = count;
}

void SystemImageWriter::SetMainROMCount(PackageId package, CodeComponentKind kind, uint32_t count) {
  CheckNotWritten();
  // Accepted for any package, but WriteClusterFields writes these counts just where the cluster's
  // record is large enough to hold them.
  PackageOf(package).mainROMCount[ComponentIndex(kind)] = count;
}

SystemImageWriter::ItemId SystemImageWriter::Cluster(PackageId package) const {
  // Unlike PackageOf this accepts package 0. It also works before Write, because it returns an
  // item and not a place.
  if (package.index >= packages_.size()) throw std::out_of_range("system image: no such package");
  return ItemId{packages_[package.index].cluster};
}

uint32_t SystemImageWriter::LocatorIndex(ItemId item) const {
  if (!written_) throw std::logic_error("system image: not written yet");
  if (item.index >= items_.size()) throw std::out_of_range("system image: no such item");
  return items_[item.index].locatorIndex;
}

Address SystemImageWriter::BlockAddress(ItemId item) const {
  // Called for its checks: it throws before Write and for an unknown item.
  LocatorIndex(item);
  if (items_[item.index].kind == ItemKind::kIndexical) throw std::invalid_argument("system image: an indexical has no block");
  // blockOffset points at the contents, past the header and the back reference.
  return volumeStart_ + items_[item.index].blockOffset;
}

uint32_t SystemImageWriter::FirstPage(PackageId package) const {
  if (!written_ || package.index >= packages_.size()) throw std::logic_error("system image: no such page");
  // AssignLocators starts each package on a page boundary, so the division is exact.
  return packages_[package.index].firstLocator / kLocatorsPerPage;
}

uint32_t SystemImageWriter::LastPage(PackageId package) const {
  FirstPage(package);
  const Package& p = packages_[package.index];
  // A package has at least its cluster's locator, so the subtraction cannot go below the first
  // one. It also keeps a package that fills its page exactly from claiming the next page.
  return (p.firstLocator + p.locatorCount - 1) / kLocatorsPerPage;
}

SystemImageWriter::Symbol SystemImageWriter::FindSymbol(const std::string& name) const {
  auto found = symbols_.find(name);
  if (found == symbols_.end()) throw std::out_of_range("system image: no symbol " + name);
  return found->second;
}

ClassNumber SystemImageWriter::ClusterClass(const Package& package) const {
  if (package.isStorageVolume) return kStorageVolumeClusterClass;
  // The name is tested before the classes, so the System package gets the system cluster class
  // even when it has no classes. For other packages the answer can change until the last class is
  // added.
  if (package.name == "System") return kSystemPackageClusterClass;
  if (!package.classes.empty()) return kCodePackageClusterClass;
  return kPackageClusterClass;
}

uint32_t SystemImageWriter::ClusterFixedSize(const Package& package) const {
  ClassNumber cls = ClusterClass(package);
  if (cls == kStorageVolumeClusterClass) return kStorageVolumeClusterSize;
  if (cls == kSystemPackageClusterClass) return SystemPackageClusterFields::size;
  if (cls == kCodePackageClusterClass) return CodePackageClusterFields::size;
  return PackageClusterFields::size;
}

// A package cluster's block ends with the package's name, a zero byte and
// zero bytes to a multiple of 4.
uint32_t SystemImageWriter::ClusterBlockLength(const Package& package) const {
  if (package.isStorageVolume) return kStorageVolumeClusterSize;
  // Adding 4 before rounding down leaves room for at least one zero byte: a name of 6 or 7
  // characters takes 8 bytes, one of 8 takes 12.
  return ClusterFixedSize(package) + ((uint32_t(package.name.size()) + 4) & ~3u);
}

// Locators of a class range: one per class number from the lowest to the
// highest, empty where a number has no class.
uint32_t SystemImageWriter::AssignClassLocators(uint32_t first, uint32_t count, const std::vector<uint32_t>& classes,
                                                uint32_t index) {
  // A class's slot is its number less the first. Classes 3 and 5 give a count of 3 and the
  // locators class 3, empty, class 5.
  std::vector<std::optional<uint32_t>> byNumber(count);
  for (uint32_t item : classes) byNumber[items_[item].number - first] = item;
  for (std::optional<uint32_t> item : byNumber) {
    if (item) items_[*item].locatorIndex = index;
    // Empty slots are pushed as well, so that index stays equal to the size of locators_.
    locators_.push_back(item);
    ++index;
  }
  return index;
}

void SystemImageWriter::AssignLocators() {
  uint32_t index = 0;
  uint32_t clusterNumber = 0;
  for (Package& package : packages_) {
    package.firstLocator = index;
    // The storage volume gets no number here; the other packages are numbered from 1 in the order
    // they were added.
    if (!package.isStorageVolume) package.clusterNumber = ++clusterNumber;
    items_[package.cluster].classNumber = ClusterClass(package);
    items_[package.cluster].locatorIndex = index++;
    locators_.push_back(package.cluster);
    if (!package.classes.empty()) {
      package.base[0] = *package.classNumbers.begin();
      package.count[0] = *package.classNumbers.rbegin() - package.base[0] + 1;
      // The unlinked and linked runs share one base and count, so a class's two locators lie
      // exactly count places apart. With base 1 and count 5, class 3 lies 3 and 8 places after the
      // cluster's locator. A class without a linked form leaves an empty locator in the second
      // run.
      index = AssignClassLocators(package.base[0], package.count[0], package.classes, index);
      if (!package.linkedClasses.empty())
        index = AssignClassLocators(package.base[0], package.count[0], package.linkedClasses, index);
    }
    // The System package's abbreviated classes: every class number of the
    // image from 1.
    if (!package.abbreviatedClasses.empty()) index = AssignClassLocators(1, LastClassNumber(), package.abbreviatedClasses, index);
    for (const auto* list : {&package.objects, &package.indexicals})
      for (uint32_t item : *list) {
        items_[item].locatorIndex = index++;
        locators_.push_back(item);
      }
    package.locatorCount = index - package.firstLocator;
    // The padding comes after locatorCount is taken and is not part of it. It gives the next
    // package a fresh page, so that a page belongs to one package, as its directory entry
    // requires.
    while (index % kLocatorsPerPage != 0) {
      locators_.push_back(std::nullopt);
      ++index;
    }
    // The storage volume is package 0, so this is the first locator of the packages callers added.
    // DefineSymbols builds _systemROMLocators from it.
    if (package.isStorageVolume) systemLocators_ = index;
  }
  locatorCount_ = index;
}

// The page directory and the cluster list get their contents once the
// locators are placed; both are written as blocks like any other.
void SystemImageWriter::FillSpecialContents() {
  // The sizes have to be right at this point because Write's size check reads them. The entries
  // stay zero until WritePageDirectory fills them.
  items_[PageDirectory().index].contents.assign(kPageDirectoryEntrySize * PageCount(), 0);
  Item& list = items_[ClusterList().index];
  // One list word and one reference per package: two packages take 12 bytes, with references at
  // offsets 4 and 8. PatchReferences stores the list word and the references.
  list.contents.assign(4 + 4 * packages_.size(), 0);
  list.references.clear();
  for (uint32_t i = 0; i < packages_.size(); ++i) list.references.emplace_back(4 + 4 * i, packages_[i].cluster);
}

void SystemImageWriter::WriteLocators() const {
  // Needs the block offsets that WriteBlocks records, so it runs after it. A locator without an
  // item keeps the empty bits and a data word of 0.
  for (uint32_t index = 0; index < locatorCount_; ++index) {
    Address at = HeapStart() + kLocatorSize * index;
    uint32_t flags = kEmptyLocatorBits, data = 0;
    if (locators_[index]) {
      const Item& item = items_[*locators_[index]];
      if (item.kind == ItemKind::kIndexical) {
        flags = kIndexicalLocatorBits;
        data = item.target ? ReferenceTo(*item.target) : item.value;
      } else {
        // The class number shares the word with the item bits; the data word is the offset of the
        // contents from the volume start.
        flags = kItemLocatorBits | item.classNumber.Value();
        data = item.blockOffset;
      }
    }
    Board::Store32(at, flags);
    Board::Store32(at + 4, data);
  }
}

// The memory manager's header (one word up to 254 doublewords, else three),
// the back reference to the block's own locator, the contents, zero bytes
// to the next doubleword.
void SystemImageWriter::WriteBlock(Item& item, uint32_t& offset) {
  uint32_t length = uint32_t(item.contents.size());
  // A cluster item has no contents of its own. Its space is reserved here and stays zero until
  // WriteClusterFields fills it.
  if (item.kind == ItemKind::kCluster) length = ClusterBlockLength(packages_[item.package]);
  uint32_t doublewords = RoundUp(length, 8) / 8;
  uint32_t flags = HeaderFlags(length, item.options);
  Address at = volumeStart_ + offset;
  // This test must agree with HeaderSize, or the size Write checks would differ from the space the
  // blocks really take.
  if (doublewords <= kLargestSmallHeaderDoublewords) {
    // The stored count includes the header: 13 bytes of contents fill 2 doublewords and are stored
    // as 3. The long form adds 2, since its three header words and the back reference take 16
    // bytes.
    Board::Store32(at, flags | (doublewords + 1));
    at = at + 4;
  } else {
    Board::Store32(at, (doublewords + 2) | 0x40000000);
    Board::Store32(at + 4, 0);
    Board::Store32(at + 8, flags);
    at = at + 12;
  }
  Board::Store32(at, LocalReference(item.locatorIndex));
  Address contents = at + 4;
  item.blockOffset = contents - volumeStart_;
  for (uint32_t i = 0; i < item.contents.size(); ++i) Board::Store8(contents + i, item.contents[i]);
  // The next block starts on a doubleword. A block of 13 bytes at offset 400 has its contents at
  // 408, ends at 421 and leaves the offset at 424.
  offset = RoundUp(item.blockOffset + length, 8);
}

uint32_t SystemImageWriter::WriteBlocks() {
  uint32_t offset = kHeapStart + kLocatorSize * locatorCount_;
  for (Package& package : packages_) {
    Item& cluster = items_[package.cluster];
    // Clusters are marked against writes whatever their options were; other blocks keep the
    // options they were added with.
    cluster.options.prohibitsWrites = true;
    WriteBlock(cluster, offset);
    // By class number, each class's linked form before its unlinked one.
    std::vector<uint32_t> classes = package.linkedClasses;
    // The linked forms go in first and the sort is stable, so a class's linked form stays ahead of
    // its unlinked one: linked 1, unlinked 1, linked 2, unlinked 2. An unstable sort would not
    // promise that.
    classes.insert(classes.end(), package.classes.begin(), package.classes.end());
    std::stable_sort(classes.begin(), classes.end(),
                     [&](uint32_t a, uint32_t b) { return items_[a].number < items_[b].number; });
    for (uint32_t item : classes) WriteBlock(items_[item], offset);
    for (uint32_t item : package.objects) WriteBlock(items_[item], offset);
    std::vector<uint32_t> abbreviated = package.abbreviatedClasses;
    std::sort(abbreviated.begin(), abbreviated.end(),
              [&](uint32_t a, uint32_t b) { return items_[a].number < items_[b].number; });
    for (uint32_t item : abbreviated) WriteBlock(items_[item], offset);
  }
  // The offset is already rounded up to a doubleword and becomes the volume's size.
  return offset;
}

void SystemImageWriter::WriteClusterFields(const Package& package) const {
  const Item& item = items_[package.cluster];
  PackageClusterRecord record(volumeStart_ + item.blockOffset);
  record.SetFlags(package.isStorageVolume ? kROMStorageVolumeClusterFlags : kROMPackageClusterFlags);
  record.SetFirstPageIndex(int32_t(package.firstLocator / kLocatorsPerPage));
  record.SetLastPageIndex(int32_t((package.firstLocator + package.locatorCount - 1) / kLocatorsPerPage));
  record.SetFirstUncrowdedPageIndex(-1);
  // The storage volume's cluster has just the fields above; the ones below would run past its
  // block.
  if (package.isStorageVolume) return;
  auto slot = [&](PackageSlot which) {
    auto found = package.slots.find(which);
    // An unset slot becomes the reference 0.
    return found == package.slots.end() ? 0u : ReferenceTo(found->second);
  };
  record.SetPristineNameDictionary(slot(PackageSlot::kPristineNameDictionary));
  record.SetPristineSharedObjects(slot(PackageSlot::kPristineSharedObjects));
  record.SetPackageFlags(package.name == "System" ? PackageClusterFields::kActive : 0);
  record.SetPackageData(slot(PackageSlot::kPackageData));
  record.SetPackageContents(slot(PackageSlot::kPackageContents));
  record.SetExportTable(slot(PackageSlot::kExportTable));
  record.SetUniqueIntegrationID1(0);
  record.SetUniqueIntegrationID2(package.clusterNumber);
  // The locator right after the cluster's own. A package with nothing but its cluster stores 0
  // instead, as there is no such locator.
  uint32_t firstCompiled = package.firstLocator + 1;
  record.SetFirstCompiledLocator(package.locatorCount > 1 ? LocalReference(firstCompiled) : 0);
  uint32_t fixedSize = ClusterFixedSize(package);
  // The tests go by size because the larger records extend the smaller ones at the same address: a
  // system cluster passes both this test and the next, a code package cluster just this one.
  if (fixedSize >= CodePackageClusterFields::size) {
    CodePackageClusterRecord code(record.GetAddress());
    code.SetCodeFlags(package.linkedClasses.empty() ? 0 : CodePackageClusterFields::kHasLinkedClasses);
    for (CodeComponentKind kind : {CodeComponentKind::kClass, CodeComponentKind::kOperation,
                                   CodeComponentKind::kClassOperation, CodeComponentKind::kIntrinsic}) {
      code.SetBase1(kind, package.base[ComponentIndex(kind)]);
      code.SetCount(kind, package.count[ComponentIndex(kind)]);
    }
  }
  if (fixedSize >= SystemPackageClusterFields::size) {
    SystemPackageClusterRecord system(record.GetAddress());
    for (CodeComponentKind kind : {CodeComponentKind::kClass, CodeComponentKind::kOperation,
                                   CodeComponentKind::kClassOperation, CodeComponentKind::kIntrinsic})
      system.SetMainROMCount(kind, package.mainROMCount[ComponentIndex(kind)]);
  }
  // The name follows the fixed fields. Its closing zero byte needs no store, because Write has
  // cleared the volume.
  Address name = record.GetAddress() + fixedSize;
  for (uint32_t i = 0; i < package.name.size(); ++i) Board::Store8(name + i, uint8_t(package.name[i]));
}

// One entry per page of every package, in page order: the package's
// cluster, 0xE000 (0x6000 on its last page), no free locator, the links of
// the package's pages, the page's first locator as a local reference.
void SystemImageWriter::WritePageDirectory() const {
  Address directory = BlockAddress(PageDirectory());
  for (const Package& package : packages_) {
    // Packages fill whole pages one after another, so these loops together reach each entry of the
    // directory once.
    uint32_t first = package.firstLocator / kLocatorsPerPage;
    uint32_t last = (package.firstLocator + package.locatorCount - 1) / kLocatorsPerPage;
    for (uint32_t page = first; page <= last; ++page) {
      PageDirectoryEntry entry(directory + kPageDirectoryEntrySize * page);
      entry.SetCluster(RAMReference(ReferenceTo(package.cluster)));
      entry.SetFlags(page == last ? kLastPageFlags : kPageFlags);
      entry.SetNumFree(0);
      entry.SetFirstFree(-1);
      // The links stay within the package. For pages 2 to 4, page 2 has no previous page, page 3
      // links to 4 and 2, and page 4 has no next one. A package of one page has no link either
      // way.
      entry.SetNextClusterPageIndex(int32_t(page == last ? kNoPage : page + 1));
      entry.SetPrevClusterPageIndex(int32_t(page == first ? kNoPage : page - 1));
      entry.SetSourceLocalReference(LocalReference(page * kLocatorsPerPage));
    }
  }
}

void SystemImageWriter::PatchReferences() const {
  Address list = BlockAddress(ClusterList());
  // The contents of the cluster list were zero until now. With two packages this word is
  // 0x0D000002.
  Board::Store32(list, kReferenceListCode | uint32_t(packages_.size()));
  // References are stored over the block contents, so this has to follow WriteBlocks, which would
  // otherwise put the callers' bytes back on top.
  for (const Item& item : items_)
    for (auto [offset, target] : item.references)
      Board::Store32(volumeStart_ + item.blockOffset + offset, ReferenceTo(target));
}

void SystemImageWriter::DefineSymbols() {
  uint32_t locatorsEnd = kHeapStart + kLocatorSize * locatorCount_;
  uint32_t systemLocators = kHeapStart + kLocatorSize * systemLocators_;
  // Offsets are from the volume start. This one needs volumeSize_, so the symbols are defined
  // after the blocks are written.
  symbols_["_MulticodeSegment_"] = {0, volumeSize_};
  symbols_["_volumeROMLocators"] = {kHeapStart, locatorsEnd - kHeapStart};
  symbols_["_systemROMLocators"] = {systemLocators, locatorsEnd - systemLocators};
  // The package name is part of the symbol, so two packages may use the same indexical name.
  // Within one package a repeated name leaves the symbol at the later indexical.
  for (const Package& package : packages_)
    for (uint32_t item : package.indexicals)
      symbols_["_locator_indexical_" + package.name + "_" + items_[item].name + "_"] = {
          kHeapStart + kLocatorSize * items_[item].locatorIndex, kLocatorSize};
}

void SystemImageWriter::Write() {
  CheckNotWritten();
  // Locators come first: their number decides where the blocks start and how large the page
  // directory is.
  AssignLocators();
  FillSpecialContents();
  // Where the blocks end decides whether the volume fits, before any byte
  // is written.
  uint64_t end = kHeapStart + uint64_t(kLocatorSize) * locatorCount_;
  for (const Package& package : packages_) {
    // Matches the space WriteBlock takes: from 400, a block of 13 bytes moves the end to 424.
    // Blocks fill whole doublewords, so the order of adding need not be that of WriteBlocks. The
    // 64-bit sum cannot wrap before the check below.
    auto add = [&](uint64_t length) { end = (end + HeaderSize(length) + length + 7) & ~uint64_t(7); };
    add(ClusterBlockLength(package));
    for (const auto* list : {&package.classes, &package.linkedClasses, &package.objects, &package.abbreviatedClasses})
      for (uint32_t item : *list) add(items_[item].contents.size());
  }
  const Board::Window* window = Board::AddressSpace::WindowOf(volumeStart_);
  // The limit is the room from the volume start to the window's end, not the window's whole size.
  if (end > window->End() - volumeStart_) throw std::length_error("system image: the volume does not fit the window");

  // Set before the steps below, since BlockAddress refuses to answer until it is.
  written_ = true;
  // Padding and every field the steps below leave alone read 0.
  for (uint32_t offset = 0; offset < end; offset += 4) Board::Store32(volumeStart_ + offset, 0);
  // The blocks go first because this records the offset of each item's contents, which the
  // following steps read.
  uint32_t heapEnd = WriteBlocks();
  volumeSize_ = heapEnd;
  WriteLocators();
  for (const Package& package : packages_) WriteClusterFields(package);
  WritePageDirectory();
  PatchReferences();

  // Also the blocks' offset in the header, which is counted from the heap start: the blocks begin
  // right behind the locators.
  uint32_t locatorsSize = kLocatorSize * locatorCount_;
  WriteSystemImageHeader(volumeStart_, {.absoluteBase = absoluteBase_,
                                        .volumeSize = volumeSize_,
                                        .heapStart = kHeapStart,
                                        .locatorsSize = locatorsSize,
                                        .blocksOffset = locatorsSize,
                                        .heapSize = heapEnd - kHeapStart,
                                        .pageDirectory = ReferenceTo(PageDirectory().index),
                                        .storageVolumeCluster = ReferenceTo(StorageVolumeCluster().index),
                                        .clusterList = ReferenceTo(ClusterList().index),
                                        .optimizedDomesticComponents = kOptimizedDomesticComponents});
  DefineSymbols();
}
