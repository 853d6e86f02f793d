// The device program under what a user can do to it: stray memory commands
// at the register blocks, a kill in the middle of programming the flash, a
// link left behind by a killed run, a damaged system part, and the
// monitor's commands at their limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Board/AddressSpaceLayout.h"
#include "TavelromFixture.h"
#include "TestSupport/PseudoTerminal.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace {

using tavelromtest::Console;
using tavelromtest::RomImageSize;

constexpr size_t kImageAt = 0x400000, kBlock = 0x40000;
constexpr const char* kMainLoop = "tavelrom: the system runs its main loop (bring-up stage 14)";

// A line between Wirefeed and the board's console that passes every byte
// both ways until the board has answered `afterAnswer` and then shown its
// prompt, that is, until it has programmed the block that answer names:
// from then on nothing more reaches the board, so a kill then finds exactly
// the blocks programmed so far, however slow the machine.
class CutLine {
 public:
  CutLine(const std::string& boardLine, std::string afterAnswer)
      : board_(::open(boardLine.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)), afterAnswer_(std::move(afterAnswer)) {
    if (board_ < 0) return;
    termios line{};
    ::tcgetattr(board_, &line);
    ::cfmakeraw(&line);
    ::tcsetattr(board_, TCSANOW, &line);
    relay_ = std::thread([this] { Relay(); });
  }
  ~CutLine() {
    stop_ = true;
    if (relay_.joinable()) relay_.join();
    if (board_ >= 0) ::close(board_);
  }
  bool Ok() const { return board_ >= 0; }
  // The line Wirefeed opens.
  const std::string& Path() const { return feed_.SlavePath(); }
  // Waits until the line is cut (the block is programmed).
  bool WaitForCut(int ms) const {
    const auto end = tavelromtest::Clock::now() + std::chrono::milliseconds(ms);
    while (!cut_ && tavelromtest::Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return cut_;
  }

 private:
  void Relay() {
    std::string answers;
    char bytes[4096];
    while (!stop_) {
      pollfd ready[2] = {{feed_.Master(), POLLIN, 0}, {board_, POLLIN, 0}};
      if (::poll(ready, 2, 20) <= 0) continue;
      if (ready[0].revents & POLLIN) {
        const ssize_t n = ::read(feed_.Master(), bytes, sizeof bytes);
        if (n > 0 && !cut_) Pass(board_, bytes, size_t(n));
      }
      if (ready[1].revents & POLLIN) {
        const ssize_t n = ::read(board_, bytes, sizeof bytes);
        if (n <= 0) continue;
        if (!cut_) {
          answers.append(bytes, size_t(n));
          const size_t answer = answers.find(afterAnswer_);
          if (answer != std::string::npos && answers.find("<ZUZ>", answer) != std::string::npos) cut_ = true;
        }
        Pass(feed_.Master(), bytes, size_t(n));
      }
    }
  }
  static void Pass(int fd, const char* bytes, size_t count) {
    while (count > 0) {
      const ssize_t n = ::write(fd, bytes, count);
      if (n <= 0) return;
      bytes += n;
      count -= size_t(n);
    }
  }

  testsupport::PseudoTerminal feed_;
  int board_;
  std::string afterAnswer_;
  std::atomic<bool> cut_{false}, stop_{false};
  std::thread relay_;
};

class TavelromReliabilityTest : public tavelromtest::TavelromTest {
 protected:
  std::string Flash() const { return folder / "flash.bin"; }
  // The monitor's prompt on a new run that keeps the flash in Flash().
  std::unique_ptr<Console> StartAtThePrompt(std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--option-button", "--flash", Flash()});
    std::unique_ptr<Console> console = Start(args);
    // The wait only guards against a hang: on a machine loaded by the other
    // tests the monitor's first prompt can take longer than 20 s.
    if (console && console->Ok()) console->ReadUntil("<ZUZ>", 60000);
    return console;
  }
  void Feed(const std::vector<std::string>& args) {
    testsupport::RunOptions run;
    run.env = {{"TAVEL_SETTINGS_FILE", folder / "no-settings"}, {"TAVEL_COM2", ConsoleLink()}};
    const testsupport::RunResult fed = testsupport::RunProgram(testsupport::ProgramPath("Wirefeed"), args, run);
    ASSERT_EQ(fed.status, 0) << fed.out << fed.err;
  }
  // kill -9: nothing of the program's own end runs.
  void KillHard() {
    program->Kill();
    program->Ended(10000);
    program.reset();
  }
};

// "fill" and "dump" at the register blocks of the system controller and the
// two card-slot modules, through both windows, reach the registers; the
// flash file is byte for byte as it was after all of them, and the flash
// window still reads and programs.
TEST_F(TavelromReliabilityTest, MemoryCommandsAtTheRegisterBlocksNeverReachTheFlash) {
  ASSERT_NO_FATAL_FAILURE(NewFlashFile(Flash()));
  const std::string before = testsupport::ReadFile(Flash());
  {
    std::unique_ptr<Console> console = StartAtThePrompt();
    ASSERT_TRUE(console && console->Ok());
    struct Case {
      const char* fill;
      const char* dump;
      const char* shown;
    };
    const Case cases[] = {
        {"f b0c00118/1 12345678", "d 90c00118/1", "12345678"},
        {"f 90c00118/1 0badcafe", "d b0c00118/1", "0badcafe"},
        {"f -h b0400010/1 1c0e", "d -h 90400010/1", "1c0e"},
        {"f -h 90800010/1 0402", "d -h b0800010/1", "0402"},
        // Once a flash program command: the controller's words take it.
        {"f b0c00020/2 40404040 0", "d b0c00020/2", "40404040 00000000"},
        {"f b0c00020/1 ffffffff", "d b0c00020/1", "ffffffff 00000000"},
    };
    for (const Case& c : cases) {
      Answer(*console, c.fill);
      const std::string shown = Answer(*console, c.dump);
      EXPECT_NE(shown.find(c.shown), std::string::npos) << c.fill << " / " << c.dump << ": " << shown;
    }
    EXPECT_NE(Answer(*console, "d bfc00000/1").find("bfc00000: 08f00007"), std::string::npos);
    StopAndExpectACleanEnd();
  }
  EXPECT_TRUE(testsupport::ReadFile(Flash()) == before) << "the flash file changed";
  {
    std::unique_ptr<Console> console = StartAtThePrompt();
    ASSERT_TRUE(console && console->Ok());
    Answer(*console, "f a0100000/0x10 5a5a5a5a");
    EXPECT_NE(Answer(*console, "pf a0100000/0x10 b3c80000").find("Programming flash"), std::string::npos);
    EXPECT_NE(Answer(*console, "d b3c80000/1").find("b3c80000: 5a5a5a5a 5a5a5a5a"), std::string::npos);
    StopAndExpectACleanEnd();
  }
  EXPECT_EQ(testsupport::ReadFile(Flash()).substr(kImageAt + 2 * kBlock, 8), std::string(8, '\x5a'));
}

// A kill -9 right after "pf" keeps what it programmed, and the next run
// reads it back.
TEST_F(TavelromReliabilityTest, AKillRightAfterProgrammingKeepsTheProgrammedBlock) {
  {
    std::unique_ptr<Console> console = StartAtThePrompt();
    ASSERT_TRUE(console && console->Ok());
    Answer(*console, "f a0100000/0x10 5a5a5a5a");
    // The prompt after the answer says the block is programmed: only then
    // is the kill "right after programming".
    const std::string programmed = Answer(*console, "pf a0100000/0x10 b3c80000");
    EXPECT_NE(programmed.find("Programming flash"), std::string::npos);
    ASSERT_TRUE(programmed.ends_with("<ZUZ>")) << programmed;
    KillHard();
  }
  EXPECT_EQ(testsupport::ReadFile(Flash()).substr(kImageAt + 2 * kBlock, 0x40), std::string(0x40, '\x5a'));
  std::unique_ptr<Console> console = StartAtThePrompt();
  ASSERT_TRUE(console && console->Ok());
  EXPECT_NE(Answer(*console, "d b3c80000/1").find("b3c80000: 5a5a5a5a 5a5a5a5a"), std::string::npos);
  StopAndExpectACleanEnd();
}

// Wirefeed programs the ROM image (the system's block, the padding block,
// the monitor's block last); the board is killed right after programming
// the system's block in one run, and right after the whole image in the
// next: each time the file holds every block programmed so far and none
// after, and the board boots from it.
TEST_F(TavelromReliabilityTest, AKillDuringWirefeedKeepsTheProgrammedBlocksAndTheBoardBootsFromThem) {
  ASSERT_NO_FATAL_FAILURE(NewFlashFile(Flash()));
  std::string bank = testsupport::ReadFile(Flash());
  const size_t kImageSize = RomImageSize(bank, kImageAt, kBlock);
  std::string image = bank.substr(kImageAt, kImageSize);
  ASSERT_NE(image.substr(kBlock, 16), std::string(16, '\xff')) << "no system behind the monitor's block";
  image[kImageSize - 1] = '\x5a';
  const std::string imageFile = folder / "rom.bin";
  testsupport::WriteFile(imageFile, image);
  bank.replace(kImageAt + 28, kImageSize - 28, kImageSize - 28, '\0');
  testsupport::WriteFile(Flash(), bank);
  struct Case {
    const char* killAfter;  // the monitor's answer to that block's "pf", as it starts programming it
    size_t blocksKept;      // from the system's block on; 2 is all of the image
  };
  const Case cases[] = {{"bytes starting at 0xB3C40000", 1}, {"bytes starting at 0xB3C00000", 2}};
  for (const Case& c : cases) {
    std::unique_ptr<Console> console = StartAtThePrompt();
    ASSERT_TRUE(console && console->Ok());
    const CutLine line(ConsoleLink(), c.killAfter);
    ASSERT_TRUE(line.Ok());
    testsupport::RunOptions run;
    run.env = {{"TAVEL_SETTINGS_FILE", folder / "no-settings"}, {"TAVEL_COM2", line.Path()}};
    testsupport::StartedProgram feed = testsupport::StartProgram(
        "/bin/sh",
        {"-c", "exec \"$0\" -sysrom -debug -base 0xB3C00000 \"$1\" 2>&1", testsupport::ProgramPath("Wirefeed"),
         imageFile},
        run);
    // The board has programmed the block and hears nothing more.
    ASSERT_TRUE(line.WaitForCut(120000)) << c.killAfter;
    KillHard();
    feed.Kill();
    feed.Ended(10000);
    const std::string kept = testsupport::ReadFile(Flash());
    size_t firstDifference = 0;
    while (firstDifference < kBlock && kept[kImageAt + kBlock + firstDifference] == image[kBlock + firstDifference])
      ++firstDifference;
    EXPECT_EQ(firstDifference, kBlock) << c.killAfter << ": the system's block is not in the file from 0x"
                                       << std::hex << firstDifference;
    const bool monitorKept = kept.substr(kImageAt, kBlock) == image.substr(0, kBlock);
    EXPECT_EQ(monitorKept, c.blocksKept == 2) << c.killAfter;
  }
  program.emplace(testsupport::StartProgram(testsupport::ProgramPath("tavelrom"), {"--flash", Flash()}));
  const bool booted = program->WaitForOutput(kMainLoop, 30000);
  program->Terminate();
  const testsupport::RunResult run = program->Wait();
  program.reset();
  EXPECT_TRUE(booted) << run.out << run.err;
  EXPECT_NE(run.out.find("tavelrom: the system starts from the flash at 0x9FC40000"), std::string::npos) << run.out;
}

// A --flash path that cannot take the bank is refused at the start, naming
// it, before anything runs.
TEST_F(TavelromReliabilityTest, AFlashPathThatCannotBeWrittenIsRefusedAtTheStart) {
  testsupport::WriteFile(folder / "plain", "x");
  std::filesystem::create_directory(folder / "dir");
  const std::string cases[] = {folder / "missing/flash.bin", folder / "plain/flash.bin", folder / "dir"};
  for (const std::string& path : cases) {
    const testsupport::RunResult refused =
        testsupport::RunProgram(testsupport::ProgramPath("tavelrom"), {"--option-button", "--flash", path});
    EXPECT_EQ(refused.status, 1) << path;
    EXPECT_NE(refused.err.find("tavelrom: " + path + ": cannot write: "), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out.find("tty0: "), std::string::npos) << path << ": the board started";
  }
}

// What a start finds at its --tty0 path: a link a killed run left is
// replaced, also once its terminal's number serves another program; a
// file, a link elsewhere and a link to another live run's terminal are
// refused and left as they are.
TEST_F(TavelromReliabilityTest, AStaleTerminalLinkIsReplacedAndAnythingElseIsLeftAlone) {
  ASSERT_TRUE(StartAtThePrompt() != nullptr);
  KillHard();
  ASSERT_TRUE(std::filesystem::is_symlink(ConsoleLink())) << "the killed run left its link";
  {
    std::unique_ptr<Console> console = StartAtThePrompt();
    ASSERT_TRUE(console && console->Ok()) << "the stale link was not replaced";
    EXPECT_NE(Answer(*console, "rad").find("Radix selected"), std::string::npos);
    // Another run at the same link while this one holds its terminal.
    const testsupport::RunResult second =
        testsupport::RunProgram(testsupport::ProgramPath("tavelrom"), {"--tty0", ConsoleLink()});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("a terminal still open; left as it is"), std::string::npos) << second.err;
    EXPECT_TRUE(std::filesystem::exists(ConsoleLink()));
    StopAndExpectACleanEnd();
  }
  {
    // The killed run's terminal number given to another program's terminal
    // (here the test's own), as happens while other programs start: the
    // link is still the killed run's.
    const testsupport::PseudoTerminal other;
    std::filesystem::create_symlink(other.SlavePath(), ConsoleLink());
    std::unique_ptr<Console> console = StartAtThePrompt();
    ASSERT_TRUE(console && console->Ok()) << "a link to another program's terminal was not replaced";
    EXPECT_NE(std::filesystem::read_symlink(ConsoleLink()), other.SlavePath());
    StopAndExpectACleanEnd();
  }
  struct Case {
    const char* name;
    void (*make)(const std::string& link, const std::string& folder);
  };
  const Case cases[] = {
      {"a regular file", [](const std::string& link, const std::string&) { testsupport::WriteFile(link, "mine"); }},
      {"a link to a file",
       [](const std::string& link, const std::string& folder) {
         std::filesystem::create_symlink(folder + "/target", link);
       }},
      {"a link to nothing elsewhere",
       [](const std::string& link, const std::string& folder) {
         std::filesystem::create_symlink(folder + "/gone", link);
       }},
  };
  testsupport::WriteFile(folder / "target", "mine");
  for (const Case& c : cases) {
    std::filesystem::remove(ConsoleLink());
    c.make(ConsoleLink(), folder / "");
    const std::filesystem::file_status was = std::filesystem::symlink_status(ConsoleLink());
    const testsupport::RunResult refused =
        testsupport::RunProgram(testsupport::ProgramPath("tavelrom"), {"--tty0", ConsoleLink()});
    EXPECT_EQ(refused.status, 1) << c.name;
    EXPECT_NE(refused.err.find("tavelrom: " + ConsoleLink() + ": "), std::string::npos) << c.name << refused.err;
    EXPECT_EQ(std::filesystem::symlink_status(ConsoleLink()).type(), was.type()) << c.name << ": removed";
  }
  EXPECT_EQ(testsupport::ReadFile(folder / "target"), "mine");
}

}  // namespace

