// The small host services of the simulator: the recursive mutex, message
// boxes, named shared memory, starting a program and the code page.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Platform/Host/HostCodePage.h"
#include "Platform/Host/HostMessageBox.h"
#include "Platform/Host/HostMutex.h"
#include "Platform/Host/HostProcess.h"
#include "Platform/Host/HostSharedMemory.h"
#include "TestSupport/OutputCapture.h"

namespace {

// The mutex counts its owner's locks. This thread takes it twice, by Lock and by TryLock, so
// another thread's try fails until the second Unlock.
TEST(HostMutexTest, TheOwnerTakesItAgainAndAnotherThreadsTryFailsUntilItIsReleased) {
  Host::RecursiveMutex mutex;
  mutex.Lock();
  EXPECT_TRUE(mutex.TryLock());
  bool otherGotIt = true;
  // The probe runs on a thread of its own because a try on the owning thread would succeed.
  // Joining at once means otherGotIt is written before it is read.
  std::thread([&] { otherGotIt = mutex.TryLock(); }).join();
  EXPECT_FALSE(otherGotIt);
  mutex.Unlock();
  std::thread([&] { otherGotIt = mutex.TryLock(); }).join();
  EXPECT_FALSE(otherGotIt) << "still held once";
  mutex.Unlock();
  std::thread([&] {
    otherGotIt = mutex.TryLock();
    // Ownership belongs to the thread, so the probe that gets the mutex gives it back itself
    // before its thread ends.
    if (otherGotIt) mutex.Unlock();
  }).join();
  EXPECT_TRUE(otherGotIt);
}

TEST(HostMessageBoxTest, ABoxIsRecordedAndWithoutAPresenterWrittenToStandardError) {
  // The record of boxes outlasts a single call, so it is emptied first; otherwise the count of one
  // below could include earlier boxes.
  Host::ClearMessageBoxesShown();
  std::string written;
  {
    testsupport::OutputCapture capture;
    Host::ShowMessageBox("File specified on command-line to be installed does not exist.", "Error:",
                         Host::kStopIconBox);
    // The text is copied out while the capture still exists, as the block's end destroys it.
    written = capture.text();
  }
  EXPECT_EQ(written, "Error: File specified on command-line to be installed does not exist.\n");
  const auto boxes = Host::MessageBoxesShown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error:");
  EXPECT_EQ(boxes[0].style, uint32_t(Host::kStopIconBox));
  Host::ClearMessageBoxesShown();
  EXPECT_TRUE(Host::MessageBoxesShown().empty());
}

TEST(HostSharedMemoryTest, ASecondOpenOfTheNameSeesTheBytesTheFirstWrote) {
  const std::string name = "Tavel test area " + std::to_string(getpid());
  // The object name gets a leading slash, and a slash inside the name becomes an underscore; the
  // space stays.
  EXPECT_EQ(Host::SharedMemoryObjectName("a/b c"), "/a_b c");
  auto first = Host::OpenSharedMemory(name, 4096);
  ASSERT_TRUE(first) << std::strerror(first.error().number);
  EXPECT_TRUE(first.value().created);
  Host::SharedMemory writer = first.value();
  // The 13 bytes are the 12 characters and their terminator, which the string comparison through
  // the second mapping relies on.
  std::memcpy(writer.data, "##CMD=OPEN f", 13);

  auto second = Host::OpenSharedMemory(name, 4096);
  ASSERT_TRUE(second);
  Host::SharedMemory reader = second.value();
  // The name exists by now, so the second open joins the area instead of creating it.
  EXPECT_FALSE(reader.created);
  EXPECT_STREQ(reinterpret_cast<const char*>(reader.data), "##CMD=OPEN f");
  Host::CloseSharedMemory(reader);
  Host::CloseSharedMemory(writer);
  EXPECT_EQ(writer.data, nullptr);
  Host::RemoveSharedMemory(name);

  // A slash would merely be replaced, as shown above; what makes this name unusable is its length,
  // over the 255 characters a name may have on Linux.
  auto refused = Host::OpenSharedMemory("bad/" + std::string(300, 'x'), 16);
  EXPECT_FALSE(refused);
}

TEST(HostProcessTest, AStartedProgramGetsItsArgumentsAndAMissingOneIsAnError) {
  const auto folder = std::filesystem::temp_directory_path() / ("tavel-spawn-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const auto script = folder / "record";
  const auto output = folder / "arguments";
  {
    // The block closes the stream before the script is started: the text must be flushed, and
    // Linux refuses to execute a file that is still open for writing.
    std::ofstream out(script);
    // Each argument gets a bracketed line, so "two words" stays one line and the empty argument
    // still shows, as [].
    out << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"" << output.string() << "\"\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);

  auto started = Host::SpawnProcess(script.string(), {"/title", "two words", ""});
  ASSERT_TRUE(started) << std::strerror(started.error().number);
  int status = 0;
  // Waiting for the child ensures the script has finished writing before its output is read, and
  // reaps it.
  ASSERT_EQ(waitpid(started.value(), &status, 0), started.value());
  std::ifstream in(output);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "[/title]\n[two words]\n[]\n");

  EXPECT_FALSE(Host::ProgramPath().empty());
#if defined(TAVEL_UNDER_EMULATOR)
  // The skip leaves the test here, so the folder is removed first.
  std::filesystem::remove_all(folder);
  GTEST_SKIP() << "qemu's user mode runs the spawned child as a plain fork, which cannot report its failed exec";
#endif

  auto missing = Host::SpawnProcess((folder / "no such program").string(), {});
  ASSERT_FALSE(missing);
  // The failed exec has to come back from SpawnProcess itself as the error number, not as a child
  // that exits badly.
  EXPECT_EQ(missing.error().number, ENOENT);
  std::filesystem::remove_all(folder);
}

TEST(HostCodePageTest, HostCharactersAndUnicodeOneTableBothWays) {
  struct Case {
    uint8_t host;
    uint16_t unicode;
  } cases[] = {{'t', 't'}, {13, 13}, {0xE9, 0x00E9}, {0x99, 0x2122}, {0x80, 0x20AC}, {0x9F, 0x0178}, {0xA0, 0x00A0}};
  // Bytes such as 't', 13, 0xE9 and 0xA0 equal their Unicode values, while 0x80, 0x99 and 0x9F
  // need the table: 0x80 is the euro sign, 0x20AC.
  for (const Case& c : cases) {
    EXPECT_EQ(Host::UnicodeOfCodePage1252(c.host), c.unicode) << int(c.host);
    EXPECT_EQ(Host::CodePage1252Character(c.unicode), c.host) << c.unicode;
  }
  EXPECT_EQ(Host::UnicodeOfCodePage1252(0x81), 0x81) << "undefined bytes keep their value";
  EXPECT_EQ(Host::CodePage1252Character(0x4E2D), 0) << "not in the code page";
}

}  // namespace
