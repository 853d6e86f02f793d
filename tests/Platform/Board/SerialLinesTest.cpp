// The UARTs with a host line behind them: one byte per status read into the
// data register, one byte out per data store.
#include "Platform/Board/SerialLines.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/Board/DeviceRegisters.h"

namespace {

using namespace Board;

// Puts queued host lines behind both UARTs and follows bytes through the registers in each
// direction. A typed byte waits in its line until a read of interrupt2 finds the port's
// receive-ready bit clear, then moves to the data register and latches that bit. A byte stored to
// the data register goes straight out to the line. Both lines belong to the fixture and are
// attached after the register reset, so that each test starts with empty queues and clear latches.
Address At(uint32_t offset) { return kSystemControllerRegisterBlock + offset; }
constexpr uint32_t kDataA = kUartARegisters + kUartDataOffset;
constexpr uint32_t kDataB = kUartBRegisters + kUartDataOffset;

class SerialLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDeviceRegisters();
    AttachSerialLine(0, &a_);
    AttachSerialLine(1, &b_);
  }
  void TearDown() override {
    // The ports were given pointers to members of this fixture, so they are detached before the
    // lines are destroyed.
    AttachSerialLine(0, nullptr);
    AttachSerialLine(1, nullptr);
    ResetDeviceRegisters();
  }
  QueuedSerialLine a_, b_;
};

TEST_F(SerialLinesTest, AStatusReadPullsOneByteUntilReceiveReadyIsCleared) {
  a_.Type("xy");
  b_.Type("z");
  // One read serves both ports, each taking a single byte: 'x' for A, with 'y' left waiting, and
  // 'z' for B.
  EXPECT_EQ(LoadRegister(At(kInterrupt2Register)), kUartReceiveReady[0] | kUartReceiveReady[1]);
  EXPECT_EQ(a_.Waiting(), 1u);
  EXPECT_EQ(LoadRegister(At(kInterrupt2Register)), kUartReceiveReady[0] | kUartReceiveReady[1]);
  EXPECT_EQ(a_.Waiting(), 1u) << "the held byte is not overwritten";
  // The registers are big-endian words, so the byte at offset 3 is the low one that holds the
  // character.
  EXPECT_EQ(LoadRegister8(At(kDataA + 3)), 'x');
  EXPECT_EQ(LoadRegister(At(kDataB)), uint32_t('z'));

  // Only A's bit is cleared. The next status read therefore pulls 'y' for A, while B's bit is
  // still the one latched for 'z'.
  StoreRegister(At(kInterrupt2Register), kUartReceiveReady[0]);
  EXPECT_EQ(LoadRegister(At(kInterrupt2Register)), kUartReceiveReady[0] | kUartReceiveReady[1]);
  EXPECT_EQ(LoadRegister(At(kDataA)), uint32_t('y'));
  EXPECT_EQ(a_.Waiting(), 0u);
  // Another register's read pulls nothing.
  a_.Type("w");
  // Receive-ready is cleared first, so that the choice of register is all that keeps 'w' in the
  // queue.
  StoreRegister(At(kInterrupt2Register), kUartReceiveReady[0]);
  (void)LoadRegister(At(kInterrupt2Register + 4));
  EXPECT_EQ(a_.Waiting(), 1u);
}

