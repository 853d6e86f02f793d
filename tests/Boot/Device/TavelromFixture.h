// The device program as its tests start it: tavelrom as a subprocess with
// its console linked into the test's folder, and the far end of that
// console.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace tavelromtest {

using Clock = std::chrono::steady_clock;

// The length of the ROM image a bank holds at `imageAt` (the monitor's
// block, the system behind it) in whole flash blocks: up to the first
// erased block. The system grows with the image, so no test may take its
// length as fixed.
inline size_t RomImageSize(const std::string& bank, size_t imageAt, size_t block) {
  const std::string erased(block, '\xff');
  size_t size = block;
  while (imageAt + size + block <= bank.size() && bank.compare(imageAt + size, block, erased) != 0) size += block;
  return size;
}

// The far end of the console: the slave of tavelrom's terminal, opened by
// the path the program announced.
class Console {
 public:
  explicit Console(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    termios line{};
    ::tcgetattr(fd_, &line);
    ::cfmakeraw(&line);
    ::tcsetattr(fd_, TCSANOW, &line);
  }
  ~Console() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Ok() const { return fd_ >= 0; }
  void Type(const std::string& text) const { ASSERT_EQ(::write(fd_, text.data(), text.size()), ssize_t(text.size())); }
  // What arrives until it ends with `tail`, or `ms` pass.
  std::string ReadUntil(const std::string& tail, int ms) const {
    std::string got;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    while (!got.ends_with(tail) && Clock::now() < end) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, 20) <= 0) continue;
      char byte = 0;
      if (::read(fd_, &byte, 1) == 1) got += byte;
    }
    return got;
  }

 private:
  int fd_;
};

class TavelromTest : public ::testing::Test {
 protected:
  // A test that stops half-way leaves no program behind (its end is waited
  // for, so it must be asked to end).
  void TearDown() override {
    if (!program) return;
    program->Terminate();
    if (!program->Ended(10000)) program->Kill();
    program.reset();
  }
  // Starts the program with its console linked into the test's folder and
  // opens the console once the program announced it.
  std::unique_ptr<Console> Start(std::vector<std::string> args) {
    args.insert(args.end(), {"--tty0", ConsoleLink()});
    program.emplace(testsupport::StartProgram(testsupport::ProgramPath("tavelrom"), args));
    if (!program->WaitForOutput("tty0: ", 20000)) return nullptr;
    return std::make_unique<Console>(ConsoleLink());
  }
  std::string ConsoleLink() const { return folder / "tty0"; }
  std::string SecondLineLink() const { return folder / "tty1"; }
  // The monitor's answer to one command line typed at the console, up to
  // its next prompt. The wait only guards against a hang: a command that
  // programs flash can take many seconds on a machine loaded by the other
  // tests, and a test that acts on the answer must have the whole of it.
  static std::string Answer(const Console& console, const std::string& line) {
    console.Type(line + "\r");
    return console.ReadUntil("<ZUZ>", 60000);
  }
  // One run at the prompt and stopped, which leaves a new bank in `flash`.
  void NewFlashFile(const std::string& flash) {
    std::unique_ptr<Console> console = Start({"--option-button", "--flash", flash});
    ASSERT_TRUE(console && console->Ok());
    console->ReadUntil("<ZUZ>", 20000);
    StopAndExpectACleanEnd();
  }
  // SIGTERM ends the program with status 0 and removes the link.
  void StopAndExpectACleanEnd() {
    program->Terminate();
    const testsupport::RunResult result = program->Wait();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(std::filesystem::exists(ConsoleLink()));
    program.reset();
  }

  testsupport::TempDir folder;
  std::optional<testsupport::StartedProgram> program;
};

}  // namespace tavelromtest
