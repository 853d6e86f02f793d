/*
 * Checks the compiler that turns the grammar's text statements into the constant tables of the
 * conversion core. A small source is compiled and compared with bytes worked out by hand, the same
 * tables are bound to the core and queried, and faulty sources must give their exact error. The
 * last tests go the whole way: the committed grammar supplies the tables and the classes for
 * okurigana, a short word list becomes a dictionary with them, and readings are converted into
 * clauses.
 */
#include "Testing/KKCEngine/GrammarSource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "KKCFixture.h"
#include "Testing/KKCEngine/ClauseSelection.h"
#include "Testing/KKCEngine/ConstantTables.h"
#include "Testing/KKCEngine/GrammarTables.h"
#include "Testing/KKCEngine/WordListReader.h"

namespace kkc_test {
namespace {

using namespace kkc;

// at + n must not pass the end of b; callers check the size separately where it matters.
Bytes Slice(const Bytes& b, size_t at, size_t n) { return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n)); }

// Besides the statements, this covers comments, a line ending in CR LF, decimal and hexadecimal
// numbers, and a range. The rules are out of order on purpose, as the compiler has to sort them.
const char kSource[] =
    "# a comment line\n"
    "flags 0xE0 0x83   # and one after a statement\n"
    "right 6 0xF7\r\n"
    "prefix 2 3\n"
    "bitmap a 1 9-10\n"
    "bitmap b 224\n"
    "uses b 0xE0 7\n"
    "endings 0x70 0x71 : marks -=0xE9 か=0xE2 かっ=0xE7 き=0xE1\n"
    "rule でした 2 0xE0 8\n"
    "rule で 1 0xF0\n"
    "rule です 2 0xE0 8 open\n"
    "rule で 4 0xE8 7\n"
    "okurigana k 0x70\n"
    "role 0xE0 verb\n"
    "role 0xF7 noun clause\n";

