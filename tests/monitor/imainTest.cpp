// The monitor from a processor reset: what the console shows with and
// without the option button, and the restarts of the outer loop.
#include "monitor/imain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Board/DeviceAddressDecode.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/CardMemory.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "monitor/ConsoleLines.h"
#include "monitor/OstraMiscellaneous.h"
#include "monitor/excepthand.h"
#include "monitor/idtbrk.h"

namespace {

using namespace monitortest;

constexpr uint32_t kIoControl = 384;
constexpr uint32_t kSystemEntry = 0x9FC40000;

struct SystemStarted {};
int gStarts = 0;
void StartSystem() {
  ++gStarts;
  throw SystemStarted{};
}

const std::string kBanner =
    "Tavel boot monitor, kit version 4.23\r\n"
    "Monitor kit and its sources are the property of their maker.\r\n"
    "Changes for the handheld are the property of their modifier.\r\n"
    "\r\n*** Hosted Version 4.23 Dec 5, 1997 ***\r\n\r\n\r\n\b"
    "    \r"
    "Profiler initialized\r\n"
    "Memory: 4194304 (0x400000), Icache: 4096 (0x1000), Dcache: 1024 (0x400)\r\n"
    "Toshiba Core - id: 0x2200\r\n"
    "Platform: production board\r\n"
    "For help enter '?'\r\n\r\n";

class ImainTest : public ::testing::Test, public ConsoleFixture {
 protected:
  ImainTest() {
    gStarts = 0;
    Monitor::SetMonitorHost({kSystemEntry, StartSystem});
    SetCardDetectLines(1, false);
  }
  ~ImainTest() override {
    Monitor::SetMonitorHost({});
    Board::RemoveAllCards();
  }
  static void HoldOptionButton(bool held) {
    Board::StoreRegister(Board::kSystemControllerRegisterBlock + kIoControl, held ? 0 : 0x8);
  }
  // Resets the processor and runs the monitor until it waits for input.
  std::string Reset(const std::string& typed = "") {
    a.TypeWhenQuiet(typed);
    try {
      Monitor::RunMonitorFromReset();
    } catch (const LineDrained&) {
    }
    return a.TakeSent();
  }
};

TEST_F(ImainTest, WithTheOptionButtonTheBannerAndThePrompt) {
  HoldOptionButton(true);
  EXPECT_EQ(Reset(), kBanner + "\r<ZUZ>");
  EXPECT_EQ(gStarts, 0);
  EXPECT_EQ(Monitor::monitor_version, 0x0417u);
  EXPECT_EQ(Monitor::client_regs[Monitor::R_STATE], 5u);
}

TEST_F(ImainTest, WithoutItNothingIsPrintedAndTheSystemStartsAtItsEntry) {
  HoldOptionButton(false);
  a.Type("");
  EXPECT_THROW(Monitor::RunMonitorFromReset(), SystemStarted);
  EXPECT_EQ(a.TakeSent(), "");
  EXPECT_EQ(gStarts, 1);
  EXPECT_EQ(Monitor::client_regs[Monitor::R_EPC], kSystemEntry);
  EXPECT_EQ(Monitor::client_regs[29], 0xA0400000u) << "the stack at the top of memory";
  EXPECT_EQ(Monitor::client_regs[Monitor::R_SR], 0x5004u);
  EXPECT_EQ(Monitor::auto_boot_target, 0u) << "no second boot at the next restart";
}

TEST_F(ImainTest, InitPrintsTheBannerAgainAndKeepsTheBoardKind) {
  HoldOptionButton(true);
  const std::string shown = Reset("seg -u\rrad\rinit\r");
  EXPECT_TRUE(shown.ends_with("\r<ZUZ>init\r\n" + kBanner + "\r<ZUZ>")) << shown;
  EXPECT_EQ(gStarts, 0);
  EXPECT_EQ(Monitor::default_seg, 0xA0000000u);
  EXPECT_EQ(Monitor::cl, 0) << "the history is forgotten";
  // Clearing the monitor's data keeps the board kind.
  Monitor::platform_type = 3;
  Monitor::cl = 4;
  Monitor::initmem();
  EXPECT_EQ(Monitor::platform_type, 3u);
  EXPECT_EQ(Monitor::cl, 0);
}

// The start-up words are the device's RAM from 0x40E0: the system's
// restarts rebuild the host's globals and leave them, and only initmem
// clears them (the board kind kept).
// A card that loads the testing RAM is taken after the banner, at every
// start that keeps the command line ("init" too), never on a normal
// power-on.
TEST_F(ImainTest, AnUpdateCardIsTakenOnlyWhenTheCommandLineStays) {
  Board::DriveClockFromHost(true);  // the slot's power settles by the clock
  std::vector<uint8_t> card(0x100000, 0x5A);
  const char header[] = "DuruzaDeded\0\0\0\0\0\0\0\0\0\x80\x14\0\0\0\0\x01\0";
  std::copy(header, header + 28, card.begin());
  std::string error;
  ASSERT_TRUE(Board::InsertCard(1, card, error)) << error;
  SetCardDetectLines(1, true);
  const std::string loaded = Console(
      "\t*** copying card stuff into testing RAM at 80140000\n\t*** finished copying card stuff into testing RAM\n");
  const Address testingRAM = Board::RAMAddressOfPhysical(0x140000);  // the header's 0x80140000
  Board::Store32(testingRAM + 0x100, 0xEEEEEEEE);
  HoldOptionButton(true);
  EXPECT_EQ(Reset(), kBanner + loaded + "\r<ZUZ>");
  EXPECT_EQ(Board::Load32(testingRAM + 0xFC), 0x5A5A5A5Au);
  EXPECT_EQ(Board::Load32(testingRAM + 0x100), 0xEEEEEEEEu) << "the header's count of 0x100 bytes";
  EXPECT_TRUE(Reset("init\r").ends_with("init\r\n" + kBanner + loaded + "\r<ZUZ>"));

  Monitor::SetCardPower(1, false);
  HoldOptionButton(false);
  a.Type("");
  EXPECT_THROW(Monitor::RunMonitorFromReset(), SystemStarted);
  EXPECT_EQ(a.TakeSent(), "");
  EXPECT_FALSE(Monitor::CheckCardPower(1)) << "the slot is not even powered";
  Board::DriveClockFromHost(false);
}

TEST_F(ImainTest, TheStartUpWordsLiveInTheMonitorsRAMAndOutliveTheSystemsRestarts) {
  HoldOptionButton(true);
  Reset();
  EXPECT_EQ(Board::Load32(Board::kMonitorBssStart + 0x14), 0x400000u) << "mem_size";
  EXPECT_EQ(Board::Load32(Board::kMonitorBssStart + 0x24), 0x0417u) << "monitor_version";
  Board::Store32(Board::kMonitorBssEnd - 4, 0xA5A5A5A5);
  Board::RestartBoard();
  EXPECT_EQ(Monitor::mem_size, 0x400000u);
  EXPECT_EQ(Monitor::platform_type, 5u);
  EXPECT_EQ(Board::Load32(Board::kMonitorBssEnd - 4), 0xA5A5A5A5u);
  Monitor::initmem();
  EXPECT_EQ(Board::Load32(Board::kMonitorBssEnd - 4), 0u) << "the zeroed data reaches 0xC204";
  EXPECT_EQ(Monitor::mem_size, 0u);
  EXPECT_EQ(Monitor::platform_type, 5u);
}

// The register save areas lie behind the start-up words: "fr" stores the
// client's word at 0x4120 + 4 * slot, the system's restarts keep it and the
// monitor's reset clears both areas.
TEST_F(ImainTest, TheRegisterSaveAreasLiveInTheMonitorsRAM) {
  HoldOptionButton(true);
  Reset();
  Monitor::execute_cmd_str("fr a0 0x1234", Monitor::work_cmd_table);
  EXPECT_EQ(Board::Load32(Address(0x4120 + 4 * 4)), 0x1234u) << "client_regs[a0]";
  Board::Store32(Address(0x4260 + 4 * Monitor::R_EPC), 0x80001000);
  EXPECT_EQ(Monitor::except_regs[Monitor::R_EPC], 0x80001000u);
  Board::RestartBoard();
  EXPECT_EQ(Monitor::client_regs[4], 0x1234u);
  Monitor::initmem();
  EXPECT_EQ(Monitor::client_regs[4], 0u);
  EXPECT_EQ(Monitor::except_regs[Monitor::R_EPC], 0u);
}

TEST_F(ImainTest, AZeroByteReturnsToThePromptAndAnAbortRestartsKeepingTheHistory) {
  HoldOptionButton(true);
  const std::string shown = Reset(std::string("seg\rse\0rad\r\x03", 12));
  const std::string seg = "\r<ZUZ>seg\r\n Segment selected is  A0000000\r\n";
  const std::string rad = "\r<ZUZ>rad\r\nRadix selected is base 16\r\n";
  EXPECT_EQ(shown, kBanner + seg + "\r<ZUZ>se" + rad + "\r<ZUZ>\r\nCONSOLE ABORT\r\n" + kBanner + "\r<ZUZ>");
  EXPECT_EQ(Monitor::cl, 2) << "the history survives the abort";
  EXPECT_EQ(gStarts, 0);
}

TEST_F(ImainTest, GoOnlyRunsTheSystemsEntryOrResets) {
  HoldOptionButton(true);
  Reset();
  EXPECT_THROW(Monitor::execute_cmd_str("g 13c00000", Monitor::work_cmd_table), Monitor::ProcessorReset);
  EXPECT_THROW(Monitor::execute_cmd_str("g bfc00000", Monitor::work_cmd_table), Monitor::ProcessorReset);
  Monitor::execute_cmd_str("g 80001000", Monitor::work_cmd_table);
  EXPECT_EQ(a.TakeSent(), "go: this board cannot run code at 0x80001000\r\n");
  EXPECT_THROW(Monitor::execute_cmd_str("g 9fc40000", Monitor::work_cmd_table), SystemStarted);
  EXPECT_THROW(Monitor::execute_cmd_str("go -c", Monitor::work_cmd_table), SystemStarted);
  Monitor::execute_cmd_str("go -d", Monitor::work_cmd_table);
  EXPECT_EQ(a.TakeSent(), "go: this board cannot run code at 0x00000200\r\n");
}

// "-n" prepares the client's registers as a start would and stays at the
// prompt; a word "go" does not know gives its usage and changes nothing.
TEST_F(ImainTest, GoPreparesWithoutStartingAndRefusesUnknownOptions) {
  HoldOptionButton(true);
  Reset();
  Monitor::client_regs[Monitor::R_EPC] = 0x1234;
  Monitor::client_regs[5] = 0x55;
  for (const char* line : {"go -x", "go -n -q", "go -nn", "go -p 12x", "go 9fc4zz"}) {
    Monitor::execute_cmd_str(line, Monitor::work_cmd_table);
    const std::string shown = a.TakeSent();
    EXPECT_TRUE(shown.starts_with("Usage: go:") && shown.ends_with("go [-n] [INITIAL_PC | -c | -d ] [-p [TICKS]]\r\n"))
        << line << ": " << shown;
    EXPECT_EQ(Monitor::client_regs[Monitor::R_EPC], 0x1234u) << line;
    EXPECT_EQ(Monitor::client_regs[5], 0x55u) << line;
    EXPECT_EQ(Monitor::performTicks, Monitor::kDefaultPerformTicks) << line;
  }
  EXPECT_EQ(gStarts, 0);
  struct Case {
    const char* line;
    uint32_t pc;
  };
  const Case cases[] = {{"go -n 9fc40000", 0x9FC40000}, {"go -n -c", 0x9FC40000}, {"go -n 13c00000", 0x13C00000}};
  for (const Case& c : cases) {
    Monitor::client_regs[5] = 0x55;
    Monitor::execute_cmd_str(c.line, Monitor::work_cmd_table);
    EXPECT_EQ(a.TakeSent(), "") << c.line;
    EXPECT_EQ(Monitor::client_regs[Monitor::R_EPC], c.pc) << c.line;
    EXPECT_EQ(Monitor::client_regs[5], 0u) << c.line << ": registers not cleared";
    EXPECT_EQ(Monitor::client_regs[Monitor::R_STATE], Monitor::kMonitorOwnsProcessor) << c.line;
  }
  EXPECT_EQ(gStarts, 0) << "-n started the system";
  Monitor::execute_cmd_str("go -n -p 77", Monitor::work_cmd_table);
  EXPECT_EQ(Monitor::performTicks, 77u);
  Monitor::performTicks = Monitor::kDefaultPerformTicks;
}

}  // namespace
