/*
 * Runs a spelling check as a series of short runs that stop at a word and later resume.
 * CorrectWindow_TargetTextObject stores the texts to check in iChecking and starts the first run;
 * CorrectWindow_CorrectSpelling opens the dictionaries around RunCheck, which saves the word's
 * place in iChecking and returns while the user decides. Each user action changes the text, a word
 * list or the saved offset and then calls CorrectWindow_CorrectSpelling again.
 * CorrectWindow_MommyImScared clears the state when the texts run out or the window is hidden.
 */
#include "Applications/Wordsleuth/CorrectWindow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Applications/Wordsleuth/CheckingState.h"
#include "Applications/Wordsleuth/CorrectionCoupon.h"
#include "Applications/Wordsleuth/Engine/SpellHost.h"
#include "Applications/Wordsleuth/IndexedList.h"
#include "Applications/Wordsleuth/SpellingAsking.h"
#include "Applications/Wordsleuth/SpellingDictionary.h"
#include "Applications/Wordsleuth/WordMatching.h"
#include "Applications/Wordsleuth/WordsleuthCodeWords.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Input/AcceptsTyping.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Announcements/InfoWindow.h"
#include "ViewSystem/TextEditing/TextStyle.h"

#define TAVEL_GENERATED_HEADER "CorrectWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kCorrectWindowClass == CorrectWindow_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCorrection;
// The window's parts, its texts and the spelling tool; found by name by the
// check's other classes.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTouchMe;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iContextField;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iUnknownWord;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iReplaceWord;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCouponBox;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCorrectionList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBlankNote;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iUnknownCoupon;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDoneText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iVirgin;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iVirginText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLotsaDotsaText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNoTextObjects;

using namespace spelling_asking;

namespace {

using namespace wordsleuth_code_words;
using native_routine_table::I;
using native_routine_table::P;
using A = const ArgumentWords&;

// HideCorrectionWindow is no method of the class, so it has a code of its own and is registered
// apart from the method table.
inline constexpr CodeWord kHideCorrectionWindowCode = kCorrectWindowFirst + 19;

// A no-break space (0xA0) counts as white too, so CutStretch may end a stretch just after one.
bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0; }

std::vector<char16_t> CharactersOf(RAMReference text) {
  const uint32_t n = Exists(text) ? HasText_TextLength(text) : 0;
  std::vector<char16_t> characters(n);
  TextRange range{0, n};
  if (n != 0) CopyTextRangeToBuffer(text, &range, characters.data());
  // The copy takes the range by pointer, so its length is read again afterwards and the buffer
  // trimmed to it.
  characters.resize(range.length);
  return characters;
}

// A text that is nil or gone counts as empty, which spares the callers a test.
uint32_t LengthOf(RAMReference text) { return Exists(text) ? HasText_TextLength(text) : 0; }

void DestroyIfThere(RAMReference object) {
  if (Exists(object)) Object_Destroy(object);
}

// The introduction shown on the very first check: its window holds the
// text (iVirginText).
void ShowIntroduction() {
  if (!Exists(iVirgin)) return;
  Show(iVirgin);
  // The delay below holds up this code, so the window is drawn before it starts.
  RedrawNow();
  DelayMilliseconds(kVirginMilliseconds);
  Hide(iVirgin);
}

// The stretch as the window shows it: the word bold in its stretch, the
// white space at either end gone and dots before and after.
void ShowInContext(RAMReference stretch, uint32_t wordStart, uint32_t wordLength, RAMReference word) {
  // Works on a copy, destroyed below, because the stretch itself must stay as the engine saw it.
  const RAMReference shown = CopyPlainText(stretch);
  const RAMReference bold = iBook12Bold;
  const TextRange wordRange{wordStart, wordLength};
  // Marked before the white space goes, as wordStart counts from the untrimmed stretch. With two
  // leading spaces and the word at 2, stripping first would move the word to 0 and the bold would
  // land two characters late.
  if (Exists(bold)) Text_MarkTextRange(shown, &wordRange, bold);
  StripLeadingWhitespace(shown);
  StripTrailingWhitespace(shown);
  const RAMReference dots = iLotsaDotsaText;
  if (Exists(dots)) {
    const TextRange all{0, LengthOf(dots)};
    InsertTextRange(shown, LengthOf(shown), dots, &all);
    InsertTextRange(shown, 0, dots, &all);
  }
  const RAMReference context = iContextField;
  if (Exists(context)) ReplaceText(context, shown);
  Object_Destroy(shown);
  const RAMReference unknown = iUnknownWord;
  if (Exists(unknown)) ReplaceText(unknown, word);
}

