// The monitor's device services: timing from the real-time clock.
#pragma once

#include <cstdint>

#include "monitor/MonitorRAM.h"

namespace Monitor {

// The real-time clock's low word (about 33 counts a millisecond), read until
// two readings agree.
uint32_t Now();
uint32_t GetRealtimeClockLow();
// Waits (n AND 0xFFFF) periods of 8 ms (264 counts each).
void Wait8msec(uint32_t n);
// Waits (n AND 0xFFFF) x 3 counts, about 30 us each.
void Wait30usec(uint32_t n);
// Waits until the clock has advanced by ms x 33 counts.
void DelayMilliseconds(uint32_t ms);

}  // namespace Monitor

namespace Monitor {

struct cmd_table;

inline constexpr uint32_t kToshibaCore = 0x00002200;
inline constexpr uint32_t kNuvexCore = 0xFFFFFDCF;

uint32_t GetPlatformType();
// Non-zero when the option button is held.
uint32_t TestOptionKeyButton();

int32_t platform(int32_t argc, char** argv, cmd_table* table);
int32_t core(int32_t argc, char** argv, cmd_table* table);
// The caches' state from the core's configuration register ("enabled" for
// both on a core without one), and the commands that switch them.
void PrintCacheStatus();
int32_t cache_enable(int32_t argc, char** argv, cmd_table* table);
int32_t cache_disable(int32_t argc, char** argv, cmd_table* table);

// The bounds of the monitor's own data, as addresses it runs at (kseg0).
inline constexpr uint32_t kMonitorRunsAt = 0x80000000;
int32_t GetBssSection(int32_t argc, char** argv, cmd_table* table);
int32_t GetDataSection(int32_t argc, char** argv, cmd_table* table);

// The client save block: the client's and the exception's register save
// areas, the two exception hooks (1 when set), the 64 words at 0-0xFC.
// "client_load" sets extern_brk, so "cont" takes the loaded state as it is.
inline constexpr uint32_t kClientSaveWords = 226;
int32_t client_save(int32_t argc, char** argv, cmd_table* table);
int32_t client_load(int32_t argc, char** argv, cmd_table* table);

// The real-time clock's 40 bits: the high byte and the low word, read until
// two readings of the low word agree around the high byte's.
void GetRealtimeClock(uint32_t* high, uint32_t* low);
// 0 for equal times, 1 when the first is later, -1 when earlier; the high
// bytes compare modulo 256 (a difference of 128 is decided by the low
// words, the smaller first low word being later).
int32_t CompareTimes(uint32_t high1, uint32_t low1, uint32_t high2, uint32_t low2);
// Lets the high byte count fast for n (0-255) steps, then settle.
void BumpTimerRough(uint32_t n);
// Moves the high byte until the clock is at or after (high, low) (upward)
// or at or before the moment just before it; 1 on success, 0 after four
// attempts and an error report.
int32_t SetTimerRough(uint32_t high, uint32_t low, uint32_t upward);
// "setrtc [-r|-e] [-a|-b] [-f] [highByte] lowLong".
int32_t set_rtc(int32_t argc, char** argv, cmd_table* table);

// The I/O controller chip over the serial interface bus, one 16-bit
// register a transaction (the bus must run: its clock and enable on).
uint32_t ReadCorraReg(uint32_t number);
void WriteCorraReg(uint32_t number, uint32_t value);
// The bus's registers to their idle values, the bus clock off.
void ResetSib();
// The chip's three reset pulses; the bus clock and control as they were.
void HardResetCorra();
// "tin": the chip reset and brought up, with readbacks printed.
int32_t touch_init(int32_t argc, char** argv, cmd_table* table);
// "dbr": registers 0-15. "wbr NUMBER VALUE": the number in decimal, a
// 16-bit value in the default radix.
int32_t dump_corra_regs(int32_t argc, char** argv, cmd_table* table);
int32_t write_corra_regs(int32_t argc, char** argv, cmd_table* table);
// The display controller's registers and bits the monitor sets.
inline constexpr uint32_t kVideoControl = 40;
inline constexpr uint32_t kVideoRateAndScreen = 44;
inline constexpr uint32_t kVideoHighBuffer = 48;
inline constexpr uint32_t kVideoLowBufferAndDf = 52;
inline constexpr uint32_t kVideoEnable = 0x1;
inline constexpr uint32_t kVideoOutputOn = 0x2;
inline constexpr uint32_t kVideoClock = 0x40000;  // of masterClock
inline constexpr uint32_t kPanelPower = 0x20000;  // of mfioDataOutput
// The display: on (video clock, controller, the panel's power, output) and
// off in the reverse order, 250 ms between the panel and the controller.
int32_t video_on(int32_t argc, char** argv, cmd_table* table);
int32_t video_off(int32_t argc, char** argv, cmd_table* table);

// The card slots (slot 1 selects the first card-slot module, any other
// number the second): powered when ioDataOut has a power bit and the
// module is enabled; a card is there when both detect lines read 0.
bool CheckCardPower(uint32_t slot);
bool CheckTundrelForCard(uint32_t slot);
// Slots 1 and 2 only: power on (ioDataOut's power bits to "on", then the
// module enabled) or off (disabled, then the power bits cleared).
void SetCardPower(uint32_t slot, bool on);
// The card's size in bytes, sized in steps of 1 MB through its window;
// 0 for another slot, a board kind other than 2 and 3, slot 2 of kind 3 or
// a slot without a powered card. The words it writes are put back.
uint32_t GetCardSize(uint32_t slot);
int32_t card_power(int32_t argc, char** argv, cmd_table* table);
int32_t card_usable(int32_t argc, char** argv, cmd_table* table);
int32_t card_size(int32_t argc, char** argv, cmd_table* table);

}  // namespace Monitor

namespace Monitor {

struct iocntb;

// The profiler's sample buffer in client memory: the count, then the
// sampled program counters.
extern uint32_t profilerBufferPtr;
inline constexpr uint32_t kProfilerMaxSamples = 0x27FFE;

// The profiler driver "prof".
int32_t ProfilerInit();
int32_t ProfilerOpen(iocntb* d, int32_t mode);
int32_t ProfilerIoctl(iocntb* d, int32_t code, intptr_t argument);
void PeriodicTimerReset();

}  // namespace Monitor
