// The places outside the objects' reference words that hold references to
// locators a compaction moves: the dynamic interchange table's locator
// entries, a volume's import table, the system's global references, a ROM
// volume's page indirections, and the keys of closed hash tables. After a
// run each must name the object it named before.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ClassWorldFixture/ReferenceHolders.h"
#include "ObjectWorldFixture/MemorySnapshot.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/MemoryManager/LocatorCompaction.h"
#include "Underpinnings/MemoryManager/LocatorCompactionAtBoot.h"
#include "Underpinnings/MemoryManager/LocatorCompactionHashKeys.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/CliqueTable.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryException.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"

namespace {

constexpr ClassNumber kHolderClass{1563};
// Indexes of the 18 holders destroyed out of 120, which leaves 102 live. The tests below use 4 and
// 65 as destroyed holders and rely on the others they name being live, so check them when changing
// this list.
const std::vector<uint32_t> kFreed = {0, 4, 5, 9, 30, 31, 32, 33, 34, 35, 60, 61, 62, 63, 64, 65, 66, 90};

// Builds a length-prefixed name: "one" becomes the bytes 3, 'o', 'n', 'e'. The length has to fit
// in one byte, so texts are limited to 255 characters.
std::vector<uint8_t> Name(const std::string& text) {
  std::vector<uint8_t> name(text.size() + 1);
  name[0] = uint8_t(text.size());
  for (size_t i = 0; i < text.size(); ++i) name[i + 1] = uint8_t(text[i]);
  return name;
}

// Holds a volume of numbered holders and the tables that refer to them. A test fills a table with
// holders' references, runs a compaction and asks HolderOf which holder each stored reference
// names now. HolderOf is public because the import table test's callback calls it through a plain
// pointer to this class, where protected access would not compile.
class LocatorCompactionTablesTest : public ::testing::Test {
 public:
  // The holder a reference names now: its number, -1 for none.
  int32_t HolderOf(uint32_t reference) const {
    // The top bit must be clear and the low three bits must be 4: 0x1004 passes, while 0 and
    // 0x1000 do not. Such words give -1 before any locator is read through them.
    if ((reference & 0x80000007) != 4) return -1;
    Locator locator = Locator::Of(RAMReference(reference));
    if (locator.Kind() != Locator::kFastDispatchedRAM ||
        (locator.FlagsAndClass() & Locator::classMask) != kHolderClass.Value())
      return -1;
    // A holder carries its number in the word at offset 8 of its block, combined with a tag that
    // is masked off here. The number travels with the object, so it identifies the holder after
    // its locator has changed.
    return int32_t(Board::Load32(locator.BlockPointer() + 8) & ~ReferenceHolders::kIdTag);
  }

 protected:
  LocatorCompactionTablesTest() {
    world.classes.DefineClass(kTestExceptionClass, {.precedence = {1}});
    // The sizes are given in bytes and the call takes words, hence the divisions by 4. The classes
    // are described before any test creates an object of them.
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    world.SetFixedWords(kCliqueNameTableClass, CliqueNameTableFields::size / 4);
    world.SetFixedWords(kRAMVolumeImportTableClass, CliqueTableFields::size / 4);
    world.SetFixedWords(kDynamicInterchangeTableClass, DynamicInterchangeTableFields::size / 4);
    InstallSystemExceptions(world.classes.World());
    for (RAMReference* exception : {&iCannotFindIndex, &iCannotFindElement})
      *exception = world.classes.World().NewObject(kTestExceptionClass, 8);
    record = LocatorCompactionInfo(world.region + 0x800);
    // A cleared record has state 0, so the run starts from its beginning and does not resume from
    // whatever the memory held.
    for (uint32_t offset = 0; offset < LocatorCompactionInfo::kReservedSize; offset += 4)
      Board::Store32(record.GetAddress() + offset, 0);
    made.Build(120, kFreed);
    // The tables are objects of the volume too, in a cluster of their own:
    // the holders' freed locators stay free.
    gCurrentCluster = world.NewCluster();
  }
  ~LocatorCompactionTablesTest() override {
    // These are globals that outlast the test; left as they are, the next test would start with a
    // volume list and a map that belong to a destroyed world.
    locatorCompactionNumVolumes = 0;
    locatorCompactionInterchangeEntries = nilObject;
    DiscardLocatorCompactionMap();
  }

