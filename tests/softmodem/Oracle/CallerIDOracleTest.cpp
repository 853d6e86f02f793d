// Caller ID against an independent implementation: its caller-ID
// transmitter (spandsp, the 1200 bit/s 1200/2200 Hz format with channel
// seizure and mark, at 8000 samples a second through the 9:10 resampler)
// sends single and multiple messages over the line model at several levels
// and noise ratios, and our FSK receiver and decoder report the fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <spandsp.h>
}

#include "Resampler.h"
#include "softmodem/LineHarness/LineModel.h"
#include "softmodem/Support/CallerIDRecorder.h"
#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {
using namespace softmodem_command;
constexpr size_t kBlock = 48;

const uint8_t* Text(const char* s) { return reinterpret_cast<const uint8_t*>(s); }
int Length(const char* s) { return int(std::strlen(s)); }

struct Message {
  const char* name;
  std::vector<uint8_t> bytes;       // as the oracle builds it, without the sum
  std::vector<CallerIDEvent> fields;
};

std::vector<uint8_t> Build(adsi_tx_state_t* tx, int type, const std::vector<std::pair<int, const char*>>& fields) {
  uint8_t msg[256];
  int len = adsi_add_field(tx, msg, -1, uint8_t(type), nullptr, 0);
  for (const auto& [fieldType, body] : fields) len = adsi_add_field(tx, msg, len, uint8_t(fieldType), Text(body), Length(body));
  return std::vector<uint8_t>(msg, msg + len);
}

CallerIDEvent Time(std::string t) { return {3, 0, 0, t}; }
CallerIDEvent Number(std::string t) { return {4, uint32_t(t.size()), 0, t}; }
CallerIDEvent Name(std::string t) { return {5, uint32_t(t.size()), 0, t}; }

// The oracle's audio of one message, with a second of silence on each side.
std::vector<int16_t> OracleAudio(const std::vector<uint8_t>& message) {
  adsi_tx_state_t* tx = adsi_tx_init(nullptr, ADSI_STANDARD_CLASS);
  // The usual seizure of 300 bits and mark of 180 bits, one stop bit.
  adsi_tx_set_preamble(tx, 300, 180, 10, 1);
  EXPECT_GT(adsi_tx_put_message(tx, message.data(), int(message.size())), 0);
  std::vector<int16_t> at8000(8000, 0), chunk(800);
  for (int i = 0; i < 40; ++i) {
    int n = adsi_tx(tx, chunk.data(), int(chunk.size()));
    at8000.insert(at8000.end(), chunk.begin(), chunk.begin() + n);
  }
  at8000.insert(at8000.end(), 8000, 0);
  adsi_tx_free(tx);
  std::vector<double> y = Resampler(9, 10).Convert(std::vector<double>(at8000.begin(), at8000.end()));
  return ToSamples(y);
}

std::vector<CallerIDEvent> Receive(const std::vector<int16_t>& audio, const LineSettings& settings) {
  RecordingClient c;
  c.Start();
  c.Command({kSetStatusHandler, CallerIDRecorderWord()});
  EXPECT_EQ(c.Command({kStartCallerID, 1}), 1);
  TakeCallerIDEvents();
  LineModel line(settings);
  std::vector<int16_t> rx(kBlock), tx(kBlock);
  for (size_t b = 0; (b + 1) * kBlock <= audio.size(); ++b) {
    std::vector<int16_t> in(audio.begin() + long(b * kBlock), audio.begin() + long((b + 1) * kBlock));
    rx = ToSamples(line.Pass(in));
    c.Run(rx, tx);
  }
  return TakeCallerIDEvents();
}

