// Downloads from the console line into simulated RAM, and the terminal.
#include "monitor/idtcomm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "monitor/ConsoleLines.h"

namespace {

using namespace monitortest;

constexpr uint32_t kBase = Board::kMainRAM.base.Value() + 0x100000;

// One text S-record with its count and checksum.
std::string SRecord(char type, const std::vector<uint8_t>& bytes) {
  uint32_t sum = uint32_t(bytes.size() + 1);
  char text[8];
  std::snprintf(text, sizeof text, "S%c%02X", type, unsigned(bytes.size() + 1));
  std::string record = text;
  for (uint8_t b : bytes) {
    std::snprintf(text, sizeof text, "%02X", b);
    record += text;
    sum += b;
  }
  std::snprintf(text, sizeof text, "%02X\r\n", ~sum & 0xFF);
  return record + text;
}

std::vector<uint8_t> With(uint32_t address, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes;
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(address >> shift));
  for (uint8_t b : data) bytes.push_back(b);
  return bytes;
}

// The same record with each pair as one byte.
std::string BinaryRecord(char type, const std::vector<uint8_t>& bytes) {
  std::string record = {'S', type, char(bytes.size() + 1)};
  uint32_t sum = uint32_t(bytes.size() + 1);
  for (uint8_t b : bytes) record += char(b), sum += b;
  return record + char(~sum & 0xFF);
}

