// Wirefeed as a subprocess against a boot monitor on a pseudo-terminal.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "TestSupport/PseudoTerminal.h"
#include "TestSupport/ScriptedMonitor.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace {

using testsupport::DeviceEnd;
using testsupport::ProgramPath;
using testsupport::RunResult;
using testsupport::ScriptedMonitor;
using testsupport::ScriptedMonitorOptions;
using Start = ScriptedMonitorOptions::Start;

const std::string kUsageTail =
    " [-sysrom] [-delay sec] [-speed] -base <address> [-p] [-port com1 || com2] [-card1] [-card2] "
    "[-reporttimeonly] -[zeroterm] <file name>\n";

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

class WirefeedTest : public ::testing::Test {
 protected:
  // Runs Wirefeed on the default port against a scripted monitor.
  RunResult Run(const std::vector<std::string>& args, ScriptedMonitorOptions options = {}) {
    monitor = std::make_unique<ScriptedMonitor>(pty, std::move(options));
    auto program = testsupport::StartProgram(ProgramPath("Wirefeed"), args, Environment());
    monitor->Start();
    RunResult result = program.Wait();
    monitor->Stop();
    return result;
  }
  // Runs Wirefeed where no peer is needed.
  RunResult RunAlone(const std::vector<std::string>& args) {
    return testsupport::RunProgram(ProgramPath("Wirefeed"), args, Environment());
  }
  testsupport::RunOptions Environment() {
    testsupport::RunOptions run;
    run.env = {{"TAVEL_SETTINGS_FILE", dir / "no-settings"},
               {"TAVEL_COM2", pty.SlavePath()},
               {"TAVEL_SERIALTRACE", dir / "trace"}};
    return run;
  }
  std::string File(const std::string& name, const std::string& bytes) {
    testsupport::WriteFile(dir / name, bytes);
    return dir / name;
  }
  std::string Trace() {
    return std::filesystem::exists(dir / "trace") ? testsupport::ReadFile(dir / "trace") : "";
  }
  // The received bytes from the first occurrence of `text` on.
  size_t Offset(const std::string& text) { return monitor->Received().find(text); }

  testsupport::TempDir dir;
  testsupport::PseudoTerminal pty;
  std::unique_ptr<ScriptedMonitor> monitor;
};

TEST_F(WirefeedTest, RejectsBadCommandLines) {
  const std::string file = File("ten", "0123456789");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"-speed", "14400", "-base", "0", file}, "-speed 14400 baudrate invalid this PC serial port.\n"},
      {{"-base", "12x", file}, "-base address is invalid.\n"},
      {{"-base", "0", file, file}, "More than one data file.\n"},
      {{file}, "Base address not specified.\n"},
      {{"-base", "0", file, "-port"}, "-port name missing.\n"},
      {{"-base", "0", file, "-speed"}, "-speed baudrate missing.\n"},
      {{file, "-base"}, "-base address missing.\n"},
      {{"-base", "0"}, "Data file name problem.\n"},
      {{"-base", "0", file, "-delay"}, "-delay seconds missing.\n"},
      {{"-base", "0", file, "-delay", "2s"}, "-delay seconds is invalid.\n"},
  };
  for (const Case& c : cases) {
    RunResult r = RunAlone(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.err, c.message + "Usage: " + ProgramPath("Wirefeed") + kUsageTail);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(Trace(), "");  // no port was opened
}

