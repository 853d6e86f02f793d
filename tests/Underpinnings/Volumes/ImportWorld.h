// A RAM volume and a main ROM for the tests of imports, exports and the
// import checks: the cluster world's heap as a RAM volume whose storage
// volume cluster has an import table, package clusters made in it with
// export tables, objects and package data, and a ROM image whose System
// package numbers classes up to 1400 and has the abbreviated classes 5
// (one strong object word: holders that can do without their target) and
// 1348 (the same word, in a class whose components count as hard). Class
// 6 has no abbreviated class: its objects hold nothing the checks see.
//
// The main dynamic interchange table is a fresh one. Clique names are
// written as texts store them: 16-bit characters, most significant byte
// first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SystemImageFixture/SystemImageWriter.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/CliqueTable.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageDataFields.h"
#include "Underpinnings/Packages/PackageExportTable.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"

namespace import_world {

inline constexpr ClassNumber kSoftClass{5};
inline constexpr ClassNumber kHardClass{1348};
inline constexpr ClassNumber kPlainClass{6};
inline constexpr uint32_t kMainROMClasses = 1400;


// A clique name: a length byte, then each character as two bytes.
inline std::vector<uint8_t> Name(const std::string& text) {
  std::vector<uint8_t> name{uint8_t(2 * text.size())};
  for (char c : text) {
    name.push_back(0);
    name.push_back(uint8_t(c));
  }
  return name;
}

class ImportWorld {
 public:
  ImportWorld() {
    world.classes.DefineClass(ClassNumber(600), {.precedence = {1}});
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    world.SetFixedWords(kPackageExportHashEntriesClass, kDataListFixedSize / 4);
    world.SetFixedWords(kCliqueNameTableClass, CliqueNameTableFields::size / 4);
    for (ClassNumber c : {kCliqueTableClass, kRAMVolumeImportTableClass, kROMVolumeImportTableClass,
                          kPackageExportTableClass})
      world.SetFixedWords(c, CliqueTableFields::size / 4);
    world.SetFixedWords(kDynamicInterchangeTableClass, DynamicInterchangeTableFields::size / 4);
    gCurrentCluster = world.NewCluster();
    for (RAMReference* exception : {&iCannotFindIndex, &iCannotFindElement, &iCannotUseParameters,
                                    &iCannotIntegrateVolume, &iVolumeConflict})
      *exception = world.classes.World().NewObject(ClassNumber(600), 8);
    importTable = NewObject(kRAMVolumeImportTableClass);
    WriteReferenceField(world.volume, StorageVolumeClusterFields::volumeImportTableOffset, importTable);
    mainDynamicInterchangeTable = NewObject(kDynamicInterchangeTableClass);
    BuildROM();
    InitRAMVolumeHeader(world.region, ClusterWorld::kRecordsSize + 0x80000, world.heap, world.volume);
    records[0] = {.volumeBase = world.region, .heap = world.heap};
    records[1] = {.volumeBase = writer.VolumeStart(), .heap = world.heap};
    SetNextNumbers(kMainROMClasses);
  }
  ~ImportWorld() {
    DestroyIntegrationProxies(head);
    DeleteAllVolumeRosters();
    Board::AddressSpace::Clear(Board::kROMImage);
  }
  ImportWorld(const ImportWorld&) = delete;
  ImportWorld& operator=(const ImportWorld&) = delete;

  // The next class number handed out is highestClass + 1.
  static void SetNextNumbers(uint32_t highestClass) {
    std::fill(std::begin(nextAvailableComponentNumbers), std::end(nextAvailableComponentNumbers), 0);
    InitComponentNumbersWorldBases(highestClass, 3000, 100, 600);
  }

  RAMReference NewObject(ClassNumber c) {
    return RAMReference(uint32_t(ClassMethod(c, kNewClassOperation, Arguments(ArgumentWord(0)))));
  }

  // A kept package cluster of the volume, active unless asked otherwise.
  RAMReference NewPackage(bool active = true, ClassNumber c = kPackageClusterClass) {
    uint32_t size = c == kPackageClusterClass ? PackageClusterFields::size : CodePackageClusterFields::size;
    RAMReference cluster = world.heap.NewRawCluster(c, size);
    BlockClusterFields(cluster).SetFlags(BlockClusterFields::kKeep);
    // Its objects live in the heap of the volume that holds it.
    BlockClusterFields(cluster).SetSourceRoster(FindVolumeRosterByAddress(Locator::Of(cluster).BlockPointer()).GetAddress());
    if (active) WriteByteField(cluster, PackageClusterFields::flagsOffset, PackageClusterFields::kActive);
    return cluster;
  }
  static uint8_t PackageFlags(RAMReference cluster) {
    return uint8_t(ReadByteField(cluster, PackageClusterFields::flagsOffset));
  }
  static bool Active(RAMReference cluster) { return (PackageFlags(cluster) & PackageClusterFields::kActive) != 0; }
  static bool Failed(RAMReference cluster) {
    return (PackageFlags(cluster) & PackageClusterFields::kActivateFailed) != 0;
  }

