/*
 * Checks the way from the escaped text of a string literal to its characters and back. The reader
 * hands out one character per call and 0 at the end, and the made strings end with the same 0.
 * Malformed text is reported as an error but still gives characters, so the bad cases compare the
 * captured messages along with the result. The escaping tests cover single characters, whole
 * strings and buffers of limited size, and one of them feeds each escaped form to the reader
 * again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Shared/StringLiterals.h"

namespace {

using Characters = std::vector<UnicodeChar>;

// Every character up to and including the first 0.
Characters ReadAll(const char* text, bool styleEscapes) {
  StringLiteralReader reader(text, styleEscapes);
  Characters read;
  UnicodeChar ch;
  // The 0 is stored before it is tested, so each expected list ends in 0.
  do read.push_back(ch = reader.next());
  while (ch != 0);
  return read;
}

TEST(StringLiteralReader, PlainCharactersAndEscapes) {
  // The style escapes count up from 0xFDE6 by their digit: \9 gives 0xFDE6 + 9 = 0xFDEF.
  struct Case {
    const char* text;
    Characters characters;
  } cases[] = {
      {"A\\u00e9B", {65, 233, 66, 0}},
      {"", {0}},
      {"\\\"\\'\\\\", {'"', '\'', '\\', 0}},
      {"a\\nb\\tc", {'a', 10, 'b', 9, 'c', 0}},
      {"\\u263A\\u263a\\uFFFF", {0x263A, 0x263A, 0xFFFF, 0}},
      {"\\u00411", {0x41, '1', 0}},  // four digits at most
      {"\\0\\9", {0xFDE6, 0xFDEF, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.text, true), c.characters) << c.text;
}

TEST(StringLiteralReader, EndOfTextIsReturnedAgain) {
  // Calls past the end must stay harmless: the reader may not step over the terminator.
  StringLiteralReader reader("x", false);
  EXPECT_EQ(reader.next(), 'x');
  EXPECT_EQ(reader.next(), 0);
  EXPECT_EQ(reader.next(), 0);
}

TEST(StringLiteralReader, BadEscapesAreReportedAndKeepTheShape) {
  struct Case {
    const char* text;
    bool styleEscapes;
    Characters characters;
    std::string messages;
  } cases[] = {
      {"\\u0000", true, {63, 0}, "Error: null characters (\\u0000) not supported\n"},
      {"ab\\u41",
       true,
       {'a', 'b', 0x41, 0},
       "Error: \"\\u\" followed by fewer than 4 characters in string literal \"ab\\u41\"\n"},
      {"\\u4g", true, {4, 'g', 0}, "Error: \"\\u\" followed by non-hex digit \"g\" in string literal \"\\u4g\"\n"},
      {"\\uz",
       true,
       {63, 'z', 0},
       "Error: \"\\u\" followed by non-hex digit \"z\" in string literal \"\\uz\"\n"
       "Error: null characters (\\u0000) not supported\n"},
      {"\\3", false, {0xFDE9, 0}, "Error: style escape code \"\\3\" not allowed in \"\\3\"\n"},
      {"a\xE9",
       true,
       {'a', 63, 0},
       "Error: illegal character \xE9 in string; use \\u format for non-ASCII Unicode characters\n"},
      {"ab\\", true, {'a', 'b', 0}, "Error: \\ at end of string literal \"ab\\\" not allowed\n"},
      {"\\q.", true, {63, '.', 0}, "Error: unknown escape code \"\\q\" in \"\\q.\"\n"},
      {"\\\xE9", true, {63, 0}, "Error: unknown escape code \"\\\xE9\" in \"\\\xE9\"\n"},
  };
  for (const Case& c : cases) {
    // A capture for each case keeps the messages of one case out of the next comparison.
    testsupport::OutputCapture capture;
    EXPECT_EQ(ReadAll(c.text, c.styleEscapes), c.characters) << c.text;
    EXPECT_EQ(capture.text(), c.messages) << c.text;
  }
}

TEST(UnicodeStrings, MakeCopyAndLength) {
  UnicodeChar* made = makeUnicodeString("A\\u00e9B");
  // Four elements take in the ending 0, which the length below leaves out.
  EXPECT_EQ(Characters(made, made + 4), (Characters{65, 233, 66, 0}));
  EXPECT_EQ(unicodeLength(made), 3u);
  UnicodeChar* copy = copyUnicodeString(made);
  // The copy needs storage of its own, since both strings are freed separately.
  EXPECT_NE(copy, made);
  EXPECT_EQ(Characters(copy, copy + 4), Characters(made, made + 4));
  freeUnicodeString(made);
  freeUnicodeString(copy);
  EXPECT_EQ(unicodeLength(nullptr), 0u);
  UnicodeChar* empty = makeUnicodeString("");
  EXPECT_EQ(empty[0], 0);
  freeUnicodeString(empty);
}

TEST(UnicodeStrings, MakeRefusesStyleEscapes) {
  testsupport::OutputCapture capture;
  UnicodeChar* made = makeUnicodeString("x\\3");
  // The refused escape is reported, yet its style character is still stored.
  EXPECT_EQ(Characters(made, made + 3), (Characters{'x', 0xFDE9, 0}));
  freeUnicodeString(made);
  EXPECT_EQ(capture.text(), "Error: style escape code \"\\3\" not allowed in \"x\\3\"\n");
}

TEST(EscapeCharacter, SourceForms) {
  struct Case {
    UnicodeChar character;
    const char* form;
  } cases[] = {
      {0x263A, "\\u263a"}, {0xE9, "\\u00e9"}, {'A', "A"},       {' ', " "},          {'~', "~"},
      {9, "\\t"},          {10, "\\n"},       {'"', "\\\""},    {'\'', "\\'"},       {'\\', "\\\\"},
      {0, "\\u0000"},      {13, "\\u000d"},   {127, "\\u007f"}, {0xFDE6, "\\ufde6"}, {0xFFFF, "\\uffff"},
  };
  for (const Case& c : cases) {
    char out[kEscapedCharacterSize];
    EXPECT_EQ(escapeCharacter(c.character, out), std::string(c.form).size()) << c.form;
    EXPECT_STREQ(out, c.form);
  }
}

TEST(EscapeCharacter, EveryCharacterReadsBack) {
  // Every character but 0 (which a literal cannot hold) survives escaping and
  // reading; the style characters come back through their \u form.
  for (uint32_t c = 1; c <= 0xFFFF; ++c) {
    char out[kEscapedCharacterSize];
    // The 32-bit counter can pass 0xFFFF and end the loop, where a 16-bit one would wrap to 0.
    escapeCharacter(static_cast<UnicodeChar>(c), out);
    StringLiteralReader reader(out, false);
    ASSERT_EQ(reader.next(), c) << out;
    ASSERT_EQ(reader.next(), 0) << out;
  }
}

TEST(EscapeString, WholeAndIntoABuffer) {
  // The text has no ending 0, so its length must be passed along.
  const UnicodeChar text[] = {'a', 'b', 0x263A, 'c', '"'};
  char* escaped = escapeString(text, 5);
  EXPECT_STREQ(escaped, "ab\\u263ac\\\"");
  delete[] escaped;
  char* none = escapeString(text, 0);
  EXPECT_STREQ(none, "");
  delete[] none;

  // The whole result takes 2 + 6 + 1 + 2 = 11 characters and the ending 0, so 12 is the first size
  // that holds it. An escape is written whole or not at all: size 11 has one place left after the
  // c, too few for the two characters of the escaped quote.
  struct Case {
    size_t size;
    const char* written;
  } cases[] = {
      {1, ""},
      {3, "ab"},  // the escape does not fit, and the 'c' after it is not shown in its place
      {8, "ab"},
      {9, "ab\\u263a"},
      {10, "ab\\u263ac"},
      {11, "ab\\u263ac"},
      {12, "ab\\u263ac\\\""},
      {40, "ab\\u263ac\\\""},
  };
  for (const Case& c : cases) {
    char buffer[40];
    // The filling makes a write beyond the given size visible.
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(escapeStringInto(text, 5, buffer, c.size), std::strlen(c.written)) << c.size;
    EXPECT_STREQ(buffer, c.written) << c.size;
    if (c.size < sizeof buffer) {
      EXPECT_EQ(buffer[c.size], 'X') << "nothing beyond the size";
    }
  }
  // With size 0 not even the ending 0 may be written.
  char untouched = 'X';
  EXPECT_EQ(escapeStringInto(text, 5, &untouched, 0), 0u);
  EXPECT_EQ(untouched, 'X');
}

}  // namespace
