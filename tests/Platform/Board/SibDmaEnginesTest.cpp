// The serial interface bus's DMA engines: samples per divisor on the
// virtual clock, the half and full events and the buffers' loop, the start
// and stop edges, late acknowledgements, addresses without RAM, and the
// doze that wakes for the next event.
#include "Platform/Board/SibDmaEngines.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/DeviceAddressDecode.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/SerialInterfaceBus.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"

namespace {

using namespace Board;

// Runs the bus's four DMA directions on the virtual clock and checks samples, positions and
// interrupt1 events at exact ticks. A test sets buffer sizes, start addresses and a divisor,
// switches the DMA bits on last, then advances the clock and reads what moved. Receive directions
// take their samples from SetSibDmaInput and write them to simulated RAM, while transmit
// directions read RAM and hand the samples to TakeSibDmaOutput. Events stay latched in interrupt1
// until acknowledged, and one that finds its bit still set is counted as missed. Resetting the
// device registers also puts the clock back to tick 0, which the absolute ticks below rely on.
constexpr uint32_t kMasterClock = OstraRegister::kMasterClock;
constexpr uint32_t kInterrupt1Enable = kInterrupt1Register + kInterruptEnableDistance;
constexpr uint32_t kTelecomEvents = kSibTelecomHalfBit | kSibTelecomFullBit;
constexpr uint32_t kSoundEvents = kSibSoundHalfBit | kSibSoundFullBit;

uint32_t Read(uint32_t offset) { return LoadRegister(kSystemControllerRegisterBlock + offset); }
void Write(uint32_t offset, uint32_t value) { StoreRegister(kSystemControllerRegisterBlock + offset, value); }
// The whole register is read and stored again, so its other bits keep their values. This suits
// control and enable registers but not interrupt1 itself, where storing a latched bit acknowledges
// it.
void SetBits(uint32_t offset, uint32_t bits, bool on) {
  Write(offset, on ? Read(offset) | bits : Read(offset) & ~bits);
}

// Buffers in main RAM, and the address the controller is given for them.
constexpr Address kReceive = kMainRAM.base + 0x1000;
// The four buffers lie 0x1000 bytes apart, exactly the largest size used here (4096), so a larger
// buffer would run into the next one.
constexpr Address kTransmit = kMainRAM.base + 0x2000;
constexpr Address kSoundIn = kMainRAM.base + 0x3000;
constexpr Address kSoundOut = kMainRAM.base + 0x4000;
// This is the form the start registers take in most tests. The address-form test also gives a
// plain physical address.
uint32_t ControllerAddress(Address a) { return a.Value() + 0x40000000; }

constexpr SibDmaDirection kRx = SibDmaDirection::kTelecomReceive;
constexpr SibDmaDirection kTx = SibDmaDirection::kTelecomTransmit;
constexpr SibDmaDirection kOut = SibDmaDirection::kSoundOut;
constexpr SibDmaDirection kIn = SibDmaDirection::kSoundIn;

// Samples are 16 bits wide, so sample i lies at byte 2 * i, and the cast restores the sign that
// the unsigned load drops.
std::vector<int16_t> SamplesAt(Address a, uint32_t count) {
  std::vector<int16_t> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(int16_t(Load16(a + 2 * i)));
  return out;
}
void StoreSamples(Address a, const std::vector<int16_t>& samples) {
  for (uint32_t i = 0; i < samples.size(); ++i) Store16(a + 2 * i, uint16_t(samples[i]));
}
// Consecutive values make a lost, repeated or shifted sample visible in a comparison.
std::vector<int16_t> Ramp(int16_t first, uint32_t count) {
  std::vector<int16_t> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(int16_t(first + int32_t(i)));
  return out;
}
std::vector<int16_t> Repeated(const std::vector<int16_t>& v, uint32_t times) {
  std::vector<int16_t> out;
  for (uint32_t t = 0; t < times; ++t) out.insert(out.end(), v.begin(), v.end());
  return out;
}

// Runs the clock on to the absolute tick.
void RunTo(uint64_t tick) { AdvanceClock(tick - ClockTicks()); }

class SibDmaEnginesTest : public ::testing::Test {
 protected:
  SibDmaEnginesTest() { ResetDeviceRegisters(); }
  ~SibDmaEnginesTest() override {
    // The frame time is set by one test and would otherwise let later reads of interrupt1 move the
    // clock.
    SetSerialInterfaceFrameTime(0);
    ResetDeviceRegisters();
  }

