// The export and import checks of integration over a RAM volume and a
// main ROM: tentative exports, packages closed for what they cannot do
// without, and the sweeps that repeat until nothing more closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ImportWorld.h"
#include "Underpinnings/ObjectFramework/ClassSummaryCache.h"
#include "Underpinnings/ObjectFramework/RequiredComponents.h"
#include "Underpinnings/Volumes/ImportChecks.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"

namespace {

using namespace import_world;

struct Found {
  DynamicInterchangeState state;
  uint32_t quantity, component;
};
Found FindExport(uint8_t kind, const std::string& clique) {
  std::vector<uint8_t> name = Name(clique);
  Found found{};
  found.state = MainFindExport(kind, name.data(), found.quantity, found.component);
  return found;
}

uint32_t Collect(IntegrationClusterProxy* cluster, void*) {
  cluster->CollectTentativeExports();
  return 0;
}
uint32_t MakePermanent(IntegrationClusterProxy* cluster, void*) {
  cluster->MakeExportsPermanent();
  return 0;
}

// The undefined parts of one import, with an export of `exported`
// components of its clique (none for 0).
struct UndefinedCase {
  const char* what;
  uint8_t kind;
  std::vector<std::pair<uint32_t, uint32_t>> inserted;  // (index, stored first), 10 components each
  uint32_t exported;
  DynamicInterchangeState state;
  std::vector<std::pair<uint32_t, uint32_t>> undefined;  // (first stored, count)
};

void PrintTo(const UndefinedCase& c, std::ostream* out) { *out << c.what; }

class UndefinedImportsTest : public ::testing::TestWithParam<UndefinedCase> {};

TEST_P(UndefinedImportsTest, OnlyTheIndicesNoExportCoversAreReportedPerNumbering) {
  const UndefinedCase& c = GetParam();
  ImportWorld w;
  for (const auto& [index, stored] : c.inserted) w.Import(c.kind, "Clique", 10, index, stored);
  if (c.exported != 0) {
    std::vector<uint8_t> name = Name("Clique");
    uint32_t first = c.state == dsExport ? (c.kind == dkLocator ? 0x00200004u : 2000u) : 0u;
    ASSERT_TRUE(MainAddExport(c.kind, name.data(), c.exported, first, c.state));
  }
  ASSERT_NE(w.Make(), nullptr);
  std::vector<std::pair<uint32_t, uint32_t>> seen;
  EXPECT_TRUE(EarlyEachUndefinedImportOnVolume(
      *w.RAM(), w.RAM()->StorageVolumeCluster(), w.RAM()->VolumeImportTable(), false,
      [](uint8_t, const uint8_t* clique, uint32_t component, uint32_t quantity, void* p) {
        EXPECT_EQ(std::vector<uint8_t>(clique, clique + clique[0] + 1), Name("Clique"));
        static_cast<std::vector<std::pair<uint32_t, uint32_t>>*>(p)->emplace_back(component, quantity);
        return true;
      },
      &seen));
  EXPECT_EQ(seen, c.undefined);
  ComponentRangeSet set;
  EarlyEachUndefinedImportOnVolume(*w.RAM(), w.RAM()->StorageVolumeCluster(), w.RAM()->VolumeImportTable(), true,
                                   &AccumulateUndefinedImport, &set);
  for (const auto& [first, count] : c.undefined) EXPECT_TRUE(set.TestRange(DynamicInterchangeKind(c.kind), first, count));
  EXPECT_EQ(set.empty(), c.undefined.empty());
}

// A reference: locators advance by 8.
constexpr uint32_t kR = 0x00300004;
INSTANTIATE_TEST_SUITE_P(Cases, UndefinedImportsTest, ::testing::Values(
      UndefinedCase{"no export", dkClass, {{4, 700}}, 0, dsNone, {{700, 10}}},
      UndefinedCase{"an export of the start", dkClass, {{4, 700}}, 8, dsExport, {{704, 6}}},
      UndefinedCase{"a tentative export counts", dkClass, {{4, 700}}, 8, dsTentative, {{704, 6}}},
      UndefinedCase{"an export of it all", dkClass, {{4, 700}}, 14, dsExport, {}},
      UndefinedCase{"split, export inside the first piece", dkOperation, {{0, 100}, {10, 500}}, 5, dsExport, {{105, 5}, {500, 10}}},
      UndefinedCase{"split, export inside the second piece", dkOperation, {{0, 100}, {10, 500}}, 15, dsExport, {{505, 5}}},
      UndefinedCase{"references advance by 8", dkLocator, {{0, kR}}, 2, dsExport, {{kR + 16, 8}}}));

class ImportChecksTest : public ::testing::Test {
 protected:
  ImportWorld w;
};

TEST_F(ImportChecksTest, OfTwoPackagesExportingOneCliqueTheSecondIsClosedWithNoExportsLeft) {
  RAMReference first = w.NewPackage();
  RAMReference second = w.NewPackage();
  const uint32_t firstPictures = w.Holder(first, kPlainClass, 0).Value();
  w.Export(first, dkLocator, "Pictures", 1, firstPictures);
  for (const char* clique : {"Alpha", "Beta", "Gamma", "Delta"})
    w.Export(second, dkLocator, clique, 1, w.Holder(second, kPlainClass, 0).Value());
  w.Export(second, dkLocator, "Pictures", 1, w.Holder(second, kPlainClass, 0).Value());
  ASSERT_NE(w.Make(), nullptr);
  EachActiveClusterProxy(w.head, &Collect, nullptr);
  EXPECT_TRUE(ImportWorld::Active(first));
  EXPECT_FALSE(ImportWorld::Active(second));
  EXPECT_TRUE(ImportWorld::Failed(second));
  for (const char* clique : {"Alpha", "Beta", "Gamma", "Delta"}) EXPECT_EQ(FindExport(dkLocator, clique).state, dsNone) << clique;
  Found pictures = FindExport(dkLocator, "Pictures");
  EXPECT_EQ(pictures.state, dsTentative);
  EXPECT_EQ(pictures.quantity, 1u);
  // The survivor's exports become real; the closed package is not visited.
  EachActiveClusterProxy(w.head, &MakePermanent, nullptr);
  pictures = FindExport(dkLocator, "Pictures");
  EXPECT_EQ(pictures.state, dsExport);
  EXPECT_EQ(pictures.component, firstPictures);
  std::vector<uint8_t> name = Name("Pictures");
  EXPECT_EQ(DynamicInterchangeTable_FindExportedComponentNumber(mainDynamicInterchangeTable, dkLocator, name.data(), 0),
            firstPictures);
}

TEST_F(ImportChecksTest, PermanentExportsOfACodePackageTakeItsNewNumbers) {
  RAMReference tools = w.NewPackage(true, kCodePackageClusterClass);
  WriteWordField(tools, CodePackageClusterFields::Base1Offset(CodeComponentKind::kClass), 1500);
  WriteWordField(tools, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass), 4);
  w.Export(tools, dkClass, "Shapes", 3, 1501);
  w.Export(tools, dkClass, "Borrowed", 2, 900);  // not the package's own classes
  ASSERT_NE(w.Make(), nullptr);
  IntegrationClusterProxy* proxy = w.ProxyOf(tools);
  ASSERT_NE(proxy, nullptr);
  proxy->AssignDefinedSelectors();
  proxy->CollectTentativeExports();
  EXPECT_EQ(FindExport(dkClass, "Shapes").state, dsTentative);
  EXPECT_EQ(FindExport(dkClass, "Borrowed").state, dsTentative);
  proxy->MakeExportsPermanent();
  Found shapes = FindExport(dkClass, "Shapes");
  EXPECT_EQ(shapes.state, dsExport);
  EXPECT_EQ(shapes.quantity, 3u);
  EXPECT_EQ(shapes.component, proxy->Bases(ckClass).newBase + 1);
  // Classes it does not define get no numbers: no export stands for them.
  EXPECT_EQ(FindExport(dkClass, "Borrowed").state, dsNone);
}

