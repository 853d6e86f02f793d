// What actors hold on their stacks, as the collector and the ephemeral
// pools see it: a suspended actor's reference keeps its object alive until
// it lets go, and recycling keeps the ephemerals still on their actor's
// stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "SchedulerWorldFixture/SchedulerWorld.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace {

using namespace scheduler_world;

constexpr ClassNumber kHeldClass{702};

// Made in a frame of their own, so that no register or temporary of the
// actor's lasting frames keeps a copy: only the slot given (on the actor's
// stack, or a host variable, which no scan sees) holds the reference.
[[gnu::noinline]] void Keep(volatile uint32_t* slot, uint32_t* seen, RAMReference (*make)(void*), void* with) {
  uint32_t made = make(with).Value();
  *slot = made;
  if (seen != nullptr) *seen = made;
}

// The words below the caller's frame zeroed: what the frames of earlier
// calls left there is read by the next calls' scans, conservatively, as
// long as their own frames have not written over it.
constexpr size_t kScrubbedBytes = 4096;
// Under the address sanitizer frames keep copies that no scrub reaches, and
// a scan then keeps more than these tests let go of (it never keeps less).
#if defined(__SANITIZE_ADDRESS__)
#define SKIP_WHERE_FRAMES_KEEP_COPIES() GTEST_SKIP() << "frames keep stale copies under the address sanitizer"
#else
#define SKIP_WHERE_FRAMES_KEEP_COPIES() (void)0
#endif
[[gnu::noinline]] void ScrubStackBelow() {
  volatile uint8_t bytes[kScrubbedBytes];
  for (uint8_t& b : const_cast<uint8_t(&)[kScrubbedBytes]>(bytes)) b = 0;
  asm volatile("" : : "r"(&bytes[0]) : "memory");
}

class CollectorActorStacksTest : public ::testing::Test, protected SchedulerWorld {
 protected:
  CollectorActorStacksTest() {
    world.classes.DefineClass(kHeldClass, {.precedence = {1}});
    world.SetFixedWords(kHeldClass, 2);
    world.SetFixedWords(kIntegerListClass, 0);
    BringupStage::SetSystemStage(SystemBringupStage::kFull);
  }
  ~CollectorActorStacksTest() override { BringupStage::SetSystemStage(SystemBringupStage::kInitial); }

public:
  RAMReference NewHeld() { return world.AddObject(transientCluster, 8, kHeldClass); }
  static void Yield() { ClassMethod(kSchedulerClass, kRunNextClassOperation); }
  static RAMReference MakeEphemeral(void* pool) { return NewEphemeral(*static_cast<EphemeralPool*>(pool)); }
  static bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }
};

