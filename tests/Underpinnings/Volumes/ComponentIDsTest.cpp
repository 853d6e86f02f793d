// The last step of a ROM volume's renumbering: its roster learns the
// run-time numbers of the IDs its objects store.
#include <gtest/gtest.h>

#include <cstdint>

#include "ImportWorld.h"
#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeROMLinkage.h"

namespace {

using namespace import_world;

constexpr uint32_t Negative(uint32_t n) { return 0u - n; }
constexpr uint32_t ForeignReference(uint32_t entry, uint32_t locator) {
  return 0x80000000u | (entry << 15) | (locator << 3) | 3;
}

// A main ROM that stores eight class IDs, foreign operation IDs and
// foreign references, with no kind optimised.
class ComponentIDsTest : public ::testing::Test {
 protected:
  ComponentIDsTest() {
    SimpleVolumeProxy header(w.writer.VolumeStart(), true);
    VolumeROMLinkage linkage(header.GetAttribute(vaROMLinkage));
    linkage.SetOptimizedDomesticComponents(0);
    linkage.SetNClassIDs(8);
    linkage.SetNForeignReferences(4);
    linkage.SetNForeignOperationIDs(2);
  }
  ImportWorld w;
};

TEST_F(ComponentIDsTest, ImportsStillInIDFormAndDomesticClassIDsReachTheRoster) {
  ASSERT_NE(w.Make(), nullptr);
  auto* rom = static_cast<IntegrationROMVolumeProxy*>(w.ROM());
  rom->InitVolumeRoster();
  ROMVolumeRoster roster(rom->GetVolumeRoster());
  ASSERT_FALSE(roster.IsNil());
  rom->ImportEntries() = {
      // Five classes reserved from ID -5, two of them exported.
      {.kind = dkClass, .quantity = 5, .component = Negative(5), .newComponent1 = 40, .validQuantity = 2},
      {.kind = dkOperation, .quantity = 4096, .component = 0xC0001000u, .newComponent1 = 0x5000, .validQuantity = 100},
      {.kind = dkLocator, .quantity = 4096, .component = ForeignReference(2, 0), .newComponent1 = 0x01500004,
       .validQuantity = 10},
      // Already run-time numbers: nothing to register.
      {.kind = dkClass, .quantity = 2, .component = 300, .newComponent1 = 900, .validQuantity = 2},
      {.kind = dkOperation, .quantity = 1, .component = 3100, .newComponent1 = 4000, .validQuantity = 1},
  };
  ASSERT_GE(rom->NClusterProxies(), 1u);
  rom->ClusterProxy(0)->Bases(ckClass) = {.count = 3, .base1 = Negative(8), .base2 = 0, .newBase = 2000};
  rom->SetUpComponentIDs();

  struct ClassCase {
    uint32_t id;
    uint32_t number;  // 0: reserved but not mapped
  };
  for (const ClassCase& c : {ClassCase{Negative(5), 40}, ClassCase{Negative(4), 41}, ClassCase{Negative(3), 0},
                             ClassCase{Negative(8), 2000}, ClassCase{Negative(6), 2002}})
    EXPECT_EQ(roster.MakeClassIDUsable(ClassID(c.id)).Value(), c.number) << int32_t(c.id);
  EXPECT_EQ(roster.MakeUsableComponentNumber(dkOperation, 0xC0001063u).Value(), 0x5063u);
  EXPECT_EQ(roster.MakeROMReferenceUsable(ROMReference(ForeignReference(2, 1))).Value(), 0x01500004u + 8);
  EXPECT_EQ(roster.InverseForeignMap().Map(dkClass, 41), Negative(4));
  EXPECT_EQ(roster.InverseDomesticClassMap().Map(2001), Negative(7));
  // The number-form imports left the inverse maps alone.
  EXPECT_EQ(roster.InverseForeignMap().Map(dkClass, 900), 0u);
  EXPECT_EQ(roster.InverseForeignMap().Map(dkOperation, 4000), 0u);
}

}  // namespace