// A package S whose objects hold X, a reference of the clique "Pictures"
// that no package exports. Whether S stays open depends on how its
// objects hold X and on the cliques its package data names.
struct NeedCase {
  const char* what;
  enum Holding { kSoft, kHard, kSlowIndexical, kNothing } holding;
  const char* missingCliqueNames;  // null: no package data
  bool staysOpen;
};

void PrintTo(const NeedCase& c, std::ostream* out) { *out << c.what; }

class ImportNeedsTest : public ::testing::TestWithParam<NeedCase> {};

TEST_P(ImportNeedsTest, APackageClosesOnlyForWhatItCannotDoWithout) {
  const NeedCase& c = GetParam();
  ImportWorld w;
  RAMReference s = w.NewPackage();
  RAMReference other = w.NewPackage();  // holds nothing missing
  const uint32_t x = w.Outside().Value();
  w.Import(dkLocator, "Pictures", 1, 0, x);
  switch (c.holding) {
    case NeedCase::kSoft:
      w.Holder(s, kSoftClass, x);
      break;
    case NeedCase::kHard:
      w.Holder(s, kHardClass, x);
      break;
    case NeedCase::kSlowIndexical:
      w.SlowIndexical(s, x);
      break;
    case NeedCase::kNothing:
      w.Holder(s, kPlainClass, x);
      break;
  }
  w.Holder(s, kPlainClass, 0);
  if (c.missingCliqueNames != nullptr) w.MissingCliqueNames(s, c.missingCliqueNames);
  w.Export(s, dkLocator, "Mine", 1, w.Holder(s, kPlainClass, 0).Value());
  w.Holder(other, kSoftClass, w.Holder(other, kPlainClass, 0).Value());
  ASSERT_NE(w.Make(), nullptr);
  EachActiveClusterProxy(w.head, &Collect, nullptr);
  ASSERT_EQ(FindExport(dkLocator, "Mine").state, dsTentative);
  CheckImports(w.ROM(), w.head);
  EXPECT_EQ(ImportWorld::Active(s), c.staysOpen);
  EXPECT_EQ(ImportWorld::Failed(s), !c.staysOpen);
  // A closed package leaves no tentative export behind.
  EXPECT_EQ(FindExport(dkLocator, "Mine").state, c.staysOpen ? dsTentative : dsNone);
  EXPECT_TRUE(ImportWorld::Active(other));
}

