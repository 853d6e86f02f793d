/*
 * Works out what a tapped word is (an e-mail address, a date, a phone number, a link or a person),
 * asks in a dialog and carries out the action. A tap runs from HandleHotText through HandleTouch
 * and InterpretHotText to Classify, whose tests leave the recognised text, contact and date word
 * in the interpreter's fields. PerformHotTextAction is a separate, later call that works from
 * those fields alone. The tests also share a current word position that moves with each neighbour
 * read, so it is reset before a walk in the other direction.
 */
#include "BuildingBlocks/Text/HotText/TextInterpreter.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "BuildingBlocks/Text/Character.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Text/SystemCaseConverter.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/DateTimeFormatter.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemLocale.h"    // iDefaultDialingCountry
#include "Runtime/System/SystemServices.h"  // iCurrentDialingCountry
#include "Underpinnings/Kernel/HasIndexing.h"  // iContactsMasterList
#include "Underpinnings/Kernel/SortedList.h"   // iDefaultSortOrder
#include "Underpinnings/ObjectFramework/OwningCluster.h"  // transientCluster
#include "Underpinnings/Packages/PackageActivation.h"     // iConfirmSound
#include "Runtime/System/System.h"                        // iSystem
#include "Underpinnings/ObjectFramework/SharedObjects.h"  // kMakeSharedIntrinsic
#include "Underpinnings/ObjectFramework/AutoGetSet.h"  // kDestroyIntrinsic
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#define TAVEL_GENERATED_HEADER "TextInterpreter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DateTimeFormatter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// RegisterImageIndexicals gets the addresses of these four under their names, so renaming one
// means changing kIndexicals as well.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTextInterpreter;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTapTextPrompts;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTextInterpEditPrompt;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iHTTPText;

using namespace hot_text;

static_assert(kTextInterpreterClass == TextInterpreter_);
// HandleHotText passes selections by address for an operation to fill, so their size is part of
// the agreement with the receiver.
static_assert(sizeof(FormatterSelection) == 16);

// ---------------------------------------------------------------------------
// Text tests on characters.

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLineBreak(char16_t c) { return c == 0x0A || c == 0x2028 || c == 0x2029; }

std::u16string Without(std::u16string text, std::u16string_view characters) {
  std::erase_if(text, [&](char16_t c) { return characters.find(c) != std::u16string_view::npos; });
  return text;
}
std::u16string StripParens(const std::u16string& text) { return Without(text, u"()"); }
std::u16string RemoveAngleBrackets(const std::u16string& text) { return Without(text, u"<>"); }
std::u16string StripWhitespace(std::u16string text) {
  while (!text.empty() && CharacterIsWhitespace(text.back())) text.pop_back();
  size_t start = 0;
  while (start < text.size() && CharacterIsWhitespace(text[start])) ++start;
  return text.substr(start);
}
uint32_t DigitCount(const std::u16string& text) {
  return uint32_t(std::count_if(text.begin(), text.end(), [](char16_t c) { return IsDigit(c); }));
}
// An empty text passes too, so a caller that needs letters has to check the length itself.
bool AllLetters(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return CharacterIsLetter(c); });
}
// Expects digits alone and doesn't check for overflow. The callers let through at most 9 digits,
// and 999,999,999 fits in 32 bits.
uint32_t NumberOf(const std::u16string& digits) {
  uint32_t value = 0;
  for (char16_t c : digits) value = value * 10 + uint32_t(c - u'0');
  return value;
}

}  // namespace

// The signs that carry meaning for the tests, such as '+', '@', '/' and '-', aren't in this set,
// so trimming leaves them in place.
bool IsHotTextPunctuation(char16_t c) { return std::u16string_view(u" .,?:;!()").find(c) != std::u16string_view::npos; }

// Works at the two ends and leaves the inside alone: "(3.5)," becomes "3.5". A text of nothing but
// punctuation becomes empty.
std::u16string TrimPunctuation(const std::u16string& text) {
  size_t start = 0, end = text.size();
  while (start < end && IsHotTextPunctuation(text[start])) ++start;
  while (end > start && IsHotTextPunctuation(text[end - 1])) --end;
  return text.substr(start, end - start);
}

// A text of punctuation alone, such as "..", also answers true, because nothing is left after
// trimming that could fail. Callers that go on to compute a number therefore test the trimmed text
// for emptiness as well.
bool IsNumericText(const std::u16string& text) {
  if (text.empty()) return false;
  const std::u16string trimmed = TrimPunctuation(text);
  return std::all_of(trimmed.begin(), trimmed.end(), IsDigit);
}

// Answers the code with its '+' and removes it from the text: "+44 20 5550" gives "+44" and leaves
// "20 5550". A text without a leading '+' is left as it was. A '+' with no digits after it still
// gives a code, "+" alone.
std::optional<std::u16string> ExtractCountryCodeIfPresent(std::u16string& text) {
  if (text.empty() || text[0] != u'+') return std::nullopt;
  size_t i = 1;
  while (i < text.size() && text[i] == u' ') ++i;
  const size_t digits = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  std::u16string code = u"+" + text.substr(digits, i - digits);
  text.erase(0, i);
  // One hyphen joining the code to the number goes too, so "+1-555" leaves "555".
  if (!text.empty() && text[0] == u'-') text.erase(0, 1);
  text = StripWhitespace(text);
  return code;
}

// Takes the host as what lies between the prefix and the next slash, and accepts it when 2 to 5
// letters follow its last period. "a.bcd/e" has the host "a.bcd" and the suffix "bcd" and passes;
// "a.b" fails, its suffix being too short.
bool ContainsValidURLSuffix(const std::u16string& text, const std::u16string& httpPrefix) {
  size_t from = 0;
  if (!httpPrefix.empty()) {
    // The prefix is found whatever its case.
    auto lower = [](std::u16string s) {
      // Changes A to Z and nothing else, so the copy keeps its length and a position found in it
      // is also right in the original text.
      for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
      return s;
    };
    // The prefix may stand anywhere in the text; what comes before it is ignored.
    if (size_t found = lower(text).find(lower(httpPrefix)); found != std::u16string::npos)
      from = found + httpPrefix.size();
  }
  while (from < text.size() && text[from] == u'/') ++from;
  size_t end = text.find(u'/', from);
  if (end == std::u16string::npos) end = text.size();
  const std::u16string_view host = std::u16string_view(text).substr(from, end - from);
  const size_t dot = host.rfind(u'.');
  if (dot == std::u16string_view::npos) return false;
  const std::u16string_view suffix = host.substr(dot + 1);
  return suffix.size() >= 2 && suffix.size() <= 5 && AllLetters(suffix);
}

// Makes a display name from the part before '@' by capitalising its start and the letter after the
// first separator: "red_fox@den" gives "Red_Fox". The separator itself stays. An underscore is
// looked for first, and a period counts when there is none. Without an '@' the whole text is used.
std::u16string NameFromEMailAddress(const std::u16string& address) {
  std::u16string name = address.substr(0, address.find(u'@'));
  auto capital = [&](size_t at) {
    // Covers an empty name and a separator at the very end, where no letter follows.
    if (at >= name.size()) return;
    RAMReference one = NewTextFromCharacters(&name[at], 1);
    RAMReference upper = MakeUppercase(one, true);
    TextRange all{0, 1};
    // There is room for one character here, so an uppercase form of any other length is passed
    // over and the letter stays as it was.
    if (!upper.IsNil() && HasText_TextLength(upper) == 1) CopyTextRangeToBuffer(upper, &all, &name[at]);
  };
  size_t separator = name.find(u'_');
  if (separator == std::u16string::npos) separator = name.find(u'.');
  if (separator != std::u16string::npos) capital(separator + 1);
  capital(0);
  return name;
}

