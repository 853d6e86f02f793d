#include "Underpinnings/Packages/PackageExportTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "ClassWorldFixture/CliqueTableWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Packages/PackageClusterFields.h"

namespace {

using Names = CliqueTableWorld;
std::vector<uint8_t> Name(const std::string& text) { return Names::Name(text); }

using Export = std::tuple<int, std::string, uint32_t, uint32_t>;  // kind, name, quantity, component

struct Visits {
  std::vector<Export> seen;
  uint32_t stopAfter = 0;  // 0: never stop

  // The running walk goes by buckets, the early one by slots.
  std::vector<Export> Sorted() const {
    std::vector<Export> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }
};

uint32_t Record(uint8_t kind, const uint8_t* name, uint32_t quantity, uint32_t component, void* parameters) {
  auto* visits = static_cast<Visits*>(parameters);
  visits->seen.emplace_back(kind, Names::Text(name), quantity, component);
  return visits->stopAfter != 0 && visits->seen.size() == visits->stopAfter ? erStop : erContinue;
}

class PackageExportTableTest : public ::testing::Test {
 protected:
  PackageExportTableTest()
      : cliques({{kPackageExportHashEntriesClass, kDataListFixedSize},
                 {kPackageExportTableClass, CliqueTableFields::size}}) {
    table = RAMReference(uint32_t(ClassMethod(kPackageExportTableClass, kNewClassOperation, Arguments(0u))));
    // Only its export table field is read.
    package = cliques.NewPlainObject(PackageClusterFields::size);
  }

  uint32_t Add(uint8_t kind, const std::string& text, uint32_t quantity, uint32_t component) {
    std::vector<uint8_t> name = Name(text);
    uint8_t entry[kPackageExportEntrySize] = {};
    StoreEntryWord(entry + kPackageExportQuantityOffset, quantity);
    StoreEntryWord(entry + kPackageExportComponentOffset, component);
    return uint32_t(ObjectMethod(table.Value(), kAddCliqueEntryOperation,
                                 Arguments(uint32_t(kind), HostWord(name.data()), HostWord(entry))));
  }
  void GiveThePackageTheTable() { WriteReferenceField(package, PackageClusterFields::exportTableOffset, table); }
  // Three exports, one of them private, in this order of slots.
  void AddThree() {
    Add(dkClass, "Shapes", 4, 700);
    Add(dkLocator, "@Private", 2, 0x00200004);
    Add(dkOperation, "Verbs", 9, 3000);
  }

  // No check of the tables' invariants may have failed on the way.
  void TearDown() override { EXPECT_EQ(quiet.Output(), ""); }

