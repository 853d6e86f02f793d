/*
 * Carries out the monitor's board-level commands and helpers: waits on the clock counter, card
 * slots, video panel, cache state, saving the client's registers, a sampling profiler, setting the
 * clock and the serial bus with its Corra chip. Nearly all of it works by reading a system
 * controller register, changing some bits and writing it back, so the order of the writes carries
 * much of the meaning. Command handlers check their words first and answer 0 when they refuse
 * them. The waits at the top pace the panel and chip sequences further down. Register state that a
 * routine borrows, such as clock gates or bus enables, is generally read first and written back at
 * the end.
 */
#include "monitor/OstraMiscellaneous.h"

#include <array>
#include <cstring>

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SerialInterfaceBus.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemControllerPower.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/CardMemory.h"
#include "Platform/Board/SimulatedMemory.h"
#include "monitor/NormalInterrupt.h"
#include "monitor/OstraLowLevel.h"
#include "monitor/excepthand.h"
#include "monitor/idtcmds1.h"
#include "monitor/idtio.h"
#include "monitor/imain.h"
#include "monitor/istdio.h"

namespace Monitor {

namespace {
uint32_t ReadLow() {
  return Board::LoadRegister(Board::kSystemControllerRegisterBlock + Board::kClockCounterLowRegister);
}
}  // namespace

// Reads the counter until two readings in a row agree, so a value caught while the counter was
// changing is not returned.
uint32_t Now() {
  uint32_t previous = ReadLow();
  for (uint32_t next = ReadLow(); next != previous; next = ReadLow()) previous = next;
  return previous;
}

uint32_t GetRealtimeClockLow() { return Now(); }

// Waits n times 264 ticks, which is 33 ticks a millisecond, the same rate as DelayMilliseconds.
// Only the low 16 bits of n count, so the product stays far below 32 bits; n of 0 returns at once.
void Wait8msec(uint32_t n) {
  const uint32_t start = Now();
  const uint32_t ticks = (n & 0xFFFF) * 264;
  // The unsigned difference stays right when the counter wraps: from a start of 0xFFFFFFF0 to a
  // reading of 0x10 it gives 0x20, that is 32 ticks.
  while (Now() - start < ticks) {
  }
}

void Wait30usec(uint32_t n) {
  const uint32_t start = Now();
  const uint32_t ticks = (n & 0xFFFF) * 3;
  while (Now() - start < ticks) {
  }
}

// Takes the whole 32-bit count of milliseconds, without the 16-bit mask of the waits above. The
// panel's 250 ms become 8250 ticks.
void DelayMilliseconds(uint32_t ms) {
  const uint32_t start = ReadLow();
  while (ReadLow() - start < ms * 33) {
  }
}

}  // namespace Monitor

