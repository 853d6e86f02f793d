/*
 * Builds import tables through their insert operation and checks how ranges merge, how entries and
 * names are laid out in memory, and how the walks over them behave. An entry maps a run of indices
 * in a clique to component numbers and refers to its names by offset into a separate name table.
 * The fixture's table member is what Insert and Imports work on, so a test that switches tables
 * assigns it first. Later tests interrupt modifications with power losses, sweep unused imports
 * from a volume, walk through a proxy, and let a roster create the table itself.
 */
#include "Underpinnings/Volumes/VolumeImportTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Hardware/Basics/MemoryDeviceStandIn.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "ObjectWorldFixture/VolumeHeaders.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"

namespace {


// Builds a name with its length in the first byte and no terminator: "Ops" becomes 3, 'O', 'p',
// 's'. The length must fit one byte, so texts may have at most 255 characters.
std::vector<uint8_t> Name(const std::string& text) {
  std::vector<uint8_t> name(text.size() + 1);
  name[0] = uint8_t(text.size());
  for (size_t i = 0; i < text.size(); ++i) name[i + 1] = uint8_t(text[i]);
  return name;
}
std::string Text(const uint8_t* name) { return std::string(reinterpret_cast<const char*>(name + 1), name[0]); }

// One import as EachVolumeImport reports it.
struct Import {
  uint8_t kind;
  std::string clique;
  // With one numbering, component is the first number and quantity1, component1 and component2 are
  // 0. With two, component is 0, the first quantity1 indices count from component1 and the
  // remaining ones from component2.
  uint32_t index, quantity, quantity1, component, component1, component2;
  std::string package;
  friend bool operator==(const Import&, const Import&) = default;
};
// Lets a failed comparison print its imports. The kind is converted to int because a uint8_t would
// be written as a character.
std::ostream& operator<<(std::ostream& out, const Import& i) {
  return out << int(i.kind) << " " << i.clique << " " << i.index << "+" << i.quantity << " q1 " << i.quantity1 << " c "
             << i.component << " c1 " << i.component1 << " c2 " << i.component2 << " [" << i.package << "]";
}

// A proxy over the test heap's volume: its references are the running
// system's, so nothing needs converting.
class SameSystemProxy : public EarlyVolumeProxy {
 public:
  using EarlyVolumeProxy::EarlyVolumeProxy;
  RAMReference EarlyMakeSlowUsableReference(EarlyGeneralReference) override { return nilObject; }
  RAMReference EarlyMakeFastUsableReference(EarlyGeneralReference) override { return nilObject; }
  void EarlyMakeDomesticReference(RAMReference, EarlyGeneralReference&, EarlyGeneralReference&) override {}
};

class VolumeImportTableTest : public ::testing::Test {
 protected:
  // The order counts: classes and their sizes come first, then the current cluster, and only then
  // the first table, which is made from both.
  VolumeImportTableTest() {
    world.classes.DefineClass(ClassNumber(600), {.precedence = {1}});
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    world.SetFixedWords(kCliqueNameTableClass, CliqueNameTableFields::size / 4);
    for (ClassNumber c : {kCliqueTableClass, kRAMVolumeImportTableClass, kROMVolumeImportTableClass})
      world.SetFixedWords(c, CliqueTableFields::size / 4);
    gCurrentCluster = world.NewCluster();
    // A distinct object for each failure, so that a test can compare what Try returns with the one
    // it expects.
    iCannotFindIndex = world.classes.World().NewObject(ClassNumber(600), 8);
    iCannotFindElement = world.classes.World().NewObject(ClassNumber(600), 8);
    iCannotUseParameters = world.classes.World().NewObject(ClassNumber(600), 8);
    iCannotIntegrateVolume = world.classes.World().NewObject(ClassNumber(600), 8);
    table = NewTable(kRAMVolumeImportTableClass);
  }
  // Runs before the members are destroyed, so the rosters go while the world still exists.
  ~VolumeImportTableTest() override { DeleteAllVolumeRosters(); }

