// The memory commands, typed at the command line against simulated RAM.
#include "monitor/idtcmds1.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/FlashChips.h"
#include "Platform/Board/SimulatedMemory.h"
#include "monitor/ConsoleLines.h"

namespace {

using namespace monitortest;

// Room in main RAM, typed without a segment.
constexpr uint32_t kBase = Board::kMainRAM.base.Value() + 0x100000;

class Idtcmds1Test : public ::testing::Test, public ConsoleFixture {
 protected:
  Idtcmds1Test() {
    Monitor::init_cmd_tab();
    Monitor::default_seg = 0;
    for (uint32_t i = 0; i < 0x400; i += 4) Board::Store32(Address(kBase + i), 0);
    Monitor::last_addr = 0;
    Monitor::last_range = 0;
    Monitor::last_acc_type = Monitor::kWord;
  }
  // Runs one command line (printf-style, for the addresses) and answers
  // what it printed.
  template <typename... Args>
  std::string Run(const char* format, Args... args) {
    char line[200];
    std::snprintf(line, sizeof line, format, args...);
    Monitor::execute_cmd_str(line, Monitor::work_cmd_table);
    return a.TakeSent();
  }
  static std::vector<uint8_t> Bytes(uint32_t address, uint32_t count) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < count; ++i) bytes.push_back(Board::Load8(Address(address + i)));
    return bytes;
  }
};

