#include "Applications/InternetMail/SummaryList.h"

#include "Applications/InternetMail/InternetMailCodeWords.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#include "SystemNumbers.h"

namespace internet_mail {

size_t SummaryList::CountActionType(bool SummaryListItem::* mark) const {
  size_t count = 0;
  for (const SummaryListItem& item : items) count += item.*mark ? 1 : 0;
  return count;
}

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

void SummaryList_Init(RAMReference self, ArgumentWord parameters) {
  InheritedObjectMethod(kSummaryListClass, self.Value(), operation_Init, Arguments(parameters));
  WriteWordField(self, f::kLatestUpdateDate, uint32_t(internet_mail::kNoItemDate));
}

uint32_t SummaryList_CountActionType(RAMReference self, OperationNumber mark) {
  const uint32_t count = uint32_t(ObjectMethod(self.Value(), operation_Count));
  uint32_t marked = 0;
  for (uint32_t i = 1; i <= count; ++i) {
    const ArgumentWord item = ObjectMethod(self.Value(), operation_At, Arguments(i));
    if (item != 0 && (uint32_t(ObjectMethod(item, mark)) & 0xFF) != 0) ++marked;
  }
  return marked;
}

void SummaryList_SecondarySortKeys(RAMReference list) {
  for (OperationNumber key :
       {operation_ItemSender, operation_ItemSubject, operation_ItemSize, operation_ItemDate, operation_TinyImage})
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
    {operation_SecondarySortKeys.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       SummaryList_SecondarySortKeys(Ref(a.words[0]));
       return 0;
     },
     "SummaryList_SecondarySortKeys"},
};
constexpr auto kEntries = MethodEntries(kMethods, kSummaryListFirst);

}  // namespace

std::span<const SystemMethod> SummaryListOperations() { return kEntries; }
void InstallSummaryListRoutines() { InstallMethods(kMethods, kSummaryListFirst); }
