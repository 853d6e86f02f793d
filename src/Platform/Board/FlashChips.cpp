/*
 * Models the bank of flash chips as one shared state object, gFlash, driven by loads and stores as
 * real chips are. LoadFlash and StoreFlash split an access into bus units and pass each to one of
 * two command state machines, chosen by the bank type's family: page-buffer or data-polling. A
 * program or erase changes the bytes at once, tells the watcher, and only then marks the bank
 * busy; later reads or the board's clock end that busy time. SetFlashBankType resets the command
 * state, so a sequence begun under one type can't continue under another.
 */
#include "Platform/Board/FlashChips.h"

#include <algorithm>

#include "Platform/Board/SystemControllerClock.h"

namespace Board {

namespace {

constexpr uint32_t kFlashPhysicalBase = 0x1F800000;
// Counts reads, not time: the twelfth read after StartBusy ends the work, so a polling loop
// finishes even if the clock stands still.
constexpr uint32_t kBusyReads = 12;
// A data-polling chip that cannot finish raises its time-out bit (5) after
// this many reads.
constexpr uint32_t kTimeOutReads = 64;
// Identifier reads look only at the low six bits of the unit number, so the codes repeat every 64
// units, or 256 bytes on a four-byte bus.
constexpr uint32_t kIdAddressMask = 0x3F;
// The bank's work also ends with time, as a real chip's does: a program
// after about 30 us of the board's clock, an erase after half a second. A
// programmer that waits a fixed time instead of polling (the card-overlap
// method) finds the bank done.
constexpr uint64_t kProgramTicks = 1;
constexpr uint64_t kEraseTicks = kClockTicksPerSecond / 2;

// Page-buffer status bits.
constexpr uint8_t kReady = 0x80, kEraseError = 0x20, kProgramError = 0x10;
constexpr uint8_t kQueueFull = 0x08, kPageBufferAvailable = 0x04;

// The page-buffer family's state. The first four modes choose what a read shows and take the next
// write as a command; in the others the next write is an operand of the command under way.
enum class Mode {
  kArray,
  kIdentifier,
  kStatus,
  kExtendedStatus,
  kEraseSetup,
  kProgramSetup,
  kTwoByteFirst,
  kTwoByteSecond,
  kPageCountLow,
  kPageCountHigh,
  kPageLoad,
  kPageWriteCountLow,
  kPageWriteCountHigh,
};

// The data-polling chips' command cycles.
enum class Cycle { kIdle, kUnlocked1, kUnlocked2, kEraseArmed, kEraseUnlocked1, kEraseUnlocked2, kProgram };

enum class Busy { kNone, kProgram, kErase };

struct FlashBank {
  FlashBankType type = PageBufferBankType(0x89898989, 0xA0A0A0A0);
  std::vector<uint8_t> bytes;  // allocated at first use, erased
  Mode mode = Mode::kArray;
  Cycle cycle = Cycle::kIdle;
  bool autoselect = false;
  uint8_t status = 0;  // error bits of the page-buffer family
  Busy busy = Busy::kNone;
  uint32_t busyReads = 0;
  uint64_t busySince = 0;  // the clock's ticks when the work began
  uint32_t pollUnit = 0;   // the unit a data-polling program works on
  uint32_t pollData = 0;
  uint32_t pollReads = 0;
  uint32_t twoByteUnit = 0;
  uint32_t twoByteFirst = 0;
  uint32_t pageStart = 0;  // byte offset of the page being loaded
  uint32_t pageBytes = 0;
  uint32_t pageUnitsLeft = 0;
  std::vector<uint8_t> page;
  // Set when the last unit of a page has arrived, cleared once the page is written, so each load
  // can be programmed only once.
  bool pageLoaded = false;
  uint32_t dropPrograms = 0;
  // While set, neither reads nor the clock finish the work; this is what lets pollReads climb to
  // the time-out.
  bool keepBusy = false;
  uint32_t erases = 0;
};

FlashBank gFlash;
FlashChangeWatcher gWatcher = nullptr;

// The contents must be reached through here and not through gFlash.bytes, which is empty until the
// first call.
std::vector<uint8_t>& Bytes() {
  if (gFlash.bytes.empty()) gFlash.bytes.assign(kFlashSize, 0xFF);
  return gFlash.bytes;
}

uint32_t BusBytes() { return gFlash.type.busBytes; }
uint32_t LaneBytes() { return gFlash.type.busBytes / gFlash.type.chips; }
uint32_t UnitMask() { return BusBytes() == 4 ? 0xFFFFFFFFu : 0xFFFFu; }

// The byte at the lowest offset becomes the most significant; ProgramUnit and LoadPage take values
// apart in the same order.
uint32_t UnitOf(const std::vector<uint8_t>& bytes, uint32_t offset) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < BusBytes(); ++i) value = value << 8 | bytes[offset + i];
  return value;
}

