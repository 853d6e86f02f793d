// The shell's dialogs drawn in windows of its own, as the host layer has
// no menus or dialogs to lend: the popup menu with its marks, greyed
// entries and the port submenu; the Open and Save dialogs and the folder
// browser, each a title, a one-line path field typed through the window's
// text input, and OK and Cancel; and the message box with its buttons.
//
// Each runs modally on the loop's thread: it takes the loop's messages
// until it is answered. Input that names another window is not the
// dialog's (a press there leaves a menu); input that names no window goes
// to the dialog in front. Messages that are no input (timers, the receive
// thread's notes, paints, drops) go on to the shell while the dialog is up,
// and a quit request ends the dialog as a Cancel and is posted again for
// the shell's own loop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Host/HostEventLoop.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/Host/Menus/HostMenuPainter.h"
#include "desktop/Dockhand/WindowShell.h"

namespace dockhand {

// The shell paints with the host layer's menu painter.
using Host::FillBox;
using Host::FrameBox;
using Host::kFieldColour;
using Host::kGreyedTextColour;
using Host::kHighlightColour;
using Host::kHighlightTextColour;
using Host::kMenuColour;
using Host::kTextColour;
using Host::PixelBox;
using ShellFont = Host::MenuFont;

class DrawnDialogs : public ShellDialogs {
 public:
  using WindowMaker = WindowShell::WindowMaker;

  DrawnDialogs(Host::EventLoop& loop, WindowMaker makeWindow, ScreenMetrics screen);

  // Where the messages go that are not the dialog's own.
  void PassOthersTo(std::function<void(const Host::Message&)> others) { others_ = std::move(others); }
  // Called with each window once it is drawn and before the dialog waits
  // for input (the tests look at it and give it input there).
  void WhenShown(std::function<void(Host::Window&)> shown) { shown_ = std::move(shown); }

  MessageAnswer ShowMessage(const MessageRequest& request) override;
  std::optional<std::string> ShowSaveDialog(const SaveRequest& request) override;
  std::optional<std::string> ShowOpenDialog(const OpenRequest& request) override;
  std::optional<std::string> BrowseForFolder(const std::string& title) override;
  int TrackMenu(const DockhandMenu& menu, int32_t x, int32_t y) override;

  // The last requests, as they were asked.
  const std::optional<OpenRequest>& LastOpenRequest() const { return lastOpen_; }
  const std::optional<SaveRequest>& LastSaveRequest() const { return lastSave_; }

 private:
  struct PathDialog;
  std::optional<std::string> RunPathDialog(const PathDialog& dialog);
  std::unique_ptr<Host::Window> Open(const std::string& title, int x, int y, int width, int height);
  void Shown(Host::Window& window);
  // Whether the message is input for a window (pointer, keys, close).
  static bool IsInput(const Host::Message& message);
  // The next input off the loop, passing on what is not input; false at a
  // quit request, which is posted again.
  bool NextInput(Host::Message& message);

  Host::EventLoop& loop_;
  WindowMaker makeWindow_;
  ScreenMetrics screen_;
  ShellFont font_;
  std::function<void(const Host::Message&)> others_;
  std::function<void(Host::Window&)> shown_;
  std::optional<OpenRequest> lastOpen_;
  std::optional<SaveRequest> lastSave_;
};

}  // namespace dockhand