  // The bus on with a channel at its divisor, the other channel as it was.
  static void BusOn(uint32_t channel, uint32_t divisor) {
    // Each channel has a 7-bit divisor field, at bit 8 for sound and bit 16 for telecom. The field
    // is cleared before the new value goes in, so telecom at 39 stores 0x270000 whatever stood
    // there.
    const uint32_t field = channel == kSibSoundChannelBit ? 8 : 16;
    Write(kMasterClock, kSibClockBit);
    Write(kSibControlRegister,
          (Read(kSibControlRegister) & ~(0x7Fu << field)) | kSibEnableBit | channel | divisor << field);
  }
  // The telecom channel on at a divisor with buffers of `bytes`.
  static void StartTelecom(uint32_t divisor, uint32_t bytes = 192) {
    // The size field holds the byte count less one. 192 bytes give 191 << 2 = 0x2FC, and 4096 give
    // 0x3FFC, which fills the field, so that is the upper limit.
    Write(kSibSizeRegister, (Read(kSibSizeRegister) & ~0x3FFCu) | (bytes - 1) << 2);
    Write(kSibTelRxStartRegister, ControllerAddress(kReceive));
    Write(kSibTelTxStartRegister, ControllerAddress(kTransmit));
    BusOn(kSibTelecomChannelBit, divisor);
    // The DMA bits go on last, because their rising edge starts the engine and by then the size,
    // the addresses and the divisor must be in place.
    SetBits(kSibDmaRegister, kSibTelecomReceiveDmaBit | kSibTelecomTransmitDmaBit, true);
  }
  static void StartSound(uint32_t divisor, uint32_t bytes, uint32_t dmaBits) {
    // The sound size sits in the upper half of the same register: 16 bytes are 15 << 18 =
    // 0x3C0000. Masking only this field keeps the telecom size.
    Write(kSibSizeRegister, (Read(kSibSizeRegister) & ~0x3FFC0000u) | (bytes - 1) << 18);
    Write(kSibSoundRxStartRegister, ControllerAddress(kSoundIn));
    Write(kSibSoundTxStartRegister, ControllerAddress(kSoundOut));
    BusOn(kSibSoundChannelBit, divisor);
    SetBits(kSibDmaRegister, dmaBits, true);
  }
  // Reading does not clear the events, so a test can look at them repeatedly and must call
  // Acknowledge to drop them.
  static uint32_t Events() { return Read(kInterrupt1Register) & (kTelecomEvents | kSoundEvents); }
  static void Acknowledge(uint32_t bits) { Write(kInterrupt1Register, bits); }
};

TEST_F(SibDmaEnginesTest, EachDivisorMovesTheRateClocksSamplesOnTheVirtualClock) {
  // 288,000 / (divisor + 1) a second, counted from the start: the samples
  // whose whole period has passed after 1000 ticks, 12345 and one second.
  struct Case {
    uint32_t divisor;
    uint64_t after1000, after12345, perSecond;
  };
  // Counts are rounded down. Divisor 39 gives 7200 a second, so 1000 ticks make 1000 * 7200 /
  // 32768 = 219.7, that is 219 whole samples.
  const Case cases[] = {{39, 219, 2712, 7200},  {35, 244, 3013, 8000},   {29, 292, 3616, 9600},
                        {25, 338, 4173, 11076}, {14, 585, 7233, 19200},  {12, 676, 8346, 22153},
                        {11, 732, 9041, 24000}, {0, 8789, 108500, 288000}, {127, 68, 847, 2250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.divisor);
    ResetDeviceRegisters();
    SetClockTicks(5000);  // the start's tick is where counting begins
    // 4096 bytes are 2048 samples, so the faster rates go round the buffer many times in the
    // second. The moved count is a running total and does not fall back with the position.
    StartTelecom(c.divisor, 4096);
    StartSound(c.divisor, 4096, kSibSoundOutDmaBit | kSibSoundInDmaBit);
    // RunTo takes an absolute tick and subtracts unsigned, so the target may never lie behind the
    // clock. Here 1000 ticks have passed since the start at 5000.
    RunTo(6000);
    EXPECT_EQ(SibDmaSamplesMoved(kRx), c.after1000);
    EXPECT_EQ(SibDmaSamplesMoved(kOut), c.after1000);
    RunTo(5000 + 12345);
    EXPECT_EQ(SibDmaSamplesMoved(kTx), c.after12345);
    EXPECT_EQ(SibDmaSamplesMoved(kIn), c.after12345);
    RunTo(5000 + 32768);
    for (uint32_t k = 0; k < kSibDmaDirections; ++k)
      EXPECT_EQ(SibDmaSamplesMoved(SibDmaDirection(k)), c.perSecond) << "direction " << k;
    EXPECT_EQ(SibDmaSampleRate(c.divisor), c.perSecond);
  }
}

TEST_F(SibDmaEnginesTest, SmallStepsOfTheClockOrOfTheBusFramesMoveAsManySamplesAsOneLongStep) {
  StartTelecom(25);
  // A tick is worth only about 0.34 samples at this divisor. An engine that rounded down at each
  // step would move none at all, so the remainder has to carry over.
  for (uint32_t tick = 0; tick < 32768; ++tick) AdvanceClock(1);
  EXPECT_EQ(SibDmaSamplesMoved(kTx), 11076u) << "no rounding is lost between steps";

  // Frames of 100 µs, each a read of interrupt1, move the clock and the
  // samples with it: 10000 frames are one second.
  ResetDeviceRegisters();
  StartTelecom(39);
  SetSerialInterfaceFrameTime(100);
  for (uint32_t frame = 0; frame < 10000; ++frame) {
    // The events are acknowledged along with the frame bits, since any left latched would be
    // counted as missed. A frame of 100 µs is 3.2768 ticks, so the clock has to carry its fraction
    // too.
    Write(kInterrupt1Register, kSibFrameBits | kTelecomEvents);
    Read(kInterrupt1Register);
  }
  EXPECT_EQ(ClockTicks(), 32768u);
  EXPECT_EQ(SibDmaSamplesMoved(kRx), 7200u);
  EXPECT_EQ(SibDmaMissedEvents(kTx), 0u);
}

TEST_F(SibDmaEnginesTest, TheTelecomBuffersLoopWithAHalfEventEvery48SamplesAndAFullEventAt96) {
  // The default 192 bytes hold 96 samples, so this ramp fills the transmit buffer exactly.
  const std::vector<int16_t> transmit = Ramp(-48, 96);
  StoreSamples(kTransmit, transmit);
  // Only 96 samples are queued, one round of the buffer. What the receiver stores after them is
  // checked at the end.
  SetSibDmaInput(kRx, Ramp(0x1234, 96));
  StartTelecom(39);
  // 48 samples at 7200 a second take 48 × 32768 / 7200 = 218.45 ticks.
  RunTo(218);
  EXPECT_EQ(Events(), 0u);
  // An event shows at the first whole tick after its sample is complete, so 218.45 becomes 219.
  RunTo(219);
  EXPECT_EQ(Events(), kSibTelecomHalfBit);
  Acknowledge(kSibTelecomHalfBit);
  EXPECT_EQ(SamplesAt(kReceive, 48), Ramp(0x1234, 48)) << "the first half is in";
  RunTo(436);
  EXPECT_EQ(Events(), 0u);
  // The full event is timed from the start, not from the half: 96 * 32768 / 7200 = 436.9, which
  // gives 437 and not 2 * 219 = 438.
  RunTo(437);
  EXPECT_EQ(Events(), kSibTelecomFullBit);
  Acknowledge(kSibTelecomFullBit);
  EXPECT_EQ(SibDmaPosition(kRx), 0u) << "back at the buffer's start";
  // Big-endian samples: 0x1234 first, then 0x1235.
  const uint8_t bytes[] = {Load8(kReceive), Load8(kReceive + 1), Load8(kReceive + 2), Load8(kReceive + 3)};
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x12, 0x34, 0x12, 0x35}));
  // Taking the output also empties it, so the later comparison covers only the second that
  // follows.
  EXPECT_EQ(TakeSibDmaOutput(kTx), transmit);

  // A second of them, acknowledged as they come: 150 events, alternating.
  SetBits(kInterrupt1Enable, kTelecomEvents, true);
  std::vector<uint32_t> seen;
  // The last event falls exactly on the limit: sample 7296 is complete at tick 33204.9, seen at
  // 33205 = 437 + 32768. The comparison must therefore include equality.
  while (ClockTicks() + TicksUntilSibDmaEvent() <= 437 + 32768) {
    AdvanceClock(TicksUntilSibDmaEvent());
    seen.push_back(Events());
    Acknowledge(Events());
  }
  // 7200 samples at 48 to an event make 150 events, and at 96 to a round they make the 75 repeats
  // expected below.
  ASSERT_EQ(seen.size(), 150u);
  for (uint32_t i = 0; i < seen.size(); ++i)
    ASSERT_EQ(seen[i], i % 2 == 0 ? kSibTelecomHalfBit : kSibTelecomFullBit) << "event " << i;
  EXPECT_EQ(SibDmaMissedEvents(kTx), 0u);
  EXPECT_EQ(TakeSibDmaOutput(kTx), Repeated(transmit, 75)) << "the transmit buffer goes out again each round";
  EXPECT_EQ(SamplesAt(kReceive, 96), std::vector<int16_t>(96, 0)) << "after the line's samples, silence";
}