uint32_t ArrayUnit(uint32_t offset) { return UnitOf(Bytes(), offset); }

// Called after the bytes have changed; the watcher gets the range and a pointer to the start of
// the whole bank, not of the range.
void Changed(uint32_t offset, uint32_t bytes) {
  if (gWatcher != nullptr) gWatcher(offset, bytes, Bytes().data());
}

// Programming clears the bits that are 0 in the value.
void ProgramUnit(uint32_t offset, uint32_t value) {
  // The AND means a program can't turn a 0 back into a 1: 0x3C programmed over 0xF0 leaves 0x30.
  for (uint32_t i = 0; i < BusBytes(); ++i) Bytes()[offset + i] &= uint8_t(value >> (8 * (BusBytes() - 1 - i)));
}

// A byte in every chip's low byte.
uint32_t EveryChip(uint8_t byte) {
  // Four byte-wide chips turn 0x80 into 0x80808080; two 16-bit chips on the same bus give
  // 0x00800080.
  uint32_t value = 0;
  for (uint32_t chip = 0; chip < gFlash.type.chips; ++chip) value = value << (8 * LaneBytes()) | byte;
  return value;
}

void StartBusy(Busy kind) {
  gFlash.busy = kind;
  gFlash.busyReads = kBusyReads;
  gFlash.busySince = ClockTicks();
  gFlash.pollReads = 0;
}

// Runs at the start of each load and store, so a driver that only waited, without polling, has its
// next access met by a bank that is already done.
void FinishByClock() {
  if (gFlash.busy == Busy::kNone || gFlash.keepBusy) return;
  const uint64_t needed = gFlash.busy == Busy::kErase ? kEraseTicks : kProgramTicks;
  if (ClockTicks() - gFlash.busySince >= needed) gFlash.busy = Busy::kNone;
}

// A read while the bank works: time passes.
void Tick() {
  if (gFlash.busy == Busy::kNone) return;
  // Counted before the keepBusy test, so a bank held busy still reaches its time-out.
  ++gFlash.pollReads;
  if (gFlash.keepBusy) return;
  if (--gFlash.busyReads == 0) gFlash.busy = Busy::kNone;
}

// One drop is spent per program operation, whatever its size: a whole page or a two-unit write
// uses one. The callers still go busy and set no error, so the loss shows only when the data is
// read back.
bool TakeDrop() {
  if (gFlash.dropPrograms == 0) return false;
  --gFlash.dropPrograms;
  return true;
}

uint32_t BlockStart(uint32_t offset) { return offset - offset % gFlash.type.blockSize; }

void EraseRange(uint32_t start, uint32_t size) {
  std::fill_n(Bytes().begin() + start, size, uint8_t(0xFF));
  ++gFlash.erases;
  Changed(start, size);
}

// --- The page-buffer command set ---

uint8_t StatusByte() {
  return uint8_t((gFlash.busy == Busy::kNone ? kReady : 0) | gFlash.status);
}

