// The program's window shell: the small borderless state window that shows
// the state's icon and can be dragged anywhere, the taskbar icon's record,
// and the inputs of both (presses, drags, the menu's button, the taskbar
// icon's mouse messages, the power notices), over a window of the host
// layer and its message loop.
//
// The window and the menu belong to the user-interface thread, the one that
// made the shell. The receive thread's ShowIcon and menu changes only
// update the model and post a message; the loop's thread then redraws,
// hides or shows the window and changes the menu. A window call made from
// the receive thread under the icon lock, while the loop's thread waits for
// that lock, would never return.
//
// The taskbar has no picture here: its record is kept and every change of
// it is written as one line ("taskbar add 110 Dockhand", "taskbar modify
// 111", "taskbar delete").
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Host/HostEventLoop.h"
#include "Platform/Host/HostWindow.h"
#include "desktop/Dockhand/DockhandMenu.h"
#include "desktop/Dockhand/DockhandShell.h"

namespace dockhand {

struct DockhandState;

// The taskbar icon's record.
struct TaskbarIcon {
  uint32_t size = 88;
  uint32_t id = 0;
  uint32_t callbackMessage = 1025;
  int icon = 110;
  std::string tip = "Dockhand";
  bool added = false;
};

// Messages of the loop (kUser codes) that the shell takes.
// The taskbar icon's mouse message: keyFlags a TaskbarMouse, (x, y) the
// cursor on the screen.
inline constexpr uint32_t kTaskbarCallbackMessage = 1025;
inline constexpr uint32_t kPowerNoticeMessage = 1030;      // x: 1 a suspend request, 0 any other
inline constexpr uint32_t kIconChangedMessage = 1031;      // posted by ShowIcon off the loop's thread
inline constexpr uint32_t kMenuChangedMessage = 1032;      // posted by menu changes off the loop's thread

enum class TaskbarMouse : int32_t { kLeftDown = 1, kLeftUp = 2, kRightDown = 3, kOther = 4 };

// What a press takes to be the second of a double click, when the
// "DoubleClickTime" setting does not say otherwise.
inline constexpr uint32_t kDefaultDoubleClickMilliseconds = 500;

// The colours the shell paints with.
inline constexpr uint32_t kLightGrey = 0xC0C0C0;
inline constexpr uint32_t kFrameColour = 0x000000;

// What the shell needs beyond its window: the dialogs and message boxes,
// and the menu's tracking (each answers on the loop's thread, modally).
class ShellDialogs {
 public:
  virtual ~ShellDialogs() = default;
  virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;
  virtual std::optional<std::string> ShowSaveDialog(const SaveRequest& request) = 0;
  virtual std::optional<std::string> ShowOpenDialog(const OpenRequest& request) = 0;
  virtual std::optional<std::string> BrowseForFolder(const std::string& title) = 0;
  // Shows `menu` at (x, y) of the screen until an entry is chosen or the
  // menu is left: the entry's identifier, or 0.
  virtual int TrackMenu(const DockhandMenu& menu, int32_t x, int32_t y) = 0;
};

class WindowShell : public DockhandShell, public MenuWindow {
 public:
  using WindowMaker = std::function<std::unique_ptr<Host::Window>(const Host::WindowPlacement&)>;
  using Milliseconds = std::function<uint32_t()>;

  // `output` (standard error on the desktop; may be null) takes the
  // taskbar's lines, what the program tells the user and the beep. `now`
  // is the clock, in milliseconds, that presses are timed with.
  WindowShell(Host::EventLoop& loop, WindowMaker makeWindow, ShellDialogs& dialogs, ScreenMetrics screen,
              Milliseconds now, std::FILE* output);
  ~WindowShell() override;

  void Attach(DockhandState& state) { state_ = &state; }
  // Makes the state window at the saved position, shows it when the window
  // icon is on, shows the state's icon and adds the taskbar icon (or
  // deletes it when that icon is off). False when no window could be made.
  bool Open();
  // Builds the popup menu; false when it cannot be built.
  bool BuildMenu();
  // The message loop: runs until the quit message, then ends the receive
  // loop.
  void Run();
  // Handles every message waiting now, as Run does, without waiting.
  void HandleWaiting();
  // One message of the loop (a modal dialog passes on what is not its own).
  void Handle(const Host::Message& message);

  // The window's edge: (2 x border + 36) square.
  int WindowSize() const;

  Host::Window* StateWindow() { return window_.get(); }
  const TaskbarIcon& Taskbar() const { return taskbar_; }
  std::vector<std::string> TaskbarLines() const;
  const DockhandMenu& Menu() const { return menu_; }
  // The icon the window shows now (0 before the first).
  int DrawnIcon() const { return drawnIcon_; }
  bool DropsAccepted() const;

  // DockhandShell
  void ShowIcon(int icon) override;
  void EnableMenuEntry(int entry, bool enabled) override;
  void SetMenuEntryText(int entry, const std::string& text) override;
  void AcceptDrops(bool accept) override;
  MessageAnswer ShowMessage(const MessageRequest& request) override;
  void Tell(const std::string& text) override;
  std::optional<std::string> ShowSaveDialog(const SaveRequest& request) override;
  void StartTimer(int timer, uint32_t milliseconds) override;
  void StopTimer(int timer) override;
  void Beep() override;
  void PostQuit() override;
  ScreenMetrics Metrics() const override { return screen_; }

  // MenuWindow
  void ShowWindowInPlace() override;
  void AddTaskbarIcon() override;
  std::optional<std::string> ShowOpenDialog(const OpenRequest& request) override;
  std::optional<std::string> BrowseForFolder(const std::string& title) override;

 private:
  struct MenuChange {
    int entry;
    std::optional<bool> enabled;
    std::optional<std::string> text;
  };

  bool OnLoopThread() const { return std::this_thread::get_id() == loopThread_; }
  void HandleUser(const Host::Message& message);
  void Redraw();
  void Paint(int icon);
  void UpdateTaskbar(int icon);
  void ApplyMenuChanges();
  void ApplyMenuChange(const MenuChange& change);
  void LeftButtonDown();
  void MouseMove(int32_t x, int32_t y, uint32_t keyFlags);
  // (x, y): the cursor on the screen.
  void ShowPopupMenu(int32_t x, int32_t y);
  void FilesDropped();
  void PowerNotice(bool suspend);
  void TaskbarCallback(TaskbarMouse mouse, int32_t x, int32_t y);
  void WriteTaskbarLine(const std::string& line);
  uint32_t DoubleClickTime() const;

  Host::EventLoop& loop_;
  WindowMaker makeWindow_;
  ShellDialogs& dialogs_;
  ScreenMetrics screen_;
  Milliseconds now_;
  std::FILE* output_;
  std::thread::id loopThread_;
  DockhandState* state_ = nullptr;
  std::unique_ptr<Host::Window> window_;
  DockhandMenu menu_;
  TaskbarIcon taskbar_;
  std::vector<std::string> taskbarLines_;
  int drawnIcon_ = 0;
  std::optional<uint32_t> lastPress_;
  bool dragging_ = false;
  uint32_t waitTimer_ = 0;  // the loop's id of the wait timer, 0 when none runs
  bool quit_ = false;

  // What the other thread hands over.
  mutable std::mutex mutex_;
  int icon_ = 110;
  bool iconPosted_ = false;
  std::vector<MenuChange> menuChanges_;
  bool acceptDrops_ = false;
};

}  // namespace dockhand