// A zero byte arrives as the line break that sends it: with the port's
// break status. UART A's receive raises the I/O controller line when
// interrupt2Enable admits it or interrupt6Enable bit 11 routes it there
// (the monitor's break source), and only then.
TEST_F(SerialLinesTest, AZeroByteLatchesTheBreakAndTheRouteRaisesTheLineForUartA) {
  const struct {
    const char* name;
    uint32_t port;
    // A zero has to be typed as a string of length one, since a C string would end before it.
    char byte;
    uint32_t interrupt2Enable;
    uint32_t interrupt6Enable;
    bool raised;
  } cases[] = {
      {"A, a plain byte, nothing enabled", 0, 'x', 0, 0, false},
      {"A, a zero byte, nothing enabled", 0, '\0', 0, 0, false},
      {"A, routed to the line", 0, 'x', 0, kUartABreakRouteBit, true},
      {"A, enabled in interrupt2Enable", 0, 'x', kUartReceiveReady[0], 0, true},
      {"B, a zero byte, routed", 1, '\0', 0, kUartABreakRouteBit, false},
      {"B, enabled", 1, '\0', kUartReceiveReady[1], 0, true},
      {"A, another route bit", 0, 'x', 0, kHighPriorityRouteBit, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The lines stay attached through this reset, as each case relies on the attachment made once
    // in SetUp.
    ResetDeviceRegisters();
    StoreRegister(At(kInterrupt2Register + kInterruptEnableDistance), c.interrupt2Enable);
    StoreRegister(At(kInterrupt6Register + kInterruptEnableDistance), c.interrupt6Enable);
    (c.port == 0 ? a_ : b_).Type(std::string(1, c.byte));
    // The line is checked before the test reads interrupt2 itself, while the test has done no more
    // than type the byte.
    EXPECT_EQ(IoControllerLineRaised(), c.raised);
    EXPECT_EQ(LoadRegister(At(kInterrupt2Register)),
              kUartReceiveReady[c.port] | (c.byte == '\0' ? kUartReceiveBreak[c.port] : 0u));
    // The cast through uint8_t keeps a char with its top bit set from being sign-extended to 32
    // bits.
    EXPECT_EQ(LoadRegister(At(c.port == 0 ? kDataA : kDataB)), uint32_t(uint8_t(c.byte)));
  }
}

TEST_F(SerialLinesTest, ADataStoreSendsOneByteAndKeepsTheReceivedOne) {
  a_.Type("r");
  (void)LoadRegister(At(kInterrupt2Register));
  StoreRegister8(At(kDataA + 3), 'h');
  // Only the low byte is sent: 0x1234569 ends in 0x69, which is 'i'.
  StoreRegister(At(kDataA), 0x1234569);
  StoreRegister(At(kDataB), 'b');
  EXPECT_EQ(a_.TakeSent(), "hi");
  EXPECT_EQ(b_.TakeSent(), "b");
  // Sent and received bytes share an address but not storage, so the two stores have left 'r' in
  // place.
  EXPECT_EQ(LoadRegister(At(kDataA)), uint32_t('r'));
  EXPECT_EQ(LoadRegister(At(kInterrupt2Register)), kUartReceiveReady[0] | kUartTransmitReady[0] |
                                                       kUartTransmitEmpty[0] | kUartTransmitReady[1] |
                                                       kUartTransmitEmpty[1]);
}

// With no line attached the data register simply returns what was stored, and the status shows A's
// transmitted bit without the ready and empty pair that an attached line gives.
TEST_F(SerialLinesTest, WithoutALineThePortKeepsThePlainRegisters) {
  AttachSerialLine(0, nullptr);
  StoreRegister(At(kDataA), 'q');
  EXPECT_EQ(LoadRegister(At(kDataA)), uint32_t('q'));
  EXPECT_EQ(LoadRegister(At(kInterrupt2Register)), kUartATransmittedBit);
  EXPECT_EQ(a_.Sent(), "");
}

}  // namespace

namespace {

TEST_F(SerialLinesTest, EnablingAPortShowsItRunningAndReadyToSend) {
  using namespace Board;
  StoreRegister(At(kUartBRegisters), 0x41);
  // While bit 0 is set the control register also reads with bit 31 set, so 0x41 comes back as
  // 0x80000041. Storing 0x40 takes both away.
  EXPECT_EQ(LoadRegister(At(kUartBRegisters)), 0x80000041u);
  EXPECT_EQ(LoadRegister(At(kInterrupt2Register)), kUartTransmitReady[1] | kUartTransmitEmpty[1]);
  StoreRegister(At(kUartBRegisters), 0x40);
  EXPECT_EQ(LoadRegister(At(kUartBRegisters)), 0x40u);
}

}  // namespace
