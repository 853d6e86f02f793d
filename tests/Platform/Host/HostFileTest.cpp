// The simulator's host-file calls: opening for writing keeps what the file
// holds, no two handles share a file, temporary files are written whole or
// not at all, and host libraries load through the dynamic loader.
#include "Platform/Host/HostFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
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
  const Host::Result<int32_t> missing = Host::OpenHostFile(path.c_str(), false);
  ASSERT_FALSE(missing) << "reading: the file must exist";
  EXPECT_EQ(missing.error().number, ENOENT);
  EXPECT_STREQ(missing.error().operation, "open");
  std::ofstream(path, std::ios::binary) << "0123456789";
  const Host::Result<int32_t> opened = Host::OpenHostFile(path.c_str(), true);
  ASSERT_TRUE(opened);
  const int32_t handle = opened.value();
  ASSERT_GT(handle, 0);
  const Host::Result<uint32_t> done = Host::WriteHostFile(handle, "ab", 2);
  ASSERT_TRUE(done);
  EXPECT_EQ(done.value(), 2u);
  EXPECT_EQ(Host::SeekHostFile(handle, 0, true).value(), 2u);
  EXPECT_EQ(Host::SeekHostFile(handle, 3, true).value(), 5u);
  EXPECT_EQ(Host::SeekHostFile(handle, 1, false).value(), 1u);
  EXPECT_EQ(Host::HostFileSize(handle).value(), 10u);
  char read[4] = {};
  const Host::Result<uint32_t> got = Host::ReadHostFile(handle, read, sizeof read);
  ASSERT_TRUE(got);
  EXPECT_EQ(std::string(read, got.value()), "b234");
  EXPECT_TRUE(Host::CloseHostFile(handle));
  EXPECT_EQ(testsupport::ReadFile(path), "ab23456789");
}

// Each call on a handle that is not open fails with the host's error, where
// the earlier calls answered a size of 0 or an offset of 0xFFFFFFFF.
TEST_F(HostFileTest, CallsOnAHandleThatIsNotOpenFailWithTheHostsError) {
  const int32_t closed = 1000;
  char byte = 0;
  const struct {
    const char* what;
    Host::SystemError error;
  } cases[] = {
      {"size", Host::HostFileSize(closed).error()},
      {"seek", Host::SeekHostFile(closed, 0, true).error()},
      {"read", Host::ReadHostFile(closed, &byte, 1).error()},
      {"write", Host::WriteHostFile(closed, &byte, 1).error()},
      {"close", Host::CloseHostFile(closed).error()},
      {"close 0", Host::CloseHostFile(0).error()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.error.number, EBADF);
  }
  EXPECT_FALSE(Host::HostFileSize(closed));
}

TEST_F(HostFileTest, AFileOpenOnceCannotBeOpenedAgainUntilClosed) {
  const std::string path = Path("shared");
  const Host::Result<int32_t> first = Host::OpenHostFile(path.c_str(), true);
  ASSERT_TRUE(first);
  EXPECT_GT(first.value(), 0);
  for (const bool forWriting : {false, true}) {
    const Host::Result<int32_t> second = Host::OpenHostFile(path.c_str(), forWriting);
    ASSERT_FALSE(second) << forWriting;
    EXPECT_EQ(second.error().number, EWOULDBLOCK);
    EXPECT_STREQ(second.error().operation, "flock");
  }
  EXPECT_TRUE(Host::CloseHostFile(first.value()));
  const Host::Result<int32_t> again = Host::OpenHostFile(path.c_str(), false);
  ASSERT_TRUE(again);
  EXPECT_GT(again.value(), 0);
  EXPECT_TRUE(Host::CloseHostFile(again.value()));
}

TEST_F(HostFileTest, ATempFileIsWrittenWholeClosedAndNamedInTheTemporaryFolder) {
  const Host::Result<char*> written = Host::WriteTempFile("pkg", "native", 6);
  ASSERT_TRUE(written);
  char* name = written.value();
  ASSERT_NE(name, nullptr);
  const fs::path file(name);
  EXPECT_EQ(file.parent_path(), folder_);
  EXPECT_EQ(file.filename().string().rfind("pkg", 0), 0u);
  EXPECT_EQ(testsupport::ReadFile(name), "native");
  const Host::Result<int32_t> handle = Host::OpenHostFile(name, false);
  ASSERT_TRUE(handle) << "no handle of the writer is left holding it";
  EXPECT_GT(handle.value(), 0);
  EXPECT_TRUE(Host::CloseHostFile(handle.value()));
  EXPECT_TRUE(Host::DeleteHostFile(name));
  EXPECT_FALSE(fs::exists(file));
  const Host::Result<> again = Host::DeleteHostFile(name);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().number, ENOENT);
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
  const Host::Result<char*> written = Host::WriteTempFile("pkg", "more than four", 14);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  ASSERT_FALSE(written);
  EXPECT_STREQ(written.error().operation, "write");
  EXPECT_EQ(written.error().number, EFBIG);
  EXPECT_EQ(FilesInFolder(), 0u) << "the half-written file is gone";
}

TEST_F(HostFileTest, ATempFileNeedsAPrefixWithoutAFolder) {
  const Host::Result<char*> written = Host::WriteTempFile("../escape", "x", 1);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().number, EINVAL);
  EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(HostFileTest, HostLibrariesLoadAndAnswerTheirEntryPoints) {
  EXPECT_FALSE(Host::LoadHostLibrary(Path("missing.so").c_str()));
  const Host::Result<void*> library = Host::LoadHostLibrary("libc.so.6");
  ASSERT_TRUE(library);
  ASSERT_NE(library.value(), nullptr);
  const Host::Result<void*> strlenEntry = Host::HostProcAddress(library.value(), "strlen");
  ASSERT_TRUE(strlenEntry);
  EXPECT_NE(strlenEntry.value(), nullptr);
  const Host::Result<void*> none = Host::HostProcAddress(library.value(), "no_such_entry_point_here");
  ASSERT_FALSE(none);
  EXPECT_STREQ(none.error().operation, "dlsym");
  Host::FreeHostLibrary(library.value());
}

}  // namespace