RAMReference ReplacementField() { return iReplaceWord; }

// The user's actions show the busy indicator first.
void Busy() {
  ShowBusy();
  DriveBusyCursor();
}

// Replace and replace-all refuse a replacement that is the word itself.
bool ReplacementIsTheWord() {
  // False when either text is gone; the action then goes on to the methods it calls, which make
  // their own tests.
  const RAMReference unknown = iUnknownWord, replacement = ReplacementField();
  return Exists(unknown) && Exists(replacement) && IsTextIdentical(unknown, replacement);
}

// Moves the point in the stretch where the next run starts looking: an offset of 6 and a word of 3
// characters give 9.
void AddToOffset(int32_t amount) {
  CheckingFields state = ReadChecking(iChecking);
  state.targetOffset += amount;
  WriteChecking(iChecking, state);
}

// The text item i of the check list copied near the window; nil when the
// item cannot be copied.
RAMReference CopyOfItem(RAMReference self, RAMReference item) {
  RAMReference copy;
  // A failure is caught here and turned into nil, so one text that cannot be copied is passed over
  // instead of ending the check.
  const RAMReference failure = Try([&] { copy = CopyTextNear(item, self); });
  return failure.IsNil() && Exists(copy) ? copy : nilObject;
}

// Lower-case characters, for the order of the replace-all pairs.
std::u16string Folded(RAMReference text) {
  std::u16string folded;
  // Only A to Z are folded, by adding 32; an accented capital keeps its code.
  for (const char16_t c : CharactersOf(text)) folded.push_back(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
  return folded;
}

// Adds the text where it keeps the list in order of its characters (a
// sorted list sorts it itself).
void AddInOrder(RAMReference list, RAMReference text) {
  if (Is(list, kSortedListClass)) {
    Tell(list, operation_AddSorted, Arguments(text.Value()));
    return;
  }
  // The key is the whole text, so for a pair it takes in the newline and the replacement as well
  // as the word.
  const std::u16string key = Folded(text);
  const uint32_t count = list_calls::Count(list);
  // Positions count from 1. The search passes entries that are equal or lower, so an equal entry
  // goes in after those already there. With "adn" and "teh" in the list, "hte" passes the first,
  // stops at the second and goes in at 2.
  uint32_t at = 1;
  while (at <= count && Folded(list_calls::At(list, at)) <= key) ++at;
  if (at > count)
    list_calls::AddLast(list, text);
  else
    Tell(list, operation_AddAt, Arguments(at, text.Value()));
}

// What RunCheck does next. Ending with kWaiting leaves the window up for the user; ending with
// another value closes the check.
enum class Step { kNextText, kChecking, kDone, kWaiting };

// The check proper (the dictionary open around it).
void RunCheck(RAMReference self) {
  // The outer loop fetches a text or takes up the saved one, and the inner loop goes through it
  // stretch by stretch. place is where the stretch starts in the working copy, offset where to
  // look within it, and advance how far to move before the next stretch.
  CheckingFields state = ReadChecking(iChecking);
  const bool selection = state.selectionLength != 0;
  int32_t selectionEnd = state.startOfSelection + state.selectionLength;
  int32_t advance = 0;
  Step step = Step::kNextText;
  while (step == Step::kNextText) {
    DriveBusyCursor();
    state = ReadChecking(iChecking);
    // Nonzero asks for the next text of the list; 0 means a run stopped in a text, and its working
    // copy, place and offset are used again.
    if (state.firstCheck != 0) {
      const RAMReference list = state.checkList;
      if (!Exists(list)) break;
      const uint32_t i = IndexedList_CurrentListIndex(list);
      // Past the last text, the loop ends with step still kNextText, which leads to the closing
      // part below.
      if (i == 0 || i > list_calls::Count(list)) break;
      const RAMReference item = list_calls::At(list, i);
      if (!Exists(item)) break;
      // Moved on before the copy is tried: after a failed copy the loop starts over, and with the
      // old index it would meet the same text forever.
      IndexedList_SetCurrentListIndex(list, i + 1);
      const RAMReference copy = CopyOfItem(self, item);
      if (copy.IsNil()) continue;
      advance = 0;
      state.targetText = item;
      state.targetContents = copy;
      // Replacements are made in this copy, and CorrectWindow_DoReplaceWord then carries them to
      // the text itself.
      state.targetPlace = selection ? state.startOfSelection : 0;
      state.targetOffset = 0;
      state.targetLength = 0;
      state.firstCheck = 0;
      WriteChecking(iChecking, state);
    }
    const RAMReference contents = state.targetContents;
    if (!Exists(contents)) break;
    int32_t place = state.targetPlace, offset = state.targetOffset;
    // A selection ends the check at its own end, even when the text goes on.
    int32_t end = selection ? selectionEnd : int32_t(LengthOf(contents));
    step = Step::kChecking;
    while (step == Step::kChecking) {
      const int32_t p = place + advance;
      if (p >= end) {
        state = ReadChecking(iChecking);
        // Saved so that the next turn of the outer loop fetches another text rather than resuming
        // this one.
        state.firstCheck = 1;
        WriteChecking(iChecking, state);
        step = Step::kNextText;
        break;
      }
      DriveBusyCursor();
      place = p;
      // An offset belongs to one stretch, so moving to a new one resets it. After a resume or a
      // known word advance is 0, and the same stretch is searched from the offset on.
      if (advance != 0) offset = 0;
      // In a text of 300 characters the first stretch takes 112. If 109 of them are kept, the next
      // starts at 109 and again takes 112 of the 191 left.
      const uint32_t n = uint32_t(std::min<int32_t>(end - place, int32_t(kLongestStretch)));
      const TextRange taken{uint32_t(place), n};
      const RAMReference stretch = CopyTextRange(contents, &taken, self);
      const std::vector<char16_t> characters = CharactersOf(stretch);
      const uint32_t kept = CutStretch(characters.data(), uint32_t(characters.size()));
      // The tail goes so that a word cut off by the length limit is not checked as a half; it
      // comes back whole at the start of the next stretch.
      if (kept < characters.size()) {
        const TextRange cut{kept, uint32_t(characters.size()) - kept};
        DeleteTextRange(stretch, &cut);
      }
      // A stretch that isn't empty keeps at least one character, so the check moves forward.
      advance = int32_t(kept);
      int32_t ws = 0, wl = 0;
      // True means no word to stop at was found from the offset on, so the next turn moves past
      // this stretch.
      if (CorrectWindow_DoIGetASpellingAwardMommy(self, stretch, offset, &ws, &wl)) {
        Object_Destroy(stretch);
        continue;
      }
      const TextRange wordRange{uint32_t(ws), uint32_t(wl)};
      const RAMReference word = CopyTextRange(stretch, &wordRange, self);
      if (IsUserWord(word) || IsUncorrectable(word)) {
        // Stays in the same stretch and looks on behind the word: found at 4 with 3 characters, it
        // gives an offset of 7.
        advance = 0;
        offset = ws + wl;
        Object_Destroy(word);
        Object_Destroy(stretch);
        continue;
      }
      const RAMReference replacement = NewText();
      // A word with a standing replacement is changed without asking; for others the window is
      // filled with suggestions and the run stops.
      const bool automatic = IsReplaceWord(word, replacement);
      if (!automatic) CorrectWindow_GetFirstCorrection(self, word, replacement);
      ShowInContext(stretch, uint32_t(ws), uint32_t(wl), word);
      // Must come before the automatic replacement, which takes its new text from the field and
      // not from this variable.
      TryThisWord(replacement);
      // Read again because CorrectWindow_GetFirstCorrection stores the coupon count in iChecking;
      // writing back the earlier record would undo that.
      state = ReadChecking(iChecking);
      state.targetContents = contents;
      // Place and offset are kept apart: the word starts at their sum in the working copy, while a
      // resumed run takes the stretch again from the place.
      state.targetPlace = place;
      state.targetOffset = ws;
      state.targetLength = wl;
      WriteChecking(iChecking, state);
      if (automatic) {
        CorrectWindow_DoReplaceWord(self);
        place += int32_t(LengthOf(replacement));
        // The replacement may be longer or shorter than the word, so the end is measured anew.
        end = int32_t(LengthOf(contents));
        // The replacement moved the selection's end with the text.
        state = ReadChecking(iChecking);
        if (selection) selectionEnd = state.startOfSelection + state.selectionLength;
        advance = 0;
      } else {
        // Ends both loops and leaves the working copy alive in iChecking for the user's next
        // action.
        step = Step::kWaiting;
      }
      Object_Destroy(replacement);
      Object_Destroy(word);
      Object_Destroy(stretch);
    }
  }
  if (step != Step::kWaiting) {
    Hide(self);
    CorrectWindow_MommyImScared(self);
    ShowSpellingInfo(iDoneText);
  }
}

// Runs later than the code that asks for it: the Reinitialize method queues it by its code number.
void HideCorrectionWindow(RAMReference window) { Hide(window); }

// Each entry adapts the framework's untyped argument words to a typed function, with 0 as the
// result where there is none. Listing the operations and installing the routines both use this
// table and the same first code.
const ContactMethod kCorrectWindowMethods[] = {
    {operation_AboutToHide.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Clears the check before the inherited method runs; the touch tool, set when the window
       // was about to show, is put back last.
       CorrectWindow_MommyImScared(Ref(s));
       InheritedFrom(kCorrectWindowClass, Ref(s), operation_AboutToHide, a);
       RestoreTouchTool();
       return 0;
     },
     "CorrectWindow_AboutToHide"},
    {operation_Reinitialize.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InheritedFrom(kCorrectWindowClass, Ref(s), operation_Reinitialize, a);
       // The window's reference travels as the argument word and comes back to
       // HideCorrectionWindow as its window.
       Semaphore_RunSoon(true, TransitionVector{kHideCorrectionWindowCode, 0}, uint32_t(s));
       return 0;
     },
     "CorrectWindow_Reinitialize"},
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InheritedFrom(kCorrectWindowClass, Ref(s), operation_AboutToShow, a);
       const RAMReference tool = iTouchMe;
       if (Exists(tool)) Intrinsic(intrinsic_SetTool, tool.Value());
       return 0;
     },
     "CorrectWindow_AboutToShow"},
    {operation_AddReplaceWord.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CorrectWindow_AddReplaceWord(Ref(s)), 0; },
     "CorrectWindow_AddReplaceWord"},
    {operation_IgnoreWord.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CorrectWindow_IgnoreWord(Ref(s)), 0; },
     "CorrectWindow_IgnoreWord"},
    {operation_MakeUserWord.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CorrectWindow_MakeUserWord(Ref(s)), 0; },
     "CorrectWindow_MakeUserWord"},
    {operation_IgnoreAll.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CorrectWindow_IgnoreAll(Ref(s)), 0; },
     "CorrectWindow_IgnoreAll"},
    {operation_ReplaceAll.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CorrectWindow_ReplaceAll(Ref(s)), 0; },
     "CorrectWindow_ReplaceAll"},
    {operation_SpellSelection.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CorrectWindow_SpellSelection(Ref(s)), 0; },
     "CorrectWindow_SpellSelection"},
    {operation_TargetTextObject.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CorrectWindow_TargetTextObject(Ref(s), Ref(a.words[0]), I(a.words[1]), I(a.words[2])), 0;
     },
     "CorrectWindow_TargetTextObject"},
    {operation_AddWordTo.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return CorrectWindow_AddWordTo(Ref(s), Ref(a.words[0])), 0; },
     "CorrectWindow_AddWordTo"},
    {operation_AddReplacementTo.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CorrectWindow_AddReplacementTo(Ref(s), Ref(a.words[0])), 0;
     },
     "CorrectWindow_AddReplacementTo"},
    {operation_DoIGetASpellingAwardMommy.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A zero argument word is passed on as a null pointer, and the truth value comes back as 1
       // or 0.
       return CorrectWindow_DoIGetASpellingAwardMommy(Ref(s), Ref(a.words[0]), I(a.words[1]),
                                                      a.words[2] == 0 ? nullptr : P<int32_t>(a.words[2]),
                                                      a.words[3] == 0 ? nullptr : P<int32_t>(a.words[3]))
                  ? 1
                  : 0;
     },
     "CorrectWindow_DoIGetASpellingAwardMommy"},
    {operation_GetFirstCorrection.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CorrectWindow_GetFirstCorrection(Ref(s), Ref(a.words[0]), Ref(a.words[1])), 0;
     },
     "CorrectWindow_GetFirstCorrection"},
    {operation_MommyImScared.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CorrectWindow_MommyImScared(Ref(s)), 0; },
     "CorrectWindow_MommyImScared"},
    {operation_CorrectSpelling.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CorrectWindow_CorrectSpelling(Ref(s)), 0; },
     "CorrectWindow_CorrectSpelling"},
    {operation_DoReplaceWord.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CorrectWindow_DoReplaceWord(Ref(s)), 0; },
     "CorrectWindow_DoReplaceWord"},
};

