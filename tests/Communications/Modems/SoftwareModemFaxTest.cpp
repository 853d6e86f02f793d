// The software modem's fax operations: the pumps started for each rate
// code, nothing outside fax mode, the control channel's receive time-out,
// the transmitter kept on after a final frame, an image receive that ends
// at its deadline with what arrived, and the fax answer. The engine is the
// real one (SoftwareModemWorld.h); where a test needs the byte queues'
// timing in its own hands it installs queues of its own that the scripted
// statuses go with.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "Communications/Modems/SoftwareModemFax.h"
#include "SoftwareModemWorld.h"

namespace {

using softmodem_world::Command;
using softmodem_world::gModemWorld;
using softmodem_world::ScriptedStatus;

// Queues of the test's: what is written stays pending for the air time
// the test gives; reads take what the test put there.
struct TestQueues {
  // The time from the frame's writing until it counts as sent, on the clock Now() reads.
  uint32_t airTime = 0;
  uint32_t sentAt = 0;
  // This count only grows; the pending query turns to 0 by the clock, not by bytes being taken
  // off.
  uint32_t pending = 0;
  std::deque<uint8_t> incoming;
  std::vector<uint8_t> written;
};
// The lambdas in the table below become plain function pointers and cannot capture, so their state
// is global. The fixture resets it for each test.
TestQueues gQueues;
const SoftModemEngineQueues kTestQueues = {
    [](int32_t count, const uint8_t* bytes) -> int32_t {
      gQueues.written.insert(gQueues.written.end(), bytes, bytes + count);
      gQueues.pending += uint32_t(count);
      return count;
    },
    [](int32_t count, uint8_t* bytes) -> int32_t {
      int32_t n = 0;
      // The read never waits: it stops when the queue runs dry and returns how many bytes it
      // really gave.
      for (; n < count && !gQueues.incoming.empty(); ++n) {
        bytes[n] = gQueues.incoming.front();
        gQueues.incoming.pop_front();
      }
      return n;
    },
    [](int32_t length, const uint8_t* bytes) -> int32_t {
      gQueues.written.insert(gQueues.written.end(), bytes, bytes + length);
      gQueues.pending += uint32_t(length);
      // Of the two writers this one alone starts the air time. With 900 written at time 1000, the
      // bytes stay pending until 1900. The query compares the signed difference of the two times,
      // so it still works when the 32-bit clock wraps between them.
      gQueues.sentAt = Now() + gQueues.airTime;
      return length;
    },
    [](int32_t, uint8_t*) -> int32_t { return 0; },
    []() -> int32_t { return int32_t(int32_t(Now() - gQueues.sentAt) < 0 ? gQueues.pending : 0); },
    []() -> int32_t { return int32_t(gQueues.incoming.size()); },
    []() {},
    softmodem_world::kEngineQueues.statusHandlerWord,
    softmodem_world::kEngineQueues.hookHandlerWord,
};

// V.21 reception's two commands: HDLC framing, then the pump answering.
bool IsV21Reception(const std::vector<Command>& commands, size_t i) {
  // The length check comes first so that the second command is never read past the end of the
  // list.
  return i + 1 < commands.size() && commands[i].code == 6 && commands[i].words[0] == 3 && commands[i].words[1] == 37 &&
         commands[i + 1].code == 1 && commands[i + 1].words[0] == 1 && commands[i + 1].words[1] == 16;
}
// Searches backwards and returns the list's size when there is none, so a caller must check the
// result against the size before indexing with it.
size_t LastV21Reception(const std::vector<Command>& commands) {
  for (size_t i = commands.size(); i-- > 0;)
    if (IsV21Reception(commands, i)) return i;
  return commands.size();
}

class SoftwareModemFaxTest : public softmodem_world::SoftwareModemWorld {
 protected:
  SoftwareModemFaxTest() {
    iQuietCommError = Object_NewTransient(ClassNumber(1), 0);
    gQueues = TestQueues{};
    // These two values, 0x24 and 7, are recognisable marks: they should come back as the fifth and
    // seventh words of the command that starts a pump.
    WriteWordField(modem, _SoftwareModem_faxConnectionFeatures_fixedOffset_, 0x24);
    WriteWordField(modem, _SoftwareModem_rateThresholdAdjustment_fixedOffset_, 7);
  }
  ~SoftwareModemFaxTest() override { iQuietCommError = nilObject; }
  void InitFax() { ObjectMethod(modem.Value(), operation_InitFax); }
  static ArgumentWord P(const void* p) { return reinterpret_cast<ArgumentWord>(p); }
};

// An image of no bytes is sent at each rate, which leaves just the start-up commands to compare:
// framing first, then the pump.
TEST_F(SoftwareModemFaxTest, EachRateCodeStartsItsPumpAndAnUnknownOneSendsNothing) {
  struct Case {
    uint32_t rate;
    bool known;
    uint32_t modulations, symbolRates, dataRates;
  };
  const Case cases[] = {{0, true, 0x1000, 1, 0x20},
                        {0x80000, true, 0x1000, 2, 0x40},
                        {0xC0000, true, 0x2000, 4, 0x80},
                        {0x40000, true, 0x2000, 4, 0x100},
                        {0x20000, false, 0, 0, 0}};
  ASSERT_TRUE(Open().IsNil());
  InitFax();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    gModemWorld.commands.clear();
    const uint8_t none = 0;
    const RAMReference failure = Try([&] {
      ObjectMethod(modem.Value(), operation_SendFaxImageData, Arguments(P(&none), 0u, 1u, c.rate));
    });
    // The rate has to be refused before the framing command goes out, or the engine would be left
    // with new framing and no pump.
    if (!c.known) {
      EXPECT_EQ(failure, iCommHardwareError);
      EXPECT_TRUE(gModemWorld.commands.empty()) << "nothing sent for a rate outside the table";
      continue;
    }
    ASSERT_TRUE(failure.IsNil());
    ASSERT_EQ(gModemWorld.commands.size(), 2u);
    EXPECT_EQ(gModemWorld.commands[0].code, 6u);
    EXPECT_EQ(std::vector<uint32_t>(gModemWorld.commands[0].words.begin(), gModemWorld.commands[0].words.begin() + 2),
              (std::vector<uint32_t>{1, 0}))
        << "transparent framing";
    EXPECT_EQ(gModemWorld.commands[1].code, 1u);
    // The leading 0 marks the transmitting side; receptions in the tests below start with 1.
    EXPECT_EQ(std::vector<uint32_t>(gModemWorld.commands[1].words.begin(), gModemWorld.commands[1].words.begin() + 7),
              (std::vector<uint32_t>{0, c.modulations, c.symbolRates, c.dataRates, 0x24, 0xFFFF, 7}));
  }
}

