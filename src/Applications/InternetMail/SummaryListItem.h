// SummaryListItem: what the mailbox summary knows of one message on the
// server: its number in the current connection (0 when it has none), the
// date and time of its Date field, its size from LIST, whether it was read,
// the collect and delete marks, and its texts: the Message-ID, the sender
// as shown and the sender's address, the subject and the server's unique
// identifier from UIDL.
#pragma once

#include <cstdint>
#include <string>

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
