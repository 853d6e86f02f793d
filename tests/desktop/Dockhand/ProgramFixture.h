// The program logic on a pseudo-terminal, with the scripted handheld at the
// other end: COM1 is the line, drive C a folder of the test with the
// destination "c:\packages" in it, $TMPDIR a folder of its own, and the
// serial layer's trace goes to a file. The recording shell stands in for the
// window; the test thread is the user-interface thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Platform/Host/HostRegistry.h"
#include "RecordingShell.h"
#include "TestSupport/PseudoTerminal.h"
#include "TestSupport/ScriptedHandheld.h"
#include "TestSupport/TempDir.h"
#include "desktop/Dockhand/Connection.h"
#include "desktop/Dockhand/DockhandFiles.h"
#include "desktop/Dockhand/DockhandState.h"

namespace dockhand::test {

// Host files whose reception files take only so many bytes (a full disk).
class FullDiskFiles : public DockhandFiles {
 public:
  std::optional<size_t> receptionLimit;

  Host::Result<std::unique_ptr<PackageFile>> CreateTemporary(std::string& name) override {
    auto file = DockhandFiles::CreateTemporary(name);
    if (!file || !receptionLimit) return file;
    return std::unique_ptr<PackageFile>(std::make_unique<LimitedFile>(std::move(file.value()), *receptionLimit));
  }

 private:
  class LimitedFile : public PackageFile {
   public:
    LimitedFile(std::unique_ptr<PackageFile> file, size_t room) : file_(std::move(file)), room_(room) {}
    size_t Read(void* buffer, size_t count) override { return file_->Read(buffer, count); }
    size_t Write(const void* data, size_t count) override {
      const size_t take = std::min(count, room_);
      room_ -= take;
      return file_->Write(data, take);
    }
    bool Close() override { return file_->Close(); }
    std::optional<uint64_t> Size() override { return file_->Size(); }

   private:
    std::unique_ptr<PackageFile> file_;
    size_t room_;
  };
};

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tmp = std::getenv("TMPDIR")) savedTmp_ = tmp;
    std::filesystem::create_directories(dir.path() / "c" / "packages");
    std::filesystem::create_directories(TemporaryFolder());
    setenv("TAVEL_SETTINGS_FILE", (dir / "no-settings").c_str(), 1);
    setenv("TAVEL_COM1", pty.SlavePath().c_str(), 1);
    setenv("TAVEL_SERIALTRACE", (dir / "trace").c_str(), 1);
    setenv("TAVEL_DRIVE_C", (dir / "c").c_str(), 1);
    setenv("TMPDIR", TemporaryFolder().c_str(), 1);
    state = std::make_unique<DockhandState>(shell, files, registry);
    state->chosenPort = 1;
    state->destination = "c:\\packages";
    handheld.Start();
  }
  void TearDown() override {
    state.reset();  // ends the receive loop
    handheld.Stop();
    for (const char* name : {"TAVEL_SETTINGS_FILE", "TAVEL_COM1", "TAVEL_SERIALTRACE", "TAVEL_DRIVE_C"})
      unsetenv(name);
    if (savedTmp_)
      setenv("TMPDIR", savedTmp_->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

  std::filesystem::path TemporaryFolder() const { return dir.path() / "tmp"; }
  std::filesystem::path Destination() const { return dir.path() / "c" / "packages"; }
  bool TemporaryFolderEmpty() const { return std::filesystem::is_empty(TemporaryFolder()); }
  std::string Trace() const {
    return std::filesystem::exists(dir.path() / "trace") ? testsupport::ReadFile(dir.path() / "trace") : "";
  }

  static bool WaitUntil(const std::function<bool()>& condition, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  bool WaitForState(int wanted, int ms = 15000) {
    return WaitUntil([&] { return state->connectionState == wanted; }, ms);
  }
  // Opens the connection as the user does and lets the handheld connect.
  bool Connect(uint32_t linkVersion) {
    ToggleConnection(*state);
    if (state->connectionState != kWaiting) return false;
    return handheld.Connect(linkVersion, u"Owner");
  }

  testsupport::TempDir dir;
  testsupport::PseudoTerminal pty;
  testsupport::ScriptedHandheld handheld{pty};
  RecordingShell shell;
  FullDiskFiles files;
  Host::Registry registry{(dir / "registry")};
  std::unique_ptr<DockhandState> state;

 private:
  std::optional<std::string> savedTmp_;
};

// A small frozen package as the handheld's reader takes it: the item header,
// one attribute that gives its length, the zero word.
inline std::string FrozenItem(const std::string& content) {
  std::string padded = content;
  padded.resize((content.size() + 3) / 4 * 4, '\0');
  const uint32_t attribute = 0x70000000u | static_cast<uint32_t>(padded.size());
  return testsupport::wire::BigEndian32(0x0053414C) + "TCOD" + testsupport::wire::BigEndian32(152) +
         testsupport::wire::BigEndian32(attribute) + padded + std::string(4, '\0');
}

}  // namespace dockhand::test
