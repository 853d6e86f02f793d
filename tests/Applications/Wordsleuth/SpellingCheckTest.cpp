// The spelling check on the booted image with its own correct window, word
// lists and full dictionary: where it stops, what the window then shows,
// and what each of the user's actions leaves in the text and the lists.
#include "WordsleuthWorld.h"

#include "Applications/Wordsleuth/CheckingState.h"
#include "Applications/Wordsleuth/CorrectWindow.h"
#include "Applications/Wordsleuth/CorrectionCoupon.h"
#include "Applications/Wordsleuth/IndexedList.h"
#include "Applications/Wordsleuth/OptionalActionButton.h"
#include "Applications/Wordsleuth/SpellingTool.h"
#include "Applications/Wordsleuth/StartSpellingButton.h"

#include "BuildingBlocks/Text/IndexicalByName.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "ViewSystem/Announcements/InfoWindow.h"

#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "SystemNumbers.h"

namespace {

// Drives the correct window by calling its methods directly, as its buttons would, and reads the
// outcome from the text, the lists and the checking state. Most tests start with Check, see
// whether it stopped, act on the word and look again, since each action goes straight on to the
// next unknown word.
class SpellingCheckTest : public WordsleuthWorld {
 protected:
  SpellingCheckTest() : WordsleuthWorld(false) {
    // The introduction of the very first check is not wanted here.
    CheckingFields state = ReadChecking(iChecking);
    state.firstTimeEver = false;
    // ReadChecking gave a copy of the fields, so the changed flag takes effect only once the whole
    // set is written back.
    WriteChecking(iChecking, state);
  }

  static CheckingFields State() { return ReadChecking(iChecking); }
  static uint32_t Send(RAMReference o, OperationNumber op, const ArgumentWords& a = Arguments()) {
    return uint32_t(ObjectMethod(o.Value(), op, a));
  }
  // Only the low byte of the answer carries the truth value, so the rest is masked off before the
  // test.
  static bool Visible(RAMReference view) { return (Send(view, operation_Visible) & 0xFF) != 0; }
  static void Hide(RAMReference view) { Send(view, operation_Hide); }
  // The window counts as shown when its superview is the screen. Both sides go through
  // Object_DirectID so that the objects are compared and not the references used to name them.
  static bool OnScreen(RAMReference window) {
    const RAMReference superview(Send(window, operation_Superview));
    return !superview.IsNil() && Object_DirectID(superview) == Object_DirectID(iScreen);
  }

