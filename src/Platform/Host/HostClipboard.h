// The host's clipboard: plain text, and pictures as packed
// device-independent bitmaps. A window back end that reaches a
// real clipboard installs its two routines; without one (headless, tests)
// the text stays in the program's own clipboard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Host {

struct ClipboardBackEnd {
  void (*put)(const std::string& text);
  std::string (*get)();
};
// Null goes back to the program's own clipboard.
void SetClipboardBackEnd(const ClipboardBackEnd* backEnd);

// Each empties the clipboard of the other format first.
void PutClipboardText(const std::string& text);
std::string ClipboardText();
// Pictures stay in the program's own clipboard: the back ends carry text
// only.
void PutClipboardPackedBitmap(std::vector<uint8_t> packed);
std::vector<uint8_t> ClipboardPackedBitmap();

}  // namespace Host
