// Whole integrations of a RAM volume and a main ROM, as boots run them: the
// volume's heap taken over where the image lies, what is not kept deleted,
// proxies made over the records, set up, numbered, then
// IntegrateStorageVolumes; the tests look at what each object names
// afterwards. One of the volume's script classes collides with a code
// package's new numbers, and an import of it is split between an export
// and imaginary numbers. The moved form builds the volume with the real
// heap, copies its image byte for byte to another place and takes it over
// there, so that every reference it holds was written for the old base.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ClassWorldFixture/LinkedSystemClasses.h"
#include "ImportWorld.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "RenumberingVolume.h"
#include "SystemImageFixture/SystemClassBlocks.h"
#include "SystemImageFixture/SystemImageWriter.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/RenumberingState.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"

namespace integration_scenario {

using import_world::Name;
using renumbering_volume::kVolumeSize;
using renumbering_volume::RenumberingVolume;
using Writer = SystemImageWriter;

// The main ROM's fixed numbers, above every system class: new ones start
// one above.
inline constexpr uint32_t kFixed[] = {1360, 3000, 40, 600};
// Classes of the main ROM whose objects the test reads word by word.
inline constexpr ClassNumber kNumbers{1290};  // one word of each non-packed format
inline constexpr ClassNumber kClasses{1291};  // seven class numbers
inline constexpr ClassNumber kList{1292};     // no fixed words, a class-number list
// Stored numbers of the volume's packages.
inline constexpr uint32_t kLibClass = 1392;    // Lib: 4 classes, all exported as "Lib"
inline constexpr uint32_t kToolsClass = 1375;  // Tools: 3 classes, 2 operations, 1 class operation, 1 intrinsic
inline constexpr uint32_t kToolsOperation = 3010, kToolsClassOperation = 45, kToolsIntrinsic = 610;
inline constexpr uint32_t kScriptClass = 1365;    // Notes' script class: Tools' new first class
inline constexpr uint32_t kImportedClass = 1385;  // 4 classes of "Lib" from index 2
inline constexpr uint32_t kMarker = 0xCAFEBABE;
// Where the heap's record lies in its volume's image (before the heap).
inline constexpr uint32_t kHeapRecordOffset = 0x100;

// The bytes of an abbreviated class: its word count, then a format per nibble.
inline std::vector<uint8_t> Abbreviated(const std::vector<WordFormat>& formats) {
  std::vector<uint8_t> bytes{uint8_t(formats.size())};
  for (size_t i = 0; i < formats.size(); i += 2)
    bytes.push_back(uint8_t((formats[i] << 4) | (i + 1 < formats.size() ? formats[i + 1] : 0)));
  while (bytes.size() % 4 != 0) bytes.push_back(0);
  return bytes;
}

inline uint32_t ClassOf(RAMReference object) { return Locator::Of(object).FlagsAndClass() & Locator::classMask; }

class IntegrationScenarioTest : public ::testing::Test {
 protected:
  // Moved: the volume is built where the cluster world lies and its image
  // then copied to a place of its own, where it is taken over.
  explicit IntegrationScenarioTest(bool moved = false) {
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    world.SetFixedWords(kPackageExportHashEntriesClass, kDataListFixedSize / 4);
    world.SetFixedWords(kCliqueNameTableClass, CliqueNameTableFields::size / 4);
    for (ClassNumber c :
         {kCliqueTableClass, kRAMVolumeImportTableClass, kROMVolumeImportTableClass, kPackageExportTableClass})
      world.SetFixedWords(c, CliqueTableFields::size / 4);
    world.SetFixedWords(kDynamicInterchangeTableClass, DynamicInterchangeTableFields::size / 4);
    iCannotIntegrateVolume = world.classes.World().NewObject(ClassNumber(600), 8);
    iVolumeConflict = world.classes.World().NewObject(ClassNumber(600), 8);
    for (uint32_t c : {kToolsClass, kToolsClass + 1, kToolsClass + 2, kLibClass})
      rv.DefineClass(ClassNumber(c), {integerWord});
    // A volume's own cluster survives every restart.
    BlockClusterFields(world.volume).SetFlags(BlockClusterFields(world.volume).Flags() | BlockClusterFields::kKeep);
    BuildVolume();
    CommitKeptObjects();
    BuildROM();
    rv.WriteHeader();
    if (moved) MoveVolume();
    image.resize(kVolumeSize);
    Board::ReadBytes(here, image.data(), kVolumeSize);
    SaveNativeHeap();
  }
  ~IntegrationScenarioTest() override {
    DestroyIntegrationProxies(head);
    DeleteAllVolumeRosters();
    Board::AddressSpace::Clear(Board::kROMImage);
  }

