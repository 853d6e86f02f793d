// The serial watcher through a pseudo-terminal: the watcher's serial port A
// is the host's serial server (its classes as the system defines them) on a
// host terminal device, and the test speaks the host's
// side of the protocol on the master, from an actor that also plays the
// user actor's part.
#include "Communications/SerialServers/SerialServerWindows.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "BuildingBlocks/Time/DateTime.h"
#include "Hardware/Basics/DisplayServer.h"
#include "Input/TouchInput.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "SystemNumbers.h"
#include "SerialServerWorld.h"
#include "TestSupport/PseudoTerminal.h"
#include "TestSupport/TempDir.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "Utilities/QualityAssurance/TestToolWorld.h"

namespace {

using namespace test_tool_world;
using testsupport::PseudoTerminal;
using testsupport::TempDir;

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

// The host's side of the slave, as a second descriptor: its settings and
// what it has queued, without taking anything from the line.
class SlaveView {
 public:
  explicit SlaveView(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
  ~SlaveView() {
    if (fd_ >= 0) ::close(fd_);
  }
  termios Settings() const {
    termios t{};
    ::tcgetattr(fd_, &t);
    return t;
  }
  int Queued() const {
    int n = 0;
    ::ioctl(fd_, FIONREAD, &n);
    return n;
  }
  // Waits (at most a second) until the bytes sent to the master are queued.
  bool AwaitQueued(int count) const {
    for (int i = 0; i < 100 && Queued() < count; ++i) ::poll(nullptr, 0, 10);
    return Queued() == count;
  }

 private:
  int fd_;
};

class SerialServerWindowsLineTest : public SerialServerWindowsTest {
 protected:
  SerialServerWindowsLineTest() { Send(serial_services::kOpenSerialPortOperation); }
  ~SerialServerWindowsLineTest() override { Send(serial_services::kCloseSerialPortOperation); }
  template <class O>
  static ArgumentWord Send(O operation, const ArgumentWords& arguments = kNoArguments) {
    return ObjectMethod(iSerialAServer.Value(), OperationNumber(operation), arguments);
  }
  SlaveView slave{pty.SlavePath()};
};

// A pseudo-terminal keeps 8 data bits and no parity whatever it is told,
// so what the host line was set to is read from the serial trace; the
// stop bits and the odd-parity flag it does keep are read from the line.
TEST_F(SerialServerWindowsLineTest, TheDataFormatGivesTheLinesCharacterFormat) {
  struct Case {
    uint32_t format;
    int data;
    char parity;
    int stopTenths;
    const char* traced;
  };
  const Case cases[] = {
      {0x218, 8, 'N', 10, "parity=N data=8 stop=1.0"},
      {0x000, 8, 'N', 10, "parity=N data=8 stop=1.0"},
      {0x024, 7, 'E', 10, "parity=E data=7 stop=1.0"},
      {0x442, 6, 'O', 20, "parity=O data=6 stop=2.0"},
      {0x80E, 8, 'N', 20, "parity=N data=8 stop=2.0"},  // the widest data bits win; 1.5 stop bits are 2
      {0x064, 7, 'O', 10, "parity=O data=7 stop=1.0"},
      {0x070, 8, 'N', 10, "parity=N data=8 stop=1.0"},  // no parity wins over odd and even
  };
  TempDir dir;
  setenv("TAVEL_SERIALTRACE", (dir / "trace").c_str(), 1);
  Send(operation_SetBitRate, Arguments(19200u));
  for (const Case& c : cases) {
    const Host::SerialLineSettings settings = HostSerialLineSettings(c.format, 0);
    EXPECT_EQ(settings.dataBits, c.data) << std::hex << c.format;
    EXPECT_EQ(settings.parity, c.parity) << std::hex << c.format;
    EXPECT_EQ(settings.stopTenths, c.stopTenths) << std::hex << c.format;
    Send(operation_SetSerialDataFormat, Arguments(c.format));
    const termios t = slave.Settings();
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.stopTenths == 20) << std::hex << c.format;
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.parity == 'O') << std::hex << c.format;
    EXPECT_EQ(uint32_t(Send(operation_SerialDataFormat)), c.format);
    std::ifstream trace(dir / "trace");
    std::string line, last;
    while (std::getline(trace, line)) last = line;
    EXPECT_EQ(last, std::string("configure baud=19200 ") + c.traced + " xonxoff=off") << std::hex << c.format;
  }
  unsetenv("TAVEL_SERIALTRACE");
  const termios t = slave.Settings();
  EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
  EXPECT_TRUE(HostSerialLineSettings(0x218, 1).softwareFlowControl);
  Send(operation_SetFlowControl, Arguments(1u));
  EXPECT_NE(slave.Settings().c_iflag & IXON, 0u);
  Send(operation_SetFlowControl, Arguments(0u));
  EXPECT_EQ(slave.Settings().c_iflag & IXON, 0u);
}

TEST_F(SerialServerWindowsLineTest, ARateTheHostRefusesKeepsTheOldOne) {
  Send(operation_SetBitRate, Arguments(19200u));
  Send(operation_SetBitRate, Arguments(14400u));
  EXPECT_EQ(uint32_t(Send(operation_BitRate)), 19200u);
  EXPECT_EQ(pty.LineSpeed(), 19200u);
}

TEST_F(SerialServerWindowsLineTest, ABreakLastsTheLow16BitsOfItsMilliseconds) {
  const uint32_t start = Now();
  Send(operation_SendBreak, Arguments(65536u + 10u));
  EXPECT_GE(Now() - start, 10u);
  EXPECT_LE(Now() - start, 11u);
  EXPECT_EQ(pty.Receive(1, 200), std::string(1, '\0')) << "the break reached the far end";
}

TEST_F(SerialServerWindowsLineTest, AReadOfNothingLeavesTheHostsQueueAndACountTakesIt) {
  ASSERT_TRUE(pty.Send("abc"));
  ASSERT_TRUE(slave.AwaitQueued(3));
  char buffer[4] = {};
  EXPECT_EQ(uint32_t(Send(operation_Read, Arguments(HostWord(buffer), 0u))), 0u);
  EXPECT_EQ(slave.Queued(), 3) << "no host read";
  EXPECT_EQ(uint32_t(Send(operation_CountReadPending)), 3u) << "what the host has queued counts";
  EXPECT_EQ(uint32_t(Send(operation_Read, Arguments(HostWord(buffer), 3u))), 3u);
  EXPECT_EQ(std::string(buffer), "abc");
}

}  // namespace
