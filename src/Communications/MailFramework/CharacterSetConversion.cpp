/*
 * Turns runs of 16-bit characters into single-byte, UTF-7, UTF-8 or big-endian bytes, and decodes
 * UTF-7 and UTF-8. The encoders append to the caller's buffer, so a message can be built over
 * several calls. State that crosses calls belongs to the caller: the afterCR flag and
 * UTF8Encoder's held surrogate. The UTF-7 functions keep none, so each call starts outside a
 * base64 sequence.
 */
#include "Communications/MailFramework/CharacterSetConversion.h"

#include <array>

namespace character_sets {

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts the alphabet at compile time: 'A' gives 0, '/' gives 63, and -1 marks a byte outside it.
// Indexes must be below 0x80, which IsBase64Character checks first.
constexpr std::array<int8_t, 128> Base64Values() {
  std::array<int8_t, 128> values{};
  for (auto& v : values) v = -1;
  for (int i = 0; i < 64; ++i) values[uint8_t(kBase64Alphabet[i])] = int8_t(i);
  return values;
}
constexpr std::array<int8_t, 128> kBase64Values = Base64Values();

// RFC 1642's set D with space, TAB, CR and LF, and its optional set O.
constexpr std::string_view kDirectExtras = "'(),-./:? \t\r\n";
// The backslash and "~" are in neither set, so AppendUTF7 writes them in base64.
constexpr std::string_view kOptionalDirect = "!\"#$%&*;<=>@[]^_`{|}";

constexpr char16_t kLine = u'\n';

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Judges by the first byte alone; a stray continuation byte such as 0x80 counts as a complete
// one-byte sequence.
uint32_t UTF8Trailing(uint8_t first) {
  if (first < 0xC0) return 0;
  if (first < 0xE0) return 1;
  if (first < 0xF0) return 2;
  if (first < 0xF8) return 3;
  if (first < 0xFC) return 4;
  return 5;
}
// The sum of the marker bits of a sequence of each length.
constexpr uint32_t kUTF8Offsets[6] = {0, 0x3080, 0xE2080, 0x3C82080, 0xFA082080, 0x82082080};

// Surrogate values are not refused, so a lone one takes the 3-byte form. Example: 0xE9 becomes
// 0xC3 0xA9.
void AppendUTF8Value(uint32_t value, Bytes& out) {
  if (value < 0x80) {
    out.push_back(uint8_t(value));
  } else if (value < 0x800) {
    out.push_back(uint8_t(0xC0 | value >> 6));
    out.push_back(uint8_t(0x80 | (value & 0x3F)));
  } else if (value < 0x10000) {
    out.push_back(uint8_t(0xE0 | value >> 12));
    out.push_back(uint8_t(0x80 | (value >> 6 & 0x3F)));
    out.push_back(uint8_t(0x80 | (value & 0x3F)));
  } else {
    out.push_back(uint8_t(0xF0 | value >> 18));
    out.push_back(uint8_t(0x80 | (value >> 12 & 0x3F)));
    out.push_back(uint8_t(0x80 | (value >> 6 & 0x3F)));
    out.push_back(uint8_t(0x80 | (value & 0x3F)));
  }
}

// The state of a UTF-7 base64 sequence being written.
struct UTF7Shift {
  bool open = false;
  // After each Add, bits holds just the bitCount bits not yet written: 4, 2 or 0 of them, since 16
  // bits do not divide evenly by 6.
  uint32_t bits = 0;
  uint32_t bitCount = 0;

  void Close(Bytes& out) {
    if (!open) return;
    // Leftover bits are padded with zeros on the right. U+00E9 writes "AO", leaves 1001, and that
    // becomes 100100, "k", for "+AOk-".
    if (bitCount > 0) out.push_back(uint8_t(kBase64Alphabet[(bits << (6 - bitCount)) & 0x3F]));
    out.push_back('-');
    open = false;
    bits = bitCount = 0;
  }
  void Add(char16_t c, Bytes& out) {
    if (!open) out.push_back('+');
    open = true;
    bits = (bits << 16) | c;
    bitCount += 16;
    while (bitCount >= 6) {
      bitCount -= 6;
      out.push_back(uint8_t(kBase64Alphabet[(bits >> bitCount) & 0x3F]));
    }
    bits &= (1u << bitCount) - 1;
  }
};

}  // namespace

void AppendSingleByte(std::u16string_view characters, char16_t limit, Bytes& out, bool& afterCR) {
  for (char16_t c : characters) {
    // The CR has already written the whole CR LF, so the LF of a pair is skipped. The flag is
    // updated before the skip, so a second LF starts a line end of its own.
    const bool lineFeedOfPair = c == kLine && afterCR;
    afterCR = c == u'\r';
    if (lineFeedOfPair) continue;
    if (c == kLine || c == u'\r') {
      out.push_back('\r');
      out.push_back('\n');
    } else {
      out.push_back(c < limit ? uint8_t(c) : uint8_t('?'));
    }
  }
}

bool AllBelow(std::u16string_view characters, char16_t limit) {
  for (char16_t c : characters)
    if (c >= limit) return false;
  return true;
}

bool IsBase64Character(uint8_t byte) { return byte < 0x80 && kBase64Values[byte] >= 0; }

