/*
 * Keeps a list of use stamps in step with a list of words by overriding the adding, removing and
 * clearing of elements: each override adjusts the stamps and passes the request on to the
 * inherited method. Lowering the limit or adding a word leads to Trim, which removes the stalest
 * words one at a time through the same RemoveAt override. Word index i and stamp index i must
 * therefore keep meaning the same entry.
 */
#include "Applications/Features/Autocompletion/DatedWordList.h"

#include "Applications/Features/Autocompletion/AutocompletionCodeWords.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "DatedWordList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kDatedWordListClass == DatedWordList_);

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
// The overrides below pass requests on through this rather than Send, which would lead back to the
// same override.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kDatedWordListClass, self.Value(), operation, arguments));
}

uint32_t CountOf(RAMReference list) { return Send(list, operation_Count); }
RAMReference Dates(RAMReference self) { return ReadReferenceField(self, _DatedWordList_dates_fixedOffset_); }

// The dates list, made with a stamp for every word already listed.
RAMReference EnsureDates(RAMReference self, uint32_t words) {
  RAMReference dates = Dates(self);
  if (Exists(dates)) return dates;
  dates = Object_NewNear(kIntegerListClass, self, 0);
  const uint32_t now = CompressedDateTimeNow();
  // Words that were listed before any stamps existed all get the same one, so the first of them
  // counts as the oldest.
  for (uint32_t i = 0; i < words; ++i) Send(dates, operation_AddIntegerLast, Arguments(now));
  WriteReferenceField(self, _DatedWordList_dates_fixedOffset_, dates);
  return dates;
}

void RemoveOldest(RAMReference self) {
  const uint32_t index = DatedWordList_OldestIndex(self);
  if (index == 0) return;
  // The word has to be fetched before the removal, since afterwards the index no longer leads to
  // it. Sending RemoveAt to the list itself runs the override, which drops the stamp as well.
  const RAMReference word(Send(self, operation_At, Arguments(index)));
  Send(self, operation_RemoveAt, Arguments(index));
  if (Exists(word)) Object_Destroy(word);
}

void Trim(RAMReference self) {
  while (CountOf(self) > DatedWordList_Limit(self)) {
    const uint32_t before = CountOf(self);
    RemoveOldest(self);
    // A removal that did not shorten the list ends the trimming; otherwise the loop would never
    // finish.
    if (CountOf(self) >= before) return;
  }
}

}  // namespace

// Dates below zero become day 0. The time is in milliseconds: day 3 at 10,000 ms gives 3 << 16 |
// 5, or 0x00030005. A whole day is 43,200 units, so the time fits its 16 bits.
uint32_t CompressedDateTime(int32_t date, uint32_t time) {
  const uint32_t day = date < 0 ? 0 : uint32_t(date) & 0xFFFF;
  return (day << 16) | ((time / 2000) & 0xFFFF);
}

uint32_t CompressedDateTimeNow() {
  const DateAndTime now = LocalDateAndTime();
  return CompressedDateTime(now.date, now.time);
}

bool StampIsOlder(uint32_t a, uint32_t b) {
  const uint16_t dayA = uint16_t(a >> 16), dayB = uint16_t(b >> 16);
  if (dayA != dayB) {
    // The subtraction wraps at 16 bits. With dayA 65,535 and dayB 2, ahead is 3, so a is older;
    // the other way round it is 65,533 and the answer is false. Days exactly 32,768 apart are
    // older in neither direction.
    const uint16_t ahead = uint16_t(dayB - dayA);
    return ahead < 0x8000;
  }
  return (a & 0xFFFF) < (b & 0xFFFF);
}

uint32_t DatedWordList_Limit(RAMReference self) { return ReadWordField(self, _DatedWordList_limit_fixedOffset_); }

void DatedWordList_SetLimit(RAMReference self, uint32_t limit) {
  if (limit == DatedWordList_Limit(self)) return;
  WriteWordField(self, _DatedWordList_limit_fixedOffset_, limit);
  // A lowered limit takes effect at once, destroying the surplus words; a limit of 0 asks for the
  // list to be emptied.
  Trim(self);
}

uint32_t DatedWordList_StampAt(RAMReference self, uint32_t index) {
  const RAMReference dates = Dates(self);
  return Exists(dates) ? Send(dates, operation_IntegerAt, Arguments(index)) : 0;
}

