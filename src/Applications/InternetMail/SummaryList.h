// SummaryList: the mailbox summary of one POP service, its items in the
// server's order as the last transfer left them.
//
// Class SummaryList (2488, provisional): the summary as an object list of
// the image, its elements SummaryListItem objects. Fields after the list's:
// latestUpdateDate (0x7FFFFFFF until the first refresh), latestUpdateTime,
// sortKey (an item operation), reverseOrder, serviceChoice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Applications/InternetMail/SummaryListItem.h"

#define TAVEL_GENERATED_HEADER "SummaryList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace internet_mail {

struct SummaryList {
  int32_t latestUpdateDate = kNoItemDate;
  uint32_t latestUpdateTime = 0;
  std::vector<SummaryListItem> items;

  // The items whose mark (or flag) is set.
  size_t CountActionType(bool SummaryListItem::* mark) const;
  // An item equal in date, time, size and Message-ID to the given one.
  SummaryListItem* FindMatchingItem(const SummaryListItem& item);
};

}  // namespace internet_mail

inline constexpr ClassNumber kSummaryListClass = SummaryList_;  // provisional

namespace summary_list_fields {
inline constexpr uint32_t kLatestUpdateDate = _SummaryList_latestUpdateDate_fixedOffset_;
inline constexpr uint32_t kLatestUpdateTime = _SummaryList_latestUpdateTime_fixedOffset_;
inline constexpr uint32_t kSortKey = _SummaryList_sortKey_fixedOffset_;
inline constexpr uint32_t kServiceChoice = _SummaryList_serviceChoice_fixedOffset_;
}  // namespace summary_list_fields

// Never refreshed, then the list's own Init.
void SummaryList_Init(RAMReference self, ArgumentWord parameters);
// The items for which the Boolean operation (a mark or flag of the item)
// answers true.
uint32_t SummaryList_CountActionType(RAMReference self, OperationNumber mark);
// Adds the sender, subject, size, date and status keys to the list of
// operation numbers, in that order.
void SummaryList_SecondarySortKeys(RAMReference list);
// The order of two items by one of the report's column keys: -1 when `a`
// comes first. Senders by their sort names and subjects by their texts;
// for the others larger sizes, newer dates, set marks and (the status
// column) unread items come first. The same item is 0, nil comes first.
int16_t SummaryList_CompareItemsBySortKey(RAMReference a, RAMReference b, OperationNumber key);
// The list's order: by its sort key (reversed when asked), then by the
// secondary keys in their order, unreversed.
int16_t SummaryList_CompareItems(RAMReference self, RAMReference a, RAMReference b);

std::span<const SystemMethod> SummaryListOperations();
void InstallSummaryListRoutines();
