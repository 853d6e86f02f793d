// Reading a volume's imports into its proxy's entries, resolving them, and
// writing their numberings back.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ImportWorld.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Underpinnings/ObjectFramework/AtomicWrite.h"
#include "Underpinnings/Volumes/ImportChecks.h"
#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"

namespace {

using namespace import_world;

class ImportEntriesTest : public ::testing::Test {
 protected:
  std::vector<ImportRenumberingEntry>& Entries() { return w.RAM()->ImportEntries(); }
  bool AddExport(uint8_t kind, const std::string& clique, uint32_t quantity, uint32_t component) {
    std::vector<uint8_t> name = Name(clique);
    return MainAddExport(kind, name.data(), quantity, component, component != 0 ? dsExport : dsTentative);
  }

  ImportWorld w;
};

TEST_F(ImportEntriesTest, TheFirstReadingCopiesWhatTheTableStores) {
  w.Import(dkClass, "Shapes", 10, 0, 100);
  w.Import(dkClass, "Shapes", 10, 10, 500);  // another numbering, adjacent: the split form
  w.Import(dkOperation, "Verbs", 3, 2, 3100);
  ASSERT_NE(w.Make(), nullptr);
  Entries().assign(5, ImportRenumberingEntry{.kind = dkIntrinsic, .newComponent1 = 9});
  w.RAM()->GetImportEntries(false);
  ASSERT_EQ(Entries().size(), 2u);
  bool sawSplit = false, sawSingle = false;
  for (const ImportRenumberingEntry& e : Entries()) {
    EXPECT_EQ(e.newComponent1, 0u);
    EXPECT_EQ(e.newComponent2, 0u);
    EXPECT_EQ(e.validQuantity, 0u);
    EXPECT_EQ(e.newQuantity1, e.quantity);
    EXPECT_EQ(e.pass2Direction, rdNone);
    if (e.kind == dkClass) {
      sawSplit = true;
      EXPECT_EQ(e.quantity, 20u);
      EXPECT_EQ(e.quantity1, 10u);
      EXPECT_EQ(e.component, 0u);
      EXPECT_EQ(e.component1, 100u);
      EXPECT_EQ(e.component2, 500u);
    } else {
      sawSingle = true;
      EXPECT_EQ(e.kind, dkOperation);
      EXPECT_EQ(e.quantity, 3u);
      EXPECT_EQ(e.component, 3100u);
      EXPECT_EQ(e.component1, 0u);
    }
  }
  EXPECT_TRUE(sawSplit && sawSingle);
}

TEST_F(ImportEntriesTest, AVolumeWithoutImportsGetsAnEmptyArray) {
  ASSERT_NE(w.Make(), nullptr);
  for (bool resolve : {false, true}) {
    Entries().assign(3, ImportRenumberingEntry{});
    w.RAM()->GetImportEntries(resolve);  // the table is empty
    EXPECT_TRUE(Entries().empty()) << resolve;
  }
  // And a volume without a table.
  DestroyIntegrationProxies(w.head);
  WriteReferenceField(w.world.volume, StorageVolumeClusterFields::volumeImportTableOffset, nilObject);
  ASSERT_NE(w.Make(), nullptr);
  ASSERT_TRUE(w.RAM()->VolumeImportTable().IsNil());
  Entries().assign(3, ImportRenumberingEntry{});
  w.RAM()->GetImportEntries(true);
  EXPECT_TRUE(Entries().empty());
}

// An export of 8 classes based at 2000; an import of 10 of them from
// index 4 stored from 700. The rest gets imaginary numbers: one range
// when they follow the exported ones, two pieces when they do not.
struct RestCase {
  const char* what;
  uint32_t highestClass;  // the allocator's next class is one above
  uint32_t newQuantity1;
  uint32_t newComponent2;
};
void PrintTo(const RestCase& c, std::ostream* out) { *out << c.what; }

class ImaginaryRestTest : public ::testing::TestWithParam<RestCase> {};

TEST_P(ImaginaryRestTest, AnImportBeyondItsExportGetsAnImaginaryRest) {
  const RestCase& c = GetParam();
  ImportWorld world;
  ImportWorld::SetNextNumbers(c.highestClass);
  std::vector<uint8_t> shapes = Name("Shapes");
  ASSERT_TRUE(MainAddExport(dkClass, shapes.data(), 8, 2000, dsExport));
  world.Import(dkClass, "Shapes", 10, 4, 700);
  ASSERT_NE(world.Make(), nullptr);
  world.RAM()->GetImportEntries(true);
  ASSERT_EQ(world.RAM()->ImportEntries().size(), 1u);
  const ImportRenumberingEntry& e = world.RAM()->ImportEntries()[0];
  EXPECT_EQ(e.component, 700u);
  EXPECT_EQ(e.validQuantity, 4u);
  EXPECT_EQ(e.newComponent1, 2004u);
  EXPECT_EQ(e.newQuantity1, c.newQuantity1);
  EXPECT_EQ(e.newComponent2, c.newComponent2);
  // The imaginary rest is the clique's, for indices 8 and on.
  EXPECT_EQ(MainFindImaginary(dkClass, shapes.data(), 8, 6), c.newComponent2 == 0 ? 2008u : c.newComponent2);
}

INSTANTIATE_TEST_SUITE_P(Rests, ImaginaryRestTest,
                         ::testing::Values(RestCase{"the rest follows", 2007, 10, 0},
                                           RestCase{"the rest lies elsewhere", 2999, 4, 3000}));

TEST_F(ImportEntriesTest, ImportsResolveAgainstExportsOrWhollyImaginaryNumbers) {
  const uint32_t r = 0x00200004;  // a reference: locators advance by 8
  ASSERT_TRUE(AddExport(dkLocator, "Pictures", 6, r));
  ASSERT_TRUE(AddExport(dkOperation, "Verbs", 5, 3200));
  ASSERT_TRUE(AddExport(dkClass, "Pending", 5, 0));  // tentative: no export yet
  ImportWorld::SetNextNumbers(1900);
  w.Import(dkLocator, "Pictures", 3, 2, 0x00300004);
  w.Import(dkOperation, "Verbs", 2, 3, 3100);  // exactly to the export's end
  w.Import(dkClass, "Pending", 2, 0, 800);
  w.Import(dkIntrinsic, "Absent", 4, 1, 300);
  ASSERT_NE(w.Make(), nullptr);
  w.RAM()->GetImportEntries(true);
  ASSERT_EQ(Entries().size(), 4u);
  for (const ImportRenumberingEntry& e : Entries()) {
    SCOPED_TRACE(int(e.kind));
    EXPECT_EQ(e.newQuantity1, e.quantity);
    EXPECT_EQ(e.newComponent2, 0u);
    switch (e.kind) {
      case dkLocator:
        EXPECT_EQ(e.newComponent1, r + 16);
        EXPECT_EQ(e.validQuantity, 3u);
        break;
      case dkOperation:
        EXPECT_EQ(e.newComponent1, 3203u);
        EXPECT_EQ(e.validQuantity, 2u);
        break;
      case dkClass:  // a tentative export covers nothing
        EXPECT_EQ(e.newComponent1, 1901u);
        EXPECT_EQ(e.validQuantity, 0u);
        break;
      case dkIntrinsic:
        EXPECT_NE(e.newComponent1, 0u);
        EXPECT_EQ(e.validQuantity, 0u);
        break;
      default:
        ADD_FAILURE() << "an entry of kind " << int(e.kind);
    }
  }
}

// A closed code package of the volume defines classes 1500 to 1503; an
// import of them keeps finding them under their new numbers, and the main
// table learns of it as an import.
TEST_F(ImportEntriesTest, AnImportOfAClosedPackageOfTheVolumeFollowsItsNewNumbers) {
  RAMReference closed = w.NewPackage(false, kCodePackageClusterClass);
  WriteWordField(closed, CodePackageClusterFields::Base1Offset(CodeComponentKind::kClass), 1500);
  WriteWordField(closed, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass), 4);
  w.Import(dkClass, "Tools", 2, 1, 1501);
  ASSERT_NE(w.Make(), nullptr);
  IntegrationClusterProxy* proxy = w.ProxyOf(closed);
  ASSERT_NE(proxy, nullptr);
  proxy->AssignDefinedSelectors();
  const uint32_t newBase = proxy->Bases(ckClass).newBase;
  ASSERT_EQ(newBase, kMainROMClasses + 1);
  w.RAM()->GetImportEntries(true);
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries()[0].newComponent1, newBase + 1);
  std::vector<uint8_t> tools = Name("Tools");
  uint32_t found = 0;
  EXPECT_TRUE(DynamicInterchangeTable_FindImport(mainDynamicInterchangeTable, dkClass, tools.data(), 1, 2, &found));
  EXPECT_EQ(found, newBase + 1);
  // Open, the package's numbers are not taken: the import goes imaginary.
  WriteByteField(closed, PackageClusterFields::flagsOffset, PackageClusterFields::kActive);
  ImportWorld::SetNextNumbers(1900);
  std::vector<uint8_t> name = Name("Tools");
  ASSERT_TRUE(DynamicInterchangeTable_DeleteImport(mainDynamicInterchangeTable, dkClass, name.data(), 1, 2, found));
  w.RAM()->GetImportEntries(true);
  EXPECT_EQ(Entries()[0].newComponent1, 1901u);
}

