// The host's clipboard for plain text. A window back end that reaches a
// real clipboard installs its two routines; without one (headless, tests)
// the text stays in the program's own clipboard.
#pragma once

#include <string>

namespace Host {

struct ClipboardBackEnd {
  void (*put)(const std::string& text);
  std::string (*get)();
};
// Null goes back to the program's own clipboard.
void SetClipboardBackEnd(const ClipboardBackEnd* backEnd);

void PutClipboardText(const std::string& text);
std::string ClipboardText();

}  // namespace Host
