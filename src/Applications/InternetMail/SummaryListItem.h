// SummaryListItem: what the mailbox summary knows of one message on the
// server: its number in the current connection (0 when it has none), the
// date and time of its Date field, its size from LIST, whether it was read,
// the collect and delete marks, and its texts: the Message-ID, the sender
// as shown and the sender's address, the subject and the server's unique
// identifier from UIDL.
//
// Class SummaryListItem (2462, provisional): the same as an object of the
// image, a text whose lines hold its strings (1 the Message-ID, 2 the
// sender as shown, 4 the subject, 6 the unique identifier, 7 the sender's
// address) with the numbers and marks in fixed fields.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "SummaryListItem.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace internet_mail {

inline constexpr int32_t kNoItemDate = 0x7FFFFFFF;
inline constexpr uint32_t kNoItemTime = 0xFFFFFFFF;

struct SummaryListItem {
  // 16 bits, as the item stores it.
  uint16_t itemNumber = 0;
  int32_t itemDate = kNoItemDate;
  uint32_t itemTime = kNoItemTime;
  uint32_t itemSize = 0;
  bool wasRead = false;
  bool shouldCollect = false;
  bool shouldDelete = false;
  std::string uniqueMessageID;
  std::string itemSender;
  std::string itemSubject;
  std::string uniquePOPID;
  std::string itemSenderAddress;
};

}  // namespace internet_mail

inline constexpr ClassNumber kSummaryListItemClass = SummaryListItem_;  // provisional

namespace summary_list_item_fields {
inline constexpr uint32_t kItemDate = _SummaryListItem_itemDate_fixedOffset_;
inline constexpr uint32_t kItemTime = _SummaryListItem_itemTime_fixedOffset_;
inline constexpr uint32_t kItemSize = _SummaryListItem_itemSize_fixedOffset_;
inline constexpr uint32_t kItemNumber = _SummaryListItem_itemNumber_fixedOffset_;
}  // namespace summary_list_item_fields

// The lines of the item's text.
enum class SummaryLine : uint32_t {
  kUniqueMessageID = 1,
  kSender = 2,
  kSubject = 4,
  kUniquePOPID = 6,
  kSenderAddress = 7,
};

// The date 0x7FFFFFFF and the time -1 (none yet), then the text's own Init.
void SummaryListItem_Init(RAMReference self, ArgumentWord parameters);
// A copy of the line (nil when it is empty).
RAMReference SummaryListItem_Line(RAMReference self, SummaryLine line);
// The line becomes the text's characters; a line feed in them (which would
// move the lines after it) is kept as a blank.
void SummaryListItem_SetLine(RAMReference self, SummaryLine line, RAMReference text);

std::span<const SystemMethod> SummaryListItemOperations();
void InstallSummaryListItemRoutines();
