/*
 * Builds a one-package ROM volume from the linked system classes and hands the boot the addresses
 * it needs from it. The constructor does the work in a fixed order: the package, the blocks of
 * each class, the indexicals with their objects, the component counts, and last the writer's
 * layout of the volume. Along the way it keeps the writer's item ids in maps, by class number or
 * by name, which the lookups read later. BootSymbols relies on the symbols the writer defines when
 * it writes, so a constructed image can answer it at once.
 */
#include "SystemImageFixture/SystemImage.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Input/InputQueue.h"
#include "Runtime/System/System.h"
#include "ClassWorldFixture/LinkedSystemClasses.h"
#include "SystemImageFixture/SystemClassBlocks.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"

namespace {

// BootSymbols fills the boot's locator array by position in this table, so a row's place matters
// as much as its name. An extra row does not compile, but a missing one would leave a null name at
// the end.
constexpr std::array<SystemImage::Indexical, kBootIndexicalCount> kIndexicals{{
    {"iCannotAllocateMemory", ClassNumber(0)},
    {"iInternalMemory", SystemImage::kMemoryDeviceClass},
    {"iInternalROMMemory", SystemImage::kMemoryDeviceClass},
    {"iStorageCards", kObjectListClass},
    {"iNewItemsGoHere", ClassNumber(0)},
    {"iSystem", kSystemClass},
    {"iInputQueue", kInputQueueClass},
    {"iCurrentScene", ClassNumber(0)},
    {"iCardSlots", kObjectListClass},
    {"iBootScene", boot_services::kSceneClass},
    {"iStoreroom", boot_services::kSceneClass},
    {"iInstallationQueue", boot_services::kInstallationQueueClass},
    {"iCurrentTimeDateOffset", SystemImage::kTimeClass},
}};

// The image's other indexicals, which the bring-up binds by name for the
// layers that register them: the current tool (nil until a boot chooses
// one) and the list the repair of the packages' holes fills and empties.
constexpr SystemImage::Indexical kOtherIndexicals[] = {
    {"iCurrentTool", ClassNumber(0)},
    {"iMakeActiveList", kObjectListClass},
};

// An empty list of strong references: element format 13, count 0.
constexpr uint32_t kEmptyObjectListHeader = 13u << 24;

// The words of an instance's fixed part.
uint32_t FixedWords(ClassNumber number) {
  // The linked class has one format byte per word, so the size of its format is the word count. A
  // class that is not linked and has no case below gets 0 words.
  const LinkedSystemClass* linked = FindLinkedSystemClass(number);
  uint32_t words = linked == nullptr ? 0 : uint32_t(linked->fixedFormat.size());
  // The larger count wins, so the system object has room for its module's fields even if the
  // linked class gives fewer words or is not linked.
  if (number == kSystemClass) return std::max(words, SystemFields::fieldWords);
  if (number == SystemImage::kMemoryDeviceClass && linked == nullptr) return SystemImage::kMemoryDeviceStandInWords;
  if (number == SystemImage::kTimeClass && linked == nullptr) return SystemImage::kTimeWords;
  return words;
}

// The lowest and highest number the classes use for one kind of component.
struct Range {
  // 0 in both fields means that no number has been seen, so component numbers must start at 1.
  // Widening by 5, 3 and 9 gives first 3, last 9 and a count of 7.
  uint32_t first = 0;
  uint32_t last = 0;
  void Widen(uint32_t number) {
    if (first == 0 || number < first) first = number;
    last = std::max(last, number);
  }
  // Without the test an untouched range would count 0 - 0 + 1 = 1 component.
  uint32_t Count() const { return last == 0 ? 0 : last - first + 1; }
};

}  // namespace

std::span<const SystemImage::Indexical> SystemImage::Indexicals() { return kIndexicals; }
std::span<const SystemImage::Indexical> SystemImage::OtherIndexicals() { return kOtherIndexicals; }

SystemImage::SystemImage(Address volumeStart) : writer_(volumeStart) {
  // The later steps add to this package, and SetComponentCounts reads the class count AddClasses
  // leaves. Write comes last because the writer refuses additions after it.
  system_ = writer_.AddPackage("System");
  AddClasses();
  AddIndexicals();
  SetComponentCounts();
  writer_.Write();
}

void SystemImage::AddClasses() {
  const std::vector<LinkedSystemClass>& classes = TheLinkedSystemClasses().classes;  // by number
  for (const LinkedSystemClass& linked : classes) {
    uint32_t number = linked.number.Value();
    // The unlinked form goes first: the writer refuses a linked form of a class number it does not
    // have yet.
    unlinked_.emplace(number, writer_.AddClass(system_, linked.number, SystemUnlinkedClassClass(linked),
                                               SystemUnlinkedClassBytes(linked)));
    linked_.emplace(number, writer_.AddLinkedClass(system_, linked.number, linked.classOfClassObject,
                                                   SystemClassObjectBytes(linked)));
    abbreviated_.emplace(number, writer_.AddAbbreviatedClass(system_, linked.number, kAbbreviatedClassClass,
                                                             AbbreviatedClassBytes(linked.fixedFormat)));
  }
  // The class range starts at 1 when Object is among the classes.
  if (classes.empty() || classes.front().number.Value() != 1)
    throw std::logic_error("system image: the linked classes have no class 1");
  // The classes are in number order, so the last one has the highest number. Gaps count too:
  // classes 1, 2 and 5 give 5.
  classCount_ = classes.back().number.Value();
}