const ImageIndexical kIndexicals[] = {
    {"iCorrection", &iCorrection},
    {"iTouchMe", &iTouchMe},
    {"iContextField", &iContextField},
    {"iUnknownWord", &iUnknownWord},
    {"iReplaceWord", &iReplaceWord},
    {"iCouponBox", &iCouponBox},
    {"iCorrectionList", &iCorrectionList},
    {"iBlankNote", &iBlankNote},
    {"iUnknownCoupon", &iUnknownCoupon},
    {"iDoneText", &iDoneText},
    {"iVirgin", &iVirgin},
    {"iVirginText", &iVirginText},
    {"iLotsaDotsaText", &iLotsaDotsaText},
    {"iNoTextObjects", &iNoTextObjects},
};

}  // namespace

void ShowSpellingInfo(RAMReference text) {
  if (!Exists(iInfoWindow) || !Exists(text)) return;
  InfoWindow_SetInfoTopic(iInfoWindow, nilObject);
  InfoWindow_PopulateTextFields(InfoWindow_InfoFields(iInfoWindow), text);
  Show(iInfoWindow);
}

uint32_t CutStretch(const char16_t* characters, uint32_t n) {
  // Starts at 1, so a line feed at the front is passed and the result can't be 0 for it. "one", a
  // line feed and "two" give 3; the next stretch then begins with the line feed and goes on
  // through it.
  for (uint32_t f = 1; f < n; ++f)
    if (characters[f] == u'\n') return f;
  // Cuts behind the last white space: "the teh ca" has it at 7, so 8 characters are kept and "ca"
  // waits for the next stretch. Without white space k reaches 0 and all n are kept, or the check
  // could not get past a long run of letters.
  uint32_t k = n;
  while (k > 0 && !IsWhite(characters[k - 1])) --k;
  return k > 0 ? k : n;
}

