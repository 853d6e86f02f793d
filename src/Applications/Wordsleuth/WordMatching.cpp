/*
 * Decides whether a word is known, has a fixed replacement or abbreviates a phrase, by comparing
 * it with the system's word lists. Each of these questions works on a copy with the outer
 * punctuation cut off, so the caller's word is not changed. CaseCompare does the matching and
 * reports the word's case, which ForceCase then applies to a replacement. Case and punctuation are
 * found by walking the text in runs, with a small struct that carries the findings from one run to
 * the next.
 */
#include "Applications/Wordsleuth/WordMatching.h"

#include <string>

#include "Applications/Features/Autocompletion/WordGuessList.h"
#include "BuildingBlocks/Text/Character.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/SystemCaseConverter.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iSkipList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iReplaceList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSpellingList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCityNames;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iGivenNames;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSurnames;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPostalRegionNames;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iAbbreviationList;

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The function may be called several times for one text, so anything it must remember between runs
// belongs in the parameter.
void EachRun(RAMReference text, TextRunFunction function, void* parameter) {
  const TextRange all{0, HasText_TextLength(text)};
  HasText_EachTextRunInRange(text, &all, nilObject, function, parameter);
}

uint32_t CaseRun(const char16_t* characters, uint32_t count, RAMReference style, void* parameter) {
  return DoCase(characters, count, style, parameter);
}
uint32_t StripRun(const char16_t* characters, uint32_t count, RAMReference style, void* parameter) {
  return StripSearch(characters, count, style, parameter);
}
uint32_t CorrectableRun(const char16_t* characters, uint32_t count, RAMReference style, void* parameter) {
  return CheckCorreck(characters, count, style, parameter);
}

// The result is a new text that the caller may edit and must destroy.
RAMReference CopyOrEmpty(RAMReference text) {
  const RAMReference copy = CopyText(text);
  return copy.IsNil() ? NewText() : copy;
}

// Cuts the range out of the text and answers it as a new text.
RAMReference CutRange(RAMReference text, uint32_t start, uint32_t length) {
  // The copy must come before the deletion, as the same range names the characters for both.
  const TextRange range{start, length};
  const RAMReference cut = CopyTextRange(text, &range);
  DeleteTextRange(text, &range);
  return cut;
}

// Line `line` (from 1) of a two-line entry, a new text (empty when missing).
RAMReference LineOf(RAMReference entry, uint32_t line) {
  const RAMReference copy = CopyLine(entry, line);
  return copy.IsNil() ? NewText() : copy;
}

// Stops at the first entry for which the function answers true. The count is read once, so the
// function must not add or remove entries.
template <typename Each>
bool AnyEntry(RAMReference list, Each each) {
  if (!Exists(list)) return false;
  const uint32_t count = list_calls::Count(list);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference entry = list_calls::At(list, i);
    if (Exists(entry) && each(entry)) return true;
  }
  return false;
}

const ImageIndexical kIndexicals[] = {
    {"iSkipList", &iSkipList},
    {"iReplaceList", &iReplaceList},
    {"iSpellingList", &iSpellingList},
    {"iCityNames", &iCityNames},
    {"iGivenNames", &iGivenNames},
    {"iSurnames", &iSurnames},
    {"iPostalRegionNames", &iPostalRegionNames},
    {"iAbbreviationList", &iAbbreviationList},
};

}  // namespace

// Works out the case flags letter by letter; digits and punctuation have no say. The first letter
// sets all the flags and later ones can only clear them: in "Cat", C sets upper and capitalised,
// and a clears upper, which leaves capitalised.
uint32_t DoCase(const char16_t* characters, uint32_t count, RAMReference, void* parameter) {
  GetCaseStruct& s = *static_cast<GetCaseStruct*>(parameter);
  for (uint32_t i = 0; i < count; ++i) {
    const char16_t c = characters[i];
    if (!CharacterIsLetter(c)) continue;
    const bool upper = CharacterIsUppercase(c);
    if (!s.isAnyChar) {
      s.isAnyChar = 1;
      s.isAllUpper = upper;
      s.isAllLower = !upper;
      s.isCapitaled = upper;
    } else if (upper) {
      // A capital after the first letter rules out both lower case and the capitalised form, so
      // "McCoy" ends up mixed.
      s.isAllLower = 0;
      s.isCapitaled = 0;
    } else {
      s.isAllUpper = 0;
    }
  }
  return 0;
}

// The order of the tests matters: a lone "A" is both all upper and capitalised, and counts as
// upper.
uint16_t GetCase(RAMReference text) {
  GetCaseStruct s;
  if (Exists(text)) EachRun(text, CaseRun, &s);
  if (!s.isAnyChar) return kCaseNoLetters;
  if (s.isAllUpper) return kCaseUpper;
  if (s.isAllLower) return kCaseLower;
  return s.isCapitaled ? kCaseCapitalised : kCaseMixed;
}

