/*
 * Converts both ways through one 32-entry table indexed by byte minus 0x80; characters outside
 * that range map to themselves.
 */
#include "Platform/Host/HostCodePage.h"

#include <array>

namespace Host {

namespace {
// Bytes 0x80 to 0x9F; 0 where the code page defines none. The others are
// Latin-1.
constexpr std::array<uint16_t, 32> kHigh1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

uint16_t UnicodeOfCodePage1252(uint8_t character) {
  if (character < 0x80 || character >= 0xA0) return character;
  const uint16_t unicode = kHigh1252[character - 0x80];
  // Byte 0x80 gives 0x20AC, but 0x81 finds 0 and stays 0x81.
  return unicode != 0 ? unicode : character;
}

uint8_t CodePage1252Character(uint32_t unicode) {
  if (unicode < 0x80 || (unicode >= 0xA0 && unicode <= 0xFF)) return uint8_t(unicode);
  // 0x2122 sits at index 25 and gives 0x99. The table's zeros cannot match, since 0 was answered
  // above; 0x81 is not found, so undefined bytes do not convert back.
  for (uint32_t i = 0; i < kHigh1252.size(); ++i)
    if (kHigh1252[i] == unicode) return uint8_t(0x80 + i);
  return 0;
}

}  // namespace Host
