// The flash programmer and "pf" over the board's flash chip models.
#include "monitor/OstraFlashProg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Board/DeviceAddressDecode.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/CardMemory.h"
#include "Platform/Board/CardOverFlash.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/FlashChips.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "monitor/ConsoleLines.h"
#include "monitor/OstraMiscellaneous.h"

namespace {

using namespace monitortest;

// Where the space keeps physical RAM address 0x100000, which the commands name.
constexpr uint32_t kSource = Board::RAMAddressOfPhysical(0x100000).Value();
// Flash() subtracts this base from an address to get an index into the flash contents, so the
// addresses the tests compare must be uncached ones, such as 0xBFC40000.
constexpr uint32_t kFlashBase = Board::kFlashUncachedBase.Value();
// A multiple of 0x40000, the largest block size expected below, so a request here starts on a
// block boundary for each chip type in the tests.
constexpr uint32_t kDestination = 0xBFC40000;

// Board and monitor settings are globals that outlive a test, so the constructor sets a known
// starting state and the destructor puts the usual one back. Tests that change the bank type or
// the platform type rely on that.
class OstraFlashProgTest : public ::testing::Test, public ConsoleFixture {
 protected:
  OstraFlashProgTest() {
    Monitor::init_cmd_tab();
    Monitor::default_seg = 0;
    // The board kind without flash power switching: the clock stands still
    // in a unit test, and the power waits are timed by it.
    Monitor::platform_type = 4;
    Board::SetFlashBankType(Board::PageBufferBankType(0x89898989, 0xA0A0A0A0));
    // Zero is neither the 0xFF of an erased byte nor a word of the source pattern, so an untouched
    // area can be told from an erased or a programmed one.
    Board::SetFlashContents(std::vector<uint8_t>(Board::kFlashSize, 0x00));
    // Each word carries its own offset, for example 0x5A000400 at offset 0x400, so data copied
    // from or to the wrong place fails the comparison. The fill covers 0x40000 bytes because the
    // page writers copy a whole block even for a small request.
    for (uint32_t i = 0; i < 0x40000; i += 4) Board::Store32(Address(kSource + i), 0x5A000000 | i);
  }
  ~OstraFlashProgTest() override {
    Monitor::platform_type = 5;
    Board::SetFlashBankType(Board::PageBufferBankType(0x89898989, 0xA0A0A0A0));
    Board::EraseFlashContents();
  }
  // Takes the output along with running the line, so what one command printed does not turn up in
  // the result of the next.
  std::string Run(const char* line) {
    Monitor::execute_cmd_str(line, Monitor::work_cmd_table);
    return a.TakeSent();
  }
  // Copies count bytes out of the bank. There is no bounds check: the address must not lie below
  // kFlashBase, and the range must end within the flash contents.
  static std::vector<uint8_t> Flash(uint32_t address, uint32_t count) {
    const std::vector<uint8_t> flash = Board::FlashContents();
    const auto first = flash.begin() + (address - kFlashBase);
    return {first, first + count};
  }
  // Loads byte by byte in address order, so the result compares directly with Flash() whatever the
  // byte order of the host.
  static std::vector<uint8_t> Ram(uint32_t address, uint32_t count) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < count; ++i) bytes.push_back(Board::Load8(Address(address + i)));
    return bytes;
  }
  // Both numbers are passed on even when the format uses one of them; printf formatting ignores
  // surplus arguments. The finished text must fit in 199 characters, or it is cut and the
  // comparison fails.
  static std::string Text(const char* format, uint32_t first, uint32_t second = 0) {
    char text[200];
    std::snprintf(text, sizeof text, format, first, second);
    return Console(text);
  }
};