  RAMReference NewTable(ClassNumber c) const {
    return RAMReference(uint32_t(ClassMethod(c, kNewClassOperation, Arguments(ArgumentWord(0)))));
  }
  void SetWord(RAMReference block, uint32_t offset, uint32_t value) const {
    Board::Store32(Locator::Of(block).BlockPointer() + offset, value);
  }

  // Lib, Tools and Notes, kept, in this order in the cluster list, with
  // their objects; the volume's import table in the volume's own cluster
  // and Lib's export table in Lib, where integration renumbers them.
  void BuildVolume() {
    scratch = world.NewCluster();
    lib = rv.NewCodePackage(kLibClass, 4);
    tools = rv.NewCodePackage(kToolsClass, 3);
    const uint32_t stored[] = {kToolsClass, kToolsOperation, kToolsClassOperation, kToolsIntrinsic};
    const uint32_t counts[] = {3, 2, 1, 1};
    for (uint32_t k = 0; k < 4; ++k) {
      SetWord(tools, CodePackageClusterFields::CountOffset(CodeComponentKind(k)), counts[k]);
      SetWord(tools, CodePackageClusterFields::Base1Offset(CodeComponentKind(k)), stored[k]);
    }
    notes = rv.NewCluster(kPackageClusterClass);
    old = rv.NewCluster(kPackageClusterClass, 0);
    // The script classes' lists: base 1, and where a renumbering keeps each
    // one's old number meanwhile. Of their own class, which the object
    // walks of renumbering leave alone.
    RAMReference script = rv.NewObject(notes, kScriptClassNumberListClass, {kScriptClass}, 0, classNumberWord);
    WriteReferenceField(notes, ObjectClusterFields::scriptClassNumbersOffset, script);
    RAMReference renumbering = rv.NewObject(notes, kScriptClassNumberListClass, {0}, 0, classNumberWord);
    WriteReferenceField(notes, ObjectClusterFields::scriptClassNumbersForRenumberingOffset, renumbering);

    gCurrentCluster = world.volume;
    RAMReference importTable = NewTable(kRAMVolumeImportTableClass);
    WriteReferenceField(world.volume, StorageVolumeClusterFields::volumeImportTableOffset, importTable);
    std::vector<uint8_t> name = Name("Lib"), none{0};
    ObjectMethod(importTable.Value(), kInsertImportRangeOperation,
                 Arguments(uint32_t(dkClass), HostWord(name.data()), 4u, 2u, kImportedClass, HostWord(none.data())));
    Export(lib, dkClass, "Lib", 4, kLibClass);
    gCurrentCluster = scratch;

    toolsObject = rv.NewObject(tools, ClassNumber(kToolsClass + 2), {9});
    libObject = rv.NewObject(lib, ClassNumber(kLibClass), {8});
    numbers = rv.NewObject(notes, kNumbers,
                           {kMarker, 77, kToolsClass + 1, kToolsOperation + 1, kToolsClassOperation, kToolsIntrinsic,
                            toolsObject.Value(), libObject.Value()});
    classes = rv.NewObject(notes, kClasses,
                           {5, kImportedClass, kImportedClass + 2, kImportedClass + 3, kScriptClass, kLibClass + 1, 100});
    closedHolder = rv.NewObject(old, kClasses,
                                {kImportedClass, kImportedClass + 1, kImportedClass + 2, kImportedClass + 3,
                                 kToolsClass, kLibClass, 5});
    list = rv.NewObject(notes, kList, {kImportedClass + 1, kScriptClass, kToolsClass + 2, 1339}, 0, classNumberWord);
    Locator locator = world.heap.AllocateLocator(ClassNumber(0), notes);
    locator.SetFlagsAndClass(uint32_t(Locator::kIndirect) << Locator::kindPos);
    locator.SetData(numbers.Value());
    indirect = locator.GetAddress();
  }
  // What the kept clusters hold was committed, as it is on a volume that
  // has been in use: a restart that aborts uncommitted changes keeps it.
  void CommitKeptObjects() {
    for (RAMReference cluster : {world.volume, lib, tools, notes, old}) CommitClusterObjects(world.heap, cluster);
  }
  static void CommitClusterObjects(RAMHeap heap, RAMReference cluster) {
    DirectoryOf(heap).EachClusterLocatorRange(
        cluster, false,
        [](Locator first, uint32_t count, void*) {
          for (uint32_t i = 0; i < count; ++i) {
            Locator locator(first.GetAddress() + Locator::size * i);
            if (locator.Kind() == Locator::kFastDispatchedRAM &&
                locator.Generation() == Locator::kGenerationUncommitted)
              locator.SetCommitted();
          }
          return true;
        },
        nullptr);
  }
  // The package's export table, made in the package.
  void Export(RAMReference package, uint8_t kind, const std::string& clique, uint32_t quantity, uint32_t component) {
    // As in the running system, where every integration sets it.
    BlockClusterFields(package).SetSourceRoster(world.roster.GetAddress());
    gCurrentCluster = package;
    RAMReference table = NewTable(kPackageExportTableClass);
    WriteReferenceField(package, PackageClusterFields::exportTableOffset, table);
    std::vector<uint8_t> name = Name(clique);
    uint8_t entry[kPackageExportEntrySize] = {};
    StoreEntryWord(entry + kPackageExportQuantityOffset, quantity);
    StoreEntryWord(entry + kPackageExportComponentOffset, component);
    ObjectMethod(table.Value(), kAddCliqueEntryOperation,
                 Arguments(uint32_t(kind), HostWord(name.data()), HostWord(entry)));
  }

