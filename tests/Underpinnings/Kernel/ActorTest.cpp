/*
 * Checks actor records and the switch between actors by reading the simulated board's memory and
 * the kernel globals. Each test runs on a freshly powered board with its own object world, and
 * makes its actors as records in that world. An Actor is only a view over a record, so a new view
 * built from the same reference sees what an earlier call stored. Tests that need a current actor
 * first install one with Actor_SwitchTryStacks from nilObject.
 */
#include "Underpinnings/Kernel/Actor.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "ObjectWorldFixture/ActorRecords.h"
#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Underpinnings/Kernel/HighLevelActorState.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace {

class ActorTest : public ::testing::Test {
 protected:
  ActorTest() {
    Board::PowerOnBoard();
    world_.emplace();
  }
  ~ActorTest() override {
    world_.reset();
    Board::RestartBoard();
  }
  RAMReference NewActor() { return NewActorRecord(*world_); }
  // Copies the raw bytes from the address the locator holds, so storage can be compared without
  // relying on Actor's own getters.
  std::array<uint8_t, Actor::fieldsSize> Fields(RAMReference actor) {
    std::array<uint8_t, Actor::fieldsSize> bytes{};
    Board::ReadBytes(Locator::Of(actor).BlockPointer(), bytes.data(), Actor::fieldsSize);
    return bytes;
  }

  // Optional so that the world's life lies inside the board's: a plain member would be built
  // before PowerOnBoard and destroyed after RestartBoard.
  std::optional<ObjectWorldFixture> world_;
};

TEST_F(ActorTest, TheFieldsLieWhereTheRecordSays) {
  RAMReference actor = NewActor();
  Actor view(actor);
  Address stack = view.ExceptionStack();
  view.SetStatus(kWaiting);
  view.SetPriority(-2);
  view.SetExceptionStackPointer(0x58);
  view.SetForUser(true);
  view.SetException(RAMReference(0x01000014));
  view.SetExceptionReason(0xABCD0123);
  view.Suspend();
  view.Suspend();
  std::array<uint8_t, Actor::fieldsSize> expected{};
  // Writes a word with its high byte first, so 0x0003FFFE becomes 00 03 FF FE whatever the host's
  // byte order.
  auto put = [&](size_t offset, uint32_t word) {
    for (int i = 0; i < 4; ++i) expected[offset + i] = uint8_t(word >> (24 - 8 * i));
  };
  // Status and priority share one word: 3 in the upper half, and -2 as the 16-bit value 0xFFFE in
  // the lower.
  put(0, 0x0003FFFE);  // status 3, priority -2
  put(20, stack.Value());
  put(24, 0x58);
  put(32, 0x80000000);  // forUser
  put(36, 0x01000014);
  put(40, 0xABCD0123);
  put(44, 2);
  // Offsets that put did not write must be zero, so a setter that spills into a neighbouring field
  // fails here too.
  EXPECT_EQ(Fields(actor), expected);
  EXPECT_TRUE(view.Suspended());
  view.Resume();
  view.Resume();
  view.Resume();  // not suspended: stays at 0
  EXPECT_EQ(view.SuspendLevel(), 0u);
}

TEST_F(ActorTest, SwitchingKeepsEachActorsCheckpoint) {
  RAMReference a = NewActor(), b = NewActor();
  // The saved pointer is an offset from the base of the actor's own stack, not an address. Setting
  // it by hand gives the later switch to b something to restore.
  Actor(b).SetExceptionStackPointer(176);
  Actor_SwitchTryStacks(nilObject, a);
  EXPECT_EQ(currentActor, a);
  EXPECT_EQ(currentExceptionStackPtr, Actor(a).ExceptionStack());
  EXPECT_EQ(currentExceptionStackRight, Actor(a).ExceptionStack() + kActorExceptionStackSize);
  // Moves the live checkpoint 88 bytes above the base of a's stack; switching away must turn that
  // address back into the offset 88.
  currentCheckpoint = currentExceptionStackPtr + 88;
  Actor_SwitchTryStacks(a, b);
  EXPECT_EQ(Actor(a).ExceptionStackPointer(), 88u);
  EXPECT_EQ(currentCheckpoint, Actor(b).ExceptionStack() + 176);
  EXPECT_EQ(Actor(b).Status(), kRunning);
  // Switching to itself saves nothing for the from side.
  currentCheckpoint = currentExceptionStackPtr;
  // The live checkpoint now stands at offset 0 of b's stack. Had the switch saved it, b's 176
  // would be lost; instead 176 is kept and loaded again.
  Actor_SwitchTryStacks(b, b);
  EXPECT_EQ(Actor(b).ExceptionStackPointer(), 176u);
  EXPECT_EQ(currentCheckpoint, Actor(b).ExceptionStack() + 176);
}

