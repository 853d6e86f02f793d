// The PC-card serial server against a register-level card model: a PC card
// with its tuples, its configuration registers in attribute memory and a
// 16550 UART in its I/O space (with or without the 16-byte FIFO), whose
// line ends in a scripted Hayes modem that answers each command line. The
// model keeps the clock (a delay moves it on), raises CTS when DTR comes
// up, and runs the server's interrupt whenever a waiting caller lets it.
#include "Communications/SerialServers/PCCardSerialServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace pccard_serial;

// Has to agree with the configuration tuple below, whose bytes 00 02 are this offset, low byte
// first. The tuple's last byte, 07, is the register mask the opening test expects.
constexpr uint32_t kConfigOffset = 0x200;
// A caller still waiting after this many waits counts as hung; Wait then fails the test and pulls
// the card so that the caller can come back.
constexpr uint32_t kWaitLimit = 100000;

// ReadIO and WriteIO act as the UART's registers; a byte sent goes through Transmit to the modem
// script, whose answer lands in rx_ for later interrupts to take. Register writes are kept as
// text, so tests can compare their exact order.
class CardModel : public PCCardBus {
 public:
  // Tuples by code; the configuration tuple's registers at 0x200 with a
  // CCSR and a PRR, the first configuration entry index 0x21.
  std::map<uint8_t, std::vector<uint8_t>> tuples = {
      {kTupleFunctionId, {2, 0}},
      {kTupleConfig, {0x01, 0x23, 0x00, 0x02, 0x07}},
      {kTupleConfigEntry, {0xE1}},
  };
  bool fifo = true;
  bool present = true;
  bool answersDtr = true;  // CTS follows DTR
  bool ready = true;       // the PRR's ready bit
  // Keyed by the whole command line with its carriage return; a line not found here gets no
  // answer.
  std::map<std::string, std::string> script = {{"ATE0V1&d2W2\r", "\r\nOK\r\n"}, {"ATDT5551234\r", "\r\nCONNECT 9600\r\n"}};
  std::vector<std::string> writes;  // "COR 80", "FCR C1", ...
  uint32_t ioReads = 0;
  uint32_t ioWrites = 0;
  std::string sent;      // bytes the UART transmitted
  std::string line;      // the command line being typed
  uint32_t clock = 0;
  uint32_t waits = 0;
  uint32_t pullAfterWaits = 0;  // 0: never
  // May stay null: Wait then runs no interrupt, as with the models that a test makes for itself.
  PCCardSerialServer* server = nullptr;

  // Only queues the bytes. The server sees them when ProcessInterrupt runs, either from the test
  // or from a Wait.
  void Arrive(const std::string& bytes) {
    for (char byte : bytes) rx_.push_back(uint8_t(byte));
  }
  void DropCarrier() {
    // Clears the carrier bit and sets the bit that reports its change. With carrier and CTS up,
    // 0x90 becomes 0x18, and the change bit makes the IIR report a modem status interrupt.
    msr_ = uint8_t((msr_ & ~0x80) | 0x08);
  }
  uint16_t Divisor() const { return uint16_t(dll_ | (dlm_ << 8)); }