// The writer FlashWrite picks for the identified configuration.
std::string WriteMethod() {
  using namespace Monitor;
  // The chip type decides first, so the page and bus flags count only for the other chips. The
  // answer comes from globals, so it describes the bank FlashProgram worked on last.
  if (flash_type == kFlashFujitsu) return "word with polling";
  if (flashWriteUsingPageMode) return wordWideFlashBus ? "page, 16-bit bus" : "page, 32-bit bus";
  return wordWideFlashBus ? "none" : "two bytes";
}

// Runs one request of 0x800 bytes against each bank and checks the identification, the chosen
// writer and the flash contents together.
TEST_F(OstraFlashProgTest, EachChipTypeIsIdentifiedAndProgrammed) {
  struct Case {
    Board::FlashBankType bank;
    uint32_t type;
    uint32_t blockSize;
    std::string method;
    int32_t result;
  };
  // The block size follows how often the identification repeats across the 32-bit word, at 0x10000
  // for each repetition: 0x49494949 repeats four times and gives 0x40000, 0x22492249 twice and
  // gives 0x20000, and 0x008966A0 holds it once and gives 0x10000.
  const Case cases[] = {
      {Board::DataPollingBankType(0x22C422C4), 2, 0x20000, "word with polling", 0},
      {Board::DataPollingBankType(0x22492249), 2, 0x20000, "word with polling", 0},
      {Board::DataPollingBankType(0xC4C4C4C4), 2, 0x40000, "word with polling", 0},
      {Board::DataPollingBankType(0x49494949), 2, 0x40000, "word with polling", 0},
      {Board::PageBufferBankType(0x89898989, 0xA2A2A2A2), 1, 0x40000, "two bytes", 0},
      {Board::PageBufferBankType(0x89898989, 0xA0A0A0A0), 1, 0x40000, "page, 32-bit bus", 0},
      {Board::PageBufferBankType(0x8989A0A0, 0), 1, 0x20000, "page, 16-bit bus", 0},
      {Board::PageBufferBankType(0x8989A2A2, 0), 1, 0x20000, "none", 4},
      {Board::PageBufferBankType(0x00890089, 0x00A000A0), 1, 0x20000, "page, 32-bit bus", 0},
      {Board::PageBufferBankType(0x008966A0, 0), 1, 0x10000, "page, 16-bit bus", 0},
  };
  for (const Case& c : cases) {
    Board::SetFlashBankType(c.bank);
    // Zeroed again for each case, since otherwise the data programmed by the previous bank could
    // satisfy the comparison.
    Board::SetFlashContents(std::vector<uint8_t>(Board::kFlashSize, 0x00));
    const std::string label = std::to_string(c.bank.makerUnit) + "/" + std::to_string(c.bank.deviceUnit);
    // The results these tests see are 0 for done, 2 for refused arguments, 3 for unknown chips and
    // 4 for a block that could not be erased or written. The fourth argument switches the messages
    // on.
    EXPECT_EQ(Monitor::FlashProgram(kSource, kDestination, 0x800, 1, 0), c.result) << label;
    EXPECT_EQ(Monitor::flash_type, c.type) << label;
    EXPECT_EQ(Monitor::blockSize, c.blockSize) << label;
    EXPECT_EQ(WriteMethod(), c.method) << label;
    // The bank without a writer ends with result 4, and no contents are expected of it.
    if (c.result == 0) {
      // Page writers and the two-byte writer write whole blocks; the
      // polling writer the count rounded to words.
      const uint32_t written = c.type == 2 ? 0x800 : c.blockSize;
      EXPECT_EQ(Flash(kDestination, written), Ram(kSource, written)) << label;
      // The word just after the written range shows how far the erase went. For type 2 it still
      // lies in the erased block and reads 0xFF; for type 1 it is the first word of the next
      // block, for example 0xBFC60000 after a 0x20000 block, and keeps its 0x00.
      EXPECT_EQ(Flash(kDestination + written, 4), std::vector<uint8_t>(4, c.type == 2 ? 0xFF : 0x00)) << label;
    }
    a.TakeSent();
  }
}

