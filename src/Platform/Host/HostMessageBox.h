// The host's message boxes. Every box shown is recorded (tests and the
// headless program read them back); a window back end that can show boxes
// installs a presenter, and without one the box is written to standard
// error as "caption: text".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Host {

enum MessageBoxStyle : uint32_t {
  kStopIconBox = 1u << 0,
  kSystemModalBox = 1u << 1,
};

struct MessageBoxShown {
  std::string caption;
  std::string text;
  uint32_t style = 0;
};

using MessageBoxPresenter = void (*)(const MessageBoxShown& box);
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

// Shows the box and waits until it is dismissed (OK is its only answer).
void ShowMessageBox(const std::string& text, const std::string& caption, uint32_t style);

std::vector<MessageBoxShown> MessageBoxesShown();
void ClearMessageBoxesShown();

}  // namespace Host