TEST_F(SibDmaEnginesTest, StopsHoldTheSamplesAndEachStartBeginsAtTheBuffersStart) {
  struct Case {
    const char* what;
    uint32_t offset, bits;  // the register and the bits switched off, then on again
  };
  const Case cases[] = {
      {"both DMA bits", kSibDmaRegister, kSibTelecomReceiveDmaBit | kSibTelecomTransmitDmaBit},
      {"the telecom channel", kSibControlRegister, kSibTelecomChannelBit},
      {"the bus", kSibControlRegister, kSibEnableBit},
      {"the bus clock", kMasterClock, kSibClockBit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetDeviceRegisters();
    StartTelecom(39);
    RunTo(137);  // 30 samples
    ASSERT_EQ(SibDmaSamplesMoved(kTx), 30u);
    // Each of the four switches is enough to stop the engine, while the others stay on.
    SetBits(c.offset, c.bits, false);
    RunTo(5000);
    EXPECT_EQ(SibDmaSamplesMoved(kTx), 30u) << "nothing moves while it is off";
    EXPECT_EQ(Events(), 0u);
    SetBits(c.offset, c.bits, true);
    // The restart goes back to the buffer's start and does not resume at sample 30. A resumed
    // buffer would raise its half event after only 18 more samples.
    EXPECT_EQ(SibDmaPosition(kTx), 0u);
    RunTo(5000 + 218);
    EXPECT_EQ(Events(), 0u);
    RunTo(5000 + 219);
    // The total runs on over the stop, so it is the earlier 30 plus the 48 moved since.
    EXPECT_EQ(SibDmaSamplesMoved(kTx), 30u + 48u);
    EXPECT_EQ(Events(), kSibTelecomHalfBit) << "the half comes 48 samples after the restart";
  }
}

TEST_F(SibDmaEnginesTest, AnEventFoundStillLatchedIsMissedAndTheStaleBufferPlaysAgain) {
  const std::vector<int16_t> transmit = Ramp(100, 96);
  StoreSamples(kTransmit, transmit);
  StartTelecom(39);
  // 192 samples take 873.8 ticks. Events fall at 219, 437, 656 and 874: the first two latch their
  // bits, and the last two find them still set.
  RunTo(874);  // two rounds, nothing acknowledged
  EXPECT_EQ(Events(), kTelecomEvents);
  EXPECT_EQ(SibDmaMissedEvents(kTx), 2u) << "the second half and the second full event";
  // A missed event does not hold the engine back, so the unchanged buffer goes out a second time.
  EXPECT_EQ(TakeSibDmaOutput(kTx), Repeated(transmit, 2));
  // Acknowledged in time again, nothing more is missed.
  Acknowledge(kTelecomEvents);
  // The first acknowledgement cleared both bits at 874, so the half at 1093 and the full event at
  // 1311 each find their bit free.
  RunTo(874 + 219);
  Acknowledge(kTelecomEvents);
  RunTo(874 + 437);
  EXPECT_EQ(SibDmaMissedEvents(kTx), 2u);
}

TEST_F(SibDmaEnginesTest, TheSoundChannelsEventsComeFromTheOutputWhileItRuns) {
  SetSibDmaInput(kIn, Ramp(-7, 32));
  StoreSamples(kSoundOut, Ramp(40, 8));
  // Only the input runs at first, which makes it the source of the channel's events.
  StartSound(25, 16, kSibSoundInDmaBit);  // 8 samples, halves of 4
  // 4 samples at 11,076 a second: 4 × 26 × 32768 / 288000 = 11.8 ticks.
  RunTo(12);
  EXPECT_EQ(Events(), kSibSoundHalfBit) << "the input alone raises them";
  Acknowledge(kSoundEvents);
  EXPECT_EQ(SamplesAt(kSoundIn, 4), Ramp(-7, 4));
  SetBits(kSibDmaRegister, kSibSoundOutDmaBit, true);  // the output joins 4 samples behind
  // At tick 24 the input has finished its eighth sample (23.7) and the output its fourth (12 +
  // 11.8). A half event without a full one shows that the output alone is reporting.
  RunTo(12 + 12);
  EXPECT_EQ(Events(), kSibSoundHalfBit) << "now the output's half";
  EXPECT_EQ(SibDmaPosition(kIn), 0u) << "the input wrapped without an event of its own";
  Acknowledge(kSoundEvents);
  EXPECT_EQ(TakeSibDmaOutput(kOut), Ramp(40, 4));
  // A restart of the output alone puts it back at its start.
  SetBits(kSibDmaRegister, kSibSoundOutDmaBit, false);
  // The off and on happen at the same tick, so no sample moves between them and the position of 4
  // can only have gone to 0 through the restart.
  SetBits(kSibDmaRegister, kSibSoundOutDmaBit, true);
  EXPECT_EQ(SibDmaPosition(kOut), 0u);
  EXPECT_EQ(SibDmaPosition(kIn), 0u);
  EXPECT_EQ(SibDmaMissedEvents(kOut) + SibDmaMissedEvents(kIn), 0u);
}

TEST_F(SibDmaEnginesTest, TheControllersAddressFormsReachRamAndAnyOtherIsAFaultNotACrash) {
  struct Case {
    const char* what;
    uint32_t controller;
    bool ram;
    // Used only when the address reaches RAM, so the other cases leave it empty.
    Address at;
  };
  const Case cases[] = {
      {"the space's address + 0x40000000", ControllerAddress(kTransmit), true, kTransmit},
      {"a physical RAM address", 0x30000, true, RAMAddressOfPhysical(0x30000)},
      {"past the RAM", 0x00400000, false, {}},
      {"the flash", 0x1FC00000, false, {}},
      {"an unmapped space address", 0x40000000 + 0x0FFFFFF0, false, {}},
      {"the register page's segment", 0xFF000000, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetDeviceRegisters();
    if (c.ram) StoreSamples(c.at, Ramp(500, 8));
    // 15 << 2 sets 16 bytes, or 8 samples, so each run below is one full round.
    Write(kSibSizeRegister, 15u << 2);
    Write(kSibTelTxStartRegister, c.controller);
    Write(kSibTelRxStartRegister, c.controller);
    // A value other than zero lets received samples be told from both silence and the transmitted
    // ramp.
    SetSibDmaInput(kRx, std::vector<int16_t>(16, 77));
    BusOn(kSibTelecomChannelBit, 39);
    // Both directions point at the same buffer and so run one after the other, transmit first,
    // because the receiver overwrites the ramp.
    Write(kSibDmaRegister, kSibTelecomTransmitDmaBit);
    RunTo(37);  // 8 samples
    // An address without RAM still yields its 8 samples, all zero, so the output keeps its length
    // and timing.
    EXPECT_EQ(TakeSibDmaOutput(kTx), c.ram ? Ramp(500, 8) : std::vector<int16_t>(8, 0));
    // This one store stops the transmitter and starts the receiver, which begins at the buffer's
    // start at tick 37.
    Write(kSibDmaRegister, kSibTelecomReceiveDmaBit);
    RunTo(37 + 37);
    if (c.ram) {
      EXPECT_EQ(SamplesAt(c.at, 8), std::vector<int16_t>(8, 77));
    }
    // Each sample that cannot reach RAM counts as one fault: 8 sent and 8 received make 16.
    EXPECT_EQ(SibDmaBusFaults(), c.ram ? 0u : 16u);
    EXPECT_EQ(Events(), kTelecomEvents) << "the engine runs on regardless";
  }
}

TEST_F(SibDmaEnginesTest, ADozeWakesAtTheNextEnabledEventOrAnEarlierAlarm) {
  StartTelecom(39);
  // Doze returns at once here and leaves the clock alone, so a caller cannot count on time having
  // passed.
  Doze();
  EXPECT_EQ(ClockTicks(), 0u) << "with no event enabled and no alarm nothing wakes it";
  Write(kInterrupt1Enable, kSibTelecomFullBit);
  Doze();
  EXPECT_EQ(ClockTicks(), 437u) << "past the half, which is not enabled, to the full event";
  // The half latched at 219 although it was not enabled. The enable decides what wakes the doze,
  // not what is recorded.
  EXPECT_EQ(Events(), kTelecomEvents);
  Acknowledge(kTelecomEvents);
  Write(kInterrupt1Enable, kSibTelecomHalfBit);
  Doze();
  // The next half is sample 144, complete at 655.4 ticks and seen at 656.
  EXPECT_EQ(ClockTicks(), 656u);
  Acknowledge(kTelecomEvents);
  Write(kClockAlarmHighRegister, 0);
  Write(kClockAlarmLowRegister, 700);
  Write(kInterrupt5EnableRegister, kClockAlarmBit);
  // With both events enabled the next one due is the full event at 874, so the alarm at 700 has
  // something to be earlier than.
  Write(kInterrupt1Enable, kTelecomEvents);
  Doze();
  EXPECT_EQ(ClockTicks(), 700u) << "the alarm comes before the full event at 874";
  // The alarm is acknowledged before dozing again, and the next doze runs on to the telecom event.
  Write(kInterrupt5StatusRegister, kClockAlarmBit);
  Doze();
  EXPECT_EQ(ClockTicks(), 874u);
}

}  // namespace