namespace {

// The command line at its limits, typed at the console: a repeat count
// above the bound is refused, ^C stops a long repeat, "go -n" stays at the
// prompt, and an option "go" does not know gives its usage.
TEST_F(TavelromReliabilityTest, TheCommandLineKeepsItsBoundsOnTheConsole) {
  std::unique_ptr<Console> console = StartAtThePrompt();
  ASSERT_TRUE(console && console->Ok());
  Answer(*console, "rad");  // repeat counts are read from the second line on
  EXPECT_NE(Answer(*console, "#99999999999 seg").find("Bad number: #99999999999 (a repeat count is at most 65535)"),
            std::string::npos);
  console->Type("#65535 seg\r");
  ASSERT_NE(console->ReadUntil("Segment selected is  A0000000\r\n", 10000), "");
  console->Type("\x03");
  const std::string stopped = console->ReadUntil("<ZUZ>", 20000);
  EXPECT_NE(stopped.find("CONSOLE ABORT"), std::string::npos) << stopped.substr(stopped.size() - 200);
  size_t runs = 0;
  for (size_t at = stopped.find("Segment selected"); at != std::string::npos; at = stopped.find("Segment selected", at + 1))
    ++runs;
  EXPECT_LT(runs, 65534u) << "^C did not stop the repeat";
  console->ReadUntil("<ZUZ>", 2000);

  EXPECT_TRUE(Answer(*console, "go -n 9fc40000").ends_with("go -n 9fc40000\r\n\r<ZUZ>"));
  EXPECT_NE(Answer(*console, "go -x").find("Usage: go:"), std::string::npos);
  EXPECT_FALSE(program->WaitForOutput("tavelrom: the system starts", 500)) << "go -n started the system";
  StopAndExpectACleanEnd();
}

}  // namespace

