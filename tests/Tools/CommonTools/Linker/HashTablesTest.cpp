// The export table and the shared-object value table of a package: slot
// counts, chains, the order of entries and the bytes of tables and
// entries, written out by hand in both image forms and heap orders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ObjectLayoutHarness.h"
#include "Tools/CommonTools/Linker/CliqueNameTableObject.h"
#include "Tools/CommonTools/Linker/DataListObject.h"
#include "Tools/CommonTools/Linker/ExportTableObject.h"
#include "Tools/CommonTools/Linker/LinkedIndexical.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/ObjectListObject.h"
#include "Tools/CommonTools/Linker/PackageSpecialObjects.h"
#include "Tools/CommonTools/Linker/SharedObjectChecksums.h"
#include "Tools/CommonTools/Linker/ValueTableObject.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/Crc32.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// The hash covers the characters of the name without the terminating zero.
uint32_t HashOf(const std::string& name) { return crc32(name.data(), name.size()); }

// Names whose hashes fall into the same one of four slots.
std::vector<std::string> NamesInOneSlot(size_t count) {
  // Slots are chosen by hash modulo the slot count. The divisor 4 fits a table built from three or
  // four entries; with another slot count these names could fall apart into several slots.
  std::vector<std::string> names;
  for (int i = 0; names.size() < count; ++i) {
    std::string name = "Name" + std::to_string(i);
    if (HashOf(name) % 4 == 1) names.push_back(name);
  }
  return names;
}

// One 16-byte export entry. The kind takes the top byte of the second word and the name offset the
// lower 24 bits, so kind 2 at offset 5 gives 0x02000005. The F units stay big-endian in either
// heap; only the value, a W unit, follows the heap's order.
std::vector<HeapUnit> ExportEntryUnits(uint32_t next, uint32_t kind, uint32_t offset, uint32_t count, uint32_t value) {
  return {F(next), F(kind << 24 | offset), F(count), W(value)};
}

class HashTablesTest : public ObjectLayoutTest {
 protected:
  // A package of its own, defining the interfaces in order.
  LinkedPackage* NewPackage(const char* name, std::vector<InterfaceDescriptor*> interfaces = {}) {
    // The special objects are made after the defined interfaces are entered, but the export table
    // is not filled here. Tests that want the interfaces exported call fillExportTable()
    // themselves.
    auto* package = new LinkedPackage(name);
    made.emplace_back(package);
    for (InterfaceDescriptor* each : interfaces)
      package->entries.append(new PackageEntry(package, kDefinesInterface, each, nullptr));
    makeSpecialObjects(*package, false);
    return package;
  }
};

// Even without entries the table keeps one slot, so its block is 32 + 4 * 1 = 36 bytes, and that
// slot holds 0 for an empty chain. The entries object shrinks to its element size and a list
// header with count 0.
TEST_F(HashTablesTest, APackageThatExportsNothingHasOneEmptySlot) {
  for (bool system : {true, false})
    for (bool bigEndian : {true, false}) {
      SCOPED_TRACE(std::string(system ? "system image" : "package") + (bigEndian ? ", big-endian" : ", little-endian"));
      const PackageSpecialObjects& set = *NewPackage("Alone")->specialObjects;
      set.exportTable->fillExportTable();
      ObjectLayoutHarness layout(segment, system, bigEndian);
      // The order of placing fixes the locator indexes that the expected references use: 1 for the
      // entries and 2 for the clique name table. Everything is placed before anything is emitted,
      // and patch() comes last to fill in the references.
      layout.place(*set.exportTable);    // 0
      layout.place(*set.exportEntries);  // 1
      layout.place(*set.cliqueNameTable);
      layout.emit(*set.exportTable);
      layout.emit(*set.exportEntries);
      layout.patch();
      EXPECT_EQ(layout.block(*set.exportTable),
                Laid(layout.header(36, kHasReferences | kExtraIsList, kFrozen | kFrozenExtraIsList | 1311, 0) +
                         std::vector<HeapUnit>{W(ReferenceTo(system, 1)), W(12), W(0), W(0), W(0), H(0), H(0),
                                               W(ReferenceTo(system, 2)), W(0x04000001), W(0)},
                     bigEndian));
      EXPECT_EQ(
          layout.block(*set.exportEntries),
          // The system's PackageExportHashEntries is a data list: its element
          // size comes first, then the list header.
          Laid(layout.header(8, kExtraIsList, kFrozen | kFrozenExtraIsList | 1347, 1) +
                   std::vector<HeapUnit>{W(16), W(0)},
               bigEndian))
          << "no fixed part, no entries";
    }
}

