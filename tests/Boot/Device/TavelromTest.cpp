// The device program end to end: tavelrom started as a subprocess, its boot
// monitor talked to over the console's pseudo-terminal, the system booted
// from the monitor's "go", and the program stopped as a service is.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "Platform/Host/SystemImageBinding.h"
#include "TavelromFixture.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace {

using tavelromtest::Console;
using tavelromtest::RomImageSize;
using tavelromtest::TavelromTest;

const std::string kBannerTail =
    "\r\n*** Hosted Version 4.23 Dec 5, 1997 ***\r\n\r\n\r\n\b"
    "    \r"
    "Profiler initialized\r\n"
    "Memory: 4194304 (0x400000), Icache: 4096 (0x1000), Dcache: 1024 (0x400)\r\n"
    "Toshiba Core - id: 0x2200\r\n"
    "Platform: production board\r\n"
    "For help enter '?'\r\n\r\n\r<ZUZ>";

TEST_F(TavelromTest, WithTheOptionButtonTheMonitorAnswersOnTheConsoleAndGoStartsTheSystem) {
  std::unique_ptr<Console> console = Start({"--option-button"});
  ASSERT_TRUE(console && console->Ok()) << "no console announced";
  const std::string banner = console->ReadUntil("<ZUZ>", 20000);
  EXPECT_TRUE(banner.ends_with(kBannerTail)) << banner;

  console->Type("rad\r");
  EXPECT_EQ(console->ReadUntil("<ZUZ>", 10000), "rad\r\nRadix selected is base 16\r\n\r<ZUZ>");
  console->Type("seg\r");
  EXPECT_EQ(console->ReadUntil("<ZUZ>", 10000), "seg\r\n Segment selected is  A0000000\r\n\r<ZUZ>");

  console->Type("g 0x9fc40000\r");
  EXPECT_EQ(console->ReadUntil("\r\n", 10000), "g 0x9fc40000\r\n");
  EXPECT_TRUE(program->WaitForOutput("tavelrom: the system runs its main loop (bring-up stage 14)", 30000));
  StopAndExpectACleanEnd();
}

TEST_F(TavelromTest, WithoutItTheSystemStartsSilently) {
  std::unique_ptr<Console> console = Start({});
  ASSERT_TRUE(console && console->Ok()) << "no console announced";
  EXPECT_TRUE(program->WaitForOutput("tavelrom: the system runs its main loop (bring-up stage 14)", 30000));
  EXPECT_EQ(console->ReadUntil("<ZUZ>", 200), "") << "a normal power-on prints nothing";
  StopAndExpectACleanEnd();
}

// The linked image names the routines of every class it defines. The device
// program enters all of them but those of the simulator's own classes (its
// host services, window, pen, streams and card slots), which the board has
// not: a routine left out of the device's set shows as one more name not on
// this board.
TEST_F(TavelromTest, TheDeviceProgramEntersEveryRoutineOfTheImageButTheSimulatorsOwn) {
  const std::string image =
      testsupport::ReadFile(std::filesystem::path(testsupport::ProgramPath("tavelrom")).parent_path() / "System.o");
  ASSERT_FALSE(image.empty());
  const Host::SystemImageBinding named =
      Host::BindSystemImageWithAbsentRoutines(std::vector<uint8_t>(image.begin(), image.end()), {}, 1);
  ASSERT_TRUE(named.error.empty()) << named.error;
  const std::set<std::string> simulatorClasses{"CardSlotSimulated", "Host",          "HostPixels",
                                               "HostPrintStream",   "WindowsHost",   "WindowsMouseInput",
                                               "WindowsStream",     "WindowsScreenWindow", "WindowsTCPStream",
                                               "HardwareModem",     "SimulatorModem"};
  size_t simulatorOnly = 0, paths = 0;
  for (const std::string& name : named.unregisteredNames) {
    const std::string owner = name.substr(0, name.find('_'));
    simulatorOnly += simulatorClasses.count(owner);
    paths += owner == "Path" || owner == "Measurement";
  }
  EXPECT_GT(simulatorOnly, 0u);
  EXPECT_GT(paths, 0u) << "the image names the paths' and the measurements' routines";

  std::unique_ptr<Console> console = Start({});
  ASSERT_TRUE(console && console->Ok()) << "no console announced";
  EXPECT_TRUE(program->WaitForOutput(" routines bound, " + std::to_string(simulatorOnly) + " not on this board\n", 20000));
  StopAndExpectACleanEnd();
}