// The port is open but InitFax was not called, so it is the missing fax mode that stops the
// operations, not a closed port.
TEST_F(SoftwareModemFaxTest, OutsideFaxModeTheOperationsDoNothing) {
  ASSERT_TRUE(Open().IsNil());
  gModemWorld.commands.clear();
  uint8_t buffer[128] = {1, 2, 3};
  const uint32_t start = Now();
  // The low byte is 1 here and 0 when a frame has gone out.
  EXPECT_EQ(ObjectMethod(modem.Value(), operation_SendFaxHDLCFrame, Arguments(P(buffer), 3u, 3u)) & 0xFF, 1u);
  EXPECT_EQ(ObjectMethod(modem.Value(), operation_ReceiveFaxHDLCFrame, Arguments(P(buffer), 3000u)) & 0xFFFF, 0u);
  EXPECT_EQ(ObjectMethod(modem.Value(), operation_ReceiveFaxImageData, Arguments(P(buffer), 100u)) & 0xFFFF, 0u);
  ObjectMethod(modem.Value(), operation_WaitForSilence, Arguments(5000u));
  ObjectMethod(modem.Value(), operation_StartFaxReceiveImage, Arguments(0x40000u, 0u, 5000u));
  // Time-outs of 3000 and 5000 were passed in, so a single real wait would move the clock.
  EXPECT_EQ(Now() - start, 0u) << "no waits";
  EXPECT_TRUE(gModemWorld.commands.empty());
}