  bool Tuple(uint8_t code, uint8_t* bytes, uint32_t count) override {
    const auto found = tuples.find(code);
    if (found == tuples.end()) return false;
    // Bytes past the end of a short tuple read as 0xFF, so three bytes asked of the configuration
    // entry give E1 FF FF.
    for (uint32_t i = 0; i < count; ++i) bytes[i] = i < found->second.size() ? found->second[i] : 0xFF;
    return true;
  }
  // Keeps a record and stores nothing. The offset from kConfigOffset picks the name: 0 is COR, 2
  // is CCSR and 4 is PRR.
  void WriteAttribute(uint32_t offset, uint8_t value) override {
    static const char* const kNames[] = {"COR", "?", "CCSR", "?", "PRR"};
    Log(offset >= kConfigOffset && offset - kConfigOffset < 5 ? kNames[offset - kConfigOffset] : "attr", value);
  }
  uint8_t ReadAttribute(uint32_t offset) override { return offset == kConfigOffset + kPRR && ready ? 0x02 : 0x00; }
  uint8_t ReadIO(uint32_t offset) override {
    ++ioReads;
    switch (offset - kUartOffset) {
      case kRBR: {
        // With the top bit of the LCR set, offsets 0 and 1 reach the two divisor bytes instead of
        // the data and interrupt enable registers.
        if (lcr_ & 0x80) return dll_;
        if (rx_.empty()) return 0;
        const uint8_t byte = rx_.front();
        rx_.pop_front();
        return byte;
      }
      case kIER: return (lcr_ & 0x80) ? dlm_ : ier_;
      case kIIR: {
        // The FIFO bits show only when the card has a FIFO and the server has switched it on
        // through bit 0 of the FCR, which lets the server find out which kind it has.
        const uint8_t fifoBits = fifo && (fcr_ & 1) ? 0xC0 : 0x00;
        // Causes are reported one at a time in the UART's order: received data, transmitter empty,
        // modem status, and 01 for none. Received data stays pending until rx_ is drained, while
        // reading the transmitter cause clears it.
        if ((ier_ & 1) && !rx_.empty()) return fifoBits | 0x04;
        if ((ier_ & 2) && thrEmpty_) {
          thrEmpty_ = false;
          return fifoBits | 0x02;
        }
        if ((ier_ & 8) && (msr_ & 0x0F)) return fifoBits | 0x00;
        return fifoBits | 0x01;
      }
      case kLCR: return lcr_;
      case kMCR: return mcr_;
      // The transmitter reads as empty at any time, since Transmit takes each byte at once.
      case kLSR: return 0x60;
      case kMSR: {
        const uint8_t status = msr_;
        // Reading clears the four change bits, which ends the modem status interrupt; the line
        // states in the upper half stay.
        msr_ &= 0xF0;
        return status;
      }
    }
    return 0;
  }
  void WriteIO(uint32_t offset, uint8_t value) override {
    ++ioWrites;
    static const char* const kNames[] = {"THR", "IER", "FCR", "LCR", "MCR", "LSR", "MSR"};
    const uint32_t reg = offset - kUartOffset;
    // Data bytes are left out of the log because they are collected in sent. The name depends on
    // the latch bit: a write at offset 0 is logged as DLL when it is set.
    if (reg != kTHR || (lcr_ & 0x80)) Log((lcr_ & 0x80) && reg < 2 ? (reg == 0 ? "DLL" : "DLM") : kNames[reg], value);
    switch (reg) {
      case kTHR:
        if (lcr_ & 0x80) {
          dll_ = value;
        } else {
          Transmit(value);
        }
        break;
      case kIER:
        if (lcr_ & 0x80) dlm_ = value;
        else ier_ = value;
        // Enabling the transmitter interrupt makes it pending at once, so a server can start
        // sending from its interrupt without a first byte to set it off.
        if (ier_ & 2) thrEmpty_ = true;
        break;
      case kFCR: fcr_ = value; break;
      case kLCR: lcr_ = value; break;
      case kMCR:
        mcr_ = value;
        // CTS follows the DTR bit without setting a change bit, so it raises no modem status
        // interrupt.
        if (answersDtr) msr_ = uint8_t((msr_ & ~0x10) | ((value & 1) ? 0x10 : 0x00));
        break;
    }
  }
  bool CardPresent() override { return present; }
  void SetIOMode(bool on) override { Log("IO", on ? 1 : 0); }
  void ResetCard() override { Log("reset", 0); }
  void ClearInterrupt() override {}
  void EnableInterrupt(bool on) override { interruptsOn_ = on; }
  uint32_t Now() override { return clock; }
  void Delay(uint32_t ms) override { clock += ms; }
  // Stands for time passing while a caller waits. The card is pulled before the interrupt runs, so
  // that interrupt already finds it gone.
  void Wait() override {
    ++clock;
    ++waits;
    if (pullAfterWaits != 0 && waits == pullAfterWaits) present = false;
    if (waits == kWaitLimit) {
      ADD_FAILURE() << "a caller waits for good";
      present = false;
    }
    if (interruptsOn_ && server != nullptr) server->ProcessInterrupt();
  }

 private:
  void Log(const char* name, uint8_t value) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%s %02X", name, value);
    writes.push_back(entry);
  }
  // Each byte is sent at once and leaves the transmitter empty again. A carriage return ends the
  // command line, queues the scripted answer if there is one and starts a new line.
  void Transmit(uint8_t byte) {
    sent += char(byte);
    thrEmpty_ = true;
    line += char(byte);
    if (byte != '\r') return;
    if (const auto answer = script.find(line); answer != script.end()) Arrive(answer->second);
    line.clear();
  }

  std::deque<uint8_t> rx_;
  uint8_t ier_ = 0, lcr_ = 0, mcr_ = 0, fcr_ = 0, dll_ = 0, dlm_ = 0;
  uint8_t msr_ = 0x80;  // carrier up, CTS down until DTR
  bool thrEmpty_ = false;
  bool interruptsOn_ = false;
};

