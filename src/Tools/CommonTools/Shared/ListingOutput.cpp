/*
 * Writes characters, digits and padding straight to a stdio stream. printQuoted runs its bytes
 * through printEscapedChar, carrying one EscapeState from byte to byte and adding up the
 * characters written. The indentation and padding functions all come down to printRepeated, which
 * writes nothing for a count of zero or less.
 */
#include "Tools/CommonTools/Shared/ListingOutput.h"

#include <cstring>

namespace {

bool isOctalDigit(int ch) { return ch >= '0' && ch <= '7'; }

bool isHexDigit(int ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
}

}  // namespace

int printPrintableChar(std::FILE* stream, int ch) {
  std::fputc(ch >= 32 && ch <= 126 ? ch : '.', stream);
  return 1;
}

int printEscapedChar(std::FILE* stream, int ch, int quote, EscapeState& state) {
  ch &= 0xFF;
  // A digit right after an escape would be read as part of it, so it is written in hex itself: the
  // bytes 0 and '1' come out as \0\x31, not \01.
  bool extendsEscape = (state == kAfterNulEscape && isOctalDigit(ch)) || (state == kAfterHexEscape && isHexDigit(ch));
  if (ch >= 32 && ch <= 126 && ch != quote && ch != '\\' && !extendsEscape) {
    std::fputc(ch, stream);
    state = kNothingPending;
    return 1;
  }
  std::fputc('\\', stream);
  static const char kControlLetters[] = "btnvfr";  // 8 to 13
  if (ch == 0) {
    std::fputc('0', stream);
    state = kAfterNulEscape;
    return 2;
  }
  if (ch >= 8 && ch <= 13) {
    std::fputc(kControlLetters[ch - 8], stream);
    state = kNothingPending;
    return 2;
  }
  if (ch == quote || ch == '\'' || ch == '\\') {
    std::fputc(ch, stream);
    state = kNothingPending;
    return 2;
  }
  std::fprintf(stream, "x%.2X", static_cast<unsigned>(ch));
  state = kAfterHexEscape;
  return 4;
}

int printQuoted(std::FILE* stream, const void* bytes, size_t count, int quote) {
  int total = 0;
  if (quote) {
    std::fputc(quote, stream);
    ++total;
  }
  EscapeState state = kNothingPending;
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < count; ++i) total += printEscapedChar(stream, p[i], quote, state);
  if (quote) {
    std::fputc(quote, stream);
    ++total;
  }
  return total;
}

int printBinary(std::FILE* stream, uint32_t value, int bits) {
  if (bits < 1) return 0;
  // Digits from bit 32 up are written as 0, because shifting a 32-bit value that far is undefined.
  for (int bit = bits - 1; bit >= 0; --bit) std::fputc(bit < 32 && (value >> bit) & 1 ? '1' : '0', stream);
  return bits;
}

void printRepeated(std::FILE* stream, int ch, int count) {
  for (int i = 0; i < count; ++i) std::fputc(ch, stream);
}

void printSpaces(std::FILE* stream, int count) { printRepeated(stream, ' ', count); }

int printIndent(std::FILE* stream, int n) {
  printRepeated(stream, '\t', n / 8);
  printSpaces(stream, n % 8);
  return n;
}

int padToColumn(std::FILE* stream, int column, int minimum, int width) {
  int target = column + width > minimum ? column + width : minimum;
  int stops = target / 8 - column / 8;
  // From column 5 to 20 two stops are crossed, so two tabs reach 16 and 4 blanks follow. From
  // column 7 to 10 the tab would move only one column, so 3 blanks are written instead.
  if (stops == 0 || (stops == 1 && column % 8 == 7)) {
    printSpaces(stream, target - column);
  } else {
    printRepeated(stream, '\t', stops);
    printSpaces(stream, target % 8);
  }
  return target;
}

void printRightAligned(std::FILE* stream, const char* text, int width) {
  int length = static_cast<int>(std::strlen(text));
  // A text longer than the width gives a negative count, hence no blanks, and is still printed
  // whole.
  if (width) printSpaces(stream, width - length);
  std::fputs(text, stream);
}
