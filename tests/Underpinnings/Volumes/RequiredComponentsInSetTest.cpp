// Whether a ROM package's objects need components of a set, over an image
// laid out as the linker lays it out.
#include "Underpinnings/ObjectFramework/RequiredComponents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SystemImageFixture/SystemImageWriter.h"
#include "Underpinnings/ObjectFramework/ClassSummaryCache.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"

namespace {

using Writer = SystemImageWriter;

// Classes 5 (soft) and 1348 (hard) have one strong object word; class 6
// has no abbreviated class, so its objects' words are unknown. The Notes
// package holds, in locator order: a spare object turned into an indexical
// to t2 after writing, a class-5 holder of t1, a class-1348 holder of t3,
// a class-6 holder of t4, an object of class 9, the targets t1 to t4, and
// an indexical to t2.
class RequiredComponentsInSetTest : public ::testing::Test {
 protected:
  RequiredComponentsInSetTest() {
    Board::AddressSpace::Clear(Board::kROMImage);
    auto system = writer.AddPackage("System");
    for (uint32_t c = 1; c <= 3; ++c) writer.AddClass(system, ClassNumber(c), ClassNumber(1303), std::vector<uint8_t>(8));
    for (uint32_t c = 1; c <= 3; ++c)
      writer.AddLinkedClass(system, ClassNumber(c), ClassNumber(1300), std::vector<uint8_t>(8));
    writer.SetMainROMCount(system, CodeComponentKind::kClass, 1400);
    for (uint32_t c : {5u, 1348u}) writer.AddAbbreviatedClass(system, ClassNumber(c), ClassNumber(1316), {1, 0xD0, 0, 0});
    notes = writer.AddPackage("Notes");
    auto spare = writer.AddObject(notes, ClassNumber(6), std::vector<uint8_t>(4));
    auto soft = writer.AddObject(notes, ClassNumber(5), std::vector<uint8_t>(4));
    auto hard = writer.AddObject(notes, ClassNumber(1348), std::vector<uint8_t>(4));
    auto unknown = writer.AddObject(notes, ClassNumber(6), std::vector<uint8_t>(4));
    writer.AddObject(notes, ClassNumber(9), std::vector<uint8_t>(4));
    for (int i = 0; i < 4; ++i) targets.push_back(writer.AddObject(notes, ClassNumber(6), std::vector<uint8_t>(4)));
    writer.AddIndexical(notes, "toT2", targets[1]);
    writer.SetReference(soft, 0, targets[0]);
    writer.SetReference(hard, 0, targets[2]);
    writer.SetReference(unknown, 0, targets[3]);
    writer.Write();
    // The spare object's locator becomes a slow indexical to t2: it comes
    // before the objects whose words are walked.
    Board::Store32(writer.LocatorAddress(spare), 0xF5E00000u);
    Board::Store32(writer.LocatorAddress(spare) + 4, writer.LocalReferenceOf(targets[1]));
    std::fill(std::begin(nextAvailableComponentNumbers), std::end(nextAvailableComponentNumbers), 0);
    InitComponentNumbersWorldBases(1400, 100, 10, 100);
    rom = {.volumeBase = writer.VolumeStart(), .heap = world.heap};
    head = CreateIntegrationProxies(1, &rom);
  }
  ~RequiredComponentsInSetTest() override {
    DestroyIntegrationProxies(head);
    Board::AddressSpace::Clear(Board::kROMImage);
  }
  uint32_t Target(int i) const { return writer.LocalReferenceOf(targets[size_t(i)]); }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  Writer writer;
  Writer::PackageId notes;
  std::vector<Writer::ItemId> targets;
  IntegrationVolumeRecord rom;
  IntegrationVolumeProxy* head = nullptr;
};

TEST_F(RequiredComponentsInSetTest, TheResultFollowsWhoHoldsTheComponents) {
  ASSERT_NE(head, nullptr);
  head->SecondaryInit();
  EarlyClassSummaryCache cache(head, head, true);
  RAMReference cluster = ReferenceOfLocator(writer.LocatorAddress(writer.Cluster(notes)));
  struct Member {
    DynamicInterchangeKind kind;
    uint32_t value;  // a class number, or a target index for dkLocator
  };
  struct Case {
    const char* what;
    std::vector<Member> set;
    ComponentRequiredResult expected;
  };
  const Case cases[] = {
      {"an empty set", {}, notRequired},
      {"held by a soft object", {{dkLocator, 0}}, requiredInObject},
      {"held by a hard object", {{dkLocator, 2}}, requiredAsHard},
      {"held by an object of unknown format", {{dkLocator, 3}}, notRequired},
      {"soft and unknown", {{dkLocator, 0}, {dkLocator, 3}}, requiredInObject},
      {"held only by indexicals", {{dkLocator, 1}}, requiredInObject},
      {"an indexical does not end the walk", {{dkLocator, 1}, {dkLocator, 2}}, requiredAsHard},
      {"a class with an object", {{dkClass, 9}}, requiredAsHard},
      {"a class without objects", {{dkClass, 700}}, notRequired},
      {"class numbers held in no word", {{dkClass, 700}, {dkLocator, 3}}, notRequired},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComponentRangeSet set;
    for (const Member& m : c.set) set.AddRange(m.kind, m.kind == dkLocator ? Target(int(m.value)) : m.value, 1);
    EXPECT_EQ(EarlyClusterRequiresComponentsInSet(*head, cache, cluster, set), c.expected);
  }
}

}  // namespace
