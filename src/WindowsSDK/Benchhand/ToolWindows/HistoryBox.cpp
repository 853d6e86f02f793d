/*
 * Keeps the entries of one box free of duplicates and passes new ones to a history that windows
 * share under a lock. The history itself does not look for duplicates, so two boxes can each add
 * the same text to it.
 */
#include "WindowsSDK/Benchhand/ToolWindows/HistoryBox.h"

#include <algorithm>

namespace Benchhand::ToolWindows {

void SharedHistory::Append(const std::string& text) {
  std::lock_guard guard(mutex_);
  entries_.push_back(text);
}

std::vector<std::string> SharedHistory::Entries() const {
  std::lock_guard guard(mutex_);
  return entries_;
}

SharedHistory& TheDumpHistory() {
  static SharedHistory history;
  return history;
}

SharedHistory& TheClassHistory() {
  static SharedHistory history;
  return history;
}

SharedHistory& TheOperationHistory() {
  static SharedHistory history;
  return history;
}

bool HistoryBox::Add(const std::string& entry, SharedHistory* history) {
  if (std::find(entries.begin(), entries.end(), entry) != entries.end()) return false;
  entries.push_back(entry);
  // One entry gives 20 and four give 80; from the fifth on the height stays at 80.
  if (entries.size() <= 4) height = int(20 * entries.size());
  if (history) history->Append(entry);
  return true;
}

void HistoryBox::Type(const std::string& typed) { text = limit && typed.size() > limit ? typed.substr(0, limit) : typed; }

}  // namespace Benchhand::ToolWindows
