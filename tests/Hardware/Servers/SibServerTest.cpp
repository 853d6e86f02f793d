// The I/O controller's server class: its ReinitializeClass brings the
// command engine up at each boot and makes the one server; a synchronous
// command from an actor takes the sentry and waits on the done semaphore,
// unless the system is booting (or there is no system object), when it
// spins.
#include "Hardware/Servers/SibServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ClassWorldFixture/TestInterrupt.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/SibServerCorra.h"
#include "Platform/Board/SerialInterfaceBus.h"
#include "Runtime/System/System.h"
#include "ServerWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Semaphore/MaskedSection.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

using namespace server_world;

// The class number and routine code differ from those in ServerWorld, since both sets are
// registered in the same world.
inline constexpr ClassNumber kTestSystemClass{1892};
inline constexpr CodeWord kTestBootingCode = SystemCode(16595);
// The routine behind the Booting operation returns this byte, so a test can switch between a
// booting and a running system without making a new class.
inline uint8_t gBooting = 0;

class SibServerTest : public ::testing::Test, public ServerWorld {
 protected:
  // The order matters: the server's class, its field size and the timer class have to be in place
  // before SibServer_ReinitializeClass at the end, which makes an instance.
  SibServerTest() {
    const std::vector<MethodEntry> operations = Sorted({
        Native(kInstancesOperation, "SibServer_Instances"),
        Native(kInitHardwareOperation, "SibServer_InitHardware"),
        Native(kExecuteSyncCommandOperation, "SibServer_ExecuteSyncCommand"),
        Native(kReadCorraIOOperation, "SibServer_ReadCorraIO"),
        Native(kWriteCorraIOOperation, "SibServer_WriteCorraIO"),
    });
    // Instances and InitHardware replace the general server's versions, while Init and its limit
    // are inherited from class 211.
    world.classes.DefineClass(kSibServerClass, {.precedence = {1103, 211, 1}, .operations = operations});
    world.SetFixedWords(kSibServerClass, 0);
    // A system object whose Booting bit a test sets.
    NativeCodeTable::RegisterSystemRoutine(kTestBootingCode,
                                           [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
                                             return gBooting;
                                           });
    world.classes.DefineClass(kTestSystemClass,
                              {.precedence = {1892, 82, 1},
                               .operations = {NativeEntry(kBootingOperation.Value(), kTestBootingCode)}});
    world.SetFixedWords(kTestSystemClass, SystemFields::fieldWords);
    gBooting = 0;
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    Timer_ReinitializeClass();
    Timer_ResetClass();
    // With the reference set to nil, the call below makes a new server in this test's world and
    // does not keep one from an earlier test.
    iSibServer = nilObject;
    SibServer_ReinitializeClass();
  }
  // The system object and the synchronous services are held outside the fixture, so they are
  // dropped here and do not reach into the next test's world.
  ~SibServerTest() override {
    iSystem = nilObject;
    SibServer::SetSyncServices({});
  }
};

TEST_F(SibServerTest, ReinitializeClassBringsTheEngineUpAndMakesTheOneServer) {
  ASSERT_TRUE(Object_HasObject(iSibServer.Value()));
  EXPECT_TRUE(Object_Implements(iSibServer, kServerClass));
  EXPECT_EQ(ExceptionServer::InterruptVector(SibServer::kSubFrame0Entry).code, SystemCode(13000));
  EXPECT_EQ(ExceptionServer::InterruptVector(SibServer::kChipInterruptEntry).code, SystemCode(13001));
  const SibServer::SibGlobalsView g = SibServer::Globals();
  // The engine's globals hold the semaphores as plain words; they must name the same two objects
  // as the class's own references, or callers and the interrupt would use different semaphores.
  EXPECT_EQ(g.SyncCommandSentry(), gSibSyncCommandSentry.Value());
  EXPECT_EQ(g.SyncCommandDoneSemaphore(), gSibSyncCommandDoneSemaphore.Value());
  ASSERT_TRUE(IsSemaphore(gSibSyncCommandSentry));
  ASSERT_TRUE(IsSemaphore(gSibSyncCommandDoneSemaphore));
  EXPECT_EQ(Count(gSibSyncCommandSentry), 1) << "one synchronous caller at a time";
  EXPECT_EQ(Count(gSibSyncCommandDoneSemaphore), 0) << "taken once: a caller's Access waits for the release";
  for (uint32_t slot = 0; slot < SibServer::kPatchSlots; ++slot)
    EXPECT_EQ(g.PatchedFunction(slot), SibServer::BuiltInRoutineCode(SibServer::PatchSlot(slot))) << slot;
  EXPECT_EQ(uint16_t(g.CorraID()), Board::IoControllerId()) << "the chip was reset and identified";

  const RAMReference first = iSibServer;
  // Making a server directly goes through Init, which raises the failure because one instance
  // exists already.
  const RAMReference failure = Try([] { Object_NewTransient(kSibServerClass, 0); });
  ASSERT_FALSE(failure.IsNil());
  EXPECT_EQ(failure, iCannotAllocateServer) << "a second server is refused";
  // ReinitializeClass, unlike a direct creation, may run again: it finds the server present and
  // raises nothing.
  SibServer_ReinitializeClass();
  EXPECT_EQ(iSibServer, first) << "the next reinitialisation keeps the server";
}

