#include "desktop/Dockhand/ConsoleShell.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "Platform/Host/HostSerialPort.h"
#include "desktop/Dockhand/Connection.h"
#include "desktop/Dockhand/DockhandState.h"
#include "desktop/Dockhand/PackageSending.h"

namespace dockhand {
namespace {

// While the input has ended the loop still looks at the connection this often.
constexpr int kEndedPollMs = 200;

std::string IconRole(int icon) {
  switch (icon) {
    case 110: return "closed";
    case 111: return "connected";
    case 112: return "waiting for the handheld";
    case 114:
    case 115: return "receiving a package";
    default: return icon >= 116 && icon <= 130 ? "sending" : "";
  }
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The words of a line, where a word in double or single quotes may hold
// spaces (a quote left open runs to the end of the line); a backslash is
// an ordinary character, as desktop paths have them.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t at = 0;
  for (;;) {
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    if (at == line.size()) return words;
    std::string word;
    while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) {
      const char c = line[at++];
      if (c != '"' && c != '\'') {
        word += c;
        continue;
      }
      const size_t close = line.find(c, at);
      word.append(line, at, close == std::string::npos ? std::string::npos : close - at);
      at = close == std::string::npos ? line.size() : close + 1;
    }
    words.push_back(std::move(word));
  }
}

}  // namespace

ConsoleShell::ConsoleShell(int input, std::FILE* output) : input_(input), output_(output) {
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
}

ConsoleShell::~ConsoleShell() {
  for (int fd : wake_)
    if (fd >= 0) ::close(fd);
}

void ConsoleShell::Wake() {
  if (wake_[1] < 0) return;
  char one = 1;
  ssize_t ignored = ::write(wake_[1], &one, 1);
  (void)ignored;
}

void ConsoleShell::Say(const std::string& text) {
  std::lock_guard guard(mutex_);
  std::fprintf(output_, "%s\n", text.c_str());
  std::fflush(output_);
}

ConsoleShell::Input ConsoleShell::ReadLine(std::optional<Clock::time_point> until, std::string& line) {
  for (;;) {
    if (size_t end = pending_.find('\n'); end != std::string::npos) {
      line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return Input::Line;
    }
    if (inputEnded_ && !pending_.empty()) {
      line.swap(pending_);
      pending_.clear();
      return Input::Line;
    }
    int timeout = -1;
    if (until) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now()).count();
      timeout = static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
    }
    if (inputEnded_) timeout = timeout < 0 ? kEndedPollMs : std::min(timeout, kEndedPollMs);
    pollfd watch[2] = {{wake_[0], POLLIN, 0}, {inputEnded_ ? -1 : input_, POLLIN, 0}};
    int ready = ::poll(watch, 2, timeout);
    if (ready < 0) continue;
    if (watch[0].revents & POLLIN) {
      char drained[64];
      while (::read(wake_[0], drained, sizeof drained) > 0) {
      }
      return Input::Woken;
    }
    if (watch[1].revents) {
      char buffer[4096];
      ssize_t got = ::read(input_, buffer, sizeof buffer);
      if (got > 0)
        pending_.append(buffer, static_cast<size_t>(got));
      else
        inputEnded_ = true;
      continue;
    }
    if (ready == 0) return inputEnded_ && !until ? Input::Ended : Input::TimedOut;
  }
}

void ConsoleShell::Run() {
  loopThread_ = std::this_thread::get_id();
  while (!quit_) {
    std::optional<Clock::time_point> due;
    {
      std::lock_guard guard(mutex_);
      due = timerDue_;
    }
    if (due && Clock::now() >= *due) {
      StopTimer(kWaitTimer);
      RunModal([this] { WaitTimerExpired(*state_); });
      continue;
    }
    if (!later_.empty()) {
      std::string line = later_.front();
      later_.pop_front();
      Execute(line);
      continue;
    }
    std::string line;
    Input got = ReadLine(due, line);
    if (got == Input::Line) {
      if (!TakeAsAnswer(line)) Execute(line);
      continue;
    }
    // Without further input questions get no answer, and the program ends
    // once no connection is open.
    if (inputEnded_) ReleaseQuestion();
    if (inputEnded_ && state_->connectionState == kClosed) quit_ = true;
  }
  PostQuit();  // releases a question of the receive thread that nobody will answer now
}

bool ConsoleShell::TakeAsAnswer(const std::string& line) {
  std::lock_guard guard(mutex_);
  if (!questionWaiting_) return false;
  questionWaiting_ = false;
  answer_ = line;
  answerGiven_ = true;
  answered_.notify_all();
  return true;
}

void ConsoleShell::ReleaseQuestion() {
  std::lock_guard guard(mutex_);
  if (!questionWaiting_) return;
  questionWaiting_ = false;
  answer_.reset();
  answerGiven_ = true;
  answered_.notify_all();
}

void ConsoleShell::RunModal(const std::function<void()>& work) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work();
    done = true;
    Wake();
  });
  while (!done) {
    std::string line;
    Input got = ReadLine(std::nullopt, line);
    if (got == Input::Line && !TakeAsAnswer(line)) later_.push_back(line);
    if (got == Input::Ended) ReleaseQuestion();
  }
  worker.join();
}