INSTANTIATE_TEST_SUITE_P(
    Needs, ImportNeedsTest,
    ::testing::Values(NeedCase{"a soft holder", NeedCase::kSoft, nullptr, true},
                      NeedCase{"a soft holder, the clique listed", NeedCase::kSoft, "Pictures", false},
                      NeedCase{"a soft holder, other cliques listed", NeedCase::kSoft, "Sounds\rPicture", true},
                      NeedCase{"a soft holder, the clique on a later line", NeedCase::kSoft, "Sounds\rPictures\r", false},
                      NeedCase{"a hard holder", NeedCase::kHard, nullptr, false},
                      NeedCase{"only a slow indexical", NeedCase::kSlowIndexical, nullptr, true},
                      NeedCase{"only a slow indexical, the clique listed", NeedCase::kSlowIndexical, "Pictures", false},
                      NeedCase{"held by nothing the checks see, listed", NeedCase::kNothing, "Pictures", true}));

TEST_F(ImportChecksTest, AROMPackageIsNeverClosed) {
  ASSERT_NE(w.Make(), nullptr);
  IntegrationClusterProxy* system = w.ROM()->ClusterProxy(0);
  ASSERT_TRUE(system->FastPackageIsActive());
  EarlyClassSummaryCache cache(w.ROM(), w.ROM(), true);
  ComponentRangeSet everything;
  everything.AddRange(dkClass, 1, kMainROMClasses);
  // Its objects are of classes in the set: it needs them hard.
  ASSERT_TRUE(system->PackageObjectsRequireHardImport(everything, cache));
  EXPECT_TRUE(system->TryResolveImports(everything, cache));
  EXPECT_TRUE(system->FastPackageIsActive());
}

