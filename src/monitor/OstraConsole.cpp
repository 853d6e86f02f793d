#include "monitor/OstraConsole.h"

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SerialLines.h"
#include "monitor/OstraMiscellaneous.h"
#include "monitor/excepthand.h"
#include "monitor/imain.h"

namespace Monitor {

uint32_t dbaud[2] = {};
uint32_t remote_int = 0;

const uint32_t brate[kBaudRates] = {1, 3, 5, 11, 23, 47, 95, 191, 383, 767, 2093};
const char* const br[kBaudRates] = {"115200", "57600", "38400", "19200", "9600", "4800",
                                    "2400",   "1200",  "600",   "300",   "110"};

namespace {

// Offsets in the system controller's register block.
constexpr uint32_t kUartBlock[2] = {Board::kUartARegisters, Board::kUartBRegisters};
constexpr uint32_t kControl1 = 0, kControl2 = 4, kData = 20;
using OstraRegister::kInterrupt2Enable;
using OstraRegister::kInterrupt6Enable;
using OstraRegister::kMasterClock;
using OstraRegister::kMfioDataOutput;

// Each UART's bits in interrupt2 (A, B).
constexpr uint32_t kRxReady[2] = {0x80000000, 0x00200000};
constexpr uint32_t kRxBreak[2] = {0x10000000, 0x00040000};
constexpr uint32_t kRxErrors[2] = {0x78000000, 0x001E0000};
constexpr uint32_t kTxReady[2] = {0x04000000, 0x00010000};
constexpr uint32_t kAllStatus[2] = {0xFFC00000, 0x003FF000};

constexpr uint32_t kRunning = 0x80000000;  // uartControl1: enabled
constexpr uint32_t kUnusable = 0x40;       // uartControl1: cannot send

uint32_t Reg(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
void SetReg(uint32_t offset, uint32_t value) {
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + offset, value);
}
uint32_t UartReg(int32_t unit, uint32_t offset) { return Reg(kUartBlock[unit] + offset); }
void SetUartReg(int32_t unit, uint32_t offset, uint32_t value) { SetReg(kUartBlock[unit] + offset, value); }

bool Status(uint32_t bits) { return (Reg(Board::kInterrupt2Register) & bits) != 0; }
void ClearStatus(uint32_t bits) { SetReg(Board::kInterrupt2Register, bits); }

void DisableAndClearStatus(int32_t unit) {
  SetReg(kInterrupt2Enable, Reg(kInterrupt2Enable) & ~kAllStatus[unit]);
  ClearStatus(kAllStatus[unit]);
}

void EmptyRing(const circ_buf& ring) { ring.cb_flags = ring.cb_in = ring.cb_out = 0; }

int32_t Unit(const iocntb* d) { return d->icb_di->dev_unit; }

void PrepareTransmitter(int32_t unit) {
  if (Reg(kMfioDataOutput) & 0x10000) {
    SetReg(kMfioDataOutput, Reg(kMfioDataOutput) & ~0x10000u);
    Wait8msec(6);
  }
  SetReg(kMasterClock, Reg(kMasterClock) | 3);
  SetUartReg(unit, kControl2, dbaud[unit]);
  const uint32_t control1 = UartReg(unit, kControl1);
  if ((control1 & kRunning) && !(control1 & kUnusable)) return;
  DisableAndClearStatus(unit);
  SetUartReg(unit, kControl1, 0);
  SetUartReg(unit, kControl1, 1);
  for (int i = 0; i < 1000 && !Status(kTxReady[unit]); ++i) {
  }
}

// Moves what the UART holds (its one receive holding register) through the
// filter into the ring.
void Drain(int32_t unit) {
  if (const uint32_t c = consgetc(unit); c != 0) ttyinput(uint8_t(c), unit);
}

// A line that never stops sending must not hold the monitor here: a real
// UART drains faster than its line fills, so a ring's worth of reads is the
// most it ever takes.
void FlushInput(int32_t unit) {
  for (uint32_t i = 0; i < 4 * kRingSize && Status(kRxReady[unit]); ++i) {
    (void)UartReg(unit, kData);
    ClearStatus(kAllStatus[unit]);
  }
  EmptyRing(OSTRAbuf[unit]);
}

// Writes a byte once the transmitter is ready; gives up on a UART that is
// not running.
void SendWhenReady(uint8_t c, int32_t unit, bool poll) {
  for (int i = 0; i < 10000 && !Status(kTxReady[unit]); ++i) {
    const uint32_t control1 = UartReg(unit, kControl1);
    if (!(control1 & kRunning) || (control1 & kUnusable)) return;
    if (poll) scandevs();
  }
  ClearStatus(kTxReady[unit]);
  SetUartReg(unit, kData, c);
}

bool Plain(uint8_t c) { return (c >= 0x20 && c <= 0x7F) || c == '\r' || c == '\t' || c == '\n'; }

}  // namespace

int32_t ttyinit() {
  for (int32_t unit = 0; unit < 2; ++unit) {
    dbaud[unit] = 5;
    EmptyRing(OSTRAbuf[unit]);
  }
  return 0;
}

int32_t ttyopen(iocntb* d, int32_t) {
  const int32_t unit = Unit(d);
  if (unit < 0 || unit >= 2) return -1;
  SetReg(kMasterClock, Reg(kMasterClock) | 0x3B);
  DisableAndClearStatus(unit);
  SetUartReg(unit, kControl1, 0);
  for (int i = 0; i < 1000000 && (UartReg(unit, kControl1) & kRunning); ++i) {
  }
  SetUartReg(unit, kControl2, dbaud[unit]);
  SetUartReg(unit, kControl1, 1);
  EmptyRing(OSTRAbuf[unit]);
  d->icb_flags |= F_SCAN;
  return 0;
}

int32_t ttyread(iocntb* d, uint8_t* buffer, int32_t count) {
  const int32_t unit = Unit(d);
  const circ_buf& ring = OSTRAbuf[unit];
  for (int32_t n = 0; n < count; ++n) {
    Drain(unit);
    if (circ_empty(&ring)) {
      if (d->icb_flags & F_NBLOCK) return n;
      while (circ_empty(&ring)) scandevs();
    }
    buffer[n] = circ_getc(&ring);
  }
  return count;
}

int32_t ttywrite(iocntb* d, const uint8_t* buffer, int32_t count) {
  const int32_t unit = Unit(d);
  PrepareTransmitter(unit);
  for (int32_t n = 0; n < count; ++n) consputc(buffer[n], unit);
  return count;
}

int32_t ttyioctl(iocntb* d, int32_t code, intptr_t argument) {
  const int32_t unit = Unit(d);
  auto* word = reinterpret_cast<uint32_t*>(argument);
  switch (code) {
    case kIoctlScan: Drain(unit); return 0;
    case kIoctlRemoteBreakOn:
      remote_int = 0x5004;
      SetReg(kInterrupt6Enable, Reg(kInterrupt6Enable) | 0x800);
      return 0;
    case kIoctlRemoteBreakOff:
      SetReg(kInterrupt6Enable, Reg(kInterrupt6Enable) & ~0x800u);
      ClearStatus(kRxReady[unit] | kRxBreak[unit]);
      return 0;
    case kIoctlClearRemoteBreak:
      ClearStatus(kRxReady[unit] | kRxBreak[unit]);
      (void)UartReg(unit, kData);
      return 0;
    case kIoctlInputWaiting: *word = Status(kRxReady[unit]) ? 1 : 0; return 0;
    case kIoctlControlBit30: *word = (UartReg(unit, kControl1) >> 30) & 1; return 0;
    case kIoctlRaw:
      if (argument != 0) {
        OSTRAbuf[unit].cb_flags |= CB_RAW;
      } else {
        OSTRAbuf[unit].cb_flags &= ~CB_RAW;
      }
      return 0;
    case kIoctlPrepareTransmitter: PrepareTransmitter(unit); return 0;
    case kIoctlSpeed:
      if (argument < 0 || argument >= kBaudRates) return -1;
      dbaud[unit] = brate[argument];
      SetUartReg(unit, kControl2, dbaud[unit]);
      return 0;
    case kIoctlFlushInput: FlushInput(unit); return 0;
    default: return -1;
  }
}

uint32_t consgetc(int32_t unit) {
  const uint32_t status = Reg(Board::kInterrupt2Register);
  if (!(status & kRxReady[unit])) return 0;
  ClearStatus(kRxReady[unit] | (status & (kRxErrors[unit] | kRxBreak[unit])));
  return (UartReg(unit, kData) & 0xFF) + 0x100;
}

void consputc(uint8_t c, int32_t unit) {
  while (OSTRAbuf[unit].cb_flags & CB_XOFF) scandevs();
  SendWhenReady(c, unit, true);
}

void ttyinput(uint8_t c, int32_t unit) {
  const circ_buf& ring = OSTRAbuf[unit];
  if (monitorIsBooting != 0 || inadvertentEntryCheckTime != 0) {
    if (Plain(c)) circ_putc(c, &ring);
    return;
  }
  if (!(ring.cb_flags & CB_RAW)) {
    switch (c & 0x7F) {
      case 0x13: ring.cb_flags |= CB_XOFF; return;
      case 0x11: ring.cb_flags &= ~CB_XOFF; return;
      case 0x14:
        toggle_console();
        reenter_mon();
      case 0x03:
      case 0x04: io_abort("\nCONSOLE ABORT\n");
      case 0x00:
        // A remote-debug session would end here; this monitor runs none.
        reenter_mon();
      default: break;
    }
  }
  circ_putc(c, &ring);
}

void errputc(uint8_t c) {
  ioctl(stdout, kIoctlPrepareTransmitter, 0);
  SendWhenReady(c, cur_console, false);
}

void errmsg(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text == '\n') errputc('\r');
    errputc(uint8_t(*text));
  }
}

void circ_putc(uint8_t c, const circ_buf* ring) {
  if (circ_full(ring)) return;
  ring->SetByte(ring->cb_in, c);
  ring->cb_in = (ring->cb_in + 1) % kRingSize;
}

uint8_t circ_getc(const circ_buf* ring) {
  if (circ_empty(ring)) io_abort("_circ_getc");
  const uint8_t c = ring->Byte(ring->cb_out);
  ring->cb_out = (ring->cb_out + 1) % kRingSize;
  return c;
}

bool circ_full(const circ_buf* ring) { return (ring->cb_in + 1) % kRingSize == ring->cb_out; }
bool circ_empty(const circ_buf* ring) { return ring->cb_in == ring->cb_out; }

}  // namespace Monitor
