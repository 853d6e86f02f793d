#include "Platform/Host/HostSerialPort.h"

#include <cerrno>
#include <cstring>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

#include "Platform/Host/HostSerialMode.h"
#include "TestSupport/PseudoTerminal.h"
#include "TestSupport/TempDir.h"

namespace {

using Host::SerialPort;
using Host::SerialTimeouts;
using testsupport::PseudoTerminal;

long long ElapsedMs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
      .count();
}

// What stopped a call: its operation and errno, "" when it succeeded.
template <class T>
std::string Failure(const Host::Result<T>& result) {
  return result ? "" : std::string(result.error().operation) + " " + std::strerror(result.error().number);
}
std::string Stopped(const char* operation, int number) { return std::string(operation) + " " + std::strerror(number); }

class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TAVEL_SETTINGS_FILE", (dir / "no-settings").c_str(), 1);
    setenv("TAVEL_SERIALTRACE", (dir / "trace").c_str(), 1);
    ASSERT_EQ(Failure(port.Open(pty.SlavePath())), "");
  }
  void TearDown() override {
    unsetenv("TAVEL_SERIALTRACE");
    unsetenv("TAVEL_SETTINGS_FILE");
  }
  // Sends `pieces` from the master, each after its own pause.
  std::thread Peer(std::vector<std::pair<int, std::string>> pieces) {
    return std::thread([this, pieces] {
      for (auto& [pause, bytes] : pieces) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        pty.Send(bytes);
      }
    });
  }
  std::string Trace() {
    std::error_code ignored;
    return std::filesystem::exists(dir / "trace") ? testsupport::ReadFile(dir / "trace") : "";
  }
  testsupport::TempDir dir;
  PseudoTerminal pty;
  SerialPort port;
};

TEST_F(SerialPortTest, MapsComNamesThroughTheSettings) {
  setenv("TAVEL_COM3", pty.SlavePath().c_str(), 1);
  EXPECT_EQ(Host::SerialDevicePath("COM3").value(), pty.SlavePath());
  EXPECT_EQ(Host::SerialDevicePath("com3").value(), pty.SlavePath());
  EXPECT_EQ(Failure(Host::SerialDevicePath("COM9")), Stopped("open", ENOENT));
  EXPECT_EQ(Host::SerialDevicePath("/dev/ttyS0").value(), "/dev/ttyS0");
  EXPECT_EQ(Host::SerialDevicePath("com").value(), "com");
  setenv("TAVEL_SETTINGS_FILE", dir.path().c_str(), 1);  // a folder: the settings cannot be read
  EXPECT_EQ(Failure(Host::SerialDevicePath("COM9")), Stopped("read", EISDIR));
  setenv("TAVEL_SETTINGS_FILE", (dir / "no-settings").c_str(), 1);

  SerialPort other;
  EXPECT_EQ(Failure(other.Open("com9")), Stopped("open", ENOENT));
  port.Close();
  EXPECT_TRUE(other.Open("cOm3"));
  EXPECT_TRUE(other.IsPseudoTerminal());
  unsetenv("TAVEL_COM3");
}

TEST_F(SerialPortTest, RefusesWhatIsNoTerminal) {
  testsupport::WriteFile(dir / "plain", "x");
  SerialPort other;
  EXPECT_EQ(Failure(other.Open(dir / "plain")), Stopped("isatty", ENOTTY));
  EXPECT_EQ(Failure(other.Open(dir / "missing")), Stopped("open", ENOENT));
}

// A second opener is refused while the port is open, and can open it once it
// is closed although the fixture's own descriptor stays open throughout.
TEST_F(SerialPortTest, OpensExclusivelyAndReopensAfterClose) {
  SerialPort second;
  EXPECT_EQ(Failure(second.Open(pty.SlavePath())), Stopped("flock", EBUSY));
  port.Close();
  EXPECT_EQ(Failure(second.Open(pty.SlavePath())), "");
  second.Close();
  EXPECT_TRUE(port.Open(pty.SlavePath()));
}

TEST_F(SerialPortTest, ConfiguresSpeedAndRefusesUnknownSpeeds) {
  Host::SerialLineSettings line;
  line.baud = 115200;
  line.softwareFlowControl = true;
  ASSERT_TRUE(port.Configure(line));
  EXPECT_EQ(pty.LineSpeed(), 115200u);
  line.baud = 14400;
  EXPECT_EQ(Failure(port.Configure(line)), Stopped("cfsetspeed", EINVAL));
  EXPECT_EQ(pty.LineSpeed(), 115200u);
  EXPECT_NE(Trace().find("configure baud=115200 parity=N data=8 stop=1.0 xonxoff=on\n"), std::string::npos);
}