  // Sets the volume count to 1, so a test with a second volume must add it after this call.
  void SetUpRun() {
    locatorCompactionVolumes[0] = LocatorCompactionDataForHeap(world.heap, record, world.roster.GetAddress());
    locatorCompactionNumVolumes = 1;
  }
  // Locators move during the run, so references kept in host variables are stale afterwards and
  // tables have to be found again with FindOnly. A failed ASSERT ends only this helper and the
  // calling test goes on, which lets it put back the globals it changed.
  void Run() {
    ClearDebugLog();
    ASSERT_TRUE(PerformLocatorCompaction(false));
    EXPECT_EQ(made.FirstFault(), "");
    EXPECT_EQ(world.heap.CheckConsistency(3), 0u) << (DebugLogLines().empty() ? "" : DebugLogLines().front());
  }

  // Gives the reference from when the holder was built, also after a run and also for a destroyed
  // holder. Tests use it to fill tables beforehand and to tell afterwards whether an object moved.
  uint32_t Holder(uint32_t number) const { return made.holders[number].Value(); }

  RAMReference NewObjectOf(ClassNumber classNumber, ArgumentWord parameters = 0) {
    return RAMReference(uint32_t(ClassMethod(classNumber, kNewClassOperation, Arguments(parameters))));
  }
  // The only object of the class in the volume, wherever it lies now.
  RAMReference FindOnly(ClassNumber classNumber) const {
    // Scans every slot of every locator page and keeps the last match, so the answer is meaningful
    // only while the volume has a single object of the class. With no match the default reference
    // is returned.
    RAMReference found;
    LocatorPageDirectory directory = DirectoryOf(world.heap);
    for (int32_t page = 0; page < int32_t(directory.NumLocatorPages()); ++page)
      for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
        Locator locator = directory.LocatorFromPageIndex(page).LocatorAt(slot);
        if (locator.Kind() == Locator::kFastDispatchedRAM &&
            (locator.FlagsAndClass() & Locator::classMask) == classNumber.Value())
          found = locator.Reference();
      }
    return found;
  }

  DebuggerOutputCapture quiet_;
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  ReferenceHolders made{world, kHolderClass};
  LocatorCompactionInfo record{kNilAddress};
};

TEST_F(LocatorCompactionTablesTest, TheInterchangeTablesLocatorEntriesNameTheirObjectsAndItsInverseIndexFindsThem) {
  RAMReference table = NewObjectOf(kDynamicInterchangeTableClass);
  const std::map<std::string, uint32_t> exports = {{"first", 3}, {"middle", 50}, {"last", 119}};
  for (const auto& [text, number] : exports) {
    std::vector<uint8_t> name = Name(text);
    ObjectMethod(table.Value(), kAddExportOperation,
                 Arguments(uint32_t(dkLocator), HostWord(name.data()), 1u, Holder(number), uint32_t(dsExport)));
  }
  // Numbers of another kind are no references.
  std::vector<uint8_t> classes = Name("classes");
  // The class entry gets the very bits of holder 7's reference. Only its kind, dkClass, tells the
  // run to leave it alone, so a run that went by the value's looks would change it.
  uint32_t classNumber = Holder(7);
  ObjectMethod(table.Value(), kAddExportOperation,
               Arguments(uint32_t(dkClass), HostWord(classes.data()), 1u, classNumber, uint32_t(dsExport)));

  // The boot's compaction, with this volume as the main RAM one.
  const Address savedMain = mainRAMVolumeRoster;
  const RAMReference savedTable = mainDynamicInterchangeTable;
  // SetUpRun is not used here: CompactLocators is to find the volume, its table and its record by
  // itself through these globals and the heap's field.
  mainRAMVolumeRoster = world.roster.GetAddress();
  mainDynamicInterchangeTable = table;
  world.heap.SetLocatorCompactionInfoVolumeHeaderAddress(record.GetAddress());
  CompactLocators();
  // The table is an object of the volume and may have moved as well. Its new reference is in the
  // global, so it must be fetched before the saved value overwrites it.
  table = mainDynamicInterchangeTable;
  mainRAMVolumeRoster = savedMain;
  mainDynamicInterchangeTable = savedTable;
  world.heap.SetLocatorCompactionInfoVolumeHeaderAddress(kNilAddress);

  EXPECT_EQ(record.State(), kLocatorCompactionStateNone);
  EXPECT_EQ(made.FirstFault(), "");
  uint32_t moved = 0;
  for (const auto& [text, number] : exports) {
    SCOPED_TRACE(text);
    std::vector<uint8_t> name = Name(text);
    uint32_t quantity = 0, component = 0;
    ObjectMethod(table.Value(), kFindExportOperation,
                 Arguments(uint32_t(dkLocator), HostWord(name.data()), HostWord(&quantity), HostWord(&component)));
    EXPECT_EQ(HolderOf(component), int32_t(number));
    // Counts the exports whose reference changed. If none did, all the lookups would succeed even
    // with a run that never touched the table, so at least one is required below.
    moved += component != Holder(number) ? 1 : 0;
    // The inverse index leads from the object's new reference to its clique.
    uint8_t found[kNameBufferSize] = {};
    uint32_t foundQuantity = 0, index = 0, first = 0;
    ObjectMethod(table.Value(), kFindCliqueOperation,
                 Arguments(uint32_t(dkLocator), component, HostWord(found), HostWord(&foundQuantity),
                           HostWord(&index), HostWord(&first)));
    // The name comes back length-prefixed: found[0] is the length and the characters start at
    // found + 1.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(found + 1), found[0]), text);
  }
  EXPECT_GT(moved, 0u) << "the run moved the exported objects";
  uint32_t quantity = 0, component = 0;
  ObjectMethod(table.Value(), kFindExportOperation,
               Arguments(uint32_t(dkClass), HostWord(classes.data()), HostWord(&quantity), HostWord(&component)));
  EXPECT_EQ(component, classNumber);
}

