/*
 * Checks the Windows host's conversions between single bytes and UTF-16, the two tables behind
 * them, and the reading of pasted text that names a font, a size and a style. The conversion tests
 * go through two small wrappers that fill the destination with a marker character first, so a test
 * sees what was written and what was left alone. The byte table is compared with the C library's
 * own converter, the glyph table with a list written out by hand. The font tests share a fixture
 * that takes a face from the running host and is skipped where there is none.
 */
#include "Environments/Windows/WindowsHost.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Host/Fonts/HostFonts.h"

namespace {

// Code page 1252 as the C library's converter has it: the character of the
// byte, or none when the converter knows none.
std::optional<char16_t> Iconv1252(uint8_t byte) {
  iconv_t cd = iconv_open("UTF-16LE", "CP1252");
  // iconv_open reports failure as the value -1 cast to its handle type, so that is compared before
  // the handle is used or closed.
  if (cd == iconv_t(-1)) return std::nullopt;
  char in[1] = {char(byte)};
  unsigned char out[4] = {};
  char* inp = in;
  char* outp = reinterpret_cast<char*>(out);
  size_t inLeft = 1, outLeft = sizeof out;
  const size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  // Four bytes are offered; two left over means exactly one UTF-16 unit was written.
  if (done == size_t(-1) || outLeft != 2) return std::nullopt;
  // The low byte comes first: 0x99 converts to the bytes 0x22 0x21, which join to 0x2122.
  return char16_t(out[0] | out[1] << 8);
}

std::u16string Roman(const std::string& bytes, bool fold) {
  // One character per byte is enough room, as folding only shortens the text.
  std::u16string out(bytes.size(), u'#');
  WindowsHost_RomanToUnicode(reinterpret_cast<const uint8_t*>(bytes.data()), out.data(), uint32_t(bytes.size()), fold);
  return out;
}

std::string Unicode(const std::u16string& characters, bool expand) {
  // Expansion can turn each character into two bytes: three line feeds fill all six.
  std::string out(characters.size() * 2, '#');
  const uint32_t n = WindowsHost_UnicodeToRoman(characters.data(), reinterpret_cast<uint8_t*>(out.data()),
                                                uint32_t(characters.size()), expand);
  out.resize(n);
  return out;
}

TEST(WindowsHostTest, RomanToUnicodeFoldsLineEndsOnlyWhenAsked) {
  // The destination starts filled with '#': what was not written stays so.
  struct Case {
    std::string bytes;
    bool fold;
    std::u16string expected;
  } cases[] = {
      {"a\r\nb", true, u"a\nb#"},
      {"\r\r\n", true, u"\n\n#"},
      {"a\r\nb", false, u"a\r\nb"},
      {"\r", true, u"\n"},  // a CR at the end consumes nothing after the count
      {"\n\r", true, u"\n\n"},
      {"\x80\x99\x8c\xe9", false, u"\u0080\u2122\u0152\u00e9"},
  };
  for (const Case& c : cases) EXPECT_EQ(Roman(c.bytes, c.fold), c.expected) << c.bytes;
}

TEST(WindowsHostTest, HostDefaultTurnsEveryCarriageReturnIntoALineFeedAndConsumesNothing) {
  const std::string bytes = "\r\n\x99";
  std::u16string out(3, u'#');
  // Unlike the folding above, CR LF becomes two line feeds here, so three bytes still give three
  // characters.
  Host_RomanToUnicode(reinterpret_cast<const uint8_t*>(bytes.data()), out.data(), 3, true);
  EXPECT_EQ(out, u"\n\n\u2122");
  std::u16string source = u"\u2122";
  uint8_t untouched = '#';
  // The default reports the full count although it leaves the destination byte as it was.
  EXPECT_EQ(Host_UnicodeToRoman(source.data(), &untouched, 1, true), 1u);
  EXPECT_EQ(untouched, '#');
}

TEST(WindowsHostTest, UnicodeToRomanLooksUpTheGlyphTableAndExpandsLineFeeds) {
  struct Case {
    std::u16string characters;
    bool expand;
    std::string expected;
  } cases[] = {
      {u"\u2122", false, "\x99"},            // the last ordered entry
      {u"\u0152", false, "\x8c"},            // the first above 0xFF
      {u"\u0178\u2030", false, "\x9f\x89"},  // from the middle of the table
      {u"\u4e00", false, "?"},               // above 0xFF, not in the table
      {u"\u20ac", false, "?"},               // left out of the table
      {u"\u00e9A", false, "\xe9\x41"},
      {u"\n\n\n", true, "\r\n\r\n\r\n"},
      {u"\n", false, "\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Unicode(c.characters, c.expand), c.expected);
}

TEST(WindowsHostTest, RomanToUnicodeTableIsCodePage1252ButForBytesKeptAsThemselves) {
  // Code page 1252 leaves five of these undefined; the other three, 0x80, 0x8E and 0x9E, are its
  // euro sign and its two z with caron.
  const std::vector<uint8_t> kept = {0x80, 0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E};
  const char16_t* table = WindowsHost_RomanToUnicodeTable();
  // Probed with a byte the code page surely has, so a missing converter stops the test with its
  // own message and not as a mismatch in the table.
  ASSERT_TRUE(Iconv1252(0xE9).has_value()) << "the C library has no code page 1252";
  for (uint32_t byte = 0x80; byte <= 0xFF; ++byte) {
    // The table begins at byte 0x80, so 0x99 is found at index 25.
    const char16_t entry = table[byte - 0x80];
    if (std::find(kept.begin(), kept.end(), byte) != kept.end()) {
      EXPECT_EQ(entry, char16_t(byte)) << std::hex << byte;
    } else {
      const std::optional<char16_t> oracle = Iconv1252(uint8_t(byte));
      ASSERT_TRUE(oracle.has_value()) << std::hex << byte;
      EXPECT_EQ(entry, *oracle) << std::hex << byte;
    }
  }
}

TEST(WindowsHostTest, GlyphTableHasItsEntriesInOrderAndEndsWithTheMark) {
  const GlyphEntry* table = WindowsHost_GlyphTable();
  EXPECT_EQ(table[0].character, 0);
  EXPECT_EQ(table[0].byte, 0);
  // Entry 0 is the zero character, so 0x20 sits at index 1 and 0x7F at index 96; the entries above
  // 0xFF follow from 97.
  for (uint32_t c = 0x20; c <= 0x7F; ++c) {
    EXPECT_EQ(table[c - 0x1F].character, c);
    EXPECT_EQ(table[c - 0x1F].byte, c);
  }
  // Written out from the code page: its characters of 0x80 to 0x9F but the
  // euro sign and the two z with caron, by character.
  const std::vector<std::pair<char16_t, uint8_t>> high = {
      {0x0152, 0x8C}, {0x0153, 0x9C}, {0x0160, 0x8A}, {0x0161, 0x9A}, {0x0178, 0x9F}, {0x0192, 0x83},
      {0x02C6, 0x88}, {0x02DC, 0x98}, {0x2013, 0x96}, {0x2014, 0x97}, {0x2018, 0x91}, {0x2019, 0x92},
      {0x201A, 0x82}, {0x201C, 0x93}, {0x201D, 0x94}, {0x201E, 0x84}, {0x2020, 0x86}, {0x2021, 0x87},
      {0x2022, 0x95}, {0x2026, 0x85}, {0x2030, 0x89}, {0x2039, 0x8B}, {0x203A, 0x9B}, {0x2122, 0x99}};
  ASSERT_EQ(high.size(), 24u);
  for (size_t i = 0; i < high.size(); ++i) {
    EXPECT_EQ(table[97 + i].character, high[i].first) << i;
    EXPECT_EQ(table[97 + i].byte, high[i].second) << i;
    EXPECT_EQ(table[97 + i].zero, 0);
  }
  const GlyphEntry& end = table[kGlyphTableSize - 1];
  // 1 zero entry, 96 for 0x20 to 0x7F, 24 high ones and the end mark make 122.
  EXPECT_EQ(kGlyphTableSize, 122u);
  EXPECT_EQ(end.character, 0);
  EXPECT_EQ(end.byte, 0xFF);
  EXPECT_EQ(end.zero, 0xFF);
}

class ShouldPasteFontTest : public ::testing::Test {
 protected:
  // A skip raised in SetUp also keeps the test body from running, so the tests can rely on a face
  // that is not empty.
  void SetUp() override {
    face = Host::AnyHostFontFamily();
    if (face.empty()) GTEST_SKIP() << "the host has no fonts";
  }
  bool Paste(const std::string& text) {
    size = 0;
    style = 0;
    // With no zero byte left in the buffer, comparing the name as a C string holds only if the
    // call wrote the terminator itself.
    std::memset(name, 'x', sizeof name);
    return WindowsHost_ShouldPasteFont(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()), &size,
                                       &style, name);
  }
  std::string face;
  uint16_t size = 0;
  uint32_t style = 0;
  char name[kLongestPastedFontName + 1];
};

TEST_F(ShouldPasteFontTest, AFaceTheHostHasGivesItsSizeAndStyle) {
  struct Case {
    std::string rest;
    uint16_t size;
    uint32_t style;
  } cases[] = {
      {" 12 bold", 12, 1},
      {" 12 italic", 12, 2},
      {" 9 underline", 9, 4},
      {" 12 Bold", 12, 8},
      {" 12", 12, 8},
      {" 12 ", 12, 8},
      {" 10 " + std::string(40, 'b'), 10, 8},  // longer than the style buffer
      {" 65546 bold", 10, 1},                  // the size is kept in 16 bits
  };
  // Bold, italic and underline give 1, 2 and 4; no style word, or one not matched exactly, such as
  // "Bold", gives 8. The size 65546 is 65536 + 10, so 10 remains.
  for (const Case& c : cases) {
    ASSERT_TRUE(Paste(face + c.rest)) << c.rest;
    EXPECT_EQ(size, c.size) << c.rest;
    EXPECT_EQ(style, c.style) << c.rest;
    EXPECT_EQ(std::string(name), face);
  }
}

TEST_F(ShouldPasteFontTest, IsRomanFontAsksTheHostUnlessTheFlagSaysSo) {
  struct Case {
    uint16_t flags;
    std::string name;
    bool roman;
  } cases[] = {
      {0, face, true},
      {0, "Nofacecalledthis Qzx", false},
      {0x10, "Nofacecalledthis Qzx", true},
      {0x20, "Nofacecalledthis Qzx", false},
      {0, "", false},
  };
  // For a face the host lacks, flag 0x10 alone turns the answer to true; with 0 or 0x20 it stays
  // false.
  for (const Case& c : cases) EXPECT_EQ(WindowsHost_IsRomanFont(c.flags, c.name.c_str()), c.roman) << c.name;
}

TEST_F(ShouldPasteFontTest, WhatNamesNoFaceOrNoSizeIsRefused) {
  const std::string cases[] = {
      std::string(33, 'a') + " 12 bold",  // a name of 33 bytes
      face + " bold",                     // no digits
      face + "12 bold",                   // no space before the digits
      " 12 bold",                         // an empty name
      face + " 0 bold",                   // size 0
      "Nofacecalledthis Qzx 12 bold",     // a face the host does not have
      "",
  };
  // Paste resets its outputs but only the result is checked here, so nothing is said about what a
  // refusal leaves in them.
  for (const std::string& text : cases) EXPECT_FALSE(Paste(text)) << text;
}

}  // namespace
