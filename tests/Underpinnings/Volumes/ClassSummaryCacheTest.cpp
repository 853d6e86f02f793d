// The early class-summary cache over a ROM image laid out as the linker
// lays it out, and over the cluster world's heap as a RAM volume whose
// storage volume cluster keeps abbreviated classes.
#include "Underpinnings/ObjectFramework/ClassSummaryCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "AbbreviatedClassVolume.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/VolumeHeaders.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SystemImageFixture/SystemImageWriter.h"
#include "Underpinnings/Kernel/ClassNumberKeyObjectValueHashTable.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"
#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"

namespace {

using Writer = SystemImageWriter;

// The System package has classes 1 to 3, each with its linked form, and
// abbreviated classes for 1 (words: strong object, unstructured) and 3
// (one weak object word); class 2 has none.
class ROMClassSummaryCacheTest : public ::testing::Test {
 protected:
  void Build(uint32_t mainROMClassCount) {
    Board::AddressSpace::Clear(Board::kROMImage);
    writer.emplace();
    system = writer->AddPackage("System");
    for (uint32_t c = 1; c <= 3; ++c) writer->AddClass(system, ClassNumber(c), ClassNumber(1303), std::vector<uint8_t>(8));
    for (uint32_t c = 1; c <= 3; ++c)
      writer->AddLinkedClass(system, ClassNumber(c), ClassNumber(1300), std::vector<uint8_t>(8));
    writer->SetMainROMCount(system, CodeComponentKind::kClass, mainROMClassCount);
    first = writer->AddAbbreviatedClass(system, ClassNumber(1), ClassNumber(1316), {2, 0xD0, 0, 0});
    writer->AddAbbreviatedClass(system, ClassNumber(3), ClassNumber(1316), {1, 0xE0, 0, 0});
    writer->Write();
    std::fill(std::begin(nextAvailableComponentNumbers), std::end(nextAvailableComponentNumbers), 0);
    InitComponentNumbersWorldBases(mainROMClassCount, 100, 10, 100);
    rom = {.volumeBase = writer->VolumeStart(), .heap = world.heap};
    head = CreateIntegrationProxies(1, &rom);
    ASSERT_NE(head, nullptr);
    head->SecondaryInit();
  }
  ~ROMClassSummaryCacheTest() override {
    DestroyIntegrationProxies(head);
    Board::AddressSpace::Clear(Board::kROMImage);
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  std::optional<Writer> writer;
  Writer::PackageId system;
  Writer::ItemId first;
  IntegrationVolumeRecord rom;
  IntegrationVolumeProxy* head = nullptr;
};

// The abbreviated classes' locators follow the three unlinked and three
// linked class locators after the cluster's own.
TEST_F(ROMClassSummaryCacheTest, TheFirstAbbreviatedLocatorComesAfterTheClassLocators) {
  Build(3);
  EarlyClassSummaryCache cache(head, head, true);
  EXPECT_EQ(cache.UseROMCutoffPoint(), 3u);
  EXPECT_EQ(writer->LocatorIndex(first), writer->LocatorIndex(writer->Cluster(system)) + 7);
  EXPECT_EQ(cache.FirstLocatorForROMAbbreviatedClass(), writer->LocatorAddress(first));
  EarlyClassSummaryCache volumeOnly(head, head, false);
  EXPECT_EQ(volumeOnly.UseROMCutoffPoint(), 0u);
}

TEST_F(ROMClassSummaryCacheTest, ClassesAtOrBelowTheCutoffAreAnsweredFromTheROM) {
  struct Case {
    uint32_t cutoff;
    bool useROM;
    uint32_t classNumber;
    bool found;
    std::vector<WordFormat> words;
  };
  const Case cases[] = {
      {3, true, 1, true, {strongObjectWord, unstructuredWord}},
      {3, true, 2, false, {}},  // the ROM has no abbreviated class for it
      {3, true, 3, true, {weakObjectWord}},
      {3, true, 4, false, {}},  // above the cut-off: the volume has no table
      {1, true, 1, true, {strongObjectWord, unstructuredWord}},
      {1, true, 3, false, {}},  // the ROM has it, but it lies above the cut-off
      {3, false, 1, false, {}},
      {3, true, 0, false, {}},
      // Locators past the image, and a number whose offset would wrap
      // round onto the class locators before the abbreviated ones.
      {0x7FFFFFFF, true, 5000, false, {}},
      {0x7FFFFFFF, true, 0x7FFFFFFF, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cutoff " << c.cutoff << " useROM " << c.useROM << " class " << c.classNumber);
    DestroyIntegrationProxies(head);
    head = nullptr;
    Build(c.cutoff);
    EarlyClassSummaryCache cache(head, head, c.useROM);
    ObjectFixedFormat format;
    ASSERT_EQ(cache.LookupFixedFormat(ClassNumber(c.classNumber), format), c.found);
    ASSERT_EQ(format.numWords, int32_t(c.words.size()));
    for (size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(format.wordFormats[i], c.words[i]);
  }
}

TEST_F(ROMClassSummaryCacheTest, AClassIDIsNeverFound) {
  Build(3);
  EarlyClassSummaryCache cache(head, head, true);
  ObjectFixedFormat format;
  EXPECT_FALSE(cache.LookupFixedFormat(ClassSelector(0x80000001u), format));
}

// The cluster world's heap as a RAM volume set up for persistence, whose
// storage volume cluster keeps the abbreviated classes of 700 and 702; the
// running system has classes 700 to 703, two words each.
class RAMClassSummaryCacheTest : public ::testing::Test {
 protected:
  RAMClassSummaryCacheTest() {
    for (uint32_t c : {700u, 702u})
      ObjectMethod(world.volume.Value(), kStoreAbbreviatedClassOnVolumeOperation, Arguments(c));
    InitRAMVolumeHeader(world.region, ClusterWorld::kRecordsSize + 0x80000, world.heap, world.volume);
    record.volumeBase = world.region;
    record.heap = world.heap;
    volume = new IntegrationRAMVolumeProxy(&record, false);
    volume->SecondaryInit();
  }
  ~RAMClassSummaryCacheTest() override {
    delete volume;
  }

  DebuggerOutputCapture quiet;
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  AbbreviatedClassVolume persistent{world};
  IntegrationVolumeRecord record;
  IntegrationRAMVolumeProxy* volume = nullptr;
};

// Without a ROM proxy the running system's list answers at or below the
// cut-off (the system cluster's main ROM class count); above it only the
// volume's own table does.
TEST_F(RAMClassSummaryCacheTest, ClassesAboveTheCutoffAreAnsweredFromTheVolumesTable) {
  ASSERT_TRUE(volume->InitOK());
  ASSERT_FALSE(volume->ClassSummaryList().IsNil());
  struct Case {
    uint32_t cutoff;
    bool useROM;
    uint32_t classNumber;
    bool found;
  };
  const Case cases[] = {
      {0, false, 700, true},   {0, false, 701, false}, {0, false, 702, true},  {701, false, 701, false},
      {701, true, 700, true},  {701, true, 701, true}, {701, true, 702, true}, {701, true, 703, false},
      {703, true, 703, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cutoff " << c.cutoff << " useROM " << c.useROM << " class " << c.classNumber);
    SetMainROMClassCount(c.cutoff);
    EarlyClassSummaryCache cache(nullptr, volume, c.useROM);
    EXPECT_EQ(cache.UseROMCutoffPoint(), c.useROM ? c.cutoff : 0u);
    EXPECT_TRUE(cache.FirstLocatorForROMAbbreviatedClass().IsNil());
    ObjectFixedFormat format;
    ASSERT_EQ(cache.LookupFixedFormat(ClassNumber(c.classNumber), format), c.found);
    EXPECT_EQ(format.numWords, c.found ? 2 : 0);
  }
}

}  // namespace
