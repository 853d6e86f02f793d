#include "Tools/CommonTools/Shared/StringLiterals.h"

#include <cstdio>
#include <cstring>

#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// The style character of a digit: 0xFDB6 plus the digit's character code.
constexpr UnicodeChar kStyleCharacterBase = 0xFDB6;
constexpr int kHexDigitsInEscape = 4;

int hexDigitValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

UnicodeChar nullCharacterRefused() {
  reportError("null characters (\\u0000) not supported");
  return kReplacementCharacter;
}

// Printable in the runtime library's default locale.
bool isPrintable(UnicodeChar character) { return character >= 32 && character <= 126; }

}  // namespace

StringLiteralReader::StringLiteralReader(const char* text, bool styleEscapes)
    : literal(text), cursor(text), styleEscapesAllowed(styleEscapes) {}

UnicodeChar StringLiteralReader::next() {
  auto ch = static_cast<signed char>(*cursor);
  if (ch == 0) return 0;
  ++cursor;
  if (ch < 0) {
    reportError("illegal character %c in string; use \\u format for non-ASCII Unicode characters", ch);
    return kReplacementCharacter;
  }
  if (ch != '\\') return static_cast<UnicodeChar>(ch);
  return readEscape();
}

UnicodeChar StringLiteralReader::readEscape() {
  char escape = *cursor;
  if (escape == 0) {
    reportError("\\ at end of string literal \"%s\" not allowed", literal);
    return 0;
  }
  ++cursor;
  switch (escape) {
    case '"':
    case '\'':
    case '\\':
      return static_cast<UnicodeChar>(escape);
    case 'n':
      return 10;
    case 't':
      return 9;
    case 'u':
      return readHexEscape(escape);
    default:
      break;
  }
  if (escape >= '0' && escape <= '9') {
    if (!styleEscapesAllowed) reportError("style escape code \"\\%c\" not allowed in \"%s\"", escape, literal);
    return static_cast<UnicodeChar>(kStyleCharacterBase + escape);
  }
  reportError("unknown escape code \"\\%c\" in \"%s\"", escape, literal);
  return kReplacementCharacter;
}

UnicodeChar StringLiteralReader::readHexEscape(char escape) {
  uint32_t value = 0;
  for (int digits = 0; digits < kHexDigitsInEscape; ++digits) {
    int digit = hexDigitValue(*cursor);
    if (digit < 0) {
      // The character that stopped the digits is read again next time.
      if (*cursor == 0)
        reportError("\"\\%c\" followed by fewer than 4 characters in string literal \"%s\"", escape, literal);
      else
        reportError("\"\\%c\" followed by non-hex digit \"%c\" in string literal \"%s\"", escape, *cursor, literal);
      break;
    }
    value = value << 4 | static_cast<uint32_t>(digit);
    ++cursor;
  }
  if (value == 0) return nullCharacterRefused();
  return static_cast<UnicodeChar>(value);
}

UnicodeChar* makeUnicodeString(const char* text) {
  // A literal never reads as more characters than it has bytes.
  auto* string = new UnicodeChar[std::strlen(text) + 1];
  StringLiteralReader reader(text, false);
  size_t length = 0;
  while (UnicodeChar ch = reader.next()) string[length++] = ch;
  string[length] = 0;
  return string;
}

size_t unicodeLength(const UnicodeChar* string) {
  size_t length = 0;
  if (string)
    while (string[length]) ++length;
  return length;
}

UnicodeChar* copyUnicodeString(const UnicodeChar* string) {
  size_t length = unicodeLength(string);
  auto* copy = new UnicodeChar[length + 1];
  if (length) std::memcpy(copy, string, length * sizeof(UnicodeChar));
  copy[length] = 0;
  return copy;
}

void freeUnicodeString(UnicodeChar* string) { delete[] string; }

size_t escapeCharacter(UnicodeChar character, char* out) {
  const char* named = nullptr;
  switch (character) {
    case 9:
      named = "\\t";
      break;
    case 10:
      named = "\\n";
      break;
    case '"':
      named = "\\\"";
      break;
    case '\'':
      named = "\\'";
      break;
    case '\\':
      named = "\\\\";
      break;
    default:
      break;
  }
  if (named) {
    std::strcpy(out, named);
    return 2;
  }
  if (isPrintable(character)) {
    out[0] = static_cast<char>(character);
    out[1] = 0;
    return 1;
  }
  std::snprintf(out, kEscapedCharacterSize, "\\u%04x", static_cast<unsigned>(character));
  return 6;
}

char* escapeString(const UnicodeChar* characters, size_t count) {
  char scratch[kEscapedCharacterSize];
  size_t length = 0;
  for (size_t i = 0; i < count; ++i) length += escapeCharacter(characters[i], scratch);
  char* text = new char[length + 1];
  escapeStringInto(characters, count, text, length + 1);
  return text;
}

size_t escapeStringInto(const UnicodeChar* characters, size_t count, char* buffer, size_t size) {
  if (size == 0) return 0;
  size_t room = size - 1;  // places before the terminator
  size_t length = 0;
  size_t i = 0;
  // While any escape fits, write straight into the buffer.
  for (; i < count && room - length >= kEscapedCharacterSize - 1; ++i)
    length += escapeCharacter(characters[i], buffer + length);
  // Near the end, only whole escapes; stopping at the first that does not fit
  // keeps a later, shorter one from standing in for it.
  for (char scratch[kEscapedCharacterSize]; i < count; ++i) {
    size_t escaped = escapeCharacter(characters[i], scratch);
    if (escaped > room - length) break;
    std::memcpy(buffer + length, scratch, escaped);
    length += escaped;
  }
  buffer[length] = 0;
  return length;
}