// A code package's native code imports what its data-initialization
// script names. A package whose script cannot be read is not kept open on
// trust, nor one whose script names a clique nobody exports; code without a
// script imports nothing.
TEST_F(ImportChecksTest, ACodePackageWithCodeWhoseImportsCannotBeReadIsClosed) {
  using C = CodePackageClusterFields;
  RAMReference plain = w.NewPackage(true, kCodePackageClusterClass);
  RAMReference coded = w.NewPackage(true, kCodePackageClusterClass);
  WriteWordField(coded, C::codeBufferOffset, w.Outside().Value());
  RAMReference unreadable = w.NewPackage(true, kCodePackageClusterClass);
  WriteWordField(unreadable, C::codeBufferOffset, w.Outside().Value());
  WriteWordField(unreadable, C::dataInitializationScriptOffset, w.Outside().Value());
  // Size 0, then a Relocate of class 0 of a clique of four characters, then End.
  auto withScript = [&](RAMReference package, const char* clique) {
    const uint8_t script[] = {0, 0, 0, 0, 0, 0, 0, 9, 0x1C, 0xC0, 0x02, 4, uint8_t(clique[0]), uint8_t(clique[1]),
                              uint8_t(clique[2]), uint8_t(clique[3]), 0x00};
    WriteWordField(package, C::codeBufferOffset, w.Outside().Value());
    RAMReference buffer = w.world.heap.NewRelocatableBlock(sizeof script, 0, package, ClassNumber(600));
    Board::WriteBytes(Locator::Of(buffer).BlockPointer(), script, sizeof script);
    WriteWordField(package, C::dataInitializationScriptOffset, buffer.Value());
  };
  RAMReference missing = w.NewPackage(true, kCodePackageClusterClass);
  withScript(missing, "Gone");
  RAMReference met = w.NewPackage(true, kCodePackageClusterClass);
  withScript(met, "Here");
  // Scripts name cliques in 8-bit characters.
  const uint8_t here[] = {4, 'H', 'e', 'r', 'e'};
  ASSERT_TRUE(MainAddExport(dkClass, here, 1, 700, dsExport));
  ASSERT_NE(w.Make(), nullptr);
  EXPECT_EQ(CheckImports(w.ROM(), w.head), 2u);
  EXPECT_TRUE(ImportWorld::Active(plain));
  EXPECT_TRUE(ImportWorld::Active(coded));
  EXPECT_TRUE(ImportWorld::Failed(unreadable));
  EXPECT_TRUE(ImportWorld::Failed(missing));
  EXPECT_TRUE(ImportWorld::Active(met));
}

// A holds a missing reference hard and exports "Base"; B holds Base's
// reference hard; C needs nothing. A closes in the first sweep, which
// leaves B's import undefined: B closes in the second, the third closes
// nothing.
TEST_F(ImportChecksTest, ClosingOnePackageClosesItsDependantsInTheNextSweep) {
  RAMReference a = w.NewPackage(), b = w.NewPackage(), c = w.NewPackage();
  const uint32_t gone = w.Outside().Value();
  w.Import(dkLocator, "Gone", 1, 0, gone);
  w.Holder(a, kHardClass, gone);
  const uint32_t base = w.Holder(a, kPlainClass, 0).Value();
  w.Export(a, dkLocator, "Base", 1, base);
  w.Import(dkLocator, "Base", 1, 0, base);
  w.Holder(b, kHardClass, base);
  w.Holder(c, kSoftClass, w.Holder(c, kPlainClass, 0).Value());
  ASSERT_NE(w.Make(), nullptr);
  EachActiveClusterProxy(w.head, &Collect, nullptr);
  EXPECT_EQ(CheckImports(w.ROM(), w.head), 3u);
  EXPECT_TRUE(ImportWorld::Failed(a));
  EXPECT_TRUE(ImportWorld::Failed(b));
  EXPECT_TRUE(ImportWorld::Active(c));
  EXPECT_EQ(FindExport(dkLocator, "Base").state, dsNone);
  // Nothing left to close: one sweep.
  EXPECT_EQ(CheckImports(w.ROM(), w.head), 1u);
}

// Without a main ROM the volume's own class table is all the cache has:
// no format is known here, so no object holds anything.
TEST_F(ImportChecksTest, WithoutAMainROMTheCheckUsesTheVolumesClassesOnly) {
  RAMReference s = w.NewPackage();
  const uint32_t x = w.Outside().Value();
  w.Import(dkLocator, "Pictures", 1, 0, x);
  w.Holder(s, kHardClass, x);
  ASSERT_NE(w.Make(), nullptr);
  EXPECT_EQ(CheckImports(nullptr, w.RAM()), 1u);
  EXPECT_TRUE(ImportWorld::Active(s));
  EXPECT_EQ(CheckImports(w.ROM(), w.head), 2u);
  EXPECT_TRUE(ImportWorld::Failed(s));
}