// The comparison is not symmetric: a is the list's form and b the word being tested. An entry
// "paris" accepts "Paris" and "PARIS", while an entry "Paris" accepts "paris" but not "PARIS". The
// case reported on a match is that of b, for use with ForceCase.
bool CaseCompare(RAMReference a, RAMReference b, uint32_t* caseOut) {
  auto answer = [caseOut](bool match, uint32_t caseClass) {
    if (caseOut) *caseOut = caseClass;
    return match;
  };
  if (!Exists(a) || !Exists(b) || !HasText_IsTextSimilar(a, b)) return answer(false, kCaseNotReached);
  const uint16_t caseA = GetCase(a);
  // Tested before the mixed case is refused, so an entry such as "McCoy" still matches its exact
  // spelling, and only that.
  if (IsTextIdentical(a, b)) return answer(true, caseA);
  if (caseA == kCaseMixed) return answer(false, kCaseNotReached);
  const uint16_t caseB = GetCase(b);
  if (caseA == caseB) return answer(true, caseB);
  switch (caseA) {
    case kCaseUpper: return answer(caseB == kCaseLower, caseB);
    case kCaseLower: return answer(caseB == kCaseUpper || caseB == kCaseCapitalised, caseB);
    case kCaseCapitalised: return answer(caseB == kCaseLower, caseB);
    case kCaseNoLetters: return answer(true, caseB);
    default: return answer(false, caseB);
  }
}

// Changes the text in place. Classes other than upper, capitalised and lower leave it as it is, so
// a mixed or letterless match keeps the replacement's own case.
void ForceCase(RAMReference text, uint16_t caseClass) {
  if (!Exists(text)) return;
  if (caseClass == kCaseUpper || caseClass == kCaseCapitalised) {
    const RAMReference upper = MakeUppercase(text, caseClass == kCaseCapitalised);
    if (upper.IsNil()) return;
    ReplaceText(text, upper);
    Object_Destroy(upper);
  } else if (caseClass == kCaseLower) {
    const uint32_t length = HasText_TextLength(text);
    for (uint32_t i = 0; i < length; ++i) {
      const char16_t c = CharacterAfter(text, i);
      // Only A to Z are changed, by adding 32: B is 66 and becomes 98, which is b. Each swap is
      // one character for one, so length and positions hold.
      if (c < 'A' || c > 'Z') continue;
      const char16_t lower = char16_t(c + 32);
      const TextRange one{i, 1};
      HasText_ReplaceTextData(text, &one, &lower, 1, iMarkSameAsContextConstant);
    }
  }
}

// Positions count from 1 and run on across runs, which leaves 0 free to mean that no letter has
// been seen.
uint32_t StripSearch(const char16_t* characters, uint32_t count, RAMReference, void* parameter) {
  StripStruct& s = *static_cast<StripStruct*>(parameter);
  for (uint32_t i = 0; i < count; ++i) {
    ++s.curChar;
    if (!CharacterIsLetter(characters[i])) continue;
    s.lastChar = s.curChar;
    if (s.firstChar == 0) s.firstChar = s.curChar;
  }
  return 0;
}

// Both outputs are set to nil first, so they are defined even for a missing or empty text.
// Whatever is handed out belongs to the caller, who must destroy it.
void StripAndSavePunctuation(RAMReference text, RAMReference* leading, RAMReference* trailing) {
  if (leading) *leading = nilObject;
  if (trailing) *trailing = nilObject;
  if (!Exists(text)) return;
  const uint32_t length = HasText_TextLength(text);
  if (length == 0) return;
  StripStruct s;
  EachRun(text, StripRun, &s);
  // A cut that the caller did not ask for is destroyed here, or nobody would own it.
  auto keep = [](RAMReference* out, RAMReference cut) {
    if (out) *out = cut;
    else if (!cut.IsNil()) Object_Destroy(cut);
  };
  // Without any letter the whole text counts as leading punctuation and the text is left empty;
  // "123" goes this way, as digits are not letters.
  if (s.firstChar == 0) {
    keep(leading, CutRange(text, 0, length));
    return;
  }
  // The end is cut first, because cutting the front would shift the positions. In "(cat)," the
  // first letter is 2 and the last is 4, so ")," is cut from offset 4 and then "(" from offset 0.
  if (s.lastChar < length) keep(trailing, CutRange(text, s.lastChar, length - s.lastChar));
  if (s.firstChar >= 2) keep(leading, CutRange(text, 0, s.firstChar - 1));
}

void StripPunctuation(RAMReference text) { StripAndSavePunctuation(text, nullptr, nullptr); }

void AddPunctuation(RAMReference text, RAMReference leading, RAMReference trailing) {
  if (Exists(leading)) InsertTextRange(text, 0, leading, nullptr);
  // The length is read after the leading part went in, so the trailing part lands at the true end.
  if (Exists(trailing)) InsertTextRange(text, HasText_TextLength(text), trailing, nullptr);
}

bool IsBadChar(char16_t character) { return !CharacterIsLetter(character) && !CharacterIsDecimalDigit(character); }

uint32_t CheckCorreck(const char16_t* characters, uint32_t count, RAMReference, void* parameter) {
  CorrectableStruct& s = *static_cast<CorrectableStruct*>(parameter);
  for (uint32_t i = 0; i < count; ++i) s.uncorrectable = uint8_t(s.uncorrectable & (CharacterIsLetter(characters[i]) ? 1 : 0));
  return 0;
}