void DatedWordList_RefreshDate(RAMReference self, uint32_t index) {
  const uint32_t count = CountOf(self);
  if (index == 0 || index > count) return;
  // The count lets a dates list made just now hold a stamp for every word, so that there is one at
  // the index to replace.
  const RAMReference dates = EnsureDates(self, count);
  Send(dates, operation_ReplaceIntegerAt, Arguments(index, CompressedDateTimeNow()));
}

uint32_t DatedWordList_OldestIndex(RAMReference self) {
  const uint32_t count = CountOf(self);
  if (count == 0) return 0;
  const RAMReference dates = Dates(self);
  if (!Exists(dates)) return 1;
  uint32_t oldest = 1, stamp = Send(dates, operation_IntegerAt, Arguments(1u));
  // Only indexes present in both lists are looked at, so a stamp without a word is not chosen.
  const uint32_t stamps = CountOf(dates) < count ? CountOf(dates) : count;
  for (uint32_t i = 2; i <= stamps; ++i) {
    const uint32_t s = Send(dates, operation_IntegerAt, Arguments(i));
    // The comparison is strict, so stamps 7, 5, 5 on one day give index 2, the first of the
    // equals.
    if (StampIsOlder(s, stamp)) {
      oldest = i;
      stamp = s;
    }
  }
  return oldest;
}

namespace {

using namespace native_routine_table;
using autocompletion_code_words::ContactMethod;

// In slot order.
const ContactMethod kMethods[] = {
    {operation_AddElementAt.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       const uint32_t before = CountOf(self);
       // The stamps are made before the word is added, for the words already there. Made
       // afterwards, they would include one for the new word, and the insertion below would add a
       // second.
       const RAMReference dates = EnsureDates(self, before);
       const uint32_t answer = Inherited(self, operation_AddElementAt, a);
       if (CountOf(self) > before) {
         uint32_t index = W(a.words[0]);
         // An index of 0 or past the end stands for the end: with four words, both 0 and 9 become
         // 5.
         if (index == 0 || index > before + 1) index = before + 1;
         Send(dates, operation_AddIntegerAt, Arguments(index, CompressedDateTimeNow()));
       }
       Trim(self);
       return answer;
     },
     "DatedWordList_AddElementAt"},
    {operation_RemoveAt.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference dates = Dates(Ref(s));
       const uint32_t index = W(a.words[0]);
       // The index is checked against the stamps' own count, since the dates list may not exist
       // yet; the inherited method gets the index whatever it is.
       if (Exists(dates) && index >= 1 && index <= CountOf(dates)) Send(dates, operation_RemoveAt, Arguments(index));
       return Inherited(Ref(s), operation_RemoveAt, a);
     },
     "DatedWordList_RemoveAt"},
    {operation_RefreshDate.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return DatedWordList_RefreshDate(Ref(s), W(a.words[0])), 0; },
     "DatedWordList_RefreshDate"},
    {operation_AutoAdd.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadBitField(Ref(s), TAVEL_BIT_FIELD(_DatedWordList_autoAdd_fixedOffset_));
     },
     "DatedWordList_AutoAdd"},
    {operation_SetAutoAdd.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument counts: 0x01 stores 1, 0x100 stores 0.
       WriteBitField(Ref(s), TAVEL_BIT_FIELD(_DatedWordList_autoAdd_fixedOffset_), (W(a.words[0]) & 0xFF) != 0 ? 1 : 0);
       return 0;
     },
     "DatedWordList_SetAutoAdd"},
    {operation_Limit.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DatedWordList_Limit(Ref(s)); },
     "DatedWordList_Limit"},
    {operation_SetLimit.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return DatedWordList_SetLimit(Ref(s), W(a.words[0])), 0; },
     "DatedWordList_SetLimit"},
    {operation_Clear.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference dates = Dates(Ref(s));
       // The dates list is emptied but kept, so the next word added finds it and gets the first
       // stamp.
       if (Exists(dates)) Send(dates, operation_Clear);
       return Inherited(Ref(s), operation_Clear, a);
     },
     "DatedWordList_Clear"},
};

}  // namespace

std::span<const SystemMethod> DatedWordListOperations() {
  static constexpr auto entries =
      autocompletion_code_words::MethodEntries(kMethods, autocompletion_code_words::kDatedWordListFirst);
  return entries;
}

void InstallDatedWordListRoutines() {
  autocompletion_code_words::InstallMethods(kMethods, autocompletion_code_words::kDatedWordListFirst);
}
