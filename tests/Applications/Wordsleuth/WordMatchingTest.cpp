// Word matching on the booted image: case classes and comparisons, forced
// case through replace pairs, punctuation, abbreviations and the user's
// word lists.
#include "WordsleuthWorld.h"

#include "Applications/Features/Autocompletion/WordGuessList.h"

namespace {

// Checks the word matching functions mostly through tables of inputs and expected answers. The
// lookups for replacements, abbreviations and user words read shared global lists, so a test first
// fills those it needs with Add and then asks. The base fixture makes these lists new for each
// test, so entries never carry over. One set of case classes runs through it all: GetCase names
// the class of a word, CaseCompare reports that of the typed word, and ForceCase applies one to a
// text.
class WordMatchingTest : public WordsleuthWorld {
 protected:
  static void Add(RAMReference list, const std::u16string& entry) { list_calls::AddLast(list, Text(entry)); }
};

TEST_F(WordMatchingTest, ClassifiesCase) {
  struct Case {
    std::u16string word;
    uint16_t expected;
  };
  // A single capital such as "I" counts as upper case, not capitalised. Marks inside or around a
  // word don't affect its class, and text without letters has a class of its own.
  const Case cases[] = {
      {u"1234", kCaseNoLetters}, {u"", kCaseNoLetters}, {u"word", kCaseLower},   {u"WORD", kCaseUpper},
      {u"I", kCaseUpper},        {u"Word", kCaseCapitalised}, {u"wOrd", kCaseMixed}, {u"WoRD", kCaseMixed},
      {u"(word),", kCaseLower},  {u"don't", kCaseLower},      {u"\u00c9t\u00e9", kCaseCapitalised},
  };
  for (const Case& c : cases) EXPECT_EQ(GetCase(Text(c.word)), c.expected);
}

TEST_F(WordMatchingTest, ComparesAListsFormWithTheTypedWord) {
  struct Case {
    std::u16string entry, word;
    bool match;
    uint32_t caseOut;
  };
  // A lower case entry accepts lower, capitalised and upper case words but no mixed ones; a
  // capitalised or upper case entry accepts its lower case form but not the other's. A mixed entry
  // matches only exactly. The typed word's class is reported even for some refusals, as with
  // "tEh", while different letters give kCaseNotReached.
  const Case cases[] = {
      {u"teh", u"Teh", true, kCaseCapitalised}, {u"teh", u"TEH", true, kCaseUpper}, {u"teh", u"teh", true, kCaseLower},
      {u"teh", u"tEh", false, kCaseMixed},      {u"Teh", u"teh", true, kCaseLower}, {u"Teh", u"TEH", false, kCaseUpper},
      {u"TEH", u"teh", true, kCaseLower},       {u"TEH", u"Teh", false, kCaseCapitalised},
      {u"McDonald", u"mcdonald", false, kCaseNotReached}, {u"McDonald", u"McDonald", true, kCaseMixed},
      {u"teh", u"the", false, kCaseNotReached}, {u"42", u"42", true, kCaseNoLetters},
  };
  for (const Case& c : cases) {
    // Starts at a value outside the expected classes, so a call that never wrote its result would
    // be noticed.
    uint32_t caseOut = 99;
    EXPECT_EQ(CaseCompare(Text(c.entry), Text(c.word), &caseOut), c.match) << c.entry.size() << c.word.size();
    EXPECT_EQ(caseOut, c.caseOut);
  }
  // The class may be left out by passing a null pointer.
  EXPECT_TRUE(CaseCompare(Text(u"teh"), Text(u"Teh"), nullptr));
}

TEST_F(WordMatchingTest, ReplacesInTheCaseOfTheWordReplaced) {
  // One entry holds the word and its replacement, parted by a newline.
  Add(iReplaceList, u"teh\nthe");
  Add(iReplaceList, u"Mcdonald\nMcDonald");
  struct Case {
    std::u16string word;
    bool found;
    std::u16string replacement;
  };
  const Case cases[] = {
      {u"teh", true, u"the"},      {u"Teh", true, u"The"},         {u"TEH", true, u"THE"},
      {u"(teh),", true, u"(the),"}, {u"tEh", false, u"-"},          {u"thee", false, u"-"},
      {u"mcdonald", true, u"mcdonald"},  // a capitalised entry forces the lower case
  };
  for (const Case& c : cases) {
    // The dash shows whether the output was touched: it must survive when no replacement is found.
    const RAMReference replacement = Text(u"-");
    EXPECT_EQ(IsReplaceWord(Text(c.word), replacement), c.found);
    EXPECT_EQ(Chars(replacement), c.replacement);
  }
  // Forcing case changes the text itself.
  struct Force {
    std::u16string text;
    uint16_t caseClass;
    std::u16string expected;
  };
  // The mixed and no-letters classes ask for no particular form, so the text stays as it was.
  const Force forces[] = {
      {u"the cat", kCaseUpper, u"THE CAT"}, {u"the cat", kCaseCapitalised, u"The cat"},
      {u"ThE CAT", kCaseLower, u"the cat"}, {u"ThE", kCaseMixed, u"ThE"}, {u"ThE", kCaseNoLetters, u"ThE"},
  };
  for (const Force& f : forces) {
    const RAMReference text = Text(f.text);
    ForceCase(text, f.caseClass);
    EXPECT_EQ(Chars(text), f.expected);
  }
}

TEST_F(WordMatchingTest, StripsAndRestoresPunctuation) {
  struct Case {
    std::u16string text, word, leading, trailing;
  };
  // Everything before the first letter is leading, digits included, so "42nd!" splits into "42",
  // "nd" and "!". Text with no letters at all becomes leading as a whole, and a part that is
  // missing is nil, not an empty text.
  const Case cases[] = {
      {u"(word),", u"word", u"(", u"),"}, {u"...", u"", u"...", u"<nil>"}, {u"word", u"word", u"<nil>", u"<nil>"},
      {u"\"don't\"", u"don't", u"\"", u"\""}, {u"", u"", u"<nil>", u"<nil>"}, {u"42nd!", u"nd", u"42", u"!"},  // digits are not letters
  };
  for (const Case& c : cases) {
    const RAMReference text = Text(c.text);
    // Both start as something other than nil, so a nil result must have been written by the call.
    RAMReference leading = RAMReference(4), trailing = RAMReference(4);
    StripAndSavePunctuation(text, &leading, &trailing);
    EXPECT_EQ(Chars(text), c.word);
    EXPECT_EQ(Chars(leading), c.leading);
    EXPECT_EQ(Chars(trailing), c.trailing);
    // Nil parts are accepted here, and putting them back restores the text exactly.
    AddPunctuation(text, leading, trailing);
    EXPECT_EQ(Chars(text), c.text);
  }
  const RAMReference plain = Text(u"((x))");
  StripPunctuation(plain);
  EXPECT_EQ(Chars(plain), u"x");
  // Digits are not bad characters here, although the stripping above takes them off the front of a
  // word.
  for (const char16_t c : {u'a', u'Z', u'7', u'\u00e9'}) EXPECT_FALSE(IsBadChar(c));
  for (const char16_t c : {u' ', u'\'', u'-', u'.'}) EXPECT_TRUE(IsBadChar(c));
}

TEST_F(WordMatchingTest, ExpandsAbbreviations) {
  // Only full phrases are stored; the short form is worked out from their initials, as
  // MakeAbbreviation shows below.
  Add(iAbbreviationList, u"for your information");
  Add(iAbbreviationList, u"as soon as possible");
  EXPECT_EQ(Chars(MakeAbbreviation(Text(u"as soon as possible"))), u"asap");
  // A hyphen begins a new word just as a blank does, and blanks at either end add nothing.
  EXPECT_EQ(Chars(MakeAbbreviation(Text(u"  up-to-date "))), u"utd");
  struct Case {
    std::u16string word;
    bool found;
    std::u16string expansion;
  };
  // Punctuation around the short form is kept around the phrase, but its capitals are not carried
  // over: "ASAP" expands in lower case. A mere beginning such as "asa" doesn't match.
  const Case cases[] = {
      {u"asap", true, u"as soon as possible"}, {u"asap!", true, u"as soon as possible!"},
      {u"(fyi)", true, u"(for your information)"}, {u"ASAP", true, u"as soon as possible"},
      {u"asa", false, u"-"},
  };
  for (const Case& c : cases) {
    const RAMReference expansion = Text(u"-");
    EXPECT_EQ(IsAbbreviatedWord(Text(c.word), expansion), c.found);
    EXPECT_EQ(Chars(expansion), c.expansion);
  }
}

TEST_F(WordMatchingTest, KnowsTheUsersWords) {
  Add(iSpellingList, u"zot");
  Add(iSpellingList, u"McDonald");
  Add(iSkipList, u"blorp");
  struct Case {
    std::u16string word;
    bool known;
  };
  // The spelling list and the skip list both make a word known, with punctuation ignored. The
  // lower case entry "zot" covers "Zot" and "ZOT", while "McDonald" must be typed exactly.
  const Case cases[] = {
      {u"zot", true},      {u"Zot", true},       {u"ZOT,", true},     {u"zOt", false},
      {u"McDonald", true}, {u"mcdonald", false}, {u"(blorp)", true},  {u"frob", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsUserWord(Text(c.word)), c.known);
    EXPECT_FALSE(IsUncorrectable(Text(c.word)));
  }
  EXPECT_TRUE(CheckWordList(iSpellingList, Text(u"ZOT"), 1));
  // A nil list holds no words and gives a plain no.
  EXPECT_FALSE(CheckWordList(nilObject, Text(u"zot"), 1));
}

}  // namespace