// A damaged table that holds more live entries than its count claims
// fails the volume instead of filling entries past the array.
TEST_F(ImportEntriesTest, MoreLiveEntriesThanTheCountFailTheVolume) {
  w.Import(dkClass, "A", 1, 0, 700);
  w.Import(dkClass, "B", 1, 0, 710);
  w.Import(dkClass, "C", 1, 0, 720);
  WriteWordField(w.importTable, HashTableFields::entryCountOffset, 2);
  ASSERT_NE(w.Make(), nullptr);
  const uint32_t height = FastenedObjects().NRefs();
  EXPECT_EQ(Try([&] { w.RAM()->GetImportEntries(false); }), iCannotIntegrateVolume);
  EXPECT_EQ(FastenedObjects().NRefs(), height);
  // Through the protected walk of integration only that volume drops out.
  EachVolumeProxy(
      w.head,
      [](IntegrationVolumeProxy* volume, void*) -> uint32_t {
        volume->GetImportEntries(true);
        return 0;
      },
      nullptr, true);
  EXPECT_FALSE(w.RAM()->InitOK());
  EXPECT_TRUE(w.ROM()->InitOK());
  // Fewer live entries than the count is no danger: the array just fits.
  WriteWordField(w.importTable, HashTableFields::entryCountOffset, 7);
  DestroyIntegrationProxies(w.head);
  w.records[0].volumeOK = 1;
  ASSERT_NE(w.Make(), nullptr);
  w.RAM()->GetImportEntries(false);
  EXPECT_EQ(Entries().size(), 3u);
}

