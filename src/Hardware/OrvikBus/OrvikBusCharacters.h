// Characters of the system's 8-bit set as the bus's peripherals send them
// (names in their records, keys of a keyboard), made 16-bit characters. The
// text layer, above this one, owns the set's table: it installs its
// converter at boot. Until then (and in worlds without the text layer) the
// bytes below 0x80, which the set shares with ASCII, stand for themselves
// and the others for U+FFFD.
#pragma once

#include <cstdint>
#include <string>

namespace orvik_bus {

using Orvik8BitConverter = void (*)(const uint8_t* bytes, char16_t* characters, uint32_t count);
void SetOrvik8BitConverter(Orvik8BitConverter converter);

char16_t FromOrvik8Bit(uint8_t byte);
std::u16string FromOrvik8Bit(const std::string& bytes);

}  // namespace orvik_bus
