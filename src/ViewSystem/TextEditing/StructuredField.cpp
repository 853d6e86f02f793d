/*
 * Completes a field's text from its choice list and records finished texts there. Retype and
 * TypeKeys let the inherited method change the text first and then try an expansion, which reads
 * the field afresh rather than the typed characters. Deactivate and CorrectText lead to
 * StructuredField_UpdateChoiceList, which adds a copy of the text when no equal entry is found.
 * The field itself stores just the list reference and one flag; list positions count from 1, and 0
 * means no entry throughout.
 */
#include "ViewSystem/TextEditing/StructuredField.h"

#include "BuildingBlocks/Text/HasText.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"
#include "ViewSystem/TextEditing/TextFieldEditing.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "StructuredField.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StructuredField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kStructuredFieldClass == StructuredField_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCopySound;

namespace {

// The first offset past this class's own fields, against which HasFields measures an object.
constexpr uint32_t kFieldsEnd = _StructuredField_fixedOffset_ + _StructuredField_leafSize_;

// The generated place of a flag is its byte and its bit counted from the
// byte's most significant one; the field accessors count from the least.
struct FlagPlace {
  uint32_t offset;
  uint32_t bitFromTop;
};
constexpr FlagPlace kUpdatesChoiceList{_StructuredField_updatesChoiceList_fixedOffset_};
// The accessors below pass 7 - bitFromTop, so 0 from the top becomes bit 7 from the bottom. A
// changed layout stops the build here.
static_assert(kUpdatesChoiceList.bitFromTop == 0, "the flag is its byte's most significant bit");

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return ObjectMethod(object.Value(), operation, arguments);
}

bool HasFields(RAMReference field) {
  // The order matters: the class and size are asked only of an object that exists. The size test
  // keeps the accessors from reading or writing past the end of an object whose fixed part is too
  // short for these fields.
  return Exists(field) && Object_Implements(field, kStructuredFieldClass) &&
         Object_FixedSize(Object_DirectID(field)) >= kFieldsEnd;
}

// With no system object, completion and recording are both off.
bool AutoCompleteOn() { return Exists(iSystem) && (Send(iSystem, operation_AutoComplete) & 0xFF) != 0; }

uint32_t CountOf(RAMReference list) { return uint32_t(Send(list, operation_Count)); }

RAMReference EntryAt(RAMReference list, uint32_t index) {
  // Turns the searches' 0 for not found, and an index past the end, into nil, so callers need only
  // test the entry. In a list of three, 1 to 3 are valid and 0 and 4 give nil.
  if (index == 0 || index > CountOf(list)) return nilObject;
  return RAMReference(uint32_t(Send(list, kAtOperation, Arguments(index))));
}

// The first entry from the start whose search name is similar to the
// field's text; 0 for none.
uint32_t EqualEntry(RAMReference field, RAMReference list) {
  return uint32_t(Send(list, operation_FindElementMatching, Arguments(field.Value(), 0u, 1u)));
}

bool ShouldUpdateChoiceList(RAMReference field) {
  // The flag is tested first and is false for an object without these fields. A one-character text
  // such as "A" is not recorded; "Al" can be.
  return StructuredField_UpdatesChoiceList(field) && AutoCompleteOn() && Exists(StructuredField_ChoiceList(field)) &&
         HasText_TextLength(field) >= 2;
}

// Every list takes new entries; a dated word list that says otherwise is
// not among the lists the system has yet.
bool ShouldAddToChoiceListToo(RAMReference) { return true; }

}  // namespace

RAMReference StructuredField_ChoiceList(RAMReference field) {
  return HasFields(field) ? ReadReferenceField(Object_DirectID(field), _StructuredField_choiceList_fixedOffset_)
                          : nilObject;
}

void StructuredField_SetChoiceList(RAMReference field, RAMReference list) {
  // Stores a reference to the list without copying its entries; an object that lacks the fields is
  // left untouched.
  if (HasFields(field)) WriteReferenceField(Object_DirectID(field), _StructuredField_choiceList_fixedOffset_, list);
}