TEST_F(ImportEntriesTest, WrittenEntriesAreWhatTheNextReadingFinds) {
  w.Import(dkClass, "Shapes", 10, 0, 100);
  w.Import(dkClass, "Shapes", 10, 10, 500);
  w.Import(dkLocator, "Pictures", 2, 0, 0x00300004);
  ASSERT_NE(w.Make(), nullptr);
  w.RAM()->GetImportEntries(false);
  ASSERT_EQ(Entries().size(), 2u);
  for (ImportRenumberingEntry& e : Entries()) {
    if (e.kind == dkClass) {
      e.component = 300;  // the pieces joined into one range
      e.quantity1 = e.component1 = e.component2 = 0;
    } else {
      e.component = 0;  // one range split in two
      e.quantity1 = 1;
      e.component1 = 0x00400004;
      e.component2 = 0x00500004;
    }
  }
  const std::vector<ImportRenumberingEntry> written = Entries();
  static_cast<IntegrationRAMVolumeProxy*>(w.RAM())->WriteImportEntries();
  w.RAM()->GetImportEntries(false);
  ASSERT_EQ(Entries().size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(Entries()[i].quantity, written[i].quantity) << i;
    EXPECT_EQ(Entries()[i].quantity1, written[i].quantity1) << i;
    EXPECT_EQ(Entries()[i].component, written[i].component) << i;
    EXPECT_EQ(Entries()[i].component1, written[i].component1) << i;
    EXPECT_EQ(Entries()[i].component2, written[i].component2) << i;
  }
  // The stored words, as the entry layout puts them.
  std::vector<uint32_t> classWords;
  CliqueTable_EachCliqueEntry(
      w.importTable, false,
      [](uint8_t kind, const uint8_t*, uint32_t, HashEntryAccess entry, void* p) -> uint32_t {
        if (kind == dkClass)
          for (uint32_t offset = 12; offset < 40; offset += 4) static_cast<std::vector<uint32_t>*>(p)->push_back(entry.Word(offset));
        return erContinue;
      },
      &classWords);
  EXPECT_EQ(classWords, (std::vector<uint32_t>{20, 300, 0, 0, 0, 0, 0}));
}

}  // namespace