uint32_t ExtendedStatus(uint32_t offset) {
  // Status units are counted from the start of the block: with 0x40000-byte blocks and a four-byte
  // bus, offset 0x40008 is unit 2.
  const uint32_t unit = (offset - BlockStart(offset)) / BusBytes();
  const bool ready = gFlash.busy == Busy::kNone;
  if (unit == gFlash.type.blockStatusUnit)
    return EveryChip(uint8_t((ready ? kReady : kQueueFull) | (gFlash.status & (kEraseError | kProgramError))));
  if (unit == gFlash.type.globalStatusUnit)
    return EveryChip(uint8_t((ready ? kReady | kPageBufferAvailable : 0) | gFlash.status));
  return EveryChip(StatusByte());
}

uint32_t PageBufferRead(uint32_t offset) {
  // Taken before Tick, so the read that finishes the work still answers status (now with the ready
  // bit) in array mode; array data comes from the read after it.
  const bool wasBusy = gFlash.busy != Busy::kNone;
  Tick();
  if (wasBusy && gFlash.mode == Mode::kArray) return EveryChip(StatusByte());
  switch (gFlash.mode) {
    case Mode::kArray: return ArrayUnit(offset);
    case Mode::kIdentifier: {
      const uint32_t unit = (offset / BusBytes()) & kIdAddressMask;
      if (unit == 0) return gFlash.type.makerUnit;
      return unit == gFlash.type.deviceIndex ? gFlash.type.deviceUnit : 0;
    }
    case Mode::kExtendedStatus: return ExtendedStatus(offset);
    default: return EveryChip(StatusByte());
  }
}

// Error bits pile up in status until command 0x50 or a reset clears them; the abandoned command
// leaves the bank showing status.
void Fail(uint8_t errorBits) {
  gFlash.status |= errorBits;
  gFlash.mode = Mode::kStatus;
}

void WritePageBuffer() {
  // The page goes to the address and length given when it was loaded; the operands of the write
  // command are not used.
  if (!gFlash.pageLoaded) return Fail(kProgramError);
  if (!TakeDrop()) {
    for (uint32_t i = 0; i < gFlash.pageBytes; i += BusBytes())
      ProgramUnit(gFlash.pageStart + i, UnitOf(gFlash.page, i));
    Changed(gFlash.pageStart, gFlash.pageBytes);
  }
  gFlash.pageLoaded = false;
  StartBusy(Busy::kProgram);
  gFlash.mode = Mode::kStatus;
}


void StartPageLoad(uint32_t offset, uint32_t count) {
  gFlash.pageStart = offset;
  // The count is units of the chip less one: bytes in byte mode, halfwords
  // in word mode (a 16-bit chip); every chip takes the same.
  gFlash.pageBytes = (count + 1) * LaneBytes() * gFlash.type.chips;
  // A page is 256 bytes per chip and a load may not cross its end. With four byte-wide chips the
  // limit is 1024 bytes: a count of 0xFF gives (255 + 1) * 1 * 4 = 1024, which fits only from a
  // multiple of 1024. Two 16-bit chips reach their limit of 512 at a count of 127.
  const uint32_t pageLimit = 256 * gFlash.type.chips;
  if (gFlash.pageBytes > pageLimit || offset % pageLimit + gFlash.pageBytes > pageLimit) return Fail(kProgramError);
  // Units that never arrive stay 0xFF, which programs nothing.
  gFlash.page.assign(gFlash.pageBytes, 0xFF);
  gFlash.pageUnitsLeft = gFlash.pageBytes / BusBytes();
  gFlash.mode = Mode::kPageCountHigh;
}

void LoadPage(uint32_t offset, uint32_t value) {
  // Units may come in any order within the range. One outside it is not stored but still counts,
  // so the load ends after the announced number of writes.
  if (offset >= gFlash.pageStart && offset - gFlash.pageStart < gFlash.pageBytes) {
    const uint32_t at = offset - gFlash.pageStart;
    for (uint32_t i = 0; i < BusBytes(); ++i) gFlash.page[at + i] = uint8_t(value >> (8 * (BusBytes() - 1 - i)));
  }
  if (--gFlash.pageUnitsLeft == 0) {
    gFlash.pageLoaded = true;
    gFlash.mode = Mode::kStatus;
  }
}

