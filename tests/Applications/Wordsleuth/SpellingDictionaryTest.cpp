// The spelling dictionary on the booted image over a small "Zot" for exact
// counts and the full one for corrections.
#include "WordsleuthWorld.h"

#include <fstream>

#include "Applications/Wordsleuth/Engine/SpellEngine.h"

#include "SystemNumbers.h"

// Runs the spelling dictionary functions against a dictionary file named "Zot", which the tests on
// a fresh world write into iFileSystem before their first lookup. SpelledCorrectly and
// MakeCorrectionsList open and close the dictionary by themselves, while SpellLotsOStuff and
// GetCorrections need an OpenDictionaries before them and do no work after CloseDictionaries. Two
// words of shared state show which phase the code is in: the dictionary's context and the buffer
// pointer kept in iContextMemory. The last test leaves the image's own objects in place and adds
// no file.
#define TAVEL_GENERATED_HEADER "ContextMemory.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// The counts expected below depend on this list: 20 offered and 12 kept for "bat", 8 for "teh". A
// new word close to either one changes them.
const std::vector<std::string> kSmallWords = {
    "the", "tea", "tee", "ten", "eh", "tech", "them", "cat", "dog", "saw", "a", "I", "Paris", "don't",
    // With "cat", twenty one edit from "bat".
    "bad", "bag", "ban", "bar", "bay", "bet", "bit", "bot", "but", "eat", "fat", "hat", "mat", "oat",
    "pat", "rat", "abt", "bath", "bats"};

class SpellingDictionaryTest : public WordsleuthWorld {
 protected:
  // Initialised after the base constructor has run, so it refers to the fresh dictionary object
  // and not to the one the image came with.
  RAMReference dictionary = iSpellingDictionary;

  void SmallZot() { AddFile("Zot", zot::WriteZot(kSmallWords, 24)); }
  // ASSERT_TRUE leaves only this helper when the word list can't be opened; no file is added then,
  // and the calling test goes on.
  void FullZot() {
    std::ifstream list(SPELLING_WORD_LIST);
    ASSERT_TRUE(list) << SPELLING_WORD_LIST;
    AddFile("Zot", zot::WriteZot(zot::DictionaryWords(list)));
  }
  uint32_t Context() const { return SpellingDictionary_DictContext(dictionary); }
  // Reads the field directly, so looking at the buffer pointer can't itself open or release
  // anything.
  uint32_t Cached() const { return ReadWordField(iContextMemory, _ContextMemory_bufferPointer_fixedOffset_); }

  // (found, start, length) from a start.
  std::tuple<bool, int32_t, int32_t> Spell(const std::u16string& text, int32_t start) {
    int32_t at = -1, length = -1;
    const bool found = SpellingDictionary_SpellLotsOStuff(dictionary, Text(text), start, &at, &length);
    // Position and length are forced to -1 when nothing is found, whatever the call left in them,
    // so every miss compares equal to (false, -1, -1).
    return {found, found ? at : -1, found ? length : -1};
  }
  std::vector<std::u16string> Corrections(const std::u16string& word) {
    const RAMReference list = ObjectList_NewList();
    SpellingDictionary_MakeCorrectionsList(dictionary, Text(word), list);
    std::vector<std::u16string> texts;
    // Object lists count from 1, hence the inclusive upper bound.
    for (uint32_t i = 1; i <= list_calls::Count(list); ++i) texts.push_back(Chars(list_calls::At(list, i)));
    return texts;
  }
};

TEST_F(SpellingDictionaryTest, ChecksWholeTextsOnce) {
  SmallZot();
  struct Case {
    std::u16string text;
    bool correct;
  };
  // Empty text counts as correct, capitals match lower case entries, and one unknown word fails
  // the whole text.
  const Case cases[] = {
      {u"", true}, {u"I saw the cat", true}, {u"I saw teh cat", false}, {u"Don't, Paris!", true},
      {u"THE CAT", true}, {u"the caf\u00e9", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpellingDictionary_SpelledCorrectly(dictionary, Text(c.text)), c.correct);
    // Each check opens and closes, and lets the context buffer go.
    EXPECT_EQ(Context(), 0u);
    EXPECT_EQ(Cached(), 0u);
  }
}

