#include "Underpinnings/Numbers/CharacterClasses.h"

namespace character_classes {

namespace {

// The zero of each script's run of ten digits.
constexpr char16_t kDigitZeros[] = {0x0030, 0x0660, 0x06F0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66,
                                    0x0BE6, 0x0C66, 0x0CE6, 0x0D66, 0x0E50, 0x0ED0, 0xFF10};

}  // namespace

bool IsDecimalDigit(uint32_t c, uint32_t* value) {
  c &= 0xFFFF;
  // The zero of the Tamil digits has no digit of its own: it is no digit.
  if (c == 0x0BE6) return false;
  for (char16_t zero : kDigitZeros) {
    if (uint32_t(c - zero) < 10) {
      if (value != nullptr) *value = c - zero;
      return true;
    }
  }
  return false;
}

bool IsSpace(uint32_t c) {
  c &= 0xFFFF;
  return c == 0x0020 || c == 0x00A0 || (c >= 0x2000 && c <= 0x200B) || c == 0x3000 || c == 0xFEFF;
}

bool IsWhitespace(uint32_t c) {
  c &= 0xFFFF;
  return c <= 0x0020 || IsSpace(c) || c == 0x2028 || c == 0x2029;
}

}  // namespace character_classes
