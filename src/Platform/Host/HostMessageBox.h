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
  kYesNoBox = 1u << 2,  // a question: Yes or No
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

// Asks a Yes/No question and waits for the answer: true for Yes. The box
// is recorded with kYesNoBox in its style. Without a presenter of answers
// the scripted answers are taken in order, and once they run out (or when
// none were given) the answer is No: a run without a user never goes on
// with what it asked about.
bool AskYesNo(const std::string& text, const std::string& caption, uint32_t style);
using MessageBoxAnswerer = bool (*)(const MessageBoxShown& box);
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);
void SetScriptedAnswers(const std::vector<bool>& answers);

std::vector<MessageBoxShown> MessageBoxesShown();
void ClearMessageBoxesShown();

}  // namespace Host