TEST_F(OstraFlashProgTest, UnknownChipsAreReportedAndLeftAlone) {
  // The maker and device words match none of the banks in the identification test, so each address
  // the programmer tries leaves it without a known type.
  Board::SetFlashBankType({Board::FlashFamily::kPageBuffer, 4, 4, 0x12121212, 0x34343434, 1, 0x40000, true, true, 2,
                           4, false});
  EXPECT_EQ(Monitor::FlashProgram(kSource, kDestination, 0x100, 1, 0), 3);
  // The last try is at 0xBF000000, where no chip answers.
  EXPECT_EQ(a.TakeSent(), Console("=== Unknown type of flash: makerID = 0x00000000, deviceID = 0x00000000\n"));
  // Still zero, so nothing was erased before the identification gave up.
  EXPECT_EQ(Flash(kDestination, 4), std::vector<uint8_t>(4, 0x00));
  EXPECT_EQ(Monitor::FlashProgram(kSource, kDestination, 0x100, 0, 0), 3);
  EXPECT_EQ(a.TakeSent(), "") << "silent without messages";
}

TEST_F(OstraFlashProgTest, PfProgramsTheRangeInWordsByDefault) {
  char line[80];
  // A count after the slash is in units of the access size, words by default: 0x100 words are the
  // 0x400 bytes of the message.
  std::snprintf(line, sizeof line, "pf %x/0x100 bfc40000", kSource);
  EXPECT_EQ(Run(line), Console("Programming flash: 0x400 bytes starting at 0xBFC40000\n"));
  EXPECT_EQ(Flash(kDestination, 0x40000), Ram(kSource, 0x40000)) << "the whole block";
  // The end of a from-to range is exclusive, so addresses 0x10 apart give 0x10 bytes with -b.
  std::snprintf(line, sizeof line, "pf -b %x-%x bfc80000", kSource, kSource + 0x10);
  EXPECT_EQ(Run(line), Console("Programming flash: 0x10 bytes starting at 0xBFC80000\n"));
  // A lone argument leaves the destination missing, and the next line has a malformed number; both
  // end in the usage text.
  EXPECT_EQ(Run("pf bfc40000"), Console("Usage: program flash:\tpf [-w|-h|-b] RANGE destination\n"));
  EXPECT_EQ(Run("pf 100q bfc40000"), Console("Usage: program flash:\tpf [-w|-h|-b] RANGE destination\n"));
}

// The desk's downloader stages a block at 0x00100000 (RAM as the core sees
// it, main RAM here) and names the flash by its alias 0xB3C40000: the
// programmer reaches both through the device's decode.
TEST_F(OstraFlashProgTest, PfReachesTheBankAndTheRamByTheirProcessorAliases) {
  // 0x10000 words make 0x40000 bytes. The message repeats the destination as it was typed, while
  // the data is looked for at the uncached address 0xBFC40000.
  EXPECT_EQ(Run("pf 0x100000/0x10000 0xb3c40000"), Console("Programming flash: 0x40000 bytes starting at 0xB3C40000\n"));
  EXPECT_EQ(Flash(kDestination, 0x40000), Ram(kSource, 0x40000));
  // The same RAM and the same bank under two further aliases: a0100000 reads the pattern at
  // physical 0x100000, and 93c80000 lands at 0xBFC80000.
  EXPECT_EQ(Run("pf a0100000/0x10 93c80000"), Console("Programming flash: 0x40 bytes starting at 0x93C80000\n"));
  EXPECT_EQ(Flash(0xBFC80000, 0x40), Ram(kSource, 0x40));
}