namespace Monitor {

namespace {
using OstraRegister::kIoControl;
constexpr uint32_t kOptionButtonBit = 0x8;  // of ioControl, 0 while held

const char* const kBoardNames[] = {"prototype board", "slot-one board", "keyboard board", "production board",
                                   "keyboard production board"};
}  // namespace

namespace {

// The card-slot module's register bits used here.
constexpr uint16_t kCardPowerBits = 0xC0;
constexpr uint16_t kCardPowerOn = 0x80;
constexpr uint16_t kSlotEnabled = 0x4;
constexpr uint16_t kCardDetectBits = 0xC00;

// Any slot other than 1 selects the second module, so callers must have ruled out bad slot numbers
// before they get here.
Address Module(uint32_t slot) { return slot == 1 ? Board::kCardSlotModule1 : Board::kCardSlotModule2; }
uint16_t ModuleReg(uint32_t slot, uint32_t offset) { return Board::LoadRegister16(Module(slot) + offset); }
void SetModuleReg(uint32_t slot, uint32_t offset, uint16_t value) {
  Board::StoreRegister16(Module(slot) + offset, value);
}

// The slot a card command names: 1 without a word, 0 for a bad one.
uint32_t SlotWord(int32_t argc, char** argv) {
  if (argc < 2) return 1;
  if (std::strcmp(argv[1], "1") == 0) return 1;
  if (std::strcmp(argv[1], "2") == 0) return 2;
  return 0;
}

}  // namespace

uint32_t GetPlatformType() { return platform_type; }

uint32_t TestOptionKeyButton() {
  // The keyboard-matrix boards (kinds 4 and 6) have no matrix on this board
  // model: they read the button where the other kinds do.
  const uint32_t io = Board::LoadRegister(Board::kSystemControllerRegisterBlock + kIoControl);
  return (io & kOptionButtonBit) == 0 ? 1 : 0;
}

// Powered means that at least one of the two power bits is set and the slot is enabled as well;
// SetCardPower sets both conditions together.
bool CheckCardPower(uint32_t slot) {
  return (ModuleReg(slot, Board::kCardSlotIoDataOut) & kCardPowerBits) != 0 && (ModuleReg(slot, Board::kCardSlotControl) & kSlotEnabled) != 0;
}

// A card counts as present only when both detect bits read 0. Power is tested first, so an
// unpowered slot answers false whatever its detect bits say.
bool CheckTundrelForCard(uint32_t slot) {
  return CheckCardPower(slot) && (ModuleReg(slot, Board::kCardSlotIoDataIn) & kCardDetectBits) == 0;
}

void SetCardPower(uint32_t slot, bool on) {
  if (slot != 1 && slot != 2) return;
  if (on) {
    // Both power bits are cleared before the one for "on" is set, so an earlier setting of the
    // field can't mix with the new one. Power comes before the slot enable here, and the branch
    // below undoes the two in reverse order.
    SetModuleReg(slot, Board::kCardSlotIoDataOut, uint16_t((ModuleReg(slot, Board::kCardSlotIoDataOut) & 0xFF3F) | kCardPowerOn));
    SetModuleReg(slot, Board::kCardSlotControl, uint16_t(ModuleReg(slot, Board::kCardSlotControl) | kSlotEnabled));
  } else {
    SetModuleReg(slot, Board::kCardSlotControl, uint16_t(ModuleReg(slot, Board::kCardSlotControl) & ~kSlotEnabled));
    SetModuleReg(slot, Board::kCardSlotIoDataOut, uint16_t(ModuleReg(slot, Board::kCardSlotIoDataOut) & 0xFF3F));
  }
}

// Without an option word, or with "-e", the slot is switched on; "-d" switches it off. Slot 2 is
// refused on board kind 3, which has no second slot.
int32_t card_power(int32_t argc, char** argv, cmd_table*) {
  if (argc > 3) return 0;
  const uint32_t slot = SlotWord(argc, argv);
  if (slot == 0 || (slot == 2 && platform_type == 3)) return 0;
  bool on = true;
  if (argc == 3) {
    if (std::strcmp(argv[2], "-d") == 0) {
      on = false;
    } else if (std::strcmp(argv[2], "-e") != 0) {
      return 0;
    }
  }
  SetCardPower(slot, on);
  return 1;
}

// Unlike the power and size commands, this one accepts slot 2 on board kind 3 and reports that
// there is no slot. Other kinds than 2, 3 and 5 show "unusable" without their slot registers being
// read.
int32_t card_usable(int32_t argc, char** argv, cmd_table*) {
  if (argc > 2) return 0;
  const uint32_t slot = SlotWord(argc, argv);
  if (slot == 0) return 0;
  printf("Card #%d: ", slot);
  const uint32_t kind = platform_type;
  if (slot == 2 && kind == 3) {
    printf("no card slot\n");
  } else if ((kind == 2 || kind == 3 || kind == 5) && CheckTundrelForCard(slot)) {
    printf("usable\n");
  } else {
    printf("unusable\n");
  }
  return 1;
}

// Finds the size by writing a number at each boundary of the smallest card size and counting how
// many survive. Answers 0 for a bad slot, an unsupported board kind or a slot without a powered
// card.
uint32_t GetCardSize(uint32_t slot) {
  if (slot != 1 && slot != 2) return 0;
  const uint32_t kind = platform_type;
  if ((kind != 2 && kind != 3) || (slot == 2 && kind == 3) || !CheckTundrelForCard(slot)) return 0;
  constexpr uint32_t kBoundaries = Board::kCardBusWindowSize / Board::kSmallestCardSize;
  const uint32_t window = Board::CardBusWindowStart(slot);
  auto boundary = [window](uint32_t k) { return window + k * Board::kSmallestCardSize; };
  uint32_t saved[kBoundaries];
  // All the old words are read before the first one is overwritten. On a repeating card several
  // boundaries are the same memory, and reading later would save a probe number instead of the
  // card's data.
  for (uint32_t k = kBoundaries; k-- > 0;) saved[k] = BusLoad(boundary(k), 4);
  // A smaller card repeats through the window: each copy ends up holding
  // the number of the lowest boundary that reaches it.
  for (uint32_t k = kBoundaries; k-- > 0;) BusStore(boundary(k), 4, k);
  // With a card of two units in a window of four, the numbers go in as 3, 2, 1, 0, so the
  // boundaries read back 0, 1, 0, 1. The count stops at boundary 2, which holds 0, and the size is
  // two units.
  uint32_t count = 0;
  while (count < kBoundaries && BusLoad(boundary(count), 4) == count) ++count;
  // Only the boundaries that were counted are put back. The higher ones are repeats of these, so
  // their contents return with them.
  for (uint32_t k = count; k-- > 0;) BusStore(boundary(k), 4, saved[k]);
  return count * Board::kSmallestCardSize;
}

int32_t card_size(int32_t argc, char** argv, cmd_table*) {
  if (argc > 2) return 0;
  const uint32_t slot = SlotWord(argc, argv);
  if (slot == 0 || (slot == 2 && platform_type == 3)) return 0;
  printf("Card #%d size: 0x%x\n", slot, GetCardSize(slot));
  return 1;
}

namespace {

constexpr uint32_t kPanelSettleMs = 250;
// The board kind whose panel is powered by a low line.
constexpr uint32_t kPanelPowerLowKind = 2;

// Changes only the given bits and keeps the rest of the register, which other parts of the board
// share.
void SetControllerBits(uint32_t offset, uint32_t bits, bool on) {
  const Address at = Board::kSystemControllerRegisterBlock + offset;
  const uint32_t value = Board::LoadRegister(at);
  Board::StoreRegister(at, on ? value | bits : value & ~bits);
}

void PanelPower(bool on) {
  // The comparison inverts the line for the one kind with a low-active panel: there "on" clears
  // the bit and "off" sets it, while the other kinds do the opposite.
  SetControllerBits(OstraRegister::kMfioDataOutput, kPanelPower, on != (platform_type == kPanelPowerLowKind));
}

}  // namespace

// Brings the display up in stages: clock and controller first, then panel power, then the output,
// with 250 ms before and after the panel is powered. video_off takes the stages down in the
// opposite order.
int32_t video_on(int32_t argc, char**, cmd_table*) {
  if (argc != 1) return 0;
  SetControllerBits(OstraRegister::kMasterClock, kVideoClock, true);
  SetControllerBits(kVideoControl, kVideoEnable, true);
  DelayMilliseconds(kPanelSettleMs);
  PanelPower(true);
  DelayMilliseconds(kPanelSettleMs);
  SetControllerBits(kVideoControl, kVideoOutputOn, true);
  return 1;
}

int32_t video_off(int32_t argc, char**, cmd_table*) {
  if (argc != 1) return 0;
  SetControllerBits(kVideoControl, kVideoOutputOn, false);
  PanelPower(false);
  // The panel gets its settling time after losing power and before the controller and its clock
  // stop.
  DelayMilliseconds(kPanelSettleMs);
  SetControllerBits(kVideoControl, kVideoEnable, false);
  SetControllerBits(OstraRegister::kMasterClock, kVideoClock, false);
  return 1;
}

int32_t platform(int32_t, char**, cmd_table*) {
  // The name table starts at kind 2, so this range check also guards the index below: kind 2 reads
  // entry 0 and kind 6 reads entry 4, the last one.
  if (platform_type < 2 || platform_type > 6) {
    printf("unknown type 0x%x\n", platform_type.Get());
  } else {
    printf("Platform: %s\n", kBoardNames[platform_type.Get() - 2]);
  }
  return 1;
}

void PrintCacheStatus() {
  // A core without a configuration register keeps these starting values, so both its caches are
  // reported as enabled.
  bool instruction = true, data = true;
  if (core_id == kNuvexCore || core_id == kToshibaCore) {
    const uint32_t configuration = core_id == kNuvexCore ? ReadNuvexConfigReg() : ReadToshibaConfigReg();
    instruction = (configuration & kInstructionCacheEnable) != 0;
    data = (configuration & kDataCacheEnable) != 0;
  }
  printf("\tInstruction cache:\t%s\n", instruction ? "enabled" : "disabled");
  printf("\tData cache:\t\t%s\n", data ? "enabled" : "disabled");
}

namespace {

// "ce" and "cd": at most one word, starting with "-"; its letter picks the
// cache, "l" (disabling only) locks half of the data cache, anything else
// shows the state.
int32_t CacheCommand(int32_t argc, char** argv, uint32_t disable) {
  if (argc > 2 || (argc == 2 && argv[1][0] != '-')) return 0;
  // No word at all acts like an unknown letter and shows the state. A lone "-" does so too, since
  // its second character is the terminating zero.
  const char letter = argc == 2 ? argv[1][1] : 'q';
  if (letter == 'i' || letter == 'd' || letter == 'b') {
    DisableCaches(disable, letter == 'i' ? 0 : letter == 'd' ? 1 : 2);
  } else if (letter == 'l' && disable) {
    if (core_id == kToshibaCore) {
      LockHalfDataCache();
    } else {
      printf("\tThis function is supported only on the Toshiba core.\n");
    }
  } else {
    PrintCacheStatus();
  }
  return 1;
}

}  // namespace

int32_t cache_enable(int32_t argc, char** argv, cmd_table*) { return CacheCommand(argc, argv, 0); }
int32_t cache_disable(int32_t argc, char** argv, cmd_table*) { return CacheCommand(argc, argv, 1); }

namespace {

int32_t PrintSection(int32_t argc, const char* name, Address start, Address end) {
  if (argc != 1) return 0;
  printf("%s section addresses\n", name);
  printf("start: 0x%x\n", kMonitorRunsAt | start.Value());
  printf("end: 0x%x\n", kMonitorRunsAt | end.Value());
  return 1;
}

}  // namespace

int32_t GetBssSection(int32_t argc, char**, cmd_table*) {
  return PrintSection(argc, "bss", Board::kMonitorBssStart, Board::kMonitorBssEnd);
}

int32_t GetDataSection(int32_t argc, char**, cmd_table*) {
  return PrintSection(argc, "data", GetStartOfMonitorRAM(), Board::kMonitorDataEnd);
}

namespace {

constexpr uint32_t kClientSaveBytes = 4 * kClientSaveWords;
// These are the words at addresses 0 to 0xFC, saved and restored along with the registers.
constexpr uint32_t kLowVectorWords = 64;
// Where each part lies in the block, in words.
constexpr uint32_t kSavedExceptRegs = uint32_t(kSaveAreaWords);
constexpr uint32_t kSavedImmediateHook = 2 * uint32_t(kSaveAreaWords);
constexpr uint32_t kSavedNormalHook = kSavedImmediateHook + 1;
constexpr uint32_t kSavedLowWords = kSavedNormalHook + 1;
// Ties the layout to the size callers reserve: two register areas, two hook words and the low
// words must fill the block exactly. Adding a part means changing kClientSaveWords as well.
static_assert(kSavedLowWords + kLowVectorWords == kClientSaveWords);

using ClientBlock = std::array<uint32_t, kClientSaveWords>;

// The hooks are routines of the host, not addresses: the block records
// whether each is set. The monitor here has no immediate hook.
ClientBlock CollectClientBlock() {
  ClientBlock block{};
  for (uint32_t i = 0; i < uint32_t(kSaveAreaWords); ++i) {
    block[i] = client_regs[i];
    block[kSavedExceptRegs + i] = except_regs[i];
  }
  block[kSavedImmediateHook] = 0;
  block[kSavedNormalHook] = InstalledNormalInterrupt() != nullptr ? 1 : 0;
  for (uint32_t i = 0; i < kLowVectorWords; ++i) block[kSavedLowWords + i] = Board::Load32(Address(4 * i));
  return block;
}

// A hook the block records as set stays as it is; one recorded as clear is
// removed.
void RestoreClientBlock(const ClientBlock& block) {
  for (uint32_t i = 0; i < uint32_t(kSaveAreaWords); ++i) {
    client_regs[i] = block[i];
    except_regs[i] = block[kSavedExceptRegs + i];
  }
  if (block[kSavedNormalHook] == 0) install_normal_int(nullptr);
  for (uint32_t i = 0; i < kLowVectorWords; ++i) Board::Store32(Address(4 * i), block[kSavedLowWords + i]);
}

// The block's address from the command's one word; with the whole block in
// memory (a message and the prompt otherwise).
bool ClientBlockAddress(int32_t argc, char** argv, uint32_t& address) {
  if (argc != 2) return false;
  const char* end = zuz_atob(argv[1], &address, default_base, default_seg);
  if (end == argv[1] || *end != '\0') return false;
  // BusStore and BusLoad are used a word at a time from here on, so the block has to start on a
  // multiple of 4.
  if (address % 4 != 0) {
    printf("\nAddress error: 0x%08x is not word aligned\n", address);
    reenter_mon();
  }
  // The whole range is checked before the callers move the first word, so neither a save nor a
  // load begins on a block that is only partly there.
  CheckDecodes(address, kClientSaveBytes);
  return true;
}

}  // namespace

int32_t client_save(int32_t argc, char** argv, cmd_table*) {
  uint32_t address = 0;
  if (!ClientBlockAddress(argc, argv, address)) return 0;
  // The block is collected in full before anything is stored, so a destination that overlaps the
  // low words can't change the values being saved.
  const ClientBlock block = CollectClientBlock();
  for (uint32_t i = 0; i < kClientSaveWords; ++i) BusStore(address + 4 * i, 4, block[i]);
  return 1;
}

int32_t client_load(int32_t argc, char** argv, cmd_table*) {
  uint32_t address = 0;
  if (!ClientBlockAddress(argc, argv, address)) return 0;
  // The whole block is read into a local copy before any of it is applied. Restoring rewrites the
  // low words, which could otherwise alter a block lying there while it is still being read.
  ClientBlock block{};
  for (uint32_t i = 0; i < kClientSaveWords; ++i) block[i] = BusLoad(address + 4 * i, 4);
  RestoreClientBlock(block);
  set_extern_brk();
  return 1;
}

int32_t core(int32_t, char**, cmd_table*) {
  if (core_id == kNuvexCore) {
    printf("Nuvex Core - id: 0x%x\n", core_id.Get());
  } else if (core_id == kToshibaCore) {
    printf("Toshiba Core - id: 0x%x\n", core_id.Get());
  } else {
    printf("Unknkown Core - id: 0x%x\n", core_id.Get());
  }
  return 1;
}

}  // namespace Monitor