void CorrectWindow_TargetTextObject(RAMReference self, RAMReference list, int32_t selectionLength,
                                    int32_t selectionStart) {
  CheckingFields state = ReadChecking(iChecking);
  state.selectionLength = selectionLength;
  state.startOfSelection = selectionStart;
  WriteChecking(iChecking, state);
  // The list's class is tested only when there is no selection; a caller that gives a selection
  // must pass an indexed list itself.
  if (selectionLength == 0 && !IsIndexedList(list)) {
    Honk();
    return;
  }
  // The clean-up in the AboutToHide method destroys the list held in iChecking, so the new list is
  // stored only after the window is hidden.
  Hide(self);
  state.checkList = list;
  state.firstCheck = 1;
  IndexedList_SetCurrentListIndex(list, 1);
  const bool first = state.firstTimeEver;
  // Stored as false before the introduction is shown, so that later checks skip it.
  state.firstTimeEver = false;
  WriteChecking(iChecking, state);
  Hide(iInfoWindow);
  if (first) ShowIntroduction();
  CorrectWindow_CorrectSpelling(self);
}

void CorrectWindow_SpellSelection(RAMReference self) {
  const RAMReference target = CurrentTypingTarget();
  // The replacement field belongs to the check's own window and is refused as a text to check.
  if (!Exists(target) || Same(target, ReplacementField())) {
    Honk();
    return;
  }
  // The check takes over this list and destroys it in CorrectWindow_MommyImScared.
  const RAMReference list = NewIndexedListNear(self);
  list_calls::AddLast(list, target);
  TextRange range{};
  // The target fills in the range through the pointer. A length of 0, with nothing selected, has
  // the whole text checked from its start, whatever the range's start says.
  Tell(target, operation_SelectedRange, Arguments(HostWord(&range)));
  Hide(iKeyboard);
  RedrawNow();
  CorrectWindow_TargetTextObject(self, list, int32_t(range.length), int32_t(range.start));
}