TEST(GrammarSourceTest, StatementsBecomeTheBytesWrittenByHand) {
  const CompiledGrammar g = CompileGrammar(kSource);
  ASSERT_EQ(g.error, "");
  const Bytes& t = g.tables;
  // The shared rows stay as they are written.
  const Bytes fixed = WriteFixedTableRows();
  EXPECT_EQ(Slice(t, 0, kPrefixCompatOffset), Slice(fixed, 0, kPrefixCompatOffset));
  EXPECT_EQ(Slice(t, kNumberWordOffset, kConjugationOffset - kNumberWordOffset),
            Slice(fixed, kNumberWordOffset, kConjugationOffset - kNumberWordOffset));
  EXPECT_EQ(t[kClassFlagsOffset + 0xE0], 0x83);
  EXPECT_EQ(t[kRightClassOffset + 6], 0xF7);
  // Rows count from kind 1, so kind 2 is the second row. Class 1 is the top bit of a row's first
  // byte, which makes class 3 0x20.
  EXPECT_EQ(t[kPrefixCompatOffset + kPrefixCompatRowSize], 0x20);  // kind 2, class 3
  // Left class c is bit (c - 1) % 8 from the top of byte (c - 1) / 8: class 1 gives 0x80 in byte
  // 0, classes 9 and 10 give 0xC0 in byte 1. Class 224 is the lowest bit of byte 27, the last of a
  // bitmap.
  EXPECT_EQ(Slice(t, kConnectBitmapOffset, 3), (Bytes{0x80, 0xC0, 0x00}));
  EXPECT_EQ(t[kConnectBitmapOffset + kConnectBitmapSize + 27], 0x01);  // left class 224
  // -, か, かっ (sharing か) and き; ー may follow the stem.
  EXPECT_EQ(Slice(t, kConjugationOffset, 13),
            (Bytes{0x80, 0xE9, 0x01, 0x58, 0xE2, 0x11, 0x70, 0xE7, 0x01, 0x5A, 0xE1, 0xFF, 0x00}));
  // The rule lists: 37 empty ones for あ to ぢ, then で's sorted by what
  // follows で, then 44 empty ones to ん.
  const size_t de = kAncillaryRulesOffset + (0x74 - kFirstRuleCode);
  EXPECT_EQ(Slice(t, kAncillaryRulesOffset, 37), Bytes(37, 0xFF));
  // In a rule's first byte the low three bits count the codes after で, 0x08 means open and 0x10
  // says that a strength byte ends the rule. The strength is stored less one, so 1 to 256 fit a
  // byte: 8 becomes 7. Then come the codes, the left class and the class.
  const Bytes rules = {0x00, 0x01, 0xF0,                    // で after 1
                       0x10, 0x04, 0xE8, 0x06,              // で after 4, strength 7
                       0x12, 0x64, 0x6C, 0x02, 0xE0, 0x07,  // でした
                       0x19, 0x66, 0x02, 0xE0, 0x07,        // です, open
                       0xFF};
  EXPECT_EQ(Slice(t, de, rules.size()), rules);
  // An empty list is one 0xFF byte, so the remaining codes add one byte each before the directory
  // begins.
  const size_t directory = de + rules.size() + (kLastRuleCode - 0x74);
  ASSERT_EQ(t.size(), directory + kClassDirectorySize);
  // The directory starts with a bitmap number for each class, here 1 for b, the second bitmap, and
  // 0xFF for none. Two-byte offsets into the endings follow from byte 256, with 0xFFFF for none.
  // Classes 0x70 and 0x71 share one list, so both have offset 0.
  EXPECT_EQ(t[directory + 0xE0], 1);
  EXPECT_EQ(t[directory + 7], 1);
  EXPECT_EQ(t[directory + 0xF7], 0xFF);
  EXPECT_EQ(Slice(t, directory + 256 + 2 * 0x70, 4), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(Slice(t, directory + 256 + 2 * 0x72, 2), (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(g.okuriganaClass['k' - 'a'], 0x70);
  EXPECT_EQ(g.okuriganaClass['g' - 'a'], 0);
  // 0xF7 is the right class of class 6, but has no such data of its own. 0xE0 has flags and a
  // bitmap and gives no warning.
  EXPECT_EQ(g.warnings, (std::vector<std::string>{"class 0xF7 (noun clause) has no flags, right class or bitmap"}));
}

class CompiledGrammarTest : public KKCCoreTest {};

TEST_F(CompiledGrammarTest, TheCoreFindsWhatWasCompiled) {
  const CompiledGrammar g = CompileGrammar(kSource);
  ASSERT_EQ(g.error, "");
  tables_ = g.tables;
  Init();
  const uint8_t* t = tables_.data();
  EXPECT_EQ(wp_->conjugationLists[0x70], t + kConjugationOffset);
  EXPECT_EQ(wp_->conjugationLists[0x71], t + kConjugationOffset);
  EXPECT_EQ(wp_->conjugationLists[0x72], nullptr);
  EXPECT_EQ(wp_->ancillaryRules[0x74], t + kAncillaryRulesOffset + (0x74 - kFirstRuleCode));
  // The list of the next code starts 19 bytes on: rules of 3, 4, 6 and 5 bytes and the closing
  // 0xFF.
  EXPECT_EQ(wp_->ancillaryRules[0x75], t + kAncillaryRulesOffset + (0x74 - kFirstRuleCode) + 19);
  EXPECT_TRUE(Connects(wp_.get(), 0xE0, 224));
  EXPECT_TRUE(Connects(wp_.get(), 7, 224));
  EXPECT_FALSE(Connects(wp_.get(), 0xE0, 1));
  EXPECT_TRUE(PrefixAdmits(wp_.get(), 2, 3));
  EXPECT_FALSE(PrefixAdmits(wp_.get(), 1, 3));
  EXPECT_TRUE(NewFailedChecks().empty());
}

TEST(GrammarSourceTest, AFaultySourceIsRefusedWithItsLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  // Sources of two lines show that the line counted is the faulty one. The word too long has no
  // line in its message, as it depends on its neighbour in the sorted list. A statement repeating
  // a shared row's own value is accepted: flags 5 0x87 passes and the next line is refused.
  const Case cases[] = {
      {"flags 1 2\nflags 0x100 1\n", "line 2: not a class: 0x100"},
      {"bogus 1\n", "line 1: unknown statement: bogus"},
      {"flags 1\n", "line 1: flags takes a class and a value"},
      {"right 202 1\n", "line 1: no right class is kept for class 202"},
      {"prefix 3 1\n", "line 1: prefix takes the kind 1 or 2 and classes"},
      {"prefix 1 193\n", "line 1: a prefix row has no bit for class 193"},
      {"clauserow 7 1\n", "line 1: clauserow: no such row"},
      {"numberrow 0 1 2\n", "line 1: numberrow takes 31 values"},
      {"bitmap a 0\n", "line 1: not a left class or range: 0"},
      {"bitmap a 5-3\n", "line 1: not a left class or range: 5-3"},
      {"bitmap a 1\nbitmap a 2\n", "line 2: bitmap needs a new name"},
      {"uses none 1\n", "line 1: uses needs a bitmap given before and classes"},
      {"endings 5 か=2\n", "line 1: not a class: か=2"},
      {"endings 5\n", "line 1: endings takes classes, a colon and endings"},
      {"endings 5 : か\n", "line 1: an ending is reading=class: か"},
      {"endings 5 : カ=2\n", "line 1: not a reading: カ"},
      {"endings 5 :\n", "line 1: endings without an ending"},
      {"rule ー 1 2\n", "line 1: rule takes a reading beginning with あ to ん, a left class and a class"},
      {"rule を 0 2\n", "line 1: rule takes a reading beginning with あ to ん, a left class and a class"},
      {"rule を 1 2 0\n", "line 1: not a strength (1 to 256): 0"},
      {"rule あいうえおかきくけ 1 2\n", "an ancillary word too long to follow the one before it"},
      {"okurigana K 1\n", "line 1: okurigana takes a letter and a class"},
      // The shared rows stay as given.
      {"flags 5 0x87\nflags 5 0x80\n", "line 2: the shared rows give class 5's flags as 0x87"},
      {"right 0x1D 0xF7\n", "line 1: the shared rows give class 0x1D's right class as 0xFD"},
      {"numberrow 0 0 7 7 7 7 7 7 7 7 7 7 7 2 4 4 4 4 4 0 0 0 4 4 4 4 4 4 4 4 4 4\n"
       "numberrow 0 0 7 7 7 7 7 7 7 7 7 7 7 2 4 4 4 4 4 0 0 0 4 4 4 4 4 4 4 4 4 5\n",
       "line 2: the shared rows give number row 0"},
      {"clauserow 5 0 8 8 8 8 8 7 8 8 8 8 8 3 6 7 3 3 5 0 3 3 3 3 3 3 3 5 5 5 5 5 5 5 5 5 5 8 8 11 5 7 7 7 7 8\n",
       "line 1: the shared rows give clause row 5"},
  };
  for (const Case& c : cases) EXPECT_EQ(CompileGrammar(c.source).error, c.error) << c.source;
  // Endings beyond their region.
  std::string many;
  // Each statement needs two endings of 7 bytes (count, five codes, class) and a closing 0xFF, so
  // 200 of them need 3000 bytes.
  for (int i = 0; i < 200; ++i) many += "endings 5 : かきくけこ=2 さしすせそ=3\n";
  EXPECT_NE(CompileGrammar(many).error.find("exceed their 2384 bytes"), std::string::npos);
}

// The committed grammar and a word list written by hand in EUC-JP convert
// readings into clauses.
class CommittedGrammarTest : public KKCCoreTest {
 protected:
  // The order matters: the word list can be read only with the okurigana classes of the compiled
  // grammar, and both tables_ and dictionary_ must be in place before Init binds them. A failed
  // assertion here keeps the test body from running.
  void SetUp() override {
    KKCCoreTest::SetUp();
    std::ifstream in(KKC_GRAMMAR_SOURCE, std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(source.empty());
    grammar_ = CompileGrammar(source);
    ASSERT_EQ(grammar_.error, "");
    // かんじ /漢字/, かk /書/, たかi /高/, よm /読/.
    const Bytes list = {0xA4, 0xAB, 0xA4, 0xF3, 0xA4, 0xB8, ' ', '/', 0xB4, 0xC1, 0xBB, 0xFA, '/', '\n',
                        0xA4, 0xAB, 'k', ' ', '/', 0xBD, 0xF1, '/', '\n',
                        0xA4, 0xBF, 0xA4, 0xAB, 'i', ' ', '/', 0xB9, 0xE2, '/', '\n',
                        0xA4, 0xE8, 'm', ' ', '/', 0xC6, 0xC9, '/', '\n'};
    // The kanji of the list as JIS codes, which are the EUC-JP bytes without their high bits: 0xB4
    // 0xC1 is 0x3441.
    const uint16_t codes[] = {0x3441, 0x3B7A, 0x3D71, 0x3962, 0x4649};
    const WordList words = ReadWordList(list, grammar_.okuriganaClass, KnownJISCodes(codes));
    ASSERT_EQ(words.words.size(), 4u);
    const DictionaryBuild build = WriteDictionary(words.words);
    ASSERT_EQ(build.error, "");
    tables_ = grammar_.tables;
    dictionary_ = build.bytes;
    Init();
  }
  std::vector<std::string> Convert(const char* reading) {
    const Bytes sjis = Sjis(reading);
    std::vector<uint8_t> result(3024, 0xEE);
    convert_yomi(wp_.get(), sjis.data(), sjis.size(), result.data(), result.size());
    std::vector<std::string> clauses;
    // A clause is 17 bytes of header, then its text and a 0; a 0 where a header would begin ends
    // the result. After 漢字を, six bytes long, the next clause is at 17 + 6 + 1 = 24. The 0xEE
    // filling keeps bytes that were not written from looking like that end.
    for (size_t at = 0; at < result.size() && result[at] != 0;) {
      const std::string text(reinterpret_cast<const char*>(&result[at + 17]));
      clauses.push_back(text);
      at += 17 + text.size() + 1;
    }
    return clauses;
  }
  CompiledGrammar grammar_;
};

TEST_F(CommittedGrammarTest, EveryAssumedClassHasARoleAndReadingsConvert) {
  EXPECT_EQ(grammar_.warnings, std::vector<std::string>{});
  EXPECT_LE(grammar_.tables.size(), 14000u);
  struct Case {
    const char* reading;
    std::vector<std::string> clauses;
  };
  const std::string kanji = "\x8A\xBF\x8E\x9A", kaku = "\x8F\x91\x82\xAD", takai = "\x8D\x82\x82\xA2";
  // The list has only stems such as か with k, so 書く, 書いた and 読みます come out right only if the
  // endings and the ancillary rules join on to them.
  const Case cases[] = {
      {"かんじを", {kanji + "\x82\xF0"}},
      {"かんじをかく", {kanji + "\x82\xF0", kaku}},
      {"たかい", {takai}},
      {"よみます", {"\x93\xC7\x82\xDD\x82\xDC\x82\xB7"}},
      {"かいた", {"\x8F\x91\x82\xA2\x82\xBD"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.reading), c.clauses) << c.reading;
  EXPECT_TRUE(NewFailedChecks().empty());
}

}  // namespace
}  // namespace kkc_test
