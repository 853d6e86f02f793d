#include "desktop/Dockhand/WindowShell.h"

#include <algorithm>
#include <charconv>

#include "Platform/Host/HostSettings.h"
#include "desktop/Dockhand/Connection.h"
#include "desktop/Dockhand/DockhandIcons.h"
#include "desktop/Dockhand/DockhandState.h"
#include "desktop/Dockhand/DockhandTexts.h"
#include "desktop/Dockhand/PackageSending.h"
#include "desktop/Dockhand/ReceiveLoop.h"

namespace dockhand {
namespace {

// The icon's square starts this far inside the window's frame.
constexpr int kIconInset = 2;
constexpr int kInnerSize = 36;

}  // namespace

WindowShell::WindowShell(Host::EventLoop& loop, WindowMaker makeWindow, ShellDialogs& dialogs, ScreenMetrics screen,
                         Milliseconds now, std::FILE* output)
    : loop_(loop), makeWindow_(std::move(makeWindow)), dialogs_(dialogs), screen_(screen), now_(std::move(now)),
      output_(output), loopThread_(std::this_thread::get_id()) {}

WindowShell::~WindowShell() = default;

int WindowShell::WindowSize() const { return 2 * screen_.borderWidth + kInnerSize; }

bool WindowShell::Open() {
  const int size = WindowSize();
  Host::WindowPlacement placement;
  placement.title = LoadText(kProgramNameText) != nullptr ? LoadText(kProgramNameText) : "";
  placement.x = state_->positionX;
  placement.y = state_->positionY;
  placement.clientWidth = static_cast<uint32_t>(size);
  placement.clientHeight = static_cast<uint32_t>(size);
  placement.borderless = true;
  window_ = makeWindow_(placement);
  if (!window_) return false;
  loop_.SetEventSource([this](Host::EventLoop& loop) {
    if (window_) window_->PumpEvents(loop);
  });
  // The state's icon as it is now; the window shows with it when its icon is on.
  ShowStateIcon(*state_);
  AcceptDrops(false);
  taskbar_.icon = kFirstIcon;
  if (state_->showTaskbarIcon) {
    AddTaskbarIcon();
  } else {
    taskbar_.added = false;
    WriteTaskbarLine("taskbar delete");
  }
  return true;
}

bool WindowShell::BuildMenu() {
  std::optional<DockhandMenu> menu = dockhand::BuildMenu(*state_);
  if (!menu) return false;
  menu_ = std::move(*menu);
  ApplyMenuChanges();
  return true;
}

void WindowShell::Run() {
  while (!quit_) Handle(loop_.Get());
  StopReceiveLoop(*state_);
}

void WindowShell::HandleWaiting() {
  Host::Message message;
  while (!quit_ && loop_.Peek(message)) Handle(message);
}

void WindowShell::Handle(const Host::Message& message) {
  using Host::MessageKind;
  switch (message.kind) {
    case MessageKind::kQuit:
    case MessageKind::kClose: quit_ = true; break;
    case MessageKind::kPaint: Redraw(); break;
    case MessageKind::kUser: HandleUser(message); break;
    case MessageKind::kButtonDown: LeftButtonDown(); break;
    case MessageKind::kButtonUp: dragging_ = false; break;
    case MessageKind::kMouseMove: MouseMove(message.x, message.y, message.keyFlags); break;
    case MessageKind::kFilesDropped: FilesDropped(); break;
    case MessageKind::kRightButtonDown:
      if (window_) ShowPopupMenu(window_->X() + message.x, window_->Y() + message.y);
      break;
    case MessageKind::kTimer: {
      bool wait;
      {
        std::lock_guard guard(mutex_);
        wait = waitTimer_ != 0 && message.code == waitTimer_;
      }
      if (!wait) break;
      StopTimer(kWaitTimer);
      WaitTimerExpired(*state_);
      break;
    }
    default: break;
  }
}

void WindowShell::HandleUser(const Host::Message& message) {
  switch (message.code) {
    case kIconChangedMessage: Redraw(); break;
    case kMenuChangedMessage: ApplyMenuChanges(); break;
    case kTaskbarCallbackMessage:
      TaskbarCallback(static_cast<TaskbarMouse>(message.keyFlags), message.x, message.y);
      break;
    case kPowerNoticeMessage: PowerNotice(message.x != 0); break;
    default: break;
  }
}

void WindowShell::ShowIcon(int icon) {
  {
    std::lock_guard guard(mutex_);
    icon_ = icon;
    if (!OnLoopThread()) {
      // One message stands for any number of changes made before it is taken.
      if (iconPosted_) return;
      iconPosted_ = true;
    }
  }
  if (OnLoopThread())
    Redraw();
  else
    loop_.Post({Host::MessageKind::kUser, kIconChangedMessage});
}

void WindowShell::Redraw() {
  int icon;
  {
    std::lock_guard guard(mutex_);
    icon = icon_;
    iconPosted_ = false;
  }
  if (!window_) return;
  if (state_->showWindowIcon) {
    Paint(icon);
    if (!window_->Visible()) window_->Show();
  } else if (window_->Visible()) {
    window_->Hide();
  }
  UpdateTaskbar(icon);
}

// The frame, the light grey inside it and the icon at the square's corner.
void WindowShell::Paint(int icon) {
  const std::span<uint32_t> pixels = window_->Pixels();
  const uint32_t width = window_->ClientWidth(), height = window_->ClientHeight();
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      pixels[y * width + x] = x == 0 || y == 0 || x + 1 == width || y + 1 == height ? kFrameColour : kLightGrey;
  DrawIcon(icon, pixels, width, screen_.borderWidth + kIconInset, screen_.borderHeight + kIconInset);
  drawnIcon_ = icon;
  window_->Present();
}

void WindowShell::UpdateTaskbar(int icon) {
  if (state_->showTaskbarIcon) {
    if (!taskbar_.added) return;  // added by its own command before it is shown
    if (taskbar_.icon == icon) return;
    taskbar_.icon = icon;
    WriteTaskbarLine("taskbar modify " + std::to_string(icon));
  } else if (taskbar_.added) {
    taskbar_.icon = icon;
    taskbar_.added = false;
    WriteTaskbarLine("taskbar delete");
  }
}

void WindowShell::AddTaskbarIcon() {
  {
    std::lock_guard guard(mutex_);
    taskbar_.icon = icon_;
  }
  taskbar_.added = true;
  WriteTaskbarLine("taskbar add " + std::to_string(taskbar_.icon) + " " + taskbar_.tip);
}

void WindowShell::WriteTaskbarLine(const std::string& line) {
  taskbarLines_.push_back(line);
  if (output_ == nullptr) return;
  std::fprintf(output_, "%s\n", line.c_str());
  std::fflush(output_);
}

std::vector<std::string> WindowShell::TaskbarLines() const { return taskbarLines_; }

void WindowShell::ShowWindowInPlace() {
  if (window_ && !window_->Visible()) window_->Show();
}

void WindowShell::EnableMenuEntry(int entry, bool enabled) {
  {
    std::lock_guard guard(mutex_);
    menuChanges_.push_back({entry, enabled, std::nullopt});
  }
  if (OnLoopThread())
    ApplyMenuChanges();
  else
    loop_.Post({Host::MessageKind::kUser, kMenuChangedMessage});
}

void WindowShell::SetMenuEntryText(int entry, const std::string& text) {
  {
    std::lock_guard guard(mutex_);
    menuChanges_.push_back({entry, std::nullopt, text});
  }
  if (OnLoopThread())
    ApplyMenuChanges();
  else
    loop_.Post({Host::MessageKind::kUser, kMenuChangedMessage});
}

// Changes made before the menu was built wait for it.
void WindowShell::ApplyMenuChanges() {
  std::vector<MenuChange> changes;
  {
    std::lock_guard guard(mutex_);
    if (window_) window_->AcceptDroppedFiles(acceptDrops_);
    if (menu_.entries.empty()) return;
    changes.swap(menuChanges_);
  }
  for (const MenuChange& change : changes) ApplyMenuChange(change);
}

void WindowShell::ApplyMenuChange(const MenuChange& change) {
  if (change.enabled) menu_.Enable(change.entry, *change.enabled);
  if (change.text) menu_.SetText(change.entry, *change.text);
}

void WindowShell::AcceptDrops(bool accept) {
  {
    std::lock_guard guard(mutex_);
    acceptDrops_ = accept;
  }
  // The window learns it on the loop's thread.
  if (!OnLoopThread())
    loop_.Post({Host::MessageKind::kUser, kMenuChangedMessage});
  else if (window_)
    window_->AcceptDroppedFiles(accept);
}

// Each dropped path is taken whole (a shortened one would name another
// file or none), the first flagged first and the last last. Sending and
// dropping come back only while the link still stands.
void WindowShell::FilesDropped() {
  const std::vector<std::string> paths = window_ ? window_->TakeDroppedFiles() : std::vector<std::string>{};
  if (paths.empty() || !DropsAccepted()) return;
  AcceptDrops(false);
  EnableMenuEntry(kSendEntry, false);
  EnableMenuEntry(kConnectionEntry, false);
  for (size_t i = 0; i < paths.size(); ++i) SendPackageFile(*state_, paths[i], i == 0, i + 1 == paths.size());
  ShowStateIcon(*state_);
  EnableMenuEntry(kConnectionEntry, true);
  if (state_->connectionState != kConnected) return;
  AcceptDrops(true);
  EnableMenuEntry(kSendEntry, true);
}

bool WindowShell::DropsAccepted() const {
  std::lock_guard guard(mutex_);
  return acceptDrops_;
}

MessageAnswer WindowShell::ShowMessage(const MessageRequest& request) { return dialogs_.ShowMessage(request); }

void WindowShell::Tell(const std::string& text) {
  if (output_ == nullptr) return;
  std::fprintf(output_, "Dockhand: %s\n", text.c_str());
  std::fflush(output_);
}

std::optional<std::string> WindowShell::ShowSaveDialog(const SaveRequest& request) {
  return dialogs_.ShowSaveDialog(request);
}

std::optional<std::string> WindowShell::ShowOpenDialog(const OpenRequest& request) {
  return dialogs_.ShowOpenDialog(request);
}

std::optional<std::string> WindowShell::BrowseForFolder(const std::string& title) {
  return dialogs_.BrowseForFolder(title);
}

void WindowShell::StartTimer(int timer, uint32_t milliseconds) {
  if (timer != kWaitTimer) return;
  std::lock_guard guard(mutex_);
  if (waitTimer_ != 0) loop_.KillTimer(waitTimer_);
  waitTimer_ = loop_.SetTimer(milliseconds);
}

void WindowShell::StopTimer(int timer) {
  if (timer != kWaitTimer) return;
  std::lock_guard guard(mutex_);
  if (waitTimer_ != 0) loop_.KillTimer(waitTimer_);
  waitTimer_ = 0;
}

void WindowShell::Beep() {
  if (output_ == nullptr) return;
  std::fputc('\a', output_);
  std::fflush(output_);
}

void WindowShell::PostQuit() { loop_.PostQuit(0); }

uint32_t WindowShell::DoubleClickTime() const {
  const Host::Result<std::optional<std::string>> setting = Host::Setting("DoubleClickTime");
  if (!setting || !setting.value()) return kDefaultDoubleClickMilliseconds;
  const std::string& text = *setting.value();
  uint32_t milliseconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
  if (error != std::errc() || end != text.data() + text.size()) return kDefaultDoubleClickMilliseconds;
  return milliseconds;
}

// The first press of a pair starts a drag; the second, soon enough after
// it, opens or closes the connection.
void WindowShell::LeftButtonDown() {
  const uint32_t now = now_();
  if (!lastPress_ || now - *lastPress_ > DoubleClickTime()) {
    lastPress_ = now;
    dragging_ = true;
    return;
  }
  lastPress_.reset();
  dragging_ = false;
  ToggleConnection(*state_);
}

// While the left button alone is held the window follows the cursor with
// its centre; the place it reaches is the one saved.
void WindowShell::MouseMove(int32_t x, int32_t y, uint32_t keyFlags) {
  if (!dragging_ || !window_ || keyFlags != Host::kLeftButtonFlag) return;
  const int size = WindowSize();
  const int32_t left = window_->X() + x - size / 2, top = window_->Y() + y - size / 2;
  window_->Move(left, top);
  state_->positionX = left;
  state_->positionY = top;
  Redraw();
}

void WindowShell::ShowPopupMenu(int32_t x, int32_t y) {
  if (menu_.entries.empty()) return;
  ShowStateIcon(*state_, kBusy);
  const int chosen = dialogs_.TrackMenu(menu_, x, y);
  if (chosen != 0) DoMenuCommand(*state_, menu_, *this, chosen);
  ShowStateIcon(*state_);
}

void WindowShell::PowerNotice(bool suspend) {
  if (suspend)
    StopReceiveLoop(*state_);
  else if (state_->connectAtStartup)
    ToggleConnection(*state_);
}

void WindowShell::TaskbarCallback(TaskbarMouse mouse, int32_t x, int32_t y) {
  switch (mouse) {
    case TaskbarMouse::kLeftDown: ShowStateIcon(*state_, kBusy); break;
    case TaskbarMouse::kLeftUp: ToggleConnection(*state_); break;
    case TaskbarMouse::kRightDown: ShowPopupMenu(x, y); break;
    default: break;
  }
}

}  // namespace dockhand