namespace Monitor {

// Word 0 of the buffer holds the number of samples and the samples follow from word 1. It is 0
// until ProfilerOpen sets it, so opening has to come before starting.
uint32_t profilerBufferPtr = 0;

namespace {

using OstraRegister::kInterrupt6Enable;
using OstraRegister::kMasterClock;
constexpr uint32_t kPerTimer = 340;
constexpr uint32_t kTimerEvent = 0x20000000;  // of interrupt5
constexpr uint32_t kTimerCounting = 0x10;     // of timerControl
constexpr uint32_t kTimerInterrupt6 = 0x2000;
constexpr uint32_t kProfilerFlag = 0x40;

uint32_t Reg(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
void SetReg(uint32_t offset, uint32_t value) {
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + offset, value);
}
void SetBits(uint32_t offset, uint32_t bits, bool on) { SetReg(offset, on ? Reg(offset) | bits : Reg(offset) & ~bits); }

// A word outside committed memory reads as 0, and the matching store drops its value, so a bad
// buffer address does not fault.
uint32_t LoadClientWord(uint32_t address) {
  return Board::AddressSpace::IsCommittedRange(Address(address), 4) ? Board::Load32(Address(address)) : 0;
}
void StoreClientWord(uint32_t address, uint32_t value) {
  if (Board::AddressSpace::IsCommittedRange(Address(address), 4)) Board::Store32(Address(address), value);
}

// The period is held between 2000 and 0xFFFF ticks: 1000 becomes 2000, 100000 becomes 65535, and a
// negative argument also gives 2000. It is written before counting starts, and the interrupt
// enables come last.
void StartSampling(intptr_t ticks) {
  const uint32_t period = ticks < 2000 ? 2000 : ticks > 0xFFFF ? 0xFFFF : uint32_t(ticks);
  SetReg(kPerTimer, period);
  SetBits(Board::kClockControlRegister, kTimerCounting, true);
  SetBits(kInterrupt6Enable, kTimerInterrupt6, true);
  SetBits(Board::kInterrupt5EnableRegister, kTimerEvent, true);
}

// A pending tick: takes the client's program counter as the next sample.
uint32_t Sample() {
  // Nothing is sampled unless the timer event is pending, so polling faster than the period adds
  // no duplicates.
  if (!(Reg(Board::kInterrupt5StatusRegister) & kTimerEvent)) return 0;
  SetBits(Board::kClockControlRegister, kTimerCounting, false);
  // Writing the event's bit clears it. Counting is halted around this and then resumed, ready for
  // the next tick.
  SetReg(Board::kInterrupt5StatusRegister, kTimerEvent);
  SetBits(Board::kClockControlRegister, kTimerCounting, true);
  // The new count is also the index of the new sample: after a start has zeroed word 0, the first
  // sample goes to offset 4 and word 0 becomes 1. The sample is stored before the count that
  // covers it.
  const uint32_t n = LoadClientWord(profilerBufferPtr) + 1;
  StoreClientWord(profilerBufferPtr + 4 * n, client_regs[R_EPC]);
  StoreClientWord(profilerBufferPtr, n);
  // A full buffer stops the timer, so no further event arrives to write past the last sample.
  if (n >= kProfilerMaxSamples) PeriodicTimerReset();
  return 1;
}

}  // namespace

// Stops the counting and both interrupt enables first and clears the pending event last, so that
// no tick remains for a later poll to take. Opening, stopping and a full buffer all go through
// here.
void PeriodicTimerReset() {
  SetBits(Board::kClockControlRegister, kTimerCounting, false);
  SetBits(kInterrupt6Enable, kTimerInterrupt6, false);
  SetBits(Board::kInterrupt5EnableRegister, kTimerEvent, false);
  SetReg(Board::kInterrupt5StatusRegister, kTimerEvent);
}

int32_t ProfilerInit() {
  PeriodicTimerReset();
  SetBits(kMasterClock, 0x8000, true);
  return 0;
}

int32_t ProfilerOpen(iocntb* d, int32_t) {
  if (d->icb_di->dev_unit >= 2) return -1;
  // Places the buffer 0xA0000 bytes below the top of memory. The mask drops the segment bits and
  // the final OR puts the address in the segment at 0x80000000: a mem_top of 0x80400000 gives
  // 0x80360000.
  profilerBufferPtr = ((mem_top & 0x1FFFFFFF) - 0xA0000) | 0x80000000;
  PeriodicTimerReset();
  d->icb_flags |= kProfilerFlag;
  return 0;
}

int32_t ProfilerIoctl(iocntb*, int32_t code, intptr_t argument) {
  switch (code) {
    // The argument is here a pointer to a 32-bit word, which receives 1 when this poll took a
    // sample and 0 when no tick was pending. For the start and data codes it is the period itself.
    case kIoctlInputWaiting: *reinterpret_cast<uint32_t*>(argument) = Sample(); return 0;
    case kIoctlProfilerStart:
      StoreClientWord(profilerBufferPtr, 0);
      StartSampling(argument);
      return 0;
    case kIoctlProfilerStop: PeriodicTimerReset(); return 0;
    // Sets a new period without zeroing the count, so later samples are added after those already
    // in the buffer.
    case kIoctlProfilerData: StartSampling(argument); return 0;
    default: return -1;
  }
}

}  // namespace Monitor