std::optional<std::string> ConsoleShell::Answer(const std::string& prompt) {
  if (std::this_thread::get_id() == loopThread_) {
    Say(prompt);
    std::string line;
    for (;;) {
      Input got = ReadLine(std::nullopt, line);
      if (got == Input::Line) return line;
      if (inputEnded_) return std::nullopt;
    }
  }
  {
    // Waiting before the prompt shows, so that the next line is its answer.
    std::lock_guard guard(mutex_);
    questionWaiting_ = true;
    answerGiven_ = false;
  }
  Say(prompt);
  Wake();
  std::unique_lock guard(mutex_);
  answered_.wait(guard, [&] { return answerGiven_ || quit_; });
  questionWaiting_ = false;
  return answerGiven_ ? answer_ : std::nullopt;
}

void ConsoleShell::Execute(const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  std::string rest;
  std::getline(words >> std::ws, rest);
  command = Lower(command);
  if (command.empty()) return;
  if (command == "toggle") {
    Toggle();
  } else if (command == "port") {
    int port = rest.size() == 1 ? rest[0] - '0' : 0;
    if (port < 1 || port > 4 || state_->connectionState != kClosed)
      Say("Dockhand: choose a port from 1 to 4 while the connection is closed");
    else
      state_->chosenPort = port;
  } else if (command == "folder") {
    // The rest of the line, so that a folder needs no quotes for its spaces.
    std::vector<std::string> quoted = Words(rest);
    const bool inQuotes = !rest.empty() && (rest[0] == '"' || rest[0] == '\'') && quoted.size() == 1;
    state_->destination = (inQuotes ? quoted[0] : rest).substr(0, kFolderLimit - 1);
  } else if (command == "send") {
    SendFiles(rest);
  } else if (command == "quit") {
    PostQuit();
  } else {
    Say("Dockhand: commands are toggle, port N, folder PATH, send PATH..., quit");
  }
}

// Says which port an opening takes, since the console has no port menu to
// show it.
void ConsoleShell::Toggle() {
  if (state_->connectionState == kClosed) {
    if (state_->chosenPort == 0) {
      Say("Dockhand: no serial port to open: set COM1 to COM4 to a serial device (TAVEL_COM1=/dev/ttyS0, say)");
      return;
    }
    const std::string name = "COM" + std::to_string(state_->chosenPort);
    const Host::Result<std::string> device = Host::SerialDevicePath(name);
    Say("Dockhand: opening " + name + (device ? " (" + device.value() + ")" : std::string()));
  }
  RunModal([this] { ToggleConnection(*state_); });
}

void ConsoleShell::BuildMenu() { ChooseFirstPort(*state_); }

// As a drop of the files on the window.
void ConsoleShell::SendFiles(const std::string& paths) {
  const std::vector<std::string> files = Words(paths);
  if (!acceptDrops_ || files.empty()) {
    Say("Dockhand: nothing can be sent now");
    return;
  }
  AcceptDrops(false);
  EnableMenuEntry(kSendEntry, false);
  EnableMenuEntry(kConnectionEntry, false);
  RunModal([&] {
    for (size_t i = 0; i < files.size(); ++i) SendPackageFile(*state_, files[i], i == 0, i + 1 == files.size());
  });
  ShowStateIcon(*state_);
  EnableMenuEntry(kConnectionEntry, true);
  if (state_->connectionState == kConnected) {
    AcceptDrops(true);
    EnableMenuEntry(kSendEntry, true);
  }
}

void ConsoleShell::ShowIcon(int icon) {
  std::string role = IconRole(icon);
  if (role.empty()) return;
  bool changed;
  {
    std::lock_guard guard(mutex_);
    changed = role != IconRole(shownIcon_);
    shownIcon_ = icon;
  }
  if (changed) Say("Dockhand: " + role);
  Wake();
}

void ConsoleShell::EnableMenuEntry(int, bool) {}

MessageAnswer ConsoleShell::ShowMessage(const MessageRequest& request) {
  const std::string text = request.caption + " " + request.text;
  switch (request.buttons) {
    case MessageButtons::RetryCancel: {
      auto answer = Answer(text + " [retry/cancel]");
      std::string word = answer ? Lower(*answer) : "";
      return word == "r" || word == "retry" ? MessageAnswer::Retry : MessageAnswer::Cancel;
    }
    case MessageButtons::YesNo: {
      auto answer = Answer(text + " [yes/no]");
      std::string word = answer ? Lower(*answer) : "";
      return word == "y" || word == "yes" ? MessageAnswer::Yes : MessageAnswer::No;
    }
    default: Say(text); return MessageAnswer::Ok;
  }
}

std::optional<std::string> ConsoleShell::ShowSaveDialog(const SaveRequest& request) {
  auto answer = Answer(request.title + " (" + request.filterLabel + "; an empty line cancels):");
  if (!answer || answer->empty()) return std::nullopt;
  return answer->substr(0, request.nameLimit);
}

void ConsoleShell::StartTimer(int timer, uint32_t milliseconds) {
  if (timer != kWaitTimer) return;
  {
    std::lock_guard guard(mutex_);
    timerDue_ = Clock::now() + std::chrono::milliseconds(milliseconds);
  }
  Wake();
}

void ConsoleShell::StopTimer(int timer) {
  if (timer != kWaitTimer) return;
  std::lock_guard guard(mutex_);
  timerDue_.reset();
}

void ConsoleShell::Beep() {
  std::lock_guard guard(mutex_);
  std::fputc('\a', output_);
  std::fflush(output_);
}

void ConsoleShell::PostQuit() {
  quit_ = true;
  { std::lock_guard guard(mutex_); }  // a question about to wait sees the flag
  answered_.notify_all();
  Wake();
}

}  // namespace dockhand
