// String literals of the kit's source files (8-bit text with backslash
// escapes) turned into the system's 16-bit characters, and 16-bit characters
// turned back into that escaped form for printing.
//
// Escapes: \" \' \\ \n \t, \uXXXX (four hexadecimal digits, not 0), and the
// style escapes \0 to \9, which stand for the reserved characters 0xFDE6 to
// 0xFDEF that mark style changes in the system's text. A bad escape is
// reported and still yields one character (usually "?") so that the string
// keeps its shape.
#pragma once

#include <cstddef>
#include <cstdint>

using UnicodeChar = uint16_t;

// The style character of \0; \9 is this plus 9.
constexpr UnicodeChar kFirstStyleCharacter = 0xFDE6;
// What a bad character or escape yields.
constexpr UnicodeChar kReplacementCharacter = '?';
// Room for the longest escaped form of one character and its terminator.
constexpr size_t kEscapedCharacterSize = 7;

class StringLiteralReader {
 public:
  // The text must live as long as the reader.
  StringLiteralReader(const char* text, bool styleEscapesAllowed);

  // The next character, 0 at the end of the text (and every time after).
  UnicodeChar next();

 private:
  UnicodeChar readEscape();
  UnicodeChar readHexEscape(char escape);

  const char* literal;
  const char* cursor;
  bool styleEscapesAllowed;
};

// New 0-ended 16-bit strings, freed with freeUnicodeString.
UnicodeChar* makeUnicodeString(const char* text);
UnicodeChar* copyUnicodeString(const UnicodeChar* string);
void freeUnicodeString(UnicodeChar* string);
// Characters before the ending 0; 0 for a null string.
size_t unicodeLength(const UnicodeChar* string);

// Writes the source form of the character (at most 6 characters and a
// terminator) into out and answers its length.
size_t escapeCharacter(UnicodeChar character, char* out);
// A new text (delete[]) holding the escaped form of count characters.
char* escapeString(const UnicodeChar* characters, size_t count);
// As much of the escaped form as fits into the buffer, whole escapes only,
// always terminated when size is not 0; answers the length written.
size_t escapeStringInto(const UnicodeChar* characters, size_t count, char* buffer, size_t size);
