// The serial servers on the board's UART model: the registers each step
// programs (recorded writes against the values worked out by hand from the
// register table), the format and rate, opening and closing with their
// holds and failures, and transfers over queued lines whose bytes arrive and
// leave through the interrupt handlers as on the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Hardware/Basics/ExceptionServer.h"
#include "SerialServerWorld.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Delays.h"

namespace {

using namespace serial_world;
using namespace uart_registers;
namespace oop = serial_ostra_operations;
namespace pm = power_mixin_operations;
using Board::RegisterWrite;

// Base address of the expected register writes; the UART and interrupt constants passed to At are
// offsets from it.
constexpr Address kBlock = Board::kSystemControllerRegisterBlock;

// Builds one expected entry of the recorded writes. The tests compare whole vectors, so address,
// value, number of writes and their order must all match.
RegisterWrite At(uint32_t offset, uint32_t value) { return {kBlock + offset, 4, value}; }

// The per-byte callbacks of the tests: a reader that keeps each byte and
// wants more until a newline, a writer that hands out a text byte by byte,
// and the transmitter's done callback, counted.
constexpr CodeWord kKeepUntilNewline = SystemCode(23710);
constexpr CodeWord kNextOfText = SystemCode(23711);
constexpr CodeWord kCountTxDone = SystemCode(23712);
// The three variables below are globals because the callbacks are registered as lambdas without
// captures and have no other way to reach a test's data.
std::string gKept;
std::string gToSend;
uint32_t gTxDone = 0;

// Registers the three callbacks and resets their shared state for each test. A call that has to
// wait runs inside an actor, which RunNextFromHost lets proceed, while TakeInterrupts moves typed
// bytes from the line to the server.
class SerialServerTest : public ::testing::Test, public SerialServerWorld {
 protected:
  SerialServerTest() {
    // The first argument word points to the byte received. The newline is kept as well and then
    // answered with 0, so of "c\nleft" the callback takes "c\n" and never sees "left".
    NativeCodeTable::RegisterSystemRoutine(kKeepUntilNewline, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const char byte = char(*HostPointer<const uint8_t*>(a.words[0]));
      gKept.push_back(byte);
      return byte == '\n' ? 0 : 1;
    });
    // The reverse direction: the byte is stored through the pointer and 1 says that there was one.
    // With the text used up it answers 0 and leaves the pointed-to byte untouched.
    NativeCodeTable::RegisterSystemRoutine(kNextOfText, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      if (gToSend.empty()) return 0;
      *HostPointer<uint8_t*>(a.words[0]) = uint8_t(gToSend.front());
      gToSend.erase(0, 1);
      return 1;
    });
    NativeCodeTable::RegisterSystemRoutine(kCountTxDone, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ++gTxDone, 0;
    });
    // Googletest builds a new fixture for each test but the globals outlive it, so what an earlier
    // test kept, left to send or counted has to go here.
    gKept.clear();
    gToSend.clear();
    gTxDone = 0;
  }
  // Opens port 0 with the server's defaults. Tests that need other settings before the open, such
  // as a buffer size, create the server themselves.
  RAMReference OpenA() {
    const RAMReference server = NewServer(kSerialServerOstraClass, 0);
    Call(server, sop::kOpenSerialPort);
    return server;
  }
};

