// The flash bank's chip state machines, driven through the register
// accessor layer with the command sequences the chips' data sheets give.
#include "Platform/Board/FlashChips.h"

#include <gtest/gtest.h>

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SystemControllerClock.h"

namespace {

using namespace Board;

// The bank is 8 MB from this address, and with the usual 32-bit bank four byte-wide chips sit side
// by side, which is why a command is repeated in each byte of a word. A test picks a bank type,
// sends command sequences as register stores, polls the status with loads, and returns the chips
// to array reads before it checks the data. Page-buffer types take bare commands, while
// data-polling types want an unlock sequence first. Type, contents and chip state belong to the
// whole program, so the fixture erases the flash around each test.
constexpr uint32_t kBase = 0xBF800000;

class FlashChipsTest : public ::testing::Test {
 protected:
  FlashChipsTest() { EraseFlashContents(); }
  ~FlashChipsTest() override {
    // Tests that set no type, such as the page buffer one, run on this type, so it has to be back
    // in place after a test that chose another.
    SetFlashBankType(PageBufferBankType(0x89898989, 0xA0A0A0A0));
    EraseFlashContents();
  }
  static uint32_t Read(uint32_t a) { return LoadRegister(Address(a)); }
  static void Write(uint32_t a, uint32_t v) { StoreRegister(Address(a), v); }
  static void Write16(uint32_t a, uint16_t v) { StoreRegister16(Address(a), v); }
  static void Unlock(uint32_t at) {
    // On the 32-bit bank each chip sees the offset divided by four: 0x2AA8 is its address 0xAAA
    // and 0x1550 its 0x554. The base passed in must be aligned so that adding these offsets leaves
    // their low bits intact.
    Write(at + 0x2AA8, 0xAAAAAAAA);
    Write(at + 0x1550, 0x55555555);
  }
  // Reads until bit 7 of every chip is set (at most 100 reads).
  static uint32_t ReadsUntilReady(uint32_t a, uint32_t ready) {
    // The count starts at 1, so the 0 returned at the end can only mean that the bank never became
    // ready. No clock is advanced here: the reads alone have to bring the operation to its end.
    for (uint32_t reads = 1; reads <= 100; ++reads)
      if ((Read(a) & ready) == ready) return reads;
    return 0;
  }
};

TEST_F(FlashChipsTest, IdentifierModeAnswersEachRowsCodes) {
  struct Case {
    uint32_t maker, device;  // as a 32-bit read at base and base + 4
  };
  // Where the device is 0, the first word already holds both codes, maker in the upper half and
  // device in the lower, and the word at base + 4 reads 0.
  const Case cases[] = {{0x89898989, 0xA2A2A2A2}, {0x89898989, 0xA0A0A0A0}, {0x8989A0A0, 0},
                        {0x8989A2A2, 0},          {0x00890089, 0x00A000A0}, {0x008966A0, 0}};
  for (const Case& c : cases) {
    SetFlashBankType(PageBufferBankType(c.maker, c.device));
    Write(kBase + 0x40000, 0x12345678);  // no command: the array is untouched
    Write(kBase, 0x90909090);
    EXPECT_EQ(Read(kBase), c.maker) << std::hex << c.maker;
    EXPECT_EQ(Read(kBase + 4), c.device) << std::hex << c.maker;
    Write(kBase, 0xFFFFFFFF);
    EXPECT_EQ(Read(kBase), 0xFFFFFFFFu) << std::hex << c.maker;
  }
  for (uint32_t device : {0x22C422C4u, 0x22492249u, 0xC4C4C4C4u, 0x49494949u}) {
    SetFlashBankType(DataPollingBankType(device));
    Unlock(kBase + 0x40000);
    Write(kBase + 0x42AA8, 0x90909090);
    EXPECT_EQ(Read(kBase + 0x40000), 0x04040404u);
    EXPECT_EQ(Read(kBase + 0x40008), device);
    // 0xF0 ends identifier mode on these types, as 0xFF does on the page-buffer ones.
    Write(kBase + 0x40000, 0xF0F0F0F0);
    EXPECT_EQ(Read(kBase + 0x40000), 0xFFFFFFFFu);
  }
}

TEST_F(FlashChipsTest, PageBufferChipsEraseLoadAndWriteAPage) {
  std::vector<uint8_t> bytes(kFlashSize, 0xFF);
  bytes[0x40000] = 0x00;  // erased by the block erase below
  SetFlashContents(bytes);
  Write(kBase + 0x40000, 0x20202020);
  Write(kBase + 0x40000, 0xD0D0D0D0);
  EXPECT_EQ(Read(kBase + 0x40000) & 0x80808080, 0u) << "busy while erasing";
  EXPECT_GT(ReadsUntilReady(kBase + 0x40000, 0x80808080), 0u);
  // Until this command, loads answer the status instead of the array.
  Write(kBase, 0xFFFFFFFF);
  EXPECT_EQ(Read(kBase + 0x40000), 0xFFFFFFFFu);
  EXPECT_EQ(FlashErasesMade() > 0, true);

  // One page: 256 bytes per chip, four chips, 256 words.
  const uint32_t page = kBase + 0x40400;
  Write(kBase + 0x40000, 0xE0E0E0E0);
  // The count is sent as its low and then its high part, each chip taking one byte, and is one
  // less than the bytes to load: 0xFF and 0 mean 256 bytes per chip.
  Write(page, 0xFFFFFFFF);
  Write(page, 0);
  for (uint32_t i = 0; i < 256; ++i) Write(page + 4 * i, 0x01020300 + i);
  EXPECT_EQ(FlashContents()[0x40400], 0xFF) << "nothing in the array before the buffer is written";
  // 0x0C starts the write from the buffer to the array, with the same count form as the load. The
  // address that goes with the count's parts selects the page.
  Write(kBase + 0x40000, 0x0C0C0C0C);
  Write(page, 0xFFFFFFFF);
  Write(page, 0);
  // 0x71 switches loads to the extended status, where the word at offset 8 of a block is that
  // block's status and the word at 16 the global one.
  Write(kBase + 0x40000, 0x71717171);
  EXPECT_EQ(Read(kBase + 0x40000 + 8) & 0x08080808, 0x08080808u) << "block status: queue full while writing";
  EXPECT_GT(ReadsUntilReady(kBase + 0x40000 + 8, 0x80808080), 0u);
  EXPECT_EQ(Read(kBase + 0x40000 + 16) & 0x84848484, 0x84848484u) << "global status: ready, buffer available";
  Write(kBase, 0xFFFFFFFF);
  const std::vector<uint8_t> flash = FlashContents();
  EXPECT_EQ((std::vector<uint8_t>(flash.begin() + 0x40400, flash.begin() + 0x40408)),
            (std::vector<uint8_t>{0x01, 0x02, 0x03, 0x00, 0x01, 0x02, 0x03, 0x01}));
  EXPECT_EQ(flash[0x40400 + 1023], 0xFF);
  EXPECT_EQ(flash[0x40400 + 1024], 0xFF);
}

TEST_F(FlashChipsTest, ProgrammingOnlyClearsBitsAndTwoByteWriteTakesAPair) {
  SetFlashBankType(PageBufferBankType(0x89898989, 0xA2A2A2A2));
  Write(kBase + 8, 0x40404040);
  Write(kBase + 8, 0xF0F00F0F);
  ReadsUntilReady(kBase + 8, 0x80808080);
  Write(kBase + 8, 0x40404040);
  // Programming can turn ones to zeros but not back, so the result is the AND of both values:
  // 0xF0F00F0F and 0x0FFF0FFF give 0x00F00F0F.
  Write(kBase + 8, 0x0FFF0FFF);
  ReadsUntilReady(kBase + 8, 0x80808080);
  // One command covers two data words, at 0x10 and 0x14, and the program starts when the second
  // arrives.
  Write(kBase + 0x10, 0xFBFBFBFB);
  Write(kBase + 0x10, 0x11223344);
  Write(kBase + 0x14, 0x55667788);
  ReadsUntilReady(kBase + 0x10, 0x80808080);
  Write(kBase, 0xE0E0E0E0);  // no page buffer on this chip: an error in the status
  EXPECT_EQ(Read(kBase) & 0x10101010, 0x10101010u);
  // The error bit stays in the status until 0x50 clears it; the 0xFF after it only returns the
  // chips to array reads.
  Write(kBase, 0x50505050);
  EXPECT_EQ(Read(kBase) & 0x10101010, 0u);
  Write(kBase, 0xFFFFFFFF);
  EXPECT_EQ(Read(kBase + 8), 0x00F00F0Fu);
  EXPECT_EQ(Read(kBase + 0x10), 0x11223344u);
  EXPECT_EQ(Read(kBase + 0x14), 0x55667788u);
}

TEST_F(FlashChipsTest, SixteenBitBusTakesHalfwordCommandsAndSplitsWords) {
  SetFlashBankType(PageBufferBankType(0x008966A0, 0));
  Write16(kBase + 0x10000, 0x4040);
  Write16(kBase + 0x10000, 0x1234);
  EXPECT_EQ(LoadRegister16(Address(kBase + 0x10000)) & 0xFF, 0x00u) << "status, busy";
  ReadsUntilReady(kBase + 0x10000, 0x80);
  Write16(kBase, 0xFFFF);
  // Only the halfword at offset 0 was programmed, so the other half of the word is still erased.
  EXPECT_EQ(Read(kBase + 0x10000), 0x1234FFFFu);
  EXPECT_EQ(LoadRegister8(Address(kBase + 0x10001)), 0x34u);
  StoreRegister8(Address(kBase + 0x10002), 0x00);  // narrower than the bus: reaches no chip
  EXPECT_EQ(Read(kBase + 0x10000), 0x1234FFFFu);
}

TEST_F(FlashChipsTest, DataPollingChipsShowTheOppositeBitSevenUntilDone) {
  SetFlashBankType(DataPollingBankType(0xC4C4C4C4));
  Unlock(kBase);
  Write(kBase + 0x2AA8, 0xA0A0A0A0);
  Write(kBase + 0x100, 0x12345678);
  // Each chip shows its data byte with bit 7 inverted: 0x12 reads as 0x92, 0x34 as 0xB4, 0x56 as
  // 0xD6 and 0x78 as 0xF8.
  EXPECT_EQ(Read(kBase + 0x100), 0x92B4D6F8u);
  uint32_t reads = 1;
  while (Read(kBase + 0x100) != 0x12345678u && reads < 100) ++reads;
  EXPECT_LT(reads, 100u);
  // A sector erase reads 0 while it runs, and takes only its sector.
  Unlock(kBase + 0x7E8000);
  // An erase takes a second unlock between 0x80 and 0x30, and the address of the 0x30 chooses the
  // sector.
  Write(kBase + 0x7E8000 + 0x2AA8, 0x80808080);
  Unlock(kBase + 0x7E8000);
  Write(kBase + 0x7E8000, 0x30303030);
  // The sector held 0xFF already, so a zero here can only be status.
  EXPECT_EQ(Read(kBase + 0x7E8000), 0u);
}

TEST_F(FlashChipsTest, SmallSectorsLieAtTheTopOrTheBottom) {
  struct Case {
    uint32_t device;
    uint32_t at;                  // an address in the sector erased
    uint32_t first, size;         // what it erases
  };
  // The types with 0xC4 codes have their small sectors at the top, those with 0x49 at the bottom.
  // An ordinary sector is 0x40000 bytes for 0x49494949 but 0x20000 for 0x22492249.
  const Case cases[] = {
      {0xC4C4C4C4, 0xBFFC4000, 0xBFFC0000, 0x20000}, {0xC4C4C4C4, 0xBFFE9000, 0xBFFE8000, 0x8000},
      {0xC4C4C4C4, 0xBFFF8000, 0xBFFF0000, 0x10000}, {0x49494949, 0xBF812000, 0xBF810000, 0x8000},
      {0x49494949, 0xBF830000, 0xBF820000, 0x20000}, {0x49494949, 0xBF8D0000, 0xBF8C0000, 0x40000},
      {0x22492249, 0xBF900000, 0xBF900000, 0x20000},
  };
  for (const Case& c : cases) {
    SetFlashBankType(DataPollingBankType(c.device));
    SetFlashContents(std::vector<uint8_t>(kFlashSize, 0));
    // Rounding down to 0x8000 gives the unlock offsets an aligned base: 0xBFFE9000 becomes
    // 0xBFFE8000. The erase itself is sent to the unrounded address, to show that any address in a
    // sector selects it.
    const uint32_t sector = c.at & ~0x7FFFu;
    Unlock(sector);
    Write(sector + 0x2AA8, 0x80808080);
    Unlock(sector);
    Write(c.at, 0x30303030);
    for (int i = 0; i < 100 && Read(c.at) != 0xFFFFFFFF; ++i) {
    }
    const std::vector<uint8_t> flash = FlashContents();
    const uint32_t first = c.first - kBase;
    EXPECT_EQ(flash[first], 0xFF) << std::hex << c.at;
    EXPECT_EQ(flash[first + c.size - 1], 0xFF) << std::hex << c.at;
    if (first > 0) {
      EXPECT_EQ(flash[first - 1], 0x00) << std::hex << c.at;
    }
    // The third row's sector, 0x7F0000 plus 0x10000, ends exactly at the bank's end, so there is
    // no byte behind it to check.
    if (first + c.size < kFlashSize) {
      EXPECT_EQ(flash[first + c.size], 0x00) << std::hex << c.at;
    }
  }
}

TEST_F(FlashChipsTest, TestFaultsDropProgramsOrKeepTheBankBusy) {
  DropNextFlashPrograms(1);
  Write(kBase, 0x40404040);
  Write(kBase, 0);
  EXPECT_GT(ReadsUntilReady(kBase, 0x80808080), 0u) << "reported done";
  Write(kBase, 0x40404040);
  // The data's address decides what is programmed, not the command's: the command went to the
  // first word and the second is written.
  Write(kBase + 4, 0);
  ReadsUntilReady(kBase, 0x80808080);
  Write(kBase, 0xFFFFFFFF);
  EXPECT_EQ(Read(kBase), 0xFFFFFFFFu) << "the dropped word";
  EXPECT_EQ(Read(kBase + 4), 0u) << "the next one is made";
  KeepFlashBusy(true);
  Write(kBase, 0x20202020);
  Write(kBase, 0xD0D0D0D0);
  EXPECT_EQ(ReadsUntilReady(kBase, 0x80808080), 0u);
  ResetFlashChips();
  EXPECT_EQ(Read(kBase), 0xFFFFFFFFu) << "a power-on ends the operation and keeps the contents";
}

// A programmer that waits a fixed time instead of reading the status finds
// the bank done once the clock has passed the operation's time: a program
// after one tick, an erase after half a second, never before.
TEST_F(FlashChipsTest, TheBankFinishesItsWorkWithTimeWithoutStatusReads) {
  SetFlashContents(std::vector<uint8_t>(kFlashSize, 0x00));
  Write(kBase, 0x20202020);
  Write(kBase, 0xD0D0D0D0);
  // One tick short of the erase time, so the commands that follow still meet a busy bank.
  AdvanceClock(kClockTicksPerSecond / 2 - 1);
  Write(kBase, 0xFFFFFFFF);
  Write(kBase, 0x40404040);  // taken while busy: ignored
  Write(kBase, 0x12345678);
  AdvanceClock(1);
  Write(kBase, 0xFFFFFFFF);
  EXPECT_EQ(Read(kBase), 0xFFFFFFFFu) << "erased, and the program sent while busy dropped";
  Write(kBase, 0x40404040);
  Write(kBase, 0x12345678);
  Write(kBase + 4, 0x40404040);  // no time has passed: the bank is still busy
  Write(kBase + 4, 0);
  AdvanceClock(1);
  // The tick just passed has finished the first program, so this one is accepted, while the one
  // sent to base + 4 was lost.
  Write(kBase + 8, 0x40404040);
  Write(kBase + 8, 0x0000FFFF);
  AdvanceClock(1);
  Write(kBase, 0xFFFFFFFF);
  EXPECT_EQ(Read(kBase), 0x12345678u);
  EXPECT_EQ(Read(kBase + 4), 0xFFFFFFFFu);
  EXPECT_EQ(Read(kBase + 8), 0x0000FFFFu);
  KeepFlashBusy(true);
  Write(kBase + 12, 0x40404040);
  Write(kBase + 12, 0);
  // Twice the time an erase needs.
  AdvanceClock(kClockTicksPerSecond);
  EXPECT_EQ(ReadsUntilReady(kBase, 0x80808080), 0u) << "a bank kept busy stays busy whatever the time";
}

}  // namespace

