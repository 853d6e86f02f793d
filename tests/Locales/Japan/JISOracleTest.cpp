// Every character of the tables against Python's codecs (written by
// WriteJISOracle.py at build time), both ways and in all three forms; the
// transcoder's deliberate differences are one table of exceptions, each
// the behaviour its own tables give.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "JapaneseWorld.h"
#include "Locales/Japan/JISCodeTable.h"

namespace {

class JISOracleTest : public ::testing::Test, protected JapaneseWorld {};

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

enum Form { kShiftJIS, kEUC, kISO, kForms };

struct Exception {
  char16_t character;
  Form form;
  const char* encoded;   // what the transcoder writes (hexadecimal)
  char16_t decoded;      // what it reads from the codec's bytes (0: none)
};
// U+005C is JIS 0x2140 and U+00A5 the single byte 0x5C; U+007E has no
// two-byte form; the codecs' U+FF3C at 0x2140 has no code here; ISO-2022-JP
// has no half-width katakana (the fallback is written, in ASCII).
const Exception kExceptions[] = {
    {u'\u005C', kShiftJIS, "815f", u'\u00A5'}, {u'\u005C', kEUC, "a1c0", u'\u00A5'},
    {u'\u007E', kShiftJIS, "3f", u'\u007E'},   {u'\u007E', kEUC, "3f", u'\u007E'},
    {u'\uFF3C', kShiftJIS, "3f", u'\u005C'},   {u'\uFF3C', kEUC, "3f", u'\u005C'},
    {u'\uFF3C', kISO, "3f", u'\u005C'},
};

const Exception* ExceptionFor(char16_t c, Form form) {
  for (const Exception& e : kExceptions)
    if (e.character == c && e.form == form) return &e;
  return nullptr;
}

TEST_F(JISOracleTest, EveryCharacterAgreesWithTheCodecsApartFromTheExceptions) {
  std::ifstream oracle(TAVEL_JIS_ORACLE);
  ASSERT_TRUE(oracle) << TAVEL_JIS_ORACLE;
  const uint32_t encodings[kForms] = {kShiftJISEncoding, kPackedEUCJISEncoding, kISO2022JPEncoding};
  RAMReference encoders[kForms], decoders[kForms];
  for (int f = 0; f < kForms; ++f) {
    encoders[f] = Encoder(encodings[f]);
    decoders[f] = Decoder(encodings[f]);
  }
  std::set<char16_t> checked;
  std::string line;
  uint32_t lines = 0, exceptionsMet = 0;
  while (std::getline(oracle, line)) {
    std::istringstream fields(line);
    std::string character, forms[kForms];
    fields >> character >> forms[kShiftJIS] >> forms[kEUC] >> forms[kISO];
    char16_t c = char16_t(std::stoi(character, nullptr, 16));
    checked.insert(c);
    ++lines;
    for (int f = 0; f < kForms; ++f) {
      // The ISO-2022 forms from the ASCII state, as the codec starts.
      JISTranscoder_ResetTranscoder(encoders[f]);
      JISTranscoder_ResetTranscoder(decoders[f]);
      std::string ours = Encode(encoders[f], std::u16string(1, c)).bytes;
      const Exception* e = ExceptionFor(c, Form(f));
      if (forms[f] == "-") {
        // Only the half-width katakana in ISO-2022-JP: the fallback.
        EXPECT_TRUE(f == kISO && c >= 0xFF61 && c <= 0xFF9F) << line;
        EXPECT_EQ(ours, "?") << line;
        ++exceptionsMet;
        continue;
      }
      std::string theirs = FromHex(forms[f]);
      std::u16string read = Decode(decoders[f], theirs).characters;
      if (e != nullptr) {
        ++exceptionsMet;
        EXPECT_EQ(ours, FromHex(e->encoded)) << line << " form " << f;
        EXPECT_EQ(read, std::u16string(1, e->decoded)) << line << " form " << f;
      } else {
        EXPECT_EQ(ours, theirs) << line << " form " << f;
        EXPECT_EQ(read, std::u16string(1, c)) << line << " form " << f;
      }
    }
  }
  EXPECT_EQ(lines, 95u + 63u + 6879u);
  EXPECT_EQ(exceptionsMet, std::size(kExceptions) + 63u);
  // Every code of the tables outside the system's own rows 9 to 15 was
  // checked (with 0x2140's U+005C among the single bytes).
  for (const JISCode& code : CommittedJISCodes()) {
    if (code.row < 0x29 || code.row > 0x2F) {
      EXPECT_TRUE(checked.count(code.character) == 1) << std::hex << code.row << code.cell;
    }
  }
}

// The system's own rows, which the codecs do not have, as listed.
TEST_F(JISOracleTest, TheSystemsOwnRowsAreWhereTheyAreListed) {
  struct Case {
    char16_t character;
    uint16_t jis;
  };
  const Case cases[] = {{u'\u2460', 0x2921}, {u'\u2473', 0x2934}, {u'\u2160', 0x2A21}, {u'\u2169', 0x2A2A},
                        {u'\u00A1', 0x2C21}, {u'\u00E9', 0x2C69}, {u'\u00FE', 0x2C7E}, {u'\u00FF', 0x2D21},
                        {u'\u0152', 0x2D22}, {u'\u0153', 0x2D23}, {u'\u0178', 0x2D24}, {u'\u3094', 0x2F49}};
  RAMReference euc = Encoder(kPackedEUCJISEncoding);
  RAMReference fromEUC = Decoder(kPackedEUCJISEncoding);
  for (const Case& c : cases) {
    std::string bytes{char((c.jis >> 8) | 0x80), char((c.jis & 0xFF) | 0x80)};
    EXPECT_EQ(Encode(euc, std::u16string(1, c.character)).bytes, bytes) << std::hex << unsigned(c.character);
    EXPECT_EQ(Decode(fromEUC, bytes).characters, std::u16string(1, c.character)) << std::hex << c.jis;
  }
}

}  // namespace