void PageBufferCommand(uint32_t offset, uint8_t command) {
  switch (command) {
    case 0xFF: gFlash.mode = Mode::kArray; return;
    case 0x90: gFlash.mode = Mode::kIdentifier; return;
    case 0x70: gFlash.mode = Mode::kStatus; return;
    case 0x71: gFlash.mode = Mode::kExtendedStatus; return;
    case 0x50: gFlash.status = 0; return;
    case 0x20: gFlash.mode = Mode::kEraseSetup; return;
    case 0x40:
    case 0x10: gFlash.mode = Mode::kProgramSetup; return;
    case 0xFB:
      // A command the bank type lacks is reported as a program error instead of being ignored.
      if (!gFlash.type.twoByteWrite) return Fail(kProgramError);
      gFlash.mode = Mode::kTwoByteFirst;
      return;
    case 0xE0:
      if (!gFlash.type.pageBuffer) return Fail(kProgramError);
      gFlash.mode = Mode::kPageCountLow;
      return;
    case 0x0C:
      if (!gFlash.type.pageBuffer) return Fail(kProgramError);
      gFlash.mode = Mode::kPageWriteCountLow;
      return;
    // An unknown command leaves the mode as it was.
    default: (void)offset; return;
  }
}

void PageBufferWrite(uint32_t offset, uint32_t value) {
  // Only the lowest byte of the unit is decoded as a command; the bytes for the other chips are
  // not compared with it.
  const uint8_t command = uint8_t(value);
  // While it works the chip takes only mode changes.
  if (gFlash.busy != Busy::kNone) {
    // Other writes are lost while busy, among them 0x50, so errors can be cleared only once the
    // bank is ready.
    if (command == 0xFF || command == 0x70 || command == 0x71) PageBufferCommand(offset, command);
    return;
  }
  // Operand modes are handled before command decoding, so data that looks like a command, such as
  // 0xFF, is programmed or counted and does not change the mode.
  switch (gFlash.mode) {
    case Mode::kEraseSetup:
      if (command != 0xD0) return Fail(kEraseError | kProgramError);
      // The block is picked by the address of the confirming write, not that of the setup write.
      EraseRange(BlockStart(offset), gFlash.type.blockSize);
      StartBusy(Busy::kErase);
      gFlash.mode = Mode::kStatus;
      return;
    case Mode::kProgramSetup:
      if (!TakeDrop()) {
        ProgramUnit(offset, value);
        Changed(offset, BusBytes());
      }
      StartBusy(Busy::kProgram);
      gFlash.mode = Mode::kStatus;
      return;
    case Mode::kTwoByteFirst:
      gFlash.twoByteUnit = offset;
      gFlash.twoByteFirst = value;
      gFlash.mode = Mode::kTwoByteSecond;
      return;
    case Mode::kTwoByteSecond:
      // The second unit must directly follow the first, 0x104 after 0x100 on a four-byte bus;
      // otherwise neither is programmed.
      if (offset != gFlash.twoByteUnit + BusBytes()) return Fail(kProgramError);
      if (!TakeDrop()) {
        ProgramUnit(gFlash.twoByteUnit, gFlash.twoByteFirst);
        ProgramUnit(offset, value);
        Changed(gFlash.twoByteUnit, 2 * BusBytes());
      }
      StartBusy(Busy::kProgram);
      gFlash.mode = Mode::kStatus;
      return;
    // The count is taken from the lowest chip's byte, and this write's address becomes the start
    // of the page. The high count that follows is discarded.
    case Mode::kPageCountLow: return StartPageLoad(offset, value & 0xFF);
    case Mode::kPageCountHigh: gFlash.mode = Mode::kPageLoad; return;
    case Mode::kPageLoad: return LoadPage(offset, value);
    case Mode::kPageWriteCountLow: gFlash.mode = Mode::kPageWriteCountHigh; return;
    case Mode::kPageWriteCountHigh: return WritePageBuffer();
    default: return PageBufferCommand(offset, command);
  }
}