TEST_F(OstraFlashProgTest, BadRequestsAreRefusedBeforeTouchingTheFlash) {
  struct Case {
    const char* line;
    std::string message;
  };
  char zero[80], unaligned[80], unreadable[80];
  std::snprintf(zero, sizeof zero, "pf %x/0 bfc40000", kSource);
  std::snprintf(unaligned, sizeof unaligned, "pf %x/4 bfc40100", kSource);
  // The request is for 4 words, or 0x10 bytes, yet the refusal names 0x40000: the source must be
  // readable for the whole block that would be written.
  std::snprintf(unreadable, sizeof unreadable, "pf %x/4 bfc40000", 0x30000000u);
  const Case cases[] = {
      {zero, "Programming flash: 0x0 bytes starting at 0xBFC40000\n"
             "=== Error: FlashProgram passed 0 as numberOfBytes parameter.\n=== Flash programming error!\n"},
      {unaligned, "Programming flash: 0x10 bytes starting at 0xBFC40100\n"
                  "=== Error: FlashProgram has unaligned destPtr (0xBFC40100)\n=== Flash programming error!\n"},
      // A source where no memory is: refused, not read.
      {unreadable, "Programming flash: 0x10 bytes starting at 0xBFC40000\n"
                   "=== Error: FlashProgram cannot read its source at 0x30000000 (0x40000 bytes)\n"
                   "=== Flash programming error!\n"},
  };
  for (const Case& c : cases) {
    // An unchanged erase count shows that the refusal came before the erase, which could not have
    // been undone.
    const uint32_t erases = Board::FlashErasesMade();
    EXPECT_EQ(Run(c.line), Console(c.message)) << c.line;
    EXPECT_EQ(Board::FlashErasesMade(), erases) << c.line;
  }
  // Called directly with messages off, the same two mistakes give result 2.
  EXPECT_EQ(Monitor::FlashProgram(kSource, 0xBFC40100, 4, 0, 0), 2);
  EXPECT_EQ(Monitor::FlashProgram(kSource, kDestination, 0, 0, 0), 2);
}

TEST_F(OstraFlashProgTest, AFailedVerifyIsWrittenOnceMore) {
  // One lost program spoils the first verify; none is left to lose on the second attempt, so that
  // one succeeds.
  Board::DropNextFlashPrograms(1);
  EXPECT_EQ(Monitor::FlashProgram(kSource, kDestination, 0x400, 1, 0), 0);
  EXPECT_EQ(a.TakeSent(), Text("=== Failed flash verify 0x%08X from 0x%08X\n\tTrying to write again...\n",
                               kDestination, kSource) +
                              Text("=== Second attempt worked okay at 0x%08X from 0x%08X\n", kDestination, kSource));
  EXPECT_EQ(Flash(kDestination, 0x400), Ram(kSource, 0x400));

  // Every page of the first write and one of the second: the second
  // attempt fails too, and the next block is not touched.
  Board::DropNextFlashPrograms(0x40000 / 0x400 + 1);
  char line[80];
  // 0x20000 words are 0x80000 bytes, two blocks of 0x40000, so there is a second block that must
  // stay untouched after the first one fails.
  std::snprintf(line, sizeof line, "pf %x/0x20000 bfc40000", kSource);
  const uint32_t erases = Board::FlashErasesMade();
  EXPECT_EQ(Run(line),
            Console("Programming flash: 0x80000 bytes starting at 0xBFC40000\n") +
                Text("=== Failed flash verify 0x%08X from 0x%08X\n\tTrying to write again...\n", kDestination,
                     kSource) +
                Text("=== Second attempt failed at 0x%08X from 0x%08X\n", kDestination, kSource) +
                Console("=== Flash programming error!\n"));
  // One erase for two attempts: the retry writes again without erasing, and the second block was
  // not begun.
  EXPECT_EQ(Board::FlashErasesMade(), erases + 1);

  // The polling writer retries each word itself.
  Board::SetFlashBankType(Board::DataPollingBankType(0x22492249));
  Board::DropNextFlashPrograms(3);
  EXPECT_EQ(Monitor::FlashProgram(kSource, kDestination, 0x100, 1, 0), 0);
  // The three lost programs were made good inside the writer, so the block verify had nothing to
  // report.
  EXPECT_EQ(a.TakeSent(), "");
  EXPECT_EQ(Flash(kDestination, 0x100), Ram(kSource, 0x100));
}

