// The word lists of autocompletion on the booted linked image: use stamps
// and their order across the day number's wrap, a limited list forgetting
// its least recently used word, the guess list's candidates for a
// beginning against the words of the English word list (the Debian
// package's, when installed), and expansion in a text field cycling
// through every candidate and back to the typed beginning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "../../../Environments/Windows/SimulatorWorld.h"
#include "Applications/Features/Autocompletion/AlphabeticalWordList.h"
#include "Applications/Features/Autocompletion/DatedWordList.h"
#include "Applications/Features/Autocompletion/WordGuessList.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Hardware/Sound/Sound.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "BuildingBlocks/Text/HasText.h"
#include "Input/AcceptsTyping.h"
#include "Runtime/System/SystemServices.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextFormatter.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"

// Drives the word lists as objects of a powered simulated device, mostly by dispatching operation
// numbers through Send and reading back raw result words. The list tests build their lists with
// NewList and compare what Words reads out with plain vectors. ExpansionTest adds a text field as
// the typing target, so that a guess list has text to rewrite. The stamps depend on the simulated
// clock, which the limit test sets and moves itself. The last test needs no device, because it
// works on plain strings.
#define TAVEL_GENERATED_HEADER "DatedWordList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

class WordListsTest : public ::testing::Test {
 protected:
  WordListsTest() { PowerOnSimulatedDevice(); }
  ~WordListsTest() override { PowerOffSimulatedDevice(); }

  // The object's class picks the code that runs. The result is a whole 32-bit word, so a caller
  // comparing a Boolean such as AutoAdd masks it to the low byte first.
  static uint32_t Send(RAMReference object, OperationNumber operation, ArgumentWord a = 0, ArgumentWord b = 0) {
    return uint32_t(ObjectMethod(object.Value(), operation, Arguments(a, b)));
  }
  // Makes a new text on each call, so a lookup passes a different object from the one that was
  // added: a match has to come from the characters, not from identity.
  static RAMReference Word(const std::u16string& w) { return CopyTextNear(NewTextOfCharacters(w), nilObject); }
  // List positions run from 1 to Count. Count is read once, so nothing may change the list during
  // the walk.
  static std::vector<std::u16string> Words(RAMReference list) {
    std::vector<std::u16string> words;
    const uint32_t count = Send(list, operation_Count);
    for (uint32_t i = 1; i <= count; ++i) words.push_back(TextCharacters(RAMReference(Send(list, operation_At, i))));
    return words;
  }
  // The limit is set before any word goes in, so it already applies to the first AddTo.
  static RAMReference NewList(ClassNumber kind, uint32_t limit) {
    const RAMReference list = Object_NewTransient(kind, 0);
    Send(list, operation_SetLimit, limit);
    return list;
  }

  // As a member it is constructed before the constructor's body powers the device on, and
  // destroyed after the destructor's body powers it off.
  SimulatorWorld world_;
};