namespace Monitor {

namespace {

constexpr uint32_t kTimerControl = Board::kClockControlRegister;
constexpr uint32_t kFastHigh = Board::kClockFastHighBit;
constexpr uint32_t kFastGates = 0x40 | Board::kClockHighGateBit;
constexpr uint32_t kSettleReadings = 2000;
constexpr uint32_t kSetAttempts = 4;

uint32_t ClockReg(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
void SetClockReg(uint32_t offset, uint32_t value) {
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + offset, value);
}
uint32_t HighByte() { return ClockReg(Board::kClockCounterHighRegister) & 0xFF; }

void IdleLoops(uint32_t passes) {
  // The volatile counter keeps the compiler from removing a loop that has no other effect.
  volatile uint32_t pass = 0;
  while (pass < passes) pass = pass + 1;
}

// After a fast count: until the low byte of the low word has moved on by
// 2, within a bounded number of readings.
void Settle() {
  const uint32_t start = ClockReg(Board::kClockCounterLowRegister) & 0xFF;
  // The bound on readings lets this return even if the counter stands still. The difference is
  // taken modulo 256, so a low byte going from 0xFF to 0x01 counts as 2.
  for (uint32_t reading = 0; reading < kSettleReadings; ++reading)
    if (((ClockReg(Board::kClockCounterLowRegister) - start) & 0xFF) >= 2) return;
}

void PrintClockError(const char* heading, uint32_t curHigh, uint32_t curLow, uint32_t newHigh, uint32_t newLow) {
  printf("%s", heading);
  printf("curHigh = 0x%08lX, curLow = 0x%08lX\n", curHigh, curLow);
  printf("newHigh = 0x%08lX, newLow = 0x%08lX\n\n", newHigh, newLow);
}

}  // namespace

// The clock is 40 bits wide, spread over two registers. Reading the low word on both sides of the
// high one, and retrying when it moved, ensures that the high byte belongs to the low word
// returned with it.
void GetRealtimeClock(uint32_t* high, uint32_t* low) {
  uint32_t first = 0, second = 0, top = 0;
  do {
    first = ClockReg(Board::kClockCounterLowRegister);
    top = ClockReg(Board::kClockCounterHighRegister);
    second = ClockReg(Board::kClockCounterLowRegister);
  } while (first != second);
  *high = top & 0xFF;
  *low = second;
}

// Answers 1 when the first time is later, -1 when it is earlier and 0 when they are equal. High
// bytes are compared around a circle of 256: 2 against 250 gives a distance of 8, so 2 is the
// later one.
int32_t CompareTimes(uint32_t high1, uint32_t low1, uint32_t high2, uint32_t low2) {
  if (high1 == high2 && low1 == low2) return 0;
  if (high1 == high2) return low1 > low2 ? 1 : -1;
  const uint32_t d = (high1 - high2) & 0xFF;
  // At exactly half the circle the low words decide. A smaller low1 makes the distance just under
  // half, so the first time still counts as later.
  if (d == 128) return low1 < low2 ? 1 : -1;
  return d < 128 ? 1 : -1;
}

// Moves the high byte forward by n modulo 256. It can only count upward, so a step back by one is
// asked for as 255, which goes round the circle. A count of 0 leaves the registers untouched.
void BumpTimerRough(uint32_t n) {
  n &= 0xFF;
  if (n == 0) return;
  const uint32_t target = (HighByte() + n) & 0xFF;
  SetClockReg(kTimerControl, (ClockReg(kTimerControl) | kFastHigh) & ~Board::kClockHighGateBit);
  while (HighByte() != target) {
  }
  // Ends the fast count and sets the high gate again in a single write, before Settle waits for
  // the low word to move on.
  SetClockReg(kTimerControl, (ClockReg(kTimerControl) | Board::kClockHighGateBit) & ~kFastHigh);
  Settle();
}

// Only the high byte is moved; the low word keeps its running value, so the result is near the
// request and not equal to it. Upward ends at or after the requested time, otherwise the clock
// ends before it. The control register is put back on success and failure alike.
int32_t SetTimerRough(uint32_t high, uint32_t low, uint32_t upward) {
  const uint32_t kept = ClockReg(kTimerControl);
  SetClockReg(kTimerControl, kept | kFastGates);
  IdleLoops(5000);
  uint32_t curHigh = 0, curLow = 0;
  GetRealtimeClock(&curHigh, &curLow);
  high &= 0xFF;
  uint32_t targetHigh = high, targetLow = low;
  if (!upward) {
    // Aiming one tick lower keeps the result strictly before the request. A low word of 0 borrows
    // from the high byte: 5 and 0 become 4 and 0xFFFFFFFF.
    targetLow = low - 1;
    if (low == 0) targetHigh = (high - 1) & 0xFF;
  }
  bool done = false;
  for (uint32_t attempt = 0; attempt < kSetAttempts && !done; ++attempt) {
    BumpTimerRough(high - curHigh);
    GetRealtimeClock(&curHigh, &curLow);
    if (upward) {
      // Matching the high byte may still leave the clock early. With 5, 0x3000 requested and the
      // low word near 0x2000, one more step brings it to 6, which is past the request.
      if (CompareTimes(curHigh, curLow, high, low) < 0) {
        BumpTimerRough(1);
        GetRealtimeClock(&curHigh, &curLow);
      }
      done = CompareTimes(curHigh, curLow, high, low) >= 0;
    } else {
      if (CompareTimes(curHigh, curLow, targetHigh, targetLow) > 0) {
        BumpTimerRough(255);
        GetRealtimeClock(&curHigh, &curLow);
      }
      done = CompareTimes(curHigh, curLow, targetHigh, targetLow) <= 0;
    }
  }
  if (!done) PrintClockError("\n\nError: Timer not getting set properly:\n", curHigh, curLow, targetHigh, targetLow);
  SetClockReg(kTimerControl, kept);
  return done ? 1 : 0;
}

namespace {

struct SetRtcOptions {
  bool exact = false;
  bool upward = false;
  bool leaveFast = false;
};

// The option words before the values; false for an unknown letter.
bool ParseSetRtcOptions(int32_t argc, char** argv, int32_t& next, SetRtcOptions& options) {
  // The last word is never taken as an option, so it stays available as a value. A repeated or
  // opposite option replaces the earlier one.
  for (; argc - next > 1 && argv[next][0] == '-'; ++next) {
    // Setting bit 0x20 turns a capital letter into its small one, so "-A" and "-a" mean the same.
    switch (argv[next][1] | 0x20) {
      case 'r': options.exact = false; break;
      case 'e': options.exact = true; break;
      case 'a': options.upward = true; break;
      case 'b': options.upward = false; break;
      case 'f': options.leaveFast = true; break;
      default: return false;
    }
  }
  return true;
}

bool ClockValue(const char* word, uint32_t* value) {
  const char* end = zuz_atob(word, value, default_base, 0);
  return end != word && *end == '\0';
}

void PrintClock(const char* format) {
  uint32_t high = 0, low = 0;
  GetRealtimeClock(&high, &low);
  printf(format, high, low);
}

}  // namespace

int32_t set_rtc(int32_t argc, char** argv, cmd_table*) {
  int32_t next = 1;
  SetRtcOptions options;
  if (!ParseSetRtcOptions(argc, argv, next, options)) return 0;
  const int32_t values = argc - next;
  if (values == 0) {
    PrintClock("Current clock is 0x%02lX, 0x%08lX\n");
    return 0;
  }
  if (values > 2) return 0;
  uint32_t high = 0, low = 0;
  if (values == 2 ? !ClockValue(argv[next], &high) || !ClockValue(argv[next + 1], &low)
                  : !ClockValue(argv[next], &low))
    return 0;
  // A single value is the low word; the high byte then keeps its current reading.
  if (values == 1) {
    uint32_t ignored = 0;
    GetRealtimeClock(&high, &ignored);
  }
  const uint32_t kept = ClockReg(kTimerControl);
  SetClockReg(kTimerControl, kept | kFastGates);
  IdleLoops(5000);
  PrintClock("Current clock is 0x%02lX, 0x%08lX\n");
  printf("Setting clock to 0x%02lX, 0x%08lX\n", high & 0xFF, low);
  if (options.exact) {
    printf("-e option not working (may never work).\n");
  } else {
    SetTimerRough(high, low, options.upward ? 1 : 0);
  }
  PrintClock("Clock is now at 0x%02lX, 0x%08lX\n");
  // SetTimerRough restores the control register as it found it, with the gates already on, so this
  // write decides the final state: the original value, or the gates left set for "-f".
  SetClockReg(kTimerControl, options.leaveFast ? kept | kFastGates : kept);
  return 1;
}

}  // namespace Monitor

