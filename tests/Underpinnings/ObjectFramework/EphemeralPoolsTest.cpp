/*
 * Checks how ephemeral objects move between a pool of spares, a deck that pairs each object handed
 * out with the actor that took it, and two parallel overflow lists used once the deck is full. The
 * fixture makes one pool through its intrinsic, drives it through the take and recycle intrinsics,
 * and reads the pool's counts and slots to see where objects went. A take is charged to the
 * current actor and a recycle gives back what one actor took, so the order of calls decides the
 * expected numbers.
 */
#include "Underpinnings/ObjectFramework/EphemeralPools.h"

#include <gtest/gtest.h>

#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

constexpr ClassNumber kPooledClass{700};
constexpr ClassNumber kActorStandIn{701};

class EphemeralPoolsTest : public ::testing::Test {
 protected:
  EphemeralPoolsTest() {
    for (ClassNumber k : {kPooledClass, kActorStandIn}) {
      world.classes.DefineClass(k, {.precedence = {1}});
      world.SetFixedWords(k, 2);
    }
    world.SetFixedWords(kIntegerListClass, 0);
    gCurrentCluster = transientCluster = world.NewCluster();
    pool = EphemeralPool(Address(uint32_t(Intrinsic(kNewEphemeralPoolIntrinsic, kPooledClass.Value(), Arguments(8, 8, 256)))));
    actor = world.AddObject(transientCluster, 8, kActorStandIn);
    other = world.AddObject(transientCluster, 8, kActorStandIn);
  }

  // Sets currentActor first so that the object is charged to that actor. It stays set afterwards,
  // so a recycle for the current actor concerns the last taker.
  RAMReference Take(RAMReference by) {
    currentActor = by;
    return RAMReference(uint32_t(Intrinsic(kNewEphemeralIntrinsic, pool.GetAddress().Value())));
  }
  bool Recycle(RAMReference of) { return Intrinsic(kRecycleActorEphemeralsIntrinsic, of.Value()) != 0; }
  uint32_t OverflowCount() { return uint32_t(ObjectMethod(pool.DeckOverflow().Value(), kCountOperation)); }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  EphemeralPool pool;
  RAMReference actor, other;
};

TEST_F(EphemeralPoolsTest, AnEmptyPoolMakesNewEphemeralsAndTheNinthGoesToTheOverflowLists) {
  std::vector<RAMReference> taken;
  for (int i = 0; i < 8; ++i) taken.push_back(Take(actor));
  RAMReference ninth = Take(other);
  for (RAMReference object : taken) {
    EXPECT_TRUE(Object_IsEphemeral(object));
    EXPECT_EQ(Object_ClassNumberOfObject(object), kPooledClass);
  }
  EXPECT_EQ(pool.DeckCount(), 8u);
  ASSERT_EQ(OverflowCount(), 1u);
  // These lists count from 1, while DeckAt counts from 0. The same index in both lists gives an
  // object and its actor.
  EXPECT_EQ(ObjectMethod(pool.DeckOverflow().Value(), kIntegerAtOperation, Arguments(1)), ninth.Value());
  EXPECT_EQ(ObjectMethod(pool.DeckActorOverflow().Value(), kIntegerAtOperation, Arguments(1)), other.Value());

  // The deck's eight go to the pool; the overflow entry moves into the deck.
  EXPECT_TRUE(Recycle(actor));
  EXPECT_EQ(pool.PoolCount(), 8u);
  EXPECT_EQ(OverflowCount(), 0u);
  ASSERT_EQ(pool.DeckCount(), 1u);
  EXPECT_EQ(pool.DeckAt(0), ninth.Value());
  EXPECT_EQ(pool.DeckActorAt(0), other.Value());
  EXPECT_FALSE(Recycle(actor));  // nothing more of that actor's
}

TEST_F(EphemeralPoolsTest, ARecycledObjectComesBackWithItsContentsCutToThePoolsSize) {
  RAMReference object = Take(actor);
  Object_SetObjectSize(object, 1000);
  // The first word is marked after growing the object past the 256-byte limit, so the test can
  // tell cutting the extra data from clearing it.
  Board::Store32(Object_BeginModifyExtra(object), 0xC0FFEE00);
  Object_EndModifyExtra(object);
  ASSERT_TRUE(Intrinsic(kRecycleCurrentActorEphemeralsIntrinsic) != 0);
  RAMReference again = Take(actor);
  EXPECT_EQ(again, object);
  EXPECT_LE(Object_ObjectSize(again), 256u);
  EXPECT_EQ(Board::Load32(Object_PeekExtra(again)), 0xC0FFEE00u);
  EXPECT_TRUE(Object_IsEphemeral(again));
}

TEST_F(EphemeralPoolsTest, AFullPoolDestroysTheRestAndOneActorsRecyclingLeavesAnothersAlone) {
  std::vector<RAMReference> first;
  for (int i = 0; i < 8; ++i) first.push_back(Take(actor));
  ASSERT_TRUE(Recycle(actor));
  ASSERT_EQ(pool.PoolCount(), 8u);
  std::vector<RAMReference> second;
  for (int i = 0; i < 8; ++i) second.push_back(Take(other));  // all from the pool
  RAMReference extra = Take(other);                            // a new one
  // The second round emptied the pool, so these are new too. Nine are already out for the other
  // actor, which makes 17: eight in the deck and nine in overflow. Recycling this actor's eight
  // refills the pool and leaves 8 + 1 = 9 for the other.
  for (int i = 0; i < 8; ++i) Take(actor);                     // fill the pool's slots again on recycling
  ASSERT_TRUE(Recycle(actor));
  EXPECT_EQ(pool.PoolCount(), 8u);
  // The other actor's are still handed out.
  for (RAMReference object : second) EXPECT_TRUE(Object_HasObject(object.Value()));
  EXPECT_EQ(pool.DeckCount() + OverflowCount(), 9u);
  ASSERT_TRUE(Recycle(other));
  EXPECT_EQ(pool.DeckCount() + OverflowCount(), 0u);
  // With the pool full, every one of them but none of the pooled is destroyed.
  EXPECT_FALSE(Object_HasObject(extra.Value()));
  uint32_t alive = 0;
  for (RAMReference object : second) alive += Object_HasObject(object.Value());
  EXPECT_EQ(alive, 0u);
}

}  // namespace
