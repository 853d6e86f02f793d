// The engine on its counting host: what it knows, where it stops, what it
// suggests and in which order, and the memory it takes.
#include <gtest/gtest.h>

#include <fstream>

#include "Applications/Wordsleuth/Engine/CountingHost.h"
#include "Applications/Wordsleuth/Engine/HandWrittenZot.h"
#include "Applications/Wordsleuth/Engine/SpellEngine.h"
#include "Applications/Wordsleuth/Engine/SpellHost.h"
#include "Applications/Wordsleuth/Engine/ZotWriter.h"

namespace {

using namespace spell_engine;

// Both the memory allowed to the engine on opening and the bound its peak is held to below.
constexpr int32_t kRAM = 30000;

const std::vector<std::string> kSmallWords = {
    "the", "tea", "tee", "ten", "eh", "tech", "them", "cat", "dog", "saw", "Paris", "don't", "I",
    "a", "NASA", "McDonald", "cat's",
    // With "cat", twenty-one one edit from "bat".
    "bad", "bag", "ban", "bar", "bay", "bet", "bit", "bot", "but", "eat", "fat", "hat", "mat", "oat",
    "pat", "rat", "vat", "abt", "bath", "bats"};

// Built from the word list on first use and then shared, so the tests that need the full
// dictionary pay for it once in a run.
const std::vector<uint8_t>& FullZot() {
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream list(SPELLING_WORD_LIST);
    return zot::WriteZot(zot::DictionaryWords(list));
  }();
  return bytes;
}

class SpellEngineTest : public ::testing::Test {
 protected:
  CountingHost& host = CountingHost::Get();
  uint32_t context = 0;

  // Reset comes first because it drops all files and blocks. The name is never released, so its 4
  // bytes stay in the live count with the context. A failed ASSERT here leaves only this helper,
  // not the test that called it.
  void Open(const std::vector<uint8_t>& zot, int32_t ram = kRAM, int32_t answer = 0) {
    host.Reset();
    host.AddFile("Zot", zot);
    context = host.Allocate(kContextBlockSize);
    ASSERT_EQ(OpenMainDictionary(context, host.Place("Zot"), ram), answer);
  }
  void OpenSmall() { Open(zot::WriteZot(kSmallWords, 24)); }

  // The first unknown word of `text`, as (start, length); (-1, 0) when none.
  std::pair<int32_t, int32_t> Check(std::string_view text) {
    const uint32_t bytes = host.Place(text);
    int32_t start = -1, length = 0, other = 7;
    const int32_t found = SpellTextBlock(context, bytes, int32_t(text.size()), &start, &length, &other, context + 112);
    // Released at once, so that the text does not stay in the live count that later checks
    // compare.
    host.Release(bytes);
    if (found == 0) return {-1, 0};
    return {start, length};
  }

  std::vector<std::string> Corrections(std::string_view word) {
    const uint32_t alternatives = context + 224;
    // The result record lies inside the context block. Its table address and size are cleared
    // before the call, so that nothing from an earlier call can be read as this one's result.
    spell_host::StoreWord(alternatives + kVector, 0);
    spell_host::StoreWord(alternatives + kVectorSize, 0);
    spell_host::StoreWord(alternatives + kMethods, 126);
    const uint32_t bytes = host.Place(word);
    const int32_t n = DoCorrections(context, bytes, alternatives, context + 112);
    host.Release(bytes);
    const uint32_t size = spell_host::LoadWord(alternatives + kVectorSize);
    // The count returned and the size stored in the record must agree.
    EXPECT_EQ(uint32_t(n), size);
    std::vector<std::string> out;
    const uint32_t vector = spell_host::LoadWord(alternatives + kVector);
    // The table holds 4-byte addresses of strings. Each string is copied out, so the result stays
    // good when the engine is called again or closed.
    for (uint32_t i = 0; i < size; ++i) out.push_back(host.StringAt(spell_host::LoadWord(vector + 4 * i)));
    return out;
  }
};

TEST_F(SpellEngineTest, KnowsWordsUnderTheCaseRules) {
  OpenSmall();
  struct Case {
    const char* word;
    bool known;
  };
  static const std::string kTooLong(70, 'a');
  // A word listed in lower case is known in lower case, capitalised or all in capitals. "Paris"
  // and "NASA" are known as listed or all in lower case, which is also why "i" passes through "I".
  // "McDonald" is known only as listed.
  const Case cases[] = {
      {"the", true},       {"The", true},      {"THE", true},      {"tHe", false},    {"Paris", true},
      {"paris", true},     {"PARIS", false},   {"NASA", true},     {"nasa", true},    {"Nasa", false},
      {"McDonald", true},  {"mcdonald", false}, {"MCDONALD", false}, {"don't", true},  {"I", true},
      {"i", true},         {"cat's", true},    {"teh", false},     {"zebra", false},  {"aardvark", false},
      {"thee", false},     {kTooLong.c_str(), false},
  };
  for (const Case& c : cases) {
    // The text is the word alone, so an unknown one starts at 0 and runs its whole length.
    const auto [start, length] = Check(c.word);
    EXPECT_EQ(start, c.known ? -1 : 0) << c.word;
    if (!c.known) {
      EXPECT_EQ(length, int32_t(strlen(c.word))) << c.word;
    }
  }
}