void SystemImage::AddIndexicals() {
  for (const Indexical& indexical : kIndexicals) AddIndexical(indexical);
  for (const Indexical& indexical : kOtherIndexicals) AddIndexical(indexical);
}

void SystemImage::AddIndexical(const Indexical& indexical) {
  std::optional<SystemImageWriter::ItemId> object;
  if (!indexical.objectClass.IsZero()) {
    // The fixed part is four zero bytes per word; an object list's list word is added behind it.
    std::vector<uint8_t> contents(4 * FixedWords(indexical.objectClass), 0);
    SystemImageWriter::BlockOptions options;
    if (indexical.objectClass == kObjectListClass) {
      // The list word goes in high byte first, as 0D 00 00 00. The extraIsList option then marks
      // the block as ending in a list.
      for (int shift = 24; shift >= 0; shift -= 8) contents.push_back(uint8_t(kEmptyObjectListHeader >> shift));
      options.extraIsList = true;
    }
    // The object is added before its indexical, which needs the item id. Each call makes an object
    // of its own, so two indexicals of one class, such as the two memory devices, never share one.
    object = writer_.AddObject(system_, indexical.objectClass, std::move(contents), options);
  }
  indexicals_[indexical.name] = {writer_.AddIndexical(system_, indexical.name, object), object};
}

void SystemImage::SetComponentCounts() {
  Range operations, classOperations, intrinsics;
  for (const LinkedSystemClass& linked : TheLinkedSystemClasses().classes) {
    for (const MethodEntry& method : linked.operations) operations.Widen(method.Number());
    for (const MethodEntry& method : linked.classOperations) classOperations.Widen(method.Number());
    for (const MethodEntry& method : linked.intrinsics) intrinsics.Widen(method.Number());
  }
  const std::pair<CodeComponentKind, const Range*> kinds[] = {{CodeComponentKind::kOperation, &operations},
                                                              {CodeComponentKind::kClassOperation, &classOperations},
                                                              {CodeComponentKind::kIntrinsic, &intrinsics}};
  // Just the main-ROM count is set for classes: the writer derives their range from the classes
  // added and refuses one given from here.
  mainROMCounts_[uint32_t(CodeComponentKind::kClass)] = classCount_;
  writer_.SetMainROMCount(system_, CodeComponentKind::kClass, classCount_);
  for (const auto& [kind, range] : kinds) {
    // The range counts from the lowest number used, the main-ROM count from 1. Operations 3 to 9
    // give base 3, count 7 and main-ROM count 9; a kind without methods gives zeros.
    writer_.SetComponentRange(system_, kind, range->first, range->Count());
    mainROMCounts_[uint32_t(kind)] = range->last;
    writer_.SetMainROMCount(system_, kind, range->last);
  }
}

SystemImageWriter::ItemId SystemImage::Find(const Items& items, ClassNumber number) {
  auto found = items.find(number.Value());
  if (found == items.end()) throw std::out_of_range("system image: no class " + std::to_string(number.Value()));
  return found->second;
}

SystemImageWriter::ItemId SystemImage::IndexicalItem(const std::string& name) const {
  auto found = indexicals_.find(name);
  if (found == indexicals_.end()) throw std::out_of_range("system image: no indexical " + name);
  return found->second.first;
}

std::optional<SystemImageWriter::ItemId> SystemImage::IndexicalObject(const std::string& name) const {
  // Called for its check alone: an unknown name throws here with a message, so the lookup below
  // always finds its entry.
  IndexicalItem(name);
  return indexicals_.at(name).second;
}

SystemImageSymbols SystemImage::BootSymbols() const {
  SystemImageSymbols symbols{};
  // FindSymbol gives an offset in the volume, so the start is added; SymbolAddress below already
  // gives an address. The locator names must match, character for character, those the writer's
  // DefineSymbols builds from the package and indexical names.
  symbols.multicodeSegment = VolumeStart() + writer_.FindSymbol("_MulticodeSegment_").offset;
  for (uint32_t i = 0; i < kBootIndexicalCount; ++i)
    symbols.indexicalLocators[i] =
        writer_.SymbolAddress(std::string("_locator_indexical_System_") + kIndexicals[i].name + "_");
  for (const Indexical& indexical : kOtherIndexicals)
    AddOtherIndexicalLocator(symbols, indexical.name,
                             writer_.SymbolAddress(std::string("_locator_indexical_System_") + indexical.name + "_"));
  return symbols;
}
