/*
 * Decides, for one summary item at a time, whether a message is collected and whether it may then
 * be deleted from the server. MakePOPMessageFilter turns the rules and the service's mode into
 * plain limits and lists; the two tests read only these and the item, and return the first reason
 * that applies.
 */
#include "Applications/InternetMail/POPMessageFilter.h"

#include <algorithm>
#include <cctype>

namespace internet_mail {

bool ContainsText(const std::string& text, const std::string& pattern) {
  // std::search finds an empty pattern at the start of a text, so without this a blank list entry
  // would match every sender or subject that is not empty.
  if (pattern.empty()) return false;
  const auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  return std::search(text.begin(), text.end(), pattern.begin(), pattern.end(), same) != text.end();
}

namespace {
bool AnyContained(const std::vector<std::string>& patterns, const std::string& text) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return ContainsText(text, pattern); });
}
}  // namespace

// The order of the tests picks the reason: a message from a listed sender that is also too large
// gives 4, not 3.
uint32_t POPMessageFilter::FilterMessageFromCollect(const SummaryListItem& item) const {
  if (item.wasRead) return 2;
  if (AnyContained(dontCollectFromList, item.itemSender) || AnyContained(dontCollectFromList, item.itemSenderAddress)) {
    return 4;
  }
  if (AnyContained(dontCollectAboutList, item.itemSubject)) return 5;
  if (collectSizeLimit != 0 && item.itemSize > collectSizeLimit) return 3;
  return 0;
}

uint32_t POPMessageFilter::FilterMessageFromDelete(const SummaryListItem& item) const {
  if (!deleteEnabled) return 1;
  if (AnyContained(dontDeleteFromList, item.itemSender)) return 4;
  if (AnyContained(dontDeleteAboutList, item.itemSubject)) return 5;
  return 0;
}

POPMessageFilter MakePOPMessageFilter(uint32_t mode, const MailRules& rules) {
  POPMessageFilter filter;
  // A limit of 40 becomes 40 << 10 = 40960 bytes, and a message of just that size still passes.
  filter.collectSizeLimit = rules.collectSizeLimitEnabled ? rules.collectSizeLimitK << 10 : 0;
  filter.dontCollectFromList = rules.dontCollectFrom;
  filter.dontCollectAboutList = rules.dontCollectAbout;
  filter.deleteEnabled = rules.deleteFromServer && mode == 0;
  if (filter.deleteEnabled) {
    filter.dontDeleteFromList = rules.dontDeleteFrom;
    filter.dontDeleteAboutList = rules.dontDeleteAbout;
  }
  return filter;
}

}  // namespace internet_mail