TEST_F(OstraFlashProgTest, ChipsThatNeverFinishFailTheBlock) {
  Board::KeepFlashBusy(true);
  EXPECT_EQ(Monitor::FlashProgram(kSource, kDestination, 0x400, 1, 0), 4);
  EXPECT_EQ(a.TakeSent(),
            Text("=== Flash erase did not finish at 0x%08X from 0x%08X\n", kDestination, kSource));
  Board::KeepFlashBusy(false);
  // A polling chip that raises its time-out bit fails its word after the
  // eleventh attempt.
  Board::SetFlashBankType(Board::DataPollingBankType(0x22492249));
  // The erase has to succeed while the chips still respond, so that the failure below comes from
  // the write alone.
  EXPECT_EQ(Monitor::FlashErase(kDestination), 0);
  Board::KeepFlashBusy(true);
  // Here 0 reports the failed word, whereas 0 from FlashProgram means done.
  EXPECT_EQ(Monitor::FujitsuFlashWrite(kDestination, kSource, 8), 0);
}

TEST_F(OstraFlashProgTest, ASmallSectorOfDataPollingChipsErasesTheWholeArea) {
  struct Case {
    uint32_t device;
    uint32_t destination;
    uint32_t area;
  };
  // The area is the destination rounded down to 0x40000. 0xBFFE0000 lies 0x20000 into its area and
  // 0xBF810000 lies 0x10000 into its own, so the erase must also reach back before the
  // destination.
  const Case cases[] = {{0xC4C4C4C4, 0xBFFE0000, 0xBFFC0000}, {0x22492249, 0xBF810000, 0xBF800000}};
  for (const Case& c : cases) {
    Board::SetFlashBankType(Board::DataPollingBankType(c.device));
    Board::SetFlashContents(std::vector<uint8_t>(Board::kFlashSize, 0x00));
    EXPECT_EQ(Monitor::FlashProgram(kSource, c.destination, 0x100, 1, 0), 0);
    // The whole area is expected erased, with just the 0x100 source bytes laid in at the
    // destination's offset.
    std::vector<uint8_t> expected(0x40000, 0xFF);
    const std::vector<uint8_t> source = Ram(kSource, 0x100);
    std::copy(source.begin(), source.end(), expected.begin() + (c.destination - c.area));
    EXPECT_EQ(Flash(c.area, 0x40000), expected) << std::hex << c.device;
    // An area at the very start of the flash has no word before it, so the one behind it is
    // checked instead; otherwise it is the word before, here 0xBFFBFFFC.
    const uint32_t outside = c.area == kFlashBase ? c.area + 0x40000 : c.area - 4;
    EXPECT_EQ(Flash(outside, 4), std::vector<uint8_t>(4, 0x00)) << std::hex << c.device;
  }
}

TEST_F(OstraFlashProgTest, PowerIsSwitchedAroundEveryOperationOnOtherBoards) {
  Monitor::platform_type = 5;
  // With the power switching of this board kind the operation waits on the clock, which has to run
  // for the wait to end.
  Board::DriveClockFromHost(true);
  Board::StartRecordingRegisterWrites();
  Monitor::ClearStatus(kDestination);
  const std::vector<Board::RegisterWrite> writes = Board::StopRecordingRegisterWrites();
  Board::DriveClockFromHost(false);
  std::vector<uint32_t> power;
  // Keeps only the power bit 0x40000 of the register at offset 388, since other bits of it serve
  // other lines. One operation must leave exactly one switch on followed by one switch off.
  for (const Board::RegisterWrite& w : writes)
    if (w.address == Board::kSystemControllerRegisterBlock + 388) power.push_back(w.value & 0x40000);
  EXPECT_EQ(power, (std::vector<uint32_t>{0x40000, 0}));
}

