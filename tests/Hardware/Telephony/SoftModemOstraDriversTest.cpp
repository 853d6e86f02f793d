// The soft modem's line drivers over the board: the I/O controller's
// command engine on the board's chip, the bus's telecom and sound DMA
// engines on the virtual clock, and the exception server's entries, whose
// handlers the test runs as the dispatcher would when their bits latch. The
// line handler is a test engine's that records each block it is given and
// answers with samples of its own.
#include "Hardware/Telephony/SoftModemOstraDrivers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/SibServerCorra.h"
#include "Hardware/Telephony/SoftModemDrivers.h"
#include "Hardware/Telephony/SpeakerPhoneProcessing.h"
#include "Hardware/Telephony/SpeakerPhoneStream.h"
#include "Hardware/Telephony/TelephonyRoutines.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/SerialInterfaceBus.h"
#include "Platform/Board/SibDmaEngines.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "softmodem/LineHarness/LineModel.h"
#include "softmodem/LineHarness/PrbsData.h"
#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/SoftModem.h"

namespace {

namespace D = ostra_drivers;
namespace ES = ExceptionServer;

constexpr uint32_t kSoundHandlerCode = (1u << 28) | 35690;  // a sound driver's, which the monitor displaces

uint32_t Register(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
constexpr uint32_t kInterrupt1 = Board::kInterrupt1Register;
constexpr uint32_t kInterrupt1Enable = Board::kInterrupt1Register + Board::kInterruptEnableDistance;

// The test engine's line handler: each block's received samples, and the
// transmit block it writes: sample i of block k is -(100·k + i).
std::vector<std::vector<int16_t>> gReceived;
void RecordingLineHandler(uint32_t count, int16_t* received, int16_t* transmitted) {
  const int32_t k = int32_t(gReceived.size());
  gReceived.emplace_back(received, received + count);
  for (uint32_t i = 0; i < count; ++i) transmitted[i] = int16_t(-(100 * k + int32_t(i)));
}
const telephony::SoftModemEngine kEngine = {nullptr, nullptr, nullptr, nullptr, &RecordingLineHandler};

std::vector<int16_t> Ramp(int16_t first, uint32_t count) {
  std::vector<int16_t> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(int16_t(first + int32_t(i)));
  return out;
}
std::vector<int16_t> SamplesAt(Board::Address at, uint32_t count) {
  std::vector<int16_t> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(int16_t(Board::Load16(at + 2 * i)));
  return out;
}

void CallRoutine(uint32_t code, uint32_t parameter) { NativeCodeTable::Call(code, parameter, kNoArguments, 0); }

class SoftModemOstraDriversTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  SoftModemOstraDriversTest() {
    InstallTelephonyRoutines();
    // The test serves the interrupts itself, in order: the processor takes
    // none on its own.
    Board::WriteStatus(savedStatus & ~Board::kStatusInterruptEnable);
    D::ResetSoftModemDrivers();
    Board::ResetDeviceRegisters();
    Board::SetIoControllerId(0x1002);
    SibServer::ResetEngineState();
    ES::Reset();
    ES::SetHandlerCaller(&CallRoutine);
    NativeCodeTable::RegisterSystemRoutine(kSoundHandlerCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return 0;
    });
    SibServer::ForceReset(false);
    RunUntilQuiet();
    gReceived.clear();
    telephony::InstallSoftModemEngine(&kEngine);
  }
  ~SoftModemOstraDriversTest() override {
    telephony::InstallSoftModemEngine(nullptr);
    D::ResetSoftModemDrivers();
    ES::SetHandlerCaller(nullptr);
    ES::Reset();
    Board::SetIoControllerId(Board::kDefaultIoControllerId);
    Board::ResetDeviceRegisters();
    Board::WriteStatus(savedStatus);
  }