bool IsUncorrectable(RAMReference word) {
  // The flag starts clear and is only ever narrowed: as the walk stands no
  // word is uncorrectable, so only the word lists cause skips.
  CorrectableStruct s;
  if (Exists(word)) EachRun(word, CorrectableRun, &s);
  return s.uncorrectable != 0;
}

// A linear of 0 leaves the search to the list's own match operation; any other value compares
// entry by entry with the case rules of CaseCompare. A missing list or word answers false.
bool CheckWordList(RAMReference list, RAMReference word, uint8_t linear) {
  if (!Exists(list) || !Exists(word)) return false;
  if (linear == 0) return uint32_t(ObjectMethod(list.Value(), kSearchForMatchOperation, Arguments(word.Value()))) != 0;
  return AnyEntry(list, [word](RAMReference entry) { return CaseCompare(entry, word, nullptr); });
}

bool IsUserWord(RAMReference word) {
  if (!Exists(word)) return false;
  const RAMReference copy = CopyOrEmpty(word);
  StripPunctuation(copy);
  bool known = false;
  // These three lists are compared entry by entry, the four name lists below through their own
  // search. Once the word is known, the remaining lists are not asked.
  for (const RAMReference list : {iSkipList, iSpellingList, iGeneralWords})
    if (!known) known = CheckWordList(list, copy, 1);
  for (const RAMReference list : {iCityNames, iGivenNames, iSurnames, iPostalRegionNames})
    if (!known) known = CheckWordList(list, copy, 0);
  Object_Destroy(copy);
  return known;
}

// The first line of an entry is the form to look for, the second what to put in its place. For an
// entry "teh" and "the", the word "Teh" matches as capitalised, so the replacement becomes "The".
bool FindReplacement(RAMReference word, RAMReference replacement, RAMReference list) {
  return AnyEntry(list, [&](RAMReference entry) {
    const RAMReference was = LineOf(entry, 1);
    uint32_t caseClass = kCaseNotReached;
    const bool match = CaseCompare(was, word, &caseClass);
    Object_Destroy(was);
    // The entry's first line is already destroyed at this point, so leaving early loses nothing.
    if (!match) return false;
    const RAMReference becomes = LineOf(entry, 2);
    ReplaceText(replacement, becomes);
    Object_Destroy(becomes);
    ForceCase(replacement, uint16_t(caseClass));
    return true;
  });
}

// The replacement is written only when an entry matches, and the word's punctuation is then put
// back around it: "teh," gives "the,". Without a match it stays as the caller passed it.
bool IsReplaceWord(RAMReference word, RAMReference replacement) {
  if (!Exists(word)) return false;
  const RAMReference copy = CopyOrEmpty(word);
  RAMReference leading = nilObject, trailing = nilObject;
  StripAndSavePunctuation(copy, &leading, &trailing);
  const bool found = FindReplacement(copy, replacement, iReplaceList);
  if (found) AddPunctuation(replacement, leading, trailing);
  for (const RAMReference t : {copy, leading, trailing})
    if (!t.IsNil()) Object_Destroy(t);
  return found;
}

RAMReference MakeAbbreviation(RAMReference phrase) {
  const RAMReference initials = NewText();
  const uint32_t length = Exists(phrase) ? HasText_TextLength(phrase) : 0;
  bool afterLetter = false;
  for (uint32_t i = 0; i < length; ++i) {
    const char16_t c = CharacterAfter(phrase, i);
    const bool letter = CharacterIsLetter(c);
    // Takes a letter only where none came just before it, so "as soon as possible" gives "asap".
    // Any other character starts a new word, so "don't know" gives "dtk".
    if (letter && !afterLetter) AppendCharacters(initials, &c, 1);
    afterLetter = letter;
  }
  return initials;
}

// The initials are made anew from every phrase until one matches. The phrase goes into the
// expansion in its own case, unlike a replacement, which takes on the case of the word.
bool IsAbbreviatedWord(RAMReference word, RAMReference expansion) {
  if (!Exists(word)) return false;
  const RAMReference copy = CopyOrEmpty(word);
  RAMReference leading = nilObject, trailing = nilObject;
  StripAndSavePunctuation(copy, &leading, &trailing);
  const bool found = AnyEntry(iAbbreviationList, [&](RAMReference phrase) {
    const RAMReference initials = MakeAbbreviation(phrase);
    const bool match = CaseCompare(copy, initials, nullptr);
    Object_Destroy(initials);
    if (!match) return false;
    ReplaceText(expansion, phrase);
    AddPunctuation(expansion, leading, trailing);
    return true;
  });
  // Leading and trailing are nil when nothing was cut, hence the test. The insertions above leave
  // these texts in this function's hands, so they are destroyed whether or not a phrase matched.
  for (const RAMReference t : {copy, leading, trailing})
    if (!t.IsNil()) Object_Destroy(t);
  return found;
}

// Ties the list names to the globals above, which the matching functions read directly.
void InstallWordMatchingRoutines() { RegisterImageIndexicals(kIndexicals); }