// The reset asks whether the supply was off: only then are the bus and the
// chip reset and vendor 0's crystal calibrated (the calibration's last
// writes leave registers 9, 10 and 13 as only it leaves them).
TEST_F(SibServerTest, TheResetCalibratesTheCrystalOnlyWhenTheQuerySaysTheSupplyWasOff) {
  // The variable is static so that the lambda below can read it without a capture.
  static bool supplyWasOff;
  for (bool off : {false, true}) {
    SCOPED_TRACE(off);
    supplyWasOff = off;
    SetSupplyWasOffQuery([] { return supplyWasOff; });
    // The fixture's constructor has already run a reset, and so has the previous pass; the
    // registers are reset so that values left by those cannot pass for a calibration.
    Board::ResetDeviceRegisters();
    Board::SetIoControllerId(0x0001);
    SibServer_ReinitializeClass();
    // Both register values together are the mark of a calibration, and the comparison with `off`
    // checks it in both directions: present after a supply loss, absent otherwise.
    EXPECT_EQ(Board::IoControllerRegister(13) == 0 && Board::IoControllerRegister(9) == 0x0001, off);
    if (off) {
      EXPECT_EQ(Board::IoControllerRegister(10), 0x5000);
    }
  }
  // The query stays installed beyond this test unless it is taken away.
  SetSupplyWasOffQuery(nullptr);
}

// A command past a level's 32 entries is refused, and the simulator build
// reports it as a failed check; nothing is reported while there is room.
TEST_F(SibServerTest, ACommandRefusedByAFullLevelIsReportedAsAFailedCheck) {
  // The list of reports grows over the whole run, so the test compares sizes and does not expect
  // an empty list.
  const size_t before = FailedChecksReported().size();
  // With interrupts masked the bus takes none of them: the 33rd is refused.
  const SibServer::SibCommand wait{SibServer::kWait, 0, 0, SibServer::kNoCompletion, 0};
  uint32_t queued = 0;
  {
    // The loop may try one entry more than the level holds. After 32 successes the next attempt is
    // refused and `queued` stays 32; if it were accepted the count would reach 33, and the check
    // after the scope would fail without looping forever.
    MaskedSection masked;
    while (queued <= SibServer::kQueueEntries && SibServer::AddCommandToQueue(wait)) ++queued;
  }
  ASSERT_EQ(queued, SibServer::kQueueEntries) << "the level never refused";
  if constexpr (kSimulatorBuild) {
    ASSERT_EQ(FailedChecksReported().size(), before + 1);
    EXPECT_NE(FailedChecksReported().back().find("a command queue is full; the command was refused"),
              std::string::npos)
        << FailedChecksReported().back();
  } else {
    EXPECT_EQ(FailedChecksReported().size(), before);
  }
}

// A holder takes the sentry and waits; the reader's synchronous read then
// waits for the sentry too, unless it spins; a low actor lets the holder go.
TEST_F(SibServerTest, SynchronousCallersTakeTheSentryOneAtATimeUnlessTheSystemBoots) {
  struct Case {
    const char* what;
    bool haveSystem;
    uint8_t booting;
    std::vector<std::string> order;
  };
  // The actors have priorities 10, 5 and 1, and the highest one that can run goes first. When
  // booted, the reader blocks on the sentry, so "read" comes after "low" and "releases". When it
  // spins, it does not ask for the sentry and finishes before the low actor gets a turn.
  const Case cases[] = {
      {"booted: the reader waits for the holder", true, 0, {"holds", "reader", "low", "releases", "read"}},
      {"booting: the reader spins", true, 1, {"holds", "reader", "read", "low", "releases"}},
      {"no system object: the reader spins", false, 0, {"holds", "reader", "read", "low", "releases"}},
  };
  const Address results = NewLockedBuffer(8);
  ASSERT_FALSE(results.IsNil());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    iSystem = c.haveSystem ? Object_NewTransient(kTestSystemClass, kNoInitParameters) : nilObject;
    gBooting = c.booting;
    // The halfword is cleared so that the id read in an earlier case cannot satisfy this one.
    Board::Store16(results, 0);
    // The gate starts at zero, so the holder blocks on it with the sentry in hand until the low
    // actor releases it.
    const RAMReference gate = NewSemaphore(0);
    std::vector<std::string> order;
    // The lambdas refer to `order`, `gate` and `c` in this loop's scope, so the actors have to end
    // before the pass does; AllEnded is asserted for that below.
    NewActor(
        [&] {
          Access(gSibSyncCommandSentry);
          order.push_back("holds");
          Access(gate);
          order.push_back("releases");
          Release(gSibSyncCommandSentry);
        },
        10);
    NewActor(
        [&] {
          order.push_back("reader");
          // The register number sits from bit 27 upwards: 12 shifted left by 27 is 0x60000000. The
          // last member is where the value read is to be stored.
          const SibServer::SibCommand command{SibServer::kReadRegister, 0, 0x60000000, SibServer::kSyncCompletion,
                                              results.Value()};
          // The command is passed by its host address and lives on the reader's stack, which is
          // sound because the operation returns after the command has completed.
          ObjectMethod(iSibServer.Value(), kExecuteSyncCommandOperation, Arguments(HostWord(&command)));
          order.push_back("read");
        },
        5);
    NewActor(
        [&] {
          order.push_back("low");
          Release(gate);
        },
        1);
    // Interrupts are taken after each actor's turn, so a reader waiting on the done semaphore can
    // be woken. The limit of 200 rounds turns a lost wake-up into a failed test, not an endless
    // loop.
    for (int round = 0; round < 200 && !AllEnded(); ++round) {
      RunNextFromHost();
      TakeInterrupts();
    }
    ASSERT_TRUE(AllEnded());
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(Board::Load16(results), Board::IoControllerId()) << "register 12 was read";
    // A count left at 1 would let the next synchronous caller through before its own command had
    // finished.
    EXPECT_EQ(Count(gSibSyncCommandDoneSemaphore), 0) << "the interrupt's one release was taken";
    EXPECT_EQ(Count(gSibSyncCommandSentry), 1);
  }
}

