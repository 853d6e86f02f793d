// What the program logic needs of its user interface: the window and
// taskbar icon, a few menu entries, dropping of files, message boxes, the
// Save dialog, the wait timer, the error beep, the quit message and the
// screen's sizes. The window shell implements it; so do the console
// stand-in of the program and the tests' recording shell. Both threads of
// the program call it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dockhand {

// Menu entries the logic changes.
enum MenuEntry : int {
  kPortEntry1 = 1,  // 1 to 4: the ports COM1 to COM4
  kConnectionEntry = 36,
  kSendEntry = 38,
};

inline constexpr int kWaitTimer = 1026;
inline constexpr uint32_t kWaitMilliseconds = 60000;

enum class MessageButtons { Ok, RetryCancel, YesNo };
enum class MessageIcon { Error, Question };
enum class MessageAnswer { Ok, Cancel, Retry, Yes, No };

struct MessageRequest {
  std::string text;
  std::string caption;
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::Error;
  bool foreground = true;
  bool ownedByWindow = false;  // owned by the state window, else by no window
};

struct SaveRequest {
  std::string title;
  std::string filterLabel;
  std::string filterPattern;
  std::string initialName;
  size_t nameLimit = 260;
  bool hideReadOnly = true;
  bool pathMustExist = true;
};

struct ScreenMetrics {
  int width = 0;
  int height = 0;
  int borderWidth = 0;   // of a thin window border
  int borderHeight = 0;
};

class DockhandShell {
 public:
  virtual ~DockhandShell() = default;

  // Shows icon resource `icon` (110 to 130) in the window and the taskbar.
  virtual void ShowIcon(int icon) = 0;
  virtual void EnableMenuEntry(int entry, bool enabled) = 0;
  virtual void SetMenuEntryText(int entry, const std::string& text) = 0;
  virtual void AcceptDrops(bool accept) = 0;
  // Modal; answers the button chosen.
  virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;
  // One line for the user that asks for nothing and holds nothing up.
  virtual void Tell(const std::string& text) = 0;
  // The chosen path, or nothing on Cancel.
  virtual std::optional<std::string> ShowSaveDialog(const SaveRequest& request) = 0;
  // At its time the timer calls WaitTimerExpired on the user-interface thread.
  virtual void StartTimer(int timer, uint32_t milliseconds) = 0;
  virtual void StopTimer(int timer) = 0;
  virtual void Beep() = 0;
  virtual void PostQuit() = 0;
  virtual ScreenMetrics Metrics() const = 0;
};

}  // namespace dockhand