TEST_F(WordListsTest, StampsOrderTheirDaysAcrossTheWrapOfSixteenBits) {
  // A stamp holds the day in its upper 16 bits and two-second units in its lower 16. A negative
  // day becomes day 0, and 5000 ms / 2000 gives 2.
  EXPECT_EQ(CompressedDateTime(-3, 5000), 2u);
  // The day keeps its low 16 bits, 0x2345. The last millisecond of a day gives 43199, which fits
  // 16 bits, where single seconds (up to 86399) would not.
  EXPECT_EQ(CompressedDateTime(0x12345, 86399999), (0x2345u << 16) | 43199u);
  // Day 65536 is stored as 0 and day 65535 as 0xFFFF, so a plain unsigned comparison would order
  // them backwards. In the last case the days are stored as 10 and 65530, yet day 65546 is the
  // later by 16 days. Equal stamps are not older than each other.
  struct Case {
    uint32_t a, b;
    bool older;
  } cases[] = {
      {CompressedDateTime(50000, 0), CompressedDateTime(50001, 0), true},
      {CompressedDateTime(50001, 0), CompressedDateTime(50000, 0), false},
      {CompressedDateTime(50000, 2000), CompressedDateTime(50000, 4000), true},
      {CompressedDateTime(50000, 4000), CompressedDateTime(50000, 4000), false},
      // The last day before the wrap is older than the first after it.
      {CompressedDateTime(65535, 0), CompressedDateTime(65536, 0), true},
      {CompressedDateTime(65536 + 10, 0), CompressedDateTime(65530, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(StampIsOlder(c.a, c.b), c.older) << std::hex << c.a << " " << c.b;
}

TEST_F(WordListsTest, ALimitedListForgetsTheLeastRecentlyUsedWord) {
  for (const ClassNumber kind : {kDatedWordListClass, kAlphabeticalWordListClass}) {
    SCOPED_TRACE(kind.Value());
    // A fixed start makes the stamps predictable for both kinds. The time halves are 5, 7 and 9
    // for the three words, 11 for the refreshed apple and 13 for the damson, if the clock moves
    // only by the steps below. Each step of 4000 ms is two stamp units, so no two words share a
    // stamp.
    SetLocalDateAndTime(50000, 10000);
    const RAMReference list = NewList(kind, 3);
    for (const char16_t* w : {u"apple", u"banana", u"cherry"}) {
      Send(list, operation_AddTo, Word(w).Value());
      SimulatorWorld::PassMilliseconds(4000);
    }
    // The apple is used again: the banana is the oldest now.
    const uint32_t apple = Send(list, operation_FindElementMatching, Word(u"apple").Value());
    // The result goes to RefreshDate as it stands, so 0, meaning no match, has to stop the test
    // here.
    ASSERT_NE(apple, 0u);
    Send(list, operation_RefreshDate, apple);
    SimulatorWorld::PassMilliseconds(4000);
    // A fourth word exceeds the limit of 3, so one must go: the banana, whose 7 is now the lowest
    // stamp.
    Send(list, operation_AddTo, Word(u"damson").Value());
    std::vector<std::u16string> words = Words(list);
    // The two kinds keep their words in different orders. Sorting leaves only the question of
    // which words survived.
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, (std::vector<std::u16string>{u"apple", u"cherry", u"damson"}));
    EXPECT_EQ(Send(list, operation_Limit), 3u);
    // A limit of 0 empties it.
    Send(list, operation_SetLimit, 0u);
    EXPECT_EQ(Send(list, operation_Count), 0u);
  }
}

// The flag is the top bit of its byte, where the object compiler packs it
// and the automatic accessors reach it: AutoAdd and SetAutoAdd agree with
// them.
TEST_F(WordListsTest, AutoAddIsTheBitTheAutomaticAccessorsReach) {
  const RAMReference list = NewList(kDatedWordListClass, 3);
  const uint32_t flags = TAVEL_FIELD_BYTE(_DatedWordList_autoAdd_fixedOffset_);
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    AutomaticBitSet(list, _DatedWordList_autoAdd_fixedOffset_, on);
    // The whole byte is compared, so its other seven bits must be 0 too. With on true, the
    // automatic accessor sets 0x80, AutoAdd answers 1, SetAutoAdd(0) clears the bit and the
    // automatic accessor must then read false. The second round goes the other way.
    EXPECT_EQ(ReadByteField(list, flags), on ? 0x80u : 0u);
    EXPECT_EQ(Send(list, operation_AutoAdd) & 0xFF, on ? 1u : 0u);
    Send(list, operation_SetAutoAdd, on ? 0u : 1u);
    EXPECT_EQ(AutomaticBitGet(list, _DatedWordList_autoAdd_fixedOffset_), !on);
  }
}

// The words of the English word list that start with a letter, a sample
// of every n-th, as a user's list might hold them.
std::vector<std::string> EnglishWords(size_t every) {
  std::vector<std::string> words;
  std::ifstream file(TAVEL_WORD_LIST);
  std::string line;
  for (size_t n = 0; std::getline(file, line); ++n) {
    if (n % every != 0 || line.empty()) continue;
    // One character that is not a letter, such as an apostrophe, rejects the word. The lambda
    // takes unsigned char because isalpha is undefined for negative values.
    if (!std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isalpha(c) != 0; })) continue;
    words.push_back(line);
  }
  return words;
}