  // The main ROM: System with the fixed numbers, and abbreviated classes
  // for the test's classes and for every class the volume's kept clusters
  // hold objects of: a system class's own fixed format, so that what its
  // objects hold is renumbered as the running system would have it; no
  // fixed words for the others (their extra data by the block).
  void BuildROM() {
    Board::AddressSpace::Clear(Board::kROMImage);
    Writer::PackageId system = writer.AddPackage("System");
    writer.AddClass(system, ClassNumber(1), ClassNumber(1), std::vector<uint8_t>(8));
    writer.AddLinkedClass(system, ClassNumber(1), ClassNumber(1300), std::vector<uint8_t>(8));
    for (uint32_t k = 0; k < 4; ++k) writer.SetMainROMCount(system, CodeComponentKind(k), kFixed[k]);
    writer.AddAbbreviatedClass(system, kNumbers, ClassNumber(1316),
                               Abbreviated({unstructuredWord, integerWord, classNumberWord, operationNumberWord,
                                            classOperationNumberWord, intrinsicNumberWord, strongObjectWord,
                                            weakObjectWord}));
    writer.AddAbbreviatedClass(system, kClasses, ClassNumber(1316), Abbreviated(std::vector<WordFormat>(7, classNumberWord)));
    std::set<uint32_t> held{kList.Value(), kCodePackageClusterClass.Value(), kPackageClusterClass.Value(),
                            kStorageVolumeClusterClass.Value()};
    for (RAMReference cluster : {world.volume, lib, tools, notes, old})
      DirectoryOf(world.heap).EachClusterLocatorRange(
          cluster, false,
          [](Locator first, uint32_t count, void* p) {
            for (uint32_t i = 0; i < count; ++i) {
              Locator locator(first.GetAddress() + Locator::size * i);
              uint32_t c = locator.FlagsAndClass() & Locator::classMask;
              if (locator.Kind() == Locator::kFastDispatchedRAM && c != 0 && c <= kFixed[0])
                static_cast<std::set<uint32_t>*>(p)->insert(c);
            }
            return true;
          },
          &held);
    held.erase(kNumbers.Value());
    held.erase(kClasses.Value());
    for (uint32_t c : held) {
      const LinkedSystemClass* linked = FindLinkedSystemClass(ClassNumber(c));
      writer.AddAbbreviatedClass(system, ClassNumber(c), ClassNumber(1316),
                                 linked == nullptr ? std::vector<uint8_t>{0, 0, 0, 0}
                                                   : AbbreviatedClassBytes(linked->fixedFormat));
    }
    writer.Write();
  }

