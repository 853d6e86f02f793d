/*
 * Each method here takes the one mutex, so the test's thread and the program's threads can use the
 * shell together, and the getters hand out copies that stay valid once the lock is gone. Calls
 * from the program append to a list or overwrite the latest value for an entry or timer, while a
 * question or Save dialog takes its reply from the front of a queue the test filled beforehand.
 * ShowMessage also signals the condition variable that WaitForMessages sleeps on, so a test can
 * wait for a message shown on another thread.
 */
#include "RecordingShell.h"

namespace dockhand::test {

void RecordingShell::AnswerNext(MessageAnswer answer) {
  std::lock_guard guard(mutex_);
  answers_.push_back(answer);
}

void RecordingShell::SaveNext(std::optional<std::string> path) {
  std::lock_guard guard(mutex_);
  saves_.push_back(std::move(path));
}

void RecordingShell::OnMessage(std::function<void(const MessageRequest&)> observer) {
  std::lock_guard guard(mutex_);
  observer_ = std::move(observer);
}

std::vector<MessageRequest> RecordingShell::Messages() const {
  std::lock_guard guard(mutex_);
  return messages_;
}

std::vector<std::string> RecordingShell::MessageTexts() const {
  std::lock_guard guard(mutex_);
  std::vector<std::string> texts;
  for (const auto& m : messages_) texts.push_back(m.text);
  return texts;
}

std::vector<std::string> RecordingShell::Told() const {
  std::lock_guard guard(mutex_);
  return told_;
}

void RecordingShell::Tell(const std::string& text) {
  std::lock_guard guard(mutex_);
  told_.push_back(text);
}

std::vector<SaveRequest> RecordingShell::SaveDialogs() const {
  std::lock_guard guard(mutex_);
  return saveDialogs_;
}

std::vector<int> RecordingShell::Icons() const {
  std::lock_guard guard(mutex_);
  return icons_;
}

std::optional<bool> RecordingShell::EntryEnabled(int entry) const {
  std::lock_guard guard(mutex_);
  auto it = enabled_.find(entry);
  if (it == enabled_.end()) return std::nullopt;
  return it->second;
}

std::string RecordingShell::EntryText(int entry) const {
  std::lock_guard guard(mutex_);
  auto it = texts_.find(entry);
  return it == texts_.end() ? std::string() : it->second;
}

std::optional<bool> RecordingShell::Drops() const {
  std::lock_guard guard(mutex_);
  return drops_;
}

std::vector<std::optional<bool>> RecordingShell::DropsAtIcons() const {
  std::lock_guard guard(mutex_);
  return dropsAtIcons_;
}

std::optional<uint32_t> RecordingShell::RunningTimer(int timer) const {
  std::lock_guard guard(mutex_);
  auto it = timers_.find(timer);
  if (it == timers_.end()) return std::nullopt;
  return it->second;
}

int RecordingShell::Beeps() const {
  std::lock_guard guard(mutex_);
  return beeps_;
}

bool RecordingShell::QuitPosted() const {
  std::lock_guard guard(mutex_);
  return quit_;
}

bool RecordingShell::WaitForMessages(size_t count, int ms) const {
  std::unique_lock guard(mutex_);
  // The predicate is checked before sleeping, so messages shown earlier count too. The wait
  // releases the mutex, which ShowMessage needs to store its message.
  return shown_.wait_for(guard, std::chrono::milliseconds(ms), [&] { return messages_.size() >= count; });
}

void RecordingShell::ShowIcon(int icon) {
  std::lock_guard guard(mutex_);
  icons_.push_back(icon);
  // Stored under the same lock as the icon, so equal indexes in both lists belong together.
  dropsAtIcons_.push_back(drops_);
}

void RecordingShell::EnableMenuEntry(int entry, bool enabled) {
  std::lock_guard guard(mutex_);
  enabled_[entry] = enabled;
}

void RecordingShell::SetMenuEntryText(int entry, const std::string& text) {
  std::lock_guard guard(mutex_);
  texts_[entry] = text;
}

void RecordingShell::AcceptDrops(bool accept) {
  std::lock_guard guard(mutex_);
  drops_ = accept;
}

MessageAnswer RecordingShell::ShowMessage(const MessageRequest& request) {
  std::function<void(const MessageRequest&)> observer;
  MessageAnswer answer = MessageAnswer::Ok;
  {
    std::lock_guard guard(mutex_);
    // Copied so that it can run without the lock: an observer that calls back into this shell
    // would otherwise block on the non-recursive mutex.
    observer = observer_;
    // A message with only an Ok button leaves the scripted answers for later questions.
    if (request.buttons != MessageButtons::Ok) {
      answer = request.buttons == MessageButtons::RetryCancel ? MessageAnswer::Cancel : MessageAnswer::No;
      if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
      }
    }
  }
  // The message is recorded after the observer returns, so WaitForMessages cannot count it while
  // the observer still runs.
  if (observer) observer(request);
  {
    std::lock_guard guard(mutex_);
    messages_.push_back(request);
  }
  shown_.notify_all();
  return answer;
}

std::optional<std::string> RecordingShell::ShowSaveDialog(const SaveRequest& request) {
  std::lock_guard guard(mutex_);
  saveDialogs_.push_back(request);
  // A queued empty optional also cancels, but uses up its place in the script.
  if (saves_.empty()) return std::nullopt;
  auto path = saves_.front();
  saves_.pop_front();
  return path;
}

void RecordingShell::StartTimer(int timer, uint32_t milliseconds) {
  std::lock_guard guard(mutex_);
  timers_[timer] = milliseconds;
}

void RecordingShell::StopTimer(int timer) {
  std::lock_guard guard(mutex_);
  timers_.erase(timer);
}

void RecordingShell::Beep() {
  std::lock_guard guard(mutex_);
  ++beeps_;
}

void RecordingShell::PostQuit() {
  std::lock_guard guard(mutex_);
  quit_ = true;
}

}  // namespace dockhand::test
