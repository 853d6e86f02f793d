#include "Applications/InternetMail/SummaryList.h"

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