// Dictionaries and engine memory are held for one run, not while the user thinks. A failure in
// RunCheck is caught so that both are given back, in the reverse order of their opening, and is
// then raised again for the caller.
void CorrectWindow_CorrectSpelling(RAMReference self) {
  const RAMReference dictionary = iSpellingDictionary;
  spell_host::InitializeMemoryBlocks();
  if (Exists(dictionary)) SpellingDictionary_OpenDictionaries(dictionary);
  ShowBusy();
  const RAMReference failure = Try([&] { RunCheck(self); });
  HideBusy();
  if (Exists(dictionary)) SpellingDictionary_CloseDictionaries(dictionary);
  spell_host::DestroyMemoryBlocks();
  if (!failure.IsNil()) Fail(failure);
}

bool CorrectWindow_DoIGetASpellingAwardMommy(RAMReference, RAMReference stretch, int32_t offset, int32_t* wordStart,
                                             int32_t* wordLength) {
  // Without a dictionary each stretch passes as correct, and the check runs through to its end.
  if (!Exists(iSpellingDictionary)) return true;
  // The dictionary answers true when it has found a word to stop at, hence the negation.
  return !SpellingDictionary_SpellLotsOStuff(iSpellingDictionary, stretch, offset, wordStart, wordLength);
}

void CorrectWindow_DoReplaceWord(RAMReference) {
  CheckingFields state = ReadChecking(iChecking);
  const RAMReference target = state.targetText, contents = state.targetContents, field = ReplacementField();
  if (!Exists(target) || !Exists(contents) || !Exists(field)) return;
  const int32_t r = int32_t(HasText_TextLength(field));
  // Keeps the selection's end on the same text: putting "a lot" for "alot" turns a selection of 20
  // characters into 21.
  if (r != state.targetLength && state.selectionLength != 0) {
    state.selectionLength += r - state.targetLength;
    WriteChecking(iChecking, state);
  }
  const TextRange range{uint32_t(state.targetPlace + state.targetOffset), uint32_t(state.targetLength)};
  TextRange extent{};
  // Fetched before the replacement, while the old word is still there to ask about.
  const RAMReference mark = HasText_TextRangeMark(contents, &range, &extent);
  ReplaceTextRange(contents, &range, field);
  if (Exists(mark)) {
    // The old style goes over the new length r, not over the length of the word replaced.
    const TextRange replaced{range.start, uint32_t(r)};
    Text_MarkTextRange(contents, &replaced, mark);
  }
  // The text is brought level with the working copy, which stays the one the check goes on
  // reading.
  ReplaceText(target, contents);
}

