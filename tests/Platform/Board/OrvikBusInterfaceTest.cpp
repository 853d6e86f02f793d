// The peripheral-bus interface of the board: frames reach the chain, data
// phases move words and DMA blocks, the request line's edges latch in
// interrupt2, and the supply bit reaches the chain.
#include "Platform/Board/OrvikBusInterface.h"

#include <gtest/gtest.h>

#include "Platform/Board/BoardReset.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ScriptedOrvikBusChain.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

using namespace Board;
namespace reg = obus_register;
namespace S = scripted_orvik_bus;

uint32_t Get(uint32_t offset) { return LoadRegister(kSystemControllerRegisterBlock + offset); }
// Both helpers take offsets into the system controller's block and go through the register calls,
// so a store here can set off a frame, a receive or a DMA block.
void Set(uint32_t offset, uint32_t value) { StoreRegister(kSystemControllerRegisterBlock + offset, value); }

class OrvikBusInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PowerOnBoard();
    AttachOrvikBusChain(&chain);
    // Writing ones clears latched bits, so nothing left by the power-on or the attach is taken for
    // a test's own event.
    Set(kInterrupt2Register, 0xFFFFFFFF);
  }
  void TearDown() override {
    // The chain is a member of the fixture, so the board must let go of its pointer before the
    // fixture is destroyed.
    AttachOrvikBusChain(nullptr);
    PowerOnBoard();
  }
  // The frame of command c to peripheral p, sent as the driver sends it.
  void SendFrame(int p, int c, uint32_t control = 0x8A1) {
    Set(reg::kControl1, 0);
    // Cleared with the control word at 0, so that the ready bit seen below can only come from the
    // store of control.
    Set(kInterrupt2Register, obus_bits::kFrameReady);
    Set(reg::kControl1, control);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(Get(kInterrupt2Register) & obus_bits::kFrameReady, 0u) << "ready at once";
    Set(kInterrupt2Register, 0xB40);
    Set(reg::kCommand, uint32_t(S::kAddressAndParity[p] ^ S::kCommands[c]));
  }
  S::Chain chain;
};

TEST_F(OrvikBusInterfaceTest, FramesReachTheChainAndTheWordIsDone) {
  SendFrame(0, 2);
  SendFrame(7, 31);
  // Taking the frames also empties the chain's record, which the last check of this test relies
  // on.
  EXPECT_EQ(chain.TakeFrames(), (std::vector<S::Frame>{{0, 2}, {7, 31}}));
  EXPECT_NE(Get(kInterrupt2Register) & obus_bits::kWordDone, 0u);
  // A frame word that is no send word sends nothing.
  Set(reg::kControl1, 0);
  Set(reg::kCommand, 0xCC24);
  EXPECT_TRUE(chain.TakeFrames().empty());
}

