// A tool-window frame: a popup with a small caption, a system menu and a
// sizing border, holding one tab control that fills its client area. A
// close request hides the frame; only the add-in's end destroys it.
#pragma once

#include <memory>
#include <string>

#include "WindowsSDK/Benchhand/ToolWindows/CSizeableTabCtrl.h"

namespace Benchhand::ToolWindows {

class CTabbedMiniFrameWnd : public Window {
 public:
  // Takes the tab control, made by the derived frame.
  explicit CTabbedMiniFrameWnd(std::unique_ptr<CSizeableTabCtrl> tabs);
  ~CTabbedMiniFrameWnd() override;

  // Registers "DoIdleTasks", creates the tab control at (400, 300)-(800, 700),
  // lets it add its pages, and sizes the frame so that its client area holds
  // the tab control exactly. False (the tab control gone) when the tab
  // control cannot be made.
  bool Create(const std::string& title);
  // The caption's close button.
  void CloseRequest() { Hide(); }
  // The frame's client area takes the size; the tab control fills it.
  void ResizeClient(int width, int height);
  // The add-in's end: the pages' windows and the tab control go.
  void Destroy();

  CSizeableTabCtrl* Tabs() const { return tabs_.get(); }
  bool destroyed = false;

 protected:
  void Resized(int width, int height) override;

 private:
  std::unique_ptr<CSizeableTabCtrl> tabs_;
};

}  // namespace Benchhand::ToolWindows
