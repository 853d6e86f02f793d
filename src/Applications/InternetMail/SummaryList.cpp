/*
 * Compares and counts the items of a mailbox summary, for the struct in memory and for the list
 * object reached through the dispatcher. SummaryList_CompareItems reads the list's key and
 * direction, has SummaryList_CompareItemsBySortKey compare the pair, and settles ties with the
 * secondary keys. Values are fetched from the items by operation; the texts among them are copies
 * that CompareTexts destroys. The table at the end ties the functions to their operation numbers.
 */
#include "Applications/InternetMail/SummaryList.h"

#include "Applications/InternetMail/InternetMailCodeWords.h"
#include "BuildingBlocks/Contacts/SystemNameFormatter.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#include "SystemNumbers.h"

namespace internet_mail {

// The member pointer picks the flag, so one loop serves them all:
// CountActionType(&SummaryListItem::shouldDelete) counts the items marked for deletion.
size_t SummaryList::CountActionType(bool SummaryListItem::* mark) const {
  size_t count = 0;
  for (const SummaryListItem& item : items) count += item.*mark ? 1 : 0;
  return count;
}

// The first equal item wins, and nullptr means none. itemNumber is left out because it belongs to
// one connection. The pointer goes into the vector, so adding or removing items can invalidate it.
SummaryListItem* SummaryList::FindMatchingItem(const SummaryListItem& item) {
  for (SummaryListItem& candidate : items) {
    if (candidate.itemDate == item.itemDate && candidate.itemTime == item.itemTime &&
        candidate.itemSize == item.itemSize && candidate.uniqueMessageID == item.uniqueMessageID) {
      return &candidate;
    }
  }
  return nullptr;
}

}  // namespace internet_mail


namespace f = summary_list_fields;

// The inherited Init runs first, so nothing it does to the fields can replace the date written
// after it.
void SummaryList_Init(RAMReference self, ArgumentWord parameters) {
  InheritedObjectMethod(kSummaryListClass, self.Value(), operation_Init, Arguments(parameters));
  WriteWordField(self, f::kLatestUpdateDate, uint32_t(internet_mail::kNoItemDate));
}

uint32_t SummaryList_CountActionType(RAMReference self, OperationNumber mark) {
  const uint32_t count = uint32_t(ObjectMethod(self.Value(), operation_Count));
  uint32_t marked = 0;
  for (uint32_t i = 1; i <= count; ++i) {
    const ArgumentWord item = ObjectMethod(self.Value(), operation_At, Arguments(i));
    // A nil element is passed over. The answer is a Boolean in the low byte, so the bits above it
    // are masked off before the test.
    if (item != 0 && (uint32_t(ObjectMethod(item, mark)) & 0xFF) != 0) ++marked;
  }
  return marked;
}

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The getters used here answer a fresh copy or nil; whoever asks must destroy it.
RAMReference AskForText(RAMReference item, OperationNumber operation) {
  return RAMReference(uint32_t(ObjectMethod(item.Value(), operation)));
}

void DestroyIfExists(RAMReference object) {
  if (Exists(object)) Object_Destroy(object);
}

// The sender as it sorts: parsed as a person's name and formatted by its
// sort name, or as it stands without a formatter.
RAMReference SenderSortText(RAMReference item) {
  const RAMReference sender = AskForText(item, operation_ItemSender);
  if (!Exists(iDefaultNameFormatter) || !Exists(sender)) return sender;
  const RAMReference parts = SystemNameFormatter_ParseName(iDefaultNameFormatter, kFullNameKind, sender);
  const RAMReference sorted = Exists(parts) ? SystemNameFormatter_FormatNameParts(iDefaultNameFormatter, parts, kSortNameKind, true)
                                            : nilObject;
  // One text reaches the caller, who owns it: the sorted form, with the plain sender destroyed, or
  // the plain sender when formatting gave nothing.
  DestroyIfExists(parts);
  if (!Exists(sorted)) return sender;
  Object_Destroy(sender);
  return sorted;
}

// The locale's order of the two texts (a missing one first); both are
// destroyed.
int16_t CompareTexts(RAMReference a, RAMReference b) {
  // A missing text is settled without the intrinsic: a missing and b present gives -1, the reverse
  // 1, both missing 0.
  const bool hasA = Exists(a), hasB = Exists(b);
  const int16_t order =
      !hasA || !hasB ? int16_t(hasA == hasB ? 0 : hasA ? 1 : -1)
                     : int16_t(uint32_t(Intrinsic(kCompareTextCharactersIntrinsic, a.Value(), Arguments(b.Value()))));
  DestroyIfExists(a);
  DestroyIfExists(b);
  return order;
}

// Larger values first.
int16_t CompareDescending(uint64_t a, uint64_t b) { return a == b ? 0 : a > b ? -1 : 1; }