class PCCardSerialServerTest : public ::testing::Test {
 protected:
  // The card is declared before the server, so it exists when the server is given a reference to
  // it.
  PCCardSerialServerTest() : server(card) { card.server = &server; }
  // The port closed and a new card in the model, with or without a FIFO.
  void FreshCard(bool fifo) {
    // Closed while the old model is still in place. The new one is assigned into the same object
    // because the server refers to it, and the back pointer is set again because the assignment
    // made it null.
    server.Close();
    card = CardModel();
    card.server = &server;
    card.fifo = fifo;
  }
  void InsertAndOpen() {
    ASSERT_EQ(server.Insert(), Result::kOK);
    ASSERT_EQ(server.Open(), Result::kOK);
  }
  std::string ReadString(uint32_t count) {
    std::string bytes(count, '\0');
    uint32_t delivered = 0;
    EXPECT_EQ(server.Read(reinterpret_cast<uint8_t*>(bytes.data()), count, &delivered), Result::kOK);
    // Cut to what was delivered, so a short read shows up as a shorter string.
    bytes.resize(delivered);
    return bytes;
  }

  CardModel card;
  PCCardSerialServer server;
};

TEST_F(PCCardSerialServerTest, OpeningConfiguresTheCardAndTheUARTInOrderWithAndWithoutAFIFO) {
  for (bool fifo : {true, false}) {
    SCOPED_TRACE(fifo);
    FreshCard(fifo);
    ASSERT_EQ(server.Insert(), Result::kOK);
    EXPECT_EQ(server.RegisterMask(), 0x07);
    EXPECT_EQ(server.ConfigOffset(), kConfigOffset);
    // Insertion resets the card through the COR and leaves it powered down through the CCSR; the
    // UART is not written until the port is opened.
    EXPECT_EQ(card.writes, (std::vector<std::string>{"COR 80", "COR 00", "CCSR 04"})) << "powered down at insertion";
    card.writes.clear();
    ASSERT_EQ(server.Open(), Result::kOK);
    // COR 61 is the configuration index 0x21 with 0x40 added. FCR 01 then tries for a FIFO: where
    // the IIR shows its bits the server goes on to FCR 03 and FCR C1, otherwise it writes FCR 00.
    std::vector<std::string> expected = {"IO 00", "COR 80", "COR 00", "COR 61", "IO 01", "FCR 01"};
    if (fifo) expected.insert(expected.end(), {"FCR 03", "FCR C1"});
    else expected.push_back("FCR 00");
    expected.insert(expected.end(), {"LCR 03", "IER 0B", "MCR 08", "MCR 0B", "MCR 08", "MCR 0B"});
    EXPECT_EQ(card.writes, expected) << "the verification's DTR on and off, then DTR on for use";
    EXPECT_EQ(server.HasFIFO(), fifo);
    EXPECT_TRUE(server.InUse());
  }
}

TEST_F(PCCardSerialServerTest, TheRatesDivisorsAndTheFormatWordsMapBothWays) {
  InsertAndOpen();
  // Up to 38400 the divisor is 115200 over the rate: 300 gives 384, or DLL 80 and DLM 01. The last
  // two rates share 3, yet BitRate must answer the rate that was set, so it cannot be worked back
  // from the divisor.
  const std::pair<uint32_t, uint16_t> rates[] = {{300, 384}, {1200, 96}, {2400, 48}, {4800, 24},
                                                  {9600, 12}, {19200, 6}, {38400, 3}, {57600, 3}};
  for (const auto& [rate, divisor] : rates) {
    SCOPED_TRACE(rate);
    card.writes.clear();
    server.SetBitRate(rate);
    EXPECT_EQ(card.Divisor(), divisor);
    char low[8], high[8];
    std::snprintf(low, sizeof low, "DLL %02X", divisor & 0xFF);
    std::snprintf(high, sizeof high, "DLM %02X", divisor >> 8);
    EXPECT_EQ(card.writes, (std::vector<std::string>{"LCR 83", low, high, "LCR 03"})) << "the latch set and restored";
    EXPECT_EQ(server.BitRate(), rate);
  }
  // Format words and line control bytes written out by hand.
  const std::pair<uint32_t, uint8_t> formats[] = {
      {0x218, 0x03}, {0x214, 0x02}, {0x228, 0x1B}, {0x248, 0x0B}, {0x288, 0x2B},
      {0x308, 0x3B}, {0x818, 0x07}, {0x411, 0x04}, {0x212, 0x01},
  };
  for (const auto& [format, lineControl] : formats) {
    SCOPED_TRACE(format);
    // The low digit of the format picks the data bits: 8, 4, 2 and 1 give 3, 2, 1 and 0. The other
    // digits add parity and stop bits, so 0x218 gives 03 and 0x228 gives 1B.
    EXPECT_EQ(LineControlForFormat(format), lineControl);
    server.SetSerialDataFormat(format);
    EXPECT_EQ(server.SerialDataFormat(), format);
  }
  EXPECT_EQ(LineControlForFormat(0x213), 0x00) << "an unknown data-bit value gives 5 bits";
}

