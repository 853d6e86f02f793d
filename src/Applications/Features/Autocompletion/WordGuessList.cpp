/*
 * Expands the word being typed in a field, offering another candidate on each repeated call, and
 * proposes new words for the general list. The expansion under way lives in the object's fields:
 * the typed beginning, the position in the member lists, and the range of the field last replaced.
 * ExpandWord finds the range, SearchForExpansion moves the position on, and Clear ends the
 * expansion. The stored range is reused as it stands, so Clear has to come before expanding
 * anywhere else.
 */
#include "Applications/Features/Autocompletion/WordGuessList.h"

#include "Applications/Features/Autocompletion/AlphabeticalWordList.h"
#include "Applications/Features/Autocompletion/AutocompletionCodeWords.h"
#include "Applications/Features/Autocompletion/DatedWordList.h"
#include "BuildingBlocks/Text/Character.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Windows/ConfirmationDialog.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "WordGuessList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kWordGuessListClass == WordGuessList_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iWordGuessList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iGeneralWords;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEnterExpandPrompt;

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }

uint32_t Word(RAMReference self, uint32_t offset) { return ReadWordField(self, offset); }
void SetWord(RAMReference self, uint32_t offset, uint32_t value) { WriteWordField(self, offset, value); }
RAMReference Beginning(RAMReference self) { return ReadReferenceField(self, _WordGuessList_beginning_fixedOffset_); }

std::u16string FieldText(RAMReference field) {
  const RAMReference text(Send(field, operation_DataStore));
  return Exists(text) ? TextCharacters(text) : std::u16string();
}

TextRange Selection(RAMReference field) {
  TextRange range{};
  Send(field, operation_SelectedRange, Arguments(HostWord(&range)));
  return range;
}

// Puts the characters in place of the field's range.
void ReplaceRange(RAMReference field, TextRange range, RAMReference with) {
  // The replacing operation works on the selection, so the range is selected first.
  Send(field, operation_SelectTextRange, Arguments(HostWord(&range)));
  Send(field, operation_ReplaceSelection, Arguments(with.Value()));
}

bool IsLetter(char16_t c) { return CharacterIsLetter(c); }
bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

// A stored beginning is the one sign that an expansion is under way; the index fields keep old
// values after Clear.
bool WordGuessList_IsInitialized(RAMReference self) { return !Beginning(self).IsNil(); }

RAMReference WordGuessList_SearchForExpansion(RAMReference self, RAMReference beginning) {
  if (Beginning(self).IsNil()) {
    if (!Exists(beginning)) return nilObject;
    // The list searches with its own copy because later calls pass no beginning. While one is
    // stored, the argument is ignored.
    WriteReferenceField(self, _WordGuessList_beginning_fixedOffset_, CopyTextNear(beginning, self));
    SetWord(self, _WordGuessList_outerIndex_fixedOffset_, 1);
    SetWord(self, _WordGuessList_innerIndex_fixedOffset_, 1);
  }
  const RAMReference stored = Beginning(self);
  const uint32_t lists = Send(self, operation_Count);
  uint32_t outer = Word(self, _WordGuessList_outerIndex_fixedOffset_);
  uint32_t inner = Word(self, _WordGuessList_innerIndex_fixedOffset_);
  RAMReference found;
  while (found.IsNil() && outer >= 1 && outer <= lists) {
    const RAMReference list(Send(self, operation_At, Arguments(outer)));
    if (Exists(list)) {
      // The position goes in as the place to start and is moved on by the list. If list 1 is asked
      // at 1 and returns a word with position 4, the next call asks list 1 again from 4.
      uint32_t position = inner;
      found = RAMReference(Send(list, operation_SearchForExpansion, Arguments(stored.Value(), HostWord(&position))));
      // A list that answers none has run out; its position says so too.
      if (!found.IsNil() && position > inner) {
        inner = position;
        break;
      }
      // An answer that did not move the position is dropped, because the next call would get the
      // same word again.
      found = nilObject;
    }
    ++outer;
    inner = 1;
  }
  // After the last list, outer stays one past the count, so further calls find nothing until Clear
  // lets a new beginning reset both indexes.
  SetWord(self, _WordGuessList_outerIndex_fixedOffset_, outer);
  SetWord(self, _WordGuessList_innerIndex_fixedOffset_, inner);
  return found;
}

