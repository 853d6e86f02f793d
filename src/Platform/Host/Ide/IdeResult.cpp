/*
 * Compares GUIDs and converts them to and from braced text. Parsing walks the text once with a
 * single position that the two helpers, Hex and Expect, share and move forward. Each step starts
 * where the last one stopped, so the steps must keep the order of the text, and the first mismatch
 * ends the parse with nullopt.
 */
#include "Platform/Host/Ide/IdeResult.h"

#include <cstdio>
#include <cstring>

namespace Ide {

bool Guid::operator==(const Guid& other) const {
  return data1 == other.data1 && data2 == other.data2 && data3 == other.data3 &&
         std::memcmp(data4, other.data4, sizeof data4) == 0;
}

std::string Guid::Text() const {
  // The text takes 38 characters, so with the terminating zero 39 of the 40 bytes are used.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(data1),
                unsigned(data2), unsigned(data3), data4[0], data4[1], data4[2], data4[3], data4[4], data4[5],
                data4[6], data4[7]);
  return text;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `digits` hexadecimal digits at `at`, moving past them.
std::optional<uint32_t> Hex(std::string_view text, size_t& at, int digits) {
  uint32_t value = 0;
  for (int i = 0; i < digits; ++i, ++at) {
    if (at >= text.size()) return std::nullopt;
    const int digit = HexValue(text[at]);
    if (digit < 0) return std::nullopt;
    // Each digit moves the earlier ones up four bits: "1F" gives 1, then 1 << 4 | 15 = 31. Eight
    // digits just fill the 32 bits.
    value = value << 4 | uint32_t(digit);
  }
  return value;
}

bool Expect(std::string_view text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

std::optional<Guid> Guid::Parse(std::string_view text) {
  // Two braces, four hyphens and 32 digits make 38, so once the closing brace matches, nothing can
  // follow it.
  if (text.size() != 38) return std::nullopt;
  Guid guid;
  size_t at = 0;
  if (!Expect(text, at, '{')) return std::nullopt;
  auto d1 = Hex(text, at, 8);
  if (!d1 || !Expect(text, at, '-')) return std::nullopt;
  auto d2 = Hex(text, at, 4);
  if (!d2 || !Expect(text, at, '-')) return std::nullopt;
  auto d3 = Hex(text, at, 4);
  if (!d3 || !Expect(text, at, '-')) return std::nullopt;
  guid.data1 = *d1;
  guid.data2 = uint16_t(*d2);
  guid.data3 = uint16_t(*d3);
  for (int i = 0; i < 8; ++i) {
    // The fourth hyphen stands inside data4, after its first two bytes.
    if (i == 2 && !Expect(text, at, '-')) return std::nullopt;
    auto byte = Hex(text, at, 2);
    if (!byte) return std::nullopt;
    guid.data4[i] = uint8_t(*byte);
  }
  if (!Expect(text, at, '}')) return std::nullopt;
  return guid;
}

}  // namespace Ide
