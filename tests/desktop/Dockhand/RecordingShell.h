// A shell for the program logic's tests: it records everything shown and
// answers questions and Save dialogs from a script. Safe on both threads.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "desktop/Dockhand/DockhandShell.h"

namespace dockhand::test {

class RecordingShell : public DockhandShell {
 public:
  // Scripted answers, used in order: a question with no answer left gets
  // Cancel (Retry/Cancel) or No (Yes/No), a Save dialog Cancel.
  void AnswerNext(MessageAnswer answer);
  void SaveNext(std::optional<std::string> path);
  // Called with every message as it is shown, on the showing thread.
  void OnMessage(std::function<void(const MessageRequest&)> observer);

  std::vector<MessageRequest> Messages() const;
  std::vector<std::string> MessageTexts() const;
  std::vector<std::string> Told() const;
  std::vector<SaveRequest> SaveDialogs() const;
  std::vector<int> Icons() const;
  std::optional<bool> EntryEnabled(int entry) const;  // nothing when never set
  std::string EntryText(int entry) const;
  std::optional<bool> Drops() const;
  // For each icon of Icons(), whether drops were taken as it was shown.
  std::vector<std::optional<bool>> DropsAtIcons() const;
  std::optional<uint32_t> RunningTimer(int timer) const;
  int Beeps() const;
  bool QuitPosted() const;
  // Waits until `count` messages were shown, or `ms` pass.
  bool WaitForMessages(size_t count, int ms) const;

  ScreenMetrics metrics{1280, 1024, 1, 1};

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
  ScreenMetrics Metrics() const override { return metrics; }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable shown_;
  std::deque<MessageAnswer> answers_;
  std::deque<std::optional<std::string>> saves_;
  std::function<void(const MessageRequest&)> observer_;
  std::vector<MessageRequest> messages_;
  std::vector<std::string> told_;
  std::vector<SaveRequest> saveDialogs_;
  std::vector<int> icons_;
  std::vector<std::optional<bool>> dropsAtIcons_;
  std::map<int, bool> enabled_;
  std::map<int, std::string> texts_;
  std::optional<bool> drops_;
  std::map<int, uint32_t> timers_;
  int beeps_ = 0;
  bool quit_ = false;
};

}  // namespace dockhand::test