TEST(CallerIDOracle, OracleMessagesAreDecodedAtSeveralLevelsAndNoiseRatios) {
  adsi_tx_state_t* builder = adsi_tx_init(nullptr, ADSI_STANDARD_CLASS);
  const Message messages[] = {
      {"single", Build(builder, CLASS_SDMF_CALLERID, {{0, "10311745"}, {0, "5551234567"}}),
       {Time("10311745"), Number("5551234567")}},
      {"single, private", Build(builder, CLASS_SDMF_CALLERID, {{0, "01010000"}, {0, "P"}}),
       {Time("01010000"), Number("PRIVATE")}},
      {"multiple", Build(builder, CLASS_MDMF_CALLERID,
                         {{MCLASS_DATETIME, "12251830"}, {MCLASS_CALLER_NUMBER, "5550000"},
                          {MCLASS_DIALED_NUMBER, "5551234567"}, {MCLASS_CALLER_NAME, "SMITH JOHN"}}),
       {Time("12251830"), Number("5551234567"), Name("SMITH JOHN")}},
      {"multiple, absent", Build(builder, CLASS_MDMF_CALLERID,
                                 {{MCLASS_DATETIME, "02290101"}, {MCLASS_ABSENCE1, "O"}, {MCLASS_ABSENCE2, "P"}}),
       {Time("02290101"), Number("OUT OF AREA"), Name("PRIVATE")}},
  };
  adsi_tx_free(builder);
  struct Line {
    double gain, snrDb;
  };
  for (const Message& m : messages) {
    std::vector<int16_t> audio = OracleAudio(m.bytes);
    for (Line l : {Line{1.0, INFINITY}, Line{1.0, 30}, Line{0.1, 24}, Line{0.03, 30}, Line{2.0, 20}}) {
      SCOPED_TRACE(testing::Message() << m.name << ", gain " << l.gain << ", " << l.snrDb << " dB");
      LineSettings settings;
      settings.gain = l.gain;
      settings.snrDb = l.snrDb;
      std::vector<CallerIDEvent> events = Receive(audio, settings);
      ASSERT_GE(events.size(), 3u);
      // The seizure and the mark, counted in whole line bytes.
      EXPECT_EQ(events[0].code, 1u);
      EXPECT_GE(events[0].first, 20u);
      EXPECT_LE(events[0].first, 38u);
      EXPECT_EQ(events[1].code, 2u);
      EXPECT_GE(events[1].first, 15u);
      EXPECT_LE(events[1].first, 23u);
      std::vector<CallerIDEvent> fields(events.begin() + 2, events.end());
      std::vector<CallerIDEvent> expected = m.fields;
      expected.push_back({6, 0, 0, ""});
      EXPECT_EQ(fields, expected);
    }
  }
}

// The hand-written fixtures through the FSK front end: the oracle sends
// those whose sum it would compute the same (it adds the length and sum
// itself), with its seizure and mark.
TEST(CallerIDOracle, FixtureMessagesFromTheOraclesTransmitter) {
  for (const CallerIDFixture& f : CallerIDFixtures()) {
    if (!f.validSum) continue;
    SCOPED_TRACE(f.file);
    std::vector<uint8_t> bytes = ReadCallerIDFixture(TAVEL_FIXTURES_DIR, f.file);
    ASSERT_FALSE(bytes.empty());
    bytes.pop_back();
    std::vector<CallerIDEvent> events = Receive(OracleAudio(bytes), LineSettings{});
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(std::vector<CallerIDEvent>(events.begin() + 2, events.end()), f.fields);
  }
}

// Our own caller-ID transmitter (command 18, sending) carries every
// fixture, a bad sum too, to our receiver over the line model.
TEST(CallerIDOracle, FixtureMessagesFromOurTransmitter) {
  for (const CallerIDFixture& f : CallerIDFixtures()) {
    SCOPED_TRACE(f.file);
    std::vector<uint8_t> line = CallerIDLine(40, 25, ReadCallerIDFixture(TAVEL_FIXTURES_DIR, f.file));
    line.insert(line.begin(), 10, 0xFF);
    SetCallerIDLineToSend(line);
    RecordingClient sender;
    sender.Start();
    sender.Command({kStartLinkLayer, 1, 0, 0, ClientRoutineWord(&GiveCallerIDLine)});
    ASSERT_EQ(sender.Command({kStartADSI, 0}), 1);
    std::vector<int16_t> audio, rx(kBlock, 0), tx(kBlock);
    while (!CallerIDLineSent() || audio.size() < 7200) {
      sender.Run(rx, tx);
      audio.insert(audio.end(), tx.begin(), tx.end());
    }
    audio.insert(audio.end(), 7200, 0);
    LineSettings settings;
    settings.snrDb = 30;
    settings.gain = 0.5;
    std::vector<CallerIDEvent> events = Receive(audio, settings);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].code, 1u);
    EXPECT_EQ(events[1].code, 2u);
    EXPECT_EQ(std::vector<CallerIDEvent>(events.begin() + 2, events.end()), f.fields);
  }
}

}  // namespace
