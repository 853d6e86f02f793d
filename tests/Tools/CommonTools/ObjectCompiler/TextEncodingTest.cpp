// The byte form of texts, against bytes written out by hand, and the
// checks of style escapes with the hint that follows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerRun.h"
#include "Tools/CommonTools/ObjectCompiler/TextEncoding.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Expected once after the last style error of a text, however many errors come before it.
const char kHint[] =
    "Hint: The error(s) above may result if you defined the content of a Text object as multiple pseudo-fields. "
    "Put the entire content into one pseudo-field. You can still break the text into multiple pieces on separate "
    "source lines if you like.\n";

struct Encoded {
  Bytes bytes;
  std::string err;
};

// Gives encodeText a new StyleTables each call, so a style introduced or used in one text can't
// count for another. The literals in this file double their backslashes, so encodeText gets the
// escape itself, a backslash and an n, and not a line end.
Encoded encode(const std::string& literal, std::vector<uint32_t> styles = {}, bool contact = false,
               bool textInstance = true) {
  StyleTables tables;
  for (uint32_t style : styles) tables.introduce(style);
  Encoded result;
  testsupport::OutputCapture capture;
  encodeText(literal.c_str(), contact, tables, textInstance, result.bytes);
  result.err = capture.text();
  return result;
}

std::string repeated(const std::string& unit, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += unit;
  return text;
}

TEST(TextEncoding, BytesWrittenOutByHand) {
  struct Case {
    std::string literal;
    Bytes bytes;
  } cases[] = {
      {"Hello", {0x48, 0x65, 0x6C, 0x6C, 0x6F}},
      {"", {}},
      {"a\\u00e9b", {0x61, 0x81, 0x00, 0xE9, 0x62}},
      {"\\u00e9\\u4e2d", {0x82, 0x00, 0xE9, 0x4E, 0x2D}},
      {"\\n\\t\\'", {0x0A, 0x09, 0x27}},
  };
  for (const Case& c : cases) {
    Encoded e = encode(c.literal);
    EXPECT_EQ(e.bytes, c.bytes) << c.literal;
    EXPECT_EQ(e.err, "") << c.literal;
  }
}

TEST(TextEncoding, RunsOfWideCharacters) {
  // 63 characters still take the short count; 64 take 0x80 and two bytes.
  Bytes shortRun = encode(repeated("\\u0100", 63)).bytes;
  ASSERT_EQ(shortRun.size(), 1u + 2 * 63);
  // 0x80 + 63 is 0xBF, the highest short count, since 0xC0 and up stand for styles.
  EXPECT_EQ(shortRun[0], 0xBF);
  Bytes longRun = encode(repeated("\\u0100", 64) + "x").bytes;
  ASSERT_EQ(longRun.size(), 3u + 2 * 64 + 1);
  // The first five bytes are 0x80, the count 0x0040 (64), and the first character, 0x0100.
  EXPECT_EQ(Bytes(longRun.begin(), longRun.begin() + 5), (Bytes{0x80, 0x00, 0x40, 0x01, 0x00}));
  EXPECT_EQ(longRun.back(), 'x');
  // More than a count can say: the run is split, nothing lost.
  Bytes huge = encode(repeated("\\u0101", 65536)).bytes;
  // 65536 is one more than two bytes can count, so 65535 characters go behind a three-byte count
  // and the last one behind a short count of 1.
  ASSERT_EQ(huge.size(), 3u + 2 * 65535 + 1 + 2);
  EXPECT_EQ(Bytes(huge.begin(), huge.begin() + 3), (Bytes{0x80, 0xFF, 0xFF}));
  EXPECT_EQ(Bytes(huge.end() - 3, huge.end()), (Bytes{0x81, 0x01, 0x01}));
}

// A style escape becomes 0xC0 plus its number. The bytes are compared in the failing cases too,
// because an error is reported without dropping the escape from the output.
TEST(TextEncoding, StylesAndTheirChecks) {
  struct Case {
    std::string literal;
    std::vector<uint32_t> styles;
    Bytes bytes;
    std::string errors;
  } cases[] = {
      {"a\\1b\\0c", {1}, {'a', 0xC1, 'b', 0xC0, 'c'}, ""},
      {"\\0Hello", {}, {0xC0, 'H', 'e', 'l', 'l', 'o'},
       "Error: specified style 0, repeating previous style specification\n"},
      {"a\\1\\2b", {1, 2}, {'a', 0xC1, 0xC2, 'b'}, "Error: specified style 1, but didn't provide any text for it\n"},
      {"a\\3b", {}, {'a', 0xC3, 'b'}, "Error: specified style 3, but there is no style with that number\n"},
      {"ab\\1", {1}, {'a', 'b', 0xC1}, "Error: specified style 1, but didn't provide any text for it\n"},
      {"plain", {1, 2}, {'p', 'l', 'a', 'i', 'n'},
       "Error: introduced style at index 1 of style table, but never used that style\n"
       "Error: introduced style at index 2 of style table, but never used that style\n"},
  };
  for (const Case& c : cases) {
    ObjectCompilerRun run;
    Encoded e = encode(c.literal, c.styles);
    EXPECT_EQ(e.bytes, c.bytes) << c.literal;
    // The unused-style case has two errors but expects a single hint, so the hint is added to the
    // whole list and not to each line.
    EXPECT_EQ(e.err, c.errors.empty() ? "" : c.errors + kHint) << c.literal;
    EXPECT_EQ(toolRun().errorReported, !c.errors.empty()) << c.literal;
  }
}

TEST(TextEncoding, UnusedStylesCountOnlyInATextInstance) {
  // The last argument turns textInstance off. The same text with an unused style is an error in
  // the test above, where it is on.
  Encoded e = encode("plain", {1}, false, false);
  EXPECT_EQ(e.err, "");
}

TEST(TextEncoding, TheContactFormEndsLinesWithZero) {
  // The same escape gives 0 in the contact form and 0x0A otherwise.
  EXPECT_EQ(encode("a\\nb", {}, true).bytes, (Bytes{'a', 0, 'b'}));
  EXPECT_EQ(encode("a\\nb", {}, false).bytes, (Bytes{'a', '\n', 'b'}));
}

}  // namespace