  // The bus's frames until its queues are empty, each with the engine's
  // interrupt handlers as their entries would run them.
  static void RunUntilQuiet() {
    for (uint32_t i = 0; i < 20000 && !SibServer::Globals().Quiet(); ++i) {
      const uint32_t status = Register(kInterrupt1) & Register(kInterrupt1Enable);
      if ((status & 0x40) != 0) SibServer::SibExtInterruptHandler();
      if ((status & 0x100) != 0) SibServer::SibSf0InterruptHandler();
    }
  }
  // The clock moved to the next DMA event and the latched, enabled DMA bits
  // served through their entries; the bits served.
  static uint32_t NextDmaEvent() {
    Board::AdvanceClock(Board::TicksUntilSibDmaEvent());
    const uint32_t status = Register(kInterrupt1) & Register(kInterrupt1Enable);
    const std::pair<uint32_t, uint32_t> entries[] = {{D::kSoundHalfBit, D::kSoundHalfEntry},
                                                     {D::kSoundFullBit, D::kSoundFullEntry},
                                                     {D::kTelecomHalfBit, D::kTelecomHalfEntry},
                                                     {D::kTelecomFullBit, D::kTelecomFullEntry}};
    for (const auto& [bit, entry] : entries)
      if ((status & bit) != 0) ES::CallHandler(ES::InterruptVector(entry));
    return status & (0xFu << 19);
  }
  // How many bus transactions a call brings about once the bus is quiet.
  template <class Call>
  static uint32_t TransactionsOf(Call call) {
    const uint32_t before = Board::SerialInterfaceTransactions();
    call();
    RunUntilQuiet();
    return Board::SerialInterfaceTransactions() - before;
  }
  void Spawn() {
    ASSERT_EQ(D::SoftModemDriversInit(), 0);
    ASSERT_EQ(D::SoftModemSpawn(), 0);
    RunUntilQuiet();
  }

  const uint32_t savedStatus = Board::ReadStatus();
};