TEST_F(Idtcmds1Test, FillWritesUnitsTakingTheValuesInTurn) {
  struct Case {
    const char* options;
    const char* range;
    const char* values;
    std::vector<uint8_t> bytes;  // the first eight; 0xEE is what the fill left alone
  };
  const Case cases[] = {
      {"-b", "/4", "1 2", {1, 2, 1, 2, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"", "/2", "", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"-h", "-%x", "0x1234", {0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0xEE, 0xEE}},  // the end unit included
      {"-w", "/1", "0x01020304", {1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"-b", "-%x", "9", {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},  // an end below the start
  };
  for (const Case& c : cases) {
    for (uint32_t i = 0; i < 8; ++i) Board::Store8(Address(kBase + i), 0xEE);
    char text[40];
    std::snprintf(text, sizeof text, c.range, c.bytes[0] == 0xEE ? kBase - 1 : kBase + 4);
    Run("fill %s %x%s %s", c.options, kBase, text, c.values);
    EXPECT_EQ(Bytes(kBase, 8), c.bytes) << c.options << " " << c.range << " " << c.values;
  }
}

TEST_F(Idtcmds1Test, UnalignedAndHalfStores) {
  Run("fill %x/1 0x11223344", kBase + 1);
  EXPECT_EQ(Bytes(kBase, 6), (std::vector<uint8_t>{0, 0x11, 0x22, 0x33, 0x44, 0}));
  Run("fill -l %x/1 0xAABBCCDD", kBase + 0x12);
  EXPECT_EQ(Bytes(kBase + 0x10, 4), (std::vector<uint8_t>{0, 0, 0xAA, 0xBB}));
  Run("fill -r %x/1 0xAABBCCDD", kBase + 0x21);
  EXPECT_EQ(Bytes(kBase + 0x20, 4), (std::vector<uint8_t>{0xCC, 0xDD, 0, 0}));
}

TEST_F(Idtcmds1Test, ChecksumAddsEachByteLane) {
  Run("fill -b %x/8 1 2 3 4 5 6 7 8", kBase);
  EXPECT_EQ(Run("cs %x 8", kBase),
            "Checksum for byte 0 = 0006\r\nChecksum for byte 1 = 0008\r\nChecksum for byte 2 = 000a\r\n"
            "Checksum for byte 3 = 000c\r\n");
  EXPECT_EQ(Run("cs %x", kBase), Console("Usage: checksum:\tchecksum|cs [startaddr byte_count]\n"));
}

// The device's windows: a fill through kseg1 reads back through kseg0 at
// the same physical bytes, and the flash answers at every alias of its bank.
TEST_F(Idtcmds1Test, KsegAddressesReachRAMAndTheFlashAsTheDeviceDecodesThem) {
  for (uint32_t i = 0; i < 8; i += 4) Board::Store32(Address(0x1000 + i), 0);
  Run("fill -b a0001000/8 1 2 3 4 5 6 7 8");
  EXPECT_EQ(Bytes(0x1000, 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Run("cs 80001000 8"),
            "Checksum for byte 0 = 0006\r\nChecksum for byte 1 = 0008\r\nChecksum for byte 2 = 000a\r\n"
            "Checksum for byte 3 = 000c\r\n");

  std::vector<uint8_t> flash(Board::kFlashSize, 0xFF);
  for (uint8_t i = 0; i < 4; ++i) flash[0x400000 + i] = uint8_t(0x10 + i);
  Board::SetFlashContents(flash);
  for (const char* alias : {"bfc00000", "9fc00000", "b3c00000"}) {
    EXPECT_EQ(Run("dump %s/1", alias).substr(0, 21), std::string("\r\n") + alias + ": 10111213 ") << alias;
  }
  EXPECT_THROW(Run("dump a0400000/1"), Monitor::ReenterMonitor) << "past the 4 MB of RAM";
  EXPECT_EQ(a.TakeSent(), "\r\na0400000: \r\nBus error: no memory at 0xa0400000\r\n");
}

// The register blocks lie inside the flash's decode range: "fill" and
// "dump" there, through either window, reach the registers the board
// answers, and never the flash's command interface (a program command
// written to 0xB0C00020 would have changed the bank's word 0xBFC00024).
TEST_F(Idtcmds1Test, TheRegisterBlocksAnswerThereAndNotTheFlash) {
  Board::ResetDeviceRegisters();
  std::vector<uint8_t> flash(Board::kFlashSize, 0xFF);
  for (uint32_t i = 0; i < 0x40; ++i) flash[0x400000 + i] = uint8_t(i);
  Board::SetFlashContents(flash);
  struct Case {
    const char* written;  // where fill stores
    const char* read;     // where dump reads it back
    const char* unit;     // the access option
    uint32_t value;
    uint32_t registerAt;  // the register's uncached address
    const char* shown;
  };
  const Case cases[] = {
      {"b0c00118", "90c00118", "", 0x12345678, 0xB0C00118, "12345678"},  // interrupt1Enable
      {"90c00124", "b0c00124", "-w", 0x00C0FFEE, 0xB0C00124, "00c0ffee"},
      {"b0400010", "90400010", "-h", 0x1C0E, 0xB0400010, "1c0e"},  // module 1's ioPosInterruptEnable
      {"90800010", "b0800010", "-h", 0x0402, 0xB0800010, "0402"},  // module 2's
  };
  for (const Case& c : cases) {
    Run("fill %s %s/1 0x%x", c.unit, c.written, c.value);
    const uint32_t held = std::string(c.unit) == "-h" ? Board::LoadRegister16(Address(c.registerAt))
                                                       : Board::LoadRegister(Address(c.registerAt));
    EXPECT_EQ(held, c.value) << c.written;
    const std::string shown = Run("dump %s %s/1", c.unit, c.read);
    EXPECT_NE(shown.find(c.shown), std::string::npos) << c.read << shown;
  }
  // The command sequence that once programmed the flash through the
  // controller's block: the unlock-looking words, then all ones.
  Run("fill b0c00020/2 0x40404040 0");
  Run("fill b0c00020/1 0xffffffff");
  EXPECT_EQ(Board::LoadRegister(Address(0xB0C00020)), 0xFFFFFFFFu);
  EXPECT_EQ(Board::LoadRegister(Address(0xB0C00024)), 0u);
  EXPECT_TRUE(Board::FlashContents() == flash) << "a register store reached the flash";
  // A word access to a module's halfword registers reaches nothing.
  EXPECT_THROW(Run("dump b0400010/1"), Monitor::ReenterMonitor);
  EXPECT_NE(a.TakeSent().find("Bus error: no memory at 0xb0400010"), std::string::npos);
  // The bank itself still reads and takes its commands.
  EXPECT_EQ(Run("dump bfc00020/1").substr(0, 21), "\r\nbfc00020: 20212223 ");
  Run("fill bfc00020/1 0x00400040");  // program setup: the next store programs
  Run("fill bfc00020/1 0x00000000");
  EXPECT_EQ(Board::FlashContents()[0x400020 + 3], 0u) << "the bank took no program command";
  EXPECT_EQ(Board::FlashContents()[0x400024], 0x24u);
}

TEST_F(Idtcmds1Test, DumpShowsWordsOrHalfwordsAndContinues) {
  Run("fill -b %x/16 0x41 0x42 0x00 0x7f", kBase);
  std::string shown = Run("dump %x/4", kBase);
  char line[120];
  std::snprintf(line, sizeof line, "\r\n%08x: 4142007f 4142007f 4142007f 4142007f *AB''AB''AB''AB''*\r\n", kBase);
  EXPECT_EQ(shown, line);
  std::snprintf(line, sizeof line, "\r\n%08x: 4142 007f 4142 007f 4142 007f 4142 007f *AB''AB''AB''AB''*\r\n", kBase);
  EXPECT_EQ(Run("dump -h %x/8", kBase), line);
  // No argument: the next lines, same length and access type.
  std::snprintf(line, sizeof line, "\r\n%08x: 0000 0000 0000 0000 0000 0000 0000 0000 *''''''''''''''''*\r\n",
                kBase + 16);
  EXPECT_EQ(Run("dump"), line);
  EXPECT_EQ(Monitor::last_addr, kBase + 32);
  EXPECT_EQ(Run("dump %xq", kBase), Console("Usage: dump:\t\tdump|d [-w|-h] [RANGE]\n"));
}

TEST_F(Idtcmds1Test, MoveCopiesOverlappingRangesSafely) {
  Run("fill %x/4 1 2 3 4", kBase);
  Run("move %x/4 %x", kBase, kBase + 4);
  std::vector<uint32_t> words;
  for (uint32_t i = 0; i < 5; ++i) words.push_back(Board::Load32(Address(kBase + 4 * i)));
  EXPECT_EQ(words, (std::vector<uint32_t>{1, 1, 2, 3, 4}));
  Run("move -b %x/3 %x", kBase + 5, kBase + 4);
  EXPECT_EQ(Bytes(kBase + 4, 4), (std::vector<uint8_t>{0, 0, 1, 1})) << "a destination below: forwards";
}

TEST_F(Idtcmds1Test, CompareAndSearchReportAndWaitForAnAnswer) {
  Run("fill %x/4 0x1200 0x3400 0x1255 0x12", kBase);
  a.Type("\r.\r");
  char expected[200];
  std::snprintf(expected, sizeof expected, "Match: %08x=00001200\r\n\r\nMatch: %08x=00001255\r\n.\r\n", kBase,
                kBase + 8);
  EXPECT_EQ(Run("search %x/4 0x1277 0xFF00", kBase), expected);

  Run("fill %x/4 0x1200 0x3400 0x1255 0x99", kBase + 0x100);
  a.Type("\r");
  std::snprintf(expected, sizeof expected, "Miscompare: %08x=00000012 and %08x=00000099\r\n\r\n", kBase + 12,
                kBase + 0x10C);
  EXPECT_EQ(Run("cp %x/4 %x", kBase, kBase + 0x100), expected);
  EXPECT_EQ(Run("sr -l %x/4 1", kBase), Console("Usage: search:\t\tsearch|sr [-w|-h|-b] RANGE value [MSK]\n"));
}

TEST_F(Idtcmds1Test, SubShowsAndChangesUnitsUntilADot) {
  Board::Store32(Address(kBase), 0xCAFEF00D);
  a.Type("5\r\r.\r");
  char expected[200];
  std::snprintf(expected, sizeof expected, "0x%08x= cafef00d 5\r\n0x%08x= 00000000 \r\n0x%08x= 00000000 .\r\n", kBase,
                kBase + 4, kBase + 8);
  EXPECT_EQ(Run("sub %x", kBase), expected);
  EXPECT_EQ(Board::Load32(Address(kBase)), 5u);
  Board::Store16(Address(kBase), 0xFFFF);
  a.Type(".\r");
  std::snprintf(expected, sizeof expected, "0x%04x = ffff.\r\n", kBase & 0xFFFF);
  EXPECT_EQ(Run("sub -h %x", kBase), expected) << "a sign-extended halfword shows four digits";
}

TEST_F(Idtcmds1Test, AnAddressWithoutMemoryStopsTheCommand) {
  const uint32_t end = Board::kMainRAM.base.Value() + Board::AddressSpace::MainRAMSize();
  char line[40];
  std::snprintf(line, sizeof line, "fill %x/2 5", end - 4);
  EXPECT_THROW(Monitor::execute_cmd_str(line, Monitor::work_cmd_table), Monitor::ReenterMonitor);
  EXPECT_EQ(Board::Load32(Address(end - 4)), 5u) << "the word before the end was written";
  char expected[60];
  std::snprintf(expected, sizeof expected, "\r\nBus error: no memory at 0x%08x\r\n", end);
  EXPECT_EQ(a.TakeSent(), expected);
  std::snprintf(line, sizeof line, "cs %x 8", end - 4);
  EXPECT_THROW(Monitor::execute_cmd_str(line, Monitor::work_cmd_table), Monitor::ReenterMonitor);
}

}  // namespace
