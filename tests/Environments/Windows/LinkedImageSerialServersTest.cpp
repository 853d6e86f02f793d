// The serial ports as the booted image binds them: in the simulator ports
// A and B (and the infrared server, the same object as B) are the host's
// serial servers, and port A carries bytes both ways over a
// pseudo-terminal; the device build binds its UART servers instead. In both
// the ports' and the packet servers' failures are objects of their own.
// Only through dispatch.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Boot/PlatformSpecification.h"
#include "Communications/PDUs/PDUActor.h"
#include "Communications/PDUs/PDUServiceInterface.h"
#include "Communications/SerialServers/SerialServer.h"
#include "Communications/SerialServers/SerialServerOstra.h"
#include "Communications/SerialServers/SerialServerOstraIrDA.h"
#include "Communications/SerialServers/SerialServerWindows.h"
#include "SimulatorWorld.h"
#include "TestSupport/PseudoTerminal.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "SystemNumbers.h"

namespace {

namespace sop = serial_server_operations;

class LinkedImageSerialServersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PowerOnSimulatedDevice();
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  }
  void TearDown() override {
    CloseHostSerialLines();
    SetHostSerialLineName(0, "");
  }
  static ArgumentWord Send(RAMReference receiver, OperationNumber operation,
                           const ArgumentWords& arguments = kNoArguments) {
    return ObjectMethod(receiver.Value(), operation, arguments);
  }
  // What has arrived at port A, once the pty has handed over `count` bytes
  // (a bounded number of looks).
  static uint32_t PendingAfterArrival(uint32_t count) {
    uint32_t pending = 0;
    for (int look = 0; look < 200 && pending < count; ++look) {
      pending = uint32_t(Send(iSerialAServer, operation_CountReadPending));
      if (pending < count) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pending;
  }

  SimulatorWorld world;
};

TEST_F(LinkedImageSerialServersTest, ThePortsAreTheHostsServersAndTheFailuresAreObjectsOfTheirOwn) {
  for (RAMReference port : {iSerialAServer, iSerialBServer}) {
    ASSERT_TRUE(Object_HasObject(port.Value()));
    EXPECT_EQ(Object_Implements(port, kSerialServerWindowsClass), kSimulatorBuild);
    EXPECT_EQ(Object_Implements(port, kSerialServerOstraClass), !kSimulatorBuild);
    EXPECT_TRUE(Object_Implements(port, kSerialServerClass));
    EXPECT_FALSE(Send(port, sop::kInUse) & 0xFF);
    EXPECT_TRUE(Send(port, sop::kCanReboot) & 0xFF);
  }
  EXPECT_EQ(Object_Implements(iSerialBServer, kSerialServerOstraIrDAClass), !kSimulatorBuild);
  EXPECT_EQ(Send(iSerialAServer, sop::kPortIndex), 0u);
  // The device's port B is the infrared port (index 2); the host's is its
  // second line.
  EXPECT_EQ(Send(iSerialBServer, sop::kPortIndex), kSimulatorBuild ? 1u : 2u);
  // Two indexicals of one object: the infrared server is port B.
  EXPECT_EQ(Object_DirectID(iIrDAServer), Object_DirectID(iSerialBServer));
  EXPECT_NE(Object_DirectID(iSerialAServer), Object_DirectID(iSerialBServer));

  const RAMReference failures[] = {iServerAborted, iPortIsInUse, iNotEnoughPowerForComms, iCannotOpenPort,
                                   iCannotDoThatYet, iErrorPDUServerTermination};
  for (size_t i = 0; i < std::size(failures); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(Object_HasObject(failures[i].Value()));
    // Raising one raises that one, not the unknown exception of a nil.
    EXPECT_EQ(Try([&] { Fail(failures[i]); }), failures[i]);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(failures[i], failures[j]);
  }
}

TEST_F(LinkedImageSerialServersTest, PortAOnAPseudoTerminalCarriesBytesBothWaysUntilAborted) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build's port A is its UART";
  // Without a device named, opening fails and leaves the port closed.
  EXPECT_EQ(Try([] { Send(iSerialAServer, sop::kOpenSerialPort); }), iCannotOpenPort);
  EXPECT_FALSE(Send(iSerialAServer, sop::kInUse) & 0xFF);

  testsupport::PseudoTerminal pty;
  SetHostSerialLineName(0, pty.SlavePath());
  Send(iSerialAServer, sop::kOpenSerialPort);
  EXPECT_TRUE(Send(iSerialAServer, sop::kInUse) & 0xFF);
  EXPECT_FALSE(Send(iSerialAServer, sop::kCanReboot) & 0xFF);
  EXPECT_EQ(Try([] { Send(iSerialAServer, sop::kOpenSerialPort); }), iPortIsInUse);
  Send(iSerialAServer, operation_SetBitRate, Arguments(19200u));
  EXPECT_EQ(pty.LineSpeed(), 19200u);
  EXPECT_EQ(Send(iSerialAServer, operation_BitRate), 19200u);

  const std::string command = "ATI0 \r";
  Send(iSerialAServer, operation_Write, Arguments(HostWord(command.data()), uint32_t(command.size())));
  EXPECT_EQ(pty.Receive(command.size(), 500), command);

  ASSERT_TRUE(pty.Send("login: "));
  ASSERT_EQ(PendingAfterArrival(7), 7u);
  std::string got(5, '\0');
  EXPECT_EQ(Send(iSerialAServer, operation_Read, Arguments(HostWord(got.data()), 5u)), 5u);
  EXPECT_EQ(got, "login");
  EXPECT_EQ(Send(iSerialAServer, operation_CountReadPending), 2u);
  EXPECT_EQ(Send(iSerialAServer, operation_Read, Arguments(HostWord(got.data()), 0u)), 0u) << "0 bytes at once";
  Send(iSerialAServer, operation_DiscardPendingData);
  EXPECT_EQ(Send(iSerialAServer, operation_CountReadPending), 0u);

  // Aborted, every transfer fails until the abort is cleared.
  Send(iSerialAServer, sop::kAbort);
  EXPECT_EQ(Try([&] { Send(iSerialAServer, operation_Read, Arguments(HostWord(got.data()), 1u)); }), iServerAborted);
  EXPECT_EQ(Try([&] { Send(iSerialAServer, operation_Write, Arguments(HostWord(got.data()), 1u)); }), iServerAborted);
  EXPECT_EQ(Try([] { Send(iSerialAServer, operation_CountReadPending); }), iServerAborted);
  Send(iSerialAServer, sop::kClearAbort);
  EXPECT_EQ(Send(iSerialAServer, operation_CountReadPending), 0u);

  Send(iSerialAServer, sop::kCloseSerialPort);
  EXPECT_FALSE(Send(iSerialAServer, sop::kInUse) & 0xFF);
  EXPECT_EQ(Try([] { Send(iSerialAServer, operation_CountReadPending); }), iServerAborted) << "closed";
}

}  // namespace