TEST_F(LocatorCompactionTablesTest, TheSystemsGlobalReferencesNameTheirObjectsAndOnesToFreeLocatorsAreNil) {
  struct Global {
    RAMReference* slot;
    int32_t holder;  // -1: a destroyed one
  };
  // Static because its address is registered with the compaction, which writes through it. The
  // registration is dropped at the end of the test.
  static RAMReference registered;
  // The out-of-memory exception names a destroyed holder.
  const std::vector<Global> globals = {{&gAllPackagesList, 10},
                                       {&gOutOfMemoryException, -1},
                                       {&mainDynamicInterchangeTable, 12},
                                       {&directDispatchObjectList, 13},
                                       {&registered, 110}};
  // The slots are real system globals, so each value is saved before a holder's reference replaces
  // it. Holder 4 stands in for the destroyed one, whose locator is free.
  std::map<RAMReference*, RAMReference> saved;
  for (const Global& global : globals) {
    saved.emplace(global.slot, *global.slot);
    *global.slot = made.holders[global.holder < 0 ? 4 : uint32_t(global.holder)];
  }
  RegisterLocatorCompactionException(&registered);
  SetUpRun();
  Run();
  // The holders are looked up before the slots get their old values back. Only EXPECT is used in
  // this loop, so a mismatch cannot skip the restoring.
  for (const Global& global : globals) {
    if (global.holder < 0) {
      EXPECT_EQ(*global.slot, nilObject);
    } else {
      EXPECT_EQ(HolderOf(global.slot->Value()), global.holder);
    }
  }
  ForgetLocatorCompactionExceptions();
  for (const auto& [slot, value] : saved) *slot = value;
}