  // A check of the texts (or of one text's selection) started as the
  // window's callers start it.
  static RAMReference Check(std::initializer_list<RAMReference> texts, int32_t length = 0, int32_t start = 0) {
    // The list has to be an indexed one, because the window does not start a check of whole texts
    // from a plain list. A length and start of 0 ask for the whole of every text.
    const RAMReference list = NewIndexedListNear(iCorrection);
    for (RAMReference text : texts) list_calls::AddLast(list, text);
    CorrectWindow_TargetTextObject(iCorrection, list, length, start);
    return list;
  }
  static std::u16string Word() { return Chars(iUnknownWord); }
  static std::u16string Replacement() { return Chars(iReplaceWord); }
  static void Type(const std::u16string& replacement) { ReplaceText(iReplaceWord, Text(replacement)); }
  // A check keeps its list while it waits for the user and drops it at the end, so false means
  // either that none was started or that it ran through.
  static bool Stopped() { return !State().checkList.IsNil(); }
  // The names of the visible coupons, in order.
  static std::vector<std::u16string> Coupons() {
    std::vector<std::u16string> names;
    // Lists count from 1. The coupons stay in iCorrectionList whether used or not and are shown or
    // hidden as needed, so the visible ones have to be picked out.
    for (uint32_t i = 1; i <= list_calls::Count(iCorrectionList); ++i) {
      const RAMReference coupon = list_calls::At(iCorrectionList, i);
      if (Visible(coupon)) names.push_back(Chars(RAMReference(Send(coupon, operation_Name))));
    }
    return names;
  }
};

TEST_F(SpellingCheckTest, StopsOnTheUnknownWordAndReplacesIt) {
  const RAMReference text = Text(u"I saw teh cat");
  Check({text});
  ASSERT_TRUE(Stopped());
  EXPECT_TRUE(OnScreen(iCorrection));
  EXPECT_EQ(Word(), u"teh");
  // The replacement field is filled in advance with the first suggestion, so accepting it needs no
  // typing.
  EXPECT_EQ(Replacement(), u"the");
  const std::vector<std::u16string> coupons = Coupons();
  ASSERT_FALSE(coupons.empty());
  EXPECT_EQ(coupons.front(), u"the");
  EXPECT_LE(coupons.size(), 12u);
  EXPECT_EQ(int32_t(coupons.size()), State().couponCount);
  EXPECT_FALSE(Visible(iBlankNote));
  // The stretch (cut after its last blank), its ends trimmed, with dots on
  // either side.
  EXPECT_EQ(Chars(iContextField), u"...I saw teh...");
  EXPECT_EQ(State().targetOffset, 6);
  EXPECT_EQ(State().targetLength, 3);
  // The dictionary is closed while the check waits.
  EXPECT_EQ(SpellingDictionary_DictContext(iSpellingDictionary), 0u);

  // The replacement goes into the text and the check runs on. It finds nothing more in " cat", so
  // it ends by itself and takes the window away.
  CorrectWindow_AddReplaceWord(iCorrection);
  EXPECT_EQ(Chars(text), u"I saw the cat");
  EXPECT_FALSE(Stopped());
  EXPECT_FALSE(OnScreen(iCorrection));
  EXPECT_EQ(State().targetContents, nilObject);
}

// The first text has nothing unknown and is passed without a stop, so the check first waits in the
// second. Acting on the last word of one text carries the check into the next.
TEST_F(SpellingCheckTest, WalksEveryTextOfTheList) {
  const RAMReference first = Text(u"all good here"), second = Text(u"a wierd one"), third = Text(u"and freind");
  Check({first, second, third});
  ASSERT_TRUE(Stopped());
  EXPECT_EQ(State().targetText, second);
  EXPECT_EQ(Word(), u"wierd");
  CorrectWindow_AddReplaceWord(iCorrection);
  ASSERT_TRUE(Stopped());
  EXPECT_EQ(State().targetText, third);
  EXPECT_EQ(Word(), u"freind");
  // Ignoring leaves the word as it stands and only moves on; here that ends the last text.
  CorrectWindow_IgnoreWord(iCorrection);
  EXPECT_FALSE(Stopped());
  EXPECT_EQ(Chars(second), u"a weird one");
  EXPECT_EQ(Chars(third), u"and freind");
}

TEST_F(SpellingCheckTest, ReplacingWithTheWordItselfHonksAndFindsItAgain) {
  const RAMReference text = Text(u"teh end");
  Check({text});
  ASSERT_EQ(Word(), u"teh");
  // With the unknown word itself as the replacement there is nothing to change, so the check must
  // neither move on nor alter the text.
  Type(u"teh");
  CorrectWindow_AddReplaceWord(iCorrection);
  EXPECT_TRUE(Stopped());
  EXPECT_EQ(Word(), u"teh");
  EXPECT_EQ(Chars(text), u"teh end");
  // The check is still waiting at this point; hiding the window is what ends it.
  Hide(iCorrection);
}

TEST_F(SpellingCheckTest, ReplaceAllReplacesLaterOccurrencesInThisCheckOnly) {
  const RAMReference text = Text(u"teh cat and teh dog. Teh end");
  Check({text});
  ASSERT_EQ(Word(), u"teh");
  // The word at hand is replaced and the pair remembered, so the later ones are changed without
  // another stop. The capital of the word found is kept: "Teh" becomes "The".
  CorrectWindow_ReplaceAll(iCorrection);
  EXPECT_FALSE(Stopped());
  EXPECT_EQ(Chars(text), u"the cat and the dog. The end");
  // The pair went with the check.
  EXPECT_EQ(list_calls::Count(iReplaceList), 0u);
  // The same misspelling in a new check has to stop again, which shows that the pair was not
  // carried over.
  const RAMReference again = Text(u"Teh again");
  Check({again});
  EXPECT_TRUE(Stopped());
  EXPECT_EQ(Word(), u"Teh");
  Hide(iCorrection);
}

TEST_F(SpellingCheckTest, IgnoreAllAndTheUsersOwnWords) {
  const RAMReference text = Text(u"zorp and zorp, then blick and Blick");
  Check({text});
  ASSERT_EQ(Word(), u"zorp");
  // The word goes into the skip list, so the second "zorp" is passed and the next stop is "blick".
  CorrectWindow_IgnoreAll(iCorrection);
  ASSERT_TRUE(Stopped());
  EXPECT_EQ(Word(), u"blick");
  EXPECT_EQ(list_calls::Count(iSkipList), 1u);
  // This word goes into the user's own list, which outlives the check. That lets the "Blick" after
  // it pass, the check ends, and the skip list is emptied with it.
  CorrectWindow_MakeUserWord(iCorrection);
  EXPECT_FALSE(Stopped());
  EXPECT_EQ(list_calls::Count(iSkipList), 0u);
  // A user's word in lower case passes capitalised, in the next check too.
  ASSERT_EQ(list_calls::Count(iSpellingList), 1u);
  EXPECT_EQ(Chars(list_calls::At(iSpellingList, 1)), u"blick");
  // Small letters in the user's list cover the word in capitals and with a capital first letter as
  // well.
  const RAMReference later = Text(u"BLICK blick Blick");
  Check({later});
  EXPECT_FALSE(Stopped());
}

TEST_F(SpellingCheckTest, AWordOfTheUsersListInLowerCasePassesCapitalised) {
  // The word is put straight into the list, so the test does not depend on the window's own way of
  // adding it.
  list_calls::AddLast(iSpellingList, Text(u"zorp"));
  const RAMReference text = Text(u"Zorp saw teh cat");
  Check({text});
  ASSERT_TRUE(Stopped());
  // Stopping at "teh" shows both that the check was running and that it had already passed "Zorp".
  EXPECT_EQ(Word(), u"teh");
  Hide(iCorrection);
}

TEST_F(SpellingCheckTest, ChecksOnlyTheSelectionAndFollowsItsEnd) {
  // Characters 10 to 29 hold "wierd" and "teh"; "freind" lies before and
  // "acheive" after.
  const std::u16string characters = u"freind ok wierd and teh cat   acheive";
  ASSERT_EQ(characters.substr(10, 20), u"wierd and teh cat   ");
  const RAMReference text = Text(characters);
  // The length comes before the start: 20 characters from 10, so the range ends before character
  // 30.
  Check({text}, 20, 10);
  ASSERT_TRUE(Stopped());
  EXPECT_EQ(Word(), u"wierd");
  // The place of the stretch in the text and the word's offset within the stretch add up to the
  // word's position in the whole text.
  EXPECT_EQ(State().targetPlace + State().targetOffset, 10);
  // "weird" is as long as "wierd", so the end of the range stays where it was.
  CorrectWindow_AddReplaceWord(iCorrection);
  ASSERT_TRUE(Stopped());
  EXPECT_EQ(Word(), u"teh");
  CorrectWindow_IgnoreWord(iCorrection);
  // "acheive" is misspelled too but lies past the range, so the check ends without reaching it.
  EXPECT_FALSE(Stopped());
  EXPECT_EQ(Chars(text), u"freind ok weird and teh cat   acheive");
}

TEST_F(SpellingCheckTest, ASelectionGrowsWithALongerReplacement) {
  // Four letters become six: the checked range grows by two.
  const RAMReference text = Text(u"freind ok thsi and teh cat   acheive");
  Check({text}, 20, 10);
  ASSERT_TRUE(Stopped());
  EXPECT_EQ(Word(), u"thsi");
  Type(u"thesis");
  CorrectWindow_AddReplaceWord(iCorrection);
  // 20 - 4 + 6 = 22. Without this the end of the range would fall two characters short of the text
  // that was selected.
  EXPECT_EQ(State().selectionLength, 22);
  ASSERT_TRUE(Stopped());
  EXPECT_EQ(Word(), u"teh");
  Hide(iCorrection);
  EXPECT_EQ(Chars(text), u"freind ok thesis and teh cat   acheive");
}

// Brings the check to a third unknown word with one entry in each of the two lists, so that
// closing the window has something to empty. The second "teh" was already replaced on the way to
// "blick" and must stay so.
TEST_F(SpellingCheckTest, ClosingTheWindowKeepsTheReplacementsAndEmptiesTheLists) {
  const RAMReference text = Text(u"teh zorp and teh blick");
  Check({text});
  ASSERT_EQ(Word(), u"teh");
  CorrectWindow_ReplaceAll(iCorrection);
  ASSERT_EQ(Word(), u"zorp");
  CorrectWindow_IgnoreAll(iCorrection);
  ASSERT_EQ(Word(), u"blick");
  ASSERT_EQ(list_calls::Count(iSkipList), 1u);
  ASSERT_EQ(list_calls::Count(iReplaceList), 1u);
  Hide(iCorrection);
  EXPECT_FALSE(Stopped());
  EXPECT_EQ(list_calls::Count(iSkipList), 0u);
  EXPECT_EQ(list_calls::Count(iReplaceList), 0u);
  EXPECT_EQ(Chars(text), u"the zorp and the blick");
}

// When nothing is suggested, the blank note is shown instead of coupons and the replacement field
// holds the unknown word itself, ready to be edited.
TEST_F(SpellingCheckTest, NoSuggestionShowsTheBlankNoteAndTheWord) {
  const RAMReference text = Text(u"qqqqxzv");
  Check({text});
  ASSERT_TRUE(Stopped());
  EXPECT_TRUE(Coupons().empty());
  EXPECT_EQ(State().couponCount, 0);
  EXPECT_TRUE(Visible(iBlankNote));
  EXPECT_EQ(Replacement(), u"qqqqxzv");
  Hide(iCorrection);
}

TEST_F(SpellingCheckTest, AnAbbreviationOffersItsExpansionAlone) {
  // The letters q, x and z are the initials of the three words, which is how the entry is found.
  list_calls::AddLast(iAbbreviationList, Text(u"quite xenial zebras"));
  const RAMReference text = Text(u"come qxz!");
  Check({text});
  ASSERT_TRUE(Stopped());
  const std::vector<std::u16string> coupons = Coupons();
  ASSERT_EQ(coupons.size(), 1u);
  // The phrase is 5 + 1 + 6 + 1 + 6 = 19 characters long; only that much of the coupon's name is
  // compared.
  EXPECT_EQ(coupons[0].substr(0, 19), u"quite xenial zebras");
  EXPECT_EQ(Replacement(), coupons[0]);
  Hide(iCorrection);
}

TEST_F(SpellingCheckTest, StartingWithoutASelectionNeedsAnIndexedList) {
  const RAMReference plain = ObjectList_NewList();
  // The text holds a misspelling, so a check that did start would stop and be noticed.
  list_calls::AddLast(plain, Text(u"teh"));
  CorrectWindow_TargetTextObject(iCorrection, plain, 0, 0);
  EXPECT_FALSE(Stopped());
  EXPECT_FALSE(OnScreen(iCorrection));
}

TEST_F(SpellingCheckTest, CouponsAreLaidOutInTheBox) {
  // Seven words: rows of 2, 2 and 3, each coupon as wide as its name.
  const RAMReference words = ObjectList_NewList();
  for (const char16_t* w : {u"a", u"bb", u"ccc", u"dddd", u"eeeee", u"ffffff", u"ggggggg"}) {
    // Each call adds the word to the list and raises the coupon count in the checking state;
    // nothing is laid out until MakeAllCoupons runs.
    MakeCorrectionCoupon(Text(w), words, 0);
  }
  ASSERT_EQ(State().couponCount, 7);
  MakeAllCoupons(words);
  Box box{};
  // The view writes its box into this variable, whose address is passed as an argument word.
  Send(iCouponBox, operation_ContentBox, Arguments(HostWord(&box)));
  const int32_t W = box.right - box.left, H = box.bottom - box.top;
  for (uint32_t i = 1; i <= 12; ++i) {
    const RAMReference coupon = list_calls::At(iCorrectionList, i);
    // The coupons past the seventh must be hidden, or names from an earlier stop would remain on
    // show.
    EXPECT_EQ(Visible(coupon), i <= 7) << i;
    if (i > 7) continue;
    Dot origin{};
    Send(coupon, operation_RelativeOrigin, Arguments(HostWord(&origin)));
    // The expected origin depends on the coupon's own width, so the width is asked for before the
    // place is worked out.
    const int32_t width = int32_t(Send(coupon, operation_ContentWidth));
    EXPECT_EQ(origin.h, CouponCentre(7, i, W, H, width).h) << i;
    EXPECT_EQ(origin.v, CouponCentre(7, i, W, H, width).v) << i;
    EXPECT_EQ(Chars(RAMReference(Send(coupon, operation_Name))), Chars(list_calls::At(words, i)));
  }
  // Longer names make wider coupons.
  EXPECT_LT(Send(list_calls::At(iCorrectionList, 1), operation_ContentWidth),
            Send(list_calls::At(iCorrectionList, 7), operation_ContentWidth));
  // A coupon of nothing adds nothing.
  MakeCorrectionCoupon(Text(u"   "), words, 7);
  EXPECT_EQ(State().couponCount, 7);
}

TEST_F(SpellingCheckTest, ChoosesTheEditableTextFieldsOfAScene) {
  const NewViewableParameters parameters{0, {0, 0}};
  // Makes a view of the given class and sets its editable flag explicitly, so that the class and
  // the flag can be varied one at a time.
  const auto field = [&](ClassNumber kind, bool editable) {
    const RAMReference view = Object_NewTransient(kind, HostWord(&parameters));
    Send(view, operation_SetEditable, Arguments(editable ? 1u : 0u));
    return view;
  };
  // Class 195 is taken only when editable. Classes 253 and 53 are left out even though they are
  // set editable, so the flag alone is not enough.
  const RAMReference editable = field(ClassNumber{195}, true), readOnly = field(ClassNumber{195}, false),
                     time = field(ClassNumber{253}, true), delegating = field(ClassNumber{53}, true),
                     second = field(ClassNumber{195}, true);
  const RAMReference list = ObjectList_NewList();
  SpellingIterator iterator{list};
  // The last entry is no view at all and has to be passed over without harm. The answer is 0 for
  // every entry, whether taken or not.
  for (RAMReference view : {editable, readOnly, time, delegating, second, Text(u"not a view")})
    EXPECT_EQ(SpellSubview(view, &iterator), 0u);
  ASSERT_EQ(list_calls::Count(list), 2u);
  // The chosen fields keep the order in which they were visited.
  EXPECT_EQ(list_calls::At(list, 1), editable);
  EXPECT_EQ(list_calls::At(list, 2), second);
}

TEST_F(SpellingCheckTest, TheToolStaysForTheWindowAndTheKeyboard) {
  const Keepers inWindow = SpellingTool_Keepers(iReplaceWord);
  EXPECT_TRUE(SpellingTool_KeepsTool(iReplaceWord, inWindow));
  EXPECT_TRUE(SpellingTool_KeepsTool(iCorrection, SpellingTool_Keepers(iCorrection)));
  // The keyboard is tested only when there is one.
  if (!iDefaultKeyboard.IsNil()) {
    EXPECT_TRUE(SpellingTool_KeepsTool(iDefaultKeyboard, SpellingTool_Keepers(iDefaultKeyboard)));
  }
  // A view in no window: a card's field, say.
  const NewViewableParameters parameters{0, {0, 0}};
  const RAMReference elsewhere = Object_NewTransient(ClassNumber{195}, HostWord(&parameters));
  EXPECT_FALSE(SpellingTool_KeepsTool(elsewhere, SpellingTool_Keepers(elsewhere)));
  // Taking over twice keeps the tool that was in force the first time.
  ASSERT_TRUE(SpellingTool_SavedTouchTool(iTouchMe).IsNil());
  // The tool in force is noted first, because the next call puts iTouchMe in its place.
  const RAMReference before = IndexicalByName("iTouchTool");
  SpellingTool_BeginTool(iTouchMe);
  EXPECT_EQ(SpellingTool_SavedTouchTool(iTouchMe), before);
  EXPECT_EQ(IndexicalByName("iTouchTool"), iTouchMe);
  // By now iTouchMe is itself the tool in force. Saving again would record it as its own
  // predecessor, and the real tool could no longer be given back.
  SpellingTool_BeginTool(iTouchMe);
  EXPECT_EQ(SpellingTool_SavedTouchTool(iTouchMe), before);
  // (A touch elsewhere giving it back is seen in the running simulator.)
}

}  // namespace

