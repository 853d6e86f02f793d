// The host's 8-bit character set, code page 1252, and Unicode: the one
// table between them.
#pragma once

#include <cstdint>

namespace Host {

// The Unicode character of a host character (bytes 0x81, 0x8D, 0x8F, 0x90
// and 0x9D, which the code page leaves undefined, keep their value).
uint16_t UnicodeOfCodePage1252(uint8_t character);
// The host character of a Unicode character; 0 when the code page has none.
uint8_t CodePage1252Character(uint32_t unicode);

}  // namespace Host