TEST_F(LocatorCompactionTablesTest, AVolumeImportTablesLocatorEntriesNameTheirObjectsWithNothingSavedLeft) {
  RAMReference table = NewObjectOf(kRAMVolumeImportTableClass);
  auto insert = [&](const std::string& clique, uint32_t index, uint32_t component) {
    std::vector<uint8_t> name = Name(clique), package = Name("");
    ObjectMethod(table.Value(), kInsertImportRangeOperation,
                 Arguments(uint32_t(dkLocator), HostWord(name.data()), 1u, index, component, HostWord(package.data())));
  };
  insert("one", 0, Holder(20));
  // Holders of two clusters are no run: one entry, two numberings.
  insert("split", 0, Holder(40));
  // Index 1 follows index 0 of the same clique, but the two references do not follow each other.
  // The entry therefore has to keep both, in component1 and component2, and each must be
  // renumbered separately.
  insert("split", 1, Holder(41));
  insert("gone", 0, Holder(65));
  // Hangs the table on the volume's cluster object; this is the only link from the volume to the
  // table that the test makes.
  Board::Store32(Locator::Of(world.volume).BlockPointer() + StorageVolumeClusterFields::volumeImportTableOffset,
                 table.Value());
  SetUpRun();
  Run();

  struct Entry {
    int32_t component, component1, component2;
    uint32_t saved;
  };
  // The callback captures nothing, so it can be passed as a plain function. What it needs, the
  // fixture and the map to fill, reaches it through the untyped last argument.
  struct Walk {
    const LocatorCompactionTablesTest* test;
    std::map<std::string, Entry> entries;
  } walk{this, {}};
  SimpleEarlyEachVolumeImportTableImport(
      FindOnly(kRAMVolumeImportTableClass), true,
      [](uint8_t, const uint8_t* clique, uint32_t, uint32_t, uint32_t, uint32_t component, uint32_t component1,
         uint32_t component2, uint32_t oldComponent1, uint32_t oldComponent2, void* p) -> uint32_t {
        auto* walk = static_cast<Walk*>(p);
        // A zero reference gives -2 and a nonzero one that names no holder gives -1, so an entry
        // properly cleared to nil is not confused with one left pointing at something wrong.
        auto holder = [&](uint32_t reference) { return reference == 0 ? -2 : walk->test->HolderOf(reference); };
        std::string text(reinterpret_cast<const char*>(clique + 1), clique[0]);
        // Joining the two saved components with OR gives zero only if both were cleared, so one
        // comparison per entry is enough at the end.
        walk->entries[text] = {holder(component), holder(component1), holder(component2),
                               oldComponent1 | oldComponent2};
        return erContinue;
      },
      &walk);
  std::map<std::string, Entry>& entries = walk.entries;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries["one"].component, 20);
  EXPECT_EQ(entries["split"].component1, 40);
  EXPECT_EQ(entries["split"].component2, 41);
  // A destroyed object's entry holds nil.
  EXPECT_EQ(entries["gone"].component, -2);
  for (const auto& [text, entry] : entries) EXPECT_EQ(entry.saved, 0u) << text;
}

TEST_F(LocatorCompactionTablesTest, AROMVolumesPageIndirectionsNameTheirLocatorsAfterTheRun) {
  ROMVolumeRoster rom = ROMVolumeRoster::New(
      {.volumeBase = Address(0x30000000), .volumeEnd = Address(0x30010000), .heapBegin = Address(0x30000000),
       .heapEnd = Address(0x3000FFFF)});
  ASSERT_FALSE(rom.IsNil());
  const ROMVolumeRoster::SimpleIDMapSetup setups[3] = {};
  rom.SetUpRosterMaps(3, 0, 0, setups, 0);
  Address array(Board::Load32(rom.GetAddress() + ROMVolumeRoster::pageIndirectionArrayOffset));
  const uint32_t numbers[3] = {21, 52, 118};
  for (uint32_t k = 0; k < 3; ++k) Board::Store32(array + 4 * k, Holder(numbers[k]));
  SetUpRun();
  // Added after SetUpRun, which fills place 0 and resets the count. It names the same RAM heap
  // because the indirections refer to locators there, and it has no record of its own: the run's
  // state is kept by the first volume.
  locatorCompactionVolumes[1] = {.heap = world.heap.GetAddress(), .roster = rom.GetAddress(), .isROM = true};
  locatorCompactionNumVolumes = 2;
  Run();
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(HolderOf(Board::Load32(array + 4 * k)), int32_t(numbers[k])) << k;
  rom.Delete();
}

TEST_F(LocatorCompactionTablesTest, AClosedHashTableFindsEveryObjectUnderItsNewPlace) {
  NewFixedListParameters parameters{150};
  RAMReference table = NewObjectOf(kClosedObjectHashTableClass, HostWord(&parameters));
  uint32_t live = 0;
  for (uint32_t i = 0; i < made.holders.size(); ++i) {
    if (!made.live[i]) continue;
    // Each holder's number is stored as the datum under its reference, so a later lookup can prove
    // that the entry found belongs to that object. A negative result means the entry was not
    // added.
    ASSERT_GE(int32_t(ObjectMethod(table.Value(), kAddEntryAndDataOperation, Arguments(Holder(i), i))), 0);
    ++live;
  }
  // The first pages stay where they are: their keys keep the mark. (The
  // destroyed holders' references there are left as they are, so the
  // holders' own check does not apply.)
  LocatorPageDirectory directory = DirectoryOf(world.heap);
  // Locators on these two pages keep their places while those on other pages may move, so the
  // table ends up with both unchanged and renumbered keys.
  for (int32_t page = 0; page < 2; ++page) directory.PageDirectoryEntryFromIndex(page).SetImmovable(true);
  SetUpRun();
  ClearDebugLog();
  ASSERT_TRUE(PerformLocatorCompaction(false));
  EXPECT_EQ(world.heap.CheckConsistency(3), 0u) << (DebugLogLines().empty() ? "" : DebugLogLines().front());
  table = FindOnly(kClosedObjectHashTableClass);
  std::map<uint32_t, RAMReference> now = made.ByNumber();
  ASSERT_EQ(now.size(), live);
  for (const auto& [number, holder] : now) {
    // Looks up the object under its present reference. A key that was renumbered but left in its
    // old slot could be missed by the probe, which would show here as a negative slot.
    int32_t slot = int32_t(ObjectMethod(table.Value(), kLookUpObjectOperation, Arguments(holder.Value())));
    ASSERT_GE(slot, 0) << "holder " << number;
    EXPECT_EQ(uint32_t(ObjectMethod(table.Value(), kEntryDataAtOperation, Arguments(uint32_t(slot)))), number);
  }
  Address fields = Locator::Of(table).BlockPointer();
  // The first field less the second is the number of live entries, 102 here. An entry left behind
  // under a second slot would raise it, though every lookup above would still succeed.
  EXPECT_EQ(Board::Load32(fields) - Board::Load32(fields + 4), live) << "one live entry per object";
}