namespace {

// Builds on the check fixture for its helpers and for the flag its constructor clears, and adds
// the info window's message and a scene with a button in it.
class SpellingButtonTest : public SpellingCheckTest {
 protected:
  // The text of the info window's first field (its message).
  static std::u16string InfoText() {
    const RAMReference fields = InfoWindow_InfoFields(iInfoWindow);
    // A marker that no real message equals, so a window without fields is not mistaken for one
    // with an empty text.
    if (fields.IsNil() || list_calls::Count(fields) == 0) return u"<none>";
    return Chars(list_calls::At(fields, 1));
  }
  static RAMReference NewButtonIn(RAMReference scene) {
    const NewStampParameters at{0, scene.Value(), {0, 0}};
    return Object_NewTransient(kStartSpellingButtonClass, HostWord(&at));
  }
  static RAMReference NewScene() {
    const NewViewableParameters parameters{0, {0, 0}};
    return Object_NewTransient(ClassNumber{277}, HostWord(&parameters));
  }
};

TEST_F(SpellingButtonTest, ASceneWithoutEditableTextSaysSoAndStartsNoCheck) {
  const RAMReference scene = NewScene();
  const RAMReference before = iCurrentScene;
  // The action is run with the new scene as the current one. The old scene is put back right after
  // the call, before anything is looked at, so the change does not reach further than the action.
  iCurrentScene = scene;
  StartSpellingButton_Action(NewButtonIn(scene));
  iCurrentScene = before;
  EXPECT_FALSE(Stopped());
  EXPECT_FALSE(OnScreen(iCorrection));
  EXPECT_TRUE(OnScreen(iInfoWindow));
  EXPECT_EQ(InfoText(), Chars(iNoTextObjects));
}

TEST_F(SpellingButtonTest, AFinishedCheckSaysItIsDone) {
  // With no unknown word the check runs to its end within this call, and the message is the only
  // thing the user sees of it.
  Check({Text(u"all spelled right")});
  EXPECT_FALSE(Stopped());
  EXPECT_TRUE(OnScreen(iInfoWindow));
  EXPECT_EQ(InfoText(), Chars(iDoneText));
}

TEST_F(SpellingButtonTest, APressedOptionalButtonShowsItsStandardLabelAtItsNextIdle) {
  struct Find {
    RAMReference found;
  } find;
  // The callback captures nothing, so the result travels through the pointer argument. It answers
  // 0 for each view, and if several match, the last one visited is kept.
  Viewable_EachSubview(
      iCorrection,
      [](RAMReference view, void* p) -> uint32_t {
        if (!view.IsNil() && Object_Implements(view, kOptionalActionButtonClass)) static_cast<Find*>(p)->found = view;
        return 0;
      },
      &find);
  const RAMReference button = find.found;
  ASSERT_FALSE(button.IsNil());
  const RAMReference standard(Send(button, operation_StandardText));
  ASSERT_FALSE(standard.IsNil());
  // A label other than the standard one, so that both leaving it and putting it back can be seen.
  Send(button, operation_SetName, Arguments(Text(u"pressed").Value()));
  // Not pressed: the label stays, and the idle asks again within 500 ms.
  EXPECT_EQ(OptionalActionButton_Idle(button, 60000), kOptionalButtonIdle);
  EXPECT_EQ(Chars(RAMReference(Send(button, operation_Name))), u"pressed");
  // The idle answers the shorter of the time it was given and its own interval, so 100 stays 100
  // while 60000 is cut down.
  EXPECT_EQ(OptionalActionButton_Idle(button, 100), 100u);
  Send(button, operation_SetIsButtonDown, Arguments(1u));
  EXPECT_EQ(OptionalActionButton_Idle(button, 60000), kOptionalButtonIdle);
  EXPECT_EQ(Chars(RAMReference(Send(button, operation_Name))), Chars(standard));
  // The idle that restores the label also releases the button, so the one after it would again
  // leave the label alone.
  EXPECT_EQ(Send(button, operation_IsButtonDown), 0u);
}

}  // namespace