  // Copies the image to a place of its own, out of reach of the old one,
  // and takes its heap over there; the old place is overwritten, so that
  // nothing can still be read from it. The test's references follow.
  void MoveVolume() {
    Address reserved = world.classes.World().ReserveBelowHeap(kVolumeSize + 0x20000);
    Address to((((reserved.Value() + 0xFFFF) & ~0xFFFFu)) + (here.Value() & 0xFFFF));
    std::vector<uint8_t> bytes(kVolumeSize);
    Board::ReadBytes(here, bytes.data(), kVolumeSize);
    std::memcpy(Board::HostPointer(to), bytes.data(), kVolumeSize);
    // The old heap's record stays readable for the old roster; its blocks go.
    std::memset(Board::HostPointer(here + ClusterWorld::kRecordsSize), 0xEE, kVolumeSize - ClusterWorld::kRecordsSize);
    const uint32_t delta = to - here;
    for (RAMReference* r : {&scratch, &lib, &tools, &notes, &old, &toolsObject, &libObject, &numbers, &classes,
                            &closedHolder, &list})
      *r = RAMReference(r->Value() + delta);
    indirect = indirect + delta;
    written = here;
    here = to;
    Reboot();
  }

  // What a restart does to the heap before integration: the heap taken
  // over where the image lies (finishing what a reset interrupted, moving
  // its own pointers there), what is not kept across a restart deleted,
  // uncommitted changes as well (the restart was not orderly), and a new
  // cluster for the running system's transient objects.
  void Reboot() {
    DestroyIntegrationProxies(head);
    head = nullptr;
    // While the fixture is built (the moved volume's first boot), only
    // the records' rosters are there to go.
    if (nativeHeap.empty())
      DeleteRecordRosters();
    else
      RestartNativeHeap();
    // Nothing stays fastened across a restart.
    FastenedObjects().Reset();
    PrimordialHeapProxy proxy(here);
    bool ok = false;
    RAMHeap heap = RAMHeap::AttachedHeap(here + kHeapRecordOffset, proxy, false, &ok);
    ASSERT_TRUE(ok) << "the heap at " << std::hex << here.Value() << " cannot be taken over";
    heap.EarlyDeleteNonKeepBlocks(true);
    records[0] = {.volumeBase = here, .heap = heap};
    records[1] = {.volumeBase = writer.VolumeStart(), .heap = heap};
    world.heap = heap;
    RebootOtherVolumes();
    scratch = world.NewCluster();
    gCurrentCluster = transientCluster = scratch;
  }
  // Volumes a test adds after the main ROM's record take their heaps over
  // here.
  virtual void RebootOtherVolumes() {}
  // The end of a boot: what was deleted early is released, and the
  // clusters not kept (the last boot's transient ones) go.
  void FinishBoot() { records[0].heap.FinishEarlyDeletingTransient(); }

  // The last integration's rosters go, as at a reboot. A chain's head
  // (the main ROM's) is never unlinked: its chain is emptied here.
  void DeleteRecordRosters() {
    for (IntegrationVolumeRecord& r : records) {
      if (!r.volumeRoster.IsNil()) {
        DeleteRoster(VolumeRoster(r.volumeRoster));
        if (mainROMVolumeRoster == r.volumeRoster) mainROMVolumeRoster = romVolumeRostersTail = kNilAddress;
      }
      r.volumeRoster = kNilAddress;
      r.volumeOK = 1;
    }
  }
  void MakeProxies() {
    DestroyIntegrationProxies(head);
    DeleteRecordRosters();
    head = CreateIntegrationProxies(recordCount, records);
    for (IntegrationVolumeProxy* v = head; v != nullptr; v = v->Next()) v->SecondaryInit();
  }
  // A boot's integration up to IntegrateStorageVolumes: a fresh main
  // interchange table and numbering, the proxies, their numbers.
  void PrepareIntegration() {
    std::fill(std::begin(nextAvailableComponentNumbers), std::end(nextAvailableComponentNumbers), 0);
    MakeProxies();
    AssignDefinedComponentsAndCreateShadowClusters(head);
    systemCluster = FindPersistentCluster(head);
    // The running system's transient cluster lies in the volume's heap
    // under the roster this boot made, as the bring-up finishes it.
    BlockClusterFields(scratch).SetSourceRoster(records[0].volumeRoster);
    gCurrentCluster = scratch;
    mainDynamicInterchangeTable = NewTable(kDynamicInterchangeTableClass);
  }
  // A restart, a whole integration and the end of the boot.
  void BootAndIntegrate() {
    Reboot();
    PrepareIntegration();
    IntegrateStorageVolumes(head);
    FinishBoot();
  }
  void RestoreImage() { std::memcpy(Board::HostPointer(here), image.data(), kVolumeSize); }

