// The PC-card serial server's card and UART level: a modem PC card whose
// function is a serial port, a 16550-compatible UART at the card's I/O base
// + 0x3F8, configured through the card's configuration registers (COR,
// CCSR, PRR) in attribute memory and run from the card's interrupt. The
// slot it sits in is reached through PCCardBus (tuples, attribute and I/O
// bytes, the slot's I/O mode, reset and interrupt, card detection, the
// clock and a synchronous delay).
//   Insert         the configuration tuple (0x1A, 5 bytes) gives the
//                  register mask (byte 4) and the registers' offset (bytes
//                  2, 3); without one the card cannot be handled. The card
//                  is powered down (COR 0x80, 0, CCSR 0x04 with a CCSR).
//   Open           in use or low power refused; the card configured (COR
//                  0x80, 0, index | 0x40 from the first 0x1B entry; PRR
//                  ready if the card has one; FCR 0x01 and, with a FIFO,
//                  0x03, 0xC1, else 0; LCR 0x03, IER 0x0B, MCR 0x08), up to
//                  three settling delays (25, 75, 200 ms) until the modem
//                  answers DTR with CTS; DTR and RTS on; what the UART
//                  holds drained.
//   Read           exactly count bytes: from the ring (8192 bytes, so
//                  8191 held; one more drops the oldest), the rest
//                  straight into the caller's buffer from the interrupt.
//                  0 bytes touch no register.
//   Write          refused at once without CTS; bytes go out from the
//                  transmitter interrupt, 16 at a time with a FIFO.
//   Interrupt      received bytes, transmitter empty, carrier changes
//                  (carrier lost clears the requests), a card gone.
// A request that cannot complete (carrier lost, card pulled, port closed)
// ends with kServerAborted rather than leaving its caller waiting.
#pragma once

#include <cstdint>
#include <functional>

namespace pccard_serial {

// The card's registers.
inline constexpr uint32_t kUartOffset = 0x3F8;
inline constexpr uint32_t kRBR = 0, kTHR = 0, kDLL = 0, kIER = 1, kDLM = 1, kIIR = 2, kFCR = 2, kLCR = 3, kMCR = 4,
                          kLSR = 5, kMSR = 6;
inline constexpr uint32_t kCOR = 0, kCCSR = 2, kPRR = 4;
inline constexpr uint8_t kTupleFunctionId = 0x21;
inline constexpr uint8_t kTupleConfig = 0x1A;
inline constexpr uint8_t kTupleConfigEntry = 0x1B;
inline constexpr uint8_t kFunctionSerialPort = 2;
inline constexpr uint32_t kRingSize = 8192;
// The count of a callback write, which no callback transfer reaches.
inline constexpr uint32_t kCallbackWriteCount = 0xDEADBEEF;

enum class Result : uint32_t { kOK = 0, kPortIsInUse, kNotEnoughPower, kCannotOpenPort, kCannotHandleHardware, kServerAborted };

// The divisor of the 115,200 bit/s clock for a rate: 300 384, 1200 96,
// 2400 48, 4800 24, 9600 12, 19200 6; any other rate 3 (38,400 bit/s).
uint16_t DivisorForRate(uint32_t rate);
// The line control register for a serial format word and back.
uint8_t LineControlForFormat(uint32_t format);
uint32_t FormatForLineControl(uint8_t lineControl);

// The slot as the server uses it.
class PCCardBus {
 public:
  virtual ~PCCardBus() = default;
  // The body of the first tuple with the code, `count` bytes of it; false
  // when there is none.
  virtual bool Tuple(uint8_t code, uint8_t* bytes, uint32_t count) = 0;
  virtual void WriteAttribute(uint32_t offset, uint8_t value) = 0;
  virtual uint8_t ReadAttribute(uint32_t offset) = 0;
  virtual uint8_t ReadIO(uint32_t offset) = 0;
  virtual void WriteIO(uint32_t offset, uint8_t value) = 0;
  virtual bool CardPresent() = 0;
  virtual void SetIOMode(bool on) = 0;
  virtual void ResetCard() = 0;
  virtual void ClearInterrupt() = 0;
  virtual void EnableInterrupt(bool on) = 0;
  virtual uint32_t Now() = 0;
  virtual void Delay(uint32_t ms) = 0;
  // Lets the interrupt side run while a caller waits (the card's interrupt
  // on the device; the model's line in tests).
  virtual void Wait() = 0;
  virtual bool LowPower() { return false; }
};

// Whether the card's function is a serial port (function id 2).
bool CardIsModem(PCCardBus& bus);

class PCCardSerialServer {
 public:
  explicit PCCardSerialServer(PCCardBus& bus) : bus_(bus) {}