TEST_F(SoftModemOstraDriversTest, EachHookAndCallerIdCommandReachesTheChipOnlyOnAChange) {
  const struct {
    const char* what;
    void (*call)();
    bool sends;
  } steps[] = {
      {"on hook while on hook", &D::DAAOnHook, false}, {"off hook", &D::DAAOffHook, true},
      {"off hook again", &D::DAAOffHook, false},       {"caller ID on", &D::DAACidOn, true},
      {"caller ID on again", &D::DAACidOn, false},     {"caller ID off", &D::DAACidOff, true},
      {"caller ID off again", &D::DAACidOff, false},   {"shut down while off hook", &D::DAAShutDown, true},
      {"on hook again", &D::DAAOnHook, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    const uint32_t transactions = TransactionsOf(step.call);
    if (step.sends)
      EXPECT_GT(transactions, 0u);
    else
      EXPECT_EQ(transactions, 0u);
  }
  EXPECT_FALSE(D::DAAIsOffHook());
  EXPECT_FALSE(D::DAACidIsOn());
  EXPECT_EQ(D::DAARingDetected(), 0u);
  // The hook reaches the chip's hook bit (register 0, 0x200), which this
  // chip's line interface reads inverted unless it is of type 1.
  const uint32_t offHookBit = SibServer::SibServerDaaType() == 1 ? 0x200 : 0;
  D::DAAOffHook();
  RunUntilQuiet();
  EXPECT_EQ(Board::IoControllerRegister(0) & 0x200, offHookBit);
  D::DAAOnHook();
  RunUntilQuiet();
  EXPECT_EQ(Board::IoControllerRegister(0) & 0x200, offHookBit ^ 0x200);
}

TEST_F(SoftModemOstraDriversTest, EachHalfBufferEventRunsTheLineHandlerOnceAndItsSamplesGoOutOnTheLine) {
  Board::SetSibDmaInput(Board::SibDmaDirection::kTelecomReceive, Ramp(1000, 7200));
  Spawn();
  EXPECT_TRUE(D::TelecomDMARunning());
  EXPECT_EQ(ES::InterruptVector(D::kTelecomHalfEntry), (ES::VectorEntry{D::HandlerCode(11), 0}));
  EXPECT_EQ(ES::InterruptVector(D::kTelecomFullEntry), (ES::VectorEntry{D::HandlerCode(12), 0}));
  EXPECT_EQ(D::SoftModemSpawn(), D::kStreamAlreadyRunning);
  // One second: 150 events, half and full in turn.
  for (uint32_t k = 0; k < 150; ++k)
    ASSERT_EQ(NextDmaEvent(), k % 2 == 0 ? D::kTelecomHalfBit : D::kTelecomFullBit) << k;
  ASSERT_EQ(gReceived.size(), 150u) << "once per event";
  for (uint32_t k = 0; k < 150; ++k) ASSERT_EQ(gReceived[k], Ramp(int16_t(1000 + 48 * k), 48)) << "block " << k;
  EXPECT_EQ(Register(kInterrupt1) & (D::kTelecomHalfBit | D::kTelecomFullBit), 0u) << "each acknowledged";
  EXPECT_EQ(Board::SibDmaMissedEvents(Board::SibDmaDirection::kTelecomTransmit), 0u);
  // What the handler wrote into a half goes out the next time the engine
  // plays that half: block k as the line's samples of block k + 2.
  const std::vector<int16_t> sent = Board::TakeSibDmaOutput(Board::SibDmaDirection::kTelecomTransmit);
  ASSERT_EQ(sent.size(), 7200u);
  for (uint32_t k = 0; k + 2 < 150; ++k) {
    std::vector<int16_t> expected;
    for (int32_t i = 0; i < 48; ++i) expected.push_back(int16_t(-(100 * int32_t(k) + i)));
    ASSERT_EQ(std::vector<int16_t>(sent.begin() + 48 * (k + 2), sent.begin() + 48 * (k + 3)), expected) << k;
  }

  D::SoftModemKill();
  RunUntilQuiet();
  EXPECT_FALSE(D::TelecomDMARunning());
  for (uint32_t entry : {D::kTelecomHalfEntry, D::kTelecomFullEntry})
    EXPECT_EQ(ES::InterruptVector(entry).code, ES::kNullHandlerCode) << entry;
  EXPECT_EQ(Board::TicksUntilSibDmaEvent(), UINT64_MAX) << "the stream stopped";
  EXPECT_EQ(D::SoftModemSpawn(), 0) << "a stopped stream starts again";
}

TEST_F(SoftModemOstraDriversTest, TheMonitorMixIsTheHalvedSumAtTheVolumesGain) {
  const struct {
    uint32_t volume;
    uint32_t gain;
  } volumes[] = {{0, 0}, {1, 363}, {6, 363}, {7, 471}, {50, 1024}, {94, 2886}, {100, 2886}, {250, 2886}};
  for (const auto& v : volumes) {
    D::PhoneLineSignalVolume(v.volume);
    EXPECT_EQ(D::PhoneLineSignalGain(), v.gain) << v.volume;
  }
  Board::SetSibDmaInput(Board::SibDmaDirection::kTelecomReceive, Ramp(1000, 7200));
  Spawn();
  D::PhoneLineSignalVolume(50);
  ASSERT_EQ(NextDmaEvent(), D::kTelecomHalfBit);
  // Block 0: received 1000 + i, transmitted -i.
  std::vector<int16_t> mix;
  for (int32_t i = 0; i < 48; ++i) mix.push_back(int16_t((1000 + i - i) >> 1));
  EXPECT_EQ(SamplesAt(D::TelecomMonitorBuffer(), 48), mix);
  D::PhoneLineSignalVolume(0);
  ASSERT_EQ(NextDmaEvent(), D::kTelecomFullBit);
  EXPECT_EQ(SamplesAt(D::TelecomMonitorBuffer() + 96, 48), std::vector<int16_t>(48, 0)) << "volume 0 is silence";
}

TEST_F(SoftModemOstraDriversTest, TheMonitorTakesTheSoundEntriesOnlyWhileTheStreamRunsAndGivesThemBack) {
  ES::RegisterHandler(D::kSoundHalfEntry, kSoundHandlerCode, 77);
  ES::RegisterHandler(D::kSoundFullEntry, kSoundHandlerCode, 78);
  // Off without on, and on without the stream: nothing moves.
  D::PhoneLineSignalMonitor(false);
  D::PhoneLineSignalMonitor(true);
  EXPECT_FALSE(D::LineMonitorActive());
  D::PhoneLineSignalMonitor(false);
  EXPECT_EQ(ES::InterruptVector(D::kSoundHalfEntry), (ES::VectorEntry{kSoundHandlerCode, 77}));
  EXPECT_EQ(ES::InterruptVector(D::kSoundFullEntry), (ES::VectorEntry{kSoundHandlerCode, 78}));

  Spawn();
  D::PhoneLineSignalMonitor(true);
  RunUntilQuiet();
  EXPECT_TRUE(D::LineMonitorActive());
  EXPECT_TRUE(D::SoundOutDMARunning());
  EXPECT_EQ(ES::InterruptVector(D::kSoundHalfEntry), (ES::VectorEntry{D::HandlerCode(9), 0}));
  EXPECT_EQ(ES::InterruptVector(D::kSoundFullEntry), (ES::VectorEntry{D::HandlerCode(10), 0}));
  // The sound output plays the monitor buffer; its first events switch
  // their own interrupts off (the engine loops on without them), and the
  // telecom ones go on.
  uint32_t soundEvents = 0;
  for (uint32_t n = 0; n < 12; ++n) soundEvents += (NextDmaEvent() & (D::kSoundHalfBit | D::kSoundFullBit)) != 0;
  EXPECT_GT(soundEvents, 0u);
  EXPECT_EQ(Register(kInterrupt1Enable) & (D::kSoundHalfBit | D::kSoundFullBit), 0u);
  EXPECT_GE(gReceived.size(), 6u) << "the telecom events keep coming";

  D::PhoneLineSignalMonitor(false);
  EXPECT_FALSE(D::LineMonitorActive());
  EXPECT_FALSE(D::SoundOutDMARunning());
  EXPECT_EQ(ES::InterruptVector(D::kSoundHalfEntry), (ES::VectorEntry{kSoundHandlerCode, 77}));
  EXPECT_EQ(ES::InterruptVector(D::kSoundFullEntry), (ES::VectorEntry{kSoundHandlerCode, 78}));
  // A second off gives back nothing more.
  ES::RegisterHandler(D::kSoundHalfEntry, kSoundHandlerCode, 5);
  D::PhoneLineSignalMonitor(false);
  EXPECT_EQ(ES::InterruptVector(D::kSoundHalfEntry), (ES::VectorEntry{kSoundHandlerCode, 5}));
}

// Two soft modems on an ideal line: A answers through the drivers (its line
// handler runs in the telecom interrupts on the samples the board's DMA
// moves), B calls directly, one block each per event. Each link layer is
// synchronous with a pseudo-random source and a checker.
std::array<PrbsSource, 2> gSources;
std::array<PrbsChecker, 2> gCheckers;
template <int Side>
int32_t GiveData(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) bytes[i] = gSources[Side].NextByte();
  return count;
}
template <int Side>
int32_t TakeData(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) gCheckers[Side].TakeByte(bytes[i]);
  return count;
}

