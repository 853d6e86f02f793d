// POPMessageFilter: the Internet mail rules as they apply to one summary
// item, made for one decision pass. FilterMessageFromCollect answers why a
// message is not collected (2 already read, 4 a sender not to collect from,
// 5 a subject not to collect, 3 larger than the size limit) or 0 to collect
// it; FilterMessageFromDelete why a collected message stays on the server
// (1 deleting is off, 4 a sender, by name only, 5 a subject) or 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Applications/InternetMail/SummaryListItem.h"

namespace internet_mail {

// The rules as the user set them: whether each is on and its texts.
struct MailRules {
  bool deleteFromServer = false;
  bool collectSizeLimitEnabled = false;
  uint32_t collectSizeLimitK = 0;
  std::vector<std::string> dontCollectFrom = {}, dontCollectAbout = {}, dontDeleteFrom = {}, dontDeleteAbout = {};
};

class POPMessageFilter {
 public:
  uint32_t FilterMessageFromCollect(const SummaryListItem& item) const;
  uint32_t FilterMessageFromDelete(const SummaryListItem& item) const;

  bool deleteEnabled = false;
  uint32_t collectSizeLimit = 0;  // bytes; 0 for none
  std::vector<std::string> dontCollectFromList, dontCollectAboutList, dontDeleteFromList, dontDeleteAboutList;
};

// The filter of the rules for the service's mode: deleting only in mode 0.
POPMessageFilter MakePOPMessageFilter(uint32_t mode, const MailRules& rules);

// Whether `text` contains `pattern`, letters compared without their case.
bool ContainsText(const std::string& text, const std::string& pattern);

}  // namespace internet_mail
