// SummaryList: the mailbox summary of one POP service, its items in the
// server's order as the last transfer left them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Applications/InternetMail/SummaryListItem.h"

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