// Widens byte by byte without decoding, which is right for ASCII, such as the letters EnglishWords
// lets through in the default C locale.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Ignores case, so "Q" matches "quiet", and a word equal to the beginning counts as well. The size
// check comes first because the loop indexes word by the beginning's length.
bool BeginsWith(const std::u16string& word, const std::u16string& beginning) {
  if (word.size() < beginning.size()) return false;
  for (size_t i = 0; i < beginning.size(); ++i)
    if (std::tolower(int(word[i])) != std::tolower(int(beginning[i]))) return false;
  return true;
}

TEST_F(WordListsTest, TheCandidatesForABeginningAreTheListsWordsWithThatBeginningInOrder) {
  const std::vector<std::string> english = EnglishWords(200);
  if (english.empty()) GTEST_SKIP() << "no English word list at " << TAVEL_WORD_LIST << " (the wamerican package)";
  // The limit is far above the sample's size, so no word is forgotten. The size check below
  // confirms that none was dropped or merged.
  const RAMReference list = NewList(kAlphabeticalWordListClass, 100000);
  for (const std::string& w : english) Send(list, operation_AddTo, Word(Wide(w)).Value());
  const std::vector<std::u16string> listed = Words(list);
  ASSERT_EQ(listed.size(), english.size());
  const RAMReference guesses = Object_NewTransient(kWordGuessListClass, 0);
  Send(guesses, operation_AddTo, list.Value());
  for (const char16_t* beginning : {u"co", u"re", u"tra", u"Q", u"mis", u"zz"}) {
    SCOPED_TRACE(std::string(beginning, beginning + std::u16string(beginning).size()));
    std::vector<std::u16string> expected;
    // Built from the list's own order, not the file's, so the comparison below also checks the
    // order of the offers.
    for (const std::u16string& w : listed)
      if (BeginsWith(w, beginning)) expected.push_back(w);
    // Only "zz" may have no candidates. For the other beginnings this keeps the comparison from
    // passing with two empty vectors.
    EXPECT_EQ(expected.empty(), std::u16string(beginning) == u"zz");
    std::vector<std::u16string> offered;
    const RAMReference typed = NewTextOfCharacters(beginning);
    // Allows one search more than there are words, enough for the final nil, so a search that
    // never ended would fail the comparison instead of hanging.
    for (size_t guard = 0; guard <= listed.size(); ++guard) {
      // The guess list remembers its place between calls: the same typed text yields the next
      // candidate each time, then nil.
      const RAMReference found = WordGuessList_SearchForExpansion(guesses, typed);
      if (found.IsNil()) break;
      offered.push_back(TextCharacters(found));
    }
    EXPECT_EQ(offered, expected);
    // Drops the search state, so that the next beginning starts afresh on the same guess list.
    WordGuessList_Clear(guesses);
    EXPECT_FALSE(WordGuessList_IsInitialized(guesses));
  }
}

class ExpansionTest : public WordListsTest {
 protected:
  // The base constructor has already powered the device on when this body creates its objects. The
  // parameters are passed by address, so they have to live until the creating call returns.
  ExpansionTest() {
    iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
    ReinitializeTextSelection();
    const NewViewableParameters parameters{iScreen.Value(), {10 * 256, 10 * 256}};
    field = Object_NewTransient(kTextFieldClass, HostWord(&parameters));
    Viewable_SetContentSize(field, {200 * 256, 30 * 256});
    ObjectMethod(field.Value(), operation_SetTextStyle, Arguments(iBook12.Value(), uint32_t(kTextPart)));
    SetCurrentTypingTarget(field);
  }
  // Runs before the base destructor, so the globals are set to nil while the device is still on
  // and no later test finds this test's objects in them.
  ~ExpansionTest() override {
    SetCurrentTypingTarget(nilObject);
    iTextSelectionOwner = iTextFieldInternals = iCurrentTextFormatter = nilObject;
  }
  // Replaces the whole text, then selects an empty range at caret, which counts the characters
  // before it. The order matters, since the position refers to the new text.
  void Type(const std::u16string& s, uint32_t caret) {
    const RAMReference text = NewTextOfCharacters(s);
    ObjectMethod(field.Value(), system_services::kReplaceTextOperation, Arguments(text.Value()));
    const TextRange range{caret, 0};
    ObjectMethod(field.Value(), operation_SelectTextRange, Arguments(HostWord(&range)));
  }
  // Character positions start at 0 here, unlike the lists' positions.
  std::u16string Shown() {
    std::u16string s;
    for (uint32_t i = 0; i < HasText_TextLength(field); ++i)
      s += char16_t(ObjectMethod(field.Value(), operation_CharacterAfter, Arguments(i)));
    return s;
  }
  RAMReference field;
};