// The touch control's writes (register 9) that the engine sent while `run`
// ran and the interrupts after it were taken.
std::vector<uint16_t> TouchControlWrites(const std::function<void()>& run) {
  // Recording covers the interrupts as well as `run`, because queued commands may reach the bus
  // only when an earlier one's interrupt is taken.
  Board::StartRecordingRegisterWrites();
  run();
  TakeInterrupts();
  std::vector<uint16_t> values;
  // A command word holds the register number in bits 27 to 30, the write flag in bit 26 and the
  // data in the low 16 bits. Writing 0x0800 to register 9 is thus 0x4C000800; reads of the same
  // register lack bit 26 and are left out.
  for (const Board::RegisterWrite& w : Board::StopRecordingRegisterWrites())
    if (w.address == Board::kSystemControllerRegisterBlock + 128 && ((w.value >> 27) & 0xF) == 9 &&
        (w.value & 0x04000000) != 0)
      values.push_back(uint16_t(w.value));
  return values;
}

TEST_F(SibServerTest, TheFadeHandlerPulsesThePenControlOnlyWhileThePenIsArmedAndRunsAgainInTwentySeconds) {
  // No routine is registered under this code: the test just checks that the same value is still
  // stored after the pulse.
  constexpr CodeWord kPenHandler = SystemCode(16596);
  for (const bool armed : {false, true}) {
    SCOPED_TRACE(armed ? "armed" : "not armed");
    if (armed) {
      SibServer::SibServerEnableTouchInterrupt(SibServer::kNoCompletion, 7, kPenHandler);
    } else {
      // Interrupt 12 is the number under which the pen's handler is looked up below; enabled this
      // way, it does not count as an armed pen.
      SibServer::SibServerEnableCorraIOInterrupt(SibServer::kNoCompletion, 0, 12, 0, 0);
    }
    // The commands queued by the arming are finished first, so their register writes do not end up
    // in the recording.
    TakeInterrupts();
    const std::vector<uint16_t> writes = TouchControlWrites([] { PhilipsTouchIntFadeHandler(); });
    const auto set = std::find_if(writes.begin(), writes.end(), [](uint16_t v) { return (v & 0x800) != 0; });
    // The pulse is two neighbouring writes, one with bit 11 (0x800) set and the next with it
    // clear, so the test also needs a write to follow the one it found.
    if (armed) {
      ASSERT_NE(set, writes.end()) << "bit 11 set";
      ASSERT_NE(set + 1, writes.end());
      EXPECT_EQ(set[1] & 0x800, 0) << "and cleared at once";
      EXPECT_TRUE(SibServer::TouchInterruptEnabled()) << "the pen is armed again";
      // The pulse must not cost the pen its completion: both the handler and the parameter 7 given
      // when it was armed have to be there afterwards.
      EXPECT_EQ(SibServer::Globals().IrqCompletionFunc(12), kPenHandler) << "with its old handler";
      EXPECT_EQ(SibServer::Globals().IrqCompletionFuncParam(12), 7u);
    } else {
      EXPECT_EQ(set, writes.end()) << "nothing while the pen is not armed";
    }
    // The timer is queued in both cases, armed or not, so the handler keeps itself going even
    // while there is nothing to pulse.
    const TimerQueueElem queued = QueuedTimerElement(fadeBugTimer);
    ASSERT_FALSE(queued.GetAddress().IsNil()) << "the handler runs again";
    EXPECT_EQ(queued.Type(), kRunSoonTimer) << "at task level";
    // The subtraction is done in unsigned 32-bit arithmetic, so the distance of 20000 ms comes out
    // right even if the deadline has wrapped past zero.
    EXPECT_EQ(uint32_t(queued.Deadline()) - Now(), 20000u);
  }
}

}  // namespace