void WordGuessList_Clear(RAMReference self) {
  const RAMReference stored = Beginning(self);
  // The field is emptied before the text is destroyed, so it does not refer to a destroyed object.
  WriteReferenceField(self, _WordGuessList_beginning_fixedOffset_, nilObject);
  if (Exists(stored)) Object_Destroy(stored);
}

void WordGuessList_ExpandWord(RAMReference self, RAMReference field) {
  const TextRange selection = Selection(field);
  // This is read before the search, which stores a beginning itself; read later, a first call
  // without candidates would look like a repeated one.
  const bool underWay = WordGuessList_IsInitialized(self);
  TextRange range{};
  RAMReference beginning;
  if (!underWay) {
    SetWord(self, _WordGuessList_outerIndex_fixedOffset_, 1);
    SetWord(self, _WordGuessList_innerIndex_fixedOffset_, 1);
    const std::u16string text = FieldText(field);
    // The start walks back over letters only. In "see hel" with the insertion point at 7 it stops
    // at 4, giving the range 4, length 3, and the beginning "hel".
    uint32_t start = selection.start <= text.size() ? selection.start : uint32_t(text.size());
    while (start > 0 && IsLetter(text[start - 1])) --start;
    range = {start, selection.start - start};
    SetWord(self, _WordGuessList_currentStart_fixedOffset_, range.start);
    SetWord(self, _WordGuessList_currentLength_fixedOffset_, range.length);
    if (range.length > 0) beginning = NewTextOfCharacters(text.substr(range.start, range.length));
  } else {
    // On a repeated call the range covers the candidate put in last time, not the letters typed.
    range = {Word(self, _WordGuessList_currentStart_fixedOffset_), Word(self, _WordGuessList_currentLength_fixedOffset_)};
  }
  if (range.length > 0) {
    const RAMReference candidate = WordGuessList_SearchForExpansion(self, beginning);
    if (Exists(candidate)) {
      TextRange replaced = range;
      const uint32_t selectionEnd = selection.start + selection.length;
      // A selection reaching beyond the range is replaced along with it: range 4, length 3 with a
      // selection from 7 to 9 becomes length 5.
      if (selectionEnd > replaced.start + replaced.length) replaced.length = selectionEnd - replaced.start;
      ReplaceRange(field, replaced, candidate);
      // The start stays put, but the length must follow the candidate: after "hel" became "hello"
      // the next call has to replace five characters.
      SetWord(self, _WordGuessList_currentLength_fixedOffset_, TextLength(candidate));
      return;
    }
  }
  // When the candidates have run out, the typed beginning is put back; a first call that finds
  // none only honks. Clear has to wait until after this, as it destroys the text being put back.
  if (underWay && range.length > 0)
    ReplaceRange(field, range, Beginning(self));
  else
    Honk();
  WordGuessList_Clear(self);
}

std::u16string WordBeforeInsertionPoint(const std::u16string& text, uint32_t at) {
  if (at > text.size()) at = uint32_t(text.size());
  if (at == 0) return {};
  if (text[at - 1] == u'\'') {
    // A quoted phrase: back to the opening apostrophe or the line's start.
    uint32_t start = at - 1;
    while (start > 0 && text[start - 1] != u'\'' && text[start - 1] != u'\r' && text[start - 1] != u'\n') --start;
    // Both apostrophes are left out: "'New York'" with the insertion point at 10 gives "New York".
    return text.substr(start, at - 1 - start);
  }
  // Digits and marks after the letters are stepped over to find the word but stay in the result,
  // so "route66" comes back whole. White space just before the insertion point ends the search
  // with an empty answer.
  uint32_t end = at;
  while (end > 0 && !IsLetter(text[end - 1]) && !IsWhite(text[end - 1])) --end;
  uint32_t start = end;
  while (start > 0 && IsLetter(text[start - 1])) --start;
  if (start == end) return {};
  return text.substr(start, at - start);
}

