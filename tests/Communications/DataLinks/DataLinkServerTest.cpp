// The data-link base on real actors and semaphores: a link over a test
// driver whose Connected the test sets, and a test IP switch that records
// the links detached from it.
#include "Communications/DataLinks/DataLinkServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Communications/DataLinks/DataLinkClassWorld.h"
#include "Communications/PDUs/PDU.h"
#include "Communications/PDUs/PDUActor.h"
#include "Communications/PDUs/PDUServer.h"
#include "Communications/PDUs/PDUServiceInterface.h"
#include "Communications/Streams/CommunicationStream.h"
#include "Hardware/Servers/HardwareServers.h"
#include "Hardware/Servers/Server.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

namespace dop = data_link_operations;
namespace sop = pdu_server_operations;
namespace vop = pdu_service_operations;
namespace pf = pdu_server_fields;

// Exercises the data-link base through a small link class that inherits everything but its read
// routine. The constructor registers three lambdas under test codes and enters the link, driver
// and switch classes that name them. The lambdas capture nothing, so they share state with the
// tests through the globals, which are set afresh for each test. Calls go through ObjectMethod, so
// the precedence lists and method tables are tested along with the routines.
constexpr ClassNumber kTestLinkClass{2095};
constexpr ClassNumber kTestDriverClass{2096};
constexpr ClassNumber kTestSwitchClass{2097};
// A code joins a lambda registered in the constructor to the class entry that uses it, so the
// three must differ from one another.
constexpr CodeWord kTestReadPDU = SystemCode(25380);
constexpr CodeWord kTestConnected = SystemCode(25381);
constexpr CodeWord kTestDetach = SystemCode(25382);

RAMReference gPacket;  // a reader waits on it for ever
bool gConnected = false;
// The links passed to the test switch, in the order of the calls.
std::vector<uint32_t> gDetached;

using data_link_class_world::Native;

class DataLinkServerTest : public ::testing::Test, public data_link_class_world::DataLinkClassWorld {
 protected:
  DataLinkServerTest() {
    // Takes the reader's turn and then waits on gPacket, which no test releases. An enabled link
    // therefore keeps its reader in the wait until Abort ends it.
    NativeCodeTable::RegisterSystemRoutine(kTestReadPDU, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
      ObjectMethod(s, sop::kExclusiveReader);
      TimeoutSemaphore_Access(gPacket);
      ObjectMethod(s, sop::kEndExclusiveReader);
      return ArgumentWord(0);
    });
    NativeCodeTable::RegisterSystemRoutine(
        kTestConnected, [](ArgumentWord, const ArgumentWords&, uint32_t) { return ArgumentWord(gConnected ? 1 : 0); });
    // The object called, here the switch, arrives as the first parameter and is not in words, so
    // words[0] is the link being detached.
    NativeCodeTable::RegisterSystemRoutine(kTestDetach, [](ArgumentWord, const ArgumentWords& a, uint32_t) {
      gDetached.push_back(uint32_t(a.words[0]));
      return ArgumentWord(0);
    });
    world.classes.DefineClass(kTestLinkClass, {.precedence = {2420, 2410, 2412, 211, 1},
                                               .operations = {NativeEntry(vop::kReadPDU.Value(), kTestReadPDU)}});
    // The test link adds no fields, so the base's word count fits it.
    world.SetFixedWords(kTestLinkClass, data_link_fields::kFixedWords);
    world.classes.DefineClass(kTestDriverClass,
                              {.precedence = {1}, .operations = {NativeEntry(communication_stream_operations::kConnected.Value(), kTestConnected)}});
    world.classes.DefineClass(kTestSwitchClass,
                              {.precedence = {1}, .operations = {NativeEntry(dop::kDetachDataLink.Value(), kTestDetach)}});
    gPacket = Object_NewTransient(kTimeoutSemaphoreClass, 0);
    // With a count of zero the very first Access has to wait.
    Semaphore_SetReleaseCount(gPacket, 0);
    gConnected = false;
    gDetached.clear();
    driver = Object_NewTransient(kTestDriverClass, 0);
  }

  // Init receives the address of the parameters as a host word, or zero for none, so the structure
  // must stay alive at least until the link has been made.
  RAMReference NewLink(const NewDataLinkServerParameters* parameters) {
    return Object_NewTransient(kTestLinkClass, parameters != nullptr ? HostWord(parameters) : 0);
  }
  static uint32_t Call(RAMReference link, OperationNumber operation) {
    return uint32_t(ObjectMethod(link.Value(), operation));
  }
  // Reads the list from the link's field on each call, so the count is right even after Abort has
  // changed it.
  static uint32_t Actors(RAMReference link) {
    return list_support::CountOf(RAMReference(ReadWordField(link, pf::kActorList)));
  }

  RAMReference driver;
};

