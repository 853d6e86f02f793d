// The card-slot commands against the board's card-slot modules: power, the
// detect lines, the refusals.
#include "monitor/OstraMiscellaneous.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Board/BoardReset.h"
#include "Platform/Board/CardMemory.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorCaches.h"
#include "Platform/Board/SerialInterfaceBus.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "monitor/ConsoleLines.h"
#include "monitor/NormalInterrupt.h"
#include "monitor/OstraLowLevel.h"
#include "monitor/idtcmds1.h"

namespace {

using namespace monitortest;

// Byte offset of the control register from the start of a card-slot module.
constexpr uint32_t kControl = 32;

// Tests start as board kind 5 and switch platform_type where the kind matters. Inserted cards
// belong to the board and not to the fixture, so the destructor takes them out.
class OstraMiscellaneousTest : public ::testing::Test, public ConsoleFixture {
 protected:
  OstraMiscellaneousTest() {
    Monitor::init_cmd_tab();
    Monitor::platform_type = 5u;
  }
  ~OstraMiscellaneousTest() override { Board::RemoveAllCards(); }
  std::string Run(const char* line) {
    Monitor::execute_cmd_str(line, Monitor::work_cmd_table);
    return a.TakeSent();
  }
};

TEST_F(OstraMiscellaneousTest, ACardIsUsableOnlyWhenItsSlotIsPoweredAndItIsIn) {
  struct Case {
    const char* what;
    bool in;
    const char* commands;
    const char* shown;
  };
  // The command column is what runs before the slot is queried. The unpowered row needs a command
  // that leaves the power alone, so it merely queries; "cpo 1" without an option switches on, as
  // -e does.
  const Case cases[] = {
      {"unpowered", true, "cus 1", "Card #1: unusable\n"},
      {"powered, in", true, "cpo 1 -e", "Card #1: usable\n"},
      {"powered, no card", false, "cpo 1", "Card #1: unusable\n"},
      {"powered off again", true, "cpo 1 -d", "Card #1: unusable\n"},
  };
  for (const Case& c : cases) {
    // Each case begins on a freshly started board, so the power a previous row switched on cannot
    // carry over.
    Board::PowerOnBoard();
    Monitor::platform_type = 5u;
    SetCardDetectLines(1, c.in);
    Run(c.commands);
    // Without a number the command reports on slot 1.
    EXPECT_EQ(Run("cus"), Console(c.shown)) << c.what;
  }
  Board::PowerOnBoard();
  Run("cpo 1 -e");
  // Read back from the hardware side: of the two bits 0xC0 only 0x80 is set, and bit 0x4 of the
  // control register is on.
  EXPECT_EQ(Board::LoadRegister16(Board::kCardSlotModule1) & 0xC0, 0x80);
  EXPECT_EQ(Board::LoadRegister16(Board::kCardSlotModule1 + kControl) & 0x4, 0x4);
}

TEST_F(OstraMiscellaneousTest, BadSlotsAndOptionsGetTheUsage) {
  EXPECT_EQ(Run("cpo 3"), Console("Usage: card power:\t\tcard_power|cpo 1|2 [-e|-d]\n"));
  EXPECT_EQ(Run("cpo 1 -x"), Console("Usage: card power:\t\tcard_power|cpo 1|2 [-e|-d]\n"));
  EXPECT_EQ(Run("cus 1 2"), Console("Usage: card usable:\t\tcard_usable|cus [1|2]\n"));
  // Kind 3 has no second slot. The query says so in words, while the power command treats the
  // number as a bad argument.
  Monitor::platform_type = 3u;
  EXPECT_EQ(Run("cus 2"), Console("Card #2: no card slot\n"));
  EXPECT_EQ(Run("cpo 2"), Console("Usage: card power:\t\tcard_power|cpo 1|2 [-e|-d]\n"));
  Monitor::platform_type = 4u;
  Run("cpo 1");
  EXPECT_EQ(Run("cus 1"), Console("Card #1: unusable\n")) << "a kind without the card check";
}

// A card whose every megabyte starts with its own mark: sizing must leave
// the marks where they were.
std::vector<uint8_t> MarkedCard(uint32_t megabytes) {
  // The third byte of a mark is the number of its megabyte, so marks differ from each other and a
  // window that repeats shows an earlier one: megabyte 2 starts with C0 DE 02 5A, megabyte 0 with
  // C0 DE 00 5A.
  std::vector<uint8_t> image(megabytes * Board::kSmallestCardSize, 0);
  for (uint32_t k = 0; k < megabytes; ++k) {
    uint8_t* mark = &image[k * Board::kSmallestCardSize];
    mark[0] = 0xC0, mark[1] = 0xDE, mark[2] = uint8_t(k), mark[3] = 0x5A;
  }
  return image;
}

TEST_F(OstraMiscellaneousTest, CardSizeCountsTheMegabytesTheWindowDoesNotRepeat) {
  struct Case {
    const char* what;
    uint32_t kind;
    uint32_t slot;
    uint32_t megabytes;  // 0: no card
    bool powered;
    uint32_t size;
  };
  // A size is the number of megabytes times 0x100000, so 4 give 0x400000. Zero covers different
  // reasons alike: kinds 4 and 5, where a powered card still gives 0, a slot the kind lacks, a
  // slot without power and an empty slot.
  const Case cases[] = {
      {"4 MB, kind 2", 2, 1, 4, true, 0x400000},
      {"1 MB, kind 3", 3, 1, 1, true, 0x100000},
      {"16 MB in slot 2", 2, 2, 16, true, 0x1000000},
      {"2 MB, kind 5", 5, 1, 2, true, 0},
      {"kind 4", 4, 1, 2, true, 0},
      {"slot 2 of kind 3", 3, 2, 2, true, 0},
      {"unpowered", 2, 1, 4, false, 0},
      {"no card", 2, 1, 0, true, 0},
      {"slot 3", 2, 3, 0, true, 0},
  };
  for (const Case& c : cases) {
    Board::PowerOnBoard();
    Board::RemoveAllCards();
    Monitor::platform_type = c.kind;
    std::string error;
    if (c.megabytes != 0) {
      ASSERT_TRUE(Board::InsertCard(c.slot, MarkedCard(c.megabytes), error)) << error;
    }
    // The detect lines are set apart from inserting the card: InsertCard supplies the memory, the
    // lines tell the monitor that something is in the slot.
    SetCardDetectLines(c.slot, c.megabytes != 0);
    if (c.powered) Monitor::SetCardPower(c.slot, true);
    EXPECT_EQ(Monitor::GetCardSize(c.slot), c.size) << c.what;
    // GetCardSize itself prints nothing, even when it answers 0; the csz command adds the text.
    EXPECT_EQ(a.TakeSent(), "") << c.what;
    if (c.megabytes == 0) continue;
    // The whole card is compared and not just the marks, so a probe left behind anywhere in it
    // would show.
    EXPECT_EQ(Board::CardContents(c.slot, c.megabytes * Board::kSmallestCardSize), MarkedCard(c.megabytes))
        << c.what << ": the card as it was";
  }
}

TEST_F(OstraMiscellaneousTest, CszPrintsTheSizeOfTheSlotItNames) {
  std::string error;
  ASSERT_TRUE(Board::InsertCard(1, MarkedCard(4), error)) << error;
  ASSERT_TRUE(Board::InsertCard(2, MarkedCard(1), error)) << error;
  SetCardDetectLines(1, true);
  SetCardDetectLines(2, true);
  Monitor::platform_type = 2u;
  // Both slots are powered while the board is kind 2, which has two slots that can be sized. The
  // later changes of kind then alter the answer without touching cards or power.
  Run("cpo 1");
  Run("cpo 2");
  EXPECT_EQ(Run("csz"), Console("Card #1 size: 0x400000\n"));
  EXPECT_EQ(Run("card_size 2"), Console("Card #2 size: 0x100000\n"));
  Monitor::platform_type = 5u;
  EXPECT_EQ(Run("csz 1"), Console("Card #1 size: 0x0\n"));
  Monitor::platform_type = 3u;
  const std::string usage = Console("Usage: card size:\t\tcard_size|csz [1|2]\n");
  EXPECT_EQ(Run("csz 2"), usage);
  EXPECT_EQ(Run("csz 0"), usage);
  EXPECT_EQ(Run("csz 1 2"), usage);
}

// The display's switching order, store by store, on the board kind whose
// panel power line is low-active and on the others; the waits are real
// (250 ms each) and are seen only as order here.
TEST_F(OstraMiscellaneousTest, VideoOnAndOffSwitchTheDisplayInOrder) {
  // The command waits on the clock between its steps, so the clock has to run while it works.
  Board::DriveClockFromHost(true);
  const Address block = Board::kSystemControllerRegisterBlock;
  const Address control = block + 40, clock = block + 448, mfio = block + 388;
  for (uint32_t kind : {2u, 5u}) {
    Monitor::platform_type = kind;
    // On kind 2 the panel is on at 0 and off at 0x20000; on kind 5 it is the other way round. The
    // off value is therefore 0x20000 - panelOn in both cases.
    const uint32_t panelOn = kind == 2 ? 0 : 0x20000;
    // The registers start at zero with the panel off, so the values expected below are the full
    // register contents and contain no leftover bits.
    Board::StoreRegister(control, 0);
    Board::StoreRegister(clock, 0);
    Board::StoreRegister(mfio, kind == 2 ? 0x20000 : 0);
    Board::StartRecordingRegisterWrites();
    Run("von");
    Run("voff");
    // Switching on goes clock, first control bit, panel power, second control bit. Switching off
    // undoes the same four steps in reverse, ending with the clock.
    const std::vector<Board::RegisterWrite> expected = {
        {clock, 4, 0x40000}, {control, 4, 0x1}, {mfio, 4, panelOn},          {control, 4, 0x3},
        {control, 4, 0x1},   {mfio, 4, 0x20000 - panelOn}, {control, 4, 0}, {clock, 4, 0},
    };
    std::vector<Board::RegisterWrite> written;
    // Stores to other registers are left out, so only the order among these three is fixed by the
    // test.
    for (const Board::RegisterWrite& w : Board::StopRecordingRegisterWrites())
      if (w.address == control || w.address == clock || w.address == mfio) written.push_back(w);
    EXPECT_EQ(written, expected) << "kind " << kind;
  }
  Board::DriveClockFromHost(false);
  // An extra word is refused before any of the waits, so these lines work with the clock no longer
  // driven.
  EXPECT_EQ(Run("von 1"), Console("Usage: video on:\tvideo_on|von\n"));
  EXPECT_EQ(Run("voff x"), Console("Usage: video off:\tvideo_off|voff\n"));
}

// The tests change the core kind and the configuration register, which are shared with later
// tests, so the destructor restores both.
class CacheCommandTest : public OstraMiscellaneousTest {
 protected:
  CacheCommandTest() { Monitor::core_id = Monitor::kToshibaCore; }
  ~CacheCommandTest() override {
    Monitor::core_id = Monitor::kToshibaCore;
    Board::ResetProcessorRegisters();
  }
};

std::string CacheState(const char* instruction, const char* data) {
  return Console(std::string("\tInstruction cache:\t") + instruction + "\n\tData cache:\t\t" + data + "\n");
}

TEST_F(CacheCommandTest, EnableAndDisableSwitchTheConfigurationBitsAndShowTheState) {
  const std::string toshibaOnly = Console("\tThis function is supported only on the Toshiba core.\n");
  const std::string disableUsage = Console("Usage: cache disable:\tcache_disable|cd [-i|-d|-b|-l|-q]\n");
  const std::string enableUsage = Console("Usage: cache enable:\tcache_enable|ce [-i|-d|-b|-q]\n");
  struct Case {
    uint32_t core;
    uint32_t before;
    const char* line;
    std::string shown;
    uint32_t after;
  };
  // In the configuration value 0x20 enables the instruction cache and 0x10 the data cache: from
  // 0x74, -i leaves 0x54, -d leaves 0x64 and -b leaves 0x44. An option the command does not know,
  // such as -x or the -l of the other command, shows the state and changes nothing, while a word
  // without a dash or a second option gets the usage.
  const Case cases[] = {
      {Monitor::kToshibaCore, 0x74, "cd -i", "", 0x54},
      {Monitor::kToshibaCore, 0x74, "cd -d", "", 0x64},
      {Monitor::kToshibaCore, 0x74, "cd -b", "", 0x44},
      {Monitor::kToshibaCore, 0x44, "ce -i", "", 0x64},
      {Monitor::kToshibaCore, 0x44, "ce -b", "", 0x74},
      {Monitor::kNuvexCore, 0x40, "ce -d", "", 0x50},
      {Monitor::kToshibaCore, 0x74, "cd", CacheState("enabled", "enabled"), 0x74},
      {Monitor::kToshibaCore, 0x54, "cd -x", CacheState("disabled", "enabled"), 0x54},
      {Monitor::kNuvexCore, 0x64, "ce -q", CacheState("enabled", "disabled"), 0x64},
      {Monitor::kToshibaCore, 0x74, "ce -l", CacheState("enabled", "enabled"), 0x74},
      {Monitor::kNuvexCore, 0x70, "cd -l", toshibaOnly, 0x70},
      // A core without the register: nothing written, both shown enabled.
      {0x00000230, 0x00, "cd -b", "", 0x00},
      {0x00000230, 0x00, "cd", CacheState("enabled", "enabled"), 0x00},
      {Monitor::kToshibaCore, 0x74, "cd i", disableUsage, 0x74},
      {Monitor::kToshibaCore, 0x74, "cd -i -d", disableUsage, 0x74},
      {Monitor::kToshibaCore, 0x74, "ce d", enableUsage, 0x74},
  };
  for (const Case& c : cases) {
    Monitor::core_id = c.core;
    Board::WriteConfiguration(c.before);
    EXPECT_EQ(Run(c.line), c.shown) << c.line << " on " << std::hex << c.core;
    EXPECT_EQ(Board::ReadConfiguration(), c.after) << c.line << " on " << std::hex << c.core;
  }
}

TEST_F(CacheCommandTest, LockingHalfTheDataCacheSetsTheLockBitAroundTheLoads) {
  using Board::CacheOperationKind;
  Board::StartRecordingCacheOperations();
  EXPECT_EQ(Run("cd -l"), "");
  // The lock bit is set once and cleared again, and the configuration register is not written, so
  // the command leaves no lasting change in either register.
  EXPECT_EQ(Board::StopRecordingCacheOperations(),
            (std::vector<Board::CacheOperation>{{CacheOperationKind::kCacheLockWrite, 0x100},
                                                {CacheOperationKind::kCacheLockWrite, 0}}));
}

TEST_F(CacheCommandTest, TheCachesAreConfiguredForTheCore) {
  using Board::CacheOperationKind;
  struct Case {
    uint32_t core;
    std::vector<Board::CacheOperation> writes;
  };
  // The Nuvex core gets 0x70 and no write of the lock register, and a core of another kind gets no
  // writes at all.
  const Case cases[] = {
      {Monitor::kToshibaCore,
       {{CacheOperationKind::kConfigurationWrite, 0x74}, {CacheOperationKind::kCacheLockWrite, 0}}},
      {Monitor::kNuvexCore, {{CacheOperationKind::kConfigurationWrite, 0x70}}},
      {0x00000230, {}},
  };
  for (const Case& c : cases) {
    Monitor::core_id = c.core;
    // Cleared first, so the 4096 found below must come from config_cache, even for the core whose
    // registers it does not write.
    Monitor::icache_size = 0u;
    Board::StartRecordingCacheOperations();
    Monitor::config_cache();
    EXPECT_EQ(Board::StopRecordingCacheOperations(), c.writes) << std::hex << c.core;
    EXPECT_EQ(Monitor::icache_size.Get(), 4096u);
    EXPECT_EQ(Monitor::dcache_size.Get(), 1024u);
  }
}

TEST_F(OstraMiscellaneousTest, TheMonitorsSectionsAreShownAsItRunsAtThem) {
  // The bss section starts where the data section ends, at 0x800040e0. These are fixed addresses
  // of the monitor's memory layout, not addresses in the test program.
  EXPECT_EQ(Run("gbss"), Console("bss section addresses\nstart: 0x800040e0\nend: 0x8000c204\n"));
  EXPECT_EQ(Run("getdatasection"), Console("data section addresses\nstart: 0x80002400\nend: 0x800040e0\n"));
  EXPECT_EQ(Run("gdata 1"), Console("Usage: getdatasection:\tgetdatasection|gdata\n"));
}

// Only its address is used, to recognise the installed hook.
void SomeHook() {}

class ClientSaveTest : public OstraMiscellaneousTest {
 protected:
  // With this segment as default the short address 100000 in a command means 0xA0100000, the block
  // the checks read.
  ClientSaveTest() { Monitor::default_seg = 0xA0000000; }
  // The load command can leave a hook installed and extern_brk set, and both are global.
  ~ClientSaveTest() override {
    install_normal_int(nullptr);
    Monitor::clr_extern_brk();
  }
  static uint32_t Word(uint32_t address) { return Monitor::BusLoad(address, 4); }
};

// The block's layout, written out by hand: client registers from 0, the
// exception's from 0x140, the immediate hook at 0x280, the normal one at
// 0x284, the words at 0-0xFC from 0x288.
TEST_F(ClientSaveTest, TheClientsStateGoesToMemoryAndComesBack) {
  // Register n is saved at offset 4 * n, so register 5 belongs at 0x14.
  Monitor::client_regs[5] = 0x11110005u;
  Monitor::client_regs[Monitor::R_EPC] = 0x80012340u;
  Monitor::except_regs[Monitor::R_CAUSE] = 0x00000024u;
  // The second and the last word of this group bound the saved low memory: 0xFC is the last word
  // that is kept, landing at 0x288 + 0xFC = 0x384.
  Board::Store32(Address(0x80), 0x3C1A8000u);
  Board::Store32(Address(0xFC), 0x0000000Du);
  install_normal_int(&SomeHook);
  EXPECT_EQ(Run("cls 100000"), "");
  const uint32_t block = 0xA0100000;
  EXPECT_EQ(Word(block + 0x14), 0x11110005u);
  EXPECT_EQ(Word(block + 0x100), 0x80012340u);
  EXPECT_EQ(Word(block + 0x140 + 4 * Monitor::R_CAUSE), 0x24u);
  // Hooks are recorded as flags and not as addresses: 0 for none, 1 for the installed normal hook.
  EXPECT_EQ(Word(block + 0x280), 0u);
  EXPECT_EQ(Word(block + 0x284), 1u);
  EXPECT_EQ(Word(block + 0x288 + 0x80), 0x3C1A8000u);
  EXPECT_EQ(Word(block + 0x288 + 0xFC), 0xDu);
  // The parts add up to 0x288 + 0x100 = 0x388, which is 904 bytes, so this is the first word
  // behind the block.
  EXPECT_EQ(Word(block + 0x388), 0u) << "904 bytes, nothing after";

  // Everything saved is wiped, so the values found after the load can only have come from the
  // block.
  Monitor::client_regs[5] = 0u;
  Monitor::client_regs[Monitor::R_EPC] = 0u;
  Monitor::except_regs[Monitor::R_CAUSE] = 0u;
  Board::Store32(Address(0x80), 0u);
  Board::Store32(Address(0xFC), 0u);
  EXPECT_EQ(Run("cll a0100000"), "");
  EXPECT_EQ(Monitor::client_regs[5].Get(), 0x11110005u);
  EXPECT_EQ(Monitor::client_regs[Monitor::R_EPC].Get(), 0x80012340u);
  EXPECT_EQ(Monitor::except_regs[Monitor::R_CAUSE].Get(), 0x24u);
  EXPECT_EQ(Board::Load32(Address(0x80)), 0x3C1A8000u);
  EXPECT_EQ(Board::Load32(Address(0xFC)), 0xDu);
  EXPECT_EQ(InstalledNormalInterrupt(), &SomeHook);
  EXPECT_EQ(Monitor::extern_brk, 1u);

  // Clears just the normal hook's flag in the saved block, to show that loading acts on the flag
  // in both directions.
  Monitor::BusStore(block + 0x284, 4, 0);
  Run("cll a0100000");
  EXPECT_EQ(InstalledNormalInterrupt(), nullptr) << "a hook recorded as clear is removed";
}

TEST_F(ClientSaveTest, AnAddressThatCannotHoldTheBlockChangesNothing) {
  EXPECT_EQ(Run("cls"), Console("Usage: client save:\tclient_save|cls ADDRESS\n"));
  EXPECT_EQ(Run("cll 100000 4"), Console("Usage: client load:\tclient_load|cll ADDRESS\n"));
  EXPECT_EQ(Run("cll 10000x"), Console("Usage: client load:\tclient_load|cll ADDRESS\n"));
  Monitor::client_regs[5] = 0x55u;
  // The block would run past the end of RAM.
  EXPECT_THROW(Run("cll a03fff00"), Monitor::ReenterMonitor);
  EXPECT_EQ(a.TakeSent(), Console("\nBus error: no memory at 0xa03fff00\n"));
  EXPECT_THROW(Run("cls a0100002"), Monitor::ReenterMonitor);
  // Run() is left by the exception before it can take the output, so the text is fetched here.
  EXPECT_EQ(a.TakeSent(), Console("\nAddress error: 0xa0100002 is not word aligned\n"));
  // The register and extern_brk still hold their old values, so the address was rejected before
  // anything was copied from it.
  EXPECT_EQ(Monitor::client_regs[5].Get(), 0x55u);
  EXPECT_EQ(Monitor::extern_brk, 0u);
}

// The low words decide only when the high bytes are equal. Otherwise the high byte that is less
// than half a turn ahead is the later one: 0x8F is 0x7F ahead of 0x10 and gives 1, while 0x91 is
// 0x81 ahead and gives -1. At exactly half a turn the numerically smaller byte counts as later, so
// 0x10 against 0x90 gives 1.
TEST(CompareTimesTest, HighBytesCompareModulo256) {
  struct Case {
    uint32_t high1, low1, high2, low2;
    int32_t expected;
  };
  const Case cases[] = {
      {0x10, 5, 0x10, 5, 0},           {0x10, 6, 0x10, 5, 1},   {0x10, 5, 0x10, 6, -1},
      {0x11, 0, 0x10, 0xFFFFFFFF, 1},  {0x10, 5, 0x90, 7, 1},   {0x90, 7, 0x10, 5, -1},
      {0x80, 0, 0x00, 0, -1},          {0xFF, 0, 0x00, 0, -1},  {0x00, 0, 0xFF, 0, 1},
      {0x8F, 0, 0x10, 0, 1},           {0x91, 0, 0x10, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Monitor::CompareTimes(c.high1, c.low1, c.high2, c.low2), c.expected)
        << std::hex << c.high1 << "," << c.low1 << " against " << c.high2 << "," << c.low2;
}

class SetRtcTest : public OstraMiscellaneousTest {
 protected:
  SetRtcTest() {
    // Numbers in the command lines are read as hexadecimal, so "5 100" means high byte 5 and low
    // word 0x100.
    Monitor::default_base = 16;
    Board::ResetDeviceRegisters();
  }
  ~SetRtcTest() override { Board::ResetDeviceRegisters(); }
  // The high part is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
  // undefined in C++.
  static void SetClock(uint32_t high, uint32_t low) { Board::SetClockTicks(uint64_t(high) << 32 | low); }
  // Masking with the modulus less one drops the bits above the counter's width; it relies on the
  // modulus being a power of two.
  static uint64_t Clock() { return Board::ClockTicks() & (Board::kClockCounterModulus - 1); }
  static std::string Report(const char* current, const char* setting, const char* now, const char* between = "") {
    return Console(std::string("Current clock is ") + current + "\nSetting clock to " + setting + "\n" + between +
                   "Clock is now at " + now + "\n");
  }
};

TEST_F(SetRtcTest, RoughSettingMovesTheHighByteUpOrDown) {
  struct Case {
    uint32_t high, low;
    const char* line;
    std::string shown;
    uint64_t after;
  };
  // Only the high byte is changed and the low word keeps its value, so the result can miss the
  // target by nearly a full low word. From low word 0x1000 a target of 5, 0x100 is passed at high
  // byte 5, so downward setting stops at 4 and upward setting takes 5. From 0x80 downward setting
  // can use 5, as 0x80 is still before 0x100.
  const Case cases[] = {
      // Downward (the default): at or before the moment before the time.
      {0x00, 0x1000, "setrtc 5 100", Report("0x00, 0x00001000", "0x05, 0x00000100", "0x04, 0x00001000"),
       0x0400001000},
      {0x00, 0x0080, "setrtc -r -b 5 100", Report("0x00, 0x00000080", "0x05, 0x00000100", "0x05, 0x00000080"),
       0x0500000080},
      // Upward: at or after it.
      {0x00, 0x1000, "setrtc -a 5 100", Report("0x00, 0x00001000", "0x05, 0x00000100", "0x05, 0x00001000"),
       0x0500001000},
      {0x01, 0x1000, "setrtc -A 3 2000", Report("0x01, 0x00001000", "0x03, 0x00002000", "0x04, 0x00001000"),
       0x0400001000},
      // Through the counter's wrap; one word keeps the high byte shown.
      {0xFE, 0x10, "setrtc -a 2 0", Report("0xFE, 0x00000010", "0x02, 0x00000000", "0x02, 0x00000010"),
       0x0200000010},
      {0x07, 0x10, "setrtc -a 20", Report("0x07, 0x00000010", "0x07, 0x00000020", "0x08, 0x00000010"),
       0x0800000010},
      // The exact method is not there: the clock stays.
      {0x03, 0x10, "setrtc -e 5", Report("0x03, 0x00000010", "0x03, 0x00000005", "0x03, 0x00000010",
                                         "-e option not working (may never work).\n"),
       0x0300000010},
  };
  for (const Case& c : cases) {
    SetClock(c.high, c.low);
    EXPECT_EQ(Run(c.line), c.shown) << c.line;
    EXPECT_EQ(Clock(), c.after) << c.line;
    EXPECT_EQ(Board::ReadClockRegister(Board::kClockControlRegister), 0u) << c.line << ": the control as it was";
  }
}

TEST_F(SetRtcTest, FastCountBitsStayOnlyWithF) {
  SetClock(0x01, 0x10);
  // A bit already set in the control register must come through both commands. With -f the bits
  // 0xC0 stay on beside it, giving 0xD0.
  Board::WriteClockRegister(Board::kClockControlRegister, 0x10);
  Run("setrtc -a 2 0");
  EXPECT_EQ(Board::ReadClockRegister(Board::kClockControlRegister), 0x10u);
  Run("setrtc -f -a 3 0");
  EXPECT_EQ(Board::ReadClockRegister(Board::kClockControlRegister), 0xD0u);
  // Two settings later the low word is still 0x10; only the high byte has moved.
  EXPECT_EQ(Clock(), 0x0300000010u);
}

TEST_F(SetRtcTest, WithoutAValueOrWithBadWordsTheClockStays) {
  const std::string usage = Console("Usage: setRTC:\t\tsetrtc -r [-a|-b] [-f] [highByte] lowLong\n");
  SetClock(0x12, 0x345);
  // Without arguments the current time is printed ahead of the usage. The faulty lines below, and
  // -r without a value, get the usage alone.
  EXPECT_EQ(Run("setrtc"), Console("Current clock is 0x12, 0x00000345\n") + usage);
  for (const char* line : {"setrtc -x 5", "setrtc 1 2 3", "setrtc 5q", "setrtc -a 1 2x", "setrtc -r"})
    EXPECT_EQ(Run(line), usage) << line;
  EXPECT_EQ(Clock(), 0x1200000345u);
}

class IoControllerTest : public OstraMiscellaneousTest {
 protected:
  IoControllerTest() {
    Monitor::default_base = 16;
    Board::ResetDeviceRegisters();
  }
  // The identification and the device registers belong to the board, so they are put back for the
  // tests that follow.
  ~IoControllerTest() override {
    Board::SetIoControllerId(Board::kDefaultIoControllerId);
    Board::ResetDeviceRegisters();
    Monitor::platform_type = 5u;
  }
  static uint32_t Reg(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
};

TEST_F(IoControllerTest, WbrWritesOneRegisterInOneCommandWord) {
  Board::StartRecordingRegisterWrites();
  EXPECT_EQ(Run("wbr 9 0x8c3"), "");
  const std::vector<Board::RegisterWrite> writes = Board::StopRecordingRegisterWrites();
  std::vector<uint32_t> commands;
  for (const Board::RegisterWrite& w : writes)
    if (w.address == Board::kSystemControllerRegisterBlock + Board::kSibSf0AuxRegister) commands.push_back(w.value);
  // One store carries both the register number and the value, whose 0x08C3 is the low half of the
  // word. A second command to the bus would make the list longer and fail the comparison.
  EXPECT_EQ(commands, (std::vector<uint32_t>{0x4C0008C3}));
  EXPECT_EQ(Board::IoControllerRegister(9), 0x8C3);
  EXPECT_EQ(Reg(OstraRegister::kMasterClock) & Board::kSibClockBit, 0u) << "the bus clock as it was";
  EXPECT_EQ(Reg(Board::kSibControlRegister) & Board::kSibEnableBit, 0u);
  EXPECT_EQ(Run("wbr 10 5000"), "");
  EXPECT_EQ(Board::IoControllerRegister(10), 0x5000) << "the number in decimal, the value in the radix";
  const std::string usage = Console("Usage: write corra regs :\twbr <ADDRESS> <value> \n");
  // Covers a missing and a surplus word, a register number above 15, a value wider than 16 bits,
  // and malformed numbers.
  for (const char* line : {"wbr 9", "wbr 9 1 2", "wbr 16 1", "wbr 9 10000", "wbr x 1", "wbr 9 1q"})
    EXPECT_EQ(Run(line), usage) << line;
  EXPECT_EQ(Board::IoControllerRegister(9), 0x8C3);
}

TEST_F(IoControllerTest, DbregsShowsTheSixteenRegistersInOrder) {
  Run("wbr 0 2");
  Run("wbr 15 abcd");
  std::string expected;
  for (uint32_t number = 0; number < 16; ++number) {
    // Register 12 answers with the chip's identification, and 0 and 15 hold what was just written.
    // The rest read 0 after the reset in the fixture.
    const uint32_t value = number == 0 ? 2 : number == 12 ? Board::kDefaultIoControllerId : number == 15 ? 0xABCD : 0;
    char line[40];
    std::snprintf(line, sizeof line, "Corra reg %2u\t0x%x \n", number, value);
    expected += line;
  }
  EXPECT_EQ(Run("dbr"), Console(expected));
  EXPECT_EQ(Run("dbregs 1"), Console("Usage: dump corra regs:\tdbr\n"));
}

TEST_F(IoControllerTest, TouchInitResetsTheChipAndBringsItUpForTheBoardAndChip) {
  struct Case {
    uint32_t kind;
    uint16_t id;
    const char* idShown;
    uint32_t ioData, telecomB, adc;
    uint32_t touchCfg, adcAfter;
    // Either 2 or 3. The other register of the pair is 5 less this number, and it must stay 0.
    uint32_t penEdgeRegister;
  };
  const Case cases[] = {
      {5, 0x1002, "0x1002", 0x0002, 0x2800, 0x0002, 0x00C3, 0x0002, 2},
      // A chip whose identification's top bits are 0 is trimmed; sign
      // extension shows in its identification.
      {2, 0x0003, "0x3", 0x0202, 0x2000, 0x5000, 0x08C3, 0x5000, 3},
      {4, 0x8001, "0xffff8001", 0x0002, 0x2800, 0x0000, 0x00C3, 0x0000, 3},
  };
  for (const Case& c : cases) {
    Board::ResetDeviceRegisters();
    Board::SetIoControllerId(c.id);
    Monitor::platform_type = c.kind;
    // The command prints the client's status register, so it gets a known value to compare.
    Monitor::client_regs[Monitor::R_SR] = 0x1000FF01u;
    // A mark in a register that the command is not expected to set: finding 0 there afterwards
    // shows that the chip was reset.
    Run("wbr 11 55");
    Board::DriveClockFromHost(true);  // the waits between the steps
    const std::string shown = Run("tin");
    Board::DriveClockFromHost(false);
    char expected[1200];
    // Each line shows the value read back and, in brackets, the one it should be. On a working
    // chip the two agree, so the case's numbers are passed twice.
    std::snprintf(expected, sizeof expected,
                  "corraID = %s\nclient status reg: 0x1000ff01\n"
                  "IOData readback: 0x%x (0x%x)\nIODir readback: 0x202 (0x202)\nIOData readback: 0x%x (0x%x)\n"
                  "TelecomCfgA readback: 0x28 (0x28)\nTelecomCfgB readback: 0x%x (0x%x)\n"
                  "SoundCfgA readback: 0x6 (0x6)\nSoundCfgB readback: 0x2000 (0x2000)\n"
                  "TouchCfg readback: 0x0 (0x0)\nAdcCfg readback: 0x%x (0x%x)\n"
                  "PosIntEn readback: 0x0 (0x0)\nNegIntEn readback: 0x0 (0x0)\n",
                  c.idShown, c.ioData, c.ioData, c.ioData, c.ioData, c.telecomB, c.telecomB, c.adc, c.adc);
    EXPECT_EQ(shown, Console(expected)) << c.id;
    EXPECT_EQ(Board::IoControllerRegister(11), 0) << "the chip was reset";
    // The printed read-back of this register is 0, but it ends up with touchCfg: the final setting
    // follows after the read-backs.
    EXPECT_EQ(Board::IoControllerRegister(9), c.touchCfg) << c.id;
    EXPECT_EQ(Board::IoControllerRegister(10), c.adcAfter) << c.id;
    EXPECT_EQ(Board::IoControllerRegister(c.penEdgeRegister), 0x2000) << c.id;
    EXPECT_EQ(Board::IoControllerRegister(5 - c.penEdgeRegister), 0) << c.id;
    EXPECT_NE(Reg(OstraRegister::kInterrupt1Enable) & 0x40, 0u) << "the pen's interrupt on";
    EXPECT_EQ(Reg(OstraRegister::kMasterClock) & Board::kSibClockBit, 0u) << "the bus stopped";
    EXPECT_EQ(Reg(Board::kSibControlRegister), 0x00A79902u);
  }
}

}  // namespace