// A board strapped to show slot 1's card over the flash: a source there,
// with the card selected, is copied by the card-overlap method, switching
// to the card for each read and to the flash for each program.
TEST_F(OstraFlashProgTest, ASourceInTheCardOverTheFlashIsCopiedWordByWord) {
  std::vector<uint8_t> image(Board::kSmallestCardSize);
  // The byte at offset 0x800 is 0x05, as 0x800 * 13 + 5 ends in 05, and the next ones are 0x12,
  // 0x1F and 0x2C. That is the first word, 0x05121F2C, expected among the writes below.
  for (uint32_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 13 + 5);
  std::string error;
  ASSERT_TRUE(Board::InsertCard(1, image, error)) << error;
  Board::StrapCardOverFlash(true);
  Board::DriveClockFromHost(true);  // the erase is a fixed wait of the clock
  Board::StartRecordingRegisterWrites();
  // The card's offset 0x800 is at 0xBF000800; in words, 0x100 is 0x400 bytes.
  EXPECT_EQ(Run("pf bf000800/0x100 bfc40000"),
            Console("Programming flash: 0x400 bytes starting at 0xBFC40000\n"
                    "Intel flash overlap case: Program from PCMCIA at 0xBFC40000 (length = 0x400 bytes)\n"));
  const std::vector<Board::RegisterWrite> writes = Board::StopRecordingRegisterWrites();
  // The board is put back before the checks, because the ASSERT_TRUE below leaves the test at once
  // when it fails.
  Board::DriveClockFromHost(false);
  Board::StrapCardOverFlash(false);
  Board::RemoveAllCards();
  EXPECT_EQ(Flash(kDestination, 0x400), std::vector<uint8_t>(image.begin() + 0x800, image.begin() + 0xC00));
  // 0x40000 less the 0x400 programmed bytes leaves 0x3FC00.
  EXPECT_EQ(Flash(kDestination + 0x400, 0x3FC00), std::vector<uint8_t>(0x3FC00, 0xFF))
      << "the rest of the block erased";
  EXPECT_EQ(Board::CardContents(1, 0), std::vector<uint8_t>()) << "removed";
  EXPECT_EQ(Board::LoadRegister(Board::kSystemControllerRegisterBlock) & 1, 0u) << "the card selected at the end";
  // Each word: the card selected for the read, the flash for the program.
  const Address configuration = Board::kSystemControllerRegisterBlock;
  // Finds the first program command; the checks below look at the two writes before it and the one
  // after it.
  size_t program = 0;
  while (program < writes.size() && writes[program].value != 0x40404040) ++program;
  // Without this check the indexes program - 2 and program + 1 could fall outside the list.
  ASSERT_TRUE(program >= 2 && program + 1 < writes.size());
  // Bit 0 of the configuration register selects the flash when set and the card when clear.
  // Comparing the entry with itself less that bit checks that it was clear, and the next write
  // must differ from it in that bit alone.
  EXPECT_EQ(writes[program - 2], (Board::RegisterWrite{configuration, 4, writes[program - 2].value & ~1u}));
  EXPECT_EQ(writes[program - 1], (Board::RegisterWrite{configuration, 4, writes[program - 2].value | 1u}));
  EXPECT_EQ(writes[program], (Board::RegisterWrite{Address(kDestination), 4, 0x40404040}));
  EXPECT_EQ(writes[program + 1], (Board::RegisterWrite{Address(kDestination), 4, 0x05121F2C}));
  uint32_t selections = 0;
  for (const Board::RegisterWrite& w : writes) selections += w.address == configuration;
  // For 0x100 words this makes 514 writes of the configuration register: 512 in the loop, one
  // before it and one after.
  EXPECT_EQ(selections, 2u + 2u * 0x100) << "the flash selected once, then two switches a word, then the card";
}

}  // namespace