TEST_F(WirefeedTest, UnmappedPortIsAnError) {
  RunResult r = RunAlone({"-port", "com7", "-base", "0", File("ten", "0123456789")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "### wirefeed error opening serial port: invalid name.\n### wirefeed - could not open serial driver\n");
}

TEST_F(WirefeedTest, ReportsTheTimeOnly) {
  RunResult r = RunAlone({"-reporttimeonly", "-base", "0xB3C40000", File("ten", "0123456789")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "116.06\n");
  EXPECT_EQ(Trace(), "");
}

TEST_F(WirefeedTest, DataFileFailuresAreErrors) {
  RunResult missing = RunAlone({"-base", "0", (dir / "missing")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "### wirefeed - could not open data file\n");

  std::filesystem::create_directory(dir / "folder");
  RunResult unreadable = RunAlone({"-base", "0", (dir / "folder")});
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.err, "### wirefeed - could not read data file, file corrupted after bytes\n");
  EXPECT_EQ(Trace(), "");  // nothing was sent
}

// The whole dialogue of a load with the device at the prompt, byte for byte:
// the file, then 0x40000 bytes of erased flash, then the frame's padding.
// The monitor pauses 300 ms inside its card reply, which is still one reply.
TEST_F(WirefeedTest, LoadsIntoAMonitorAtThePrompt) {
  ScriptedMonitorOptions options;
  options.pausedCommand = "cus";
  options.pauseMs = 300;
  RunResult r = Run({"-base", "0xB3C40000", File("ten", "0123456789")}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::string expected = "\n\n\n\nrealbreak\ncus 1\ncpo 1 -e\nload -f\n";
  expected += Bytes({0x53, 0xB3, 0xC4, 0x00, 0x00, 0x00, 0x04, 0x00, 0x0C});
  expected += "0123456789" + std::string(0x40000, '\xFF') + std::string(2, '\0');
  expected += "\ncs 0xB3C40000 0x4000C\ncpo 1 -d\n";
  EXPECT_TRUE(monitor->Received() == expected) << "received " << monitor->Received().size() << " bytes";
  EXPECT_EQ(monitor->Violations(), std::vector<std::string>{});
  EXPECT_EQ(monitor->Ending(), DeviceEnd::Monitor);
  EXPECT_EQ(monitor->MemoryByte(0xB3C40000), '0');
  EXPECT_EQ(monitor->MemoryByte(0xB3C4000A), 0xFF);

  // The frame waits 2 s after "load -f", the data 2 s after the frame header
  // (less the time the monitor may take to notice a byte).
  size_t frame = Offset("load -f\n") + 8;
  EXPECT_GE(monitor->ArrivalMs(frame) - monitor->ArrivalMs(frame - 1), 1950);
  EXPECT_GE(monitor->ArrivalMs(frame + 9) - monitor->ArrivalMs(frame + 8), 1950);
}

struct BaseCase {
  const char* base;
  std::vector<std::string> extra;
  std::string lengthBytes;
  DeviceEnd ending;
  std::string last;  // the last command sent
};

const std::string kTimingReport =
    "# writing 0x4000A bytes at 0xB3C40000, estimated time: 116.06 seconds\n"
    "# transfer completed, checking errors...\n# actual time: ";

void PrintTo(const BaseCase& c, std::ostream* out) { *out << c.base; }

class WirefeedBaseTest : public WirefeedTest, public ::testing::WithParamInterface<BaseCase> {};

// Every notation of the base gives the same address in the frame; a usable
// card is neither powered on nor off.
TEST_P(WirefeedBaseTest, GivesTheSameAddress) {
  const BaseCase& c = GetParam();
  std::vector<std::string> args = {"-base", c.base};
  args.insert(args.end(), c.extra.begin(), c.extra.end());
  args.push_back(File("ten", "0123456789"));
  ScriptedMonitorOptions options;
  options.cardUsable = true;
  RunResult r = Run(args, options);
  EXPECT_EQ(r.status, 0) << r.err;
  bool timing = std::find(c.extra.begin(), c.extra.end(), "-p") != c.extra.end();
  if (timing) {
    EXPECT_EQ(r.err.substr(0, kTimingReport.size()), kTimingReport);
    EXPECT_EQ(r.err.substr(r.err.size() - 9), " seconds\n");
  } else {
    EXPECT_EQ(r.err, "");
  }
  const std::string& got = monitor->Received();
  size_t frame = Offset("load -f\n") + 8;
  ASSERT_LT(frame + 9, got.size());
  EXPECT_EQ(got.substr(frame, 9), Bytes({0x53, 0xB3, 0xC4, 0x00, 0x00}) + c.lengthBytes);
  EXPECT_EQ(got.find("cpo"), std::string::npos);
  EXPECT_EQ(got.substr(got.size() - c.last.size()), c.last);
  EXPECT_EQ(monitor->Ending(), c.ending);
  EXPECT_EQ(monitor->Violations(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Notations, WirefeedBaseTest,
    ::testing::Values(BaseCase{"$b3c40000", {"-p"}, Bytes({0x00, 0x04, 0x00, 0x0C}), DeviceEnd::Monitor,
                               "cs 0xB3C40000 0x4000C\n"},
                      BaseCase{"0xB3C40000", {"-reboot"}, Bytes({0x00, 0x04, 0x00, 0x0C}), DeviceEnd::Rebooting,
                               "g 13c00000\n"},
                      BaseCase{"3015966720", {"-zeroterm"}, Bytes({0x00, 0x04, 0x00, 0x10}), DeviceEnd::Monitor,
                               "cs 0xB3C40000 0x40010\n"}),
    [](const ::testing::TestParamInfo<BaseCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(WirefeedTest, WrongLaneEndsTheRunAtOnce) {
  ScriptedMonitorOptions options;
  options.wrongChecksumLane = 2;
  RunResult r = Run({"-base", "0xB3C40000", File("ten", "0123456789")}, options);
  EXPECT_EQ(r.status, 1);
  // 0x4000A bytes: lane k holds the file's bytes k, k+4 (and k+8) and
  // 0x10000 bytes 0xFF, which add nothing modulo 0x10000: lane 0 is
  // '0' + '4' + '8' = 0x9C, lane 2 is '2' + '6' = 0x68.
  EXPECT_EQ(r.err,
            "### wirefeed - checksum error at datum 2.\n"
            "#cksumHere[0] -> 009C\tcksumThere[0] -> 009C\n"
            "#cksumHere[1] -> 009F\tcksumThere[1] -> 009F\n"
            "#cksumHere[2] -> 0068\tcksumThere[2] -> 0069\n"
            "#cksumHere[3] -> 006A\tcksumThere[3] -> 006A\n");
  const std::string& got = monitor->Received();
  EXPECT_EQ(got.substr(got.size() - 23), "\ncs 0xB3C40000 0x4000C\n");  // no finishing command
}

// A checksum reply cut in two by a long pause holds too few sums to compare:
// the load fails, it does not pass as checked.
TEST_F(WirefeedTest, ChecksumReplyCutShortFails) {
  ScriptedMonitorOptions options;
  options.checksumPauseMs = 800;
  RunResult r = Run({"-base", "0xB3C40000", File("ten", "0123456789")}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "### Didn't receive checksum from device\n");
  const std::string& got = monitor->Received();
  EXPECT_EQ(got.substr(got.size() - 9), "cpo 1 -d\n");
}

// A system image: the block with the monitor's signature is programmed after
// all the others; the short last block is staged as erased flash, not as what
// the block before it left in the staging area.
TEST_F(WirefeedTest, ProgramsTheMonitorBlockLast) {
  std::string image(0x40000, '\0');
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7 + 1);
  const std::string head = Bytes({0x08, 0xF0, 0x00, 0x07, 0, 0, 0, 0, 0, 0, 0, 0}) + "ZUZ ";
  image += head;  // 0x40010 bytes: three blocks, the last one 16 bytes
  RunResult r = Run({"-sysrom", "-base", "0xB3C40000", File("rom", image)});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "# Downloading " + (dir / "rom") + " to 0xb3c40000\n# Writing to device\n# Blocks remaining: 3 "
            "\r# Blocks remaining: 3 \r# Blocks remaining: 2 \r# Blocks remaining: 1 "
            "\r# Done                            \n");
  const auto& flashed = monitor->Flashed();
  ASSERT_EQ(flashed.size(), 3u);
  EXPECT_EQ(flashed[0].address, 0xB3C40000u);
  EXPECT_EQ(flashed[1].address, 0xB3CC0000u);
  EXPECT_EQ(flashed[2].address, 0xB3C80000u);
  EXPECT_TRUE(std::string(flashed[0].bytes.begin(), flashed[0].bytes.end()) == image.substr(0, 0x40000));
  EXPECT_TRUE(flashed[1].bytes == std::vector<uint8_t>(0x40000, 0xFF));
  std::string monitorBlock = head + std::string(0x40000 - head.size(), '\xFF');
  EXPECT_TRUE(std::string(flashed[2].bytes.begin(), flashed[2].bytes.end()) == monitorBlock);
  EXPECT_NE(Offset("pf 0x100000/0x10000 0xb3c40000\r"), std::string::npos);
  EXPECT_EQ(monitor->Violations(), std::vector<std::string>{});
}

TEST_F(WirefeedTest, RefusesFlashTargetsBelowTheSystemArea) {
  RunResult r = Run({"-sysrom", "-base", "0xB3C00000", File("rom", std::string(64, 'x'))});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("### wirefeed - 0xb3c00000 is an invalid address\n"), std::string::npos) << r.err;
  EXPECT_TRUE(monitor->Flashed().empty());
  EXPECT_EQ(monitor->Received().find("load"), std::string::npos);
  // The failed transfer still powers the card down again.
  const std::string& got = monitor->Received();
  EXPECT_EQ(got.substr(got.size() - 9), "cpo 1 -d\n");
}

// A monitor block found before a failing block is not programmed onto the
// incomplete image.
TEST_F(WirefeedTest, KeepsTheMonitorWhenAnotherBlockFails) {
  std::string image = Bytes({0x0B, 0xF0, 0x00, 0x88, 0, 0, 0, 0}) + std::string(0x40000 - 8, 'm');
  RunResult r = Run({"-sysrom", "-base", "0xB3BC0000", File("rom", image)});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("### wirefeed - 0xb3c00000 is an invalid address\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("# Done"), std::string::npos);
  EXPECT_TRUE(monitor->Flashed().empty());
  EXPECT_EQ(monitor->Received().find("load"), std::string::npos);
}

TEST_F(WirefeedTest, FlashErrorAfterProgrammingLineFails) {
  ScriptedMonitorOptions options;
  options.flashFails = true;
  RunResult r = Run({"-sysrom", "-base", "0xB3C40000", File("rom", std::string(64, 'x'))}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("### wirefeed -flash rom programming error.\n"), std::string::npos) << r.err;
  EXPECT_EQ(monitor->Commands().back(), "cpo 1 -d");  // no second block was tried
  EXPECT_EQ(std::count(monitor->Commands().begin(), monitor->Commands().end(), "load -f"), 1);
}

struct SpeedCase {
  const char* speed;
  uint32_t lineSpeed;
};

void PrintTo(const SpeedCase& c, std::ostream* out) { *out << c.speed; }

class WirefeedSpeedTest : public WirefeedTest, public ::testing::WithParamInterface<SpeedCase> {};

// The confirmed speed closes the port and opens it again at that speed; the
// monitor checks the speed of every later command. Its name for 9600 is
// padded with a blank.
TEST_P(WirefeedSpeedTest, SwitchesOnConfirmation) {
  const SpeedCase& c = GetParam();
  RunResult r = Run({"-speed", c.speed, "-base", "0xB3C40000", File("ten", "0123456789")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(pty.LineSpeed(), c.lineSpeed);
  EXPECT_NE(Offset(std::string("realbreak\nsetbaud tty0 ") + c.speed + "\ncus 1\n"), std::string::npos);
  const std::string at = "configure baud=" + std::to_string(c.lineSpeed) + " parity=N data=8 stop=1.0 ";
  EXPECT_NE(Trace().find("xonxoff=on\nclose\nopen " + pty.SlavePath() + "\n" + at + "xonxoff=off\n" + at +
                         "xonxoff=on\n"),
            std::string::npos)
      << Trace();
  EXPECT_EQ(monitor->Violations(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Speeds, WirefeedSpeedTest,
                         ::testing::Values(SpeedCase{"115200", 115200}, SpeedCase{"9600", 9600}),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) {
                           return std::string("Baud") + info.param.speed;
                         });

TEST_F(WirefeedTest, WrongSpeedConfirmationKeepsTheSpeed) {
  ScriptedMonitorOptions options;
  options.setbaudReply = "New speed 9600 \n";
  RunResult r = Run({"-speed", "115200", "-base", "0xB3C40000", File("ten", "0123456789")}, options);
  EXPECT_EQ(r.err, "### Didn't receive correct speed from the remote device trying with default values\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(pty.LineSpeed(), 38400u);
  std::string trace = Trace();
  EXPECT_EQ(trace.find("close"), trace.size() - 6);  // the port stayed open to the end
  EXPECT_EQ(monitor->Violations(), std::vector<std::string>{});
}

TEST_F(WirefeedTest, MissingSpeedConfirmationStops) {
  ScriptedMonitorOptions options;
  options.setbaudReply = "";
  RunResult r = Run({"-port", pty.SlavePath(), "-speed", "115200", "-base", "0xB3C40000",
                     File("ten", "0123456789")},
                    options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "### Didn't receive confirm of speed change from the device try again the connetion\n");
  const std::string& got = monitor->Received();
  EXPECT_EQ(got.substr(got.size() - 20), "setbaud tty0 115200\n");
}

// A reply that pauses longer than 500 ms ends at the pause: the card reply
// then has no "usable" in it.
TEST_F(WirefeedTest, ReplyEndsAtAPauseOfMoreThanHalfASecond) {
  ScriptedMonitorOptions options;
  options.pausedCommand = "cus";
  options.pauseMs = 700;
  RunResult r = Run({"-base", "0xB3C40000", File("ten", "0123456789")}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "### wirefeed - unable to communicate with monitor (is your cable connected?)\n");
}

// A device that does not answer the first prompt check for 6 s is running
// its system: it gets a break (the byte 0x00 on a pseudo-terminal), then
// "realbreak", and at the end "cont".
TEST_F(WirefeedTest, BreaksIntoARunningSystem) {
  ScriptedMonitorOptions options;
  options.start = Start::Running;
  RunResult r = Run({"-card2", "-base", "0xB3C40000", File("ten", "0123456789")}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string& got = monitor->Received();
  EXPECT_EQ(got.substr(0, 20), std::string("\n\n\n\n\0realbreak\ncus 2\n", 20));
  EXPECT_GE(monitor->ArrivalMs(4) - monitor->ArrivalMs(3), 5950);
  EXPECT_EQ(got.substr(got.size() - 5), "cont\n");
  EXPECT_EQ(monitor->Ending(), DeviceEnd::Running);
  EXPECT_FALSE(monitor->ResumedByItself());
  std::string trace = Trace();
  auto held = trace.find("break set\nbreak clear ");
  ASSERT_NE(held, std::string::npos) << trace;
  EXPECT_GE(std::atoi(trace.c_str() + held + 22), 250);
  EXPECT_EQ(monitor->Violations(), std::vector<std::string>{});
}

// With the console break armed, the first newline already stops the system
// and brings a prompt; "realbreak" must still claim the monitor, or it goes
// back to the system in the middle of the load.
TEST_F(WirefeedTest, ClaimsAMonitorEnteredByTheConsoleBreak) {
  ScriptedMonitorOptions options;
  options.start = Start::RunningWithConsoleBreak;
  std::string data;
  for (int i = 0; i < 256; ++i) data += static_cast<char>(i);  // control bytes too
  RunResult r = Run({"-base", "0xB3C40000", File("all", data)}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(monitor->ResumedByItself());
  EXPECT_EQ(monitor->MemoryByte(0xB3C40003), 3);
  EXPECT_EQ(monitor->Violations(), std::vector<std::string>{});
}

}  // namespace