TEST_F(SoftModemOstraDriversTest, ASecondModemAcrossTheLineConnectsWithV21ThroughTheDrivers) {
  const telephony::SoftModemEngine engine = {&SoftModemGetMemorySize, &SoftModemSetMemoryPtr, &SoftModemInit,
                                             &SoftModemCommandHandler, &SoftModemLineHandler};
  telephony::InstallSoftModemEngine(&engine);
  gSources = {};
  gCheckers = {};
  RecordingClient a, b;
  a.Start();
  b.Start();
  namespace cmd = softmodem_command;
  a.Command({cmd::kStartLinkLayer, 1, 0xFF, ClientRoutineWord(&TakeData<0>), ClientRoutineWord(&GiveData<0>)});
  b.Command({cmd::kStartLinkLayer, 1, 0xFF, ClientRoutineWord(&TakeData<1>), ClientRoutineWord(&GiveData<1>)});
  a.Command({cmd::kStartData, 1, 0x10, 0, 0x4, 0, 0, 0});
  b.Command({cmd::kStartData, 0, 0x10, 0, 0x4, 0, 0, 0});
  LineModel aToB(LineSettings{}), bToA(LineSettings{});
  a.Select();
  Spawn();
  std::vector<int16_t> txB(48);
  // 20 s of line time.
  for (uint32_t k = 0; k < 3000; ++k) {
    a.Select();
    ASSERT_NE(NextDmaEvent(), 0u) << k;
    std::vector<int16_t> rxB = ToSamples(aToB.Pass(Board::TakeSibDmaOutput(Board::SibDmaDirection::kTelecomTransmit)));
    rxB.resize(48);
    b.Run(rxB, txB);
    Board::SetSibDmaInput(Board::SibDmaDirection::kTelecomReceive, ToSamples(bToA.Pass(txB)));
  }
  EXPECT_EQ(Board::SibDmaMissedEvents(Board::SibDmaDirection::kTelecomTransmit), 0u);
  for (int side : {0, 1}) {
    EXPECT_TRUE(gCheckers[side].Synchronised()) << side;
    EXPECT_GT(gCheckers[side].Bits(), 600u) << side;
    EXPECT_EQ(gCheckers[side].Errors(), 0u) << side << " of " << gCheckers[side].Bits();
  }
  D::SoftModemKill();
}