namespace {

using namespace import_world;

// Imaginary references are locators of the main heap's volume cluster,
// consecutive, of the imaginary kind; an equal request finds the same ones.
TEST_F(ImportEntriesTest, ImaginaryReferencesAreConsecutiveImaginaryLocatorsOfTheMainHeap) {
  // The test world's main heap has no volume cluster of its own yet.
  if (MainRAMHeap().VolumeCluster().IsNil()) {
    ASSERT_FALSE(MainRAMHeap().NewRawVolumeCluster().IsNil());
  }
  std::vector<uint8_t> name = Name("Pictures");
  const uint32_t first = MainFindImaginary(dkLocator, name.data(), 2, 3);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(first & 0x80000007u, 4u);
  for (uint32_t i = 0; i < 3; ++i) {
    Locator locator = Locator::Of(RAMReference(first + 8 * i));
    EXPECT_EQ(locator.Kind(), Locator::kUnattached) << i;
    EXPECT_EQ(locator.Data() & 7, uint32_t(Locator::kImaginary)) << i;
  }
  EXPECT_EQ(MainFindImaginary(dkLocator, name.data(), 2, 3), first);
  EXPECT_EQ(MainFindImaginary(dkLocator, name.data(), 3, 2), first + 8);
  uint8_t clique[256] = {};
  uint32_t quantity = 0, index = 0, component = 0;
  EXPECT_EQ(DynamicInterchangeTable_FindClique(mainDynamicInterchangeTable, dkLocator, first + 16, clique, &quantity,
                                               &index, &component),
            dsImport);
  EXPECT_EQ(std::vector<uint8_t>(clique, clique + clique[0] + 1), name);
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(component, first);
}

}  // namespace

namespace {

using namespace import_world;

// Cut at every store, writing the entries back leaves each import with all
// its old words or all its new ones (after the boot finishes an
// interrupted atomic write); the words no entry carries stay as stored.
TEST_F(ImportEntriesTest, APowerLossWhileWritingLeavesEachImportAllOldOrAllNew) {
  w.Import(dkClass, "Shapes", 10, 0, 100);
  w.Import(dkClass, "Shapes", 10, 10, 500);
  w.Import(dkOperation, "Verbs", 4, 0, 3100);
  ASSERT_NE(w.Make(), nullptr);
  w.RAM()->GetImportEntries(false);
  ASSERT_EQ(Entries().size(), 2u);
  for (ImportRenumberingEntry& e : Entries()) {
    if (e.kind == dkClass) {
      e.component = 300;
      e.quantity1 = e.component1 = e.component2 = 0;
    } else {
      e.component = 0;
      e.quantity1 = 1;
      e.component1 = 3300;
      e.component2 = 3400;
    }
  }
  RAMReference list = ReadReferenceField(w.importTable, HashTableFields::hashEntriesOffset);
  auto words = [&](uint32_t slot) {
    std::vector<uint32_t> seven;
    for (uint32_t i = 0; i < 7; ++i) seven.push_back(Board::Load32(HashEntryAddress(list, slot) + 4 + 12 + 4 * i));
    return seven;
  };
  const std::vector<uint32_t> old[2] = {words(1), words(2)};
  static_cast<IntegrationRAMVolumeProxy*>(w.RAM())->WriteImportEntries();
  const std::vector<uint32_t> renewed[2] = {words(1), words(2)};
  ASSERT_NE(old[0], renewed[0]);
  ASSERT_NE(old[1], renewed[1]);
  AtomicWriteState state = w.world.heap.AtomicWriteStateRecord();
  SweepPowerLosses(
      [&] {
        for (uint32_t slot = 1; slot <= 2; ++slot)
          for (uint32_t i = 0; i < 7; ++i)
            Board::Store32(HashEntryAddress(list, slot) + 4 + 12 + 4 * i, old[slot - 1][i]);
        state.SetSelector(kNoPendingAtomicWrites);
      },
      [&] { static_cast<IntegrationRAMVolumeProxy*>(w.RAM())->WriteImportEntries(); },
      [&](uint64_t storesMade, bool finished) {
        SCOPED_TRACE(storesMade);
        if (state.Selector() == kAtomicWriteSeveralWords) AtomicSeveralWordWrite::DoAtomicWrite(state);
        for (uint32_t slot = 1; slot <= 2; ++slot) {
          std::vector<uint32_t> now = words(slot);
          EXPECT_TRUE(now == old[slot - 1] || now == renewed[slot - 1]) << slot;
          if (finished) {
            EXPECT_EQ(now, renewed[slot - 1]) << slot;
          }
        }
      });
}

}  // namespace