TEST_F(SerialServerTest, SetBitRateWritesTheDivisorAndLeavesRatesWithoutOneAsTheyWere) {
  const RAMReference server = OpenA();
  struct Case {
    uint32_t rate;
    uint32_t divisor;
    uint32_t kept;  // the rate BitRate answers after it
  };
  // The divisor is 230400 / rate - 1: 115200 gives 2 - 1 = 1, 9600 gives 24 - 1 = 23 and 57600
  // gives 4 - 1 = 3. The order of the rows matters, because the last two expect the 57600 and its
  // divisor 3 that the row before them set.
  const Case cases[] = {
      {115200, 1, 115200}, {9600, 23, 9600}, {230400, 0, 230400}, {57600, 3, 57600},
      {0, 3, 57600},       // no divisor: 230400 / 0
      {460800, 3, 57600},  // above the highest rate the divisor would be 0xFFFFFFFF
  };
  // One server goes through all the rows, so a refused rate shows as the previous row's values
  // still standing in both the register and the three rate answers.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    Call(server, dop::kSetBitRate, c.rate);
    EXPECT_EQ(Register(kUartA + kControl2), c.divisor);
    EXPECT_EQ(uint32_t(Call(server, dop::kBitRate)), c.kept);
    EXPECT_EQ(uint32_t(Call(server, dop::kReadRate)), c.kept);
    EXPECT_EQ(uint32_t(Call(server, dop::kWriteRate)), c.kept);
  }
  // Setting just the write rate must move the read rate too, since both directions share the one
  // divisor register.
  Call(server, dop::kSetWriteRate, 9600u);
  EXPECT_EQ(Register(kUartA + kControl2), 23u) << "one rate for both directions";
  EXPECT_EQ(uint32_t(Call(server, dop::kReadRate)), 9600u);
}