TEST_F(SoftwareModemFaxTest, AControlFrameReceiveOnASilentLineGivesZeroAtItsTimeOutEachTime) {
  std::vector<uint32_t> results, took;
  RAMReference failure;
  OnCallActor([&] {
    uint8_t frame[128];
    failure = Try([&] { ObjectMethod(modem.Value(), operation_AnswerModem, Arguments(1u)); });
    // Assertions are left until the actor has finished; here the lambda only returns, and the
    // failure is checked on the test's side.
    if (!failure.IsNil()) return;
    // The two time-outs differ so that each wait can be told from the other; the bounds below
    // allow 50 ms over.
    for (uint32_t timeout : {3000u, 1000u}) {
      const uint32_t start = Now();
      results.push_back(uint32_t(ObjectMethod(modem.Value(), operation_ReceiveFaxHDLCFrame, Arguments(P(frame), timeout))));
      took.push_back(Now() - start);
    }
  });
  ASSERT_TRUE(failure.IsNil());
  EXPECT_EQ(results, (std::vector<uint32_t>{0, 0}));
  ASSERT_EQ(took.size(), 2u);
  EXPECT_GE(took[0], 3000u);
  EXPECT_LT(took[0], 3050u);
  EXPECT_GE(took[1], 1000u) << "the failed state was cleared: the second waits its own time";
  EXPECT_LT(took[1], 1050u);
}

TEST_F(SoftwareModemFaxTest, AFinalFrameKeepsTheTransmitterOnItsBytesTimeAfterItWasSentThenReceivesOnV21) {
  // Installed before the answer, so the test's queues are in place when the modem starts its
  // pumps.
  InstallSoftModemEngineQueues(&kTestQueues);
  uint32_t result = 1;
  size_t first = 0;
  RAMReference failure;
  OnCallActor([&] {
    failure = Try([&] { ObjectMethod(modem.Value(), operation_AnswerModem, Arguments(1u)); });
    if (!failure.IsNil()) return;
    // The engine has taken the frame and says so 400 ms after the
    // transmitter started, and that it has sent it at 900 ms.
    gModemWorld.statuses = {{1, 400, 73, 2}, {1, 900, 73, 3}};
    // The same 900 ms as the second status, so the queue empties at the moment the engine reports
    // the frame sent.
    gQueues.airTime = 900;
    // Marks where the answer's own commands end; it too goes to V.21 reception, which must not be
    // mistaken for the one after the frame.
    first = gModemWorld.commands.size();
    const uint8_t frame[1] = {0x5A};
    failure = Try([&] {
      result = uint32_t(ObjectMethod(modem.Value(), operation_SendFaxHDLCFrame, Arguments(P(frame), 1u, 3u)));
    });
  });
  ASSERT_TRUE(failure.IsNil());
  EXPECT_EQ(result & 0xFF, 0u);
  EXPECT_EQ(gQueues.written, std::vector<uint8_t>{0x5A});
  const std::vector<Command> commands(gModemWorld.commands.begin() + long(first), gModemWorld.commands.end());
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[0].code, 6u);
  EXPECT_EQ(commands[1].code, 1u);
  EXPECT_EQ(commands[1].words[0], 0u) << "V.21 transmission first";
  const size_t rcv = LastV21Reception(commands);
  ASSERT_LT(rcv, commands.size()) << "back on V.21 reception";
  // The transmission ends at 900 ms; 26 * (1 + 5) = 156 ms after it.
  const uint32_t sentEnd = commands[1].at + 900;
  // If the transmitter started at 10000, the frame ends at 10900 and reception must begin from
  // 11051 up to, but not including, 11066. Too early a change would cut off the end of the frame
  // on the line.
  EXPECT_GE(commands[rcv].at, sentEnd + 156 - 5);
  EXPECT_LT(commands[rcv].at, sentEnd + 156 + 10);
  Close();
}