// The flash bank kept in a file: a new file gets an erased bank with the ROM
// image's head, the next run reads back what the last one left (a byte
// changed in between shows at its kseg1 address), and a bank whose head is
// damaged cannot start the processor.
TEST_F(TavelromTest, TheFlashFileKeepsTheBankAcrossRuns) {
  const std::string flash = folder / "flash.bin";
  ASSERT_NO_FATAL_FAILURE(NewFlashFile(flash));
  std::string bytes = testsupport::ReadFile(flash);
  ASSERT_EQ(bytes.size(), 0x800000u);
  // The head jumps to the boot code at the image's link address, 0xB3C0001C.
  EXPECT_EQ(bytes.substr(0x400000, 28), std::string("\x08\xf0\x00\x07\0\0\0\0\0\0\0\0ZUZ MONITOR \0\0\0\0", 28));
  EXPECT_EQ(bytes.substr(0, 4), "\xff\xff\xff\xff");
  bytes.replace(0x100, 4, "\x12\x34\x56\x78");
  testsupport::WriteFile(flash, bytes);
  {
    std::unique_ptr<Console> console = Start({"--option-button", "--flash", flash});
    ASSERT_TRUE(console && console->Ok());
    console->ReadUntil("<ZUZ>", 20000);
    console->Type("dump b3800100/1\r");
    const std::string shown = console->ReadUntil("<ZUZ>", 10000);
    EXPECT_NE(shown.find("b3800100: 12345678 ffffffff ffffffff ffffffff"), std::string::npos) << shown;
    console->Type("dump bfc00000/1\r");
    const std::string head = console->ReadUntil("<ZUZ>", 10000);
    EXPECT_NE(head.find("bfc00000: 08f00007 00000000 00000000 5a555a20"), std::string::npos) << head;
    StopAndExpectACleanEnd();
  }
  bytes[0x400000 + 12] = 'X';
  testsupport::WriteFile(flash, bytes);
  const testsupport::RunResult refused =
      testsupport::RunProgram(testsupport::ProgramPath("tavelrom"), {"--flash", flash});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "tavelrom: no ROM image at 0xBFC00000: the ROM image has no monitor tag\n");
  EXPECT_EQ(testsupport::ReadFile(flash), bytes) << "a refused run leaves the file alone";
}

// The desk's downloader against the real monitor: Wirefeed breaks in, loads
// a file with the fast load and exits 0; the monitor's checksum of the bytes
// then matches the file's. Wirefeed loads whole 257 KB blocks, which land
// in RAM behind the low windows (kseg0 0x80100000 is main RAM here).
TEST_F(TavelromTest, WirefeedLoadsAFileIntoRAMThroughTheMonitor) {
  std::string data(1024, '\0');
  uint32_t lanes[4] = {};
  for (size_t i = 0; i < data.size(); ++i) {
    data[i] = char((i * 7 + 3) & 0xFF);
    lanes[i % 4] += uint8_t(data[i]);
  }
  const std::string file = folder / "load.bin";
  testsupport::WriteFile(file, data);
  {
    std::unique_ptr<Console> console = Start({"--option-button"});
    ASSERT_TRUE(console && console->Ok());
    console->ReadUntil("<ZUZ>", 20000);
  }
  testsupport::RunOptions run;
  run.env = {{"TAVEL_SETTINGS_FILE", folder / "no-settings"}, {"TAVEL_COM2", ConsoleLink()}};
  const testsupport::RunResult fed =
      testsupport::RunProgram(testsupport::ProgramPath("Wirefeed"), {"-base", "0x80100000", file}, run);
  EXPECT_EQ(fed.status, 0) << fed.out << fed.err;

  Console console(ConsoleLink());
  ASSERT_TRUE(console.Ok());
  console.Type("cs 80100000 400\r");
  const std::string shown = console.ReadUntil("<ZUZ>", 10000);
  for (uint32_t lane = 0; lane < 4; ++lane) {
    char line[60];
    std::snprintf(line, sizeof line, "Checksum for byte %u = %04x\r\n", lane, lanes[lane] & 0xFFFF);
    EXPECT_NE(shown.find(line), std::string::npos) << line << shown;
  }
  StopAndExpectACleanEnd();
}