// The gap limit ends a read once the sender pauses for longer than it, and
// not at a shorter pause.
TEST_F(SerialPortTest, ReadIntervalEndsAReadAtAGap) {
  port.SetTimeouts({500, 0, 0, 0, 0});
  // The last piece comes long after the gap, so that a loaded machine
  // cannot make the interval's end and its arrival race.
  // The clock starts before the peer's: the gap's end lies at least
  // 100 + 300 + 500 ms after it, however late the peer's thread begins.
  auto start = std::chrono::steady_clock::now();
  auto peer = Peer({{100, "ab"}, {300, "cd"}, {1500, "ef"}});
  char buffer[64];
  auto got = port.Read(buffer, sizeof buffer, 10000);
  long long took = ElapsedMs(start);
  peer.join();
  EXPECT_TRUE(got.finished);
  EXPECT_EQ(std::string(buffer, got.count), "abcd");
  EXPECT_GE(took, 900);
  EXPECT_LT(took, 1900);
}

TEST_F(SerialPortTest, ReadTotalTimeoutCompletesWithWhatCame) {
  port.SetTimeouts({0, 10, 200, 0, 0});
  auto peer = Peer({{50, "xy"}});
  char buffer[10];
  auto start = std::chrono::steady_clock::now();
  auto got = port.Read(buffer, sizeof buffer);
  long long took = ElapsedMs(start);
  peer.join();
  EXPECT_TRUE(got.finished);
  EXPECT_EQ(std::string(buffer, got.count), "xy");
  EXPECT_GE(took, 300);  // 10 ms x 10 bytes + 200 ms
  EXPECT_LT(took, 600);
}

TEST_F(SerialPortTest, CallersWaitAbandonsARead) {
  port.SetTimeouts({500, 1000, 5000, 0, 0});
  char buffer[10];
  auto start = std::chrono::steady_clock::now();
  auto got = port.Read(buffer, sizeof buffer, 300);
  EXPECT_FALSE(got.finished);
  EXPECT_EQ(got.count, 0u);
  EXPECT_GE(ElapsedMs(start), 300);
  EXPECT_LT(ElapsedMs(start), 600);
}

// Another thread can end a read that would otherwise wait without limit.
TEST_F(SerialPortTest, InterruptEndsAWaitingRead) {
  port.SetTimeouts({});
  // Timed from before the interrupter starts, so a loaded machine that
  // runs it before this thread reads the clock cannot shorten the wait.
  auto start = std::chrono::steady_clock::now();
  std::thread other([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    port.Interrupt();
  });
  char buffer[10];
  auto got = port.Read(buffer, sizeof buffer);
  other.join();
  EXPECT_FALSE(got.finished);
  EXPECT_EQ(got.count, 0u);
  EXPECT_GE(ElapsedMs(start), 200);
  EXPECT_LT(ElapsedMs(start), 1000);
  pty.Send("ok");  // the port still works afterwards
  port.SetTimeouts({0, 0, 500, 0, 0});
  got = port.Read(buffer, 2);
  EXPECT_EQ(std::string(buffer, got.count), "ok");
}

TEST_F(SerialPortTest, ReadsAtOnceWhenAskedNotToWait) {
  pty.Send("now");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  port.SetTimeouts({SerialPort::kNoWait, 0, 0, 0, 0});
  char buffer[10];
  auto got = port.Read(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, got.count), "now");
  auto start = std::chrono::steady_clock::now();
  got = port.Read(buffer, sizeof buffer);
  EXPECT_EQ(got.count, 0u);
  EXPECT_LT(ElapsedMs(start), 50);
}

TEST_F(SerialPortTest, FullReadReturnsWithoutWaitingForTheGap) {
  port.SetTimeouts({500, 0, 0, 0, 0});
  pty.Send("1234");
  char buffer[4];
  auto start = std::chrono::steady_clock::now();
  auto got = port.Read(buffer, 4);
  EXPECT_EQ(got.count, 4u);
  EXPECT_LT(ElapsedMs(start), 100);
}

