// The tables the transfer encoders and decoders share: the base64 alphabet
// and its inverse, and the upper-case hexadecimal digits of escapes.
#pragma once

#include <array>
#include <cstdint>

namespace transfer_encoding {

inline constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Each byte's 6-bit value in the alphabet, or -1.
inline constexpr std::array<int8_t, 256> kBase64Values = [] {
  std::array<int8_t, 256> values{};
  values.fill(-1);
  for (int i = 0; i < 64; ++i) values[uint8_t(kBase64Alphabet[i])] = int8_t(i);
  return values;
}();

// A hexadecimal digit's value (either case), or -1.
constexpr int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace transfer_encoding
