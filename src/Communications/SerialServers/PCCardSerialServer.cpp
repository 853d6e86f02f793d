/*
 * Drives a modem card's UART through PCCardBus and turns its interrupts into blocking reads and
 * writes. Insert must succeed before Open, and Open before any transfer. A caller fills in a
 * request, read_ or write_, and waits in WaitFor while ProcessInterrupt moves the bytes and marks
 * the request done or aborted. Received bytes that no read is waiting for go into the ring. What
 * is too slow for the interrupt, or calls back into other code, is only flagged there and carried
 * out by RunDeferred.
 */
#include "Communications/SerialServers/PCCardSerialServer.h"

#include <algorithm>
#include <initializer_list>
#include <utility>


namespace pccard_serial {

namespace {

constexpr uint8_t kCORReset = 0x80;
constexpr uint8_t kCORLevelInterrupts = 0x40;
constexpr uint8_t kCCSRPowerDown = 0x04;
constexpr uint8_t kPRRReady = 0x02;
constexpr uint8_t kMaskHasCCSR = 0x02;
constexpr uint8_t kMaskHasPRR = 0x04;
constexpr uint8_t kLCRDivisorLatch = 0x80;
constexpr uint8_t kMCRDtrRts = 0x03;
constexpr uint8_t kMCROut2 = 0x08;
constexpr uint8_t kMSRCarrierChange = 0x08;
constexpr uint8_t kMSRChanges = 0x0F;
constexpr uint8_t kMSRCTS = 0x10;
constexpr uint8_t kMSRCarrier = 0x80;
constexpr uint8_t kIIRNonePending = 0x01;
constexpr uint8_t kIIRFIFOBits = 0xC0;
// This and kSettlingDelays are given to Delay, in milliseconds; kReadyWait and kCTSWait are
// compared with differences of Now.
constexpr uint32_t kRegisterSettle = 25;
constexpr uint32_t kReadyWait = 5000;
constexpr uint32_t kCTSWait = 1000;
// A 16550's transmit FIFO holds 16 bytes, so a whole burst fits once the transmitter reports
// empty.
constexpr uint32_t kFIFOBurst = 16;
constexpr uint32_t kSettlingDelays[] = {25, 75, 200};

struct Divisor {
  uint32_t rate;
  uint16_t divisor;
};
// 4800 bit/s has its own divisor: run at 38,400 it would garble every byte.
constexpr Divisor kDivisors[] = {{300, 384}, {1200, 96}, {2400, 48}, {4800, 24}, {9600, 12}, {19200, 6}};

struct Parity {
  uint32_t format;
  uint8_t lineControl;
};
// In the line control register bit 3 turns parity on, bit 4 selects even and bit 5 makes it stick,
// so the rows are none, even, odd, mark and space.
constexpr Parity kParities[] = {{0x10, 0x00}, {0x20, 0x18}, {0x40, 0x08}, {0x80, 0x28}, {0x100, 0x38}};
constexpr uint32_t kDataBitFormats[] = {1, 2, 4, 8};  // 5, 6, 7, 8 bits

}  // namespace

uint16_t DivisorForRate(uint32_t rate) {
  for (const Divisor& entry : kDivisors)
    if (entry.rate == rate) return entry.divisor;
  return 3;
}

// Each field of the format is looked up by itself, and one that matches nothing leaves its bits 0.
// For 0x824, 0x4 is at index 2 of the data bits, 0x20 adds 0x18 and 0x800 adds 0x04, which gives
// 0x1E.
uint8_t LineControlForFormat(uint32_t format) {
  uint8_t lineControl = 0;
  for (uint8_t bits = 0; bits < 4; ++bits)
    if ((format & 0x00F) == kDataBitFormats[bits]) lineControl = bits;
  for (const Parity& parity : kParities)
    if ((format & 0x1F0) == parity.format) lineControl |= parity.lineControl;
  if ((format & 0xE00) == 0x400 || (format & 0xE00) == 0x800) lineControl |= 0x04;
  return lineControl;
}

uint32_t FormatForLineControl(uint8_t lineControl) {
  const uint32_t dataBits = kDataBitFormats[lineControl & 0x03];
  uint32_t format = dataBits;
  // With bit 3 clear parity is off whatever bits 4 and 5 hold, so the table is not searched.
  if ((lineControl & 0x08) == 0) {
    format |= 0x10;
  } else {
    for (const Parity& parity : kParities)
      if (parity.lineControl == (lineControl & 0x38)) format |= parity.format;
  }
  // One register bit stands for both longer stop formats, so the word length decides which to
  // report: 0x1E, with 7 data bits, gives 0x824 again.
  if ((lineControl & 0x04) == 0) format |= 0x200;
  else format |= dataBits == 1 ? 0x400 : 0x800;
  return format;
}

bool CardIsModem(PCCardBus& bus) {
  uint8_t function = 0;
  return bus.Tuple(kTupleFunctionId, &function, 1) && function == kFunctionSerialPort;
}

Result PCCardSerialServer::Insert() {
  uint8_t config[5] = {};
  if (!bus_.Tuple(kTupleConfig, config, sizeof config)) return Result::kCannotHandleHardware;
  registerMask_ = config[4];
  // Low byte first: bytes 0x00, 0x08 give offset 0x800. PowerDownCard needs both this and the
  // mask, so they are set before it is called.
  configOffset_ = config[2] + 256u * config[3];
  PowerDownCard();
  head_ = tail_ = 0;
  read_ = write_ = {};
  // Set before the interrupt is enabled, as ProcessInterrupt ignores everything while this is
  // false.
  inserted_ = true;
  bus_.ClearInterrupt();
  bus_.EnableInterrupt(true);
  return Result::kOK;
}

void PCCardSerialServer::Remove() {
  // Whoever waits is failed: the card and its bytes are gone.
  AbortRequests();
  bus_.ClearInterrupt();
  bus_.EnableInterrupt(false);
  bus_.SetIOMode(false);
  // Cleared here rather than through Close, whose SetDtr would reach for the UART.
  inserted_ = inUse_ = false;
}

void PCCardSerialServer::PowerDownCard() {
  // Without a CCSR the card is left wholly alone; not even the COR reset is written.
  if ((registerMask_ & kMaskHasCCSR) == 0) return;
  bus_.WriteAttribute(configOffset_ + kCOR, kCORReset);
  bus_.Delay(kRegisterSettle);
  bus_.WriteAttribute(configOffset_ + kCOR, 0);
  bus_.Delay(kRegisterSettle);
  bus_.WriteAttribute(configOffset_ + kCCSR, kCCSRPowerDown);
}

Result PCCardSerialServer::Open() {
  if (inUse_) return Result::kPortIsInUse;
  if (bus_.LowPower()) return Result::kNotEnoughPower;
  if (!inserted_ || !bus_.CardPresent()) return Result::kCannotOpenPort;
  Result failure = Result::kOK;
  // A card that fails verification three times is used all the same.
  InitCard(&failure);
  if (failure != Result::kOK) {
    Close();
    return failure;
  }
  inUse_ = true;
  // Starts from an empty ring, dropping whatever came in while the card was being set up.
  head_ = tail_ = 0;
  read_ = write_ = {};
  SetDtr(true);
  ProcessInterrupt();
  return Result::kOK;
}

void PCCardSerialServer::Close() {
  if (!inUse_) return;
  // Cleared first, so a second Close does nothing. DTR must drop before I/O mode goes off, since
  // that takes a UART register write.
  inUse_ = false;
  SetDtr(false);
  AbortRequests();
  bus_.SetIOMode(false);
  PowerDownCard();
}

// False has two meanings, told apart by *failure: an error means the set-up itself broke off, kOK
// that no attempt was answered with CTS.
bool PCCardSerialServer::InitCard(Result* failure) {
  for (uint32_t delay : kSettlingDelays) {
    *failure = InitCardHardware(delay);
    if (*failure != Result::kOK) return false;
    if (VerifyInit()) return true;
    bus_.ResetCard();
  }
  return false;
}

Result PCCardSerialServer::InitCardHardware(uint32_t delay) {
  inUse_ = false;
  bus_.SetIOMode(false);
  uint8_t entry = 0;
  if (!bus_.Tuple(kTupleConfigEntry, &entry, 1)) return Result::kCannotOpenPort;
  // Only the low six bits are the configuration index: an entry byte of 0xC1 gives index 1, and
  // COR is then written as 0x41.
  const uint8_t index = entry & 0x3F;
  bus_.WriteAttribute(configOffset_ + kCOR, kCORReset);
  bus_.Delay(delay);
  bus_.WriteAttribute(configOffset_ + kCOR, 0);
  bus_.Delay(delay);
  bus_.WriteAttribute(configOffset_ + kCOR, index | kCORLevelInterrupts);
  bus_.Delay(delay);
  if ((registerMask_ & kMaskHasPRR) != 0) {
    const uint32_t start = bus_.Now();
    while ((bus_.ReadAttribute(configOffset_ + kPRR) & kPRRReady) == 0) {
      // The unsigned difference stays right even if the clock wraps past 0xFFFFFFFF between the
      // two readings.
      if (bus_.Now() - start >= kReadyWait) return Result::kCannotOpenPort;
      bus_.Wait();
    }
  }
  // The UART registers are I/O bytes, so this has to come before the first Out.
  bus_.SetIOMode(true);
  // Detects the FIFO by trying to enable it: a UART that has one then shows it in the top two bits
  // of IIR.
  Out(kFCR, 0x01);
  bus_.Delay(kRegisterSettle);
  hasFIFO_ = (In(kIIR) & kIIRFIFOBits) != 0;
  if (hasFIFO_) {
    // 0x03 empties the receive FIFO while keeping it enabled; 0xC1 then sets its interrupt trigger
    // at 14 bytes.
    Out(kFCR, 0x03);
    bus_.Delay(kRegisterSettle);
    Out(kFCR, 0xC1);
  } else {
    Out(kFCR, 0);
  }
  bus_.Delay(kRegisterSettle);
  Out(kLCR, 0x03);
  bus_.Delay(kRegisterSettle);
  // Enables the received data, transmitter empty and modem status interrupts (bits 0, 1 and 3),
  // but not line status (bit 2).
  Out(kIER, 0x0B);
  bus_.Delay(kRegisterSettle);
  Out(kMCR, kMCROut2);
  bus_.Delay(kRegisterSettle);
  bus_.Delay(2 * delay);
  return Result::kOK;
}

// SetDtr has already waited for CTS, so one more look at the register settles it. DTR is dropped
// again, and Open raises it once set-up is over.
bool PCCardSerialServer::VerifyInit() {
  SetDtr(true);
  const bool cts = (In(kMSR) & kMSRCTS) != 0;
  SetDtr(false);
  return cts;
}

void PCCardSerialServer::SetDtr(bool on) {
  if (!inserted_) return;
  // Read, changed and written back so that the other control bits, OUT2 among them, survive. RTS
  // moves together with DTR.
  const uint8_t control = In(kMCR);
  Out(kMCR, on ? control | kMCRDtrRts : control & ~kMCRDtrRts);
  bus_.Delay(kRegisterSettle);
  dtr_ = on;
  if (!on) return;
  const uint32_t start = bus_.Now();
  while ((In(kMSR) & kMSRCTS) == 0 && bus_.Now() - start < kCTSWait) bus_.Delay(1);
}

void PCCardSerialServer::SetBitRate(uint32_t rate) {
  const uint16_t divisor = DivisorForRate(rate);
  const uint8_t lineControl = In(kLCR);
  // While the latch bit is set, registers 0 and 1 are the divisor's halves instead of data and
  // interrupt enable, so the old line control must go back afterwards. 300 bit/s has divisor 384,
  // 0x180: low byte 0x80, high byte 0x01.
  Out(kLCR, lineControl | kLCRDivisorLatch);
  bus_.Delay(kRegisterSettle);
  Out(kDLL, uint8_t(divisor));
  bus_.Delay(kRegisterSettle);
  Out(kDLM, uint8_t(divisor >> 8));
  bus_.Delay(kRegisterSettle);
  Out(kLCR, lineControl);
  bus_.Delay(kRegisterSettle);
  bitRate_ = rate;
  bus_.Delay(250);
}

void PCCardSerialServer::SetSerialDataFormat(uint32_t format) {
  Out(kLCR, LineControlForFormat(format));
  bus_.Delay(kRegisterSettle);
}

uint32_t PCCardSerialServer::SerialDataFormat() { return FormatForLineControl(In(kLCR)); }

void PCCardSerialServer::ProcessChar(uint8_t byte) {
  // Read empties the ring before it activates its request, so a byte stored directly cannot
  // overtake an older one.
  if (read_.active) {
    read_.buffer[read_.actual++] = byte;
    if (read_.actual == read_.total) {
      read_.active = false;
      read_.done = true;
    }
    return;
  }
  // With head_ at 8191 and tail_ at 0, the byte fills slot 8191, head_ wraps to 0 and meets tail_,
  // which moves to 1: 8191 bytes are still held.
  ring_[head_] = byte;
  head_ = (head_ + 1) & (kRingSize - 1);
  if (head_ == tail_) tail_ = (tail_ + 1) & (kRingSize - 1);  // full: the oldest goes
}

void PCCardSerialServer::SendNextByte() {
  if (!write_.active) return;
  // Without a FIFO the transmitter takes one byte at a time. With one, a write of 40 bytes goes
  // out as 16, 16 and 8.
  const uint32_t burst = hasFIFO_ ? std::min(kFIFOBurst, write_.total - write_.actual) : 1;
  bool ended = false;
  for (uint32_t i = 0; i < burst && write_.actual < write_.total && !ended; ++i) {
    uint8_t byte = 0;
    if (write_.callback) {
      ended = !write_.callback(&byte);
      if (ended) break;
    } else {
      byte = write_.source[write_.actual];
    }
    Out(kTHR, byte);
    ++write_.actual;
  }
  // Done means the last byte was handed to the UART, not that it has left the line.
  if (ended || write_.actual == write_.total) {
    write_.active = false;
    write_.done = true;
  }
}

void PCCardSerialServer::ClearRequests() {
  head_ = tail_ = 0;
  AbortRequests();
}

void PCCardSerialServer::AbortRequests() {
  for (Request* request : {&read_, &write_}) {
    // A request that has already finished keeps its result.
    if (!request->active) continue;
    request->active = false;
    request->aborted = true;
  }
}

void PCCardSerialServer::ProcessInterrupt() {
  if (!inserted_) return;
  bus_.ClearInterrupt();
  if (!bus_.CardPresent()) {
    if (listener_) {
      carrier_ = false;
      reportCarrier_ = true;
    }
    // Only flagged here; the message itself comes from RunDeferred or from the transfer that was
    // waiting.
    reportPulled_ = inUse_;
    AbortRequests();
    return;
  }
  bool send = false;
  bool stop = false;
  // The limit keeps a UART that never reports "none pending" from holding the interrupt for ever.
  for (uint32_t guard = 0; !stop && guard < 4096; ++guard) {
    const uint8_t identification = In(kIIR);
    if ((identification & kIIRNonePending) != 0) break;
    switch (identification & 0x0F) {
      case 0: {
        const uint8_t status = In(kMSR);
        if ((status & kMSRChanges) == 0) {
          ClearRequests();
          stop = true;
          break;
        }
        // Status 0x88 means the carrier has come up, 0x08 that it was lost.
        if ((status & kMSRCarrierChange) != 0) {
          carrier_ = (status & kMSRCarrier) != 0;
          if (!carrier_) {
            ClearRequests();
            stop = true;
          }
          if (listener_) reportCarrier_ = true;
        }
        break;
      }
      case 2:
        // Only noted, so that received bytes are taken first and at most one burst is sent per
        // call.
        send = true;
        break;
      case 4:
      case 12:
        // 4 is received data, 12 the FIFO's timeout for bytes short of the trigger. One byte is
        // taken per pass, and the cause stays up while more remain.
        ProcessChar(In(kRBR));
        break;
      case 6:
        In(kLSR);
        break;
      default:
        // Setting up the card takes long delays, so it is left to RunDeferred.
        reinitialize_ = true;
        stop = true;
        break;
    }
  }
  if (send) SendNextByte();
}

void PCCardSerialServer::RunDeferred() {
  if (reportCarrier_) {
    // Each flag is cleared before its work is done, so one raised meanwhile is kept for the next
    // run. Several carrier changes in between are reported as one, with the latest state.
    reportCarrier_ = false;
    if (listener_) listener_(carrier_);
  }
  if (reportPulled_) {
    reportPulled_ = false;
    if (announceCardPulled_) announceCardPulled_();
  }
  if (reinitialize_) {
    reinitialize_ = false;
    Result failure = Result::kOK;
    if (inserted_ && bus_.CardPresent()) InitCard(&failure);
  }
}

// Has no time limit: it ends when the request is done or aborted. A missing card is checked for on
// each pass, so the wait ends even if its removal raised no interrupt.
bool PCCardSerialServer::WaitFor(const Request& request) {
  while (!request.done && !request.aborted) {
    bus_.Wait();
    if (!bus_.CardPresent()) ProcessInterrupt();
  }
  return request.done;
}

Result PCCardSerialServer::Read(uint8_t* buffer, uint32_t count, uint32_t* delivered) {
  *delivered = 0;
  if (count == 0) return Result::kOK;
  if (!inserted_ || !inUse_ || !bus_.CardPresent()) return Result::kServerAborted;
  // Held off until the request is active; a byte arriving in between would land in the ring and be
  // missed by this read. For 10 bytes with 4 held, 4 are copied and the request asks for 6.
  bus_.EnableInterrupt(false);
  const uint32_t held = std::min(CountReadPending(), count);
  for (uint32_t i = 0; i < held; ++i) {
    buffer[i] = ring_[tail_];
    tail_ = (tail_ + 1) & (kRingSize - 1);
  }
  *delivered = held;
  if (held == count) {
    bus_.EnableInterrupt(true);
    return Result::kOK;
  }
  read_ = Request{};
  read_.buffer = buffer + held;
  read_.total = count - held;
  read_.active = true;
  bus_.EnableInterrupt(true);
  const bool done = WaitFor(read_);
  *delivered = held + read_.actual;
  if (done) return Result::kOK;
  if (!bus_.CardPresent() && announceCardPulled_) {
    // The message is shown right here, so the deferred one is cancelled to avoid showing it twice.
    reportPulled_ = false;
    announceCardPulled_();
  }
  return Result::kServerAborted;
}

bool PCCardSerialServer::WriteRefused() {
  return !inserted_ || !inUse_ || !bus_.CardPresent() || (In(kMSR) & kMSRCTS) == 0;
}

Result PCCardSerialServer::Write(const uint8_t* buffer, uint32_t count) {
  if (WriteRefused()) return Result::kServerAborted;
  // Comes after the refusal check, so even an empty write fails without CTS.
  if (count == 0) return Result::kOK;
  write_ = Request{};
  write_.source = buffer;
  write_.total = count;
  write_.active = true;
  return StartWrite();
}

Result PCCardSerialServer::WriteWithCallback(ByteSource source) {
  if (WriteRefused()) return Result::kServerAborted;
  write_ = Request{};
  write_.callback = std::move(source);
  write_.total = kCallbackWriteCount;
  write_.active = true;
  return StartWrite();
}

Result PCCardSerialServer::StartWrite() {
  // An idle transmitter may raise no interrupt, so the first burst is sent by hand, with the
  // interrupt off so that it cannot send from the same request at once.
  bus_.EnableInterrupt(false);
  SendNextByte();
  bus_.EnableInterrupt(true);
  if (WaitFor(write_)) return Result::kOK;
  if (!bus_.CardPresent() && announceCardPulled_) {
    reportPulled_ = false;
    announceCardPulled_();
  }
  return Result::kServerAborted;
}

}  // namespace pccard_serial