namespace {

// A damaged system part never ends the board: the failed boot, or the
// host's fault at a stray access, is the monitor's exception report on the
// console, the monitor takes commands again, and the image programmed anew
// with Wirefeed boots.
TEST_F(TavelromReliabilityTest, ADamagedSystemPartStopsInTheMonitorAndANewImageBoots) {
  struct Case {
    const char* name;
    void (*damage)(std::string& system);
    bool reprogram;
  };
  const Case cases[] = {
      {"zeroed", [](std::string& system) { system.assign(system.size(), '\0'); }, false},
      {"random bytes at 20 places",
       [](std::string& system) {
         std::mt19937 random(107);
         for (int place = 0; place < 20; ++place) {
           const size_t at = random() % (system.size() - 64);
           for (size_t i = 0; i < 64; ++i) system[at + i] = char(random());
         }
       },
       false},
      {"truncated",  // erased flash from half of the system's bytes on
       [](std::string& system) {
         const size_t half = (system.find_last_not_of('\xff') + 1) / 2;
         system.replace(half, std::string::npos, system.size() - half, '\xff');
       },
       true},
  };
  ASSERT_NO_FATAL_FAILURE(NewFlashFile(Flash()));
  const std::string good = testsupport::ReadFile(Flash());
  const std::string imageFile = folder / "rom.bin";
  testsupport::WriteFile(imageFile, good.substr(kImageAt, RomImageSize(good, kImageAt, kBlock)));
  for (const Case& c : cases) {
    std::string bank = good;
    std::string system = bank.substr(kImageAt + kBlock, kBlock);
    c.damage(system);
    bank.replace(kImageAt + kBlock, kBlock, system);
    testsupport::WriteFile(Flash(), bank);
    std::unique_ptr<Console> console = StartAtThePrompt();
    ASSERT_TRUE(console && console->Ok()) << c.name;
    console->Type("g 9fc40000\r");
    const std::string report = console->ReadUntil("<ZUZ>", 60000);
    EXPECT_NE(report.find("EXCEPTION: NORMAL"), std::string::npos) << c.name << ": " << report;
    EXPECT_TRUE(report.ends_with("<ZUZ>")) << c.name << ": " << report;
    EXPECT_NE(Answer(*console, "rad").find("Radix selected is base 16"), std::string::npos) << c.name;
    EXPECT_NE(Answer(*console, "d bfc00000/1").find("bfc00000: 08f00007"), std::string::npos) << c.name;
    if (c.reprogram) {
      ASSERT_NO_FATAL_FAILURE(Feed({"-sysrom", "-reboot", "-base", "0xB3C00000", imageFile}));
      EXPECT_TRUE(program->WaitForOutput(kMainLoop, 60000)) << c.name;
    }
    StopAndExpectACleanEnd();
  }
}

}  // namespace