TEST_F(SerialServerTest, InitAndReleaseHardwareProgramTheUartsRegistersInOrder) {
  // No lines: the registers keep what is written to them.
  Board::AttachSerialLine(0, nullptr);
  Board::AttachSerialLine(1, nullptr);
  struct Case {
    uint32_t port;
    // Nearly all bits are set so that the ones InitHardware clears show up. UART A goes from
    // 0xFFFE to 0x2C2E, which keeps its format bits 0x2E, while UART B drops to 0x40. Port 2 even
    // starts with bit 0 set, yet its first write has it clear; in both rows bit 0 is set by a
    // second write of its own.
    uint32_t control1;  // before InitHardware
    std::vector<RegisterWrite> init;
    std::vector<RegisterWrite> release;
    uint32_t receive, transmit;  // the handler entries
  };
  // interrupt2Enable reads 0xFFFFFFFF and interrupt6Enable 0xFFFF before
  // each step.
  const Case cases[] = {
      {0, 0x0000FFFE,
       {At(kUartA, 0x00002C2E), At(kUartA, 0x00002C2F), At(kInterrupt2, 0x84000000), At(kInterrupt6Enable, 0xF7FF)},
       {At(kInterrupt2Enable, 0x7BFFFFFF), At(kUartA, 0x00002C2E), At(kInterrupt2, 0x90000000),
        At(kInterrupt6Enable, 0xFFFF),
        // The device level's EnableReceiver (false) and EnableTransmitter (false).
        At(kInterrupt2Enable, 0x7BFFFFFF), At(kInterrupt2, 0x04000000), At(kInterrupt2Enable, 0x7BFFFFFF)},
       kUartAReceiveInterrupt, kUartATransmitInterrupt},
      {2, 0x0000FFFF,
       {At(kUartB, 0x40), At(kUartB, 0x41), At(kInterrupt2, 0x00210000)},
       {At(kInterrupt2Enable, 0xFFDEFFFF), At(kUartB, 0x40), At(kInterrupt2Enable, 0xFFDEFFFF),
        At(kInterrupt2, 0x00010000), At(kInterrupt2Enable, 0xFFDEFFFF)},
       kUartBReceiveInterrupt, kUartBTransmitInterrupt},
  };
  // Receive handler first, then transmit, in the order the checks below index them; the first pair
  // is for port 0 and the second for port 2.
  const std::vector<CodeWord> handlers[] = {{serial_handler_codes::UartARx(), serial_handler_codes::UartATx()},
                                            {serial_handler_codes::UartBRx(), serial_handler_codes::UartBTx()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    const RAMReference server = NewServer(kSerialServerOstraClass, c.port);
    const uint32_t uart = c.port == 0 ? kUartA : kUartB;
    SetRegister(uart, c.control1);
    SetRegister(kInterrupt2Enable, 0xFFFFFFFF);
    SetRegister(kInterrupt6Enable, 0xFFFF);
    // Recording starts after the registers are preset, so the list holds just what InitHardware
    // itself writes.
    Board::StartRecordingRegisterWrites();
    EXPECT_EQ(uint32_t(Call(server, sop::kInitHardware)) & 0xFF, 1u);
    EXPECT_EQ(Board::StopRecordingRegisterWrites(), c.init);
    const std::vector<CodeWord>& codes = handlers[c.port == 0 ? 0 : 1];
    EXPECT_EQ(ExceptionServer::InterruptVector(c.receive).code, codes[0]);
    EXPECT_EQ(ExceptionServer::InterruptVector(c.transmit).code, codes[1]);
    // InitHardware leaves the address of the port's storage in the server, and ReleaseHardware
    // must set that field back to 0.
    EXPECT_EQ(SerialStorageOfPort(c.port).GetAddress().Value(), SerialField(server, serial_device_fields::kSerialStorage));

    // Enable bits all set make the clearing visible: 0xFFFFFFFF without UART A's 0x84000000 is
    // 0x7BFFFFFF, and without UART B's 0x00210000 it is 0xFFDEFFFF.
    SetRegister(kInterrupt2Enable, 0xFFFFFFFF);
    // Port 0 starts as InitHardware left it, with bit 0x0800 clear, so the release has to set it:
    // 0xF7FF becomes 0xFFFF. Port 2's lists contain no write to this register.
    SetRegister(kInterrupt6Enable, c.port == 0 ? 0xF7FF : 0xFFFF);
    Board::StartRecordingRegisterWrites();
    Call(server, sop::kReleaseHardware);
    EXPECT_EQ(Board::StopRecordingRegisterWrites(), c.release);
    EXPECT_EQ(ExceptionServer::InterruptVector(c.receive).code, serial_handler_codes::Nil());
    EXPECT_EQ(ExceptionServer::InterruptVector(c.transmit).code, serial_handler_codes::Nil());
    EXPECT_EQ(SerialField(server, serial_device_fields::kSerialStorage), 0u);
  }
}

TEST_F(SerialServerTest, EveryFormatOfTheTableComesBackFromTheUart) {
  const RAMReference server = OpenA();
  // All 2 x 3 x 2 = 12 combinations go through the same open server, so bits left over from the
  // previous format would spoil the next answer. The round trip alone could hide an error made the
  // same way in both directions, which is why two formats are also checked in the register.
  for (uint32_t data : {kSerial7DataBits, kSerial8DataBits})
    for (uint32_t parity : {kSerialNoParity, kSerialEvenParity, kSerialOddParity})
      for (uint32_t stop : {kSerial1StopBit, kSerial2StopBits}) {
        const uint32_t format = data | parity | stop;
        SCOPED_TRACE(format);
        Call(server, sop::kSetSerialDataFormat, format);
        EXPECT_EQ(uint32_t(Call(server, sop::kSerialDataFormat)), format);
      }
  // By hand: 7 data bits (8), parity on (2), even (4), 2 stop bits (0x20).
  Call(server, sop::kSetSerialDataFormat, kSerial7DataBits | kSerialEvenParity | kSerial2StopBits);
  EXPECT_EQ(Register(kUartA) & 0x2E, 0x2Eu);
  Call(server, sop::kSetSerialDataFormat, kSerialDefaultFormat);
  // With all four format bits clear the UART has 8 data bits, no parity and one stop bit.
  EXPECT_EQ(Register(kUartA) & 0x2E, 0u);
}

TEST_F(SerialServerTest, OpeningTakesTheHoldsAndRefusesAnOpenPortOrLowPower) {
  const RAMReference a = NewServer(kSerialServerOstraClass, 0);
  EXPECT_TRUE(uint32_t(Call(a, sop::kAborted)) & 0xFF) << "a closed port is aborted";
  EXPECT_TRUE(uint32_t(Call(a, sop::kCanReboot)) & 0xFF);
  // The refusal must come before anything is taken: afterwards the port is not in use and no input
  // buffer has been made. The same server then opens normally once the power is back.
  gLowPowerMode = true;
  EXPECT_EQ(FailureOf([&] { Call(a, sop::kOpenSerialPort); }), iNotEnoughPowerForComms);
  EXPECT_FALSE(uint32_t(Call(a, sop::kInUse)) & 0xFF);
  EXPECT_EQ(SerialField(a, serial_server_fields::kInputBuffer), 0u);
  gLowPowerMode = false;

  Call(a, sop::kOpenSerialPort);
  EXPECT_TRUE(uint32_t(Call(a, sop::kInUse)) & 0xFF);
  EXPECT_FALSE(uint32_t(Call(a, sop::kAborted)) & 0xFF);
  EXPECT_TRUE(uint32_t(Call(a, sop::kDtr)) & 0xFF);
  EXPECT_EQ(uint32_t(Call(a, sop::kSerialDataFormat)), kSerialDefaultFormat) << "UART A's format bits are kept";
  EXPECT_EQ(SerialField(a, serial_server_fields::kSerialDataFormat), kSerialDefaultFormat);
  // An open port A holds off both doze and sleep, one count each, and for as long as it is open
  // CanReboot and CanSleep answer false.
  EXPECT_EQ(int32_t(Call(a, pm::kDozeCount)), 1);
  EXPECT_EQ(int32_t(Call(a, pm::kSleepCount)), 1);
  EXPECT_FALSE(uint32_t(Call(a, sop::kCanReboot)) & 0xFF);
  EXPECT_FALSE(uint32_t(Call(a, pm::kCanSleep, 0u)) & 0xFF);
  // The refused second open must leave the first one intact; the single close below still brings
  // both counts to 0, so no extra hold stays behind.
  EXPECT_EQ(FailureOf([&] { Call(a, sop::kOpenSerialPort); }), iPortIsInUse);
  EXPECT_EQ(Register(kInterrupt6Enable) & kMonitorOwnsPortA, 0u);

  Call(a, sop::kCloseSerialPort);
  EXPECT_FALSE(uint32_t(Call(a, sop::kInUse)) & 0xFF);
  EXPECT_FALSE(uint32_t(Call(a, sop::kDtr)) & 0xFF);
  EXPECT_EQ(int32_t(Call(a, pm::kDozeCount)), 0);
  EXPECT_EQ(int32_t(Call(a, pm::kSleepCount)), 0);
  EXPECT_EQ(SerialField(a, serial_server_fields::kInputBuffer), 0u);
  EXPECT_NE(Register(kInterrupt6Enable) & kMonitorOwnsPortA, 0u) << "the port goes back to the monitor";
  Call(a, sop::kCloseSerialPort);  // closing a closed port does nothing
  EXPECT_EQ(int32_t(Call(a, pm::kDozeCount)), 0) << "never below 0";

  const RAMReference ir = NewServer(kSerialServerOstraIrDAClass, kInfraredPortIndex);
  Call(ir, sop::kOpenSerialPort);
  EXPECT_EQ(uint32_t(Call(ir, dop::kBitRate)), kInfraredBitRate);
  // The same divisor that 9600 gives on UART A, here set by the open itself without a SetBitRate
  // call.
  EXPECT_EQ(Register(kUartB + kControl2), 23u);
  EXPECT_EQ(uint32_t(Call(ir, sop::kSerialDataFormat)), kSerialDefaultFormat);
  EXPECT_TRUE(uint32_t(Call(ir, oop::kPulsedMode)) & 0xFF);
  // Unlike port A, the infrared port takes neither a doze nor a sleep hold when it opens.
  EXPECT_EQ(int32_t(Call(ir, pm::kDozeCount)), 0);
  EXPECT_EQ(int32_t(Call(ir, pm::kSleepCount)), 0);
  EXPECT_TRUE(uint32_t(Call(ir, sop::kCanReboot)) & 0xFF) << "no infrared daemon runs";
  Call(ir, sop::kCloseSerialPort);
}

TEST_F(SerialServerTest, PowerEventsCloseTheOpenPortAndForgetIt) {
  const RAMReference a = OpenA();
  Call(a, sop::kMainBatteryIsLow);
  EXPECT_TRUE(uint32_t(Call(a, sop::kLowPower)) & 0xFF);
  // Powering down closes the port without a CloseSerialPort call and gives back its sleep hold.
  Call(a, sop::kPoweringDown);
  EXPECT_FALSE(uint32_t(Call(a, sop::kInUse)) & 0xFF);
  EXPECT_EQ(int32_t(Call(a, pm::kSleepCount)), 0);
  Call(a, sop::kPoweringUp);
  EXPECT_FALSE(uint32_t(Call(a, sop::kLowPower)) & 0xFF);
  // This open would fail with iPortIsInUse if powering down had left the port marked as taken.
  Call(a, sop::kOpenSerialPort);
  Call(a, sop::kMainBatteryIsGood);
  EXPECT_FALSE(uint32_t(Call(a, sop::kLowPower)) & 0xFF);
  Call(a, sop::kCloseSerialPort);
}

TEST_F(SerialServerTest, ABufferSizeThatIsNoPowerOfTwoIsRoundedUpAtOpen) {
  struct Case {
    uint32_t asked, made;
  };
  // A size of 1 becomes 2 because the ring keeps one place free and holds at most size - 1 bytes;
  // with a single place it could hold none. A size of 0 asks for the default.
  for (const Case c : {Case{300, 512}, Case{256, 256}, Case{1, 2}, Case{0, kDefaultBufferSize}}) {
    SCOPED_TRACE(c.asked);
    const RAMReference a = NewServer(kSerialServerOstraClass, 0);
    // The size has to be set before the open, which is when the ring is made. Afterwards
    // InputBufferSize answers the rounded size, not the one asked for.
    Call(a, sop::kSetInputBufferSize, c.asked);
    Call(a, sop::kOpenSerialPort);
    EXPECT_EQ(SerialStorageOfPort(0).Size(), c.made);
    EXPECT_EQ(uint32_t(Call(a, sop::kInputBufferSize)), c.made);
    Call(a, sop::kCloseSerialPort);
  }
}

TEST_F(SerialServerTest, ZeroBytesReturnAtOnceAndAFullRingKeepsTheNewestBytes) {
  const RAMReference a = OpenA();
  // These zero-length calls run directly in the test body and not in an actor, so they must return
  // without waiting even though the ring is empty.
  EXPECT_EQ(Read(a, 0), "");
  Write(a, "");
  EXPECT_EQ(lineA.Sent(), "");
  std::string typed;
  // Repeating the alphabet lets a lost or shifted byte show in the comparison, which equal bytes
  // would hide.
  for (uint32_t i = 0; i < 1000; ++i) typed.push_back(char('A' + i % 26));
  lineA.Type(typed);
  TakeInterrupts();
  // The interrupt handler empties the line even when the ring is full: the oldest bytes are
  // overwritten, and nothing is left waiting on the line.
  EXPECT_EQ(lineA.Waiting(), 0u);
  EXPECT_EQ(uint32_t(Call(a, dop::kCountReadPending)), kDefaultBufferSize - 1);
  // One place of the ring stays free, so the last kDefaultBufferSize - 1 of the 1000 bytes
  // survive.
  EXPECT_EQ(Read(a, kDefaultBufferSize - 1), typed.substr(1000 - (kDefaultBufferSize - 1)));
  EXPECT_EQ(uint32_t(Call(a, dop::kCountReadPending)), 0u);
}

TEST_F(SerialServerTest, AReadWaitsForTheInterruptToFillWhatTheRingLacks) {
  const RAMReference a = OpenA();
  // 40 bytes and then 59 + 1 = 60 make exactly the 100 asked for, so nothing is left over for the
  // ring.
  const std::string first(40, 'f'), rest = std::string(59, 'r') + "!";
  lineA.Type(first);
  TakeInterrupts();
  EXPECT_EQ(uint32_t(Call(a, dop::kCountReadPending)), 40u);
  std::string got = "not yet";
  // The string is assigned when Read returns, so as long as it says "not yet" the actor is still
  // waiting.
  NewActor([&] { got = Read(a, 100); });
  RunNextFromHost();
  EXPECT_EQ(got, "not yet") << "40 of 100";
  EXPECT_EQ(uint32_t(Call(a, dop::kCountReadPending)), 0u) << "the reader took the ring's bytes";
  // The reader is waiting now, so the interrupt handler hands these 60 bytes straight to its
  // request and the ring stays empty.
  lineA.Type(rest);
  TakeInterrupts();
  RunNextFromHost();
  EXPECT_EQ(got, first + rest);
  EXPECT_TRUE(AllEnded());
  EXPECT_EQ(uint32_t(Call(a, dop::kCountReadPending)), 0u) << "nothing went to the ring";
}

TEST_F(SerialServerTest, AWriteSendsEveryByteThroughTheTransmitInterrupt) {
  const RAMReference a = OpenA();
  struct Case {
    std::string bytes;
  };
  for (const Case& c : {Case{"x"}, Case{"hello, line"}, Case{std::string(300, 'w')}}) {
    // Drops whatever the line has collected so far, so that the comparison below covers this
    // case's bytes alone.
    lineA.TakeSent();
    bool done = false;
    NewActor([&] {
      Write(a, c.bytes);
      done = true;
    });
    RunNextFromHost();
    EXPECT_TRUE(done);
    EXPECT_EQ(lineA.TakeSent(), c.bytes);
    EXPECT_EQ(Register(kInterrupt2Enable) & kTransmitBit[0], 0u) << "the transmitter is off again";
  }
}

TEST_F(SerialServerTest, TheCallbackFormsTakeAndGiveBytesOneByOneFromTheRingAndTheInterrupt) {
  const RAMReference a = OpenA();
  lineA.Type("ab");
  TakeInterrupts();
  uint32_t delivered = 0;
  NewActor([&] { delivered = uint32_t(Call(a, dop::kReadWithCallback, kKeepUntilNewline, 0u)); });
  RunNextFromHost();
  EXPECT_EQ(gKept, "ab") << "the ring's bytes first, then the reader waits";
  // One batch covers both sides of the newline: "c" and the newline go to the waiting callback at
  // interrupt level, which then ends the read, and "left" goes to the ring.
  lineA.Type("c\nleft");
  TakeInterrupts();
  RunNextFromHost();
  EXPECT_TRUE(AllEnded());
  EXPECT_EQ(gKept, "abc\n");
  EXPECT_EQ(delivered, 4u) << "by the loop and at interrupt level";
  EXPECT_EQ(uint32_t(Call(a, dop::kCountReadPending)), 4u) << "what the callback did not want stays";

  Call(a, dop::kSetTxDoneCallback, kCountTxDone, 0u);
  lineA.TakeSent();
  gToSend = "sent one by one";
  NewActor([&] { Call(a, dop::kWriteWithCallback, kNextOfText, 0u); });
  RunNextFromHost();
  EXPECT_TRUE(AllEnded());
  EXPECT_EQ(lineA.TakeSent(), "sent one by one");
  EXPECT_EQ(gTxDone, 1u) << "once, when the transmitter ran out";
  // The callback answers 0 on its first call, so no transmit interrupt would ever come to wake a
  // writer that waited here.
  NewActor([&] { Call(a, dop::kWriteWithCallback, kNextOfText, 0u); });  // nothing to send: no wait
  RunNextFromHost();
  EXPECT_TRUE(AllEnded());
  EXPECT_EQ(lineA.TakeSent(), "");
}

TEST_F(SerialServerTest, WithXonXoffTheFlowBytesNeverReachAReaderAndXoffHoldsTheTransmitter) {
  const RAMReference a = OpenA();
  // Off, they are data; stored before flow control came on, they are
  // dropped when read.
  lineA.Type("x\x13y");
  TakeInterrupts();
  EXPECT_EQ(uint32_t(Call(a, dop::kCountReadPending)), 3u);
  Call(a, sop::kSetFlowControl, kSerialXonXoff);
  // The ring holds three bytes, but the 0x13 between them is skipped on reading, so a read of 2
  // gets both letters and does not wait for more.
  EXPECT_EQ(Read(a, 2), "xy");
  // The literals are split because a \x escape takes in every hex digit that follows: "\x11b"
  // would be one character, not 0x11 and 'b'. The batch ends with an XON (0x11), so the XOFF
  // (0x13) before it does not hold up the write below.
  lineA.Type("a\x11" "b\x13" "c\x11");
  TakeInterrupts();
  EXPECT_EQ(Read(a, 3), "abc");
  // The peer says XOFF after the third byte, XON once the test lets it.
  lineA.answerAfter = 3;
  lineA.answer = "\x13";
  bool done = false;
  NewActor([&] {
    Write(a, "abcdefgh");
    done = true;
  });
  RunNextFromHost();
  EXPECT_FALSE(done);
  EXPECT_EQ(lineA.TakeSent(), "abc");
  // The XON lets the waiting writer go on where it stopped: three of the eight bytes are out and
  // the other five follow.
  lineA.Type("\x11");
  TakeInterrupts();
  RunNextFromHost();
  EXPECT_TRUE(done);
  EXPECT_EQ(lineA.TakeSent(), "defgh");
  EXPECT_EQ(uint32_t(Call(a, dop::kCountReadPending)), 0u);
  Call(a, sop::kSetFlowControl, 0u);
  lineA.Type("\x11\x13");
  TakeInterrupts();
  EXPECT_EQ(Read(a, 2), "\x11\x13") << "off, they are data";
}

TEST_F(SerialServerTest, AbortFailsTheWaitingReaderAndWriterAndClearAbortStartsAfresh) {
  const RAMReference a = OpenA();
  Call(a, sop::kSetFlowControl, kSerialXonXoff);
  lineA.answerAfter = 1;
  lineA.answer = "\x13";  // the writer waits for an XON that never comes
  RAMReference readFailure, writeFailure;
  // The failure is caught inside the actor that waits, because it is raised there when the abort
  // wakes it and not in the test body.
  NewActor([&] { readFailure = FailureOf([&] { Read(a, 10); }); });
  NewActor([&] { writeFailure = FailureOf([&] { Write(a, "abc"); }); });
  lineA.Type("12");
  TakeInterrupts();
  RunNextFromHost();
  EXPECT_FALSE(AllEnded());
  // These reach the reader's own request, so it has 5 of its 10 bytes when the abort comes and
  // still fails instead of returning a short read.
  lineA.Type("345");
  TakeInterrupts();
  Call(a, sop::kAbort);
  RunNextFromHost();
  EXPECT_TRUE(AllEnded());
  EXPECT_EQ(readFailure, iServerAborted);
  EXPECT_EQ(writeFailure, iServerAborted);
  EXPECT_EQ(Register(kInterrupt2Enable) & kTransmitBit[0], 0u) << "the writer's transmitter is off";
  // Until ClearAbort, new calls fail at once too, which is why they can be made here without an
  // actor.
  EXPECT_EQ(FailureOf([&] { Read(a, 1); }), iServerAborted);
  EXPECT_EQ(FailureOf([&] { Call(a, dop::kCountReadPending); }), iServerAborted);

  Call(a, sop::kClearAbort);
  EXPECT_EQ(uint32_t(Call(a, dop::kCountReadPending)), 0u) << "the old bytes are gone";
  // The aborted reader's request was withdrawn: new bytes go to the ring,
  // not to a caller that has gone.
  lineA.Type("new");
  TakeInterrupts();
  EXPECT_EQ(uint32_t(Call(a, dop::kCountReadPending)), 3u);
  std::string got;
  NewActor([&] {
    got = Read(a, 5);
    Write(a, "ok");
  });
  // "new" and "er" are both in the ring before the actor first runs, so its read of 5 is complete
  // at once.
  lineA.Type("er");
  TakeInterrupts();
  // Takes away the "a" that the aborted writer had sent before the XOFF.
  lineA.TakeSent();
  RunNextFromHost();
  EXPECT_EQ(got, "newer");
  // No XON has arrived since the XOFF, so "ok" going out shows that the abort and its clearing
  // also released the held transmitter.
  EXPECT_EQ(lineA.TakeSent(), "ok");
  EXPECT_TRUE(AllEnded());
}

TEST_F(SerialServerTest, ClosingThePortUnderAWaitingReaderFailsItAndLeavesNoRequestBehind) {
  const RAMReference a = OpenA();
  RAMReference failure;
  NewActor([&] { failure = FailureOf([&] { Read(a, 10); }); });
  // Lets the reader run until it waits; the close below has to find its request in place.
  RunNextFromHost();
  Call(a, sop::kCloseSerialPort);
  RunNextFromHost();
  EXPECT_TRUE(AllEnded());
  EXPECT_EQ(failure, iServerAborted);
  Call(a, sop::kOpenSerialPort);
  lineA.Type("after");
  TakeInterrupts();
  // A request of 10 left over from before the close would swallow these 5 bytes, and this read
  // would not get them.
  EXPECT_EQ(Read(a, 5), "after");
}

TEST_F(SerialServerTest, AReaderOrWriterDestroyedWhileItWaitsLeavesNoTransferBehind) {
  const RAMReference a = OpenA();
  Call(a, sop::kSetFlowControl, kSerialXonXoff);
  bool resumed = false;
  const RAMReference reader = NewActor([&] {
    Read(a, 10);
    resumed = true;
  });
  lineA.answerAfter = 1;
  lineA.answer = "\x13";
  const RAMReference writer = NewActor([&] {
    Write(a, "dead");
    resumed = true;
  });
  RunNextFromHost();
  // The XOFF after the first byte leaves the writer waiting with "ead" unsent when it is
  // destroyed.
  EXPECT_EQ(lineA.TakeSent(), "d");
  Actor_DestroyActor(reader);
  Actor_DestroyActor(writer);
  RunNextFromHost();
  EXPECT_TRUE(AllEnded());
  // The bytes that come now are nobody's: they wait in the ring, and the
  // transmitter sends nothing of the gone writer's.
  lineA.Type("\x11" "abc");
  TakeInterrupts();
  EXPECT_EQ(uint32_t(Call(a, dop::kCountReadPending)), 3u);
  // The XON just typed frees the transmitter, so a transfer left behind would send its "ead" now.
  EXPECT_EQ(lineA.TakeSent(), "");
  std::string got;
  NewActor([&] {
    got = Read(a, 3);
    Write(a, "ok");
  });
  RunNextFromHost();
  EXPECT_TRUE(AllEnded()) << "neither semaphore is held by the gone actors";
  EXPECT_EQ(got, "abc");
  EXPECT_EQ(lineA.TakeSent(), "ok");
  // Neither destroyed actor may run past its call, whether at its destruction or when the later
  // bytes arrive.
  EXPECT_FALSE(resumed);
}

}  // namespace