bool IsUTF7Direct(char16_t c) {
  // Must come before the searches, which narrow c to char: U+0127 would otherwise pass as an
  // apostrophe, 0x27.
  if (c >= 0x80) return false;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return kDirectExtras.find(char(c)) != std::string_view::npos || kOptionalDirect.find(char(c)) != std::string_view::npos;
}

void AppendUTF7(std::u16string_view characters, Bytes& out) {
  UTF7Shift shift;
  for (char16_t c : characters) {
    if (c == u'+') {
      shift.Close(out);
      out.push_back('+');
      out.push_back('-');
    } else if (IsUTF7Direct(c)) {
      shift.Close(out);
      out.push_back(uint8_t(c));
    } else {
      shift.Add(c, out);
    }
  }
  shift.Close(out);
}

UTF7Decoded DecodeUTF7(std::span<const uint8_t> bytes) {
  UTF7Decoded decoded;
  bool inside = false;
  bool produced = false;  // a character since the "+"
  bool empty = true;      // no base64 character since the "+"
  uint32_t bits = 0;
  uint32_t bitCount = 0;
  auto close = [&] {
    // A proper end leaves fewer than 6 bits, all zero, after at least one character. "+AOk-"
    // collects 18 bits, yields U+00E9 and leaves two zero bits; "+A-" leaves 6 bits and no
    // character, so it is corrupt.
    if (bitCount >= 6 || (bits & ((1u << bitCount) - 1)) != 0 || !produced) decoded.corrupt = true;
    inside = false;
    bits = bitCount = 0;
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    if (inside) {
      if (IsBase64Character(b)) {
        empty = false;
        bits = (bits << 6) | uint32_t(kBase64Values[b]);
        bitCount += 6;
        if (bitCount >= 16) {
          bitCount -= 16;
          decoded.characters.push_back(char16_t(bits >> bitCount));
          bits &= (1u << bitCount) - 1;
          produced = true;
        }
        continue;
      }
      if (b == '-' && empty) {  // "+-" is "+"
        inside = false;
        decoded.characters.push_back(u'+');
        continue;
      }
      close();
      // The "-" is swallowed; another byte that ends a sequence is text itself and is decoded
      // below.
      if (b == '-') continue;
    }
    if (b == '+') {
      inside = true;
      produced = false;
      empty = true;
    } else if (b > 0x7F) {
      decoded.corrupt = true;
      decoded.characters.push_back(u'?');
    } else {
      decoded.characters.push_back(char16_t(b));
    }
  }
  if (inside) {
    if (empty)
      decoded.corrupt = true;
    else
      close();
  }
  return decoded;
}

void UTF8Encoder::Append(std::u16string_view characters, bool final, Bytes& out) {
  for (char16_t c : characters) {
    if (heldHighSurrogate != 0) {
      const char16_t high = heldHighSurrogate;
      heldHighSurrogate = 0;
      if (IsLowSurrogate(c)) {
        // 0xD83D then 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        AppendUTF8Value(0x10000 + ((uint32_t(high) - 0xD800) << 10) + (uint32_t(c) - 0xDC00), out);
        continue;
      }
      // The held surrogate found no partner, so it goes out alone; c is then handled as usual and
      // may be held in turn.
      AppendUTF8Value(high, out);
    }
    if (IsHighSurrogate(c))
      heldHighSurrogate = c;
    else
      AppendUTF8Value(c, out);
  }
  if (final && heldHighSurrogate != 0) {
    AppendUTF8Value(heldHighSurrogate, out);
    heldHighSurrogate = 0;
  }
}

uint32_t UTF8MissingBytes(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return 0;
  // Steps back over continuation bytes to the likely first byte, within the last six. For E2 82,
  // 0xE2 announces two and one is present, so the result is 1.
  size_t first = bytes.size() - 1;
  while (first > 0 && (bytes[first] & 0xC0) == 0x80 && bytes.size() - first < 6) --first;
  const uint32_t present = uint32_t(bytes.size() - first - 1);
  const uint32_t announced = UTF8Trailing(bytes[first]);
  return announced > present ? announced - present : 0;
}

std::u16string DecodeUTF8(std::span<const uint8_t> bytes) {
  std::u16string characters;
  for (size_t i = 0; i < bytes.size();) {
    const uint32_t trailing = UTF8Trailing(bytes[i]);
    if (i + trailing >= bytes.size()) {  // cut off by the end
      characters.push_back(u'?');
      break;
    }
    uint32_t value = 0;
    for (uint32_t k = 0; k <= trailing; ++k) {
      value += bytes[i + k];
      if (k < trailing) value <<= 6;
    }
    // The bytes were summed with their marker bits, which one subtraction removes: C3 A9 sums to
    // 0x30C0 + 0xA9 = 0x3169, less 0x3080 is 0xE9.
    value -= kUTF8Offsets[trailing];
    characters.push_back(value > 0xFFFF ? u'?' : char16_t(value));
    i += trailing + 1;
  }
  return characters;
}

Bytes WithCRLF(std::span<const uint8_t> bytes) {
  Bytes out;
  out.reserve(bytes.size());
  for (uint8_t b : bytes) {
    if (b == '\n') out.push_back('\r');
    out.push_back(b);
  }
  return out;
}

void AppendBigEndian(std::u16string_view characters, Bytes& out) {
  for (char16_t c : characters) {
    out.push_back(uint8_t(c >> 8));
    out.push_back(uint8_t(c));
  }
}

}  // namespace character_sets