  Result Insert();
  void Remove();
  Result Open();
  void Close();
  bool InUse() const { return inUse_; }
  bool HasFIFO() const { return hasFIFO_; }
  uint8_t RegisterMask() const { return registerMask_; }
  uint32_t ConfigOffset() const { return configOffset_; }

  // `*delivered` the bytes given (the whole count on success).
  Result Read(uint8_t* buffer, uint32_t count, uint32_t* delivered);
  Result Write(const uint8_t* buffer, uint32_t count);
  // As Write, each byte asked of the callback until it answers false.
  using ByteSource = std::function<bool(uint8_t* byte)>;
  Result WriteWithCallback(ByteSource source);
  uint32_t CountReadPending() const { return (head_ - tail_) & (kRingSize - 1); }
  // The bytes of the pending write not yet sent; 0 for a callback write
  // or none.
  uint32_t CountWritePending() const {
    return write_.active && !write_.callback ? write_.total - write_.actual : 0;
  }

  void SetBitRate(uint32_t rate);
  uint32_t BitRate() const { return bitRate_; }
  void SetSerialDataFormat(uint32_t format);
  uint32_t SerialDataFormat();
  void SetDtr(bool on);
  bool Dtr() const { return dtr_; }

  // The carrier listener, told each change from deferred work
  // (RunDeferred), as the interrupt side cannot call objects.
  void SetCarrierListener(std::function<void(bool)> listener) { listener_ = std::move(listener); }
  // Shown when the card is pulled while in use.
  void SetCardPulledAnnouncer(std::function<void()> announcer) { announceCardPulled_ = std::move(announcer); }

  // The card's interrupt.
  void ProcessInterrupt();
  // The work the interrupt scheduled: the carrier report, the card-pulled
  // message, re-initialising the card.
  void RunDeferred();

 private:
  struct Request {
    uint8_t* buffer = nullptr;
    const uint8_t* source = nullptr;
    ByteSource callback;
    uint32_t total = 0;
    uint32_t actual = 0;
    bool active = false;
    bool done = false;
    bool aborted = false;
  };

  uint8_t In(uint32_t reg) { return bus_.ReadIO(kUartOffset + reg); }
  void Out(uint32_t reg, uint8_t value) { bus_.WriteIO(kUartOffset + reg, value); }
  void PowerDownCard();
  bool InitCard(Result* failure);
  Result InitCardHardware(uint32_t delay);
  bool VerifyInit();
  void ProcessChar(uint8_t byte);
  void SendNextByte();
  void ClearRequests();
  void AbortRequests();
  bool WaitFor(const Request& request);
  // Without the card, the open port or CTS a write fails at once.
  bool WriteRefused();
  Result StartWrite();

  PCCardBus& bus_;
  bool inserted_ = false;
  bool inUse_ = false;
  bool hasFIFO_ = false;
  bool dtr_ = false;
  uint8_t registerMask_ = 0;
  uint32_t configOffset_ = 0;
  uint32_t bitRate_ = 0;
  uint8_t ring_[kRingSize] = {};
  uint32_t head_ = 0;
  uint32_t tail_ = 0;
  Request read_;
  Request write_;
  bool carrier_ = true;
  bool reportCarrier_ = false;
  bool reportPulled_ = false;
  bool reinitialize_ = false;
  std::function<void(bool)> listener_;
  std::function<void()> announceCardPulled_;
};

}  // namespace pccard_serial
