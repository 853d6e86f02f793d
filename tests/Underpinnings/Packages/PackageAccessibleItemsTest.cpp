// Which items of an opening package the system can already reach: what its
// scenes, windows and fileable items own, envelopes and the containers
// themselves left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "../ObjectFramework/OwnershipWorld.h"
#include "../Volumes/ImportWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/Packages/PackageAccessibleItems.h"
#include "Underpinnings/Packages/PackageContents.h"

namespace {

using import_world::ImportWorld;

// An item that can be filed, and a card (which can be filed too).
constexpr ClassNumber kItemClass{1514};
constexpr ClassNumber kTestCardClass{1515};
constexpr CodeWord kIsEnvelopeCode = SystemCode(8830);
std::set<uint32_t> gEnvelopes;

class PackageAccessibleItemsTest : public ::testing::Test, public ImportWorld {
 protected:
  PackageAccessibleItemsTest() {
    gEnvelopes.clear();
    NativeCodeTable::RegisterSystemRoutine(kIsEnvelopeCode, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gEnvelopes.count(uint32_t(self)) != 0 ? 1 : 0;
    });
    constexpr uint8_t kStrong = strongObjectWord;
    for (ClassNumber c : {kAccessibleSceneClass, kAccessibleWindowClass}) {
      world.classes.DefineClass(c, {.precedence = {1}});
      ownership_world::SetFixedFormat(world, c, {kStrong, kStrong, kStrong});
    }
    world.classes.DefineClass(kCanBeFiledClass, {.precedence = {1}});
    world.classes.DefineClass(kItemClass, {.precedence = {kCanBeFiledClass.Value(), 1}});
    ownership_world::SetFixedFormat(world, kItemClass, {kStrong});
    world.classes.DefineClass(
        kCardClass, {.precedence = {kCanBeFiledClass.Value(), 1},
                     .operations = {MethodEntry::Make(kNativeMethodKind, kIsEnvelopeOperation.Value(), kIsEnvelopeCode)}});
    world.classes.DefineClass(kTestCardClass, {.precedence = {kCardClass.Value(), kCanBeFiledClass.Value(), 1}});
    world.SetFixedWords(kTestCardClass, 1);
    package = NewPackage(false);
  }

  RAMReference New(ClassNumber c, std::vector<RAMReference> owned = {}) {
    const RAMReference object =
        world.heap.NewRelocatableBlock(12, BlockHeaderBits::hasReferencesMask, package, c);
    for (size_t i = 0; i < owned.size(); ++i)
      Board::Store32(Locator::Of(object).BlockPointer() + 4 * uint32_t(i), owned[i].Value());
    return object;
  }
  static std::vector<uint32_t> Sorted(RAMReference list) {
    std::vector<uint32_t> elements;
    for (uint32_t i = 1; i <= list_calls::Count(list); ++i) elements.push_back(list_calls::At(list, i).Value());
    std::sort(elements.begin(), elements.end());
    return elements;
  }

  RAMReference package;
};

TEST_F(PackageAccessibleItemsTest, TheItemsContainersOwnAreCollectedOnceAndEnvelopesAreNot) {
  const RAMReference envelope = New(kTestCardClass), card = New(kTestCardClass), item = New(kItemClass);
  gEnvelopes.insert(envelope.Value());
  const RAMReference inner = New(kItemClass);
  const RAMReference nested = New(kItemClass, {inner});
  const RAMReference scene = New(kAccessibleSceneClass, {envelope, card, item});
  const RAMReference window = New(kAccessibleWindowClass, {nested, item});
  const RAMReference list = ObjectList_NewNonOwningList();
  PackageCluster_CollectAccessibleItems(package, list);
  std::vector<uint32_t> expected{card.Value(), item.Value(), inner.Value(), nested.Value()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Sorted(list), expected);
  // The scene and the window themselves are reached by nobody.
  EXPECT_EQ(list_calls::Search(list, scene), 0u);
  EXPECT_EQ(list_calls::Search(list, window), 0u);
  // Collecting again adds nothing.
  PackageCluster_CollectAccessibleItems(package, list);
  EXPECT_EQ(Sorted(list), expected);
}

TEST_F(PackageAccessibleItemsTest, OnlyFileableItemsThatAreNoEnvelopesAreInteresting) {
  const RAMReference envelope = New(kTestCardClass), card = New(kTestCardClass);
  gEnvelopes.insert(envelope.Value());
  struct Case {
    const char* what;
    RAMReference object;
    bool interesting;
  };
  const Case cases[] = {
      {"an item", New(kItemClass), true},
      {"a card", card, true},
      {"an envelope", envelope, false},
      {"a scene", New(kAccessibleSceneClass), false},
      {"a window", New(kAccessibleWindowClass), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsInterestingItem(c.object), c.interesting) << c.what;
}

}  // namespace