TEST_F(DataLinkServerTest, InitTakesTheDriverAndAddressFromItsParametersOrNone) {
  // 0x0A00020F is 10.0.2.15. The second case passes no parameters and expects a nil driver and
  // address zero.
  const NewDataLinkServerParameters parameters{driver, 0x0A00020Fu};
  struct Case {
    const NewDataLinkServerParameters* parameters;
    uint32_t driver, address;
  };
  for (const Case c : {Case{&parameters, driver.Value(), 0x0A00020Fu}, Case{nullptr, nilObject.Value(), 0}}) {
    SCOPED_TRACE(c.address);
    const RAMReference link = NewLink(c.parameters);
    EXPECT_EQ(Call(link, dop::kDriver), c.driver);
    EXPECT_EQ(Call(link, dop::kLocalIPAddress), c.address);
    EXPECT_EQ(Call(link, dop::kUseCount), 0u);
    // The packet server's own Init ran: its turns and actor list exist.
    EXPECT_TRUE(Object_HasObject(ReadWordField(link, pf::kReadSemaphore)));
    EXPECT_TRUE(Object_HasObject(ReadWordField(link, pf::kActorList)));
    EXPECT_EQ(ReadWordField(link, pf::kMaxNumberReaders), kMostPendingReaders);
  }
}

TEST_F(DataLinkServerTest, TheFieldsReadBackWhatWasSet) {
  const RAMReference link = NewLink(nullptr);
  struct Case {
    OperationNumber set, get;
    uint32_t value;
  };
  // All three cases act on the same link, so the order matters: the driver and use count are read
  // again after the loop, when the later setters have run. The address is set last and has just
  // been checked.
  for (const Case c : {Case{dop::kSetDriver, dop::kDriver, driver.Value()},
                       Case{dop::kSetUseCount, dop::kUseCount, 3},
                       Case{dop::kSetLocalIPAddress, dop::kLocalIPAddress, 0xC0A80001u}}) {
    SCOPED_TRACE(c.value);
    ObjectMethod(link.Value(), c.set, Arguments(c.value));
    EXPECT_EQ(Call(link, c.get), c.value);
  }
  // Each setter touches its own field only.
  EXPECT_EQ(Call(link, dop::kDriver), driver.Value());
  EXPECT_EQ(Call(link, dop::kUseCount), 3u);
}

TEST_F(DataLinkServerTest, CheckDataLinkAsksTheDriverAndIsFalseWithoutOne) {
  const NewDataLinkServerParameters parameters{driver, 0};
  const RAMReference link = NewLink(&parameters);
  for (const bool connected : {false, true}) {
    gConnected = connected;
    // Only the low byte of the result is compared. The same link is asked twice, first false and
    // then true, which shows that the driver is asked each time and no earlier answer is kept.
    EXPECT_EQ(Call(link, dop::kCheckDataLink) & 0xFF, connected ? 1u : 0u);
  }
  // gConnected is still true from the last turn of the loop, so the zero can only come from the
  // missing driver.
  EXPECT_EQ(Call(NewLink(nullptr), dop::kCheckDataLink) & 0xFF, 0u) << "no driver";
}

TEST_F(DataLinkServerTest, AbortDetachesFromTheIPSwitchThenEndsTheReadersAndFailsTheTurns) {
  const NewDataLinkServerParameters parameters{driver, 0};
  const RAMReference link = NewLink(&parameters);
  ObjectMethod(link.Value(), OperationNumber(operation_SetEnabled), Arguments(1u));
  // Lets the reader started by enabling run up to its wait. The ASSERT that follows matters
  // because, with no reader, the later check for zero actors would prove nothing.
  RunNextFromHost();
  ASSERT_EQ(Actors(link), 1u);
  ObjectMethod(link.Value(), sop::kAbort);
  EXPECT_TRUE(gDetached.empty()) << "no IP switch in the image: nothing to detach from";
  EXPECT_EQ(Actors(link), 0u);
  // The actor list is already empty when Abort returns, but the reader itself needs another run to
  // finish, and only then can AllEnded hold.
  RunNextFromHost();
  EXPECT_TRUE(AllEnded());
  EXPECT_EQ(Try([&] { ObjectMethod(link.Value(), sop::kExclusiveWriter); }), iServerAborted);

  // The switch is installed only now, so the first half ran without one; the base destructor sets
  // the global back to nil. This second link is never enabled, which shows that detaching and
  // failing the turns do not depend on having a reader.
  iIPSwitch = Object_NewTransient(kTestSwitchClass, 0);
  const RAMReference second = NewLink(&parameters);
  ObjectMethod(second.Value(), sop::kAbort);
  EXPECT_EQ(gDetached, std::vector<uint32_t>{second.Value()});
  EXPECT_EQ(Try([&] { ObjectMethod(second.Value(), sop::kExclusiveWriter); }), iServerAborted);
}

}  // namespace