// The ROM rewritten from the desk and booted: a new bank holds the ROM image
// (the monitor's block, the system behind it); Wirefeed programs that image,
// one byte of its system part changed, into a bank whose first two blocks
// were overwritten, the monitor's block last, and reboots the board with
// "g 13c00000": the monitor starts without the option button and the
// system boots from the flash to its main loop.
TEST_F(TavelromTest, WirefeedProgramsTheSystemRomAndTheBoardBootsFromIt) {
  constexpr size_t kImageAt = 0x400000, kBlock = 0x40000;
  const std::string flash = folder / "flash.bin";
  ASSERT_NO_FATAL_FAILURE(NewFlashFile(flash));
  std::string bank = testsupport::ReadFile(flash);
  ASSERT_EQ(bank.size(), 0x800000u);
  const size_t kImageSize = RomImageSize(bank, kImageAt, kBlock);
  ASSERT_LT(kImageAt + kImageSize + kBlock, bank.size()) << "no erased block behind the ROM image";
  std::string image = bank.substr(kImageAt, kImageSize);
  ASSERT_NE(image.substr(kBlock, 16), std::string(16, '\xff')) << "no system behind the monitor's block";
  image[kImageSize - 1] = '\x5a';
  const std::string imageFile = folder / "rom.bin";
  testsupport::WriteFile(imageFile, image);
  // Everything behind the head overwritten: only Wirefeed can bring it back.
  bank.replace(kImageAt + 28, kImageSize - 28, kImageSize - 28, '\0');
  testsupport::WriteFile(flash, bank);

  {
    std::unique_ptr<Console> console = Start({"--option-button", "--flash", flash});
    ASSERT_TRUE(console && console->Ok());
    console->ReadUntil("<ZUZ>", 20000);
  }
  testsupport::RunOptions run;
  run.env = {{"TAVEL_SETTINGS_FILE", folder / "no-settings"}, {"TAVEL_COM2", ConsoleLink()}};
  const testsupport::RunResult fed = testsupport::RunProgram(
      testsupport::ProgramPath("Wirefeed"), {"-sysrom", "-debug", "-reboot", "-base", "0xB3C00000", imageFile}, run);
  ASSERT_EQ(fed.status, 0) << fed.out << fed.err;
  // The monitor's block is found and programmed after the other two.
  const size_t system = fed.err.find("FlashRom Chunk: size 262144 address 0xb3c40000");
  const size_t padding = fed.err.find("FlashRom Chunk: size 262144 address 0xb3c80000");
  const size_t monitor = fed.err.find("FlashRom Chunk: size 262144 address 0xb3c00000");
  ASSERT_NE(monitor, std::string::npos) << fed.err;
  EXPECT_LT(system, padding) << fed.err;
  EXPECT_LT(padding, monitor) << fed.err;

  EXPECT_TRUE(program->WaitForOutput("tavelrom: the system starts from the flash at 0x9FC40000", 30000));
  EXPECT_TRUE(program->WaitForOutput("tavelrom: the system runs its main loop (bring-up stage 14)", 30000));
  StopAndExpectACleanEnd();
  const std::string written = testsupport::ReadFile(flash);
  ASSERT_EQ(written.size(), 0x800000u);
  EXPECT_TRUE(written.substr(kImageAt, kImageSize) == image) << "the flash does not hold the image";
  EXPECT_TRUE(written.substr(kImageAt + kImageSize, kBlock) == std::string(kBlock, '\xff'))
      << "the erased flash sent behind the file";
}