  // Native blocks lie in the object world's own main heap, which no
  // integration takes over: a reset can cut its allocations half done.
  // A restart gives every native block back, so the heap (its record, its
  // blocks and the rosters it held) is put back as it was once the volume
  // was built.
  void SaveNativeHeap() {
    Address region = world.classes.World().HeapRegion();
    nativeHeap.resize(MainRAMHeap().HeapEnd() - region);
    Board::ReadBytes(region, nativeHeap.data(), uint32_t(nativeHeap.size()));
    nativeRecord.resize(RAMHeap::size);
    Board::ReadBytes(MainRAMHeapHolder().GetAddress(), nativeRecord.data(), RAMHeap::size);
    Address table = Locator::Of(abbreviatedClassList).BlockPointer();
    classTable.resize(4 + 4 * ClusterWorld::kClassCount);
    Board::ReadBytes(table, classTable.data(), uint32_t(classTable.size()));
    rosterChains = {volumeRostersHead,    volumeRostersTail,   ramVolumeRostersTail,
                    romVolumeRostersTail, mainRAMVolumeRoster, mainROMVolumeRoster};
  }
  void RestartNativeHeap() {
    std::memcpy(Board::HostPointer(world.classes.World().HeapRegion()), nativeHeap.data(), nativeHeap.size());
    std::memcpy(Board::HostPointer(MainRAMHeapHolder().GetAddress()), nativeRecord.data(), nativeRecord.size());
    SetMainRAMHeap(MainRAMHeapHolder());
    std::memcpy(Board::HostPointer(Locator::Of(abbreviatedClassList).BlockPointer()), classTable.data(),
                classTable.size());
    Object_ForgetFixedSizes();
    volumeRostersHead = rosterChains[0];
    volumeRostersTail = rosterChains[1];
    ramVolumeRostersTail = rosterChains[2];
    romVolumeRostersTail = rosterChains[3];
    mainRAMVolumeRoster = rosterChains[4];
    mainROMVolumeRoster = rosterChains[5];
    for (IntegrationVolumeRecord& r : records) r.volumeRoster = kNilAddress;
    mainDynamicInterchangeTable = nilObject;
  }

  // What the objects name, in a fixed order: each one's class and words,
  // the indirect locator's reference.
  std::vector<uint32_t> Held() const {
    std::vector<uint32_t> held;
    const std::pair<RAMReference, uint32_t> objects[] = {{toolsObject, 1}, {libObject, 1}, {numbers, 8},
                                                         {classes, 7},     {closedHolder, 7}, {list, 5}};
    for (auto [object, words] : objects) {
      held.push_back(ClassOf(object));
      for (uint32_t i = 0; i < words; ++i) held.push_back(RenumberingVolume::Word(object, i));
    }
    held.push_back(Locator(indirect).Data());
    return held;
  }
  // What Held() answers after an integration. New numbers: Lib 1361-1364,
  // Tools 1365-1367 (operations 3001-3002, class operation 41, intrinsic
  // 601), Notes' script class 1368; the import of Lib's indices 2 to 5 gets
  // 1363-1364 from the export and an imaginary rest above everything,
  // 1369-1370.
  std::vector<uint32_t> Integrated() const {
    return {1367, 9,  // Tools' object
            1361, 8,  // Lib's object
            kNumbers.Value(), kMarker, 77, 1366, 3002, 41, 601, toolsObject.Value(), libObject.Value(),
            // An active package keeps what active packages define and every
            // number the volume imports, the imaginary rest of the split
            // import too (a package installed later is to satisfy it).
            kClasses.Value(), 5, 1363, 1369, 1370, 1368, 1362, 100,
            // A closed one keeps every number the volume imports as well, and
            // loses what it names of other packages without importing it.
            kClasses.Value(), 1363, 1364, 1369, 1370, 0, 0, 5,
            kList.Value(), (uint32_t(classNumberWord) << ObjectExtraListFormat::wordsFormatPos) | 4, 1364, 1368, 1367,
            1339, numbers.Value()};
  }