// The bytes written out by hand: every word is found in its block, and what
// lies between blocks, before the first or after the last is not.
TEST_F(SpellEngineTest, ReadsTheHandWrittenDictionary) {
  Open(kHandWrittenZot);
  struct Case {
    const char* word;
    bool known;
  };
  // "AB" is known through "ab", as "Ab" alone would not allow it. "abb" and "abe" sort between
  // blocks, "abcd" between two words of one block, and "ba" and "c" after the last word.
  const Case cases[] = {
      {"Ab", true}, {"ab", true}, {"AB", true}, {"abc", true}, {"abd", true}, {"b", true}, {"B", true},
      {"a", false}, {"aa", false}, {"abb", false}, {"abcd", false}, {"abe", false}, {"ba", false}, {"c", false},
      {"aB", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Check(c.word).first, c.known ? -1 : 0) << c.word;
  // Deletions, then substitutions, then two edits.
  EXPECT_EQ(Corrections("abx"), (std::vector<std::string>{"Ab", "ab", "abc", "abd", "b"}));
}

TEST_F(SpellEngineTest, FindsTheFirstUnknownWordOfABlock) {
  OpenSmall();
  static const std::string kLongQuoted = "the ''" + std::string(70, 'a') + "'' cat";
  struct Case {
    const char* text;
    int32_t start, length;
  };
  // Starts are byte offsets: "teh" in the first text begins at 6. A hyphen parts words, so
  // "dog-cat" passes as two; words with digits are skipped; quotes around a word are left out of
  // its place and length. The byte 0xEF counts as a letter, which makes that word 5 long.
  const Case cases[] = {
      {"I saw teh cat", 6, 3},
      {"", -1, 0},
      {"the cat, the dog. 'the' (cat) -- don't", -1, 0},
      {"3rd 42 the x2 cat", -1, 0},
      {"the dog-cat saw zebras", 16, 6},
      {"''teh'' cat", 2, 3},
      {"the na\xefve cat", 4, 5},
      {kLongQuoted.c_str(), 6, 70},  // too long for any word, quotes and all
  };
  for (const Case& c : cases) EXPECT_EQ(Check(c.text), std::make_pair(c.start, c.length)) << c.text;
}

TEST_F(SpellEngineTest, RanksCorrectionsByKindThenAlphabetically) {
  OpenSmall();
  struct Case {
    const char* word;
    std::vector<std::string> expected;
  };
  // For "teh", swapping gives "the", dropping a letter "eh", changing one "tea", "tee" and "ten",
  // and adding one "tech"; "bet" and "them" take two edits. Suggestions follow the capitals of the
  // word typed, except for mixed case such as "paRIS", where the listed form comes back.
  const Case cases[] = {
      // Transposition, deletion, substitutions, insertion, then two edits.
      {"teh", {"the", "eh", "tea", "tee", "ten", "tech", "bet", "them"}},
      {"Teh", {"The", "Eh", "Tea", "Tee", "Ten", "Tech", "Bet", "Them"}},
      {"TEH", {"THE", "EH", "TEA", "TEE", "TEN", "TECH", "BET", "THEM"}},
      {"paRIS", {"Paris"}},
      {"xyzzyq", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Corrections(c.word), c.expected) << c.word;
}

TEST_F(SpellEngineTest, OffersTwoEditsOnlyWhenOneEditGivesFewerThanTwelve) {
  OpenSmall();
  const std::vector<std::string> bat = Corrections("bat");
  // One swap, eighteen changed letters (nine last, such as "bad" and "bet", and nine first, such
  // as "cat") and two additions make 21. That is past twelve, so no two-edit words may follow.
  // Adding to kSmallWords can change this count.
  ASSERT_EQ(bat.size(), 21u);
  EXPECT_EQ(bat.front(), "abt");  // the transposition
  EXPECT_EQ(bat.back(), "bats");  // the last insertion
  // "a" and "saw" are two edits away.
  EXPECT_EQ(std::count(bat.begin(), bat.end(), "a") + std::count(bat.begin(), bat.end(), "saw"), 0);
}

TEST_F(SpellEngineTest, CorrectsCommonMisspellingsFromTheFullDictionary) {
  Open(FullZot());
  struct Case {
    const char* word;
    const char* first;
  };
  const Case cases[] = {
      {"teh", "the"},           {"recieve", "receive"},     {"wierd", "weird"},       {"becuase", "because"},
      {"acheive", "achieve"},   {"beleive", "believe"},     {"untill", "until"},      {"seperate", "separate"},
      {"occured", "occurred"},  {"Teh", "The"},             {"TEH", "THE"},           {"freind", "friend"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> found = Corrections(c.word);
    // Asserted before front() is called, which needs at least one element. Only the first
    // suggestion is fixed, as the others depend on the word list.
    ASSERT_FALSE(found.empty()) << c.word;
    EXPECT_EQ(found.front(), c.first) << c.word;
    EXPECT_LE(found.size(), kMostAlternatives) << c.word;
  }
  for (const char* word : {"Paris", "don't", "THE", "The", "receive", "I", "it's", "weird"})
    EXPECT_EQ(Check(word), std::make_pair(-1, 0)) << word;
  EXPECT_EQ(Check("I saw teh cat"), std::make_pair(6, 3));
}

TEST_F(SpellEngineTest, StaysWithinItsMemoryAndReadsOneBlockALookup) {
  Open(FullZot());
  // The first lookup brings a block into memory. "zygote" lies far from it in the alphabet, so it
  // needs another block, and exactly one read may fetch it.
  Check("anchor");
  const uint32_t reads = host.FileReads();
  Check("zygote");
  EXPECT_EQ(host.FileReads() - reads, 1u);
  Check("I saw teh cat and the weird dog recieve it");
  Corrections("recieve");
  Corrections("qwertyuiop");
  // The peak also takes in the name and the texts placed by the helpers; only blocks of the
  // context's size are left out.
  EXPECT_LE(host.PeakBytesBesidesContexts(), uint32_t(kRAM));
  ASSERT_EQ(CloseMainDictionary(context), 0);
  EXPECT_EQ(host.LiveBytes(), kContextBlockSize + 4);  // the context and the name
  EXPECT_EQ(host.OpenCount("Zot"), 0);
  // The context block itself is still held after closing, so these calls must find in it that no
  // dictionary is open.
  EXPECT_EQ(Check("teh"), std::make_pair(-1, 0));  // closed: nothing is checked
  EXPECT_TRUE(Corrections("teh").empty());
}

TEST_F(SpellEngineTest, RefusesWhatItCannotOpenAndHoldsNothing) {
  const std::vector<uint8_t> good = zot::WriteZot(kSmallWords, 24);
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    int32_t ram, answer;
  };
  // Each case overwrites one byte of a good file. The first writes the 'Z' already there, so it
  // fails for its 100 bytes of memory alone. Byte 14 belongs to the index offset, and 0x7F there
  // points to 32512 or beyond, past the end of this small file. The answers are 4 for memory and 3
  // for a malformed file.
  const Case cases[] = {
      {"too little memory", 0, 'Z', 100, 4},
      {"magic", 1, 'x', kRAM, 3},
      {"index offset", 14, 0x7F, kRAM, 3},
      {"index size", 19, 0x01, kRAM, 3},
      {"block count", 10, 0x10, kRAM, 3},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    bad[c.at] = c.value;
    Open(bad, c.ram, c.answer);
    // A refused opening must give back whatever it took on the way, not only report the error.
    EXPECT_EQ(host.LiveBytes(), kContextBlockSize + 4) << c.what;  // the context and the name
    EXPECT_EQ(host.OpenCount("Zot"), 0) << c.what;
    EXPECT_EQ(Check("teh"), std::make_pair(-1, 0)) << c.what;
  }
  // Open cannot be used here because it adds the file; after Reset the host has none.
  host.Reset();
  context = host.Allocate(kContextBlockSize);
  EXPECT_EQ(OpenMainDictionary(context, host.Place("Zot"), kRAM), 2);  // no such file
}

TEST_F(SpellEngineTest, SurvivesCorruptBlocks) {
  const std::vector<uint8_t> good = zot::WriteZot(kSmallWords, 24);
  // Every byte of the blocks in turn: lookups and corrections may go wrong,
  // but never outside the memory given.
  for (size_t at = 32; at < 120 && at < good.size(); ++at) {
    std::vector<uint8_t> bad = good;
    // Flipping every bit makes sure the byte really changes. Open still expects 0, so damage
    // inside a block must not stop the opening and has to be borne by the lookups. The host throws
    // on a stray address or a wrong release, which is what the two checks below would catch.
    bad[at] ^= 0xFF;
    Open(bad);
    EXPECT_NO_THROW(Check("the cat saw teh dog")) << at;
    EXPECT_NO_THROW(Corrections("teh")) << at;
  }
}

}  // namespace