TEST_F(ActorTest, TheHighLevelStateIsSixWordsInOrder) {
  gCurrentCluster = RAMReference(0x01000004);
  firstDestroySet = RAMReference(0x0100000C);
  firstCollectionIndex = 3;
  gCurrentCanvas = RAMReference(0x01000014);
  gCurrentClip = RAMReference(0x0100001C);
  dontDrawLevel = 2;
  Address record = Board::kMainRAM.base + 0x8000;
  Board::Store32(record + 24, 0x77);  // the timing buffer is left alone
  SaveHighLevelActorState(record);
  // The first six values all differ, so two words stored in the wrong order would show. The
  // seventh is the marker placed just past the saved state.
  const uint32_t words[7] = {0x01000004, 0x0100000C, 3, 0x01000014, 0x0100001C, 2, 0x77};
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(Board::Load32(record + 4 * i), words[i]) << i;
  // Disturbs the first and the last of the six globals, so the load has to reach both ends of the
  // record.
  gCurrentCluster = nilObject;
  dontDrawLevel = 0;
  LoadHighLevelActorState(record);
  EXPECT_EQ(gCurrentCluster, RAMReference(0x01000004));
  EXPECT_EQ(dontDrawLevel, 2u);
}

TEST_F(ActorTest, TheExceptionReasonIsTheBootsUntilTheSystemIsUp) {
  RAMReference actor = NewActor();
  Actor_SwitchTryStacks(nilObject, actor);
  // An actor is already current here, so it is the bringup stage, not the lack of an actor, that
  // sends 5 to the boot global.
  Actor_SetCurrentExceptionReason(5);
  EXPECT_EQ(bootExceptionReason, 5u);
  BringupStage::SetSystemStage(SystemBringupStage::kFull);
  Actor_SetCurrentExceptionReason(6);
  EXPECT_EQ(Actor(actor).ExceptionReason(), 6u);
  EXPECT_EQ(Actor_CurrentExceptionReason(), 6u);
  EXPECT_EQ(bootExceptionReason, 5u);
}

TEST_F(ActorTest, DestroyingTheUserActorRestartsAndAnyOtherEndsIt) {
  RAMReference user = NewActor(), other = NewActor();
  iUserActor = user;
  Actor_SwitchTryStacks(nilObject, user);
  EXPECT_EQ(Board::RunUntilStopped([] { Scheduler_DestroyCurrentActor(); }), Board::BoardStop::kWarmReset);
  iUserActor = user;
  Actor_SwitchTryStacks(nilObject, other);
  // An ActorEnded thrown by the call carries the actor that ended. Catching it lets the test go on
  // to read that actor's record, which must still exist with the status kDead.
  try {
    Scheduler_DestroyCurrentActor();
  } catch (const ActorEnded& ended) {
    EXPECT_EQ(ended.actor, other);
  }
  EXPECT_EQ(Actor(other).Status(), kDead);
  // With no actor at all the system restarts.
  currentActor = nilObject;
  EXPECT_EQ(Board::RunUntilStopped([] { Scheduler_DestroyCurrentActor(); }), Board::BoardStop::kWarmReset);
}

TEST_F(ActorTest, FailSoonLeavesAnActorThatNoLongerExistsAlone) {
  RAMReference gone = world_->NewUnattached(Locator::kDeleted);
  // This call and the next have no expectation after them; they pass by returning normally. The
  // live actor at the end shows where the exception goes otherwise.
  Actor_FailSoon(gone, RAMReference(0x01000014));
  Actor_FailSoon(RAMReference(0x1002), RAMReference(0x01000014));  // not a reference at all
  RAMReference waiting = NewActor();
  Actor_FailSoon(waiting, RAMReference(0x01000014));
  EXPECT_EQ(Actor(waiting).Exception(), RAMReference(0x01000014));
}

}  // namespace