TEST_F(SerialPortTest, WritesReachThePeerAndFlushDropsStaleInput) {
  pty.Send("stale");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(port.Flush());
  std::string big(100000, 'z');
  big[5] = '\x13';
  port.SetTimeouts({0, 0, 0, 1, 5000});
  std::string seen;
  std::thread reader([&] { seen = pty.Receive(big.size(), 5000); });
  auto put = port.Write(big.data(), big.size());
  reader.join();
  EXPECT_EQ(put.count, big.size());
  EXPECT_EQ(seen, big);
  port.SetTimeouts({SerialPort::kNoWait, 0, 0, 0, 0});
  char buffer[10];
  EXPECT_EQ(port.Read(buffer, sizeof buffer).count, 0u);
}

// A flush between two writes must not take back what the first one wrote,
// even while the peer has not read it yet.
TEST_F(SerialPortTest, FlushKeepsCompletedWrites) {
  ASSERT_EQ(port.Write("first ", 6).count, 6u);
  ASSERT_TRUE(port.Flush());
  ASSERT_EQ(port.Write("second", 6).count, 6u);
  EXPECT_EQ(pty.Receive(12, 1000), "first second");
}

// A break cannot cross a pseudo-terminal: the peer gets the byte 0x00 and the
// trace records the break with the time it was held.
TEST_F(SerialPortTest, BreakOnAPseudoTerminalSendsZeroAndIsTraced) {
  ASSERT_TRUE(port.IsPseudoTerminal());
  ASSERT_TRUE(port.SetBreak());
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  ASSERT_TRUE(port.ClearBreak());
  EXPECT_EQ(pty.Receive(1, 1000), std::string(1, '\0'));
  EXPECT_EQ(port.BreakCount(), 1);
  port.Close();
  std::string trace = Trace();
  auto clear = trace.find("break clear ");
  ASSERT_NE(clear, std::string::npos) << trace;
  EXPECT_GE(std::atoi(trace.c_str() + clear + 12), 250);
  EXPECT_EQ(trace.substr(0, 6 + pty.SlavePath().size()), "open " + pty.SlavePath() + "\n");
  EXPECT_NE(trace.find("break set\nbreak clear"), std::string::npos);
  EXPECT_EQ(trace.substr(trace.size() - 6), "close\n");
}

// The peer goes away: every transfer fails at once with EIO, however long
// its time-outs, including the bytes already queued to a read that waits.
TEST_F(SerialPortTest, AHungUpLineFailsTransfersAtOnce) {
  port.SetTimeouts({0, 0, 5000, 0, 5000});
  ASSERT_TRUE(pty.Send("ab"));
  char buffer[8];
  auto got = port.Read(buffer, 2);
  ASSERT_EQ(std::string(buffer, got.count), "ab");

  auto peer = std::thread([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pty.HangUp();
  });
  auto start = std::chrono::steady_clock::now();
  got = port.Read(buffer, sizeof buffer);  // waiting when the line goes
  peer.join();
  EXPECT_EQ(got.error, EIO);
  EXPECT_EQ(got.count, 0u);
  auto put = port.Write("cd", 2);
  EXPECT_EQ(put.error, EIO);
  EXPECT_EQ(port.Read(buffer, 1).error, EIO);
  EXPECT_LT(ElapsedMs(start), 2000);
}

// The port menu's probe: present is a terminal device no program holds.
TEST_F(SerialPortTest, ProbesWhichPortsArePresent) {
  testsupport::WriteFile(dir / "plain", "x");
  PseudoTerminal free;
  setenv("TAVEL_COM1", (dir / "plain").c_str(), 1);
  setenv("TAVEL_COM2", (dir / "missing").c_str(), 1);
  setenv("TAVEL_COM3", pty.SlavePath().c_str(), 1);  // held by the fixture's port
  setenv("TAVEL_COM4", free.SlavePath().c_str(), 1);
  EXPECT_FALSE(Host::SerialPortPresent("COM1"));
  EXPECT_FALSE(Host::SerialPortPresent("COM2"));
  EXPECT_FALSE(Host::SerialPortPresent("COM3"));
  EXPECT_TRUE(Host::SerialPortPresent("COM4"));
  EXPECT_FALSE(Host::SerialPortPresent("COM5"));  // no setting
  port.Close();
  EXPECT_TRUE(Host::SerialPortPresent("COM3"));
  EXPECT_EQ(Failure(port.Open("COM3")), "");  // the probe left it free
  for (const char* name : {"TAVEL_COM1", "TAVEL_COM2", "TAVEL_COM3", "TAVEL_COM4"}) unsetenv(name);
}