TEST_F(SpellingDictionaryTest, ReportsPositionsInTheWholeText) {
  SmallZot();
  SpellingDictionary_OpenDictionaries(dictionary);
  ASSERT_NE(Context(), 0u);
  EXPECT_EQ(Context(), Cached());
  struct Case {
    std::u16string text;
    int32_t start;
    std::tuple<bool, int32_t, int32_t> expected;
  };
  // Positions count from the beginning of the text, not from the start given: searching from 10
  // finds "teh" at 14, not at 4. In the second case the only misspelling lies before start 4 and
  // is passed over.
  const Case cases[] = {
      {u"the cat a dog teh", 10, {true, 14, 3}},
      {u"teh cat a dog the", 4, {false, -1, -1}},
      // Characters without an 8-bit form are blanks, so positions hold.
      {u"\u4e00\u4e00 dog teh", 0, {true, 7, 3}},
      {u"the caf\u00e9 dog", 0, {true, 4, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(Spell(c.text, c.start), c.expected) << c.start;

  // A start at or past the end asks the engine nothing.
  const uint32_t calls = SpellingEngineCalls();
  // The text has 17 characters, so 17 is the first start past its last one, and -1 is treated the
  // same way.
  for (const int32_t start : {17, 18, 400, -1}) EXPECT_EQ(Spell(u"the cat a dog teh", start), std::make_tuple(false, -1, -1));
  EXPECT_EQ(SpellingEngineCalls(), calls);

  SpellingDictionary_CloseDictionaries(dictionary);
  EXPECT_EQ(Context(), 0u);
  // With the context gone even a misspelled word is reported as not found. Neither this search nor
  // GetCorrections reaches the engine, which is why the count below rises by one only.
  EXPECT_EQ(Spell(u"teh", 0), std::make_tuple(false, -1, -1));
  SpellingDictionary_GetCorrections(dictionary, Text(u"teh"));
  EXPECT_EQ(SpellingEngineCalls(), calls + 1);  // the close alone
  spell_host::DestroyMemoryBlocks();
}

TEST_F(SpellingDictionaryTest, UsesAtMostTwelveCorrections) {
  SmallZot();
  struct Case {
    std::u16string word;
    size_t count;
    std::u16string first;
  };
  // Corrections follow the capitals of the word asked about: "teh" gives "the" and "Teh" gives
  // "The".
  const Case cases[] = {
      {u"bat", 12, u"abt"}, {u"teh", 8, u"the"}, {u"Teh", 8, u"The"}, {u"xyzzyq", 0, u""},
      {u"b\u00e4t", 0, u""},  // no 8-bit literal: no corrections
  };
  for (const Case& c : cases) {
    const std::vector<std::u16string> found = Corrections(c.word);
    EXPECT_EQ(found.size(), c.count);
    // Calling front() on an empty vector is undefined, so the first entry is compared only where
    // one is expected.
    if (c.count != 0) {
      EXPECT_EQ(found.front(), c.first);
    }
    EXPECT_EQ(Context(), 0u);
    EXPECT_EQ(Cached(), 0u);
  }
  EXPECT_EQ(MainSpellingDictionary(), iSpellingDictionary);

  // The engine offers all twenty; the list takes twelve.
  SpellingDictionary_OpenDictionaries(dictionary);
  SpellingDictionary_GetCorrections(dictionary, Text(u"bat"));
  // The engine's count is read out of the open context, so this must come before
  // CloseDictionaries.
  EXPECT_EQ(spell_host::LoadWord(Context() + kAlternativesOffset + spell_engine::kVectorSize), 20u);
  const RAMReference list = ObjectList_NewList();
  EXPECT_EQ(GetCoupons(list), 12u);
  EXPECT_EQ(list_calls::Count(list), 12u);
  SpellingDictionary_CloseDictionaries(dictionary);
  spell_host::DestroyMemoryBlocks();
}

TEST_F(SpellingDictionaryTest, CorrectsFromTheFullDictionary) {
  FullZot();
  struct Case {
    std::u16string word, first;
  };
  const Case cases[] = {
      {u"teh", u"the"}, {u"recieve", u"receive"}, {u"wierd", u"weird"}, {u"becuase", u"because"},
      {u"untill", u"until"}, {u"TEH", u"THE"},
  };
  for (const Case& c : cases) {
    const std::vector<std::u16string> found = Corrections(c.word);
    // Has to stop the test here, since the next line takes the front of the vector.
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), c.first);
    EXPECT_LE(found.size(), kMostCorrections);
  }
  for (const char16_t* word : {u"Paris", u"don't", u"THE", u"I saw the weird cat"})
    EXPECT_TRUE(SpellingDictionary_SpelledCorrectly(dictionary, Text(word)));
}

TEST_F(SpellingDictionaryTest, DispatchesItsOperations) {
  SmallZot();
  // Sends through the dispatcher instead of calling the functions directly; argument words that an
  // operation doesn't use stay zero.
  const auto send = [&](OperationNumber operation, ArgumentWord a = 0, ArgumentWord b = 0, ArgumentWord c = 0,
                        ArgumentWord d = 0) {
    return uint32_t(ObjectMethod(dictionary.Value(), operation, Arguments(a, b, c, d)));
  };
  // Only the low byte of a yes or no answer is compared.
  EXPECT_EQ(send(operation_SpelledCorrectly, Text(u"the cat").Value()) & 0xFF, 1u);
  EXPECT_EQ(send(operation_SpelledCorrectly, Text(u"teh cat").Value()) & 0xFF, 0u);
  send(operation_OpenDictionaries);
  EXPECT_EQ(send(operation_DictContext), Context());
  int32_t start = 0, length = 0;
  // In "a cat teh" the search begins at "cat", index 2, and finds "teh" at 6 with length 3. Both
  // results come back through the host addresses passed as words.
  EXPECT_EQ(send(operation_SpellLotsOStuff, Text(u"a cat teh").Value(), 2, HostWord(&start), HostWord(&length)) & 0xFF,
            1u);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(length, 3);
  send(operation_CloseDictionaries);
  EXPECT_EQ(send(operation_DictContext), 0u);
  spell_host::DestroyMemoryBlocks();
}

}  // namespace