// --- The data-polling command set ---

struct Sector {
  uint32_t start;
  uint32_t size;
};

// The sector holding a byte offset: the small boot sectors of the 256 KB
// area at the top or the bottom, else a block.
Sector SectorAt(uint32_t offset) {
  constexpr uint32_t kArea = 0x40000;
  // The sizes add up to the full 0x40000 area, so an offset inside it always matches a sector.
  static constexpr Sector kBottom[] = {{0, 0x10000}, {0x10000, 0x8000}, {0x18000, 0x8000}, {0x20000, 0x20000}};
  const bool top = gFlash.type.smallSectorsAtTop;
  const uint32_t areaStart = top ? kFlashSize - kArea : 0;
  if (offset >= areaStart && offset - areaStart < kArea) {
    // For example, with small sectors at the top of the 8 MB bank, offset 0x7FC000 is 0x3C000
    // within the area. The mirrored 0x10000 sector starts at 0x30000, so the answer is start
    // 0x7F0000, size 0x10000.
    const uint32_t within = offset - areaStart;
    for (const Sector& s : kBottom) {
      // The top area is the bottom one mirrored.
      const Sector sector = top ? Sector{kArea - s.start - s.size, s.size} : s;
      if (within >= sector.start && within - sector.start < sector.size)
        return {areaStart + sector.start, sector.size};
    }
  }
  return {BlockStart(offset), gFlash.type.blockSize};
}

uint32_t DataPollingRead(uint32_t offset) {
  // Taken before Tick, so the read that ends the work still answers with the polling pattern, and
  // the next one reads the array.
  const Busy busy = gFlash.busy;
  Tick();
  // Erased bytes will read 0xFF, so 0 keeps bit 7 opposite to the final data. The time-out bit can
  // appear only under keepBusy, since twelve reads end the work otherwise.
  if (busy == Busy::kErase) return gFlash.pollReads >= kTimeOutReads ? EveryChip(0x20) : 0;
  if (busy == Busy::kProgram) {
    // Bit 7 of every byte shows the opposite of the data's until done.
    const uint32_t polled = (gFlash.pollData ^ 0x80808080) & UnitMask();
    // The pattern doesn't depend on the address read: after programming 0x12345678 every unit
    // reads 0x92B4D6F8 until the work is done.
    return gFlash.pollReads >= kTimeOutReads ? polled | 0x20202020 : polled;
  }
  if (gFlash.autoselect) {
    const uint32_t unit = (offset / BusBytes()) & kIdAddressMask;
    if (unit == 0) return gFlash.type.makerUnit;
    return unit == gFlash.type.deviceIndex ? gFlash.type.deviceUnit : 0;
  }
  return ArrayUnit(offset);
}

