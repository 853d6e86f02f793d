/*
 * Widens bytes to 16-bit characters one at a time, through one converter pointer shared by all
 * callers that a later call may replace or set to null.
 */
#include "Hardware/OrvikBus/OrvikBusCharacters.h"

namespace orvik_bus {

namespace {
constinit Orvik8BitConverter gConverter = nullptr;
}  // namespace

void SetOrvik8BitConverter(Orvik8BitConverter converter) { gConverter = converter; }

char16_t FromOrvik8Bit(uint8_t byte) {
  if (gConverter != nullptr) {
    char16_t c = 0;
    gConverter(&byte, &c, 1);
    return c;
  }
  // 0x41 gives 'A', 0x80 gives U+FFFD.
  return byte < 0x80 ? char16_t(byte) : u'\uFFFD';
}

std::u16string FromOrvik8Bit(const std::string& bytes) {
  std::u16string out;
  for (char b : bytes) out.push_back(FromOrvik8Bit(uint8_t(b)));
  return out;
}

}  // namespace orvik_bus