TEST_F(SerialPortTest, ClosedPortRefusesTransfers) {
  port.Close();
  char buffer[4];
  EXPECT_EQ(port.Read(buffer, 4).error, EBADF);
  EXPECT_EQ(port.Write("abcd", 4).error, EBADF);
  EXPECT_EQ(Failure(port.SetBreak()), Stopped("ioctl", EBADF));
  EXPECT_EQ(Failure(port.Flush()), Stopped("tcflush", EBADF));
  EXPECT_EQ(Failure(port.Configure({})), Stopped("configure", EBADF));
}

TEST(SerialModeTest, ParsesModeTexts) {
  struct Case {
    const char* text;
    bool valid;
    uint32_t baud;
    char parity;
    int data;
    int stopTenths;
    bool xon;
  };
  const Case cases[] = {
      {"COM2: baud=38400 parity=N data=8 stop=1", true, 38400, 'N', 8, 10, false},
      {"com1: baud=19200 parity=n data=8 stop=1 to=off", true, 19200, 'N', 8, 10, false},
      {"/dev/pts/4: baud=115200 parity=e data=7 stop=2 xon=on", true, 115200, 'E', 7, 20, true},
      {"baud=110 stop=1.5", true, 110, 'N', 8, 15, false},
      {"", true, 9600, 'N', 8, 10, false},
      {"COM2: baud=38400 parity=x data=8 stop=1", false, 0, 0, 0, 0, false},
      {"COM2: baud=38400 parity=N data=9 stop=1", false, 0, 0, 0, 0, false},
      {"COM2: baud=38400 parity=N data=8 stop=3", false, 0, 0, 0, 0, false},
      {"COM2: baud=fast", false, 0, 0, 0, 0, false},
      {"COM2: speed=9600", false, 0, 0, 0, 0, false},
      {"COM2: baud=9600 stray", false, 0, 0, 0, 0, false},
      {"baud=19200 parity=N data=8 stop=1 xon=on odsr=off octs=off dtr=on rts=on idsr=off to=on", true, 19200,
       'N', 8, 10, true},
      {"baud=9600 rts=maybe", false, 0, 0, 0, 0, false},
      {"baud=9600 octs=yes", false, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    auto line = Host::ParseSerialMode(c.text);
    ASSERT_EQ(static_cast<bool>(line), c.valid) << c.text;
    if (!line) {
      EXPECT_EQ(line.error().number, EINVAL) << c.text;
      EXPECT_STREQ(line.error().operation, "parse mode") << c.text;
      continue;
    }
    EXPECT_EQ(line.value().baud, c.baud) << c.text;
    EXPECT_EQ(line.value().parity, c.parity) << c.text;
    EXPECT_EQ(line.value().dataBits, c.data) << c.text;
    EXPECT_EQ(line.value().stopTenths, c.stopTenths) << c.text;
    EXPECT_EQ(line.value().softwareFlowControl, c.xon) << c.text;
  }
}

TEST(SerialModeTest, ReadsModemLinesAndHandshakes) {
  auto line = Host::ParseSerialMode("baud=9600 dtr=off rts=hs octs=on odsr=on idsr=on");
  ASSERT_TRUE(line);
  EXPECT_FALSE(line.value().dtrOn);
  EXPECT_TRUE(line.value().rtsOn);
  EXPECT_TRUE(line.value().ctsOutputFlow && line.value().dsrOutputFlow && line.value().dsrSensitivity);
  line = Host::ParseSerialMode("dtr=hs");
  ASSERT_TRUE(line);
  EXPECT_TRUE(line.value().dtrHandshake && line.value().dtrOn);
}

TEST(SerialModeTest, KeepsFieldsTheTextDoesNotName) {
  Host::SerialLineSettings base;
  base.baud = 57600;
  base.softwareFlowControl = true;
  auto line = Host::ParseSerialMode("parity=o", base);
  ASSERT_TRUE(line);
  EXPECT_EQ(line.value().baud, 57600u);
  EXPECT_EQ(line.value().parity, 'O');
  EXPECT_TRUE(line.value().softwareFlowControl);
}

}  // namespace