void WordGuessList_OfferToAddWord(RAMReference, RAMReference field) {
  const TextRange selection = Selection(field);
  const std::u16string text = FieldText(field);
  std::u16string word;
  // Selected text is taken as it is, spaces included; only without a selection is the word looked
  // for.
  if (selection.length > 0 && selection.start < text.size())
    word = text.substr(selection.start, selection.length);
  else
    word = WordBeforeInsertionPoint(text, selection.start);
  if (word.empty() || !Exists(iGeneralWords)) {
    Honk();
    return;
  }
  const RAMReference candidate = CopyTextNear(NewTextOfCharacters(word), iGeneralWords);
  // A nonzero answer means the word is already listed, so the copy is destroyed.
  if (Send(iGeneralWords, operation_FindElementMatching, Arguments(candidate.Value(), 0u, 0u)) != 0) {
    Object_Destroy(candidate);
    Honk();
    return;
  }
  // The user confirms before the word joins the list; without the dialog
  // nothing is added.
  if (!Exists(iConfirmationWindowPassObject) || !Exists(iEnterExpandPrompt)) {
    Object_Destroy(candidate);
    return;
  }
  // The mapping works on a copy, which leaves the shared prompt unchanged for the next offer. The
  // word must be placed in the mapping before the prompt is mapped.
  const RAMReference prompt = CopyTextNear(iEnterExpandPrompt, nilObject);
  if (Exists(iContentDescriptionMapping)) {
    Send(iContentDescriptionMapping, kTextMappingReplaceLineOperation, Arguments(3u, candidate.Value()));
    Send(iContentDescriptionMapping, kTextMappingMapTextOperation, Arguments(prompt.Value(), 0u));
  }
  // The dialog receives the list, the AddTo operation and the word to perform it with, so the
  // candidate must outlive this call and is not destroyed here.
  Send(iConfirmationWindowPassObject, operation_PerformWithConfirmationFancyPassObject,
       Arguments(prompt.Value(), iGeneralWords.Value(), operation_AddTo.Value(), candidate.Value(), 0u, 0u, 0u, 1u));
}

namespace {

using namespace native_routine_table;
using autocompletion_code_words::ContactMethod;

// In slot order.
const ContactMethod kMethods[] = {
    {operation_ExpandWord.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return WordGuessList_ExpandWord(Ref(s), Ref(a.words[0])), 0; },
     "WordGuessList_ExpandWord"},
    {operation_IsInitialized.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WordGuessList_IsInitialized(Ref(s)) ? 1 : 0; },
     "WordGuessList_IsInitialized"},
    {operation_OfferToAddWord.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return WordGuessList_OfferToAddWord(Ref(s), Ref(a.words[0])), 0;
     },
     "WordGuessList_OfferToAddWord"},
    {operation_SearchForExpansion.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference found = WordGuessList_SearchForExpansion(Ref(s), Ref(a.words[0]));
       // The caller may pass 0 when it does not want the position.
       if (a.words[1] != 0) *P<uint32_t>(a.words[1]) = ReadWordField(Ref(s), _WordGuessList_innerIndex_fixedOffset_);
       return found.Value();
     },
     "WordGuessList_SearchForExpansion"},
    {operation_Clear.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WordGuessList_Clear(Ref(s)), 0; },
     "WordGuessList_Clear"},
};

const ImageIndexical kIndexicals[] = {
    {"iWordGuessList", &iWordGuessList},
    {"iGeneralWords", &iGeneralWords},
    {"iEnterExpandPrompt", &iEnterExpandPrompt},
};

}  // namespace

std::span<const SystemMethod> WordGuessListOperations() {
  // The table is static, so the span returned stays valid after the call.
  static constexpr auto entries =
      autocompletion_code_words::MethodEntries(kMethods, autocompletion_code_words::kWordGuessListFirst);
  return entries;
}

void InstallWordGuessListRoutines() {
  autocompletion_code_words::InstallMethods(kMethods, autocompletion_code_words::kWordGuessListFirst);
  RegisterImageIndexicals(kIndexicals);
}

// Installs the routines of all three word list classes, each from its own range of code words.
void EnterAutocompletionRoutines() {
  InstallDatedWordListRoutines();
  InstallAlphabeticalWordListRoutines();
  InstallWordGuessListRoutines();
}
