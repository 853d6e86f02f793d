// The serial driver "tty" over the system controller's two UARTs: polled
// input through the console filter into one ring per UART, polled output,
// and the error channel.
#pragma once

#include <cstdint>

#include "Platform/Board/StoredWord.h"
#include "monitor/MonitorRAM.h"
#include "monitor/idtio.h"

namespace Monitor {

inline constexpr uint32_t kRingSize = monitor_ram::kRingBytes;
enum CircFlags : uint32_t { CB_RAW = 0x01, CB_XOFF = 0x02 };

// A ring in the monitor's RAM: its words are read and stored where they lie.
struct circ_buf {
  explicit constexpr circ_buf(Address at) : cb_flags(at), cb_in(at + 4), cb_out(at + 8), bytes_(at + 12) {}
  uint8_t Byte(uint32_t i) const { return Board::Load8(bytes_ + i); }
  void SetByte(uint32_t i, uint8_t c) const { Board::Store8(bytes_ + i, c); }

  Board::StoredWord<uint32_t> cb_flags;
  Board::StoredWord<uint32_t> cb_in;
  Board::StoredWord<uint32_t> cb_out;

 private:
  Address bytes_;
};

inline constexpr circ_buf OSTRAbuf[2] = {circ_buf(monitor_ram::kRings),
                                         circ_buf(monitor_ram::kRings + monitor_ram::kRingRecordSize)};
// The baud divisor in use per UART.
extern uint32_t dbaud[2];
// The interrupt levels that count as a remote break while the client runs.
extern uint32_t remote_int;

inline constexpr int32_t kBaudRates = 11;
extern const uint32_t brate[kBaudRates];
extern const char* const br[kBaudRates];

int32_t ttyinit();
int32_t ttyopen(iocntb* d, int32_t mode);
int32_t ttyread(iocntb* d, uint8_t* buffer, int32_t count);
int32_t ttywrite(iocntb* d, const uint8_t* buffer, int32_t count);
int32_t ttyioctl(iocntb* d, int32_t code, intptr_t argument);

// The received character with 0x100 added, 0 when none is waiting.
uint32_t consgetc(int32_t unit);
void consputc(uint8_t c, int32_t unit);
// The console filter for one received character.
void ttyinput(uint8_t c, int32_t unit);
void errputc(uint8_t c);
void errmsg(const char* text);

void circ_putc(uint8_t c, const circ_buf* ring);
uint8_t circ_getc(const circ_buf* ring);
bool circ_full(const circ_buf* ring);
bool circ_empty(const circ_buf* ring);

}  // namespace Monitor