bool StructuredField_UpdatesChoiceList(RAMReference field) {
  return HasFields(field) &&
         ReadBitField(Object_DirectID(field), kUpdatesChoiceList.offset, 7 - kUpdatesChoiceList.bitFromTop) != 0;
}

void StructuredField_SetUpdatesChoiceList(RAMReference field, bool on) {
  if (HasFields(field))
    WriteBitField(Object_DirectID(field), kUpdatesChoiceList.offset, 7 - kUpdatesChoiceList.bitFromTop, on ? 1 : 0);
}

// Every early return comes before the first replacement, so a failed condition leaves the text and
// selection as they were.
void StructuredField_TryToExpand(RAMReference field) {
  const RAMReference list = StructuredField_ChoiceList(field);
  if (!Exists(list) || !AutoCompleteOn()) return;
  TextRange selection{};
  if ((Send(field, operation_SelectedRange, Arguments(HostWord(&selection))) & 0xFF) == 0) return;
  const uint32_t typed = HasText_TextLength(field);
  // The selection must start at the very end, which leaves no room for selected characters: with
  // "Ann" typed, only a start of 3 goes on.
  if (selection.start != typed) return;
  // The search begins at 0, before the first entry, and gives the position of an entry that begins
  // with the field's text.
  const uint32_t found =
      uint32_t(Send(list, operation_FindElementMatchingInitialSubstring, Arguments(field.Value(), 0u, 1u, 0u)));
  if (found == 0) return;
  // Exactly one entry begins with the text: the search from just after it
  // wraps round to it again.
  if (found <= CountOf(list) &&
      uint32_t(Send(list, operation_FindElementMatchingInitialSubstring, Arguments(field.Value(), found, 1u, 0u))) !=
          found)
    return;
  const RAMReference entry = EntryAt(list, found);
  if (!Exists(entry)) return;
  // Taken before the replacement, which would otherwise lose the typed characters and their
  // styles. This function owns the copy and destroys it once it is put back.
  const RAMReference old = CopyText(field);
  const RAMReference replacement =
      Object_Implements(entry, kHasTextClass) ? entry : RAMReference(uint32_t(Send(entry, operation_Name)));
  Send(field, system_services::kReplaceTextOperation, Arguments(replacement.Value()));
  // What was typed keeps its case and styles; only the rest is the entry's.
  if (!old.IsNil()) {
    // With "ann" typed and the entry "Anna", the field holds "Anna" for a moment; putting the old
    // three characters over the first three gives "anna".
    const TextRange start{0, HasText_TextLength(old)};
    Send(field, kReplaceTextRangeOperation, Arguments(HostWord(&start), old.Value()));
    Object_Destroy(old);
  }
  const uint32_t length = HasText_TextLength(field);
  // An entry no longer than the typed text adds nothing, so there is no selection and no sound.
  // For "ann" completed to "anna" the range is start 3, length 1, and further typing can replace
  // it.
  if (length <= typed) return;
  const TextRange rest{typed, length - typed};
  Send(field, operation_SelectTextRange, Arguments(HostWord(&rest)));
  if (Exists(iCopySound)) Send(iCopySound, system_services::kPlaySoundOperation);
}

void StructuredField_UpdateChoiceList(RAMReference field) {
  if (!ShouldUpdateChoiceList(field)) return;
  const RAMReference list = StructuredField_ChoiceList(field);
  // Guards against duplicates: leaving the field twice with the same text adds it once.
  if (EqualEntry(field, list) != 0) return;
  if (!ShouldAddToChoiceListToo(list)) return;
  const RAMReference plain = CopyPlainTextIfStyled(field);
  if (plain.IsNil()) return;
  // The list gets its own copy, made near the list, so later edits of the field do not change the
  // entry.
  const RAMReference copy = CopyTextNear(plain, list);
  // A styled text's plain copy is a new text of its own; a plain one is
  // the field itself.
  if (plain != field) Object_Destroy(plain);
  if (!copy.IsNil()) Send(list, kAddToOperation, Arguments(copy.Value()));
}