  void Export(RAMReference package, uint8_t kind, const std::string& clique, uint32_t quantity, uint32_t component) {
    RAMReference table = ReadReferenceField(package, PackageClusterFields::exportTableOffset);
    if (table.IsNil()) {
      table = NewObject(kPackageExportTableClass);
      WriteReferenceField(package, PackageClusterFields::exportTableOffset, table);
    }
    std::vector<uint8_t> name = Name(clique);
    uint8_t entry[kPackageExportEntrySize] = {};
    StoreEntryWord(entry + kPackageExportQuantityOffset, quantity);
    StoreEntryWord(entry + kPackageExportComponentOffset, component);
    ObjectMethod(table.Value(), kAddCliqueEntryOperation,
                 Arguments(uint32_t(kind), HostWord(name.data()), HostWord(entry)));
  }

  void Import(uint8_t kind, const std::string& clique, uint32_t quantity, uint32_t index, uint32_t component) {
    std::vector<uint8_t> name = Name(clique);
    std::vector<uint8_t> none{0};
    ObjectMethod(importTable.Value(), kInsertImportRangeOperation,
                 Arguments(uint32_t(kind), HostWord(name.data()), quantity, index, component, HostWord(none.data())));
  }

  // An object of the package whose first word is `word`.
  RAMReference Holder(RAMReference package, ClassNumber c, uint32_t word) {
    RAMReference object = world.heap.NewRelocatableBlock(4, 0, package, c);
    Board::Store32(Locator::Of(object).BlockPointer(), word);
    return object;
  }
  // A slow indexical of the package whose target is `target`.
  void SlowIndexical(RAMReference package, uint32_t target) {
    Locator locator = world.heap.AllocateLocator(kPlainClass, package);
    locator.SetFlagsAndClass((uint32_t(Locator::kIndirectSlow) << Locator::kindPos) | kPlainClass.Value());
    locator.SetData(target);
  }
  // Package data whose missingCliqueNames text holds the lines.
  void MissingCliqueNames(RAMReference package, const std::string& lines) {
    RAMReference text = world.heap.NewRelocatableBlock(uint32_t(2 + 2 * lines.size()), 0, package, kPlainClass);
    Address bytes = Locator::Of(text).BlockPointer();
    Board::Store8(bytes, 0xFF);
    Board::Store8(bytes + 1, uint8_t(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) Board::Store16(bytes + 2 + 2 * uint32_t(i), uint8_t(lines[i]));
    RAMReference data = world.heap.NewRelocatableBlock(PackageDataFields::size, 0, package, kPlainClass);
    Board::Store32(Locator::Of(data).BlockPointer() + PackageDataFields::missingCliqueNamesOffset, text.Value());
    WriteWordField(package, PackageClusterFields::packageDataOffset, data.Value());
  }
  // A reference of the running system that no package of the volume defines.
  RAMReference Outside() { return world.classes.World().NewObject(ClassNumber(600), 8); }

  // The proxies of both volumes, set up as integration sets them up
  // before it collects exports.
  IntegrationVolumeProxy* Make() {
    head = CreateIntegrationProxies(2, records);
    for (IntegrationVolumeProxy* volume = head; volume != nullptr; volume = volume->Next()) volume->SecondaryInit();
    return head;
  }
  IntegrationVolumeProxy* RAM() const { return head; }
  IntegrationVolumeProxy* ROM() const { return head == nullptr ? nullptr : head->Next(); }
  IntegrationClusterProxy* ProxyOf(RAMReference cluster) const { return RAM()->LookupClusterProxy(cluster); }

  ClusterWorld world;
  SystemImageWriter writer;
  SystemImageWriter::PackageId system;
  RAMReference importTable;
  IntegrationVolumeRecord records[2];
  IntegrationVolumeProxy* head = nullptr;

 private:
  void BuildROM() {
    Board::AddressSpace::Clear(Board::kROMImage);
    system = writer.AddPackage("System");
    for (uint32_t c = 1; c <= 3; ++c) writer.AddClass(system, ClassNumber(c), ClassNumber(1303), std::vector<uint8_t>(8));
    for (uint32_t c = 1; c <= 3; ++c)
      writer.AddLinkedClass(system, ClassNumber(c), ClassNumber(1300), std::vector<uint8_t>(8));
    writer.SetMainROMCount(system, CodeComponentKind::kClass, kMainROMClasses);
    for (ClassNumber c : {kSoftClass, kHardClass})
      writer.AddAbbreviatedClass(system, c, ClassNumber(1316), {1, 0xD0, 0, 0});
    writer.Write();
  }
};

}  // namespace import_world
