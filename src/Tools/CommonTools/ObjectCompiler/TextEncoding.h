// The byte form of a text in an object's extra data: characters below 128
// one byte each; runs of other characters as a count (0x81..0xBF for 1 to
// 63, else 0x80 and a 16-bit count) and the characters, big-endian; a style
// change as 0xC0 + the style number. Style escapes of the literal ("\0" to
// "\9") are checked against the instance's style table.
#pragma once

#include <cstdint>
#include <vector>

// Which of the styles 0 to 9 an instance has (its list elements 1 to 9 are
// its styles; style 0 always exists) and which of them its text used.
class StyleTables {
 public:
  static constexpr uint32_t kStyleCount = 10;

  StyleTables() { reset(); }
  // Style 0 introduced, no other; none used.
  void reset();
  void introduce(uint32_t style);
  bool isIntroduced(uint32_t style) const { return style < kStyleCount && introduced[style]; }
  bool isUsed(uint32_t style) const { return style < kStyleCount && used[style]; }
  void markUsed(uint32_t style);

 private:
  bool introduced[kStyleCount];
  bool used[kStyleCount];
};

// Appends the encoded text of the literal to out. contactForm writes each
// newline as 0 (the lines of a contact). In a text instance, styles that
// were introduced and never used are reported too. After any style error a
// hint is printed on standard error.
void encodeText(const char* literal, bool contactForm, StyleTables& styles, bool textInstance,
                std::vector<uint8_t>& out);
