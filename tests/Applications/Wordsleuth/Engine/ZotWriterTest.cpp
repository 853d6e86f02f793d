// The dictionary's bytes: written out by hand from the layout, and read back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Applications/Wordsleuth/Engine/ZotFormat.h"
#include "Applications/Wordsleuth/Engine/ZotWriter.h"
#include "Applications/Wordsleuth/Engine/HandWrittenZot.h"

namespace {

// Each word arrives as a view, so it is copied into a string of its own before the next call. A
// failed read is recorded, yet the words gathered up to then are still returned for comparison.
std::vector<std::string> ReadBack(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> words;
  std::string error;
  EXPECT_TRUE(zot::EachZotWord(bytes, [&](std::string_view w) { words.emplace_back(w); }, &error)) << error;
  return words;
}

// The input is out of order and holds "ab" twice; the words come back sorted and once each.
TEST(ZotWriter, WritesTheLayoutByHand) {
  const std::vector<uint8_t>& expected = kHandWrittenZot;
  EXPECT_EQ(zot::WriteZot({"b", "abd", "ab", "Ab", "abc", "ab"}, 6), expected);
  EXPECT_EQ(ReadBack(expected), (std::vector<std::string>{"Ab", "ab", "abc", "abd", "b"}));
}

TEST(ZotWriter, KeepsOnlyWordsItCanHold) {
  // The carriage return is stripped. Words with bytes outside ASCII, a lone apostrophe, a leading
  // digit or 64 letters are dropped, while 63 letters still fit. The order ignores case first and
  // then puts the capital before the small letter.
  std::istringstream list("zebra\r\nna\xc3\xafve\ndon't\n'\n\n3rd\nZebra\nzebra\n" + std::string(64, 'a') + "\n" +
                          std::string(63, 'b') + "\n");
  EXPECT_EQ(zot::DictionaryWords(list),
            (std::vector<std::string>{std::string(63, 'b'), "don't", "Zebra", "zebra"}));
}

TEST(ZotWriter, RoundTripsTheInstalledList) {
  std::ifstream list(SPELLING_WORD_LIST);
  ASSERT_TRUE(list) << "no word list at " << SPELLING_WORD_LIST;
  const std::vector<std::string> words = zot::DictionaryWords(list);
  ASSERT_GT(words.size(), 90000u);
  // The target changes how the words are packed, never which words come back.
  for (const uint32_t target : {64u, 384u, 4096u}) {
    const std::vector<uint8_t> bytes = zot::WriteZot(words, target);
    EXPECT_EQ(ReadBack(bytes), words) << target;
  }
}

TEST(ZotWriter, RefusesMalformedBytes) {
  const std::vector<uint8_t> good = zot::WriteZot({"alpha", "beta", "gamma", "delta"}, 8);
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  };
  for (const Case& c : {Case{"magic", 0, 'z'}, Case{"index offset", 15, 0xF0}, Case{"block count", 11, 0x40},
                        Case{"shared length", 32, 9}, Case{"word count", 7, 9}}) {
    // Each case damages one byte of a fresh copy, so a refusal can only come from that byte.
    std::vector<uint8_t> bad = good;
    bad[c.at] = c.value;
    std::string error;
    EXPECT_FALSE(zot::EachZotWord(bad, [](std::string_view) {}, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::vector<uint8_t> cut(good.begin(), good.begin() + 20);
  // A caller that wants no message may pass a null error pointer.
  EXPECT_FALSE(zot::EachZotWord(cut, [](std::string_view) {}, nullptr));
}

}  // namespace