// Kept unsigned while widening, so a value of 0x80000000 or more compares as large, not as
// negative.
uint64_t Word(RAMReference item, OperationNumber operation) { return uint32_t(ObjectMethod(item.Value(), operation)); }
bool Flag(RAMReference item, OperationNumber operation) { return (Word(item, operation) & 0xFF) != 0; }

}  // namespace

int16_t SummaryList_CompareItemsBySortKey(RAMReference a, RAMReference b, OperationNumber key) {
  // Identity and nil are settled first, as the tests below send operations to both items.
  if (Object_DirectID(a) == Object_DirectID(b)) return 0;
  if (a.IsNil()) return -1;
  if (b.IsNil()) return 1;
  if (key == operation_ItemSender) return CompareTexts(SenderSortText(a), SenderSortText(b));
  if (key == operation_ItemSubject)
    return CompareTexts(AskForText(a, operation_ItemSubject), AskForText(b, operation_ItemSubject));
  if (key == operation_ShouldCollect || key == operation_ShouldDelete) return CompareDescending(Flag(a, key), Flag(b, key));
  if (key == operation_ItemDate) {
    // The dates, then the times, as one number: newer first.
    const auto when = [](RAMReference item) {
      // Flipping the top bit lets signed dates compare as unsigned: -1 becomes 0x7FFFFFFF and 0
      // becomes 0x80000000. The time in the low half decides between equal dates. An undated item
      // (0x7FFFFFFF) becomes 0xFFFFFFFF and so sorts ahead of the dated ones.
      return (uint64_t(uint32_t(Word(item, operation_ItemDate)) ^ 0x80000000u) << 32) | Word(item, operation_ItemTime);
    };
    return CompareDescending(when(a), when(b));
  }
  if (key == operation_ItemSize) return CompareDescending(Word(a, operation_ItemSize), Word(b, operation_ItemSize));
  // The status column: unread items first.
  return CompareDescending(!Flag(a, operation_WasRead), !Flag(b, operation_WasRead));
}

namespace {
// Read by both SummaryList_CompareItems and SummaryList_SecondarySortKeys, so a change of order
// here reaches the tie-breaks and the list handed out alike.
constexpr OperationNumber kSecondarySortKeys[] = {operation_ItemSender, operation_ItemSubject, operation_ItemSize,
                                                  operation_ItemDate, operation_TinyImage};
}  // namespace

int16_t SummaryList_CompareItems(RAMReference self, RAMReference a, RAMReference b) {
  const OperationNumber key(uint32_t(ObjectMethod(self.Value(), operation_SortKey)) & 0xFFFF);
  // Without a sort key each pair counts as equal, and the secondary keys are not tried.
  if (key.Value() == 0) return 0;
  int16_t order = SummaryList_CompareItemsBySortKey(a, b, key);
  // Reversed before the tie-breaks, which keep their own direction: two items of 2000 bytes sorted
  // by size in reverse still give 0, and their senders then decide in the usual order.
  if ((uint32_t(ObjectMethod(self.Value(), operation_ReverseOrder)) & 0xFF) != 0) order = int16_t(-order);
  for (OperationNumber secondary : kSecondarySortKeys) {
    if (order != 0) break;
    // The main key has already answered 0 at this point, so trying it again could decide nothing.
    if (secondary != key) order = SummaryList_CompareItemsBySortKey(a, b, secondary);
  }
  return order;
}

void SummaryList_SecondarySortKeys(RAMReference list) {
  for (OperationNumber key : kSecondarySortKeys)
    ObjectMethod(list.Value(), operation_AddOperationNumberLast, Arguments(key.Value()));
}

namespace {

using namespace native_routine_table;
using namespace internet_mail_code_words;

constexpr NamedMethod kMethods[] = {
    {operation_Init.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SummaryList_Init(Ref(s), a.words[0]);
       return 0;
     },
     "SummaryList_Init"},
    {operation_CountActionType.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SummaryList_CountActionType(Ref(s), OperationNumber(W(a.words[0])));
     },
     "SummaryList_CountActionType"},
    {operation_CompareItems.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The items are the third and fourth argument words. The order goes back in 16 bits, so -1
       // leaves as 0xFFFF.
       return ArgumentWord(uint16_t(SummaryList_CompareItems(Ref(s), Ref(a.words[2]), Ref(a.words[3]))));
     },
     "SummaryList_CompareItems"},
    {operation_SecondarySortKeys.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The list to fill comes as the argument; the receiver is not used.
       SummaryList_SecondarySortKeys(Ref(a.words[0]));
       return 0;
     },
     "SummaryList_SecondarySortKeys"},
};
constexpr auto kEntries = MethodEntries(kMethods, kSummaryListFirst);

}  // namespace

std::span<const SystemMethod> SummaryListOperations() { return kEntries; }
void InstallSummaryListRoutines() { InstallMethods(kMethods, kSummaryListFirst); }
