// What the typed fixed lists (integers, short integers, bytes, the four
// kinds of component numbers) share: reading and writing one element by
// value over FixedList's element-address operations, and the native
// routines that their method tables name.
//
// A value is stored in `width` bytes (4, 2 or 1) in memory order; a wider
// value keeps its low bytes. Reads by value never warn: an index outside
// the list, or a block that is not a list, reads as 0. Finders compare the
// stored bytes, so a component number kept in its identifier form (top bit
// set) is found only by that form.
//
// Every step is sent to the list, so a subclass that overrides Count,
// Stride or the element operations is honoured.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

// The element at index as stored, zero-extended; 0 out of range.
uint32_t ListValueAt(RAMReference self, uint32_t index, uint32_t width);
// The element at index made usable at run time: a stored word with the top
// bit set goes through the intrinsic that makes such IDs usable, with the
// list as its context.
uint32_t ListComponentAt(RAMReference self, uint32_t index, IntrinsicNumber makeUsable);

void AddListValueAt(RAMReference self, uint32_t index, uint32_t value, uint32_t width);
void AddListValueLast(RAMReference self, uint32_t value, uint32_t width);
void ReplaceListValueAt(RAMReference self, uint32_t index, uint32_t value, uint32_t width);
// The first index holding the value's stored form, or 0.
uint32_t FindListValue(RAMReference self, uint32_t value, uint32_t width);

// Plain readers and writers of a list of words in a volume being
// integrated, for code that runs before the dispatcher (the fixed size is
// the caller's). The word at index as stored, or 0 when the index is 0,
// beyond the count, or outside the object.
uint32_t EarlyListWordAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t fixedSize, uint32_t index);
// Stores the word only at an index within the count; the list never grows.
void EarlyReplaceExistingListWordAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t fixedSize, uint32_t index,
                                    uint32_t value);
// The same for a word derived from other data (EarlyStoreDerivedWordField):
// stored in a committed list too.
void EarlyReplaceExistingDerivedListWordAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t fixedSize,
                                           uint32_t index, uint32_t value);

// The simulator build's report from the finders of component numbers, which
// search all the same.
void ReportComponentFindNotImplemented();

namespace typed_list_detail {

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

template <uint32_t Value>
ArgumentWord AnswerConstant(ArgumentWord, A, uint32_t) {
  return Value;
}
template <uint32_t Width>
ArgumentWord ValueAt(ArgumentWord self, A a, uint32_t) {
  return ListValueAt(Ref(self), W(a.words[0]), Width);
}
template <uint32_t MakeUsable>
ArgumentWord ComponentAt(ArgumentWord self, A a, uint32_t) {
  return ListComponentAt(Ref(self), W(a.words[0]), IntrinsicNumber(MakeUsable));
}
template <uint32_t Width>
ArgumentWord AddValueAt(ArgumentWord self, A a, uint32_t) {
  AddListValueAt(Ref(self), W(a.words[0]), W(a.words[1]), Width);
  return 0;
}
template <uint32_t Width>
ArgumentWord AddValueLast(ArgumentWord self, A a, uint32_t) {
  AddListValueLast(Ref(self), W(a.words[0]), Width);
  return 0;
}
template <uint32_t Width>
ArgumentWord ReplaceValueAt(ArgumentWord self, A a, uint32_t) {
  ReplaceListValueAt(Ref(self), W(a.words[0]), W(a.words[1]), Width);
  return 0;
}
template <uint32_t Width>
ArgumentWord FindValue(ArgumentWord self, A a, uint32_t) {
  return FindListValue(Ref(self), W(a.words[0]), Width);
}
template <uint32_t Width>
ArgumentWord FindComponent(ArgumentWord self, A a, uint32_t) {
  ReportComponentFindNotImplemented();
  return FindListValue(Ref(self), W(a.words[0]), Width);
}

}  // namespace typed_list_detail

namespace typed_list_detail {

// Enters a typed list's routines under the code words of `kind`, with the
// reader and the finder its values need.
template <uint32_t Width, uint32_t Format>
void InstallTypedListRoutines(SystemRoutineCode::NumberListKind kind, NativeRoutine valueAt,
                              NativeRoutine findValue) {
  using namespace SystemRoutineCode;
  NativeCodeTable::RegisterSystemRoutine(NumberListCode(kind, kListValueAtSlot), valueAt);
  NativeCodeTable::RegisterSystemRoutine(NumberListCode(kind, kListAddValueAtSlot), &AddValueAt<Width>);
  NativeCodeTable::RegisterSystemRoutine(NumberListCode(kind, kListAddValueLastSlot), &AddValueLast<Width>);
  NativeCodeTable::RegisterSystemRoutine(NumberListCode(kind, kListReplaceValueAtSlot), &ReplaceValueAt<Width>);
  NativeCodeTable::RegisterSystemRoutine(NumberListCode(kind, kListFindValueSlot), findValue);
  NativeCodeTable::RegisterSystemRoutine(NumberListCode(kind, kListWordFormatSlot), &AnswerConstant<Format>);
  NativeCodeTable::RegisterSystemRoutine(NumberListCode(kind, kListStrideSlot), &AnswerConstant<Width>);
}

}  // namespace typed_list_detail

// Enters the routines of a list of plain values `Width` bytes wide, stored
// in word format `Format`, under the code words of `kind`.
template <uint32_t Width, uint32_t Format>
void InstallValueListRoutines(SystemRoutineCode::NumberListKind kind) {
  using namespace typed_list_detail;
  InstallTypedListRoutines<Width, Format>(kind, &ValueAt<Width>, &FindValue<Width>);
}

// The same for a list of component numbers: words whose reader makes IDs
// usable through intrinsic `MakeUsable`.
template <uint32_t Format, uint32_t MakeUsable>
void InstallComponentListRoutines(SystemRoutineCode::NumberListKind kind) {
  using namespace typed_list_detail;
  InstallTypedListRoutines<4, Format>(kind, &ComponentAt<MakeUsable>, &FindComponent<4>);
}