  DebuggerOutputCapture quiet;
  CliqueTableWorld cliques;
  RAMReference table, package;
};

TEST_F(PackageExportTableTest, ANewTableHasTwelveByteEntriesInAListOfStrideSixteen) {
  EXPECT_EQ(ReadWordField(table, HashTableFields::hashEntrySizeOffset), kPackageExportEntrySize);
  EXPECT_EQ(ReadWordField(table, HashTableFields::lgCountOffset), 4u);
  EXPECT_EQ(ReadHalfwordField(table, HashTableFields::minPercentFullOffset), 33u);
  EXPECT_EQ(ReadHalfwordField(table, HashTableFields::maxPercentFullOffset), 150u);
  RAMReference entries = ReadReferenceField(table, HashTableFields::hashEntriesOffset);
  EXPECT_TRUE(Object_Implements(entries, kPackageExportHashEntriesClass));
  EXPECT_EQ(ReadWordField(entries, kDataListStrideOffset), 16u);

  Add(dkOperation, "Ab", 3, 0x1234);
  std::vector<uint8_t> slot;
  for (uint32_t i = 0; i < 16; ++i) slot.push_back(Board::Load8(HashEntryAddress(entries, 1) + i));
  const std::vector<uint8_t> expected = {
      0x00, 0x00, 0x00, 0x00,  // link word: the end of its chain
      0x03, 0x00, 0x00, 0x00,  // kind 3, name at offset 0
      0x00, 0x00, 0x00, 0x03,  // quantity
      0x00, 0x00, 0x12, 0x34,  // component
  };
  EXPECT_EQ(slot, expected);
}

TEST_F(PackageExportTableTest, TheExtraFormatOfTheEntriesNamesEachStoredComponentByItsKind) {
  Add(dkClass, "Shapes", 4, 700);
  Add(dkOperation, "Verbs", 9, 3000);
  RAMReference entries = ReadReferenceField(table, HashTableFields::hashEntriesOffset);
  ObjectExtraFormat format;
  ASSERT_TRUE(Object_ExtraFormatChecked(entries, format));
  ASSERT_EQ(format.numRuns, 2);
  Address fields = PeekFlavor(entries);
  const std::pair<WordFormat, uint32_t> expected[] = {{classNumberWord, 700}, {operationNumberWord, 3000}};
  for (int32_t r = 0; r < 2; ++r) {
    const ExtraFormatRun& run = format.runs[r];
    EXPECT_EQ(run.format, expected[r].first) << r;
    EXPECT_EQ(run.count, 1u) << r;
    EXPECT_EQ(Board::Load32(fields + uint32_t(format.extraOffset) + run.offset), expected[r].second) << r;
  }
}

TEST_F(PackageExportTableTest, EachExportVisitsEveryCliqueAndAnswersFalseWhenStopped) {
  AddThree();
  Visits all;
  EXPECT_TRUE(ObjectMethod(table.Value(), kEachExportOperation,
                           Arguments(reinterpret_cast<ArgumentWord>(&Record), HostWord(&all))) != 0);
  const std::vector<Export> expected = {{dkLocator, "@Private", 2, 0x00200004},
                                        {dkClass, "Shapes", 4, 700},
                                        {dkOperation, "Verbs", 9, 3000}};
  EXPECT_EQ(all.Sorted(), expected);

  Visits first{{}, 1};
  EXPECT_FALSE(PackageExportTable_EachExport(table, &Record, &first));
  EXPECT_EQ(first.seen.size(), 1u);
}

TEST_F(PackageExportTableTest, PackageWalksSkipPrivateCliquesAndPassWithoutATable) {
  struct Walk {
    const char* what;
    bool (*run)(RAMReference package, RAMReference table, Visits& visits);
  };
  const Walk walks[] = {
      {"running", [](RAMReference p, RAMReference, Visits& v) { return EachPackageExport(p, &Record, &v); }},
      {"early", [](RAMReference, RAMReference t, Visits& v) { return EarlyEachPackageExport(nullptr, t, &Record, &v); }},
  };
  for (const Walk& walk : walks) {
    Visits none;
    EXPECT_TRUE(walk.run(package, nilObject, none)) << walk.what;
    EXPECT_TRUE(none.seen.empty()) << walk.what;
  }

  AddThree();
  GiveThePackageTheTable();
  const std::vector<Export> expected = {{dkClass, "Shapes", 4, 700}, {dkOperation, "Verbs", 9, 3000}};
  for (const Walk& walk : walks) {
    Visits visits;
    EXPECT_TRUE(walk.run(package, table, visits)) << walk.what;
    EXPECT_EQ(visits.Sorted(), expected) << walk.what;
    // A private clique passes as if answered true: the stop comes at the
    // second public one, whichever order the walk takes.
    Visits stopped{{}, 2};
    EXPECT_FALSE(walk.run(package, table, stopped)) << walk.what;
    EXPECT_EQ(stopped.Sorted(), expected) << walk.what;
    Visits once{{}, 1};
    EXPECT_FALSE(walk.run(package, table, once)) << walk.what;
    EXPECT_EQ(once.seen.size(), 1u) << walk.what;
  }
}

TEST_F(PackageExportTableTest, ANameThatOnlyContainsTheMarkerLaterIsNotPrivate) {
  Add(dkClass, "A@", 1, 10);
  Add(dkClass, "", 1, 20);
  GiveThePackageTheTable();
  Visits visits;
  EXPECT_TRUE(EachPackageExport(package, &Record, &visits));
  EXPECT_EQ(visits.seen.size(), 2u);
}

}  // namespace