// Each request offers the next candidate, the sorted list's first and then
// the second list's, until the typed beginning comes back; after a space
// there is nothing to expand and no search starts.
TEST_F(ExpansionTest, RepeatedRequestsCycleThroughEveryCandidateAndBackToTheBeginning) {
  // For "qu" the sorted list offers quack, quail and quiet whatever the order of adding, and the
  // dated list then adds quota. The zebra must never appear.
  const RAMReference sorted = NewList(kAlphabeticalWordListClass, 100), dated = NewList(kDatedWordListClass, 100);
  for (const char16_t* w : {u"quiet", u"quack", u"zebra", u"quail"}) Send(sorted, operation_AddTo, Word(w).Value());
  Send(dated, operation_AddTo, Word(u"quota").Value());
  const RAMReference guesses = Object_NewTransient(kWordGuessListClass, 0);
  Send(guesses, operation_AddTo, sorted.Value());
  Send(guesses, operation_AddTo, dated.Value());
  Type(u"The qu", 6);
  for (const char16_t* shown : {u"The quack", u"The quail", u"The quiet", u"The quota", u"The qu"}) {
    // Each request replaces the previous guess but still searches for "qu". Searching for the
    // "quack" now shown would lose the other candidates.
    Send(guesses, operation_ExpandWord, field.Value());
    EXPECT_EQ(Shown(), shown);
  }
  EXPECT_FALSE(WordGuessList_IsInitialized(guesses));
  Type(u"The ", 4);
  // The honk count is cumulative, so the difference is what gets checked.
  const uint32_t honks = HonkCount();
  Send(guesses, operation_ExpandWord, field.Value());
  EXPECT_EQ(HonkCount() - honks, 1u);
  EXPECT_EQ(Shown(), u"The ");
  EXPECT_FALSE(WordGuessList_IsInitialized(guesses));
}

// Offering a word the general list knows honks and asks nothing; so does
// an offer with nothing before the insertion point.
TEST_F(ExpansionTest, OfferingAKnownWordHonksWithoutAPrompt) {
  // The test swaps a global list for its own and puts it back in its last statement. The checks in
  // between are EXPECTs, because a failing ASSERT would return early and leave the replacement in
  // place.
  const RAMReference imageWords = iGeneralWords;
  iGeneralWords = NewList(kAlphabeticalWordListClass, 100);
  Send(iGeneralWords, operation_AddTo, Word(u"apple").Value());
  const RAMReference guesses = Object_NewTransient(kWordGuessListClass, 0);
  struct Case {
    const char16_t* text;
    uint32_t caret;
  } cases[] = {{u"I ate an apple", 14}, {u"", 0}, {u"I ate ", 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::u16string(c.text).size()));
    Type(c.text, c.caret);
    const uint32_t honks = HonkCount();
    Send(guesses, operation_OfferToAddWord, field.Value());
    EXPECT_EQ(HonkCount() - honks, 1u);
    // The count stays at 1: the known apple is not added again, and an empty word is not added at
    // all.
    EXPECT_EQ(Send(iGeneralWords, operation_Count), 1u);
  }
  iGeneralWords = imageWords;
}

// A closing quote right before the caret takes the phrase back to its opening quote, spaces
// included, and drops both quotes. Without quotes the word starts after the last space and keeps
// its punctuation, as "hello!" does.
TEST(WordBeforeInsertionPoint, TakesTheWordOrTheQuotedPhraseBeforeTheCaret) {
  struct Case {
    const char16_t* text;
    const char16_t* word;
  } cases[] = {
      {u"Say hello", u"hello"},    {u"Say hello!", u"hello!"}, {u"Say 'big cat'", u"big cat"},
      {u"Say ", u""},              {u"", u""},                 {u"line\n'two words'", u"two words"},
  };
  for (const Case& c : cases) {
    const std::u16string text(c.text);
    EXPECT_EQ(WordBeforeInsertionPoint(text, uint32_t(text.size())), c.word);
  }
}

}  // namespace