  RAMReference NewTable(ClassNumber c) {
    return RAMReference(uint32_t(ClassMethod(c, kNewClassOperation, Arguments(ArgumentWord(0)))));
  }
  // The name buffers live only until this returns, so the table has to take its own copy of the
  // text during the call. Leaving out the package passes a name of length 0, not a null pointer.
  void Insert(uint8_t kind, const std::string& clique, uint32_t quantity, uint32_t index, uint32_t component,
              const std::string& package = "") {
    std::vector<uint8_t> name = Name(clique), packageName = Name(package);
    ObjectMethod(
        table.Value(), kInsertImportRangeOperation,
        Arguments(uint32_t(kind), HostWord(name.data()), quantity, index, component, HostWord(packageName.data())));
  }
  // The walk takes a plain function and a pointer, so the lambda captures nothing and reaches the
  // vector through p. Imports come in the order of the table's slots, which need not be the order
  // of insertion; tests with several entries sort them or accept either order.
  std::vector<Import> Imports() {
    std::vector<Import> imports;
    VolumeImportTable_EachVolumeImport(
        table,
        [](uint8_t kind, const uint8_t* clique, uint32_t index, uint32_t quantity, uint32_t quantity1,
           uint32_t component, uint32_t component1, uint32_t component2, const uint8_t* package,
           void* p) -> uint32_t {
          static_cast<std::vector<Import>*>(p)->push_back(
              {kind, Text(clique), index, quantity, quantity1, component, component1, component2, Text(package)});
          return erContinue;
        },
        &imports);
    return imports;
  }
  RAMReference Names() { return CliqueTable_NameTable(table); }
  // Looks up the entries object on every call, so the address is right for the current table.
  // Slots are used from 1, and the entry's own bytes start 4 bytes into the slot.
  Address Slot(uint32_t index) {
    return HashEntryAddress(ReadReferenceField(table, HashTableFields::hashEntriesOffset), index);
  }

