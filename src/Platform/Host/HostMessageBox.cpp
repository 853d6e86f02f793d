#include "Platform/Host/HostMessageBox.h"

#include <cstdio>
#include <mutex>

namespace Host {

namespace {
std::mutex gBoxesMutex;
std::vector<MessageBoxShown> gBoxes;
MessageBoxPresenter gPresenter = nullptr;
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
    presenter = gPresenter;
  }
  if (presenter) {
    presenter(box);
    return;
  }
  std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : " ", text.c_str());
  std::fflush(stderr);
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