namespace Monitor {

namespace {

constexpr uint32_t kInterrupt1 = Board::kInterrupt1Register;
constexpr uint32_t kInterrupt5 = Board::kInterrupt5StatusRegister;
constexpr uint32_t kSibControl = Board::kSibControlRegister;
constexpr uint32_t kSibSf0Aux = Board::kSibSf0AuxRegister;
constexpr uint32_t kSibSf0Status = Board::kSibSf0StatusRegister;
constexpr uint32_t kSibSf1Aux = 132;
constexpr uint32_t kIrControl1 = 160;
constexpr uint32_t kPowerControl = Board::kPowerControlRegister;
constexpr uint32_t kFrameEvent = 0x100, kSubframeEvent = 0x80;  // of interrupt1
constexpr uint32_t kTouchEvent = 0x40;                          // of interrupt1
constexpr uint32_t kIrPower = 0x4;                              // of irControl1
constexpr uint32_t kCorraWrite = 0x04000000;

uint32_t Ctl(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
void SetCtl(uint32_t offset, uint32_t value) {
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + offset, value);
}
void CtlBits(uint32_t offset, uint32_t bits, bool on) { SetCtl(offset, on ? Ctl(offset) | bits : Ctl(offset) & ~bits); }

void BusClock(bool on) { CtlBits(OstraRegister::kMasterClock, Board::kSibClockBit, on); }
void BusEnable(bool on) { CtlBits(kSibControl, Board::kSibEnableBit, on); }

// Clears the event by writing its bit, then spins until it comes again, so an event from before
// the call doesn't satisfy it. There is no time limit: the bus clock and enable must be on when
// waiting for frames.
void WaitEvent(uint32_t bit) {
  SetCtl(kInterrupt1, bit);
  while ((Ctl(kInterrupt1) & bit) == 0) {
  }
}

void WaitFrames(uint32_t frames) {
  for (uint32_t i = 0; i < frames; ++i) WaitEvent(kFrameEvent);
}

void FramePair() {
  WaitEvent(kFrameEvent);
  WaitEvent(kSubframeEvent);
}

// A command word only goes out with the bus frames, so this holds until a frame and a subframe
// event have passed and the next command can't overwrite it.
void Transaction(uint32_t command) {
  SetCtl(kSibSf0Aux, command);
  FramePair();
}

// The register number sits in bits 27 to 30: register 12 gives 0x60000000. A write of 0x0A00 to
// register 9 becomes 0x4C000A00 once the write bit is added.
uint32_t CorraCommand(uint32_t number) { return (number & 0xF) << 27; }

// The bus clock and enable on around a series of transactions, then as
// they were.
template <typename Body>
void WithBusOn(Body body) {
  const uint32_t clock = Ctl(OstraRegister::kMasterClock), control = Ctl(kSibControl);
  BusClock(true);
  BusEnable(true);
  body();
  SetCtl(kSibControl, control);
  SetCtl(OstraRegister::kMasterClock, clock);
}

// One reset pulse: the event cleared, the reset bit raised, the event
// awaited.
void ResetPulse() {
  // The caller must have lowered the reset bit beforehand, since raising a bit that is already set
  // makes no pulse. HardResetCorra clears it ahead of each call.
  SetCtl(kInterrupt5, Ctl(kInterrupt5) | Board::kIoControllerResetEvent);
  CtlBits(kPowerControl, Board::kIoControllerResetBit, true);
  while ((Ctl(kInterrupt5) & Board::kIoControllerResetEvent) == 0) {
  }
}

// Writes a register and prints what it reads back beside what was written. A difference is only
// shown; the start-up continues regardless.
void Readback(const char* format, uint32_t number, uint32_t value) {
  WriteCorraReg(number, value);
  printf(format, ReadCorraReg(number), value);
}

}  // namespace

uint32_t ReadCorraReg(uint32_t number) {
  Transaction(CorraCommand(number));
  // The answer arrives after the command has been sent, so a second frame pair has to pass before
  // the status register is read.
  FramePair();
  return Ctl(kSibSf0Status) & 0xFFFF;
}

void WriteCorraReg(uint32_t number, uint32_t value) {
  Transaction(CorraCommand(number) | kCorraWrite | (value & 0xFFFF));
}

void ResetSib() {
  BusClock(false);
  SetCtl(kSibControl, 0x00A79902);
  SetCtl(OstraRegister::kSibDMA, 0);
  SetCtl(kSibSf0Aux, 0x78000000);
  SetCtl(kSibSf1Aux, 0);
  SetCtl(OstraRegister::kSibSoundHold, 0);
  SetCtl(OstraRegister::kSibTelHold, 0);
  // The enable is dropped before the pending event is cleared, here for touch and below for
  // frames, so the event can't raise an interrupt in between.
  CtlBits(OstraRegister::kInterrupt1Enable, kTouchEvent, false);
  SetCtl(kInterrupt1, kTouchEvent);
  CtlBits(OstraRegister::kInterrupt1Enable, kFrameEvent, false);
  SetCtl(kInterrupt1, kFrameEvent);
}

// Gives three reset pulses: with infrared power on, with it off, and with it on again and the bus
// enabled. Bus control and master clock return to their earlier values, while the power control
// register keeps its new contents.
void HardResetCorra() {
  const uint32_t clock = Ctl(OstraRegister::kMasterClock), control = Ctl(kSibControl);
  BusClock(true);
  BusEnable(false);
  CtlBits(kIrControl1, kIrPower, true);
  SetCtl(kPowerControl, ((Ctl(kPowerControl) & ~0xF000u) | 0x2000u) & ~Board::kIoControllerResetBit);
  ResetPulse();
  CtlBits(kIrControl1, kIrPower, false);
  CtlBits(kPowerControl, Board::kIoControllerResetBit, false);
  ResetPulse();
  CtlBits(kIrControl1, kIrPower, true);
  BusEnable(true);
  CtlBits(kPowerControl, Board::kIoControllerResetBit, false);
  ResetPulse();
  SetCtl(kSibControl, control);
  SetCtl(OstraRegister::kMasterClock, clock);
}

namespace {

bool NeedsTrimming(uint32_t id) { return (id & 0xF000) == 0; }
// Bits 6 to 11 are ignored, so 0x1002 and 0x1042 both match. The top four bits must be 1, so a
// chip never passes this test and NeedsTrimming together.
bool PenOnRisingEdge(uint32_t id) { return (id & 0xF03F) == 0x1002; }

// The converter's trimming, on chips whose identification's top four bits
// are 0.
void TrimConverter() {
  // The register's starting value is kept so the two writes that follow each add their bits to it.
  // The pauses are counted in bus frames, so the bus has to be running throughout.
  const uint32_t a = ReadCorraReg(10);
  WriteCorraReg(10, (a | 0x8000) & 0xFFFF);
  WriteCorraReg(9, 0x0A00);
  WaitFrames(70);
  WriteCorraReg(10, (a | 0x8200) & 0xFFFF);
  WaitFrames(1427);
  const uint32_t b = ReadCorraReg(10);
  WaitFrames(713);
  WriteCorraReg(10, b & ~0x0200u);
  WriteCorraReg(10, (b & ~0x0200u) | 0x0100);
  WaitFrames(1427);
  ReadCorraReg(10);
  WaitFrames(713);
  // Leaves registers 10 and 9 at the values touch_init had given them before trimming: 0x5000 and
  // 0.
  WriteCorraReg(10, 0x5000);
  WriteCorraReg(9, 0);
}

}  // namespace

// Resets bus and chip, configures the chip's registers and only then lets pen events through. The
// reset turns the touch interrupt off, and it is enabled again near the end, once the chip is set
// up.
int32_t touch_init(int32_t, char**, cmd_table*) {
  ResetSib();
  Wait8msec(10);
  HardResetCorra();
  Wait8msec(10);
  BusClock(true);
  BusEnable(true);
  const uint32_t id = ReadCorraReg(12);
  // The identification is sign-extended from 16 bits for printing, so 0x9002 would show as
  // 0xffff9002.
  printf("corraID = 0x%x\n", uint32_t(int32_t(int16_t(id))));
  printf("client status reg: 0x%x\n", client_regs[R_SR].Get());
  const uint32_t kind = platform_type;
  const bool laterBoard = kind >= 3 && kind <= 6;
  const uint32_t ioData = laterBoard ? 0x0002 : 0x0202;
  const uint32_t telecomB = laterBoard ? 0x2800 : 0x2000;
  // The two tests exclude each other, so the value is 0x5000, 2 or 0 and never a sum of both.
  const uint32_t adc = (NeedsTrimming(id) ? 0x5000 : 0) + (PenOnRisingEdge(id) ? 2 : 0);
  Readback("IOData readback: 0x%x (0x%x)\n", 0, ioData);
  Readback("IODir readback: 0x%x (0x%x)\n", 1, 0x0202);
  Readback("IOData readback: 0x%x (0x%x)\n", 0, ioData);
  Readback("TelecomCfgA readback: 0x%x (0x%x)\n", 5, 0x0028);
  Readback("TelecomCfgB readback: 0x%x (0x%x)\n", 6, telecomB);
  Readback("SoundCfgA readback: 0x%x (0x%x)\n", 7, 0x0006);
  Readback("SoundCfgB readback: 0x%x (0x%x)\n", 8, 0x2000);
  Readback("TouchCfg readback: 0x%x (0x%x)\n", 9, 0);
  Readback("AdcCfg readback: 0x%x (0x%x)\n", 10, adc);
  WriteCorraReg(4, 0);
  WriteCorraReg(4, 0xFFFF);
  WriteCorraReg(4, 0);
  Readback("PosIntEn readback: 0x%x (0x%x)\n", 2, 0);
  Readback("NegIntEn readback: 0x%x (0x%x)\n", 3, 0);
  if (NeedsTrimming(id)) TrimConverter();
  Wait8msec(100);
  WriteCorraReg(9, NeedsTrimming(id) ? 0x08C3 : 0x00C3);
  WaitFrames(2);
  WriteCorraReg(4, 0x2000);
  WriteCorraReg(4, 0);
  // The pen's bit goes into the rising-edge enable on chips that match PenOnRisingEdge and into
  // the falling-edge enable on the others. Both registers were set to 0 above, so only one edge is
  // active.
  WriteCorraReg(PenOnRisingEdge(id) ? 2 : 3, 0x2000);
  WaitFrames(1);
  CtlBits(OstraRegister::kInterrupt1Enable, kTouchEvent, true);
  // The bus is switched off outright here, enable before clock, instead of being returned to its
  // earlier state as WithBusOn does.
  BusEnable(false);
  BusClock(false);
  return 1;
}

int32_t dump_corra_regs(int32_t argc, char**, cmd_table*) {
  if (argc != 1) return 0;
  WithBusOn([] {
    for (uint32_t number = 0; number < 16; ++number) printf("Corra reg %2d\t0x%x \n", number, ReadCorraReg(number));
  });
  return 1;
}

int32_t write_corra_regs(int32_t argc, char** argv, cmd_table*) {
  if (argc != 3) return 0;
  uint32_t number = 0, value = 0;
  // The register number is read in decimal whatever the default base is, matching the numbering
  // dump_corra_regs prints. Numbers above 15 are refused because CorraCommand would cut them to
  // four bits and address another register.
  const char* end = zuz_atob(argv[1], &number, 10, 0);
  if (end == argv[1] || *end != '\0' || number > 15) return 0;
  end = zuz_atob(argv[2], &value, default_base, 0);
  if (end == argv[2] || *end != '\0' || value > 0xFFFF) return 0;
  WithBusOn([&] {
    // Lets a frame and a subframe pass after the bus has been turned on, so the write is issued on
    // a bus that is already running.
    FramePair();
    WriteCorraReg(number, value);
  });
  return 1;
}

}  // namespace Monitor