// Keys rewritten as a renumbering rewrites them leave entries their probes
// miss; a reprobe cut at any store is finished by the next pass, with each
// entry found once under its key.
TEST_F(LocatorCompactionTablesTest, AReprobeCutAtAnyStoreLeavesEveryEntryFoundOnceAfterTheNextPass) {
  // The header is needed for the PrimordialHeapProxy that finishes a pending atomic write after
  // each cut.
  InitRAMVolumeHeader(world.region, ClusterWorld::kRecordsSize + 0x80000, world.heap, world.volume);
  NewFixedListParameters parameters{150};
  RAMReference table = NewObjectOf(kClosedObjectHashTableClass, HostWord(&parameters));
  for (uint32_t i = 0; i < made.holders.size(); ++i)
    if (made.live[i]) ObjectMethod(table.Value(), kAddEntryAndDataOperation, Arguments(Holder(i), i));
  std::map<uint32_t, uint32_t> data;  // key -> datum
  for (uint32_t slot = 0; slot < TableSize(table); ++slot) {
    DoubleWord entry = SlotAt(table, slot);
    if (!HashTableEntry::IsLive(entry.word1)) continue;
    // The same distance is added to every key, so distinct keys stay distinct and their low bits
    // are unchanged. Only the key word is stored; the datum stays in its slot and is remembered
    // under the new key.
    uint32_t key = HashTableEntry::Key(entry.word1) + 0x2000;
    Board::Store32(SlotAddress(table, slot), key);
    data[key] = entry.word2;
  }
  // Taken after the keys were rewritten, so each cut starts from the same table of misplaced
  // entries.
  const MemorySnapshot before;
  uint64_t cuts = 0;
  SweepPowerLosses([&] { before.Restore(); }, [&] { ReprobeHashTableKeys(world.heap, table); },
                   [&](uint64_t n, bool finished) {
                     SCOPED_TRACE(n);
                     cuts += finished ? 0 : 1;
                     // The order matters: a write that the cut left half done is completed first,
                     // as at a boot, and only then is the table probed again. Otherwise the second
                     // pass would work on a slot in an unfinished state.
                     ASSERT_EQ(FinishPendingAtomicWrite(world.heap.AtomicWriteStateRecord(),
                                                        PrimordialHeapProxy(world.region)),
                               1u);
                     ReprobeHashTableKeys(world.heap, table);
                     for (const auto& [key, datum] : data) {
                       int32_t slot = ClosedObjectHashTable_LookUpEntry(table, key, false);
                       ASSERT_GE(slot, 0) << "key " << key;
                       EXPECT_EQ(SlotAt(table, uint32_t(slot)).word2, datum);
                     }
                     Address fields = Locator::Of(table).BlockPointer();
                     // Together with the lookups this excludes duplicates: every key is found, and
                     // there are no more live entries than keys, even if the cut fell while an
                     // entry was being moved.
                     EXPECT_EQ(Board::Load32(fields) - Board::Load32(fields + 4), data.size());
                   });
  // Guards against an empty sweep: if the reprobe stored next to nothing, there would be hardly
  // any cuts and the checks above would prove little.
  EXPECT_GT(cuts, 10u) << "entries were moved";
}

}  // namespace