// The objects of a RAM package, with formats from the main ROM's
// abbreviated classes, and what each set makes of them.
TEST_F(ImportChecksTest, ARAMPackagesObjectsRequireWhatTheirFormatsHold) {
  RAMReference p = w.NewPackage();
  const uint32_t soft = w.Outside().Value(), hard = w.Outside().Value(), indexed = w.Outside().Value();
  w.Holder(p, kSoftClass, soft);
  w.Holder(p, kHardClass, hard);
  w.SlowIndexical(p, indexed);
  ASSERT_NE(w.Make(), nullptr);
  EarlyClassSummaryCache cache(w.ROM(), w.RAM(), true);
  struct Case {
    const char* what;
    std::vector<std::pair<DynamicInterchangeKind, uint32_t>> set;
    ComponentRequiredResult expected;
  };
  const Case cases[] = {
      {"an empty set", {}, notRequired},
      {"held by a soft object", {{dkLocator, soft}}, requiredInObject},
      {"held by a hard object", {{dkLocator, hard}}, requiredAsHard},
      {"the target of a slow indexical", {{dkLocator, indexed}}, requiredInObject},
      {"an indexical does not end the walk", {{dkLocator, indexed}, {dkLocator, hard}}, requiredAsHard},
      {"the class of an object", {{dkClass, kSoftClass.Value()}}, requiredAsHard},
      {"nothing the package holds", {{dkLocator, w.Outside().Value()}, {dkClass, 900}}, notRequired},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComponentRangeSet set;
    for (const auto& [kind, value] : c.set) set.AddRange(kind, value, 1);
    EXPECT_EQ(EarlyClusterRequiresComponentsInSet(*w.RAM(), cache, p, set), c.expected);
  }
}

}  // namespace

namespace {

using namespace import_world;

uint32_t RecordExport(uint8_t kind, const uint8_t*, uint32_t, uint32_t component, void* parameters) {
  static_cast<std::vector<std::pair<uint32_t, uint32_t>>*>(parameters)->emplace_back(kind, component);
  return erContinue;
}

// An export table whose block lies where a ROM roster holds addresses has
// the components it stores made usable through that roster: a class ID
// becomes its class number, a number stays.
TEST(ROMExportTableTest, ComponentsOfATableInAROMVolumeAreMadeUsable) {
  ImportWorld w;
  RAMReference package = w.NewPackage();
  w.Export(package, dkClass, "Shapes", 3, 0u - 8);
  w.Export(package, dkOperation, "Verbs", 2, 3100);
  RAMReference table = ReadReferenceField(package, PackageClusterFields::exportTableOffset);
  auto walk = [&] {
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    EXPECT_TRUE(PackageExportTable_EachExport(table, &RecordExport, &seen));
    std::sort(seen.begin(), seen.end());
    return seen;
  };
  using Seen = std::vector<std::pair<uint32_t, uint32_t>>;
  EXPECT_EQ(walk(), (Seen{{dkClass, 0u - 8}, {dkOperation, 3100}}));

  Address block = Locator::Of(table).BlockPointer();
  ROMVolumeRoster rom = ROMVolumeRoster::New(
      {.volumeBase = block, .volumeEnd = block + 0x100, .heapBegin = block, .heapEnd = block + 0xFF});
  ASSERT_FALSE(rom.IsNil());
  const ROMVolumeRoster::SimpleIDMapSetup setups[3] = {};
  rom.SetUpRosterMaps(0, 0, 8, setups, 0);
  rom.LinkNewRoster();
  if (mainROMVolumeRoster.IsNil()) mainROMVolumeRoster = rom.GetAddress();
  rom.AddDomesticClass(ClassID(0u - 8), ClassNumber(2000), 3);
  ASSERT_EQ(FindROMVolumeRosterByAddress(block), rom);
  EXPECT_EQ(walk(), (Seen{{dkClass, 2000}, {dkOperation, 3100}}));
}

}  // namespace