void DataPollingWrite(uint32_t offset, uint32_t value) {
  const uint8_t command = uint8_t(value);
  // Unlock addresses are compared as unit numbers, low 12 bits only: on a four-byte bus 0xAAA is
  // byte offset 0x2AA8 and 0x554 is 0x1550, repeating every 0x4000 bytes.
  const uint32_t cycleAddress = (offset / BusBytes()) & 0xFFF;
  if (gFlash.busy != Busy::kNone) return;
  // Must come before the reset test below, because the data to program may itself end in 0xF0.
  if (gFlash.cycle == Cycle::kProgram) {
    if (!TakeDrop()) {
      ProgramUnit(offset, value);
      Changed(offset, BusBytes());
    }
    gFlash.pollUnit = offset;
    gFlash.pollData = value;
    StartBusy(Busy::kProgram);
    gFlash.cycle = Cycle::kIdle;
    return;
  }
  // The only command that leaves autoselect; it also abandons a half-finished unlock sequence.
  if (command == 0xF0) {
    gFlash.cycle = Cycle::kIdle;
    gFlash.autoselect = false;
    return;
  }
  const bool first = command == 0xAA && cycleAddress == 0xAAA;
  const bool second = command == 0x55 && cycleAddress == 0x554;
  switch (gFlash.cycle) {
    case Cycle::kIdle: gFlash.cycle = first ? Cycle::kUnlocked1 : Cycle::kIdle; return;
    // Any wrong cycle falls back to idle, even a fresh 0xAA, so the sequence has to start again
    // with another write.
    case Cycle::kUnlocked1: gFlash.cycle = second ? Cycle::kUnlocked2 : Cycle::kIdle; return;
    case Cycle::kUnlocked2:
      gFlash.cycle = Cycle::kIdle;
      if (cycleAddress != 0xAAA) return;
      if (command == 0x90) gFlash.autoselect = true;
      if (command == 0xA0) gFlash.cycle = Cycle::kProgram;
      if (command == 0x80) gFlash.cycle = Cycle::kEraseArmed;
      return;
    case Cycle::kEraseArmed: gFlash.cycle = first ? Cycle::kEraseUnlocked1 : Cycle::kIdle; return;
    case Cycle::kEraseUnlocked1: gFlash.cycle = second ? Cycle::kEraseUnlocked2 : Cycle::kIdle; return;
    case Cycle::kEraseUnlocked2: {
      gFlash.cycle = Cycle::kIdle;
      if (command == 0x30) {
        // A sector erase takes its sector from the address of this last cycle, while the
        // whole-bank erase below needs the unlock address.
        const Sector sector = SectorAt(offset);
        EraseRange(sector.start, sector.size);
      } else if (command == 0x10 && cycleAddress == 0xAAA) {
        EraseRange(0, kFlashSize);
      } else {
        return;
      }
      StartBusy(Busy::kErase);
      return;
    }
    case Cycle::kProgram: return;
  }
}

uint32_t ReadUnit(uint32_t offset) {
  return gFlash.type.family == FlashFamily::kPageBuffer ? PageBufferRead(offset) : DataPollingRead(offset);
}

void WriteUnit(uint32_t offset, uint32_t value) {
  value &= UnitMask();
  if (gFlash.type.family == FlashFamily::kPageBuffer) return PageBufferWrite(offset, value);
  DataPollingWrite(offset, value);
}

// Dropping the top three bits makes 0xBF800000 and 0x9F800000 both offset 0. An address below the
// base would wrap round, so callers need one that DecodesFlash accepts.
uint32_t Offset(Address address) { return (address.Value() & 0x1FFFFFFF) - kFlashPhysicalBase; }

}  // namespace

FlashBankType PageBufferBankType(uint32_t makerWord, uint32_t deviceWord) {
  // The 32-bit bus with four byte-wide chips.
  FlashBankType type{FlashFamily::kPageBuffer, 4, 4, makerWord, deviceWord, 1, 0x40000, true, true, 2, 4, false};
  switch (makerWord) {
    case 0x89898989: type.pageBuffer = deviceWord != 0xA2A2A2A2; break;
    case 0x8989A0A0:
    case 0x8989A2A2:  // two byte-wide chips on a 16-bit bus
      // On a 16-bit bus one 32-bit read covers units 0 and 1, so makerWord already holds both
      // codes: 0x8989A0A0 is maker 0x8989 and device 0xA0A0. deviceWord is not used for these
      // types.
      type = {FlashFamily::kPageBuffer, 2, 2, 0x8989, makerWord & 0xFFFF, 1, 0x20000, makerWord == 0x8989A0A0, true,
              2, 4, false};
      break;
    case 0x00890089:  // two 16-bit chips on the 32-bit bus
      type = {FlashFamily::kPageBuffer, 4, 2, makerWord, deviceWord, 1, 0x20000, true, false, 1, 2, false};
      break;
    case 0x008966A0:  // one 16-bit chip on a 16-bit bus
      type = {FlashFamily::kPageBuffer, 2, 1, 0x0089, 0x66A0, 1, 0x10000, true, false, 1, 2, false};
      break;
    // An unlisted maker keeps the four-chip layout with the words as given.
    default: break;
  }
  return type;
}