// Three entries take 4 slots and five take 8, while an exact power of two such as 4 is not rounded
// up further.
TEST_F(HashTablesTest, TheSlotCountIsThePowerOfTwoThatHoldsTheFirstBuildsEntries) {
  struct Case {
    uint32_t entries;
    uint32_t slots;
    uint32_t log2;
  } cases[] = {{1, 1, 0}, {2, 2, 1}, {3, 4, 2}, {4, 4, 2}, {5, 8, 3}, {9, 16, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    ExportTableObject& table = *NewPackage("Sized")->specialObjects->exportTable;
    // Appended: GCC 12 at -O3 takes "I" + string for an overlapping copy (-Wrestrict).
    for (uint32_t i = 0; i < c.entries; ++i)
      table.addExportEntry(2, std::string("I").append(std::to_string(i)).c_str(), 1, i);
    // The first call builds the table and settles the slot count for good.
    EXPECT_EQ(table.slotCount(), c.slots);
    EXPECT_EQ(table.entriesList().count(), c.entries);
    ObjectLayoutHarness layout(segment, false, true);
    layout.emit(table);
    Bytes contents = layout.contents(table);
    // Bytes 8 to 15 hold the logarithm of the slot count and then the number of entries, for
    // example 2 and 3 for three entries.
    EXPECT_EQ(Bytes(contents.begin() + 8, contents.begin() + 16), Laid({W(c.log2), W(c.entries)}, true));
    EXPECT_EQ(table.blockLength(), 32 + 4 * c.slots);
    // A later entry goes into the same slots.
    table.addExportEntry(3, "Later", 1, 0);
    // The slots are not spread again: the case with four entries now has five in its 4 slots,
    // although five in a first build would get 8. Later entries only lengthen the chains.
    EXPECT_EQ(table.slotCount(), c.slots);
    EXPECT_EQ(table.entriesList().count(), c.entries + 1);
  }
}

TEST_F(HashTablesTest, EntriesOfOneSlotChainInTheirOrder) {
  std::vector<std::string> names = NamesInOneSlot(3);
  for (bool bigEndian : {true, false}) {
    const PackageSpecialObjects& set = *NewPackage("Chained")->specialObjects;
    set.exportTable->fillExportTable();
    for (size_t i = 0; i < names.size(); ++i)
      set.exportTable->addExportEntry(2, names[i].c_str(), 1, 100 + static_cast<uint32_t>(i));
    // The 1 is the number of the first entry in the chain, not the slot number. Entries are
    // counted from 1 so that 0 can mark an empty slot.
    EXPECT_EQ(set.exportTable->getSlots(), (std::vector<uint32_t>{0, 1, 0, 0}));
    ObjectLayoutHarness layout(segment, false, bigEndian);
    layout.emit(*set.exportEntries);
    // Name offsets count the terminating zero of each name before them, hence the + 1.
    uint32_t second = static_cast<uint32_t>(names[0].size() + 1);
    uint32_t third = second + static_cast<uint32_t>(names[1].size() + 1);
    // The links run 2, 3, 0: each entry names the next one of its slot and 0 ends the chain.
    EXPECT_EQ(layout.contents(*set.exportEntries),
              Laid(std::vector<HeapUnit>{W(16), W(3)} + ExportEntryUnits(2, 2, 0, 1, 100) +
                       ExportEntryUnits(3, 2, second, 1, 101) + ExportEntryUnits(0, 2, third, 1, 102),
                   bigEndian))
        << "chain links big-endian, values in the heap's order";
  }
}

// An interface gives one entry per kind it has items for: kind 1 for indexicals, 2 for classes, 3
// for operations. The entry holds how many there are and the number of the first, so Beta's
// classes B1 and B2 become count 2 and value 310. The imported interface must leave no entry.
TEST_F(HashTablesTest, EntriesWaitSortedByKindAndNameALaterEqualOneFirst) {
  InterfaceDescriptor beta("Beta", ""), alpha("Alpha", ""), imported("Elsewhere", "");
  ClassDescriptor b1(nullptr, "B1"), b2(nullptr, "B2"), a1(nullptr, "A1");
  b1.setNumber(310);
  b2.setNumber(311);
  a1.setNumber(320);
  OperationDescriptor open(nullptr, kOperation, "Open");
  open.setNumber(12);
  beta.classes.append(&b1);
  beta.classes.append(&b2);
  alpha.classes.append(&a1);
  alpha.operations.append(&open);
  LinkedIndexical first(Package("Mail"), "iFirst"), second(Package("Mail"), "iSecond");
  beta.indexicals.append(&first);
  beta.indexicals.append(&second);
  imported.classes.append(&a1);

  LinkedPackage* package = NewPackage("Sorted", {&beta, &alpha});
  package->entries.append(new PackageEntry(package, kImportsInterface, &imported, nullptr));
  ExportTableObject& table = *package->specialObjects->exportTable;
  table.fillExportTable();
  // Two entries with the same kind and name show the order of equals: the one with value 8, added
  // last, comes out before the one with 7.
  table.addExportEntry(3, "Beta", 1, 7);
  table.addExportEntry(3, "Beta", 1, 8);
  // Called for its effect: it builds the table from the waiting entries, which puts them into the
  // final order checked below.
  table.slotCount();

  // Within a kind the order follows the name offset, not the alphabet. Beta is the first interface
  // of the package and has offset 0; Alpha starts at 5, after four letters and a zero.
  struct Expected {
    uint8_t kind;
    uint32_t nameOffset;
    uint32_t count;
    uint32_t value;
  } expected[] = {
      {1, 0, 2, 0}, {2, 0, 2, 310}, {2, 5, 1, 320}, {3, 0, 1, 8}, {3, 0, 1, 7}, {3, 5, 1, 12},
  };
  DataListObject& entries = table.entriesList();
  ASSERT_EQ(entries.count(), std::size(expected));
  for (uint32_t i = 1; i <= entries.count(); ++i) {
    SCOPED_TRACE(i);
    // Entries are numbered from 1, the expected array from 0.
    auto& entry = static_cast<ExportEntry&>(entries.entry(i));
    EXPECT_EQ(entry.kind, expected[i - 1].kind);
    EXPECT_EQ(entry.nameOffset, expected[i - 1].nameOffset);
    EXPECT_EQ(entry.count, expected[i - 1].count);
    EXPECT_EQ(entry.value, expected[i - 1].value);
    EXPECT_EQ(entry.hash, HashOf(entry.nameOffset ? "Alpha" : "Beta"));
  }
  // Indexicals have no number to export, so value stays 0 and the entry points to the first
  // indexical instead.
  EXPECT_EQ(static_cast<ExportEntry&>(entries.entry(1)).reference, &first);
  EXPECT_EQ(entries.getElementSize(), 16u);
  EXPECT_TRUE(entries.hasReferences()) << "the indexicals' entry refers to the first";

  // The indexicals' entry holds a reference to the first indexical.
  ObjectLayoutHarness layout(segment, true, false);
  // Placed first, the indexical gets locator index 0, so the patched value is 0x80000000 | 0 << 3
  // | 1. It stands 12 bytes into the entry, after the link, the kind with the name offset, and the
  // count.
  layout.place(first);
  layout.place(entries);
  layout.emit(entries);
  layout.patch();
  Bytes contents = layout.contents(entries);
  // After the element size and the list header.
  EXPECT_EQ(Bytes(contents.begin() + 8 + 12, contents.begin() + 8 + 16), Laid({W(0x80000001)}, false));
}

TEST_F(HashTablesTest, TheValueTableEntersEachSharedObjectByItsChecksum) {
  LinkedPackage* package = NewPackage("Sharing");
  const PackageSpecialObjects& set = *package->specialObjects;
  // The two objects differ in a single byte, which is enough to give them separate entries in the
  // table.
  LinkedObject* first = NewObject("Counter", "Main.first", {0, 0, 0, 1, 0, 2, 0, 3});
  LinkedObject* second = NewObject("Counter", "Main.second", {0, 0, 0, 2, 0, 2, 0, 3});
  for (LinkedObject* each : {first, second}) each->objectFlags |= kObjectSharesMembers;
  uint32_t firstHash = computeCRC(*first), secondHash = computeCRC(*second);
  set.valueTable->fillValueTable({first, second});
  EXPECT_EQ(set.valueTable->slotCount(), 2u);
  ASSERT_EQ(set.sharedObjectList->getElements().size(), 2u);
  EXPECT_EQ(set.sharedObjectList->getElements()[0].item, first);
  EXPECT_EQ(set.sharedObjectList->getElements()[1].item, second);

  for (bool bigEndian : {true, false}) {
    ObjectLayoutHarness layout(segment, false, bigEndian);
    // Locator indexes follow this order: value table 0, its entries 1, the shared object list 2,
    // then the two objects 3 and 4. The expected references below depend on it.
    for (SpecialObject* each : std::vector<SpecialObject*>{set.valueTable, set.valueEntries, set.sharedObjectList})
      layout.place(*each);
    layout.place(*first);
    layout.place(*second);
    for (SpecialObject* each : std::vector<SpecialObject*>{set.valueTable, set.valueEntries, set.sharedObjectList})
      layout.emit(*each);
    layout.patch();
    std::vector<uint32_t> slots(2, 0);
    std::vector<uint32_t> next(2, 0);
    // Rebuilds the expected chains from the checksums, as their slots are not known beforehand. If
    // both fall into slot 0, slots is {1, 0} and next is {2, 0}; if they fall apart, both links
    // stay 0. Linking straight from the slot's first entry is enough for two objects only.
    for (uint32_t index : {1u, 2u}) {
      uint32_t hash = index == 1 ? firstHash : secondHash;
      uint32_t& slot = slots[hash % 2];
      if (slot == 0)
        slot = index;
      else
        next[slot - 1] = index;
    }
    // The 1 and the 2 after the first two words are the logarithm of the two slots and the number
    // of entries. The slots themselves are in the heap's order, unlike the links in the entries.
    EXPECT_EQ(layout.contents(*set.valueTable),
              Laid({W(ReferenceTo(false, 1)), W(8), W(1), W(2), W(0), H(0), H(0), W(ReferenceTo(false, 2)),
                    W(0x04000002), W(slots[0]), W(slots[1])},
                   bigEndian));
    // The length 24 is the entry size word, the list header and two entries of 8 bytes. An entry
    // holds only a link and a checksum; the object is found at the same position of the shared
    // object list.
    EXPECT_EQ(layout.block(*set.valueEntries), Laid({F(kFrozen | kFrozenExtraIsList | 133), F(24), W(8), W(0x00000002),
                                                     F(next[0]), W(firstHash), F(next[1]), W(secondHash)},
                                                    bigEndian))
        << "the DataList's one word is its entry size";
    EXPECT_EQ(layout.contents(*set.sharedObjectList),
              Laid({W(0x0D000002), W(ReferenceTo(false, 3)), W(ReferenceTo(false, 4))}, bigEndian));
  }
  EXPECT_FALSE(toolRun().errorReported);
}

}  // namespace