// The cards of the command line: a card sits in its slot (its detect lines
// low, so the monitor finds it usable once powered, and the empty slot
// not), its memory repeats through the slot's window, and what the board
// stored on it is in its file after the run, at the file's own length; the
// next run finds it there, in the other slot too, and the system boots
// with it.
TEST_F(TavelromTest, TheCardsOfTheCommandLineSitInTheirSlotsAndKeepWhatIsStoredOnThem) {
  const std::string card = folder / "card.bin";
  testsupport::WriteFile(card, std::string("\x11\x22\x33\x44\x55\x66\x77\x88\0\0\0\0\xa1\xa2\xa3\xa4", 16));
  {
    std::unique_ptr<Console> console = Start({"--option-button", "--card1", card});
    ASSERT_TRUE(console && console->Ok());
    console->ReadUntil("<ZUZ>", 20000);
    EXPECT_TRUE(program->WaitForOutput("tavelrom: slot 1 holds " + card + " (a card of 1024 KB)", 1000));
    EXPECT_EQ(Answer(*console, "cus 1"), "cus 1\r\nCard #1: unusable\r\n\r<ZUZ>") << "not powered yet";
    Answer(*console, "cpo 1 -e");
    EXPECT_EQ(Answer(*console, "cus 1"), "cus 1\r\nCard #1: usable\r\n\r<ZUZ>");
    Answer(*console, "cpo 2 -e");
    EXPECT_EQ(Answer(*console, "cus 2"), "cus 2\r\nCard #2: unusable\r\n\r<ZUZ>");
    for (const char* at : {"24000000", "24100000", "27f00000"}) {
      const std::string shown = Answer(*console, std::string("dump ") + at + "/1");
      EXPECT_NE(shown.find(std::string(at) + ": 11223344 55667788 00000000 a1a2a3a4"), std::string::npos) << shown;
    }
    Answer(*console, "fill -b 27f00008/4 de ad be ef");
    const std::string shown = Answer(*console, "dump 24000000/1");
    EXPECT_NE(shown.find("24000000: 11223344 55667788 deadbeef a1a2a3a4"), std::string::npos) << shown;
    const std::string empty = Answer(*console, "dump 28000000/1");
    EXPECT_NE(empty.find("Bus error: no memory at 0x28000000"), std::string::npos) << "an empty slot answers nothing: " << empty;
    StopAndExpectACleanEnd();
  }
  EXPECT_EQ(testsupport::ReadFile(card), std::string("\x11\x22\x33\x44\x55\x66\x77\x88\xde\xad\xbe\xef\xa1\xa2\xa3\xa4", 16));

  std::unique_ptr<Console> console = Start({"--option-button", "--card2", card});
  ASSERT_TRUE(console && console->Ok());
  console->ReadUntil("<ZUZ>", 20000);
  Answer(*console, "cpo 2 -e");
  EXPECT_EQ(Answer(*console, "cus 2"), "cus 2\r\nCard #2: usable\r\n\r<ZUZ>");
  const std::string shown = Answer(*console, "dump 2bf00000/1");
  EXPECT_NE(shown.find("2bf00000: 11223344 55667788 deadbeef a1a2a3a4"), std::string::npos) << shown;
  // The system boots with a card in a slot.
  console->Type("g 0x9fc40000\r");
  EXPECT_TRUE(program->WaitForOutput("tavelrom: the system runs its main loop (bring-up stage 14)", 30000));
  StopAndExpectACleanEnd();
}

// A ROM-update card in slot 1: a start that keeps the command line programs
// the card's image, header included, into the flash at the header's
// destination and then shows the success pattern until the board is reset,
// with no prompt; the end of the run keeps the new flash in its file.
TEST_F(TavelromTest, AnUpdateCardInSlotOneIsProgrammedIntoTheFlash) {
  const std::string flash = folder / "flash.bin";
  ASSERT_NO_FATAL_FAILURE(NewFlashFile(flash));
  const std::string before = testsupport::ReadFile(flash);
  std::string image(0x100000, '\0');
  for (size_t i = 0; i < image.size(); ++i) image[i] = char(i * 7 + 3);
  image.replace(0, 11, "DuruzaDeded");
  image.replace(20, 8, std::string("\xbf\xc8\x00\x00\x00\x04\x00\x00", 8));  // 0xBFC80000, 0x40000 bytes
  const std::string card = folder / "update.bin";
  testsupport::WriteFile(card, image);
  std::unique_ptr<Console> console = Start({"--option-button", "--flash", flash, "--card1", card});
  ASSERT_TRUE(console && console->Ok());
  const std::string shown = console->ReadUntil("bfc80000\r\n", 20000);
  EXPECT_TRUE(shown.ends_with("For help enter '?'\r\n\r\n*** FlashFromCard: Downloading new flash ROM image to bfc80000\r\n"))
      << shown;
  EXPECT_EQ(console->ReadUntil("<ZUZ>", 1000), "") << "the board waits for its reset";
  StopAndExpectACleanEnd();
  const std::string bytes = testsupport::ReadFile(flash);
  ASSERT_EQ(bytes.size(), 0x800000u);
  EXPECT_TRUE(bytes.substr(0x480000, 0x40000) == image.substr(0, 0x40000)) << "the card's first 256 KB";
  EXPECT_EQ(bytes.substr(0x4C0000, 0x1000), before.substr(0x4C0000, 0x1000)) << "nothing past the card's 256 KB";
}