  DebuggerOutputCapture quiet;
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference table;
};

TEST_F(VolumeImportTableTest, RangesMergeIntoOneEntryWhileTheyFitOneOrTwoNumberings) {
  // Index 10 with number 110 continues index 0 with number 100, so the two become one range of 20.
  // Index 20 would continue with 120; 500 breaks the numbering, so the entry splits at quantity1 =
  // 20. The package given with the first range stays although the later ones name none.
  Insert(dkClass, "X", 10, 0, 100, "Pkg");
  Insert(dkClass, "X", 10, 10, 110);
  EXPECT_EQ(Imports(), (std::vector<Import>{{dkClass, "X", 0, 20, 0, 100, 0, 0, "Pkg"}}));
  Insert(dkClass, "X", 10, 20, 500);
  EXPECT_EQ(Imports(), (std::vector<Import>{{dkClass, "X", 0, 30, 20, 0, 100, 500, "Pkg"}}));
  // A third numbering cannot join: a second entry.
  Insert(dkClass, "X", 5, 30, 900);
  std::vector<Import> imports = Imports();
  ASSERT_EQ(imports.size(), 2u);
  EXPECT_EQ(imports[imports[0].index == 30 ? 0 : 1], (Import{dkClass, "X", 30, 5, 0, 900, 0, 0, ""}));
}

TEST_F(VolumeImportTableTest, MergingCases) {
  struct Range {
    uint32_t index, quantity, component;
  };
  struct Case {
    const char* name;
    uint8_t kind;
    std::vector<Range> ranges;
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> entries;  // index, quantity, component
  };
  // A class number rises by 1 per index and a locator by 8, so four locators from 0x1001 are
  // continued at 0x1001 + 32. Ranges may also overlap: 10-19 from 110 and 5-14 from 105 agree on
  // every shared index and become 5-19 from 105. A missing index keeps entries apart even when the
  // numbering would fit. An expected component of 0 stands for an entry holding two numberings.
  const Case cases[] = {
      {"a gap between two numberings", dkClass, {{0, 10, 100}, {15, 5, 700}}, {{0, 10, 100}, {15, 5, 700}}},
      {"a gap in one numbering closes only when touched", dkClass, {{0, 5, 100}, {10, 5, 110}},
       {{0, 5, 100}, {10, 5, 110}}},
      {"starting below and ending inside", dkClass, {{10, 10, 110}, {5, 10, 105}}, {{5, 15, 105}}},
      {"locators merge at scale 8", dkLocator, {{0, 4, 0x1001}, {4, 4, 0x1001 + 32}}, {{0, 8, 0x1001}}},
      {"locators one reference off take two numberings", dkLocator, {{0, 4, 0x1001}, {4, 4, 0x1001 + 8}},
       {{0, 8, 0}}},
      {"a third numbering", dkClass, {{0, 5, 100}, {5, 5, 300}, {10, 5, 700}}, {{0, 10, 0}, {10, 5, 700}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty table for each case, since all of them use the same clique name and would otherwise
    // merge with each other.
    table = NewTable(kRAMVolumeImportTableClass);
    for (const Range& r : c.ranges) Insert(c.kind, "Q", r.quantity, r.index, r.component);
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> entries;
    for (const Import& i : Imports()) entries.emplace_back(i.index, i.quantity, i.component);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, c.entries);
  }
}

TEST_F(VolumeImportTableTest, ARAMEntryIsFortyBytesOfBigEndianWords) {
  Insert(dkOperation, "Ops", 20, 0, 0x100, "P");
  // Starts a second numbering, so that quantity1, component1 and component2 hold values that
  // differ from one another and a swapped field would show.
  Insert(dkOperation, "Ops", 10, 20, 0x500);
  EXPECT_EQ(ReadWordField(table, HashTableFields::hashEntrySizeOffset), 40u);
  Address slot = Slot(1);
  // Hand-written: kind 3 with name offset 2 (the package name, entered
  // first, is 1 'P'), index 0, package name offset 0, quantity 30,
  // component 0, quantity1 20, component1 0x100, component2 0x500, no old
  // numberings.
  const uint8_t expected[40] = {3, 0, 0, 2,    0, 0, 0, 0,    0, 0, 0, 0,    0, 0, 0, 30,    0, 0, 0, 0,
                                0, 0, 0, 20,   0, 0, 1, 0,    0, 0, 5, 0,    0, 0, 0, 0,     0, 0, 0, 0};
  for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(Board::Load8(slot + 4 + i), expected[i]) << i;
  Address names = Object_PeekExtra(Names());
  const uint8_t text[] = {1, 'P', 3, 'O', 'p', 's'};
  for (uint32_t i = 0; i < sizeof text; ++i) EXPECT_EQ(Board::Load8(names + i), text[i]) << i;
  // A ROM entry has half the words: kind with name offset, index, package name offset, quantity
  // and component. It has no room for a second numbering or for old ones.
  RAMReference rom = NewTable(kROMVolumeImportTableClass);
  EXPECT_EQ(ReadWordField(rom, HashTableFields::hashEntrySizeOffset), 20u);
}

TEST_F(VolumeImportTableTest, APackageNameOfTwoCliquesOutlivesOneAndMovesWithCompaction) {
  // The callback's return code asks the walk to drop the entry and go on. The table is then
  // stabilized, and the texts compared below are read after both steps.
  auto remove = [&](uint8_t kind, const std::string& clique) {
    std::vector<uint8_t> name = Name(clique);
    CliqueTable_EachMatchingCliqueEntry(
        table, kind, name.data(), true, false,
        [](uint32_t, HashEntryAccess, void*) -> uint32_t { return erRemoveContinue; }, nullptr);
    ObjectMethod(table.Value(), kStabilizeOperation);
  };
  // Shows the name table as one string, with each length byte turned into a digit: 4, 'Z', 'e',
  // 'r', 'o' reads "4Zero". This works for names of up to 9 characters.
  auto text = [&] {
    std::string all;
    Address names = Object_PeekExtra(Names());
    for (uint32_t i = 0; i < Object_ExtraSize(Names()); ++i) {
      uint8_t byte = Board::Load8(names + i);
      all += byte < 32 ? char('0' + byte) : char(byte);
    }
    return all;
  };
  Insert(dkIntrinsic, "Zero", 1, 0, 50);
  Insert(dkClass, "First", 1, 0, 100, "Shared");
  Insert(dkOperation, "Second", 1, 0, 200, "Shared");
  // One text for the package name, entered before the first clique using it.
  EXPECT_EQ(text(), "4Zero6Shared5First6Second");

  // The package name moves down: both entries follow it.
  remove(dkIntrinsic, "Zero");
  // "Zero" took 5 bytes, so "Shared" moves from offset 5 to 0. Entries hold offsets and not text,
  // so an entry that was not updated would now report a wrong package.
  EXPECT_EQ(text(), "6Shared5First6Second");
  for (const Import& i : Imports()) EXPECT_EQ(i.package, "Shared") << i.clique;

  // One of its users gone, it stays for the other.
  remove(dkClass, "First");
  EXPECT_EQ(text(), "6Shared6Second");
  EXPECT_EQ(Imports(), (std::vector<Import>{{dkOperation, "Second", 0, 1, 0, 200, 0, 0, "Shared"}}));

  // The last user gone, so is the text.
  remove(dkOperation, "Second");
  EXPECT_EQ(text(), "");
  // No removed bytes are left waiting for a later compaction.
  EXPECT_EQ(ReadWordField(Names(), CliqueNameTableFields::deletedSizeOffset), 0u);
}

TEST_F(VolumeImportTableTest, PackageNamesAreCutAtACharacterBoundary) {
  struct Case {
    const char* name;
    std::vector<uint8_t> formData;
    uint32_t length;
  };
  // 300 bytes are 150 characters of two bytes each, high byte first.
  std::vector<uint8_t> latin(300), surrogateAtCut(300), shortName = {0, 'a', 0, 'b'};
  for (uint32_t i = 0; i < 300; i += 2) latin[i + 1] = 'x';
  surrogateAtCut = latin;
  surrogateAtCut[252] = 0xD8;  // a high half in the last character that would fit
  // The length is one byte, so at most 255 bytes fit, and whole characters end at 254. In the
  // second case the high half of a pair sits at 252 and its low half at 254, past the cut, so the
  // cut moves back to 252 and drops both.
  const Case cases[] = {
      {"300 bytes of characters", latin, 254},
      {"a pair across the cut", surrogateAtCut, 252},
      {"short", shortName, 4},
      {"empty", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One length byte and up to 255 bytes of text, the most such a name can take.
    uint8_t buffer[256] = {};
    PackageNameToPascalString(c.formData.data(), uint32_t(c.formData.size()), buffer);
    EXPECT_EQ(buffer[0], c.length);
    EXPECT_LE(buffer[0], 255u);
    EXPECT_TRUE(std::equal(buffer + 1, buffer + 1 + buffer[0], c.formData.begin()));
  }
}

TEST_F(VolumeImportTableTest, AnEarlyWalkRefusesATableOfAnotherClass) {
  // An object of an unrelated class must be refused before any entry is reported, as the callback
  // is null. A nil table is no error: it counts as having no imports, and the walk returns true.
  RAMReference other = world.classes.World().NewObject(ClassNumber(600), 8);
  EXPECT_EQ(Try([&] { SimpleEarlyEachVolumeImportTableImport(other, true, nullptr, nullptr); }),
            iCannotIntegrateVolume);
  EXPECT_TRUE(SimpleEarlyEachVolumeImportTableImport(nilObject, true, nullptr, nullptr));
}

TEST_F(VolumeImportTableTest, APowerLossLeavesEachModifiedEntryAllOldOrAllNew) {
  Insert(dkClass, "A", 10, 0, 100);
  Insert(dkClass, "B", 10, 0, 200);
  // Continues "B" with a second numbering, so the table still has two entries, one of each form.
  Insert(dkClass, "B", 10, 10, 900);
  std::vector<std::vector<uint32_t>> old;
  for (uint32_t index = 1; index <= 2; ++index) {
    old.emplace_back();
    // Skips the slot's first 4 bytes and the entry's first three words, 12 bytes. The seven words
    // read are the ones the modifying callback can change, from the quantity to the end of the
    // 40-byte entry.
    for (uint32_t w = 0; w < 7; ++w) old.back().push_back(Board::Load32(Slot(index) + 4 + 12 + 4 * w));
  }
  auto modify = [](uint8_t, const uint8_t*, uint32_t, uint32_t* quantity, uint32_t* quantity1, uint32_t* component,
                   uint32_t* component1, uint32_t* component2, uint32_t* old1, uint32_t* old2, void*) -> uint32_t {
    // Changes all seven words, so an entry written only in part matches neither the old nor the
    // new values.
    for (uint32_t* word : {quantity, quantity1, component, component1, component2, old1, old2}) *word += 0x1000;
    return erContinue;
  };
  AtomicWriteState state = world.heap.AtomicWriteStateRecord();
  // The sweep takes three steps: one restores the table, one does the work that may be cut off,
  // and one checks what is left. The atomic write record belongs to the heap, so a write pending
  // there can be completed after the loss.
  SweepPowerLosses(
      [&] {
        // Puts back the old words and clears the pending write, so that each attempt starts from
        // the same state and does not finish the write of the one before.
        for (uint32_t index = 1; index <= 2; ++index)
          for (uint32_t w = 0; w < 7; ++w) Board::Store32(Slot(index) + 4 + 12 + 4 * w, old[index - 1][w]);
        state.SetSelector(kNoPendingAtomicWrites);
      },
      [&] { SimpleEarlyModifyEachVolumeImportTableImport(world.heap, table, true, modify, nullptr); },
      [&](uint64_t storesMade, bool finished) {
        SCOPED_TRACE(storesMade);
        // What the boot does with a write the loss interrupted.
        if (state.Selector() == kAtomicWriteSeveralWords) AtomicSeveralWordWrite::DoAtomicWrite(state);
        for (uint32_t index = 1; index <= 2; ++index) {
          std::vector<uint32_t> now, renewed;
          for (uint32_t w = 0; w < 7; ++w) {
            now.push_back(Board::Load32(Slot(index) + 4 + 12 + 4 * w));
            renewed.push_back(old[index - 1][w] + 0x1000);
          }
          // Judged entry by entry, because a loss between the two may leave the first new and the
          // second old. Only a run that finished must have renewed both.
          EXPECT_TRUE(now == old[index - 1] || now == renewed) << index;
          if (finished) {
            EXPECT_EQ(now, renewed);
          }
        }
      });
}

TEST_F(VolumeImportTableTest, UnusedImportsOfAVolumeAreRemovedUnlessItIsLowOnMemory) {
  // Classes 800-804 have one instance on the volume; 700-709 none.
  world.classes.DefineClass(ClassNumber(802), {.precedence = {1}});
  world.SetFixedWords(ClassNumber(802), 2);
  RAMReference instance = Object_New(ClassNumber(802), ArgumentWord(0));
  ASSERT_FALSE(instance.IsNil());
  BlockClusterFields(world.volume).SetSourceRoster(world.roster.GetAddress());
  WriteReferenceField(world.volume, StorageVolumeClusterFields::volumeImportTableOffset, table);
  // Each round needs a fresh table, because the sweep removes entries. The volume must refer to
  // the new table, since the sweep finds it through the volume, while Insert and Imports use the
  // member.
  auto fill = [&] {
    table = NewTable(kRAMVolumeImportTableClass);
    WriteReferenceField(world.volume, StorageVolumeClusterFields::volumeImportTableOffset, table);
    Insert(dkClass, "Unused", 10, 0, 700);
    Insert(dkClass, "Used", 5, 0, 800);
    Insert(dkClass, "Twin", 5, 0, 800);  // the same numbers a second time
    Insert(dkLocator, "Refs", 4, 0, 0x2001);  // not looked for: kept
  };
  auto cliques = [&] {
    std::vector<std::string> names;
    for (const Import& i : Imports()) names.push_back(i.clique);
    std::sort(names.begin(), names.end());
    return names;
  };

  fill();
  // While memory is low the sweep must leave every entry in place, the unused one included.
  SetLowOnMemoryStandIn(world.container.Value(), true);
  RemoveUnusedVolumeImportsOnVolume(world.heap, world.volume);
  EXPECT_EQ(cliques(), (std::vector<std::string>{"Refs", "Twin", "Unused", "Used"}));
  ClearLowOnMemoryStandIn();

  RemoveUnusedVolumeImportsOnVolume(world.heap, world.volume);
  std::vector<std::string> left = cliques();
  // The instance of class 802 falls into 800-804, which "Used" and "Twin" both claim. One entry is
  // enough to cover it, so the other goes; either may survive.
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0], "Refs");
  EXPECT_TRUE(left[1] == "Twin" || left[1] == "Used") << left[1];
  for (const Import& i : Imports()) {
    if (i.kind == dkClass) {
      EXPECT_EQ(i.component, 800u);
    }
  }

  // Without an instance the last class numbering goes too.
  fill();
  // With its class bits cleared, the locator no longer counts as an instance of 802, so nothing
  // uses 800-804 and both entries for it leave.
  Locator::Of(instance).SetFlagsAndClass(Locator::Of(instance).FlagsAndClass() & ~Locator::classMask);
  RemoveUnusedVolumeImportsOnVolume(world.heap, world.volume);
  EXPECT_EQ(cliques(), (std::vector<std::string>{"Refs"}));
}

TEST_F(VolumeImportTableTest, TheEarlyWalksThroughAProxySeeWhatTheTableHolds) {
  Insert(dkClass, "A", 10, 0, 100);
  Insert(dkClass, "A", 10, 20, 500);  // a gap: two entries
  Insert(dkOperation, "B", 3, 1, 40);
  // The volume's own header, in the bytes below the heap's records.
  SameSystemProxy proxy(WriteTestRelocationHeader(world.region, world.region.Value(), 0x90000));
  // The walks below read through the proxy, so the test stops here if it could not be set up from
  // the header.
  ASSERT_TRUE(proxy.InitOK());

  using Seen = std::vector<std::tuple<std::string, uint32_t, uint32_t, uint32_t>>;  // clique, index, quantity, component
  // With move false the callback gets a null clique name, recorded here as "-". The sorted results
  // then line up by index alone, which puts the entry of "B" between the two of "A".
  auto walk = [&](bool move) {
    Seen seen;
    EXPECT_TRUE(EarlyEachVolumeImportTableImport(
        proxy, world.volume, table, move,
        [](uint8_t, const uint8_t* clique, uint32_t index, uint32_t quantity, uint32_t, uint32_t component, uint32_t,
           uint32_t, uint32_t, uint32_t, void* p) -> uint32_t {
          static_cast<Seen*>(p)->emplace_back(clique == nullptr ? "-" : Text(clique), index, quantity, component);
          return erContinue;
        },
        &seen));
    std::sort(seen.begin(), seen.end());
    return seen;
  };
  EXPECT_EQ(walk(true), (Seen{{"A", 0, 10, 100}, {"A", 20, 10, 500}, {"B", 1, 3, 40}}));
  EXPECT_EQ(walk(false), (Seen{{"-", 0, 10, 100}, {"-", 1, 3, 40}, {"-", 20, 10, 500}}));

  // The modifying walk through the proxy writes through the given record.
  EXPECT_TRUE(EarlyModifyEachVolumeImportTableImport(
      proxy, world.heap.AtomicWriteStateRecord(), world.volume, table, true,
      [](uint8_t, const uint8_t*, uint32_t, uint32_t*, uint32_t*, uint32_t* component, uint32_t*, uint32_t*,
         uint32_t* old1, uint32_t*, void*) -> uint32_t {
        *old1 = *component;
        *component += 1000;
        return erContinue;
      },
      nullptr));
  // Each component has grown by 1000, as seen by a separate reading walk, so the changes reached
  // the table and not just the callback's variables.
  EXPECT_EQ(walk(true), (Seen{{"A", 0, 10, 1100}, {"A", 20, 10, 1500}, {"B", 1, 3, 1040}}));

  RAMReference other = world.classes.World().NewObject(ClassNumber(600), 8);
  EXPECT_EQ(Try([&] { EarlyEachVolumeImportTableImport(proxy, world.volume, other, true, nullptr, nullptr); }),
            iCannotIntegrateVolume);
  EXPECT_TRUE(EarlyEachVolumeImportTableImport(proxy, world.volume, nilObject, true, nullptr, nullptr));
}

TEST_F(VolumeImportTableTest, AROMEntryIsTwentyBytesAndReportsOneNumbering) {
  table = NewTable(kROMVolumeImportTableClass);
  // Hand-written ROM entry after its header: index 2, no package name,
  // quantity 5, component 0x1234.
  uint8_t entry[20] = {0, 0, 0, 0,  0, 0, 0, 2,  0xFF, 0xFF, 0xFF, 0xFF,  0, 0, 0, 5,  0, 0, 0x12, 0x34};
  std::vector<uint8_t> name = Name("Rom");
  // The entry's first word is passed as 0 and filled in by the operation from the kind and the
  // name.
  ObjectMethod(table.Value(), kAddCliqueEntryOperation,
               Arguments(uint32_t(dkIntrinsic), HostWord(name.data()), HostWord(entry)));
  Address slot = Slot(1);
  // The kind is in the top byte and the name's offset in the low 24 bits. "Rom" is the first name
  // in the table, so its offset is 0.
  EXPECT_EQ(Board::Load32(slot + 4), uint32_t(dkIntrinsic) << 24);
  for (uint32_t i = 4; i < 20; ++i) EXPECT_EQ(Board::Load8(slot + 4 + i), entry[i]) << i;
  EXPECT_EQ(Imports(), (std::vector<Import>{{dkIntrinsic, "Rom", 2, 5, 0, 0x1234, 0, 0, ""}}));
  std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> early;
  // The early walk reports to the same kind of callback for both table classes. Values that a ROM
  // entry does not store must arrive as 0, which the sum of three of them checks.
  SimpleEarlyEachVolumeImportTableImport(
      table, true,
      [](uint8_t, const uint8_t*, uint32_t, uint32_t quantity, uint32_t quantity1, uint32_t component, uint32_t,
         uint32_t component2, uint32_t, uint32_t old2, void* p) -> uint32_t {
        static_cast<std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>*>(p)->emplace_back(
            quantity, component, quantity1 + component2 + old2);
        return erContinue;
      },
      &early);
  EXPECT_EQ(early, (std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{{5, 0x1234, 0}}));
  // Only a RAM table can be modified early.
  EXPECT_EQ(Try([&] { SimpleEarlyModifyEachVolumeImportTableImport(world.heap, table, true, nullptr, nullptr); }),
            iCannotIntegrateVolume);
}

TEST_F(VolumeImportTableTest, ARosterRecordsItsImportsInItsVolumesTableAndItsImportSet) {
  // The volume has no table yet: the first range makes one near the volume
  // cluster; later ranges go to the same table.
  BlockClusterFields(world.volume).SetSourceRoster(world.roster.GetAddress());
  ASSERT_TRUE(ReadReferenceField(world.volume, StorageVolumeClusterFields::volumeImportTableOffset).IsNil());
  std::vector<uint8_t> clique = Name("Shapes"), refs = Name("Refs"), package = Name("Drawing");
  // Creates the table, as the volume's field was nil until now. It is made in the volume cluster
  // itself, so it is stored along with the volume.
  world.roster.InsertComponentImportRange(dkClass, clique.data(), 10, 0, 700, package.data());
  RAMReference made = ReadReferenceField(world.volume, StorageVolumeClusterFields::volumeImportTableOffset);
  ASSERT_FALSE(made.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObject(made), kRAMVolumeImportTableClass);
  EXPECT_EQ(Object_Cluster(made), world.volume);
  // Index 10 with number 710 continues the first range, so the two merge into 15 classes. A null
  // package name leaves "Drawing" in place.
  world.roster.InsertComponentImportRange(dkClass, clique.data(), 5, 10, 710, nullptr);
  world.roster.InsertComponentImportRange(dkLocator, refs.data(), 3, 2, 0x2004, nullptr);
  EXPECT_EQ(ReadReferenceField(world.volume, StorageVolumeClusterFields::volumeImportTableOffset), made);

  // Points the fixture at the roster's table, because Imports reads the member.
  table = made;
  std::vector<Import> imports = Imports();
  std::sort(imports.begin(), imports.end(), [](const Import& a, const Import& b) { return a.kind < b.kind; });
  EXPECT_EQ(imports, (std::vector<Import>{{dkLocator, "Refs", 2, 3, 0, 0x2004, 0, 0, ""},
                                          {dkClass, "Shapes", 0, 15, 0, 700, 0, 0, "Drawing"}}));

  NativeComponentRangeSet imported = world.roster.ImportedComponents();
  // The ranges of 10 and 5 cover 700 to 714, so the numbers just outside, 699 and 715, must be
  // absent.
  EXPECT_TRUE(imported.TestRange(dkClass, 700, 1));
  EXPECT_TRUE(imported.TestRange(dkClass, 714, 1));
  EXPECT_FALSE(imported.TestRange(dkClass, 715, 1));
  EXPECT_FALSE(imported.TestRange(dkClass, 699, 1));
  // References: three locators from 0x2004, 8 bytes apart.
  EXPECT_TRUE(imported.TestRange(dkLocator, 0x2014, 1));
  EXPECT_FALSE(imported.TestRange(dkLocator, 0x201c, 1));
  // The set is kept per kind: 700 was imported as a class and does not count as an operation.
  EXPECT_FALSE(imported.TestRange(dkOperation, 700, 1));
}

}  // namespace
