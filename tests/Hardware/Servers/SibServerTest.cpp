// The I/O controller's server class: its ReinitializeClass brings the
// command engine up at each boot and makes the one server; a synchronous
// command from an actor takes the sentry and waits on the done semaphore,
// unless the system is booting (or there is no system object), when it
// spins.
#include "Hardware/Servers/SibServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassWorldFixture/TestInterrupt.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/SibServerCorra.h"
#include "Platform/Board/SerialInterfaceBus.h"
#include "Runtime/System/System.h"
#include "ServerWorld.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

using namespace server_world;

inline constexpr ClassNumber kTestSystemClass{1892};
inline constexpr CodeWord kTestBootingCode = SystemCode(16595);
inline uint8_t gBooting = 0;

class SibServerTest : public ::testing::Test, public ServerWorld {
 protected:
  SibServerTest() {
    const std::vector<MethodEntry> operations = Sorted({
        Native(kInstancesOperation, "SibServer_Instances"),
        Native(kInitHardwareOperation, "SibServer_InitHardware"),
        Native(kExecuteSyncCommandOperation, "SibServer_ExecuteSyncCommand"),
        Native(kReadCorraIOOperation, "SibServer_ReadCorraIO"),
        Native(kWriteCorraIOOperation, "SibServer_WriteCorraIO"),
    });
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
    iSibServer = nilObject;
    SibServer_ReinitializeClass();
  }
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
  const RAMReference failure = Try([] { Object_NewTransient(kSibServerClass, 0); });
  ASSERT_FALSE(failure.IsNil());
  EXPECT_EQ(failure, iCannotAllocateServer) << "a second server is refused";
  SibServer_ReinitializeClass();
  EXPECT_EQ(iSibServer, first) << "the next reinitialisation keeps the server";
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
    Board::Store16(results, 0);
    const RAMReference gate = NewSemaphore(0);
    std::vector<std::string> order;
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
          const SibServer::SibCommand command{SibServer::kReadRegister, 0, 0x60000000, SibServer::kSyncCompletion,
                                              results.Value()};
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
    for (int round = 0; round < 200 && !AllEnded(); ++round) {
      RunNextFromHost();
      TakeInterrupts();
    }
    ASSERT_TRUE(AllEnded());
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(Board::Load16(results), Board::IoControllerId()) << "register 12 was read";
    EXPECT_EQ(Count(gSibSyncCommandDoneSemaphore), 0) << "the interrupt's one release was taken";
    EXPECT_EQ(Count(gSibSyncCommandSentry), 1);
  }
}

}  // namespace