// ---------------------------------------------------------------------------
// The interpreter.

namespace {

uint32_t Send(RAMReference receiver, OperationNumber operation, ArgumentWords arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
RAMReference SendForObject(RAMReference receiver, OperationNumber operation, ArgumentWords arguments = kNoArguments) {
  return RAMReference(Send(receiver, operation, arguments));
}
// Tests for nil and also for a reference that no longer has an object, so it belongs before any
// send to something read from a field or a global.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
void Destroy(RAMReference object) {
  if (Exists(object)) Intrinsic(kDestroyIntrinsic, object.Value());
}

// A missing text and an empty one both come back as an empty string; callers that must tell them
// apart use Exists first.
std::u16string Chars(RAMReference text) {
  if (!Exists(text)) return {};
  TextRange range{0, HasText_TextLength(text)};
  std::u16string characters(range.length, u'\0');
  if (range.length != 0) CopyTextRangeToBuffer(text, &range, characters.data());
  return characters;
}
RAMReference NewTextOf(const std::u16string& characters) {
  return NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
}
std::u16string LineOf(RAMReference text, uint32_t line) {
  if (!Exists(text) || line == 0) return {};
  return Chars(CopyLine(text, line));
}

// The fields.
RAMReference ObjectAt(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
void SetObjectAt(RAMReference self, uint32_t offset, RAMReference value) { WriteReferenceField(self, offset, value); }
uint32_t WordAt(RAMReference self, uint32_t offset) { return ReadWordField(self, offset); }
void SetWordAt(RAMReference self, uint32_t offset, uint32_t value) { WriteWordField(self, offset, value); }
// Expands to two arguments, the byte and the bit, which fill the middle parameters of Flag and
// SetFlag.
#define TAVEL_FLAG(name) TAVEL_BIT_FIELD(_TextInterpreter_##name##_fixedOffset_)
bool Flag(RAMReference self, uint32_t byte, uint32_t bit) { return ReadBitField(self, byte, bit) != 0; }
void SetFlag(RAMReference self, uint32_t byte, uint32_t bit, bool value) { WriteBitField(self, byte, bit, value ? 1 : 0); }

// The offsets come from the generated header, so the field layout is changed there and not here.
constexpr uint32_t kTextToInterpret = _TextInterpreter_textToInterpret_fixedOffset_;
constexpr uint32_t kImageList = _TextInterpreter_imageList_fixedOffset_;
constexpr uint32_t kActionNames = _TextInterpreter_actionNames_fixedOffset_;
constexpr uint32_t kActionTypes = _TextInterpreter_actionTypes_fixedOffset_;
constexpr uint32_t kActionPhrases = _TextInterpreter_actionPhrases_fixedOffset_;
constexpr uint32_t kTextAction = _TextInterpreter_textAction_fixedOffset_;
constexpr uint32_t kTextData = _TextInterpreter_textData_fixedOffset_;
constexpr uint32_t kContact = _TextInterpreter_contact_fixedOffset_;
constexpr uint32_t kContactIndex = _TextInterpreter_contactIndex_fixedOffset_;
constexpr uint32_t kTargetField = _TextInterpreter_target_fixedOffset_;
constexpr uint32_t kInitialTapOffset = _TextInterpreter_initialTapOffset_fixedOffset_;
constexpr uint32_t kInitialStart = _TextInterpreter_initialWordSelectionStart_fixedOffset_;
constexpr uint32_t kInitialLength = _TextInterpreter_initialWordSelectionLength_fixedOffset_;
constexpr uint32_t kCurrentStart = _TextInterpreter_currentWordSelectionStart_fixedOffset_;
constexpr uint32_t kCurrentLength = _TextInterpreter_currentWordSelectionLength_fixedOffset_;
constexpr uint32_t kDialog = _TextInterpreter_dialog_fixedOffset_;
constexpr uint32_t kAltDialog = _TextInterpreter_altDialog_fixedOffset_;

bool IsEnabled(RAMReference self) { return Flag(self, TAVEL_FLAG(enabled)); }

// Rewrites the held text in place when there is one, so a reference got earlier from
// TextInterpreter_TextToInterpret shows the new characters after the next interpretation.
void SetTextToInterpret(RAMReference self, const std::u16string& characters) {
  RAMReference text = ObjectAt(self, kTextToInterpret);
  if (Exists(text)) {
    ReplaceTextWithCharacters(text, characters.data(), uint32_t(characters.size()));
  } else {
    SetObjectAt(self, kTextToInterpret, NewTextOf(characters));
  }
}
std::u16string TextToInterpret(RAMReference self) { return Chars(ObjectAt(self, kTextToInterpret)); }

// The contact of the kind whose address is similar to the text, with its
// address's index; nil without a master list.
RAMReference FindContactFromInfo(uint32_t kind, const std::u16string& characters, uint32_t* index) {
  RAMReference master = iContactsMasterList;
  // This return leaves *index untouched, which is why the callers start theirs at 0.
  if (!Exists(master)) return nilObject;
  RAMReference text = NewTextOf(characters);
  // The callers here use kind 1 for phone numbers, 2 for links and 3 for e-mail addresses. The
  // master list writes the address's index through the pointer.
  uint32_t found = 0;
  RAMReference contact = SendForObject(master, sends::kFindContactFromInfo, Arguments(kind, text.Value(), &found));
  Destroy(text);
  if (index != nullptr) *index = Exists(contact) ? found : 0;
  return Exists(contact) ? contact : nilObject;
}
// Stores nil as readily as a contact, so a test that succeeds without one also clears what an
// earlier tap left.
void SetContactFound(RAMReference self, RAMReference contact, uint32_t index) {
  SetObjectAt(self, kContact, contact);
  SetWordAt(self, kContactIndex, index);
}

// -- Words around the touch.

std::u16string TargetCharacters(RAMReference self) { return Chars(ObjectAt(self, kTargetField)); }

// Finds the word before or after the current one in the target and makes it the current one. In
// "ab cd ef" with "cd" current (start 3, length 2), forward skips the space at 5 and answers "ef"
// with start 6, and backward answers "ab" with start 0. The answer is a new text that the caller
// has to destroy.
RAMReference FindAdjacentWord(RAMReference self, bool forward) {
  const std::u16string all = TargetCharacters(self);
  const uint32_t currentStart = WordAt(self, kCurrentStart);
  // Cut to the text's length, so a position left from a longer text can't lead past the end.
  const uint32_t currentEnd = std::min<uint32_t>(currentStart + WordAt(self, kCurrentLength), uint32_t(all.size()));
  uint32_t start = 0, end = 0;
  if (forward) {
    uint32_t i = currentEnd;
    // A neighbour is never taken from another line. A line break that counts as whitespace ends
    // the search here, and one that doesn't yields an empty word, which is refused below.
    for (; i < all.size() && CharacterIsWhitespace(all[i]); ++i)
      if (IsLineBreak(all[i])) return nilObject;
    start = i;
    while (i < all.size() && !CharacterIsWhitespace(all[i]) && !IsLineBreak(all[i])) ++i;
    end = i;
  } else {
    uint32_t i = std::min<uint32_t>(currentStart, uint32_t(all.size()));
    for (; i > 0 && CharacterIsWhitespace(all[i - 1]); --i)
      if (IsLineBreak(all[i - 1])) return nilObject;
    end = i;
    while (i > 0 && !CharacterIsWhitespace(all[i - 1]) && !IsLineBreak(all[i - 1])) --i;
    start = i;
  }
  // ExtractWord: the current word again is no word.
  if (end == start || start == currentStart) return nilObject;
  // The position moves on success alone. Repeated calls thus walk on word by word, and a failed
  // call leaves the position where the last word was found.
  SetWordAt(self, kCurrentStart, start);
  SetWordAt(self, kCurrentLength, end - start);
  return NewTextOf(all.substr(start, end - start));
}

// A neighbour's characters, trimmed; nullopt when there is none.
std::optional<std::u16string> Neighbour(RAMReference self, bool forward) {
  RAMReference word = FindAdjacentWord(self, forward);
  if (word.IsNil()) return std::nullopt;
  // Punctuation that touches the word is still on it, so callers trim the characters before they
  // test them.
  std::u16string characters = Chars(word);
  Destroy(word);
  return characters;
}

// -- E-mail addresses.

bool IsEMailAddress(RAMReference self, const std::u16string& word) {
  // Any word with an '@' that is neither first nor last passes. A matching contact isn't needed:
  // the test holds with nil, and the prompt and the action then treat the address as a new one.
  const size_t at = word.find(u'@');
  if (at == std::u16string::npos || at == 0 || word.back() == u'@') return false;
  // Turns "<a@b>" into "a@b" before the lookup, and the stored text has no brackets either.
  const std::u16string address = RemoveAngleBrackets(word);
  uint32_t index = 0;
  SetContactFound(self, FindContactFromInfo(3, address, &index), index);
  SetTextToInterpret(self, address);
  return true;
}

// -- Web links.

bool IsURL(RAMReference self, const std::u16string& word) {
  const size_t dot = word.find(u'.');
  if (dot == std::u16string::npos || dot == 0 || dot + 1 == word.size()) return false;
  if (std::all_of(word.begin(), word.begin() + long(dot), IsDigit)) {
    const bool dottedNumber = std::all_of(word.begin(), word.end(), [](char16_t c) { return IsDigit(c) || c == u'.'; });
    return dottedNumber && std::count(word.begin(), word.end(), u'.') == 3;
  }
  const std::u16string http = Chars(iHTTPText);
  if (!ContainsValidURLSuffix(word, http)) return false;
  SetTextToInterpret(self, word);
  uint32_t index = 0;
  RAMReference contact = FindContactFromInfo(2, word, &index);
  // A contact may hold the address with the prefix while the text leaves it out, so a failed
  // lookup is tried once more with the prefix in front.
  if (contact.IsNil() && !http.empty()) contact = FindContactFromInfo(2, http + word, &index);
  SetContactFound(self, contact, index);
  return true;
}

// -- Phone numbers.

bool IsValidPart(RAMReference formatter, const std::u16string& part) {
  RAMReference text = NewTextOf(part);
  const bool valid = Intrinsic(sends::kIsValidPhoneNumberPart, text.Value(), Arguments(formatter.Value())) != 0;
  Destroy(text);
  return valid;
}

// Builds a number from the touched word by adding words after it, then short words before it, and
// checks the whole. Touching "555" in "+1 555 1234" first gives "555 1234" and then, from the word
// before, "+1 555 1234". Fields are written when all checks have passed, so a failure leaves the
// text for the next test.
bool IsPhoneNumber(RAMReference self, const std::u16string& touched) {
  RAMReference formatter = IndexicalByName("iDefaultPhoneNumberFormatter");
  if (!Exists(formatter)) return false;
  std::u16string word = touched;
  // The '+' is taken off so that the formatter judges the rest by itself, and it goes back on when
  // the number is put together.
  bool international = !word.empty() && word[0] == u'+';
  if (international) word.erase(0, 1);
  // Trimming takes parentheses at the ends and stripping takes those inside: "(555)1234" becomes
  // "5551234".
  word = StripParens(TrimPunctuation(word));
  if (word.empty() || !IsValidPart(formatter, word)) return false;
  std::u16string number = (international ? u"+" : u"") + word;

  // The words after, while the digits allow.
  while (DigitCount(number) < 14) {
    // This walk starts without a reset, relying on IsDate to have put the position back after its
    // own search.
    std::optional<std::u16string> next = Neighbour(self, true);
    if (!next) break;
    const std::u16string part = TrimPunctuation(*next);
    // Keeps the total at 14 digits or fewer: after 10 digits a part with 4 is taken and one with 5
    // ends the walk.
    if (part.empty() || !IsValidPart(formatter, part) || DigitCount(number) + DigitCount(part) >= 15) break;
    if (!number.empty()) number += u' ';
    number += part;
  }
  // The short words before, unless the number already has its country.
  if (!international) {
    // The walk forward has moved the position, so without this the search would start from the
    // last word added.
    TextInterpreter_ResetWordPosition(self);
    while (DigitCount(number) < 14) {
      std::optional<std::u16string> previous = Neighbour(self, false);
      if (!previous) break;
      std::u16string part = TrimPunctuation(*previous);
      const bool plus = !part.empty() && part[0] == u'+';
      if (plus) part.erase(0, 1);
      // Words of 4 or more characters end the walk back, so it gathers area and country codes
      // rather than another number standing before this one.
      if (part.empty() || !IsValidPart(formatter, part) || part.size() >= 4) break;
      number = (plus ? u"+" : u"") + part + u" " + number;
      if (plus) {
        // A '+' marks the start of the number, so nothing before it is read, and the local check
        // below no longer applies.
        international = true;
        break;
      }
    }
  }

  RAMReference numberText = NewTextOf(number);
  RAMReference strippedText = SendForObject(formatter, sends::kStripIgnorableCharacters, Arguments(numberText.Value()));
  Destroy(numberText);
  const std::u16string stripped = Exists(strippedText) ? Chars(strippedText) : std::u16string();
  Destroy(strippedText);
  // The current dialing country goes before the default one; PerformHotTextAction makes the same
  // choice when it dials.
  RAMReference country = iCurrentDialingCountry;
  if (!Exists(country)) country = iDefaultDialingCountry;
  // A number without its own country must have the country's minimum length and be valid together
  // with its code. With a minimum of 7, a lone "555" fails here. Without any country nothing can
  // be checked, and the number is refused.
  if (!international) {
    if (!Exists(country)) return false;
    if (stripped.size() < Send(country, sends::kMinimumLocalNumberLength)) return false;
    const std::u16string code = Chars(SendForObject(country, sends::kCountryCode));
    // A tab divides the country code from the number in the text that is validated.
    RAMReference whole = NewTextOf(code + u'\t' + stripped);
    const bool valid = Intrinsic(sends::kIsValidPhoneNumber, whole.Value(), Arguments(0, 0)) != 0;
    Destroy(whole);
    if (!valid) return false;
  }
  // The stored text is the number as gathered, spaces and '+' included; the stripped form served
  // the check alone.
  SetTextToInterpret(self, number);
  std::u16string local = number;
  // Called for its effect on local, so the answered code is dropped: contacts are looked up by
  // "555 1234" rather than "+1 555 1234".
  ExtractCountryCodeIfPresent(local);
  uint32_t index = 0;
  SetContactFound(self, FindContactFromInfo(1, local, &index), index);
  return true;
}

// -- Persons.

RAMReference FindPerson(const std::u16string& listText, const std::u16string& name) {
  // Searches in two steps: listText picks one of the master list's letter lists through the sort
  // order, and the name is then looked up in that list. A name filed under another list isn't
  // found, so callers try more than one listText.
  RAMReference master = iContactsMasterList;
  RAMReference sortOrder = iDefaultSortOrder;
  if (!Exists(master) || !Exists(sortOrder)) return nilObject;
  RAMReference listKey = NewTextOf(listText);
  const uint32_t listIndex = Send(sortOrder, sends::kContactListIndex, Arguments(listKey.Value()));
  Destroy(listKey);
  RAMReference list = SendForObject(master, sends::kLetterList, Arguments(listIndex));
  if (!Exists(list)) return nilObject;
  RAMReference nameText = NewTextOf(name);
  RAMReference found{uint32_t(Intrinsic(sends::kFindFullContactByName, list.Value(), Arguments(nameText.Value())))};
  Destroy(nameText);
  return Exists(found) ? found : nilObject;
}

// Tries the word with the one before it, then with the one after it, then alone, so a contact "Red
// Fox" is preferred to one named "Fox". Each pair is looked up first in the list of its later word
// and then in the list of the whole name.
bool IsPerson(RAMReference self, const std::u16string& word) {
  auto hit = [&](const std::u16string& name, RAMReference contact) {
    if (contact.IsNil()) return false;
    SetTextToInterpret(self, name);
    // The index is 0 because a person is found by name and not by one of the addresses.
    SetContactFound(self, contact, 0);
    return true;
  };
  TextInterpreter_ResetWordPosition(self);
  if (std::optional<std::u16string> previous = Neighbour(self, false)) {
    const std::u16string other = TrimPunctuation(*previous);
    const std::u16string candidate = other + u" " + word;
    if (hit(candidate, FindPerson(word, candidate)) || hit(candidate, FindPerson(candidate, candidate))) return true;
  }
  // Undoes the step back, so that the next search starts from the initial word and not from its
  // neighbour.
  TextInterpreter_ResetWordPosition(self);
  if (std::optional<std::u16string> next = Neighbour(self, true)) {
    const std::u16string other = TrimPunctuation(*next);
    const std::u16string candidate = word + u" " + other;
    if (hit(candidate, FindPerson(other, candidate)) || hit(candidate, FindPerson(candidate, candidate))) return true;
  }
  TextInterpreter_ResetWordPosition(self);
  return hit(word, FindPerson(word, word));
}

// -- Dates.

struct DateRecognizer {
  // The reading methods answer a code: 0 for no date, 1 for a month and year, 2 for a full date
  // and 3 for a year alone. They write what they read into date, and the parts they don't read
  // keep the values of today.
  RAMReference formatter;
  RAMReference calendar;
  // 0 is month, day, year; 1 is day, month, year; 2 is year, month, day. For other values a
  // numeric date isn't recognised.
  uint32_t numericFormat = 0;
  uint32_t referenceYear = 0;
  DateIntegers date;  // starts as today

  uint32_t DaysInMonth(uint32_t month, uint32_t year) const {
    // The user's calendar decides when there is one, and the Gregorian lengths stand in otherwise.
    if (Exists(calendar)) return Send(calendar, kDaysInCalendarMonthOperation, Arguments(month, year));
    return GregorianDaysInMonth(month, year);
  }
  uint32_t MonthsInYear(uint32_t year) const {
    if (Exists(calendar)) return Send(calendar, kMonthsInCalendarYearOperation, Arguments(year));
    return 12;
  }
  bool IsValidDay(uint32_t day, uint32_t month, uint32_t year) const {
    return day != 0 && day <= DaysInMonth(month, year);
  }
  bool IsValidMonth(uint32_t month, uint32_t year) const { return month != 0 && month <= MonthsInYear(year); }
  // Changes the caller's year when it expands it: with 1996 as the reference year, 45 becomes
  // 1945. Numbers from 100 to 1799 aren't expanded and fail the range, and with twoDigits false a
  // short year fails too.
  bool IsValidYear(uint32_t& year, bool twoDigits) const {
    if (twoDigits && year < 100) year += 100 * (referenceYear / 100);
    return year >= 1800 && year <= 2099;
  }
  RAMReference Texts(uint32_t offset) const { return ReadReferenceField(formatter, offset); }
  // The month a month name stands for, 0 for none.
  uint32_t IsValidTextualMonth(const std::u16string& word) const {
    if (word.empty()) return 0;
    // Trimming lets an abbreviation with its period, such as "Jan.", match a line that has none.
    RAMReference text = NewTextOf(TrimPunctuation(word));
    uint32_t month = 0;
    for (uint32_t offset : {uint32_t(_SystemDateTimeFormatter_longMonthNames_fixedOffset_),
                            uint32_t(_SystemDateTimeFormatter_shortMonthNames_fixedOffset_)}) {
      RAMReference names = Texts(offset);
      // The line number is the month number, so the name lists must hold one name a line in
      // calendar order. Long names come first, and the short ones count when no long one matched.
      if (month == 0 && Exists(names)) month = FindSimilarLine(names, text);
    }
    Destroy(text);
    return month;
  }
  // Answers the line of the special date's name, from 1, or 0. The order of the lines carries the
  // meaning, which MultiwordDate gives them.
  uint32_t IsValidSpecialDate(const std::u16string& word) const {
    RAMReference names = Texts(_SystemDateTimeFormatter_specialDates_fixedOffset_);
    if (!Exists(names)) return 0;
    RAMReference text = NewTextOf(TrimPunctuation(word));
    const uint32_t line = FindSimilarLine(names, text);
    Destroy(text);
    return line;
  }
  // Mends a date after a step of one day. Day 0 becomes the last day of the month before, so 1
  // January 1996 less one day is 31 December 1995. A day past the end becomes the 1st of the next
  // month.
  void AdjustDateCarryovers() {
    if (date.day == 0) {
      if (date.month <= 1) {
        date.year -= 1;
        date.month = MonthsInYear(date.year);
      } else {
        date.month -= 1;
      }
      date.day = DaysInMonth(date.month, date.year);
    } else if (date.day > DaysInMonth(date.month, date.year)) {
      date.day = 1;
      date.month += 1;
    }
    // Comes last because the step above may have made the month one too high: 31 December and one
    // day gives month 13, then January of the next year.
    if (date.month > MonthsInYear(date.year)) {
      date.month = 1;
      date.year += 1;
    }
  }

  uint32_t ThreePart(uint32_t day, uint32_t month, uint32_t year) {
    // The year is tested first because the test may expand it, and the month's length depends on
    // the expanded year. Nothing is written to date until all three hold.
    if (!IsValidYear(year, true) || !IsValidMonth(month, year) || !IsValidDay(day, month, year)) return 0;
    date.day = day, date.month = month, date.year = year;
    return 2;
  }
  // Takes b as the month and a as a day or, failing that, a year. In the year 1996, "3/15" in
  // month-first order arrives as 15 and 3 and is 15 March; "3/98" isn't a day and so is March
  // 1998.
  uint32_t TwoPart(uint32_t a, uint32_t b) {
    if (!IsValidMonth(b, date.year)) return 0;
    if (IsValidDay(a, b, date.year)) {
      date.day = a, date.month = b;
      return 2;
    }
    if (uint32_t year = a; IsValidYear(year, true)) {
      date.month = b, date.year = year;
      return 1;
    }
    return 0;
  }

  uint32_t SeparatedDate(const std::u16string& word, char16_t separator) {
    std::vector<std::u16string> parts(1);
    for (char16_t c : word) {
      if (c == separator) {
        parts.emplace_back();
      } else {
        parts.back() += c;
      }
    }
    // Two parts are a day and month or a month and year, three are a full date; any other count is
    // no date.
    if (parts.size() < 2 || parts.size() > 3) return 0;
    std::vector<uint32_t> values;
    for (const std::u16string& part : parts) {
      const std::u16string digits = TrimPunctuation(part);
      // The nine-digit limit keeps NumberOf from overflowing. The test for empty digits is needed
      // because IsNumericText accepts a part of punctuation alone.
      if (!IsNumericText(part) || digits.empty() || digits.size() > 9) return 0;
      values.push_back(NumberOf(digits));
    }
    const DateIntegers today = date;
    auto two = [&](uint32_t a, uint32_t b) {
      date = today;
      return TwoPart(a, b);
    };
    if (values.size() == 3) {
      switch (numericFormat) {
        case 0: return ThreePart(values[1], values[0], values[2]);
        case 1: return ThreePart(values[0], values[1], values[2]);
        case 2: return ThreePart(values[2], values[1], values[0]);
        default: return 0;
      }
    }
    switch (numericFormat) {
      case 0: return two(values[1], values[0]);
      // Day first, then the other way round when that gives nothing: "12/25" has no month 25 and
      // is read again as 25 December.
      case 1: {
        const uint32_t code = two(values[0], values[1]);
        return code != 0 ? code : two(values[1], values[0]);
      }
      // Month and day first, then year and month: "96/3" has no month 96 and is read again as
      // March 1996.
      case 2: {
        const uint32_t code = two(values[1], values[0]);
        return code != 0 ? code : two(values[0], values[1]);
      }
      default: return 0;
    }
  }

  // The word with its neighbour (nil: alone); otherFirst when the
  // neighbour comes first. An empty other word afterwards means the date
  // is the word alone.
  uint32_t MultiwordDate(const std::u16string& word, std::optional<std::u16string>& other, bool otherFirst) {
    // first and second are in the order of the text, whichever of them was touched, so the rules
    // below needn't ask again.
    const std::u16string first = TrimPunctuation(other && otherFirst ? *other : word);
    const std::u16string second = other ? TrimPunctuation(otherFirst ? word : *other) : std::u16string();
    if (uint32_t month = IsValidTextualMonth(first); month != 0) {
      if (!other) {
        // A month name alone means that month in the current year.
        date.month = month;
        return 1;
      }
      if (!IsNumericText(second) || second.empty() || second.size() > 9) return 0;
      uint32_t value = NumberOf(second);
      // The day is tried before the year, so "May 15" is the 15th, while "May 98" can't be a day
      // and becomes a year.
      if (IsValidDay(value, month, date.year)) {
        date.day = value, date.month = month;
        return 2;
      }
      if (IsValidYear(value, true)) {
        date.month = month, date.year = value;
        return 1;
      }
      return 0;
    }
    if (other) {
      if (uint32_t month = IsValidTextualMonth(second); month != 0) {
        if (!IsNumericText(first) || first.empty() || first.size() > 9) return 0;
        uint32_t value = NumberOf(first);
        // With the year-first format a number before a month name is a year and never a day; with
        // the others it has to be a day.
        if (numericFormat == 2) {
          if (!IsValidYear(value, true)) return 0;
          date.month = month, date.year = value;
          return 1;
        }
        if (!IsValidDay(value, month, date.year)) return 0;
        date.day = value, date.month = month;
        return 2;
      }
      other = std::u16string();  // the date text is the touched word alone
    }
    const std::u16string touched = TrimPunctuation(word);
    if (IsNumericText(word)) {
      // Four digits are needed for a year alone, so that a lone "12" or "98" isn't taken for a
      // date.
      if (touched.size() != 4) return 0;
      uint32_t year = NumberOf(touched);
      if (!IsValidYear(year, false)) return 0;
      date.year = year;
      return 3;
    }
    switch (IsValidSpecialDate(word)) {
      case 1: return 2;
      case 2: date.day += 1, AdjustDateCarryovers(); return 2;
      case 3: date.day -= 1, AdjustDateCarryovers(); return 2;
      case 4:
      case 5: {
        // Steps of two days go through the packed date, because AdjustDateCarryovers mends one day
        // alone: it would turn 31 and 2 into the 1st and not the 2nd.
        const int32_t today = PackDate(date);
        UnpackDate(IsValidSpecialDate(word) == 4 ? today + 2 : today - 2, date);
        return 2;
      }
      default: return 0;
    }
  }
};

bool IsDate(RAMReference self, const std::u16string& word) {
  RAMReference formatter = iDefaultDateTimeFormatter;
  // The month names, special dates and separator are read straight from fields of the system
  // formatter, so a formatter of another class can't be used.
  if (!Exists(formatter) || !Object_Implements(formatter, kSystemDateTimeFormatterClass)) return false;
  DateRecognizer recognizer;
  recognizer.formatter = formatter;
  recognizer.calendar = iDefaultCalendar;
  recognizer.numericFormat = ReadHalfwordField(formatter, _DateTimeFormatter_numericDateFormat_fixedOffset_);
  UnpackDate(LocalDate(), recognizer.date);
  recognizer.referenceYear = recognizer.date.year;
  const DateIntegers today = recognizer.date;
  const char16_t separator =
      char16_t(ReadHalfwordField(formatter, _SystemDateTimeFormatter_dateSeparator_fixedOffset_));

  uint32_t code = 0;
  std::u16string dateText = word;
  // A word that contains the separator is judged by itself, without its neighbours; a separator of
  // 0 means there is none.
  if (separator != 0 && word.find(separator) != std::u16string::npos) {
    code = recognizer.SeparatedDate(TrimPunctuation(word), separator);
  } else {
    // Month-first and day-first formats ask the following word before the preceding one, and the
    // rest do the reverse. The second neighbour is tried when the first is missing or gives no
    // date.
    const bool nextFirst = recognizer.numericFormat == 0 || recognizer.numericFormat == 1;
    for (bool forward : {nextFirst, !nextFirst}) {
      TextInterpreter_ResetWordPosition(self);
      std::optional<std::u16string> other = Neighbour(self, forward);
      if (!other) continue;
      recognizer.date = today;
      code = recognizer.MultiwordDate(word, other, !forward);
      if (code != 0) {
        // MultiwordDate empties the neighbour when it took no part in the date, and the recognised
        // text is then the word alone.
        if (!other->empty()) dateText = forward ? word + u" " + *other : *other + u" " + word;
        break;
      }
    }
    TextInterpreter_ResetWordPosition(self);
    if (code == 0) {
      recognizer.date = today;
      // With no neighbour the word must be a date by itself: a month name, a four-digit year or a
      // special date.
      std::optional<std::u16string> none;
      code = recognizer.MultiwordDate(word, none, false);
    }
  }
  if (code < 1 || code > 3) return false;
  // A month and year or a year alone keeps today's day, which the month
  // read may not have (the 31st, 29 February): its last day stands in.
  if (recognizer.date.day > recognizer.DaysInMonth(recognizer.date.month, recognizer.date.year))
    recognizer.date.day = recognizer.DaysInMonth(recognizer.date.month, recognizer.date.year);
  // The packed date keeps its low 30 bits, and a month and year or a year alone is then marked
  // with its own bit. A full date carries neither mark.
  uint32_t data = uint32_t(PackDate(recognizer.date)) & 0x3FFFFFFFu;
  if (code == 1) data |= kMonthAndYearBit;
  if (code == 3) data |= kYearAloneBit;
  SetWordAt(self, kTextData, data);
  // The stored text ends with one space, which ComposePrompt removes again before it shows the
  // text.
  SetTextToInterpret(self, TrimPunctuation(dateText) + u" ");
  return true;
}

// ClassifyText: the first test that holds, each skipped when disabled.
uint32_t Classify(RAMReference self) {
  // Read once, because a test changes the stored text when it succeeds and not when it fails. The
  // order settles words that several tests would take: "1998" is a year before the phone test can
  // see it.
  const std::u16string word = TextToInterpret(self);
  if (!Flag(self, TAVEL_FLAG(disableEMail)) && IsEMailAddress(self, word)) return kEMail;
  if (!Flag(self, TAVEL_FLAG(disableDate)) && IsDate(self, word)) return kDate;
  if (!Flag(self, TAVEL_FLAG(disablePhone)) && IsPhoneNumber(self, word)) return kPhone;
  // Links are tested when the web scene exists, the scene that PerformHotTextAction goes to for
  // them.
  if (!Flag(self, TAVEL_FLAG(disableURL)) && Exists(IndexicalByName("iWebScene")) && IsURL(self, word)) return kLink;
  if (!Flag(self, TAVEL_FLAG(disableName)) && IsPerson(self, word)) return kPerson;
  return 0;
}

// Without a target the answer is no, and the prompt then makes no offer to edit.
bool TargetEditable(RAMReference self) {
  RAMReference target = ObjectAt(self, kTargetField);
  return Exists(target) && Send(target, sends::kEditable) != 0;
}

// Works out again from the fields which dialog is in use, by the test with which InterpretHotText
// picks the alternative dialog for its own categories. A change to one has to be made in the
// other.
RAMReference FetchCurrentDialog(RAMReference self) {
  const uint32_t action = WordAt(self, kTextAction);
  RAMReference alt = ObjectAt(self, kAltDialog);
  if (action >= kEMail && action <= kLink && Exists(alt) && !Exists(ObjectAt(self, kContact))) return alt;
  return ObjectAt(self, kDialog);
}

void HideIfShown(RAMReference dialog) {
  if (Exists(dialog) && Send(dialog, sends::kOnScreen) != 0) Send(dialog, sends::kHide);
}

// Appends the text (with its styles) to the prompt.
void Append(RAMReference prompt, RAMReference text) {
  // A missing text adds nothing, so callers can pass the result of a lookup without testing it.
  if (!Exists(text)) return;
  TextRange all{0, HasText_TextLength(text)};
  InsertTextRange(prompt, HasText_TextLength(prompt), text, &all);
}
RAMReference PromptLine(uint32_t line) { return Exists(iTapTextPrompts) ? CopyLine(iTapTextPrompts, line) : nilObject; }
RAMReference Line(RAMReference text, uint32_t line) { return Exists(text) ? CopyLine(text, line) : nilObject; }

// The prompt of the pending category: "/1/ looks like /2/." with the
// recognised text in bold and the detail, the action's phrase, the offer
// to save or edit, and the question mark.
RAMReference ComposePrompt(RAMReference self, uint32_t category, bool noContact, bool editable) {
  RAMReference contact = ObjectAt(self, kContact);
  // The category is also the line number in the lists of action types and phrases. A recognised
  // contact whose own category isn't 1 uses the company's line instead of the person's.
  uint32_t promptIndex = category;
  if (category == kPerson && Exists(contact) && Send(contact, sends::kCategory) != 1) promptIndex = kCompanyPromptIndex;

  // Drops the space that IsDate puts at the end, so the bold range covers visible characters
  // alone.
  std::u16string characters = TextToInterpret(self);
  while (!characters.empty() && CharacterIsWhitespace(characters.back())) characters.pop_back();
  RAMReference marked = NewTextOf(characters);
  if (RAMReference bold = IndexicalByName("iBook12Bold"); Exists(bold) && !characters.empty()) {
    TextRange range{0, uint32_t(characters.size())};
    Text_MarkTextRange(marked, &range, bold);
  }

  RAMReference detail = nilObject;
  RAMReference name = Exists(contact) ? SendForObject(contact, sends::kName) : nilObject;
  // A contact with a name gives a detail made of the name and the address that matched. Without
  // one the detail is the general kind of thing, except for a link whose contact has no name,
  // which gets no detail.
  if (Exists(contact) && Exists(name) && Text_HasCharacters(name) && category != kPerson) {
    RAMReference full = SendForObject(contact, sends::kFullContact);
    if (Exists(full)) {
      RAMReference address = SendForObject(full, sends::kAddressInfoNear,
                                           Arguments(WordAt(self, kContactIndex), transientCluster.Value()));
      RAMReference description = Exists(address) ? SendForObject(address, sends::kDescription) : nilObject;
      detail = GenerateMessage(iTapTextPrompts, 6, name, description, nilObject, nilObject);
      Destroy(address);
    }
  } else if (!(category == kLink && Exists(contact))) {
    detail = GenerateMessage(iTapTextPrompts, 5, Line(ObjectAt(self, kActionTypes), promptIndex), nilObject, nilObject,
                             nilObject);
  }

  RAMReference prompt = GenerateMessage(iTapTextPrompts, 1, marked, detail, nilObject, nilObject);
  Append(prompt, GenerateMessage(iTapTextPrompts, 2, Line(ObjectAt(self, kActionPhrases), promptIndex), nilObject,
                                 nilObject, nilObject));
  if (noContact) Append(prompt, PromptLine(editable ? 4 : 8));
  if (editable) Append(prompt, PromptLine(3));
  Destroy(marked);
  Destroy(detail);
  return prompt;
}

}  // namespace

// The size in bytes is rounded up to whole words: 10 bytes make (10 + 3) / 4 = 3 words.
uint32_t TextInterpreterFixedWords() { return (_TextInterpreter_fixedOffset_ + _TextInterpreter_leafSize_ + 3) / 4; }

// Initial and current positions start out equal. The neighbour searches move the current one, and
// ResetWordPosition brings it back to the initial one.
void TextInterpreter_SetTouchedWord(RAMReference self, uint32_t offset, uint32_t start, uint32_t length) {
  SetWordAt(self, kInitialTapOffset, offset);
  SetWordAt(self, kInitialStart, start);
  SetWordAt(self, kInitialLength, length);
  SetWordAt(self, kCurrentStart, start);
  SetWordAt(self, kCurrentLength, length);
}
// Answers the held text itself and not a copy, so the next interpretation changes it.
RAMReference TextInterpreter_TextToInterpret(RAMReference self) { return ObjectAt(self, kTextToInterpret); }
uint32_t TextInterpreter_TextData(RAMReference self) { return WordAt(self, kTextData); }
RAMReference TextInterpreter_Contact(RAMReference self) { return ObjectAt(self, kContact); }

RAMReference TextInterpreter_NextWord(RAMReference self) { return FindAdjacentWord(self, true); }
RAMReference TextInterpreter_PreviousWord(RAMReference self) { return FindAdjacentWord(self, false); }
void TextInterpreter_ResetWordPosition(RAMReference self) {
  SetWordAt(self, kCurrentStart, WordAt(self, kInitialStart));
  SetWordAt(self, kCurrentLength, WordAt(self, kInitialLength));
}

// Classifies without a prompt or a dialog. Neighbours still come from the target around the
// position in the fields, so SetTouchedWord should come first when the text is part of a target.
uint32_t TextInterpreter_ClassifyText(RAMReference self, RAMReference text) {
  const std::u16string trimmed = TrimPunctuation(Chars(text));
  SetTextToInterpret(self, trimmed);
  if (trimmed.empty()) return 0;
  return Classify(self);
}

// Finds the category, puts up the matching dialog and answers the category, or 0 when there is
// nothing to act on. It answers without waiting for the action, which is started through the
// dialog.
uint32_t TextInterpreter_InterpretHotText(RAMReference self, RAMReference text) {
  const bool editable = TargetEditable(self);
  if (!IsEnabled(self)) return 0;
  const std::u16string trimmed = TrimPunctuation(Chars(text));
  SetTextToInterpret(self, trimmed);
  if (trimmed.empty()) return 0;

  RAMReference handler = self;
  RAMReference prompt = nilObject, image = nilObject;
  uint32_t category = 0;
  bool noContact = false;
  RAMReference textToInterpret = ObjectAt(self, kTextToInterpret);
  // Sub-interpreters first: the first with a category writes the prompt
  // and the image and handles the action.
  for (uint32_t i = 1, n = list_calls::Count(self); i <= n && category == 0; ++i) {
    RAMReference element = list_calls::At(self, i);
    if (!Exists(element)) continue;
    uint32_t elementPrompt = 0, elementImage = 0;
    // The element writes its prompt and image through the two pointers; they start as 0, so one it
    // leaves alone reads as nil.
    category = Send(element, kInterpretHotText, Arguments(textToInterpret.Value(), &elementPrompt, &elementImage, 0));
    if (category != 0) {
      // The action has to go back to the element that recognised the text, since its own fields
      // hold what was found.
      handler = element;
      prompt = RAMReference(elementPrompt);
      image = RAMReference(elementImage);
    }
  }
  if (category == 0) {
    category = Classify(self);
    if (category == 0) return 0;
    // Marks a result that could belong to a contact but has none. It selects the alternative
    // dialog and the extra line of the prompt.
    noContact = !Exists(ObjectAt(self, kContact)) && category >= kEMail && category <= kLink;
    RAMReference images = ObjectAt(self, kImageList);
    // Images are listed by category from 1, and a list too short for the category means no image.
    image = Exists(images) && list_calls::Count(images) >= category ? list_calls::At(images, category) : nilObject;
    prompt = ComposePrompt(self, category, noContact, editable);
  }
  // Stored before a dialog is shown, because PerformHotTextAction and Abort both read the category
  // from this field.
  SetWordAt(self, kTextAction, category);
  if (!Exists(prompt)) prompt = NewText();
  // The closing line is added here, so it also follows a prompt written by a sub-interpreter.
  Append(prompt, PromptLine(7));
  RAMReference choices = NewTextOf(LineOf(ObjectAt(self, kActionNames), category) + u"\n" +
                                   LineOf(iTextInterpEditPrompt, editable ? 1 : 2));
  RAMReference dialog = ObjectAt(self, kDialog), altDialog = ObjectAt(self, kAltDialog);
  // Both are hidden, since the tap before may have used the other one.
  HideIfShown(dialog);
  HideIfShown(altDialog);
  RAMReference shown = noContact && Exists(altDialog) ? altDialog : dialog;
  if (Exists(shown)) {
    // The dialog receives the handler and the operation for the action, together with the texts.
    // When no dialog exists nothing is shown, yet the category is still answered.
    Send(shown, sends::kPerformWithConfirmationFancy,
         Arguments(prompt.Value(), handler.Value(), kPerformHotTextAction.Value(), iConfirmSound.Value(),
                   image.Value(), choices.Value(), 1));
  }
  return category;
}

// Turns a dot into character positions and hands them to HandleTouch. It answers false when the
// tap isn't taken: the interpreter is disabled, there is no target or formatter, the window is an
// attribute window, or nothing was recognised.
bool TextInterpreter_HandleHotText(RAMReference self, const void* dot, bool tapOnSource) {
  if (!IsEnabled(self)) return false;
  RAMReference target = ObjectAt(self, kTargetField);
  if (!Exists(target)) return false;
  RAMReference window = SendForObject(target, sends::kEnclosingWindow);
  if (Exists(window) && Object_Implements(window, sends::kAttributeWindowClass)) return false;

  FormatterSelection word, character;
  bool fromCache = false;
  // The checkout reports through fromCache where the formatter came from, and the check-in needs
  // the same value back.
  RAMReference formatter{uint32_t(Intrinsic(sends::kCheckOutFormatter, target.Value(), Arguments(1, &fromCache)))};
  if (!Exists(formatter)) return false;
  // The same dot is asked about twice: once for the word around it and once for the caret
  // position, which Abort uses later.
  Send(formatter, sends::kDotToTextSelection, Arguments(kDotToWord, dot, &word));
  Send(formatter, sends::kDotToTextSelection, Arguments(kDotToCaret, dot, &character));
  // The formatter goes back before the interpretation starts, and from here on the two selections
  // are all that is needed.
  Intrinsic(sends::kCheckInFormatter, target.Value(), Arguments(formatter.Value(), fromCache ? 1 : 0));

  return TextInterpreter_HandleTouch(self, character.charStart, word.charStart, word.charLength, tapOnSource);
}

bool TextInterpreter_HandleTouch(RAMReference self, uint32_t offset, uint32_t start, uint32_t length, bool tapOnSource) {
  // The contact of an earlier tap must go first: IsDate never writes this field and IsPerson does
  // so on a hit alone, so an old contact would appear in the new prompt.
  SetObjectAt(self, kContact, nilObject);
  SetFlag(self, TAVEL_FLAG(tapOnSource), tapOnSource);
  TextInterpreter_SetTouchedWord(self, offset, start, length);
  const std::u16string all = TargetCharacters(self);
  // A start past the end gives an empty text, and substr cuts a length that runs over the end.
  const std::u16string touched = start < all.size() ? all.substr(start, length) : std::u16string();
  if (touched.empty()) return false;
  RAMReference text = nilObject;
  if (touched == u" ") {
    // A touched space stands for the word before it.
    text = TextInterpreter_PreviousWord(self);
    // The tap now counts as being at the space, which is where Abort will put the caret.
    SetWordAt(self, kInitialTapOffset, start);
    if (text.IsNil()) return false;
  } else {
    text = NewTextOf(touched);
  }
  const uint32_t category = TextInterpreter_InterpretHotText(self, text);
  // InterpretHotText has copied the characters into the interpreter's own text, so this one is no
  // longer needed.
  Destroy(text);
  return category != 0;
}

// Takes the dialog down and, for a tap on the source, makes it an ordinary tap: an empty selection
// is put at the tapped position and the target is activated.
void TextInterpreter_Abort(RAMReference self) {
  HideIfShown(FetchCurrentDialog(self));
  RAMReference target = ObjectAt(self, kTargetField);
  if (Flag(self, TAVEL_FLAG(tapOnSource)) && Exists(target)) {
    TextRange caret{WordAt(self, kInitialTapOffset), 0};
    Send(target, sends::kSelectTextRange, Arguments(&caret));
    Send(target, sends::kActivate);
  }
}

// Takes no arguments: the category, text, contact and index all come from the fields, so it must
// follow an interpretation that stored them.
void TextInterpreter_PerformHotTextAction(RAMReference self) {
  RAMReference contact = ObjectAt(self, kContact);
  switch (WordAt(self, kTextAction)) {
    case kPhone: {
      // A contact's number is its address; another number gets a transient
      // address of its own, in the dialing country unless it names one.
      RAMReference address = nilObject;
      if (Exists(contact)) {
        address = SendForObject(contact, sends::kAddressInfoNear,
                                Arguments(WordAt(self, kContactIndex), transientCluster.Value()));
      } else {
        address = NewAddressInfoNear(kTelephoneAddressInfoClass, transientCluster);
        std::u16string number = TextToInterpret(self);
        // Also removes the code from number, so the telephone field below holds the rest alone.
        std::optional<std::u16string> code = ExtractCountryCodeIfPresent(number);
        if (code) {
          code->erase(0, 1);  // without its '+'
        } else if (RAMReference country = Exists(iCurrentDialingCountry) ? iCurrentDialingCountry : iDefaultDialingCountry;
                   Exists(country)) {
          code = Chars(SendForObject(country, sends::kCountryCode));
        }
        // With neither a code in the text nor a dialing country, the country code is left empty.
        TelephoneAddressInfo_SetCountryCode(address, code.value_or(u""));
        TelephoneAddressInfo_SetTelephone(address, number);
      }
      // The contact may be nil here, and the address then carries all there is to dial.
      if (RAMReference panel = IndexicalByName("iPhonePanel"); Exists(panel))
        Send(panel, sends::kDialEntity, Arguments(contact.Value(), address.Value()));
      // The address was made in the transient cluster for this call alone, so it goes once the
      // panel has been sent it.
      Destroy(address);
      break;
    }
    case kEMail: {
      // When the system answers that it isn't ready, nothing else happens: no contact and no
      // message are made. The answer is judged by its low byte.
      if (Exists(iSystem) && (Send(iSystem, sends::kMakeReadyToCommunicate) & 0xFF) == 0) break;
      if (Exists(iDesk)) Send(iDesk, sends::kGoTo);
      const std::u16string address = TextToInterpret(self);
      RAMReference recipient = contact, addressInfo = nilObject;
      if (!Exists(contact)) {
        // A new shared simple contact for the address, named from it.
        RAMReference near = Exists(iDefaultStationery) ? SendForObject(iDefaultStationery, sends::kHopTarget) : nilObject;
        recipient = NewSimpleContactNear(Exists(near) ? near : nilObject);
        // Category 1 is the value that ComposePrompt takes for a person, and address type 3 is the
        // number that the e-mail test looks up.
        SimpleContact_SetCategory(recipient, 1);
        SimpleContact_SetAddressType(recipient, 3);
        Send(recipient, sends::kSetName, Arguments(NewTextOf(NameFromEMailAddress(address)).Value()));
        SimpleContact_SetAddressText(recipient, NewTextOf(address));
        // The reference that comes back replaces the first one and is the one to use from here on;
        // the address is therefore made after this step, near the shared contact.
        recipient = RAMReference(uint32_t(Intrinsic(kMakeSharedIntrinsic, recipient.Value())));
        addressInfo = NewAddressInfoNear(kEMailAddressInfoClass, recipient);
        EMailAddressInfo_SetAddressText(addressInfo, address);
      } else {
        // A known contact may have several addresses, so the one whose full address matches the
        // recognised text is looked up.
        addressInfo = SendForObject(contact, sends::kFindAddressByAttribute,
                                    Arguments(sends::kFullAddress.Value(), 3, NewTextOf(address).Value()));
      }
      if (Exists(iDefaultStationery)) {
        RAMReference message =
            SendForObject(iDefaultStationery, sends::kCreateMessageNear, Arguments(0, 0, recipient.Value()));
        // The message can be made without an address; it then has its recipient but no delivery
        // choice set here.
        if (Exists(message) && Exists(addressInfo))
          Send(message, sends::kSetDeliveryChoiceWithLabel, Arguments(addressInfo.Value()));
      }
      Destroy(addressInfo);
      break;
    }
    case kPerson: {
      RAMReference window = IndexicalByName("iContactWindow");
      SetIndexicalByName("iCurrentContact", contact);
      if (Exists(window)) Send(window, sends::kShow);
      break;
    }
    case kLink:
    case kDate: {
      // Both go to their scene and pass nothing along. The date that was read stays in its field,
      // where TextInterpreter_TextData gives it out.
      RAMReference scene = IndexicalByName(WordAt(self, kTextAction) == kLink ? "iWebScene" : "iDatebookScene");
      if (Exists(scene)) Send(scene, sends::kGoTo);
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// The routines.

namespace {

using namespace native_routine_table;

// One row holds all that an operation needs, and the method entries, the registered routines and
// their names are all made from these rows.
struct Operation {
  OperationNumber number;
  NativeRoutine routine;
  const char* name;
};

// Stands after a comma in the routines that have no answer, so that one expression does the work
// and gives back a zero word.
constexpr ArgumentWord Done() { return 0; }

// A row's position fixes its code word, 38500 for the first, so moving rows changes code words
// while the operation numbers stay.
constexpr Operation kOperations[] = {
    {kSave, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Done(); }, "TextInterpreter_Save"},
    {kEnabled, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IsEnabled(Ref(s)) ? 1 : 0; },
     "TextInterpreter_Enabled"},
    {kSetEnabled,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SetFlag(Ref(s), TAVEL_FLAG(enabled), W(a.words[0]) != 0), Done();
     },
     "TextInterpreter_SetEnabled"},
    {kAbort, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextInterpreter_Abort(Ref(s)), Done(); },
     "TextInterpreter_Abort"},
    {kNextWord, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextInterpreter_NextWord(Ref(s)).Value(); },
     "TextInterpreter_NextWord"},
    {kPreviousWord,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextInterpreter_PreviousWord(Ref(s)).Value(); },
     "TextInterpreter_PreviousWord"},
    {kResetWordPosition,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextInterpreter_ResetWordPosition(Ref(s)), Done(); },
     "TextInterpreter_ResetWordPosition"},
    {kInterpretHotText,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextInterpreter_InterpretHotText(Ref(s), Ref(a.words[0]));
     },
     "TextInterpreter_InterpretHotText"},
    {kPerformHotTextAction,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextInterpreter_PerformHotTextAction(Ref(s)), Done(); },
     "TextInterpreter_PerformHotTextAction"},
    {kHandleHotText,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The dot travels as a plain argument word and becomes a pointer again here.
       return TextInterpreter_HandleHotText(Ref(s), reinterpret_cast<const void*>(a.words[0]), W(a.words[1]) != 0) ? 1 : 0;
     },
     "TextInterpreter_HandleHotText"},
    {kTarget, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ObjectAt(Ref(s), kTargetField).Value(); },
     "TextInterpreter_Target"},
    {kSetTarget,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetObjectAt(Ref(s), kTargetField, Ref(a.words[0])), Done(); },
     "TextInterpreter_SetTarget"},
};