std::string BigEndian(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

class IdtcommTest : public ::testing::Test, public ConsoleFixture {
 protected:
  IdtcommTest() {
    Monitor::init_cmd_tab();
    for (uint32_t i = 0; i < 16; i += 4) Board::Store32(Address(kBase + i), 0);
  }
  std::string Run(const char* line) {
    try {
      Monitor::execute_cmd_str(line, Monitor::work_cmd_table);
    } catch (const LineDrained&) {
      ADD_FAILURE() << line << " waited for more input";
    }
    return a.TakeSent();
  }
  static std::string Memory(uint32_t address, uint32_t count) {
    std::string bytes;
    for (uint32_t i = 0; i < count; ++i) bytes += char(Board::Load8(Address(address + i)));
    return bytes;
  }
};

TEST_F(IdtcommTest, RecordsWrittenByHand) {
  if (kBase != 0x01100000) GTEST_SKIP() << "the hand-written addresses are those of the simulator's RAM";
  EXPECT_EQ(SRecord('0', {0, 0}), "S0030000FC\r\n");
  EXPECT_EQ(SRecord('3', With(kBase, {1, 2, 3, 4})), "S3090110000001020304DB\r\n");
  a.Type("S0030000FC\r\nS3090110000001020304DB\r\nS30701100004AABB7E\r\nS70501100000E9\r\n");
  EXPECT_EQ(Run("load"), "\x06.\x06.\x06.\x06.Done: 4 records, initial pc: 0x1100000\r\n");
  EXPECT_EQ(Memory(kBase, 6), "\x01\x02\x03\x04\xAA\xBB");
  EXPECT_EQ(Monitor::client_regs[Monitor::R_EPC], kBase);
}

TEST_F(IdtcommTest, BadRecordsAreReportedAndTheLoadGoesOn) {
  std::string bad = SRecord('3', With(kBase, {7, 8}));
  bad[bad.size() - 3] ^= 1;  // the checksum's last digit
  const std::string received = bad.substr(bad.size() - 4, 2);
  a.Type(SRecord('1', {0, 0, 0x41, 0x42}) + bad + SRecord('7', With(kBase + 8, {})));
  char expected[300];
  std::snprintf(expected, sizeof expected,
                "record 1: unknown record type, 1\r\nrecord 1: checksum error, calculated 0xfa, received 0x0\r\n"
                "\x15.record 2: checksum error, calculated 0x%x, received 0x%x\r\n\x15.\x06.Done: 3 records, "
                "initial pc: 0x%x\r\n",
                unsigned(std::stoul(received, nullptr, 16) ^ 1), unsigned(std::stoul(received, nullptr, 16)), kBase + 8);
  EXPECT_EQ(Run("load"), expected);
  EXPECT_EQ(Memory(kBase, 2), "\x07\x08") << "a bad record's data stays stored";
}

TEST_F(IdtcommTest, OptionsSilenceTheAnswersAndTheDots) {
  a.Type(SRecord('3', With(kBase, {9})) + SRecord('7', With(kBase, {})));
  EXPECT_EQ(Run("load -a -s tty0"), "Done: 2 records, initial pc: 0x" + [] {
    char t[16];
    std::snprintf(t, sizeof t, "%x", kBase);
    return std::string(t);
  }() + "\r\n");
  EXPECT_EQ(Run("load -z"), "") << "an unknown option ends the command";
  EXPECT_EQ(Run("load tty0 tty1"), Console("Usage: load:\t\tload|l [-b][-s][-a][-f] DEVICE\n"));
  EXPECT_EQ(Run("load -a nope").substr(0, 25), "nope is not known device\r");
}

TEST_F(IdtcommTest, BinaryRecordsAndTheInvalidLength) {
  a.Type("junk" + BinaryRecord('3', With(kBase, {0x00, 0x03})) + BinaryRecord('7', With(kBase, {})));
  EXPECT_EQ(Run("load -b -a -s").substr(0, 8), "Done: 2 ");
  EXPECT_EQ(Memory(kBase, 2), std::string("\x00\x03", 2)) << "control characters in a raw load are data";
  EXPECT_EQ(Monitor::OSTRAbuf[0].cb_flags & Monitor::CB_RAW, 0u) << "raw mode ends with the load";

  a.Type("S3ZZ");
  EXPECT_EQ(Run("load -a"), "record 1: invalid length\r\n");
}

TEST_F(IdtcommTest, AFastLoadStoresFromTheWordBelowItsAddress) {
  a.Type("\r\nS" + BigEndian(kBase + 3) + BigEndian(6) + std::string("\x03\x00" "abcd", 6));
  char expected[80];
  std::snprintf(expected, sizeof expected, "Done: 6 records, initial pc: 0x%x\r\n", kBase);
  EXPECT_EQ(Run("load -f"), expected);
  EXPECT_EQ(Memory(kBase, 6), std::string("\x03\x00" "abcd", 6));
  EXPECT_EQ(Monitor::client_regs[Monitor::R_EPC], kBase);
}

TEST_F(IdtcommTest, AFastLoadStopsStoringAtTheEndOfMemory) {
  const uint32_t end = Board::kMainRAM.base.Value() + Board::AddressSpace::MainRAMSize();
  Board::Store32(Address(end - 4), 0);
  a.Type("S" + BigEndian(end - 4) + BigEndian(5000) + std::string(5000, 'z') + "x");
  Run("load -f");
  EXPECT_EQ(Memory(end - 4, 4), "zzzz");
  uint8_t rest = 0;
  EXPECT_EQ(Monitor::read(Monitor::stdin, &rest, 1), 1);
  EXPECT_EQ(rest, 'x') << "the block's other bytes were read and dropped";
}

// The in-process line has a byte ready at every poll, so any poll that pulls
// more than the reads take piles up in the ring until it drops bytes and the
// load waits for ever: a megabyte must arrive whole, stored where memory
// decodes, and leave the byte after it unread.
TEST_F(IdtcommTest, AMegabyteFastLoadTakesEveryByte) {
  constexpr uint32_t kCount = 1 << 20;
  const uint32_t end = Board::kMainRAM.base.Value() + Board::AddressSpace::MainRAMSize();
  std::string data(kCount, '\0');
  for (uint32_t i = 0; i < kCount; ++i) data[i] = char(i * 7 + (i >> 8));
  struct Case {
    const char* name;
    uint32_t address;
    uint32_t stored;
  };
  for (const Case& c : {Case{"in RAM", kBase, kCount}, Case{"past the end of RAM", end - 1024, 1024}}) {
    SCOPED_TRACE(c.name);
    a.Type("S" + BigEndian(c.address) + BigEndian(kCount) + data + "x");
    char expected[80];
    std::snprintf(expected, sizeof expected, "Done: %u records, initial pc: 0x%x\r\n", kCount, c.address);
    EXPECT_EQ(Run("load -f"), expected);
    EXPECT_TRUE(Memory(c.address, c.stored) == data.substr(0, c.stored)) << "the stored bytes differ from those sent";
    uint8_t rest = 0;
    try {
      EXPECT_EQ(Monitor::read(Monitor::stdin, &rest, 1), 1);
    } catch (const LineDrained&) {
      ADD_FAILURE() << "the byte after the block was lost";
    }
    EXPECT_EQ(rest, 'x') << "the load took more or fewer bytes than its count";
  }
}

TEST_F(IdtcommTest, TheTerminalPassesBytesBetweenTheLines) {
  b.TypeWhenQuiet("yo");
  a.TypeWhenQuiet("hi\x1ax\x1a?\x1aq");
  std::string shown = Run("term");
  EXPECT_EQ(b.TakeSent(), "\rhi");
  EXPECT_EQ(shown.substr(0, 55), "Terminal Emulation - Control-z? (^z?) For Help\r\nyo\r\nTer");
  EXPECT_NE(shown.find("Quit - Enter ^zq \r\n\r\n"), std::string::npos);
  EXPECT_EQ(Monitor::xlate_fd(Monitor::stdin)->icb_di->dev_unit, 0) << "the console's input is back";
  EXPECT_EQ(Monitor::stdin, 0);
}

}  // namespace