// The speakerphone's streams: the telecom events served through entries 11
// and 12 (the sound events are the handlers' to wait for and acknowledge).
class SpeakerPhoneStreamTest : public SoftModemOstraDriversTest {
 protected:
  SpeakerPhoneStreamTest() {
    record = NewLockedBufferWithoutReferences(speaker_phone::kRecordSize);
    speaker_phone::InitRecord(record, speaker_phone::Settings{}, false);
  }
  // The next telecom event through its entry; false when none came.
  bool NextTelecomEvent() {
    for (uint32_t tries = 0; tries < 4; ++tries) {
      Board::AdvanceClock(Board::TicksUntilSibDmaEvent());
      const uint32_t status = Register(kInterrupt1) & Register(kInterrupt1Enable);
      for (const auto& [bit, entry] : {std::pair{D::kTelecomHalfBit, D::kTelecomHalfEntry},
                                       std::pair{D::kTelecomFullBit, D::kTelecomFullEntry}})
        if ((status & bit) != 0) return ES::CallHandler(ES::InterruptVector(entry));
    }
    return false;
  }
  Board::Address record;
};

TEST_F(SpeakerPhoneStreamTest, EachTelecomEventWorksOneBlockInStepWithTheSoundStream) {
  EXPECT_EQ(speaker_phone::kTelecomHalfAck, D::kTelecomHalfBit) << "the values the board's sources have";
  EXPECT_EQ(speaker_phone::kSoundHalfWait, D::kSoundHalfBit);
  EXPECT_EQ(speaker_phone::kTelecomFullAck, D::kTelecomFullBit);
  EXPECT_EQ(speaker_phone::kSoundFullWait, D::kSoundFullBit);
  Board::SetSibDmaInput(Board::SibDmaDirection::kTelecomReceive, Ramp(1000, 4800));
  const uint32_t overruns = speaker_phone::SpeakerPhoneOverruns();
  speaker_phone::StartSpeakerPhoneStreams(record);
  RunUntilQuiet();
  EXPECT_TRUE(D::TelecomDMARunning() && D::SoundOutDMARunning() && D::SoundInDMARunning());
  for (uint32_t k = 0; k < 30; ++k) {
    ASSERT_TRUE(NextTelecomEvent()) << k;
    ASSERT_EQ(Register(kInterrupt1) & (0xFu << 19), 0u) << "both events acknowledged, " << k;
  }
  EXPECT_EQ(speaker_phone::SpeakerPhoneOverruns(), overruns);
  ASSERT_EQ(gReceived.size(), 30u) << "the soft modem once a block";
  for (uint32_t k = 0; k < 30; ++k) ASSERT_EQ(gReceived[k], Ramp(int16_t(1000 + 48 * k), 48)) << k;
  // Calibrating, the line carries the modem's tones alone, a round later.
  const std::vector<int16_t> sent = Board::TakeSibDmaOutput(Board::SibDmaDirection::kTelecomTransmit);
  for (uint32_t k = 0; k + 2 < 30; ++k) {
    std::vector<int16_t> expected;
    for (int32_t i = 0; i < 48; ++i) expected.push_back(int16_t(-(100 * int32_t(k) + i)));
    ASSERT_EQ(std::vector<int16_t>(sent.begin() + 48 * (k + 2), sent.begin() + 48 * (k + 3)), expected) << k;
  }
  speaker_phone::StopSpeakerPhoneStreams();
  RunUntilQuiet();
  EXPECT_FALSE(D::TelecomDMARunning() || D::SoundOutDMARunning() || D::SoundInDMARunning());
  EXPECT_EQ(Board::TicksUntilSibDmaEvent(), UINT64_MAX);
}

