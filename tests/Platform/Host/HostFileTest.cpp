// The simulator's host-file calls: opening for writing keeps what the file
// holds, no two handles share a file, temporary files are written whole or
// not at all, and host libraries load through the dynamic loader.
#include "Platform/Host/HostFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "TestSupport/TempDir.h"

namespace {

namespace fs = std::filesystem;

class HostFileTest : public ::testing::Test {
 protected:
  HostFileTest() {
    folder_ = fs::temp_directory_path() / ("hostfile-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) oldTmp_ = old;
    setenv("TMPDIR", folder_.c_str(), 1);
  }
  ~HostFileTest() override {
    if (oldTmp_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", oldTmp_.c_str(), 1);
    fs::remove_all(folder_);
  }
  std::string Path(const char* name) const { return (folder_ / name).string(); }
  size_t FilesInFolder() const { return size_t(std::distance(fs::directory_iterator(folder_), {})); }

  fs::path folder_;
  std::string oldTmp_;
};

TEST_F(HostFileTest, WritingKeepsTheTailAndReadingNeedsTheFile) {
  const std::string path = Path("data");
  EXPECT_EQ(Host::OpenHostFile(path.c_str(), false), Host::kInvalidFileHandle) << "reading: the file must exist";
  std::ofstream(path, std::ios::binary) << "0123456789";
  const int32_t handle = Host::OpenHostFile(path.c_str(), true);
  ASSERT_GT(handle, 0);
  uint32_t done = 0;
  ASSERT_TRUE(Host::WriteHostFile(handle, "ab", 2, &done));
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(Host::SeekHostFile(handle, 0, true), 2u);
  EXPECT_EQ(Host::SeekHostFile(handle, 3, true), 5u);
  EXPECT_EQ(Host::SeekHostFile(handle, 1, false), 1u);
  EXPECT_EQ(Host::HostFileSize(handle), 10u);
  Host::CloseHostFile(handle);
  EXPECT_EQ(testsupport::ReadFile(path), "ab23456789");
}

TEST_F(HostFileTest, AFileOpenOnceCannotBeOpenedAgainUntilClosed) {
  const std::string path = Path("shared");
  const int32_t first = Host::OpenHostFile(path.c_str(), true);
  ASSERT_GT(first, 0);
  EXPECT_EQ(Host::OpenHostFile(path.c_str(), false), Host::kInvalidFileHandle);
  EXPECT_EQ(Host::OpenHostFile(path.c_str(), true), Host::kInvalidFileHandle);
  Host::CloseHostFile(first);
  const int32_t again = Host::OpenHostFile(path.c_str(), false);
  EXPECT_GT(again, 0);
  Host::CloseHostFile(again);
}

TEST_F(HostFileTest, ATempFileIsWrittenWholeClosedAndNamedInTheTemporaryFolder) {
  char* name = nullptr;
  ASSERT_TRUE(Host::WriteTempFile("pkg", &name, "native", 6));
  ASSERT_NE(name, nullptr);
  const fs::path written(name);
  EXPECT_EQ(written.parent_path(), folder_);
  EXPECT_EQ(written.filename().string().rfind("pkg", 0), 0u);
  EXPECT_EQ(testsupport::ReadFile(name), "native");
  const int32_t handle = Host::OpenHostFile(name, false);
  EXPECT_GT(handle, 0) << "no handle of the writer is left holding it";
  Host::CloseHostFile(handle);
  EXPECT_TRUE(Host::DeleteHostFile(name));
  EXPECT_FALSE(fs::exists(written));
  Host::FreeHostBlock(name);
  Host::FreeHostBlock(nullptr);
}

TEST_F(HostFileTest, ATempFileThatCannotTakeItsBytesIsClosedAndRemoved) {
  // The host refuses to let a file grow past 4 bytes: the write fails.
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  char* name = reinterpret_cast<char*>(1);
  const bool written = Host::WriteTempFile("pkg", &name, "more than four", 14);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(FilesInFolder(), 0u) << "the half-written file is gone";
}

TEST_F(HostFileTest, ATempFileNeedsAPrefixWithoutAFolder) {
  char* name = nullptr;
  EXPECT_FALSE(Host::WriteTempFile("../escape", &name, "x", 1));
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(HostFileTest, HostLibrariesLoadAndAnswerTheirEntryPoints) {
  EXPECT_EQ(Host::LoadHostLibrary(Path("missing.so").c_str()), nullptr);
  void* library = Host::LoadHostLibrary("libc.so.6");
  ASSERT_NE(library, nullptr);
  EXPECT_NE(Host::HostProcAddress(library, "strlen"), nullptr);
  EXPECT_EQ(Host::HostProcAddress(library, "no_such_entry_point_here"), nullptr);
  Host::FreeHostLibrary(library);
}

}  // namespace