namespace {

class ImageSpellingTest : public WordsleuthWorld {
 protected:
  // Passing false skips the fresh lists and dictionary, so the image's own are what gets tested.
  ImageSpellingTest() : WordsleuthWorld(false) {}
};

// The image's own file system holds the full dictionary as "Zot".
TEST_F(ImageSpellingTest, TheImageHoldsTheMainDictionary) {
  ASSERT_FALSE(iFileSystem.IsNil());
  ASSERT_EQ(list_calls::Count(iFileSystem), 1u);
  const RAMReference file = DictionaryFileNumbered(1);
  EXPECT_GT(DictionaryFileSize(file), 400000u);
  ASSERT_FALSE(iSpellingDictionary.IsNil());
  EXPECT_EQ(MainSpellingDictionary(), iSpellingDictionary);
  EXPECT_TRUE(SpellingDictionary_SpelledCorrectly(iSpellingDictionary, Text(u"I saw the weird cat in Paris")));
  EXPECT_FALSE(SpellingDictionary_SpelledCorrectly(iSpellingDictionary, Text(u"I saw teh cat")));
  const RAMReference list = ObjectList_NewList();
  SpellingDictionary_MakeCorrectionsList(iSpellingDictionary, Text(u"recieve"), list);
  ASSERT_GT(list_calls::Count(list), 0u);
  EXPECT_EQ(Chars(list_calls::At(list, 1)), u"receive");
  // Every opening was closed again.
  EXPECT_EQ(spell_host::SeekFile(1, 0, 0), 0);
}

}  // namespace