FlashBankType DataPollingBankType(uint32_t deviceWord) {
  // A device word not listed here gets 0x20000-byte blocks with the small sectors at the bottom.
  const bool big = deviceWord == 0xC4C4C4C4 || deviceWord == 0x49494949;
  const bool top = deviceWord == 0x22C422C4 || deviceWord == 0xC4C4C4C4;
  return {FlashFamily::kDataPolling, 4, 4, 0x04040404, deviceWord, 2, big ? 0x40000u : 0x20000u, false, false, 0, 0,
          top};
}

bool DecodesFlash(Address address) {
  const uint32_t a = address.Value();
  if (a < 0x80000000 || a >= 0xC0000000) return false;
  // No upper check is needed: from the base to the end of the 29-bit physical range is exactly 8
  // MB.
  return (a & 0x1FFFFFFF) >= kFlashPhysicalBase;
}

uint32_t LoadFlash(Address address, uint32_t bytes) {
  FinishByClock();
  const uint32_t offset = Offset(address);
  if (bytes >= BusBytes()) {
    // Wide enough that a bus of four bytes shifts by 32 without overflow.
    uint64_t value = 0;
    // On a two-byte bus a 32-bit load makes two unit reads, the lower address in the high half,
    // and each counts as a poll.
    for (uint32_t at = 0; at < bytes; at += BusBytes()) value = value << (8 * BusBytes()) | ReadUnit(offset + at);
    return uint32_t(value);
  }
  const uint32_t unitStart = offset - offset % BusBytes();
  // A byte load at offset 5 on a four-byte bus reads the unit at 4 and shifts by 8 * (4 - 1 - 1) =
  // 16, giving its second-highest byte.
  const uint32_t shift = 8 * (BusBytes() - bytes - (offset - unitStart));
  return (ReadUnit(unitStart) >> shift) & (bytes == 1 ? 0xFFu : 0xFFFFu);
}

void StoreFlash(Address address, uint32_t bytes, uint32_t value) {
  FinishByClock();
  // A store narrower than the bus does nothing, so it can't advance a command sequence.
  if (bytes < BusBytes()) return;
  const uint32_t offset = Offset(address);
  for (uint32_t at = 0; at < bytes; at += BusBytes())
    WriteUnit(offset + at, value >> (8 * (bytes - BusBytes() - at)));
}

void SetFlashBankType(const FlashBankType& type) {
  gFlash.type = type;
  ResetFlashChips();
}

const FlashBankType& CurrentFlashBankType() { return gFlash.type; }

std::vector<uint8_t> FlashContents() { return Bytes(); }

// Shorter input leaves the rest erased and longer input is cut at the bank's size. Neither the
// watcher nor the erase count hears of it.
void SetFlashContents(const std::vector<uint8_t>& bytes) {
  EraseFlashContents();
  std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), kFlashSize), Bytes().begin());
}

void EraseFlashContents() { Bytes().assign(kFlashSize, 0xFF); }

void WatchFlashChanges(FlashChangeWatcher watcher) { gWatcher = watcher; }

void DropNextFlashPrograms(uint32_t count) { gFlash.dropPrograms = count; }
void KeepFlashBusy(bool busy) { gFlash.keepBusy = busy; }
uint32_t FlashErasesMade() { return gFlash.erases; }

// Contents, bank type, watcher and erase count survive. Pending drops and keepBusy do not, so set
// them after a reset or a change of type.
void ResetFlashChips() {
  gFlash.mode = Mode::kArray;
  gFlash.cycle = Cycle::kIdle;
  gFlash.autoselect = false;
  gFlash.status = 0;
  gFlash.busy = Busy::kNone;
  gFlash.pageLoaded = false;
  gFlash.dropPrograms = 0;
  gFlash.keepBusy = false;
}

}  // namespace Board