TEST_F(OrvikBusInterfaceTest, ReceivesMoveAWordOrADMABlock) {
  S::Peripheral p;
  // One block per case below, handed out in order: 4 bytes, 2 bytes, a full DMA block and a short
  // one.
  p.data = {{0x12, 0x34, 0x56, 0x78}, {0xAB, 0xCD}, std::vector<uint8_t>(64, 0x5A), std::vector<uint8_t>(22, 0x11)};
  chain.Plug(p).address = 0;
  chain.supply = true;
  struct Case {
    uint32_t control;
    uint32_t data;       // obusData afterwards (short receives)
    uint32_t dmaCount;   // obusDMACount afterwards (DMA receives)
    uint32_t doneBits;   // latched in interrupt2
  };
  const Address buffer = kFrameBufferAddress;  // any RAM
  Set(reg::kDMAStartAddr, buffer.Value());
  // The length and the count are 4 less than the bytes moved, in whole words: 64 bytes give 60,
  // and 22 bytes, rounded up to 24, give 20.
  Set(reg::kDMALength, 60);
  const Case cases[] = {
      {0x8AB, 0x12345678, 0, obus_bits::kReceiveDone},
      {0x8A9, 0xABCD, 0, obus_bits::kReceiveDone},
      {0x108AB, 0, 60, obus_bits::kReceiveDone | obus_bits::kDMADone},
      {0x108AB, 0, 20, obus_bits::kReceiveDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    Set(kInterrupt2Register, 0xFFFFFFFF);
    SendFrame(0, 2, 0x8A3);
    // Cleared a second time because the frame latches bits too; what is compared below then
    // belongs to the receive alone.
    Set(kInterrupt2Register, 0xFFFFFFFF);
    // This store starts the receive, which is complete when it returns, so no waiting is needed.
    Set(reg::kControl1, c.control);
    EXPECT_EQ(Get(kInterrupt2Register) & 0xFE0, c.doneBits);
    if (c.control == 0x108AB) {
      EXPECT_EQ(Get(reg::kDMACount), c.dmaCount);
    } else {
      EXPECT_EQ(Get(reg::kData), c.data);
    }
  }
  EXPECT_EQ(Load8(buffer + 63), 0x5A) << "the whole block of 64 bytes";
  // Both DMA cases start at the same address: the 22 bytes of 0x11 overwrite the front of the 64
  // bytes of 0x5A.
  EXPECT_EQ(Load8(buffer + 21), 0x11);
  EXPECT_EQ(Load8(buffer + 22), 0x5A) << "a short block leaves the rest alone";
  chain.failNextReceive = true;
  Set(reg::kControl1, 0);
  Set(reg::kControl1, 0x8AB);
  EXPECT_NE(Get(kInterrupt2Register) & obus_bits::kReceiveError, 0u);
}

TEST_F(OrvikBusInterfaceTest, SendsTakeAWordOrADMABlock) {
  chain.Plug({}).address = 3;
  chain.supply = true;
  const Address buffer = kFrameBufferAddress;
  for (uint32_t i = 0; i < 8; ++i) Store8(buffer + i, uint8_t(i + 1));
  SendFrame(3, 5);
  Set(reg::kControl1, 0);
  Set(reg::kControl1, 0xAA3);
  Set(kInterrupt2Register, 0xA00);
  // In the transmit phase the store to the data register itself sends the word, most significant
  // byte first.
  Set(reg::kData, 0xDEADBEEF);
  EXPECT_NE(Get(kInterrupt2Register) & obus_bits::kWordDone, 0u);
  Set(reg::kDMAStartAddr, buffer.Value());
  // A length of 4 sends 8 bytes, by the same rule as for receives.
  Set(reg::kDMALength, 4);
  Set(reg::kControl1, 0xAA3 | obus_bits::kStartTransmitDMA);
  EXPECT_NE(Get(kInterrupt2Register) & obus_bits::kDMADone, 0u);
  // Each data phase is one entry. The index 0 is the order of plugging in, not the bus address 3.
  ASSERT_EQ(chain.peripherals[0].written.size(), 2u);
  EXPECT_EQ(chain.peripherals[0].written[0], (std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
  EXPECT_EQ(chain.peripherals[0].written[1], (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  chain.failNextTransmit = true;
  Set(reg::kControl1, 0xAA3);
  Set(reg::kData, 1);
  EXPECT_NE(Get(kInterrupt2Register) & obus_bits::kTransmitError, 0u);
}

TEST_F(OrvikBusInterfaceTest, TheRequestLineShowsInBit29AndItsEdgesLatch) {
  EXPECT_NE(Get(reg::kControl1) & obus_bits::kRequestLine, 0u) << "a chain without peripherals holds it up";
  EXPECT_TRUE(chain.supply) << "mfioDataOutput bit 16 reads 0 after power-on: the supply is on";
  Set(kInterrupt2Register, 0xFFFFFFFF);
  chain.Plug({});
  EXPECT_EQ(Get(reg::kControl1) & obus_bits::kRequestLine, 0u) << "an unaddressed peripheral pulls it low";
  // Compared for equality under a mask of both edge bits, so a rising edge latched as well would
  // fail.
  EXPECT_EQ(Get(kInterrupt2Register) & 0xC, obus_bits::kRequestLineFalling);
  Set(kInterrupt2Register, 0xC);
  // The supply off: the peripherals let the line go.
  Set(OstraRegister::kMfioDataOutput, obus_bits::kSupplyOff);
  EXPECT_FALSE(chain.supply);
  EXPECT_FALSE(OrvikBusSupplyOn());
  EXPECT_NE(Get(reg::kControl1) & obus_bits::kRequestLine, 0u);
  EXPECT_EQ(Get(kInterrupt2Register) & 0xC, obus_bits::kRequestLineRising);
  Set(OstraRegister::kMfioDataOutput, 0);
  EXPECT_TRUE(chain.supply);
  // Without a chain on the connector the line reads 0, as the shutdown's
  // wait for an idle bus expects.
  AttachOrvikBusChain(nullptr);
  EXPECT_EQ(Get(reg::kControl1) & obus_bits::kRequestLine, 0u);
}

}  // namespace