  // Every object of the volume's kept clusters as integration leaves it:
  // per locator its offset in the volume, its class word and second word
  // (for a RAM object each word of its data instead of its block pointer).
public:
  struct ObjectWords {
    uint32_t offset;
    uint32_t flagsAndClass;
    uint32_t data;
    std::vector<uint32_t> words;
    bool operator==(const ObjectWords&) const = default;
  };
protected:
  std::vector<ObjectWords> EveryObject() const {
    struct Walk {
      Address volume;
      std::vector<ObjectWords>* objects;
      RAMReference cluster;
      RAMReference clusterList;
    };
    std::vector<ObjectWords> objects;
    Walk walk{here, &objects, nilObject, records[0].heap.ClusterList()};
    for (RAMReference cluster : {world.volume, lib, tools, notes, old})
      walk.cluster = cluster, DirectoryOf(records[0].heap)
          .EachClusterLocatorRange(
              cluster, false,
              [](Locator first, uint32_t count, void* p) {
                Walk& w = *static_cast<Walk*>(p);
                for (uint32_t i = 0; i < count; ++i) {
                  Locator locator(first.GetAddress() + Locator::size * i);
                  ObjectWords object{locator.GetAddress() - w.volume, locator.FlagsAndClass(), locator.Data(), {}};
                  // Blocks of no class are the heap's own (its page
                  // directory), not objects; so is its list of clusters,
                  // which names the transient clusters each boot makes
                  // until the end of the boot deletes them.
                  if (locator.Kind() == Locator::kFastDispatchedRAM &&
                      ((locator.FlagsAndClass() & Locator::classMask) == 0 || locator.Reference() == w.clusterList))
                    continue;
                  if (locator.Kind() == Locator::kFastDispatchedRAM) {
                    // Where the block lies is the heap's choice.
                    object.data = 0;
                    uint32_t size = Object_ObjectSize(locator.Reference());
                    for (uint32_t at = 0; at + 4 <= size; at += 4)
                      object.words.push_back(Board::Load32(locator.BlockPointer() + at));
                    // A cluster's rosters are the ones this boot made.
                    if (locator.Reference() == w.cluster) {
                      for (uint32_t offset : {BlockClusterFields::sourceRosterOffset,
                                              PersistentClusterFields::shadowRosterOffset})
                        if (offset / 4 < object.words.size()) object.words[offset / 4] = 0;
                    }
                  }
                  w.objects->push_back(std::move(object));
                }
                return true;
              },
              &walk);
    return objects;
  }
  // The first difference of two dumps, told by locator and word.
  static std::string FirstDifference(const std::vector<ObjectWords>& a, const std::vector<ObjectWords>& b) {
    if (a.size() != b.size()) return "the number of locators differs";
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] == b[i]) continue;
      std::string at = "locator at volume offset " + std::to_string(a[i].offset) + " (class word " +
                       std::to_string(a[i].flagsAndClass & Locator::classMask) + ")";
      if (a[i].flagsAndClass != b[i].flagsAndClass || a[i].data != b[i].data) return at + ": its own words";
      for (size_t w = 0; w < std::min(a[i].words.size(), b[i].words.size()); ++w)
        if (a[i].words[w] != b[i].words[w])
          return at + ": word " + std::to_string(w) + " " + std::to_string(a[i].words[w]) + " then " +
                 std::to_string(b[i].words[w]);
      return at + ": its size";
    }
    return "none";
  }

  // Integrates and checks what every object names afterwards.
  void ExpectWhatEveryObjectNames();
  // Cuts the integration at each of its stores; each cut is followed by a
  // restart and a new integration, and that by one more boot (checked for
  // every checkStride-th cut).
  void ExpectEveryResetFinishedByTheNextBoot(uint64_t checkStride);
  IntegrationRAMVolumeProxy* Volume() const { return static_cast<IntegrationRAMVolumeProxy*>(head); }

  static Address HeapInfo(Address at) { return SimpleVolumeProxy(at, false).GetAttribute(vaHeapInfo); }

  DebuggerOutputCapture quiet;
  ClusterWorld world;
  AbbreviatedClassVolume persistent{world};
  RenumberingVolume rv{world};
  Writer writer;
  // Where the volume lies, and the base its references were written for.
  Address here = world.region;
  Address written = world.region;
  RAMReference scratch, lib, tools, notes, old;
  RAMReference toolsObject, libObject, numbers, classes, closedHolder, list;
  Address indirect;
  // The main RAM volume's, the main ROM's, and one a test may add.
  IntegrationVolumeRecord records[3];
  uint32_t recordCount = 2;
  IntegrationVolumeProxy* head = nullptr;
  std::vector<uint8_t> image;
  std::vector<uint8_t> nativeHeap, nativeRecord, classTable;
  std::vector<Address> rosterChains;
};

class MovedIntegrationScenarioTest : public IntegrationScenarioTest {
 protected:
  MovedIntegrationScenarioTest() : IntegrationScenarioTest(true) {}
};

inline uint32_t Relative(RAMReference reference, Address from, Address to) {
  return reference.Value() - from.Value() + to.Value();
}

}  // namespace integration_scenario
