// The drop-down expression box of the Dump Object window and of the class
// and operation dialogs, with the history rule: a text goes into the box
// only when the box does not hold exactly that text; up to 4 entries the
// box is 20 pixels high per entry; a text added is also appended to the
// shared history.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace Benchhand::ToolWindows {

// A history shared by the windows of one kind (dumps, classes, operations).
class SharedHistory {
 public:
  void Append(const std::string& text);
  std::vector<std::string> Entries() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> entries_;
};
SharedHistory& TheDumpHistory();
SharedHistory& TheClassHistory();
SharedHistory& TheOperationHistory();

struct HistoryBox {
  std::string text;
  std::vector<std::string> entries;
  int height = 0;
  size_t limit = 0;  // 0: none

  // True when the text went in; then the history (when given) has it too.
  bool Add(const std::string& entry, SharedHistory* history);
  // The box's text as typed, cut at the limit.
  void Type(const std::string& typed);
};

}  // namespace Benchhand::ToolWindows
