#include "Underpinnings/ObjectFramework/GarbageCollector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OwnershipWorld.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/Volumes/BringupStage.h"

// What the tests keep across a collection: a system global is a root, a
// host variable is not.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gCollectorTestRoot;

namespace {

using namespace ownership_world;
using W = OwnershipWorld;

class GarbageCollectorTest : public ::testing::Test {
 protected:
  GarbageCollectorTest() { BringupStage::SetSystemStage(SystemBringupStage::kFull); }
  ~GarbageCollectorTest() override {
    gCollectorTestRoot = nilObject;
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
  }
  OwnershipWorld w;
};

TEST_F(GarbageCollectorTest, WhatNoRootReachesIsFreedAndWeakReferencesKeepObjectsAlive) {
  RAMReference weaklyHeld = w.Node(1);
  RAMReference strongly = w.Node(2);
  RAMReference ephemeral = w.Node(3);
  CommonHeader::OfData(Locator::Of(ephemeral).BlockPointer()).SetEphemeral(true);
  RAMReference garbage = w.Node(4, w.Node(5));
  RAMReference garbageChild = W::Ref(garbage, kFirst);
  gCollectorTestRoot = w.Node(6, strongly, nilObject, weaklyHeld);
  DeallocateGarbage();
  for (RAMReference alive : {gCollectorTestRoot, strongly, weaklyHeld, ephemeral})
    EXPECT_TRUE(W::Exists(alive)) << std::hex << alive.Value();
  EXPECT_FALSE(W::Exists(garbage));
  EXPECT_FALSE(W::Exists(garbageChild));
  EXPECT_EQ(currentPhase, phaseNone);
  // Once the root lets go, its objects go too.
  RAMReference root = gCollectorTestRoot;
  gCollectorTestRoot = nilObject;
  DeallocateGarbage();
  EXPECT_FALSE(W::Exists(root));
  EXPECT_FALSE(W::Exists(strongly));
  EXPECT_TRUE(W::Exists(ephemeral));
}

TEST_F(GarbageCollectorTest, DisablingNestsAndARequestBeforeTheSystemIsUpDoesNothing) {
  RAMReference garbage = w.Node(1);
  DisableGarbageCollection();
  DisableGarbageCollection();
  EnableGarbageCollection();
  DeallocateGarbage();
  EXPECT_TRUE(W::Exists(garbage));
  EnableGarbageCollection();
  BringupStage::SetSystemStage(SystemBringupStage::kInitial);
  ClearDebugLog();
  DeallocateGarbage();
  EXPECT_TRUE(W::Exists(garbage));
  if constexpr (kSimulatorBuild) {
    bool logged = false;
    for (const std::string& line : DebugLogLines())
      logged = logged || line.find("Why deallocating garbage before we are ready to do so") != std::string::npos;
    EXPECT_TRUE(logged);
  }
  BringupStage::SetSystemStage(SystemBringupStage::kFull);
  DeallocateGarbage();
  EXPECT_FALSE(W::Exists(garbage));
}

TEST_F(GarbageCollectorTest, AChainLongerThanTheMarkStackIsMarkedWholeThroughTheRescan) {
  // The emergency buffer taken, the 16 entries of the collector's stack are all it has.
  RAMHeap main = MainRAMHeap();
  bool wasInUse = main.EmergencyBufferInUse();
  main.SetEmergencyBufferInUse(true);
  std::vector<RAMReference> chain;
  RAMReference next;
  for (int i = 0; i < 1000; ++i) {
    // Each node owns a leaf and the next; the next is scanned first, so
    // that the leaves pile up on the stack.
    next = w.Node(uint32_t(i), w.Node(uint32_t(i)), next);
    chain.push_back(next);
  }
  gCollectorTestRoot = next;
  RAMReference garbage = w.Node(7);
  DeallocateGarbage();
  main.SetEmergencyBufferInUse(wasInUse);
  EXPECT_GT(LastCollectionOverflows(), 0u);
  uint32_t alive = 0;
  for (RAMReference node : chain) alive += W::Exists(node) && W::Exists(W::Ref(node, kFirst));
  EXPECT_EQ(alive, 1000u);
  EXPECT_FALSE(W::Exists(garbage));
}

}  // namespace