namespace {

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// An address in the guard gap above the main RAM window, in none of the
// windows: the host has nothing mapped there.
constexpr uint32_t kGuardAddress = Board::kMainRAM.End().Value() + 0x10000;
static_assert(std::none_of(Board::kWindows.begin(), Board::kWindows.end(),
                           [](const Board::Window& w) { return w.Contains(Address(kGuardAddress)); }));

// A stray access of the running system that the host's memory protection
// catches is the monitor's exception report on the console, not the end of
// the board. The stray pointers are put into the RAM heap's record from the
// monitor at a break; "cont" gives the processor back and the system's
// next allocation follows them into a guard gap. The monitor then takes
// commands, "go" boots the system again in the same run, and the fault of
// that system is caught as the first was.
TEST_F(TavelromReliabilityTest, AHostFaultOfTheRunningSystemStopsInTheMonitorAndTheSystemBootsAgain) {
  char fill[96];
  std::snprintf(fill, sizeof fill, "fill -w %08x/0x%x 0x%x", 0x80000000u | Board::kMainRAMHeapHolderAddress.Value(),
                Board::kMainRAMHeapHolderSize / 4, kGuardAddress);
  std::unique_ptr<Console> console = Start({});
  ASSERT_TRUE(console && console->Ok());
  constexpr int kRounds = 2;
  for (int round = 1; round <= kRounds; ++round) {
    ASSERT_TRUE(program->WaitForOutput(kMainLoop, 60000, round)) << "round " << round;
    console->Type(std::string(1, '\0'));
    ASSERT_TRUE(console->ReadUntil("<ZUZ>", 10000).ends_with("<ZUZ>")) << "round " << round;
    EXPECT_EQ(Answer(*console, "realbreak"), "realbreak\r\n\r<ZUZ>");
    EXPECT_EQ(Answer(*console, fill), std::string(fill) + "\r\n\r<ZUZ>");
    console->Type("cont\r");
    const std::string report = console->ReadUntil("<ZUZ>", 60000);
    EXPECT_NE(report.find("\r\nEXCEPTION: NORMAL\r\n0x9fc40000:"), std::string::npos) << round << ": " << report;
    EXPECT_NE(report.find(" dbe "), std::string::npos) << "taken as a data bus error: " << report;
    // The monitor stays (no automatic return) and answers its first line.
    EXPECT_EQ(Answer(*console, "realbreak"), "realbreak\r\n\r<ZUZ>") << round;
    EXPECT_NE(Answer(*console, "rad").find("Radix selected is base 16"), std::string::npos) << round;
    if (round < kRounds) console->Type("g 9fc40000\r");
  }
  program->Terminate();
  const testsupport::RunResult result = program->Wait();
  program.reset();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Occurrences(result.err, "tavelrom: the system stopped: host fault (Segmentation fault)\n"), size_t(kRounds))
      << result.err;
  EXPECT_EQ(Occurrences(result.out, kMainLoop), size_t(kRounds)) << result.out;
}

}  // namespace