TEST_F(SpeakerPhoneStreamTest, AMissingSoundEventEndsTheBlockAsSilenceInsteadOfHoldingTheInterrupt) {
  speaker_phone::StartSpeakerPhoneStreams(record);
  RunUntilQuiet();
  for (uint32_t k = 0; k < 4; ++k) ASSERT_TRUE(NextTelecomEvent());
  // The sound stream stops; the telecom one goes on.
  SibServer::SibServerStopSoundOut(SibServer::kNoCompletion);
  SibServer::SibServerStopSoundIn(SibServer::kNoCompletion);
  RunUntilQuiet();
  for (uint32_t half = 0; half < 2; ++half)
    for (uint32_t i = 0; i < 48; ++i) Board::Store16(record + speaker_phone::kLineOutputBuffer + 96 * half + 2 * i, 77);
  const uint32_t overruns = speaker_phone::SpeakerPhoneOverruns();
  const size_t blocks = gReceived.size();
  for (uint32_t k = 0; k < 6; ++k) ASSERT_TRUE(NextTelecomEvent()) << k;
  EXPECT_EQ(speaker_phone::SpeakerPhoneOverruns() - overruns, 6u);
  EXPECT_EQ(gReceived.size(), blocks) << "no block is worked";
  EXPECT_EQ(SamplesAt(record + speaker_phone::kLineOutputBuffer, 96), std::vector<int16_t>(96, 0)) << "silence";
  EXPECT_EQ(Register(kInterrupt1) & (D::kTelecomHalfBit | D::kTelecomFullBit), 0u);
  speaker_phone::StopSpeakerPhoneStreams();
}

TEST(SoftModemOstraBlockOperationsTest, AddHalvesTheSumAndScaleSaturatesBeyondTwentyFiveBits) {
  const struct {
    int16_t a, b, sum;
  } adds[] = {{32767, 32767, 32767}, {-32768, -32768, -32768}, {32767, 1, 16384}, {-1, 0, -1}, {-3, 0, -2},
              {32767, -32768, -1}};
  for (const auto& c : adds) {
    int16_t out = 0x5555;
    D::BlockShortAdd(1, &c.a, &c.b, &out);
    EXPECT_EQ(out, c.sum) << c.a << " + " << c.b;
  }
  const struct {
    uint16_t gain;
    int16_t in, out;
  } scales[] = {{2886, 32767, 32767},  {2886, -32768, -32767}, {2886, -32767, -32767}, {1024, -32768, -32768},
                {1024, 32767, 32767},  {1024, -5, -5},         {363, 1000, 354},       {363, -1000, -355},
                {2048, 16384, 32767},  {2048, -16384, -32768}, {2048, -16385, -32767}, {0, 32767, 0},
                {65535, 1, 63},        {65535, -1, -64}};
  for (const auto& c : scales) {
    int16_t out = 0x5555;
    D::BlockShortScale(1, c.gain, &c.in, &out);
    EXPECT_EQ(out, c.out) << c.gain << " x " << c.in;
  }
  int16_t block[3] = {7, -7, 32767};
  D::BlockShortClear(3, block);
  EXPECT_EQ(std::vector<int16_t>(block, block + 3), std::vector<int16_t>(3, 0));
}

}  // namespace
