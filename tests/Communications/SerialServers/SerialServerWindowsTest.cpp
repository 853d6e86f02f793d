// The serial watcher through a pseudo-terminal: the watcher's serial port A
// is the host's serial server (its classes as the system defines them) on a
// host terminal device, and the test speaks the host's
// side of the protocol on the master, from an actor that also plays the
// user actor's part.
#include "Communications/SerialServers/SerialServerWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BuildingBlocks/Time/DateTime.h"
#include "Hardware/Basics/DisplayServer.h"
#include "Input/TouchInput.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Runtime/Vault/Vault.h"
#include "SerialServerWorld.h"
#include "TestSupport/PseudoTerminal.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "Utilities/QualityAssurance/TestToolWorld.h"

namespace {

using namespace test_tool_world;
using testsupport::PseudoTerminal;

const std::string kEnd(1, char(kEndMarker));

class SerialServerWindowsTest : public ::testing::Test, public WatcherWorld {
 protected:
  SerialServerWindowsTest() {
    InstallSerialServersRoutines();
    InstallPowerManagementRoutines();
    serial_world::DefineSerialServerClasses(world);
    for (RAMReference* exception : {&iNotEnoughPowerForComms, &iCannotOpenPort})
      *exception = Object_NewTransient(ClassNumber(1), 0);
    SetHostSerialLineName(0, pty.SlavePath());
    iSerialAServer = NewHostSerialServer(0);
  }
  ~SerialServerWindowsTest() override {
    CloseHostSerialLines();
    SetHostSerialLineName(0, "");
  }

  // The host's side: sends the bytes, lets the watcher take two rounds and
  // answers what arrived at the master.
  std::string Say(const std::string& bytes, size_t expected) {
    EXPECT_TRUE(pty.Send(bytes));
    DelayMilliseconds(2 * kWatcherRound + 10);
    return pty.Receive(expected, 200);
  }

  PseudoTerminal pty;
};

TEST_F(SerialServerWindowsTest, TheWatcherSpeaksItsProtocolOnTheHostsTerminal) {
  for (uint32_t i = 0; i < Board::kFrameBufferSize; ++i) Board::Store8(DisplayServer::FrameBuffer() + i, uint8_t(i * 7));
  std::string tap = "none";
  Converse([&] {
    EXPECT_EQ(pty.LineSpeed(), 9600u);
    EXPECT_EQ(Say("xyzabc", 3), "NAK");
    EXPECT_EQ(Say("># ! J", 3), "ACK");
    EXPECT_EQ(Say("qbaabaahz" + kEnd, 5), "none" + kEnd);
    EXPECT_EQ(Say(">!!! =", 3), "ACK");
    EXPECT_EQ(Say("0|10,20|30,40|250" + kEnd, 12), "-1381863845" + kEnd) << "the screen before the tap";
    const RAMReference input = InputQueue_DequeueInput(iInputQueue);
    ASSERT_FALSE(input.IsNil()) << "the tap reached the user actor";
    Dot start;
    ObjectMethod(input.Value(), kStartPointOperation, Arguments(&start));
    EXPECT_EQ(start, (Dot{10, 20}));
    InputQueue_ReleaseInput(iInputQueue, input);
    At(3 * kMillisecondsPerDay + ((13 * 60 + 5) * 60 + 9) * 1000);
    EXPECT_EQ(Say(">!   C", 14), "01:05:09 p.m." + kEnd);
    EXPECT_EQ(Say(">!!! =", 3), "ACK");
    EXPECT_EQ(Say(std::string(64, '7'), 3), "NAK");
  });
  EXPECT_EQ(TheVault().DebuggingFlags(), 0u);
}

TEST_F(SerialServerWindowsTest, APortOpenAlreadyIsInUseAndAMissingDeviceCannotBeOpened) {
  iSerialBServer = NewHostSerialServer(1);
  ObjectMethod(iSerialAServer.Value(), serial_services::kOpenSerialPortOperation);
  EXPECT_EQ(Try([] { ObjectMethod(iSerialAServer.Value(), serial_services::kOpenSerialPortOperation); }), iPortIsInUse);
  SetHostSerialLineName(1, "/nonexistent/tty");
  EXPECT_EQ(Try([] { ObjectMethod(iSerialBServer.Value(), serial_services::kOpenSerialPortOperation); }), iCannotOpenPort);
  ObjectMethod(iSerialAServer.Value(), serial_services::kCloseSerialPortOperation);
  EXPECT_TRUE(Try([] { ObjectMethod(iSerialAServer.Value(), serial_services::kOpenSerialPortOperation); }).IsNil());
  SetHostSerialLineName(1, "");
  iSerialBServer = nilObject;
}

}  // namespace