TEST_F(CollectorActorStacksTest, AReferenceOnASuspendedActorsStackKeepsItsObjectUntilDropped) {
  SKIP_WHERE_FRAMES_KEEP_COPIES();
  uint32_t made = 0;
  std::vector<bool> seen;
  NewActor([&] {
    // Only this actor's stack holds the reference.
    volatile uint32_t held = 0;
    Keep(&held, &made, [](void* t) { return static_cast<CollectorActorStacksTest*>(t)->NewHeld(); }, this);
    ScrubStackBelow();
    Yield();
    held = 0;
    ScrubStackBelow();
    Yield();
    (void)held;
  });
  NewActor([&] {
    DeallocateGarbage();
    seen.push_back(Exists(RAMReference(made)));
    Yield();
    DeallocateGarbage();
    seen.push_back(Exists(RAMReference(made)));
  });
  RunNextFromHost();
  ASSERT_TRUE(AllEnded());
  ASSERT_NE(made, 0u);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(CollectorActorStacksTest, RecyclingUnusedEphemeralsKeepsWhatIsStillOnItsActorsStack) {
  SKIP_WHERE_FRAMES_KEEP_COPIES();
  EphemeralPool pool = NewEphemeralPool(kHeldClass, 8, 8, 256);
  uint32_t kept = 0;
  volatile uint32_t dropped = 0;
  bool recycled = false;
  NewActor([&] {
    volatile uint32_t held = 0;
    Keep(&held, &kept, &MakeEphemeral, &pool);
    Keep(&dropped, nullptr, &MakeEphemeral, &pool);
    ScrubStackBelow();
    Yield();
    (void)held;
  });
  // Another actor's recycling reads the first one's stack.
  NewActor([&] { recycled = RecycleUnusedEphemerals(); });
  RunNextFromHost();
  ASSERT_TRUE(AllEnded());
  EXPECT_TRUE(recycled);
  // The dropped one went back to the pool; the held one is still handed out.
  ASSERT_EQ(pool.PoolCount(), 1u);
  EXPECT_EQ(pool.PoolAt(0), dropped);
  ASSERT_EQ(pool.DeckCount(), 1u);
  EXPECT_EQ(pool.DeckAt(0), kept);
  // The entry kept lost the scan's mark.
  EXPECT_EQ(pool.DeckActorAt(0) & 1, 0u);
}

// With the deck full, the ones handed out later are kept in the overflow
// lists: a stack that still holds one keeps it there too.
TEST_F(CollectorActorStacksTest, RecyclingKeepsWhatAStackHoldsBeyondTheDeck) {
  SKIP_WHERE_FRAMES_KEEP_COPIES();
  EphemeralPool pool = NewEphemeralPool(kHeldClass, 8, 1, 256);
  // Three in the pool first: the actor's takes then scan nothing.
  ASSERT_TRUE(currentActor.IsNil());
  for (int i = 0; i < 3; ++i) NewEphemeral(pool);
  RecycleActorEphemerals(nilObject);
  ASSERT_EQ(pool.PoolCount(), 3u);
  uint32_t first = 0, kept = 0;
  volatile uint32_t dropped = 0;
  bool recycled = false;
  NewActor([&] {
    volatile uint32_t inDeck = 0, beyond = 0;
    Keep(&inDeck, &first, &MakeEphemeral, &pool);
    Keep(&dropped, nullptr, &MakeEphemeral, &pool);
    Keep(&beyond, &kept, &MakeEphemeral, &pool);
    ScrubStackBelow();
    Yield();
    (void)inDeck;
    (void)beyond;
  });
  NewActor([&] { recycled = RecycleUnusedEphemerals(); });
  RunNextFromHost();
  ASSERT_TRUE(AllEnded());
  EXPECT_TRUE(recycled);
  ASSERT_EQ(pool.PoolCount(), 1u);
  EXPECT_EQ(pool.PoolAt(0), dropped) << "only the dropped one went back";
  ASSERT_EQ(pool.DeckCount(), 1u);
  EXPECT_EQ(pool.DeckAt(0), first);
  const RAMReference overflow = pool.DeckOverflow();
  EXPECT_EQ(uint32_t(ObjectMethod(overflow.Value(), kCountOperation)), 1u);
  EXPECT_EQ(uint32_t(ObjectMethod(overflow.Value(), kIntegerAtOperation, Arguments(1u))), kept) << "the one held beyond the deck is still handed out";
}

TEST_F(CollectorActorStacksTest, AnEmptyPoolRecyclesWhatNoStackHoldsBeforeMakingANewObject) {
  SKIP_WHERE_FRAMES_KEEP_COPIES();
  EphemeralPool pool = NewEphemeralPool(kHeldClass, 8, 8, 256);
  volatile uint32_t first = 0, second = 0;
  NewActor([&] {
    Keep(&first, nullptr, &MakeEphemeral, &pool);  // not kept anywhere
    ScrubStackBelow();
    Keep(&second, nullptr, &MakeEphemeral, &pool);
  });
  RunNextFromHost();
  ASSERT_TRUE(AllEnded());
  EXPECT_EQ(first, second);  // the second is the first, recycled
  EXPECT_EQ(pool.DeckCount(), 1u);
}

// Where an ephemeral is still in use though no stack holds it: with the
// host that took it while no actor ran, in the running actor's current
// clip, in the state an open try frame puts back, in the saved clip of an
// actor that waits. Recycling keeps it there, and gives back what the same
// actor dropped.
TEST_F(CollectorActorStacksTest, RecyclingKeepsWhatTheHostOrAnActorsHighLevelStateHolds) {
  SKIP_WHERE_FRAMES_KEEP_COPIES();
  enum class Holder { kHost, kCurrentClip, kTryFrame, kWaitingActorsClip };
  struct Case {
    const char* name;
    Holder holder;
  } cases[] = {
      {"the host, no actor running", Holder::kHost},
      {"the running actor's clip", Holder::kCurrentClip},
      {"an open try frame's saved clip", Holder::kTryFrame},
      {"a waiting actor's saved clip", Holder::kWaitingActorsClip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EphemeralPool pool = NewEphemeralPool(kHeldClass, 8, 8, 256);
    volatile uint32_t held = 0, dropped = 0;  // host words: no scan reads them
    bool recycled = false;
    RAMReference clipAfter = nilObject;
    const RAMReference failure = NewHeld();  // what the try frame catches
    auto recycle = [&] {
      Keep(&dropped, nullptr, &MakeEphemeral, &pool);
      ScrubStackBelow();
      recycled = RecycleUnusedEphemerals();
    };
    switch (c.holder) {
      case Holder::kHost:
        ASSERT_TRUE(currentActor.IsNil());
        held = NewEphemeral(pool).Value();
        NewActor(recycle);
        break;
      case Holder::kCurrentClip:
        NewActor([&] {
          Keep(&held, nullptr, &MakeEphemeral, &pool);
          gCurrentClip = RAMReference(held);
          recycle();
          clipAfter = gCurrentClip;
          gCurrentClip = nilObject;
        });
        break;
      case Holder::kTryFrame:
        NewActor([&] {
          Keep(&held, nullptr, &MakeEphemeral, &pool);
          gCurrentClip = RAMReference(held);
          Try([&] {
            gCurrentClip = nilObject;
            recycle();
            Fail(failure);
          });
          clipAfter = gCurrentClip;  // put back by the frame
          gCurrentClip = nilObject;
        });
        break;
      case Holder::kWaitingActorsClip:
        NewActor([&] {
          Keep(&held, nullptr, &MakeEphemeral, &pool);
          gCurrentClip = RAMReference(held);
          Keep(&dropped, nullptr, &MakeEphemeral, &pool);
          ScrubStackBelow();
          Yield();
          clipAfter = gCurrentClip;
          gCurrentClip = nilObject;
        });
        NewActor([&] { recycled = RecycleUnusedEphemerals(); });
        break;
    }
    // Looked at before the actors end and their burial gives back the rest.
    std::vector<uint32_t> deck, pooled;
    NewActor([&] {
      for (uint32_t i = 0; i < pool.DeckCount(); ++i) deck.push_back(pool.DeckAt(i));
      for (uint32_t i = 0; i < pool.PoolCount(); ++i) pooled.push_back(pool.PoolAt(i));
    }, -1);
    RunNextFromHost();
    ASSERT_TRUE(AllEnded());
    ASSERT_NE(held, 0u);
    EXPECT_TRUE(recycled);
    EXPECT_NE(std::find(deck.begin(), deck.end(), held), deck.end()) << "the held one is still handed out";
    EXPECT_EQ(std::find(pooled.begin(), pooled.end(), held), pooled.end());
    EXPECT_NE(std::find(pooled.begin(), pooled.end(), dropped), pooled.end()) << "the dropped one went back";
    if (c.holder != Holder::kHost) {
      EXPECT_EQ(clipAfter, RAMReference(held));
    }
  }
}

TEST_F(CollectorActorStacksTest, WithoutACurrentActorNothingIsRecycled) {
  EphemeralPool pool = NewEphemeralPool(kHeldClass, 8, 8, 256);
  NewEphemeral(pool);
  ASSERT_TRUE(currentActor.IsNil());
  EXPECT_FALSE(RecycleUnusedEphemerals());
  EXPECT_EQ(pool.DeckCount(), 1u);
}

}  // namespace
