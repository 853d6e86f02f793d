// The message loop of the simulator's main thread: messages posted from any
// thread (commands, the quit request, the window's input), and thread
// timers that post a timer message each period, as the desktop's loop does.
//
// A timer message is posted when its period has passed and none of it is
// still waiting, so a slow loop gets one, not a burst. A window back end
// installs an event source, which the loop asks for its events before it
// waits and at least every few milliseconds while it waits.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace Host {

enum class MessageKind : uint8_t {
  kQuit,        // code: the exit code
  kCommand,     // code: the command number
  kTimer,       // code: the timer id
  kUser,        // code: a registered message number (2887 is the fatal error)
  kClose,       // the window's close box
  kButtonDown,  // the left button, at (x, y) of the client area
  kButtonUp,
  kMouseMove,
  kKeyDown,     // code: the host virtual key
  kCharacter,   // code: one host character (code page 1252)
  kPaint,       // the window needs painting; made only when nothing else waits
  kRightButtonDown,  // the right button, at (x, y) of the client area
  kFilesDropped,     // files were dropped on the window: Window::TakeDroppedFiles
};

// Key flags as the desktop reports them with mouse messages.
inline constexpr uint32_t kLeftButtonFlag = 1;
inline constexpr uint32_t kRightButtonFlag = 2;
inline constexpr uint32_t kShiftKeyFlag = 4;
inline constexpr uint32_t kControlKeyFlag = 8;
// With a key-down message: the key is one of the keyboard's extended keys
// (the keypad's Enter among them).
inline constexpr uint32_t kExtendedKeyFlag = 0x100;

// The host virtual key of Escape, which comes as kKeyDown without flags.
inline constexpr uint32_t kEscapeKey = 0x1B;  // kVirtualKeyEscape

struct Message {
  MessageKind kind = MessageKind::kUser;
  uint32_t code = 0;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t keyFlags = 0;
  // The window the input came from (Window::Id), 0 when the back end does
  // not say: a program with one window, or its frontmost, takes it.
  uint32_t window = 0;
};

class EventLoop {
 public:
  using EventSource = std::function<void(EventLoop&)>;
  using Clock = std::chrono::steady_clock;

  // Thread safe.
  void Post(const Message& message);
  void PostQuit(int code) { Post({MessageKind::kQuit, uint32_t(code)}); }
  void PostCommand(uint32_t command) { Post({MessageKind::kCommand, command}); }

  // A thread timer of the loop's thread; answers its id (never 0).
  uint32_t SetTimer(uint32_t milliseconds);
  void KillTimer(uint32_t id);
  bool TimerExists(uint32_t id) const;

  void SetEventSource(EventSource source);
  // Asked when no message waits: true makes a paint message, as a desktop
  // window's repaint comes once its queue is empty. Called on the loop's
  // thread under the loop's lock.
  void SetPaintSource(std::function<bool()> takePaint);

  // The next message, waiting for one (the quit message too).
  Message Get();
  // The next message when one waits (after asking the event source and the
  // timers); false when none does.
  bool Peek(Message& out);
  // Whether the next waiting message is of the kind (none waits: false).
  bool NextIs(MessageKind kind) const;

 private:
  struct Timer {
    Clock::duration period;
    Clock::time_point due;
    bool waiting = false;
  };
  void PostDueTimers(Clock::time_point now);  // under mutex_
  bool TakeLocked(Message& out);
  void PollSource();

  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Message> queue_;
  std::map<uint32_t, Timer> timers_;
  uint32_t nextTimer_ = 1;
  EventSource source_;
  std::function<bool()> paint_;
};

}  // namespace Host