void StructuredField_Deactivate(RAMReference field) {
  // The inherited deactivation runs first, so the text recorded is the one it leaves behind.
  InheritedObjectMethod(kStructuredFieldClass, field.Value(), operation_Deactivate);
  StructuredField_UpdateChoiceList(field);
}

void StructuredField_CorrectText(RAMReference field, RAMReference text) {
  if (IsTextIdentical(field, text)) return;
  // The entry for the uncorrected text must be found before the replacement, since the search
  // compares with the field's current text. Correcting "Jon" to "John" thus removes the "Jon"
  // entry and then adds "John" if it is not there yet.
  if (ShouldUpdateChoiceList(field) && ShouldAddToChoiceListToo(StructuredField_ChoiceList(field))) {
    const RAMReference list = StructuredField_ChoiceList(field);
    const uint32_t index = EqualEntry(field, list);
    if (index != 0) {
      // Fetched before the removal, after which the index no longer leads to this entry. It is
      // destroyed only once it is out of the list, so the list never holds a destroyed object.
      const RAMReference entry = EntryAt(list, index);
      Send(list, operation_RemoveAt, Arguments(index));
      if (Exists(entry)) Object_Destroy(entry);
    }
  }
  Send(field, system_services::kReplaceTextOperation, Arguments(text.Value()));
  StructuredField_UpdateChoiceList(field);
}

void StructuredField_ItemSelected(RAMReference field, uint32_t index) {
  const RAMReference list = StructuredField_ChoiceList(field);
  if (!Exists(list)) return;
  // Only the low 16 bits are the position: 0x10003 picks entry 3, and 0 picks none.
  const RAMReference entry = EntryAt(list, index & 0xFFFF);
  if (Exists(entry)) Send(field, system_services::kReplaceTextOperation, Arguments(entry.Value()));
}

void StructuredField_Retype(RAMReference field, char16_t character) {
  InheritedObjectMethod(kStructuredFieldClass, field.Value(), operation_Retype, Arguments(uint32_t(character)));
  // Characters below 0x20 are control characters, so retyping one does not set off a completion.
  if (character >= 0x20) StructuredField_TryToExpand(field);
}

uint32_t StructuredField_TypeKeys(RAMReference field, const char16_t* characters, uint32_t count) {
  const uint32_t typed = uint32_t(InheritedObjectMethod(kStructuredFieldClass, field.Value(), operation_TypeKeys,
                                                        Arguments(HostWord(characters), count)));
  // Limits the scan to characters the inherited method reports as typed, and never past the
  // buffer: 3 typed of 5 looks at the first 3.
  const uint32_t seen = typed < count ? typed : count;
  for (uint32_t i = 0; characters != nullptr && i < seen; ++i) {
    if (characters[i] >= 0x20) {
      StructuredField_TryToExpand(field);
      // One attempt serves the whole run, since the expansion works from the field's full text.
      break;
    }
  }
  // The inherited count is returned unchanged; characters added by a completion are not in it.
  return typed;
}

namespace {

using native_routine_table::P;
using native_routine_table::Ref;
using native_routine_table::W;
using text_field_code_words::Routine;
using A = const ArgumentWords&;

// Each entry unpacks the argument words for the function of the same name; those without a result
// return 0.
const Routine kRoutines[] = {
    {"StructuredField_ItemSelected",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StructuredField_ItemSelected(Ref(s), W(a.words[0]));
       return 0;
     }},
    {"StructuredField_CorrectText",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StructuredField_CorrectText(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {"StructuredField_Deactivate",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       StructuredField_Deactivate(Ref(s));
       return 0;
     }},
    {"StructuredField_TypeKeys",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return StructuredField_TypeKeys(Ref(s), P<const char16_t>(a.words[0]), W(a.words[1]));
     }},
    {"StructuredField_Retype",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StructuredField_Retype(Ref(s), char16_t(W(a.words[0])));
       return 0;
     }},
};

}  // namespace

void InstallStructuredFieldRoutines() {
  text_field_code_words::RegisterRoutines(kRoutines, &text_field_code_words::StructuredFieldCode);
}
