#include "Platform/Host/HostClipboard.h"

#include <mutex>

namespace Host {

namespace {
std::mutex gClipboardMutex;
std::string gOwnClipboard;
const ClipboardBackEnd* gBackEnd = nullptr;
}  // namespace

void SetClipboardBackEnd(const ClipboardBackEnd* backEnd) {
  std::lock_guard lock(gClipboardMutex);
  gBackEnd = backEnd;
}

void PutClipboardText(const std::string& text) {
  std::lock_guard lock(gClipboardMutex);
  if (gBackEnd != nullptr)
    gBackEnd->put(text);
  else
    gOwnClipboard = text;
}

std::string ClipboardText() {
  std::lock_guard lock(gClipboardMutex);
  return gBackEnd != nullptr ? gBackEnd->get() : gOwnClipboard;
}

}  // namespace Host