// Drops what the check holds. A repeated call finds the copy and the list already nil and destroys
// neither again. The selection and the two first-time flags are left as they are.
void CorrectWindow_MommyImScared(RAMReference) {
  CheckingFields state = ReadChecking(iChecking);
  DestroyIfThere(state.targetContents);
  state.targetContents = nilObject;
  // Emptying both lists limits ignore-all and replace-all to the check in which they were chosen.
  Tell(iSkipList, operation_DestroyContents);
  Tell(iReplaceList, operation_DestroyContents);
  state.targetText = nilObject;
  state.targetPlace = state.targetOffset = state.targetLength = 0;
  if (Exists(state.checkList)) {
    // The list's items are the user's own texts. They are let go before the list is destroyed, as
    // the check owns the list but not them.
    Tell(state.checkList, operation_SetCount, Arguments(0u));
    Object_Destroy(state.checkList);
  }
  state.checkList = nilObject;
  state.couponCount = 0;
  WriteChecking(iChecking, state);
  const RAMReference field = ReplacementField();
  if (Exists(field)) Hide(AskObject(field, operation_DefaultKeyboard));
  IntrinsicIfEntered(intrinsic_DirtyAll);
}

void CorrectWindow_AddWordTo(RAMReference, RAMReference list) {
  const RAMReference unknown = iUnknownWord;
  if (!Exists(list) || !Exists(unknown)) return;
  // A fresh copy is made for the list, so the window's own text keeps its punctuation.
  const RAMReference word = CopyTextNear(unknown, list);
  StripPunctuation(word);
  Tell(list, operation_AddTo, Arguments(word.Value()));
}

