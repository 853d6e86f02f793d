/*
 * Passes dump requests to a receiver, or keeps them while none is set. One mutex guards both the
 * receiver and the kept list.
 */
#include "WindowsSDK/Benchhand/ToolWindows/DumpWindowRequests.h"

#include <mutex>

namespace Benchhand::ToolWindows {
namespace {

std::mutex mutex;
DumpWindowReceiver receiver;
std::vector<std::string> kept;

}  // namespace

void SetDumpWindowReceiver(DumpWindowReceiver given) {
  std::lock_guard guard(mutex);
  // Requests already kept are not sent to the new receiver.
  receiver = std::move(given);
}

void RequestDumpWindow(const std::string& expression) {
  DumpWindowReceiver to;
  {
    std::lock_guard guard(mutex);
    if (!receiver) {
      kept.push_back(expression);
      return;
    }
    to = receiver;
  }
  // Called on a copy after the lock is released, so the receiver may itself call these functions
  // without a deadlock.
  to(expression);
}

std::vector<std::string> KeptDumpWindowRequests() {
  std::lock_guard guard(mutex);
  return kept;
}

void ClearKeptDumpWindowRequests() {
  std::lock_guard guard(mutex);
  kept.clear();
}

}  // namespace Benchhand::ToolWindows
