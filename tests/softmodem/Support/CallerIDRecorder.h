// A status handler for caller-ID tests: keeps each caller-ID report with
// the text it points at, copied while the record is valid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CallerIDEvent {
  uint32_t code;
  uint32_t first, second;  // error and value, a count, or a text's length
  std::string text;        // the time, number or name
  bool operator==(const CallerIDEvent&) const = default;
};

// The recorder's routine word (command 11); the events since the last take.
uint32_t CallerIDRecorderWord();
std::vector<CallerIDEvent> TakeCallerIDEvents();
// Line bytes as the FSK receiver gives them: each character a start bit,
// eight data bits least significant first and a stop bit, packed from the
// least significant bit, the last byte filled with ones.
std::vector<uint8_t> FrameCharacters(const std::vector<uint8_t>& characters);
// A whole transmission: seizure bytes of 0x55, mark bytes, the framed
// message and a few mark bytes after it.
std::vector<uint8_t> CallerIDLine(uint32_t seizure, uint32_t marks, const std::vector<uint8_t>& message);
// The hand-written messages (tests/fixtures/CallerID) and the reports each
// gives after its seizure and mark.
struct CallerIDFixture {
  const char* file;
  std::vector<CallerIDEvent> fields;
  bool validSum;
};
const std::vector<CallerIDFixture>& CallerIDFixtures();
// A fixture's bytes, read from the fixtures folder given.
std::vector<uint8_t> ReadCallerIDFixture(const std::string& fixturesDir, const std::string& file);
// A transmit-data handler that gives the line bytes set last, then marks.
void SetCallerIDLineToSend(std::vector<uint8_t> line);
int32_t GiveCallerIDLine(int32_t count, uint8_t* bytes);
bool CallerIDLineSent();
// The message with its sum byte appended.
std::vector<uint8_t> WithSum(std::vector<uint8_t> message);
