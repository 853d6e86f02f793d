/*
 * Keeps one text and one picture under a single mutex, and sends text to the installed back end
 * instead when there is one. Storing either format clears the other, so a reader finds the latest
 * kind only.
 */
#include "Platform/Host/HostClipboard.h"

#include <mutex>

namespace Host {

namespace {
std::mutex gClipboardMutex;
std::string gOwnClipboard;
std::vector<uint8_t> gOwnPicture;
const ClipboardBackEnd* gBackEnd = nullptr;
}  // namespace

void SetClipboardBackEnd(const ClipboardBackEnd* backEnd) {
  // Only the pointer is kept, so the back end must outlive its installation.
  std::lock_guard lock(gClipboardMutex);
  gBackEnd = backEnd;
}

void PutClipboardText(const std::string& text) {
  std::lock_guard lock(gClipboardMutex);
  gOwnPicture.clear();
  // The back end runs with the mutex held; its routines must not call back into these functions,
  // or they would deadlock.
  if (gBackEnd != nullptr)
    gBackEnd->put(text);
  else
    gOwnClipboard = text;
}

std::string ClipboardText() {
  std::lock_guard lock(gClipboardMutex);
  return gBackEnd != nullptr ? gBackEnd->get() : gOwnClipboard;
}

void PutClipboardPackedBitmap(std::vector<uint8_t> packed) {
  std::lock_guard lock(gClipboardMutex);
  gOwnClipboard.clear();
  // Empty text replaces what the back end held, so older text does not outlive the new picture.
  if (gBackEnd != nullptr) gBackEnd->put("");
  gOwnPicture = std::move(packed);
}

std::vector<uint8_t> ClipboardPackedBitmap() {
  std::lock_guard lock(gClipboardMutex);
  return gOwnPicture;
}

}  // namespace Host