void CorrectWindow_AddReplacementTo(RAMReference, RAMReference list) {
  const RAMReference unknown = iUnknownWord, field = ReplacementField();
  if (!Exists(list) || !Exists(unknown) || !Exists(field)) return;
  // Builds one text of two lines, the word and then its replacement: "teh", a newline, "the".
  const RAMReference pair = CopyTextNear(unknown, list);
  StripPunctuation(pair);
  const RAMReference replacement = CopyPlainText(field);
  StripPunctuation(replacement);
  const char16_t newline = u'\n';
  AppendCharacters(pair, &newline, 1);
  const TextRange all{0, LengthOf(replacement)};
  InsertTextRange(pair, LengthOf(pair), replacement, &all);
  Object_Destroy(replacement);
  AddInOrder(list, pair);
}

void CorrectWindow_AddReplaceWord(RAMReference self) {
  Busy();
  if (ReplacementIsTheWord())
    Honk();
  else
    CorrectWindow_DoReplaceWord(self);
  // The offset is unchanged, so the new word is itself checked. After a refusal the run comes to
  // the same word again.
  CorrectWindow_CorrectSpelling(self);
}

void CorrectWindow_ReplaceAll(RAMReference self) {
  Busy();
  if (ReplacementIsTheWord()) {
    Honk();
  } else {
    CorrectWindow_AddReplacementTo(self, iReplaceList);
    CorrectWindow_DoReplaceWord(self);
    // Steps over the replacement by its own length, since it now stands in the text where the word
    // was.
    AddToOffset(int32_t(LengthOf(ReplacementField())));
  }
  CorrectWindow_CorrectSpelling(self);
}

void CorrectWindow_IgnoreWord(RAMReference self) {
  // With the option key down, ignoring one word becomes ignoring it throughout.
  if (OptionKeyDown()) {
    CorrectWindow_IgnoreAll(self);
    return;
  }
  Busy();
  // The text is unchanged here, so the step is the length of the word itself.
  AddToOffset(ReadChecking(iChecking).targetLength);
  CorrectWindow_CorrectSpelling(self);
}

void CorrectWindow_IgnoreAll(RAMReference self) {
  Busy();
  CorrectWindow_AddWordTo(self, iSkipList);
  AddToOffset(ReadChecking(iChecking).targetLength);
  CorrectWindow_CorrectSpelling(self);
}

void CorrectWindow_MakeUserWord(RAMReference self) {
  Busy();
  CorrectWindow_AddWordTo(self, iSpellingList);
  // No step is added to the offset: the run looks at the same word again, this time with the word
  // added to the list.
  CorrectWindow_CorrectSpelling(self);
}

std::span<const SystemMethod> CorrectWindowOperations() {
  // Static, so the span returned still points at live entries after the call.
  static constexpr auto entries = MethodEntries(kCorrectWindowMethods, kCorrectWindowFirst);
  return entries;
}

void InstallCorrectWindowRoutines() {
  InstallMethods(kCorrectWindowMethods, kCorrectWindowFirst);
  NativeCodeTable::RegisterSystemRoutine(kHideCorrectionWindowCode, [](ArgumentWord window, A, uint32_t) -> ArgumentWord {
    HideCorrectionWindow(Ref(window));
    return 0;
  });
  NativeCodeTable::RegisterRoutineName("HideCorrectionWindow", kHideCorrectionWindowCode);
  RegisterImageIndexicals(kIndexicals);
}