namespace {

// What the change watcher was told, with the bank's bytes of each range as
// they were when it was told.
struct ToldChange {
  uint32_t offset;
  uint32_t bytes;
  std::vector<uint8_t> contents;
};
// The watcher is a plain function with no context argument, so what it is told has to go to a
// global, emptied before each case.
std::vector<ToldChange> gTold;
void RecordChange(uint32_t offset, uint32_t bytes, const uint8_t* bank) {
  // The pointer is to the start of the whole bank, hence the added offset. The bytes are copied
  // because the bank may change after the call.
  gTold.push_back({offset, bytes, std::vector<uint8_t>(bank + offset, bank + offset + bytes)});
}

}  // namespace

// Each operation that changes the array tells the watcher once, as it is
// made, with exactly the range it changed; a dropped program and a command
// that changes nothing tell nothing.
TEST_F(FlashChipsTest, EveryEraseAndProgramIsToldAsItIsMade) {
  struct Case {
    const char* name;
    FlashBankType type;
    // Lambdas without captures convert to this pointer, so each row can carry its own command
    // sequence.
    void (*operation)();
    uint32_t offset, bytes;  // the one change told; 0 bytes: none
    uint8_t firstByte;       // the range's first byte as told
  };
  const Case cases[] = {
      {"block erase", PageBufferBankType(0x89898989, 0xA0A0A0A0),
       [] {
         // The commands go to an address inside the block, but the change told starts at the
         // block's first byte, 0x40000, and covers 64 KB in each of four chips.
         Write(kBase + 0x40010, 0x20202020);
         Write(kBase + 0x40010, 0xD0D0D0D0);
       },
       0x40000, 0x40000, 0xFF},
      {"word program", PageBufferBankType(0x89898989, 0xA0A0A0A0),
       [] {
         Write(kBase + 0x80, 0x40404040);
         Write(kBase + 0x80, 0x12345678);
       },
       0x80, 4, 0x12},
      {"two-byte program", PageBufferBankType(0x89898989, 0xA2A2A2A2),
       [] {
         Write(kBase + 0x10, 0xFBFBFBFB);
         Write(kBase + 0x10, 0x11223344);
         // Both words are told as one change of 8 bytes, not as two of 4.
         Write(kBase + 0x14, 0x55667788);
       },
       0x10, 8, 0x11},
      {"page buffer", PageBufferBankType(0x89898989, 0xA0A0A0A0),
       [] {
         const uint32_t page = kBase + 0x400;
         // Loading the buffer changes nothing in the array and so tells nothing; the single change
         // comes from the 0x0C sequence.
         Write(kBase, 0xE0E0E0E0);
         Write(page, 0xFFFFFFFF);
         Write(page, 0);
         for (uint32_t i = 0; i < 256; ++i) Write(page + 4 * i, 0xA0000000 + i);
         Write(kBase, 0x0C0C0C0C);
         Write(page, 0xFFFFFFFF);
         Write(page, 0);
       },
       0x400, 1024, 0xA0},
      {"data-polling program", DataPollingBankType(0xC4C4C4C4),
       [] {
         Unlock(kBase);
         Write(kBase + 0x2AA8, 0xA0A0A0A0);
         Write(kBase + 0x100, 0x0F0F0F0F);
       },
       0x100, 4, 0x0F},
      {"data-polling sector erase", DataPollingBankType(0xC4C4C4C4),
       [] {
         Unlock(kBase + 0x7E8000);
         Write(kBase + 0x7E8000 + 0x2AA8, 0x80808080);
         Unlock(kBase + 0x7E8000);
         Write(kBase + 0x7E8000, 0x30303030);
       },
       0x7E8000, 0x8000, 0xFF},
      {"dropped program", PageBufferBankType(0x89898989, 0xA0A0A0A0),
       [] {
         DropNextFlashPrograms(1);
         Write(kBase + 0x80, 0x40404040);
         Write(kBase + 0x80, 0);
       },
       0, 0, 0},
      {"identifier and read array", PageBufferBankType(0x89898989, 0xA0A0A0A0),
       [] {
         Write(kBase, 0x90909090);
         Write(kBase, 0xFFFFFFFF);
       },
       0, 0, 0},
  };
  for (const Case& c : cases) {
    SetFlashBankType(c.type);
    std::vector<uint8_t> bytes(kFlashSize, 0xFF);
    bytes[0x40020] = 0;  // something for the block erase to undo
    SetFlashContents(bytes);
    gTold.clear();
    // The watcher is set only after the contents are in place and removed right after the
    // operation, so what it records comes from the operation alone. No status read or clock tick
    // lies between, so the change must be told as the command is taken.
    WatchFlashChanges(&RecordChange);
    c.operation();
    WatchFlashChanges(nullptr);
    if (c.bytes == 0) {
      EXPECT_TRUE(gTold.empty()) << c.name;
      continue;
    }
    // A fatal check, because the lines below index the first entry.
    ASSERT_EQ(gTold.size(), 1u) << c.name;
    EXPECT_EQ(gTold[0].offset, c.offset) << c.name;
    EXPECT_EQ(gTold[0].bytes, c.bytes) << c.name;
    EXPECT_EQ(gTold[0].contents[0], c.firstByte) << c.name;
    const std::vector<uint8_t> now = FlashContents();
    // The bytes seen by the watcher must equal the array afterwards, which holds only if it is
    // called once the change is already in the array.
    EXPECT_TRUE(std::equal(gTold[0].contents.begin(), gTold[0].contents.end(), now.begin() + c.offset)) << c.name;
  }
}