// The interpreter's routines take code words 38500 on.
constexpr CodeWord InterpreterCode(uint32_t slot) { return SystemCode(38500) + slot; }
static_assert(std::size(kOperations) <= 100, "the interpreter's code words are 38500 to 38599");

// Each code word is taken from the row's position before the sort, so it still matches the routine
// that InstallTextInterpreterRoutines registers by the same position. The entries themselves end
// up in order of operation number.
constexpr std::array<SystemMethod, std::size(kOperations)> Entries() {
  std::array<SystemMethod, std::size(kOperations)> made{};
  for (uint32_t i = 0; i < made.size(); ++i) made[i] = {kOperations[i].number.Value(), kNativeMethodKind, InterpreterCode(i)};
  std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return made;
}

constexpr ImageIndexical kIndexicals[] = {
    {"iTextInterpreter", &iTextInterpreter},
    {"iTapTextPrompts", &iTapTextPrompts},
    {"iTextInterpEditPrompt", &iTextInterpEditPrompt},
    {"iHTTPText", &iHTTPText},
};

}  // namespace

std::span<const SystemMethod> TextInterpreterOperations() {
  // Static, because the answered span points into this array and has to stay valid after the call.
  static constexpr auto entries = Entries();
  return entries;
}

// Registers each routine and its name under the code word that Entries gave the same row, then
// makes the four globals known by name.
void InstallTextInterpreterRoutines() {
  for (uint32_t i = 0; i < std::size(kOperations); ++i) {
    NativeCodeTable::RegisterSystemRoutine(InterpreterCode(i), kOperations[i].routine);
    NativeCodeTable::RegisterRoutineName(kOperations[i].name, InterpreterCode(i));
  }
  RegisterImageIndexicals(kIndexicals);
}