TEST_F(PCCardSerialServerTest, TheRingHoldsWhatNobodyAskedForAndAReadWaitsForTheWholeCount) {
  InsertAndOpen();
  const uint32_t reads = card.ioReads, writes = card.ioWrites;
  uint8_t none[1];
  // Starts at 7 so that the check shows the read itself wrote the 0.
  uint32_t delivered = 7;
  EXPECT_EQ(server.Read(none, 0, &delivered), Result::kOK);
  EXPECT_EQ(delivered, 0u);
  EXPECT_EQ(card.ioReads, reads) << "a read of 0 touches no register";
  EXPECT_EQ(card.ioWrites, writes);

  std::string bytes;
  for (uint32_t i = 0; i < kRingSize; ++i) bytes += char('a' + i % 26);
  // As a UART gives them: at most 16 bytes an interrupt.
  const auto deliver = [&](const std::string& part) {
    for (size_t at = 0; at < part.size(); at += 16) {
      card.Arrive(part.substr(at, 16));
      server.ProcessInterrupt();
    }
  };
  // The ring holds one byte less than its size. The next byte leaves the count as it was and
  // pushes out the first, so the read below starts at the second.
  deliver(bytes.substr(0, kRingSize - 1));
  EXPECT_EQ(server.CountReadPending(), kRingSize - 1) << "8191 bytes fill the ring";
  deliver(bytes.substr(kRingSize - 1));
  EXPECT_EQ(server.CountReadPending(), kRingSize - 1);
  EXPECT_EQ(ReadString(kRingSize - 1), bytes.substr(1)) << "one more dropped the oldest";

  // More than the ring holds: what is there, then the rest as it comes.
  card.Arrive("0123");
  server.ProcessInterrupt();
  // Queued without an interrupt: the read takes the four bytes in the ring, waits, and gets the
  // other six when a wait runs the interrupt.
  card.Arrive("456789");
  EXPECT_EQ(ReadString(10), "0123456789");
  EXPECT_EQ(server.CountReadPending(), 0u);
}

TEST_F(PCCardSerialServerTest, CommandsGoOutThroughTheUARTAndTheModemsAnswerComesBack) {
  for (bool fifo : {true, false}) {
    SCOPED_TRACE(fifo);
    FreshCard(fifo);
    InsertAndOpen();
    const std::string command = "ATE0V1&d2W2\r";
    EXPECT_EQ(server.Write(reinterpret_cast<const uint8_t*>(command.data()), uint32_t(command.size())), Result::kOK);
    EXPECT_EQ(card.sent, command);
    EXPECT_EQ(ReadString(6), "\r\nOK\r\n");
    // A callback write: its bytes until it says there are no more.
    const std::string dial = "ATDT5551234\r";
    size_t next = 0;
    EXPECT_EQ(server.WriteWithCallback([&](uint8_t* byte) {
      // Returning false ends the write, and no byte is stored on that call.
      if (next == dial.size()) return false;
      *byte = uint8_t(dial[next++]);
      return true;
    }),
              Result::kOK);
    EXPECT_EQ(card.sent, command + dial);
    EXPECT_EQ(server.CountWritePending(), 0u);
    EXPECT_EQ(ReadString(16), "\r\nCONNECT 9600\r\n");
  }
}

