#include "softmodem/Support/CallerIDRecorder.h"

#include <fstream>

#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {
std::vector<CallerIDEvent>& Events() {
  static std::vector<CallerIDEvent> events;
  return events;
}

std::string TextAt(uint32_t offset, uint32_t length) {
  const uint8_t* block = CurrentSoftModemBlock();
  if (block == nullptr || offset + length > softmodem_block::kBlockSize) return "<outside the block>";
  return std::string(reinterpret_cast<const char*>(block + offset), length);
}

void Record(const uint8_t* record) {
  if (softmodem_record::Word(record, 0) != 72) return;
  CallerIDEvent e{softmodem_record::Word(record, 1), softmodem_record::Word(record, 2),
                  softmodem_record::Word(record, 3), {}};
  if (e.code == 3) e.text = TextAt(e.first, 8);
  if (e.code == 4 || e.code == 5) e.text = TextAt(e.second, e.first);
  if (e.code == 3) e.first = 0;
  if (e.code == 4 || e.code == 5) e.second = 0;
  Events().push_back(e);
}
}  // namespace

uint32_t CallerIDRecorderWord() { return ClientRoutineWord(&Record); }

std::vector<CallerIDEvent> TakeCallerIDEvents() {
  std::vector<CallerIDEvent> taken;
  taken.swap(Events());
  return taken;
}

std::vector<uint8_t> FrameCharacters(const std::vector<uint8_t>& characters) {
  std::vector<uint8_t> bits;
  for (uint8_t c : characters) {
    bits.push_back(0);
    for (int i = 0; i < 8; ++i) bits.push_back((c >> i) & 1);
    bits.push_back(1);
  }
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < bits.size(); i += 8) {
    uint8_t b = 0xFF;
    for (size_t k = 0; k < 8 && i + k < bits.size(); ++k) {
      if (bits[i + k] == 0) b = uint8_t(b & ~(1u << k));
    }
    bytes.push_back(b);
  }
  return bytes;
}

std::vector<uint8_t> CallerIDLine(uint32_t seizure, uint32_t marks, const std::vector<uint8_t>& message) {
  std::vector<uint8_t> line(seizure, 0x55);
  line.insert(line.end(), marks, 0xFF);
  std::vector<uint8_t> framed = FrameCharacters(message);
  line.insert(line.end(), framed.begin(), framed.end());
  line.insert(line.end(), 4, 0xFF);
  return line;
}

std::vector<uint8_t> WithSum(std::vector<uint8_t> message) {
  uint32_t sum = 0;
  for (uint8_t b : message) sum += b;
  message.push_back(uint8_t(-sum));
  return message;
}

namespace {
CallerIDEvent Time(std::string t) { return {3, 0, 0, t}; }
CallerIDEvent Number(std::string t) { return {4, uint32_t(t.size()), 0, t}; }
CallerIDEvent Name(std::string t) { return {5, uint32_t(t.size()), 0, t}; }
CallerIDEvent Done() { return {6, 0, 0, ""}; }
CallerIDEvent Error(uint32_t code, uint32_t value = 0) { return {0, code, value, ""}; }
}  // namespace

const std::vector<CallerIDFixture>& CallerIDFixtures() {
  static const std::vector<CallerIDFixture> fixtures = {
      {"single.hex", {Time("01021234"), Number("5551234567"), Done()}, true},
      {"single-private.hex", {Time("01021234"), Number("PRIVATE"), Done()}, true},
      {"single-out-of-area.hex", {Time("01021234"), Number("OUT OF AREA"), Done()}, true},
      // The type-2 parameter is skipped; the others come in their order.
      {"multiple.hex", {Time("01021234"), Number("5551234567"), Name("JONES ANN"), Done()}, true},
      {"multiple-absent.hex", {Time("12312359"), Number("OUT OF AREA"), Name("PRIVATE"), Done()}, true},
      {"bad-sum.hex", {Error(4, 942)}, false},
      {"bad-type.hex", {Error(5, 6)}, true},
      // A number length below zero, or a parameter running past the
      // message, is a bad length and reports no field.
      {"single-short.hex", {Error(3)}, true},
      {"multiple-overrun.hex", {Error(3)}, true},
  };
  return fixtures;
}

std::vector<uint8_t> ReadCallerIDFixture(const std::string& fixturesDir, const std::string& file) {
  std::ifstream in(fixturesDir + "/CallerID/" + file);
  std::vector<uint8_t> bytes;
  unsigned value = 0;
  while (in >> std::hex >> value) bytes.push_back(uint8_t(value));
  return bytes;
}

namespace {
std::vector<uint8_t> gLineToSend;
size_t gLineSent = 0;
}  // namespace

void SetCallerIDLineToSend(std::vector<uint8_t> line) {
  gLineToSend = std::move(line);
  gLineSent = 0;
}

int32_t GiveCallerIDLine(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) bytes[i] = gLineSent < gLineToSend.size() ? gLineToSend[gLineSent++] : 0xFF;
  return count;
}

bool CallerIDLineSent() { return gLineSent >= gLineToSend.size(); }
