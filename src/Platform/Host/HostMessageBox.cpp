/*
 * Records message boxes and questions in one list under a mutex, then passes each to an installed
 * function or writes it to standard error. Questions with no answerer installed take the next
 * scripted answer, or No.
 */
#include "Platform/Host/HostMessageBox.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace Host {

namespace {
std::mutex gBoxesMutex;
std::vector<MessageBoxShown> gBoxes;
MessageBoxPresenter gPresenter = nullptr;
MessageBoxAnswerer gAnswerer = nullptr;
std::deque<bool> gAnswers;
}  // namespace

void SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  std::lock_guard lock(gBoxesMutex);
  gPresenter = presenter;
}

void ShowMessageBox(const std::string& text, const std::string& caption, uint32_t style) {
  MessageBoxShown box{caption, text, style};
  MessageBoxPresenter presenter;
  {
    std::lock_guard lock(gBoxesMutex);
    gBoxes.push_back(box);
    // The pointer is copied under the lock and called after it is released: the mutex is not
    // recursive, so a presenter that itself shows a box or reads the list would otherwise
    // deadlock.
    presenter = gPresenter;
  }
  if (presenter) {
    presenter(box);
    return;
  }
  std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : " ", text.c_str());
  std::fflush(stderr);
}

bool AskYesNo(const std::string& text, const std::string& caption, uint32_t style) {
  MessageBoxShown box{caption, text, style | kYesNoBox};
  MessageBoxAnswerer answerer;
  bool answer = false;
  {
    std::lock_guard lock(gBoxesMutex);
    gBoxes.push_back(box);
    answerer = gAnswerer;
    // An installed answerer leaves the scripted answers untouched. With answers {true}, the first
    // question gets Yes and the second No.
    if (!answerer && !gAnswers.empty()) {
      answer = gAnswers.front();
      gAnswers.pop_front();
    }
  }
  if (answerer) return answerer(box);
  std::fprintf(stderr, "%s%s%s [%s]\n", caption.c_str(), caption.empty() ? "" : " ", text.c_str(),
               answer ? "Yes" : "No");
  std::fflush(stderr);
  return answer;
}

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
  std::lock_guard lock(gBoxesMutex);
  gAnswerer = answerer;
}

void SetScriptedAnswers(const std::vector<bool>& answers) {
  std::lock_guard lock(gBoxesMutex);
  // Replaces answers not yet taken rather than adding to them.
  gAnswers.assign(answers.begin(), answers.end());
}

std::vector<MessageBoxShown> MessageBoxesShown() {
  std::lock_guard lock(gBoxesMutex);
  return gBoxes;
}

void ClearMessageBoxesShown() {
  std::lock_guard lock(gBoxesMutex);
  gBoxes.clear();
}

}  // namespace Host