TEST_F(PCCardSerialServerTest, RefusalsAndACardPulledMidwayFailTheCallerWithServerAborted) {
  // No CTS: a write fails at once and sends nothing.
  card.answersDtr = false;
  ASSERT_EQ(server.Insert(), Result::kOK);
  EXPECT_EQ(server.Open(), Result::kOK) << "a card that fails verification is used all the same";
  // Without CTS the verification cannot succeed; the card is reset three times before the server
  // goes on with it.
  EXPECT_EQ(std::count(card.writes.begin(), card.writes.end(), "reset 00"), 3);
  const uint8_t byte = 'A';
  EXPECT_EQ(server.Write(&byte, 1), Result::kServerAborted);
  EXPECT_TRUE(card.sent.empty());
  EXPECT_EQ(server.Open(), Result::kPortIsInUse);
  server.Close();

  // Pulled while a read waits: the message, then the failure.
  card = CardModel();
  card.server = &server;
  InsertAndOpen();
  int announced = 0;
  server.SetCardPulledAnnouncer([&] { ++announced; });
  // Counted from the waits already spent, so the card goes on the fifth wait from here. The two
  // bytes that arrived are still delivered along with the failure.
  card.pullAfterWaits = card.waits + 5;
  card.Arrive("ab");
  uint8_t buffer[10];
  uint32_t delivered = 0;
  EXPECT_EQ(server.Read(buffer, 10, &delivered), Result::kServerAborted);
  EXPECT_EQ(delivered, 2u);
  EXPECT_EQ(announced, 1);
  server.RunDeferred();
  // Running the deferred work again must not repeat the message that the failing read brought out.
  EXPECT_EQ(announced, 1) << "shown once";
  EXPECT_EQ(server.Read(buffer, 1, &delivered), Result::kServerAborted);
  EXPECT_EQ(server.Write(&byte, 1), Result::kServerAborted);
}

TEST_F(PCCardSerialServerTest, ACardWithoutItsTuplesIsRefusedWhereTheTupleIsNeeded) {
  // The configuration entry is first needed when the port opens, so insertion still succeeds; the
  // configuration tuple is needed at insertion itself.
  card.tuples.erase(kTupleConfigEntry);
  EXPECT_EQ(server.Insert(), Result::kOK) << "inserted";
  EXPECT_EQ(server.Open(), Result::kCannotOpenPort);
  EXPECT_FALSE(server.InUse());

  CardModel bare;
  bare.tuples.erase(kTupleConfig);
  PCCardSerialServer other(bare);
  EXPECT_EQ(other.Insert(), Result::kCannotHandleHardware);

  // Not ready within 5 seconds.
  CardModel slow;
  slow.ready = false;
  PCCardSerialServer third(slow);
  ASSERT_EQ(third.Insert(), Result::kOK);
  EXPECT_EQ(third.Open(), Result::kCannotOpenPort);
  // Delay only moves the model's clock, so the five seconds cost the test no real time.
  EXPECT_GE(slow.clock, 5000u);

  struct Case {
    std::vector<uint8_t> function;  // empty: no function tuple
    bool modem;
  };
  // Only a function tuple that begins with 2 makes the card a modem; another function or no tuple
  // at all does not.
  const Case cases[] = {{{2, 0}, true}, {{4, 0}, false}, {{}, false}};
  for (const Case& c : cases) {
    CardModel which;
    if (c.function.empty()) which.tuples.erase(kTupleFunctionId);
    else which.tuples[kTupleFunctionId] = c.function;
    EXPECT_EQ(CardIsModem(which), c.modem);
  }
}

TEST_F(PCCardSerialServerTest, ACarrierDropReachesTheListenerAndFailsAWaitingRead) {
  InsertAndOpen();
  std::vector<bool> heard;
  server.SetCarrierListener([&](bool carrier) { heard.push_back(carrier); });
  card.DropCarrier();
  // The card stays in, so the failure below can only come from the lost carrier.
  card.pullAfterWaits = 0;
  uint8_t buffer[4];
  uint32_t delivered = 0;
  // The drop comes while the read waits; the read does not hang.
  EXPECT_EQ(server.Read(buffer, 4, &delivered), Result::kServerAborted);
  EXPECT_TRUE(heard.empty()) << "told from deferred work, not the interrupt";
  server.RunDeferred();
  EXPECT_EQ(heard, std::vector<bool>{false});
}

}  // namespace