// A card file that cannot be a card stops the start with the reason and is
// left as it was.
TEST_F(TavelromTest, ACardFileThatCannotBeACardStopsTheStart) {
  const std::string missing = folder / "missing.bin";
  const std::string large = folder / "large.bin";
  testsupport::WriteFile(large, "");
  std::filesystem::resize_file(large, 0x4000001);
  const std::string aFolder = folder / "cards";
  std::filesystem::create_directory(aFolder);
  struct Case {
    std::string file;
    std::string error;
  };
  for (const Case& c : {Case{missing, missing + ": No such file or directory"},
                        Case{large, large + ": larger than the card window of 64 MB"},
                        Case{aFolder, aFolder + ": a folder, not a card"}}) {
    const testsupport::RunResult refused =
        testsupport::RunProgram(testsupport::ProgramPath("tavelrom"), {"--card2", c.file});
    EXPECT_EQ(refused.status, 1) << c.file;
    EXPECT_EQ(refused.err, "tavelrom: " + c.error + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_EQ(std::filesystem::file_size(large), 0x4000001u);
}

// The second serial line's terminal: the monitor's terminal emulation
// passes bytes both ways between the lines, and Control-T moves the console
// to the second line and back. A console reopened by Control-T sends its
// line ends as they are, without the return the first opening adds.
TEST_F(TavelromTest, TheSecondLineHasATerminalOfItsOwn) {
  std::unique_ptr<Console> console = Start({"--option-button", "--tty1", SecondLineLink()});
  ASSERT_TRUE(console && console->Ok());
  ASSERT_TRUE(program->WaitForOutput("tty1: ", 5000));
  Console second(SecondLineLink());
  ASSERT_TRUE(second.Ok());
  console->ReadUntil("<ZUZ>", 20000);

  console->Type("term\r");
  EXPECT_EQ(console->ReadUntil("Help\r\n", 10000), "term\r\nTerminal Emulation - Control-z? (^z?) For Help\r\n");
  EXPECT_EQ(second.ReadUntil("\r", 10000), "\r");
  second.Type("from the far end");
  EXPECT_EQ(console->ReadUntil("end", 10000), "from the far end");
  console->Type("typed here");
  EXPECT_EQ(second.ReadUntil("here", 10000), "typed here");
  console->Type("\x1aq");
  EXPECT_TRUE(console->ReadUntil("<ZUZ>", 10000).ends_with("\r<ZUZ>"));

  console->Type("\x14");
  EXPECT_TRUE(second.ReadUntil("<ZUZ>", 10000).ends_with("\r<ZUZ>"));
  EXPECT_EQ(Answer(second, "rad"), "rad\nRadix selected is base 16\n\r<ZUZ>");
  EXPECT_EQ(console->ReadUntil("<ZUZ>", 200), "") << "the first line is not the console now";
  second.Type("\x14");
  EXPECT_TRUE(console->ReadUntil("<ZUZ>", 10000).ends_with("\r<ZUZ>"));
  EXPECT_EQ(Answer(*console, "seg"), "seg\n Segment selected is  A0000000\n\r<ZUZ>");
  StopAndExpectACleanEnd();
  EXPECT_FALSE(std::filesystem::exists(SecondLineLink()));
}

// Typed at the running system, a plain character is the system's and a
// line break (a zero byte on the terminal) stops it in the monitor with the
// break's report and no register dump. "realbreak" keeps the monitor past
// the automatic return's two seconds, "cont" gives the processor back and
// the system runs on where it was: a second break stops it again, and left
// alone this time the monitor gives it back by itself. It never boots again.
TEST_F(TavelromTest, ABreakTypedAtTheRunningSystemStopsItInTheMonitorUntilCont) {
  std::unique_ptr<Console> console = Start({});
  ASSERT_TRUE(console && console->Ok());
  ASSERT_TRUE(program->WaitForOutput("tavelrom: the system runs its main loop (bring-up stage 14)", 30000));
  console->Type("x");
  EXPECT_EQ(console->ReadUntil("<ZUZ>", 300), "") << "a plain character is no break";

  const std::string kReport = "\r\nEXCEPTION: Break Interrupt\r\n0x9fc00200:";
  const auto breakIn = [&] {
    console->Type(std::string(1, '\0'));
    const std::string report = console->ReadUntil("<ZUZ>", 10000);
    EXPECT_TRUE(report.starts_with(kReport)) << report;
    EXPECT_TRUE(report.ends_with("\r\n\r<ZUZ>")) << report;
    EXPECT_EQ(report.find("sr: "), std::string::npos) << "no register dump: " << report;
  };
  breakIn();
  EXPECT_EQ(Answer(*console, "realbreak"), "realbreak\r\n\r<ZUZ>");
  EXPECT_EQ(console->ReadUntil("<ZUZ>", 2600), "") << "the monitor stays";
  EXPECT_EQ(Answer(*console, "rad"), "rad\r\nRadix selected is base 16\r\n\r<ZUZ>");
  console->Type("cont\r");
  EXPECT_EQ(console->ReadUntil("\r\n", 10000), "cont\r\n");

  breakIn();
  EXPECT_EQ(console->ReadUntil("never", 2600), "") << "the automatic return";
  breakIn();
  console->Type("c\r");
  EXPECT_EQ(console->ReadUntil("\r\n", 10000), "c\r\n");

  program->Terminate();
  const testsupport::RunResult result = program->Wait();
  program.reset();
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string booted = "the system runs its main loop";
  const size_t first = result.out.find(booted);
  EXPECT_NE(first, std::string::npos);
  EXPECT_EQ(result.out.find(booted, first + 1), std::string::npos) << "booted again:\n" << result.out;
}

// What ships has no store hook: the board guards the protected constants
// with the host's pages. While the system runs, the first page of the space
// (the exception tables) is read-only to the host; the monitor, which stores
// in supervisor mode, still writes there, and the system runs on after it.
TEST_F(TavelromTest, TheRunningSystemsTablesAreReadOnlyToTheHostButNotToTheMonitor) {
  std::unique_ptr<Console> console = Start({});
  ASSERT_TRUE(console && console->Ok());
  ASSERT_TRUE(program->WaitForOutput("tavelrom: the system runs its main loop (bring-up stage 14)", 30000));
  std::ifstream maps("/proc/" + std::to_string(program->Pid()) + "/maps");
  std::string line;
  std::string firstPage;
  while (std::getline(maps, line))
    if (line.starts_with("10000000-")) firstPage = line;
  EXPECT_TRUE(firstPage.starts_with("10000000-10001000 r--p")) << firstPage;

  console->Type(std::string(1, '\0'));
  EXPECT_TRUE(console->ReadUntil("<ZUZ>", 10000).ends_with("<ZUZ>"));
  EXPECT_EQ(Answer(*console, "fill -w 80000f00/1 0x12345678"), "fill -w 80000f00/1 0x12345678\r\n\r<ZUZ>");
  const std::string dumped = Answer(*console, "dump 80000f00/1");
  EXPECT_NE(dumped.find("\r\n80000f00: 12345678 "), std::string::npos) << dumped;
  console->Type("cont\r");
  EXPECT_EQ(console->ReadUntil("\r\n", 10000), "cont\r\n");
  EXPECT_EQ(console->ReadUntil("<ZUZ>", 1000), "") << "the system runs on";
  StopAndExpectACleanEnd();
}

TEST_F(TavelromTest, ABadCommandLineIsRefusedWithItsUsage) {
  const std::string usage =
      "usage: tavelrom [--option-button] [--tty0 PATH] [--tty1 PATH] [--flash FILE] [--card1 FILE] [--card2 FILE]\n"
      "                [--screen FILE] [--tap H,V]\n"
      "  --screen FILE  the device's screen is written to FILE as a PNG at SIGUSR1 and at the end\n"
      "  --tap H,V      the pen taps the screen at pixel H,V (of 480 x 320) once the system runs\n";
  struct Case {
    std::vector<std::string> args;
    std::string first;
  };
  for (const Case& c : {Case{{"--speed"}, "tavelrom: --speed: unknown option\n"},
                        Case{{"--card1"}, "tavelrom: --card1: needs a path\n"},
                        Case{{"--tty1", ""}, "tavelrom: --tty1: needs a path\n"},
                        Case{{"--screen"}, "tavelrom: --screen: needs a path\n"},
                        Case{{"--tap"}, "tavelrom: --tap: needs a point H,V on the 480 x 320 screen\n"},
                        Case{{"--tap", "480,10"}, "tavelrom: --tap: needs a point H,V on the 480 x 320 screen\n"},
                        Case{{"--tap", "10,-1"}, "tavelrom: --tap: needs a point H,V on the 480 x 320 screen\n"},
                        Case{{"--tap", "10,20x"}, "tavelrom: --tap: needs a point H,V on the 480 x 320 screen\n"}}) {
    const testsupport::RunResult result = testsupport::RunProgram(testsupport::ProgramPath("tavelrom"), c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.first + usage);
  }
}

// A user's first look and touch: the pen taps the booted screen, the chip
// converts the stroke's six readings, and the screen written on request is
// the boot scene as the image draws it, read back with the PNG library: the
// name bar's 16 rows (white, the scene's name in black near its left end;
// the simulator's booted-screen tests pin its glyphs pixel for pixel), the
// scene's grey line below it, the desk's surface below that.
TEST_F(TavelromTest, ATapOnTheBootedScreenIsSampledAndTheScreenComesAsAPng) {
  const std::string png = folder / "screen.png";
  std::unique_ptr<Console> console = Start({"--screen", png, "--tap", "240,160"});
  ASSERT_TRUE(console && console->Ok()) << "no console announced";
  ASSERT_TRUE(program->WaitForOutput("tavelrom: the system runs its main loop (bring-up stage 14)", 30000));
  EXPECT_TRUE(program->WaitForOutput("tavelrom: the pen taps 240,160\n", 10000));
  EXPECT_TRUE(program->WaitForOutput("tavelrom: the pen's readings were taken (6)\n", 10000));
  ASSERT_EQ(::kill(program->Pid(), SIGUSR1), 0);
  ASSERT_TRUE(program->WaitForOutput("tavelrom: the screen is in " + png + "\n", 10000));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str())) << image.message;
  ASSERT_EQ(image.width, 480u);
  ASSERT_EQ(image.height, 320u);
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) << image.message;
  constexpr uint32_t kBarRows = 16, kNameEnd = 64;
  uint32_t inked = 0;
  for (uint32_t v = 0; v < kBarRows; ++v)
    for (uint32_t h = 0; h < 480; ++h) {
      const uint8_t pixel = grey[v * 480 + h];
      ASSERT_TRUE(pixel == 255 || (pixel == 0 && h >= 8 && h < kNameEnd)) << "bar pixel " << h << "," << v;
      inked += pixel == 0 ? 1 : 0;
    }
  EXPECT_GT(inked, 40u) << "the scene's name is drawn in the bar";
  for (uint32_t h = 0; h < 480; ++h) ASSERT_EQ(grey[kBarRows * 480 + h], 170) << "the grey line at " << h;
  // Below it the boot scene, the desk: its surface from row 17, whose
  // exact rows are those of plain levels (the desk's own light colour is
  // dithered on the device's four greys): its top row and the slant's
  // nearest row white, the next light grey and then black between white
  // ends stepping in a pixel a row; the dotted front edge 64 rows above the
  // bottom, the white row 6 below it and the four rows of darker shadow.
  auto row = [&](uint32_t v, uint32_t from, uint32_t to, uint8_t inside) {
    for (uint32_t h = 0; h < 480; ++h)
      ASSERT_EQ(grey[v * 480 + h], h >= from && h < to ? inside : 255) << "pixel " << h << "," << v;
  };
  row(17, 0, 0, 255);
  row(18, 0, 0, 255);
  row(19, 12, 468, 170);
  row(20, 11, 469, 0);
  for (uint32_t v : {255u, 256u})
    for (uint32_t h = 0; h < 480; h += 2) ASSERT_EQ(grey[v * 480 + h], 0) << "the front edge at " << h << "," << v;
  row(262, 0, 0, 255);
  for (uint32_t v = 263; v < 267; ++v) row(v, 0, 480, 85);
  uint32_t light = 0;
  for (uint32_t h = 0; h < 480; ++h) {
    const uint8_t pixel = grey[150 * 480 + h];
    ASSERT_TRUE(pixel == 255 || pixel == 170) << "the desk's colour at " << h << ",150";
    light += pixel == 170;
  }
  EXPECT_GT(light, 0u);
  EXPECT_LT(light, 480u);
  StopAndExpectACleanEnd();
}

}  // namespace
