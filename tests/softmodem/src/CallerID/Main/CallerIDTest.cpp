// The caller-ID decoder on line bytes, as the FSK receiver would hand them
// over: the seizure and mark counts, framing out of the bit stream, the
// sum, and the fields of single and multiple messages (the message bytes
// are fixtures written by hand), with every error it reports.
#include "softmodem/src/CallerID/Main/CallerID.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "softmodem/Support/CallerIDRecorder.h"
#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {

std::vector<uint8_t> Fixture(const std::string& name) {
  std::vector<uint8_t> bytes = ReadCallerIDFixture(TAVEL_FIXTURES_DIR, name);
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

std::vector<uint8_t> gPassed;
int32_t KeepPassed(int32_t count, uint8_t* bytes) {
  gPassed.insert(gPassed.end(), bytes, bytes + count);
  // The decoder must not see what a client does to its bytes.
  for (int32_t i = 0; i < count; ++i) bytes[i] = 0;
  return count;
}

// A client that has started caller ID, its receive data kept.
class CallerIDTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client_.Start();
    client_.Command({softmodem_command::kSetStatusHandler, CallerIDRecorderWord()});
    client_.Command({softmodem_command::kStartLinkLayer, 1, 0, ClientRoutineWord(&KeepPassed), 0});
    EXPECT_EQ(client_.Command({softmodem_command::kStartCallerID, 1}), 1);
    gPassed.clear();
    TakeCallerIDEvents();
  }

  std::vector<CallerIDEvent> Decode(const std::vector<uint8_t>& line, int32_t chunk = 1) {
    client_.Select();
    SoftModemEntry entry;
    std::vector<uint8_t> copy = line;
    for (size_t i = 0; i < copy.size(); i += size_t(chunk)) {
      int32_t n = int32_t(std::min<size_t>(size_t(chunk), copy.size() - i));
      CallSlot<DataHandler>(Slot::CallerIDDataHandler, n, copy.data() + i);
    }
    return TakeCallerIDEvents();
  }

  RecordingClient client_;
};

CallerIDEvent Seizure(uint32_t n) { return {1, n, 0, ""}; }
CallerIDEvent Mark(uint32_t n) { return {2, n, 0, ""}; }
CallerIDEvent Error(uint32_t code, uint32_t value = 0) { return {0, code, value, ""}; }

TEST_F(CallerIDTest, HandWrittenMessagesReportTheirFields) {
  for (const CallerIDFixture& c : CallerIDFixtures()) {
    SCOPED_TRACE(c.file);
    SetUp();
    std::vector<CallerIDEvent> expected = {Seizure(30), Mark(20)};
    expected.insert(expected.end(), c.fields.begin(), c.fields.end());
    std::vector<uint8_t> line = CallerIDLine(30, 21, Fixture(c.file));
    EXPECT_EQ(Decode(line, 3), expected);
    EXPECT_EQ(gPassed, line) << "the client gets every byte unchanged";
  }
}

TEST_F(CallerIDTest, FixtureBytesAreTheMessagesTheyName) {
  std::vector<uint8_t> single = {0x04, 0x12};
  for (char c : std::string("01021234") + "5551234567") single.push_back(uint8_t(c));
  EXPECT_EQ(Fixture("single.hex"), WithSum(single));
  EXPECT_EQ(Fixture("single-private.hex").back(), 0x16);
}

TEST_F(CallerIDTest, SeizureAndMarkCountsDecideWhetherAMessageStarts) {
  const std::vector<uint8_t> message = Fixture("single.hex");
  // Nineteen seizure bytes are no seizure: the marks are not counted and
  // the message is never looked for.
  EXPECT_EQ(Decode(CallerIDLine(19, 30, message)), std::vector<CallerIDEvent>{});
  SetUp();
  // A broken seizure restarts the count.
  std::vector<uint8_t> line(12, 0x55);
  line.push_back(0x00);
  std::vector<uint8_t> rest = CallerIDLine(19, 30, message);
  line.insert(line.end(), rest.begin(), rest.end());
  EXPECT_EQ(Decode(line), std::vector<CallerIDEvent>{});
  SetUp();
  // The byte that ends the seizure is not a mark byte: fourteen 0xFF before
  // the message leave thirteen marks, and so do fifteen.
  EXPECT_EQ(Decode(CallerIDLine(20, 14, message)), (std::vector<CallerIDEvent>{Seizure(20), Error(1)}));
  SetUp();
  EXPECT_EQ(Decode(CallerIDLine(20, 15, message)), (std::vector<CallerIDEvent>{Seizure(20), Error(1)}));
  SetUp();
  EXPECT_EQ(Decode(CallerIDLine(20, 16, message)).size(), 5u);
  // After the message the decoder stays done.
  EXPECT_EQ(Decode(CallerIDLine(30, 30, message)), std::vector<CallerIDEvent>{});
}

TEST_F(CallerIDTest, FramingErrorsStopTheDecoder) {
  // Twenty mark bits between two characters.
  std::vector<uint8_t> line = CallerIDLine(30, 20, {0x04});
  line.insert(line.end(), {0xFF, 0xFF});
  std::vector<CallerIDEvent> expected = {Seizure(30), Mark(19), Error(caller_id::kMarksInMessage)};
  EXPECT_EQ(Decode(line), expected);
  SetUp();
  // After the first character's last data bit: its stop bit and six
  // fill bits, eight more, then the last byte's low bits before a start bit.
  struct MarkRun {
    uint8_t last;
    bool error;
  };
  for (MarkRun run : {MarkRun{0xEF, false}, MarkRun{0xDF, true}}) {
    SetUp();
    std::vector<uint8_t> bits = FrameCharacters({0x04});
    std::vector<uint8_t> marks(30, 0x55);
    marks.insert(marks.end(), 20, 0xFF);
    marks.insert(marks.end(), {bits[0], bits[1], 0xFF, run.last});
    expected = {Seizure(30), Mark(19)};
    if (run.error) expected.push_back(Error(caller_id::kMarksInMessage));
    EXPECT_EQ(Decode(marks), expected) << (run.error ? "20 mark bits" : "19 mark bits");
  }
  SetUp();
  // A length the buffer cannot hold: the 79th byte is an error.
  std::vector<uint8_t> tooLong = {0x80, 200};
  tooLong.resize(100, 0x41);
  expected = {Seizure(30), Mark(19), Error(caller_id::kBadLength)};
  EXPECT_EQ(Decode(CallerIDLine(30, 20, tooLong)), expected);
}

TEST_F(CallerIDTest, LineBytesMayComeInAnyChunks) {
  std::vector<uint8_t> line = CallerIDLine(40, 40, Fixture("multiple.hex"));
  std::vector<CallerIDEvent> one = Decode(line, 1);
  for (int32_t chunk : {2, 7, 33, 200}) {
    SetUp();
    EXPECT_EQ(Decode(line, chunk), one) << chunk;
  }
}

}  // namespace