TEST_F(SoftwareModemFaxTest, AnImageReceiveEndsAtItsDeadlineWithWhatArrivedAndGoesBackToV21) {
  InstallSoftModemEngineQueues(&kTestQueues);
  ASSERT_TRUE(Open().IsNil());
  InitFax();
  // 600 bytes arrive in three parts; the sender then stops.
  gModemWorld.statuses = {{1, 1000, 73, 0}, {1, 2000, 73, 0}, {1, 3000, 73, 0}};
  uint32_t got = 0, took = 0;
  // Larger than the 600 bytes that arrive, so the receive cannot end by filling the buffer.
  std::vector<uint8_t> buffer(1000);
  OnCallActor([&] {
    // The 8000 ms are given here and not to the receive call, so the modem has to keep the
    // deadline between the two operations.
    ObjectMethod(modem.Value(), operation_StartFaxReceiveImage, Arguments(0x40000u, 0u, 8000u));
    for (uint32_t i = 0; i < 600; ++i) gQueues.incoming.push_back(uint8_t(i));
    // The clock is read after the reception was started, which is why the lower bound allows 5 ms
    // less than 8000.
    const uint32_t start = Now();
    got = uint32_t(ObjectMethod(modem.Value(), operation_ReceiveFaxImageData, Arguments(P(buffer.data()), 1000u)));
    took = Now() - start;
  });
  EXPECT_EQ(got & 0xFFFF, 600u);
  // The last report comes at 3000 ms; a deadline restarted by it would end near 11000 and fail the
  // upper bound.
  EXPECT_GE(took, 8000u - 5) << "one deadline from the start, not restarted by the data";
  EXPECT_LT(took, 8050u);
  for (uint32_t i = 0; i < 600; ++i) ASSERT_EQ(buffer[i], uint8_t(i)) << i;
  const auto& commands = gModemWorld.commands;
  const Command* start = Find(1);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(std::vector<uint32_t>(start->words.begin(), start->words.begin() + 4),
            (std::vector<uint32_t>{1, 0x2000, 4, 0x100}))
      << "the V.29 pump at 9600, answering";
  EXPECT_LT(LastV21Reception(commands), commands.size()) << "back on V.21 reception";
}

TEST_F(SoftwareModemFaxTest, AFaxAnswerSendsTheAnswerToneThenListensOnV21Connected) {
  uint32_t state = 0;
  RAMReference failure;
  OnCallActor([&] {
    failure = Try([&] { ObjectMethod(modem.Value(), operation_AnswerModem, Arguments(1u)); });
    state = uint32_t(ObjectMethod(modem.Value(), operation_State));
  });
  ASSERT_TRUE(failure.IsNil());
  EXPECT_EQ(state, 2u);
  EXPECT_TRUE(DAAIsOffHook());
  EXPECT_TRUE((ObjectMethod(modem.Value(), operation_FaxMode) & 0xFF) != 0);
  const Command* tone = Find(4);
  ASSERT_NE(tone, nullptr);
  // The second word is the tone's frequency, 2100 Hz.
  EXPECT_EQ(std::vector<uint32_t>(tone->words.begin(), tone->words.begin() + 5), (std::vector<uint32_t>{4000, 2100, 0, 4096, 0}));
  const size_t rcv = LastV21Reception(gModemWorld.commands);
  ASSERT_LT(rcv, gModemWorld.commands.size());
  // Reception must wait until the tone is over, since the modem would otherwise listen while still
  // sending it.
  EXPECT_GE(gModemWorld.commands[rcv].at - tone->at, 3300u - 5);
  Close();
}

// Two failures with different causes: the port is already open, and then no far end ever trains.
// The second takes a full minute on the clock, so it runs on the call actor, and it must leave the
// port closed although nobody called Close.
TEST_F(SoftwareModemFaxTest, AnAnswerOnAnOpenPortOrWithoutTrainingFailsAndAnnounces) {
  ASSERT_TRUE(Open().IsNil());
  // Answering reports iCannotOpenPort here, whereas a second Open of the same port reports
  // iPortIsInUse.
  EXPECT_EQ(Try([&] { ObjectMethod(modem.Value(), operation_AnswerModem, Arguments(0u)); }), iCannotOpenPort);
  Close();
  RAMReference failure;
  uint32_t took = 0;
  OnCallActor([&] {
    const uint32_t start = Now();
    failure = Try([&] { ObjectMethod(modem.Value(), operation_AnswerModem, Arguments(0u)); });
    took = Now() - start;
  });
  EXPECT_EQ(failure, iDestinationNotResponding);
  EXPECT_GE(took, 60000u);
  EXPECT_LT(took, 60200u);
  EXPECT_FALSE(InUse()) << "closed after the answer that never trained";
  const Command* start = Find(2);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->words[0], 1u) << "the answering pump";
}

}  // namespace
