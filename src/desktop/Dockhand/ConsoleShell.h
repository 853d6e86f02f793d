// A console stand-in for the program's window shell (the state window, the
// taskbar icon, the popup menu and its dialogs are not built): it prints
// what the window would show and takes the menu's commands as lines of
// standard input:
//   toggle         opens or closes the connection, as a double click does,
//                  and says which port it opens
//   port N         chooses COM1 to COM4 for the next opening
//   folder PATH    sets the destination folder
//   send PATH...   sends package files, as a drop of them on the window; a
//                  path with spaces goes in quotes ("my file.package")
//   quit           ends the program, as does the end of the input
// A question or the Save dialog takes its answer from the next line: "r" or
// "retry", "y" or "yes"; a path, or an empty line for Cancel.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "desktop/Dockhand/DockhandShell.h"

namespace dockhand {

struct DockhandState;

class ConsoleShell : public DockhandShell {
 public:
  ConsoleShell(int input, std::FILE* output);
  ~ConsoleShell() override;

  void Attach(DockhandState& state) { state_ = &state; }
  // What building the window's menu does besides: with no port chosen, the
  // first port present becomes the chosen one.
  void BuildMenu();
  // The message loop: runs until the quit message.
  void Run();

  void ShowIcon(int icon) override;
  void EnableMenuEntry(int entry, bool enabled) override;
  void SetMenuEntryText(int, const std::string&) override {}
  void AcceptDrops(bool accept) override { acceptDrops_ = accept; }
  MessageAnswer ShowMessage(const MessageRequest& request) override;
  void Tell(const std::string& text) override { Say("Dockhand: " + text); }
  std::optional<std::string> ShowSaveDialog(const SaveRequest& request) override;
  void StartTimer(int timer, uint32_t milliseconds) override;
  void StopTimer(int timer) override;
  void Beep() override;
  void PostQuit() override;
  ScreenMetrics Metrics() const override { return {1024, 768, 1, 1}; }

 private:
  using Clock = std::chrono::steady_clock;

  enum class Input { Line, Ended, Woken, TimedOut };
  // The next input line, unless the input ends, another thread wakes the
  // loop or `until` passes first. Only the loop's thread reads.
  Input ReadLine(std::optional<Clock::time_point> until, std::string& line);
  // A line for a question: read directly on the loop's thread, handed over
  // by the loop on the other one.
  std::optional<std::string> Answer(const std::string& prompt);
  void Execute(const std::string& line);
  // Runs work that may wait for the receive thread (which may be waiting for
  // an answer itself) on a thread of its own, handing input lines to
  // questions meanwhile and keeping the others for afterwards: the console's
  // form of a modal loop.
  void RunModal(const std::function<void()>& work);
  // Hands `line` to a question of another thread; false when none waits.
  bool TakeAsAnswer(const std::string& line);
  // Gives a waiting question of another thread no answer (Cancel or No).
  void ReleaseQuestion();
  void SendFiles(const std::string& paths);
  void Toggle();
  void Say(const std::string& text);
  void Wake();

  int input_;
  std::FILE* output_;
  int wake_[2] = {-1, -1};
  DockhandState* state_ = nullptr;
  std::thread::id loopThread_;
  std::string pending_;           // input read but not yet taken
  std::deque<std::string> later_;  // commands that came during modal work
  bool inputEnded_ = false;

  std::mutex mutex_;
  std::condition_variable answered_;
  bool questionWaiting_ = false;
  std::optional<std::string> answer_;
  bool answerGiven_ = false;
  std::optional<Clock::time_point> timerDue_;
  std::atomic<bool> quit_{false};
  std::atomic<bool> acceptDrops_{false};
  int shownIcon_ = 0;
};

}  // namespace dockhand
