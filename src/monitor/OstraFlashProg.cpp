#include "monitor/OstraFlashProg.h"

#include <algorithm>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/DeviceAddressDecode.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/FlashChips.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "monitor/OstraMiscellaneous.h"
#include "monitor/istdio.h"

namespace Monitor {

uint32_t flash_type = kFlashUnknown;
uint32_t wordWideFlashBus = 0;
uint32_t byteWideFlashMode = 1;
uint32_t flashWriteUsingPageMode = 1;
uint32_t flashStatusMask = 0xFFFFFFFF;
uint32_t blockSize = 0;
uint32_t flashChipsPerLong = 4;
uint32_t blockStatusOffset = 2;
uint32_t globalStatusOffset = 4;
uint32_t fujitsuTinySectorsAtTop = 0;
uint32_t erasingTinyFujitsuSectors = 0;
uint32_t displayErrorsFlag = 0;
uint32_t gVideoBuffer = 0;

namespace {

using OstraRegister::kMfioDataOutput;
constexpr uint32_t kFlashPowerBit = 0x40000;
constexpr uint32_t kPlatformWithoutFlashPower = 4;
constexpr uint32_t kDestinationAlignment = 0x10000;

// The waits the chips do not bound: 15 s of the real-time clock (about 33
// counts a millisecond), or a poll count for a clock that stands still.
constexpr uint32_t kWaitTicks = 15 * 32768;
constexpr uint32_t kWaitPolls = 1u << 22;

// The small boot sectors of the data-polling chips, erased before the
// sector that holds the rest of the 256 KB area.
constexpr uint32_t kTopTinySectors[] = {0xBFFC0000, 0xBFFE0000, 0xBFFE8000};
constexpr uint32_t kBottomTinySectors[] = {0xBF800000, 0xBF810000, 0xBF818000};
constexpr uint32_t kTopLastSector = 0xBFFF0000, kBottomLastSector = 0xBF820000;

uint32_t Reg(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
void SetReg(uint32_t offset, uint32_t value) {
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + offset, value);
}

// The simulated-space address behind a processor address (a flash alias
// such as 0xB3C40000 becomes the bank's own 0xBFC40000, a kseg1 RAM address
// the RAM behind it); one that reaches nothing is kept, and fails later.
uint32_t AddressOnTheBus(uint32_t address, uint32_t bytes) {
  const Board::DecodedAddress decoded = Board::DecodeDeviceAddress(address, bytes);
  return decoded.bus == Board::DeviceBus::kNone ? address : decoded.at.Value();
}

// The flash bus: only the flash bank answers.
uint32_t Load32(uint32_t address) {
  return Board::DecodesFlash(Address(address)) ? Board::LoadRegister(Address(address & ~3u)) : 0;
}
uint32_t Load16(uint32_t address) {
  return Board::DecodesFlash(Address(address)) ? Board::LoadRegister16(Address(address & ~1u)) : 0;
}
void Store32(uint32_t address, uint32_t value) {
  if (Board::DecodesFlash(Address(address))) Board::StoreRegister(Address(address & ~3u), value);
}
void Store16(uint32_t address, uint32_t value) {
  if (Board::DecodesFlash(Address(address))) Board::StoreRegister16(Address(address & ~1u), uint16_t(value));
}

// A word of the source: RAM through the memory API, or the flash itself.
uint32_t SourceWord(uint32_t address) {
  if (Board::DecodesFlash(Address(address))) return Load32(address);
  return Board::Load32(Address(address));
}
uint32_t SourceHalf(uint32_t address) { return SourceWord(address & ~3u) >> (address & 2 ? 0 : 16) & 0xFFFF; }

bool SourceReadable(uint32_t source, uint32_t count) {
  if (count == 0) return true;
  if (uint64_t(source) + count > 0x100000000ull) return false;
  if (Board::DecodesFlash(Address(source)) && Board::DecodesFlash(Address(source + count - 1))) return true;
  return Board::AddressSpace::IsCommittedRange(Address(source), count);
}

// A status pattern in every chip, within the status mask.
uint32_t Every(uint32_t pattern) { return pattern & flashStatusMask; }

// Polls until `ready` answers true, within the bounds above.
template <typename Ready>
bool WaitUntil(Ready ready) {
  const uint32_t start = Now();
  for (uint32_t polls = 0; polls < kWaitPolls; ++polls) {
    if (ready()) return true;
    if (Now() - start > kWaitTicks) break;
  }
  return false;
}

// Polls the status at `address` until (status AND want) equals `equals`.
bool WaitStatus(uint32_t address, uint32_t want, uint32_t equals) {
  return WaitUntil([&] { return (GetFlashStatus(address) & want) == equals; });
}

bool WaitErased(uint32_t sector) {
  return WaitUntil([&] { return Load32(sector) == 0xFFFFFFFF; });
}

void BusyWait(uint32_t passes) {
  volatile uint32_t pass = 0;
  while (pass < passes) pass = pass + 1;
}

void Unlock(uint32_t base) {
  Store32(base + 0x2AA8, 0xAAAAAAAA);
  Store32(base + 0x1550, 0x55555555);
}

// The data-polling chips' sector erase.
bool EraseSector(uint32_t sector) {
  Unlock(sector);
  Store32(sector + 0x2AA8, 0x80808080);
  Unlock(sector);
  Store32(sector, 0x30303030);
  return WaitErased(sector);
}

struct IntelRow {
  uint32_t maker;
  bool anyDevice;
  uint32_t device;
  uint32_t block;
  uint32_t chips;
  uint32_t wordWideBus;
  uint32_t byteWide;
  uint32_t pageMode;
  uint32_t statusMask;
  uint32_t blockStatus;
  uint32_t globalStatus;
};

constexpr IntelRow kIntelRows[] = {
    {0x89898989, false, 0xA2A2A2A2, 0x40000, 4, 0, 1, 0, 0xFFFFFFFF, 2, 4},
    {0x89898989, true, 0, 0x40000, 4, 0, 1, 1, 0xFFFFFFFF, 2, 4},
    {0x8989A0A0, true, 0, 0x20000, 2, 1, 1, 1, 0xFFFF, 2, 4},
    {0x8989A2A2, true, 0, 0x20000, 2, 1, 1, 0, 0xFFFF, 2, 4},
    {0x00890089, true, 0, 0x20000, 2, 0, 0, 1, 0x00FF00FF, 1, 2},
    {0x008966A0, true, 0, 0x10000, 1, 1, 0, 1, 0xFF, 1, 2},
};

const IntelRow* FindIntelRow(uint32_t maker, uint32_t device) {
  for (const IntelRow& row : kIntelRows)
    if (row.maker == maker && (row.anyDevice || row.device == device)) return &row;
  return nullptr;
}

void Apply(const IntelRow& row) {
  flash_type = kFlashIntel;
  blockSize = row.block;
  flashChipsPerLong = row.chips;
  wordWideFlashBus = row.wordWideBus;
  byteWideFlashMode = row.byteWide;
  flashWriteUsingPageMode = row.pageMode;
  flashStatusMask = row.statusMask;
  blockStatusOffset = row.blockStatus;
  globalStatusOffset = row.globalStatus;
}

struct FujitsuRow {
  uint32_t device;
  uint32_t block;
  uint32_t tinyAtTop;
};

constexpr FujitsuRow kFujitsuRows[] = {
    {0x22C422C4, 0x20000, 1},
    {0x22492249, 0x20000, 0},
    {0xC4C4C4C4, 0x40000, 1},
    {0x49494949, 0x40000, 0},
};

// The bus-width dependent parts of the page-buffer writer.
struct PageBus {
  uint32_t unitBytes;  // 4 or 2
  uint32_t command;    // the byte pattern's width: 0xFFFFFFFF or 0xFFFF
  uint32_t Load(uint32_t address) const { return (unitBytes == 4 ? Load32(address) : Load16(address)) & flashStatusMask; }
  void Store(uint32_t address, uint32_t value) const {
    if (unitBytes == 4) {
      Store32(address, value);
    } else {
      Store16(address, value);
    }
  }
  uint32_t Source(uint32_t address) const { return unitBytes == 4 ? SourceWord(address) : SourceHalf(address); }
};

bool PageBufferWrite(const PageBus& bus, uint32_t block, uint32_t source, uint32_t size) {
  const uint32_t pageBytes = 256 * flashChipsPerLong;
  const uint32_t pattern = bus.command;
  const uint32_t lowCount = (byteWideFlashMode ? 0xFFFFFFFF : 0x7F7F7F7F) & pattern;
  const uint32_t globalStatus = block + bus.unitBytes * globalStatusOffset;
  const uint32_t blockStatus = block + bus.unitBytes * blockStatusOffset;
  auto status = [&](uint32_t address, uint32_t bits, bool set) {
    bus.Store(block, 0x71717171 & pattern);
    const uint32_t want = Every(bits & pattern);
    return WaitUntil([&] { return (bus.Load(address) & want) == (set ? want : 0); });
  };
  FlashPower(true);
  bus.Store(block, 0x50505050 & pattern);
  bool ok = true;
  for (uint32_t done = 0; ok && done + pageBytes <= size; done += pageBytes) {
    const uint32_t page = block + done;
    ok = status(globalStatus, 0x04040404, true);
    if (!ok) break;
    bus.Store(block, 0xE0E0E0E0 & pattern);
    bus.Store(page, lowCount);
    bus.Store(page, 0);
    for (uint32_t at = 0; at < pageBytes; at += bus.unitBytes) bus.Store(page + at, bus.Source(source + done + at));
    ok = status(blockStatus, 0x08080808, false);
    if (!ok) break;
    bus.Store(block, 0x0C0C0C0C & pattern);
    bus.Store(page, lowCount);
    bus.Store(page, 0);
    BusyWait(200);
    ok = status(blockStatus, 0x80808080, true);
    if (!ok) break;
    ok = (bus.Load(globalStatus) & Every(0x70707070 & pattern)) == 0 &&
         (bus.Load(blockStatus) & Every(0x30303030 & pattern)) == 0;
  }
  bus.Store(block, 0x50505050 & pattern);
  bus.Store(block, pattern);
  bus.Load(block);
  FlashPower(false);
  return ok;
}

}  // namespace

void Callprintf2(const char* format, uint32_t first, uint32_t second) {
  if (displayErrorsFlag) printf(format, first, second);
}

bool TestConditionShort(uint32_t value, uint32_t mask, uint32_t wantSet) {
  const bool set = (value & mask & 0xFFFF) != 0;
  return wantSet == 1 ? set : !set;
}

void InitFlashConfig() {
  flash_type = kFlashUnknown;
  wordWideFlashBus = 0;
  byteWideFlashMode = 1;
  flashWriteUsingPageMode = 1;
  flashStatusMask = 0xFFFFFFFF;
  flashChipsPerLong = 4;
  blockStatusOffset = 2;
  globalStatusOffset = 4;
  erasingTinyFujitsuSectors = 0;
}

void FlashPower(bool on) {
  if (platform_type == kPlatformWithoutFlashPower) return;
  const uint32_t mfio = Reg(kMfioDataOutput);
  SetReg(kMfioDataOutput, on ? mfio | kFlashPowerBit : mfio & ~kFlashPowerBit);
  Wait8msec(1);
}

void IssueFlashCommand(uint32_t address, uint32_t command) {
  if (wordWideFlashBus) {
    Store16(address, command & 0xFFFF);
  } else {
    Store32(address, command);
  }
}

uint32_t GetFlashStatus(uint32_t address) {
  return (wordWideFlashBus ? Load16(address) : Load32(address)) & flashStatusMask;
}

bool IsInTinySectorArea(uint32_t address) {
  const uint32_t a = address | 0xBF800000;
  return fujitsuTinySectorsAtTop ? a >= 0xBFFC0000 : a < 0xBF840000;
}

int32_t FlashCheckFujitsu(uint32_t destination) {
  Unlock(destination);
  Store32(destination + 0x2AA8, 0x90909090);
  const uint32_t maker = Load32(destination);
  const uint32_t device = Load32(destination + 8);
  Store32(destination, 0xF0F0F0F0);
  if (maker == 0x04040404) {
    for (const FujitsuRow& row : kFujitsuRows) {
      if (row.device != device) continue;
      flash_type = kFlashFujitsu;
      blockSize = row.block;
      fujitsuTinySectorsAtTop = row.tinyAtTop;
      return 1;
    }
  }
  // Other chips may have taken the identification command as their own.
  flash_type = kFlashIntel;
  IssueFlashCommand(destination, 0xFFFFFFFF);
  GetFlashStatus(destination);
  flash_type = kFlashUnknown;
  return 0;
}

int32_t FlashCheckIntel(uint32_t destination) {
  for (uint32_t mask = 0xFF800000;; mask <<= 1) {
    const uint32_t base = destination & mask;
    Store32(base, 0x90909090);
    const uint32_t maker = Load32(base);
    const uint32_t device = Load32(base + 4);
    Store32(base, 0xFFFFFFFF);
    if (const IntelRow* row = FindIntelRow(maker, device)) {
      Apply(*row);
      return 1;
    }
    if ((base & 0x00FFFFFF) == 0) {
      Callprintf2("=== Unknown type of flash: makerID = 0x%08X, deviceID = 0x%08X\n", maker, device);
      return 0;
    }
  }
}

void ClearStatus(uint32_t address) {
  FlashPower(true);
  if (flash_type == kFlashIntel) {
    IssueFlashCommand(address, 0x50505050);
    IssueFlashCommand(address, 0x70707070);
    GetFlashStatus(address);
    IssueFlashCommand(address, 0xFFFFFFFF);
  } else if (flash_type == kFlashFujitsu) {
    Store32(address, 0xF0F0F0F0);
  }
  FlashPower(false);
}

int32_t FlashErase(uint32_t block) {
  ClearStatus(block);
  FlashPower(true);
  bool finished = true;
  if (flash_type == kFlashIntel) {
    IssueFlashCommand(block, 0x20202020);
    IssueFlashCommand(block, 0xD0D0D0D0);
    finished = WaitStatus(block, Every(0x80808080), Every(0x80808080));
    IssueFlashCommand(block, 0xFFFFFFFF);
  } else if (flash_type == kFlashFujitsu) {
    uint32_t sector = block;
    if (IsInTinySectorArea(block) && !erasingTinyFujitsuSectors) {
      FlashPower(false);
      erasingTinyFujitsuSectors = 1;
      for (uint32_t tiny : fujitsuTinySectorsAtTop ? kTopTinySectors : kBottomTinySectors)
        finished = FlashErase(tiny) == kFlashOk && finished;
      ClearStatus(block);
      erasingTinyFujitsuSectors = 0;
      FlashPower(true);
      sector = fujitsuTinySectorsAtTop ? kTopLastSector : kBottomLastSector;
    }
    finished = EraseSector(sector) && finished;
  }
  FlashPower(false);
  return finished ? kFlashOk : kFlashBlockFailed;
}

int32_t FujitsuFlashWrite(uint32_t block, uint32_t source, uint32_t size) {
  constexpr int32_t kAttempts = 11;
  constexpr int32_t kPolls = 10000;
  FlashPower(true);
  bool ok = true;
  for (uint32_t at = 0; ok && at + 4 <= size; at += 4) {
    const uint32_t address = block + at;
    const uint32_t data = SourceWord(source + at);
    ok = false;
    for (int32_t attempt = 0; attempt < kAttempts && !ok; ++attempt) {
      Unlock(block);
      Store32(block + 0x2AA8, 0xA0A0A0A0);
      Store32(address, data);
      for (int32_t poll = 0; poll < kPolls; ++poll) {
        const uint32_t read = Load32(address);
        if (((read ^ data) & 0x80808080) == 0) break;
        if ((read & 0x20202020) == 0x20202020) {
          Load32(address);
          break;
        }
      }
      ok = Load32(address) == data;
    }
  }
  FlashPower(false);
  return ok ? 1 : 0;
}

int32_t IntelFlashWritePageModeLongWideBus(uint32_t block, uint32_t source, uint32_t size) {
  return PageBufferWrite(PageBus{4, 0xFFFFFFFF}, block, source, size) ? 1 : 0;
}

int32_t IntelFlashWritePageModeWordWideBus(uint32_t block, uint32_t source, uint32_t size) {
  return PageBufferWrite(PageBus{2, 0xFFFF}, block, source, size) ? 1 : 0;
}

int32_t IntelFlashWriteByByteLongWideBus(uint32_t block, uint32_t source, uint32_t size) {
  constexpr int32_t kPolls = 101;
  ClearStatus(block);
  FlashPower(true);
  for (uint32_t at = 0; at + 8 <= size; at += 8) {
    const uint32_t address = block + at;
    const uint32_t first = SourceWord(source + at), second = SourceWord(source + at + 4);
    auto write = [&] {
      Store32(address, 0xFBFBFBFB);
      Store32(address, first);
      Store32(address + 4, second);
    };
    write();
    int32_t polls = 0;
    for (;;) {
      const uint32_t status = GetFlashStatus(address);
      if (status & Every(0x78787878)) {
        Store32(address, 0x70707070);
        write();
      }
      if ((status & Every(0x80808080)) == Every(0x80808080)) break;
      if (++polls >= kPolls) {
        Store32(block, 0xFFFFFFFF);
        GetFlashStatus(block);
        FlashPower(false);
        return 0;
      }
    }
  }
  Store32(block, 0xFFFFFFFF);
  FlashPower(false);
  return 1;
}

int32_t FlashWrite(uint32_t block, uint32_t source, uint32_t size) {
  if (flash_type == kFlashFujitsu) return FujitsuFlashWrite(block, source, size);
  if (flashWriteUsingPageMode) {
    return wordWideFlashBus ? IntelFlashWritePageModeWordWideBus(block, source, size)
                            : IntelFlashWritePageModeLongWideBus(block, source, size);
  }
  return wordWideFlashBus ? 0 : IntelFlashWriteByByteLongWideBus(block, source, size);
}

bool VerifyBlock(uint32_t block, uint32_t source, uint32_t size) {
  for (uint32_t at = 0; at + 4 <= size; at += 4)
    if (Load32(block + at) != SourceWord(source + at)) return false;
  return true;
}

int32_t EraseWriteVerifyBlock(uint32_t block, uint32_t source, uint32_t size) {
  if (FlashErase(block) != kFlashOk) {
    Callprintf2("=== Flash erase did not finish at 0x%08lX from 0x%08lX\n", block, source);
    return kFlashBlockFailed;
  }
  if (!FlashWrite(block, source, size)) return kFlashBlockFailed;
  if (VerifyBlock(block, source, size)) return kFlashOk;
  Callprintf2("=== Failed flash verify 0x%08lX from 0x%08lX\n\tTrying to write again...\n", block, source);
  if (FlashWrite(block, source, size) && VerifyBlock(block, source, size)) {
    Callprintf2("=== Second attempt worked okay at 0x%08lX from 0x%08lX\n", block, source);
    return kFlashOk;
  }
  Callprintf2("=== Second attempt failed at 0x%08lX from 0x%08lX\n", block, source);
  return kFlashBlockFailed;
}

int32_t FlashProgramNonOverlappingFlash(uint32_t source, uint32_t destination, uint32_t count) {
  const uint32_t saved = Reg(kMfioDataOutput);
  if (platform_type == kPlatformWithoutFlashPower) {
    SetReg(kMfioDataOutput, saved & ~0x400u);
    BusyWait(1000);
    SetReg(kMfioDataOutput, saved | 0x400u);
  }
  const uint32_t unit = flash_type == kFlashFujitsu ? 4 : blockSize;
  uint64_t remaining = (uint64_t(count) + unit - 1) / unit * unit;
  int32_t result = kFlashOk;
  if (!SourceReadable(source, uint32_t(std::min<uint64_t>(remaining, 0xFFFFFFFF)))) {
    Callprintf2("=== Error: FlashProgram cannot read its source at 0x%08X (0x%X bytes)\n", source,
                uint32_t(remaining));
    result = kFlashBadRequest;
  }
  while (result == kFlashOk && remaining > 0) {
    const uint32_t size = uint32_t(std::min<uint64_t>(remaining, blockSize));
    result = EraseWriteVerifyBlock(destination, source, size);
    source += blockSize;
    destination += blockSize;
    remaining -= size;
  }
  if (platform_type == kPlatformWithoutFlashPower) SetReg(kMfioDataOutput, saved);
  return result;
}

namespace {

constexpr uint32_t kMemoryConfiguration0 = 0;
constexpr uint32_t kFlashSelected = 0x1;  // of memoryConfiguration0
constexpr uint32_t kTimerControl = Board::kClockControlRegister;
constexpr uint32_t kTimerPulseBit = 0x8;

void SelectFlash(bool flash) {
  const uint32_t configuration = Reg(kMemoryConfiguration0);
  SetReg(kMemoryConfiguration0, flash ? configuration | kFlashSelected : configuration & ~kFlashSelected);
}

// A word of the card under the flash's addresses (0 where nothing answers).
uint32_t CardWord(uint32_t address) {
  return Board::DecodesRegister(Address(address), 4) ? Board::LoadRegister(Address(address)) : 0;
}

}  // namespace

bool SourceIsCardOverFlash(uint32_t source) {
  if (source < kCardOverFlashStart || source > kCardOverFlashEnd) return false;
  return (Reg(kMemoryConfiguration0) & kFlashSelected) == 0;
}

void OverlapFlashErase(uint32_t block) {
  Store32(block, 0x20202020);
  Store32(block, 0xD0D0D0D0);
  Wait8msec(250);
  Store32(block, 0xFFFFFFFF);
}

void OverlapFlashWrite(uint32_t block, uint32_t source, uint32_t size) {
  for (uint32_t at = 0; at < size; at += 4) {
    SelectFlash(false);
    const uint32_t word = CardWord(source + at);
    SelectFlash(true);
    Store32(block + at, 0x40404040);
    Store32(block + at, word);
    Wait30usec(1);
  }
  Store32(block, 0xFFFFFFFF);
}

int32_t OverlapEraseWriteVerifyBlock(uint32_t block, uint32_t source, uint32_t size) {
  OverlapFlashErase(block);
  OverlapFlashWrite(block, source, size);
  return kFlashOk;
}

int32_t IntelFlashProgramPCMCIAOverlapsFlash(uint32_t source, uint32_t destination, uint32_t count) {
  Callprintf2("Intel flash overlap case: Program from PCMCIA at 0x%08X (length = 0x%X bytes)\n", destination, count);
  SetReg(kTimerControl, Reg(kTimerControl) | kTimerPulseBit);
  SetReg(kTimerControl, Reg(kTimerControl) & ~kTimerPulseBit);
  SelectFlash(true);
  const uint32_t block = platform_type == kPlatformWithoutFlashPower ? 0x20000 : 0x40000;
  // The last block is written only as far as the count (in whole words).
  const uint64_t words = (uint64_t(count) + 3) / 4 * 4;
  for (uint64_t done = 0; done < words; done += block)
    OverlapEraseWriteVerifyBlock(destination + uint32_t(done), source + uint32_t(done),
                                 uint32_t(std::min<uint64_t>(block, words - done)));
  SelectFlash(false);
  return kFlashOk;
}

int32_t FlashProgram(uint32_t source, uint32_t destination, uint32_t count, uint32_t displayErrors,
                     uint32_t showProgress) {
  displayErrorsFlag = displayErrors;
  if (count == 0) {
    Callprintf2("=== Error: FlashProgram passed 0 as numberOfBytes parameter.\n", 0, 0);
    return kFlashBadRequest;
  }
  if (destination % kDestinationAlignment != 0) {
    Callprintf2("=== Error: FlashProgram has unaligned destPtr (0x%08X)\n", destination, 0);
    return kFlashBadRequest;
  }
  // From here on the bank is addressed by its own window and the source by
  // the memory behind it, whichever alias the caller named.
  // A source under the flash's addresses is kept as named: with the card
  // selected it is the card's, not the flash's.
  const uint32_t namedSource = source;
  destination = AddressOnTheBus(destination, count);
  source = AddressOnTheBus(source, count);
  InitFlashConfig();
  if (showProgress) StartFlashingVideoBlit();
  int32_t result = kFlashUnidentified;
  if (FlashCheckFujitsu(destination)) {
    result = FlashProgramNonOverlappingFlash(source, destination, count);
  } else if (SourceIsCardOverFlash(namedSource)) {
    result = IntelFlashProgramPCMCIAOverlapsFlash(namedSource, destination, count);
  } else if (FlashCheckIntel(destination)) {
    result = FlashProgramNonOverlappingFlash(source, destination, count);
  }
  if (showProgress) {
    if (result == kFlashOk) EndFlashingVideoBlit();
    ErrorFlashingVideoBlit();
  }
  return result;
}

namespace {

constexpr uint32_t kVideoDepthField = 0x1F << 16;
constexpr uint32_t kBlinkPeriods = 100;  // of 8 ms

// The logarithm of the bits per pixel, by bits per pixel.
constexpr uint32_t kBitsToLog[9] = {0, 0, 1, 0, 2, 0, 0, 0, 3};
constexpr uint32_t kScreenPixels = 153600;

ResetWait gResetWait = nullptr;

void SetBits(uint32_t offset, uint32_t bits) { SetReg(offset, Reg(offset) | bits); }

// Waits `periods` of 8 ms of the clock, the host taking its part at each
// poll.
void WaitForReset(uint32_t periods) {
  const uint32_t start = Now();
  do {
    if (gResetWait != nullptr) gResetWait();
  } while (Now() - start < periods * 264);
}

}  // namespace

void SetResetWait(ResetWait wait) { gResetWait = wait; }

void VideoFill(uint32_t value) {
  const uint32_t words = (kScreenPixels << kBitsToLog[2]) / 32;
  const Board::DecodedAddress frame = Board::DecodeDeviceAddress(gVideoBuffer, 4 * words);
  if (frame.bus != Board::DeviceBus::kRAM) return;
  for (uint32_t i = 0; i < words; ++i) Board::Store32(frame.at + 4 * i, value);
}

void StartFlashingVideoBlit() {
  SetReg(kVideoHighBuffer, 0x160000);
  SetReg(kVideoLowBufferAndDf, 0x169600);
  SetReg(kVideoRateAndScreen, 0x3347713F);
  gVideoBuffer = kProgressFrameBuffer;
  VideoFill(kProgressShade);
  SetReg(kVideoControl, (Reg(kVideoControl) & ~kVideoDepthField) | 3u << 16);
  SetBits(OstraRegister::kMasterClock, kVideoClock);
  SetBits(kVideoControl, kVideoEnable);
  Wait8msec(1);
  SetBits(kMfioDataOutput, kPanelPower);
  Wait8msec(1);
  SetBits(kVideoControl, kVideoOutputOn);
}

void EndFlashingVideoBlit() {
  for (;;) {
    VideoFill(kProgressShade);
    WaitForReset(kBlinkPeriods);
    VideoFill(kProgressBlack);
    WaitForReset(kBlinkPeriods);
  }
}

void ErrorFlashingVideoBlit() {
  VideoFill(kProgressBlack);
  for (;;) WaitForReset(kBlinkPeriods);
}

}  // namespace Monitor
