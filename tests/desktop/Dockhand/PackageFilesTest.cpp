// The file side of a reception: the name a package header gives, and moving
// the received file into place.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Platform/Host/HostRegistry.h"
#include "RecordingShell.h"
#include "TestSupport/HandheldWire.h"
#include "TestSupport/TempDir.h"
#include "desktop/Dockhand/DockhandFiles.h"
#include "desktop/Dockhand/DockhandState.h"
#include "desktop/Dockhand/PackageReception.h"

namespace dockhand::test {
namespace {

namespace fs = std::filesystem;
namespace wire = testsupport::wire;

// The 524 header bytes after "OPkg": version, nbytes, the name's count and
// 256 characters of 16 bits.
std::string Header(uint32_t count, const std::u16string& name) {
  // Cut to 256 units, then padded with zeros, so the header is 12 + 512 = 524 bytes for a name of
  // any length. The count is written as given and may disagree with the name.
  std::u16string units = name.substr(0, 256);
  units.resize(256, u'\0');
  return wire::BigEndian32(2) + wire::BigEndian32(0) + wire::BigEndian32(count) + wire::Units16(units);
}

TEST(PackageNameTest, TakesTheHeadersNameAsAFileName) {
  struct Case {
    const char* what;
    uint32_t count;
    std::u16string name;
    std::string expected;
  };
  // Longer than the header's field: Header keeps 256 units but still writes the count 300, so the
  // count points past the name.
  const std::u16string longName(300, u'n');
  // Worked through: 0x0141 and 0x0162 have the low bytes 0x41 and 0x62, "A" and "b". In the folder
  // case the tab and the zero low byte of 0x0100 each become "_", as do the separators and the
  // colon. The long name stops at 247 because 255 less the 8 characters of ".package" leaves that.
  const Case cases[] = {
      {"a plain name", 5, u"Notes", "Notes"},
      {"the count decides", 3, u"Notes", "Not"},
      {"low bytes of the characters", 3, u"\u0141\u0162c", "Abc"},
      {"folders, drives and control bytes stay out", 12, u"..\\../x:y\t\u0100z", ".._.._x_y__z"},
      {"at most 256, then room for \".package\"", 300, longName, std::string(247, 'n')},
      {"an empty name", 0, u"Notes", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string header = Header(c.count, c.name);
    // The function below gets a pointer without a length, so the size has to be right before the
    // call.
    ASSERT_EQ(header.size(), 524u);
    const std::string name = PackageNameFromHeader(reinterpret_cast<const uint8_t*>(header.data()));
    EXPECT_EQ(name, c.expected);
    EXPECT_LE(name.size() + 8, 255u);
  }
}

// Host files that can fail the copy beside the target.
class FailingFiles : public DockhandFiles {
 public:
  // NoCopy fails before a file exists; the other two let a real file be made and spoil it later.
  // The value is handed to the file at creation, so a later change of the fault does not reach a
  // file already open.
  enum class Fault { None, NoCopy, ShortWrite, FailedClose };
  Fault fault = Fault::None;

  Host::Result<std::unique_ptr<PackageFile>> CreateBeside(std::string_view target, std::string& name) override {
    // As a folder the program may not write in.
    if (fault == Fault::NoCopy) return Host::SystemError{EACCES, "open"};
    // The real file is created even when it is to fail, so that there is a temporary file beside
    // the target which the move has to clear away.
    auto file = DockhandFiles::CreateBeside(target, name);
    if (!file || fault == Fault::None) return file;
    return std::unique_ptr<PackageFile>(std::make_unique<Faulty>(std::move(file.value()), fault));
  }

 private:
  class Faulty : public PackageFile {
   public:
    Faulty(std::unique_ptr<PackageFile> file, Fault fault) : file_(std::move(file)), fault_(fault) {}
    size_t Read(void* buffer, size_t count) override { return file_->Read(buffer, count); }
    size_t Write(const void* data, size_t count) override {
      // Writes one byte less and returns the smaller count, as 99 for 100. Counts of 1 and 0 pass
      // unchanged; for 0 the subtraction would wrap round to a huge size.
      return file_->Write(data, fault_ == Fault::ShortWrite && count > 1 ? count - 1 : count);
    }
    // The real close stands first, so the file is closed even when the answer is then turned into
    // a failure.
    bool Close() override { return file_->Close() && fault_ != Fault::FailedClose; }
    std::optional<uint64_t> Size() override { return file_->Size(); }

   private:
    std::unique_ptr<PackageFile> file_;
    Fault fault_;
  };
};

class MovePackageFileTest : public ::testing::Test {
 protected:
  MovePackageFileTest() {
    fs::create_directories(dir.path() / "dest");
    std::string bytes;
    // The cast wraps, so the data runs through every byte value, zero included, about nineteen and
    // a half times. A lost or shifted byte shows in the comparison.
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i);
    received = bytes;
    testsupport::WriteFile(Source(), received);
    testsupport::WriteFile(Target(), "old");
  }
  fs::path Source() const { return dir.path() / "received"; }
  fs::path Target() const { return dir.path() / "dest" / "Notes.package"; }
  size_t FilesInDestination() const {
    // Counts all entries in the folder, so a temporary file left beside the target would make it
    // 2.
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir.path() / "dest"), fs::directory_iterator()));
  }

  testsupport::TempDir dir;
  RecordingShell shell;
  FailingFiles files;
  Host::Registry registry{""};
  // Built from the three members above and so declared after them: members are constructed in this
  // order and destroyed in reverse.
  DockhandState state{shell, files, registry};
  std::string received;
};

TEST_F(MovePackageFileTest, ReplacesTheTargetWithACompleteCopy) {
  EXPECT_TRUE(MovePackageFile(state, Source().string(), Target().string()));
  EXPECT_EQ(testsupport::ReadFile(Target()), received);
  EXPECT_FALSE(fs::exists(Source()));
  // The one file is the target itself; the copy made beside it has taken its name.
  EXPECT_EQ(FilesInDestination(), 1u);
  EXPECT_TRUE(shell.Messages().empty());
}

// Whatever fails, the old target stays, neither temporary file is left (the
// Save dialog that follows is cancelled) and the user hears why: a folder
// that cannot take the copy with its reason, a copy that fell short as a
// disk that is full.
TEST_F(MovePackageFileTest, KeepsTheOldTargetWhenTheCopyFails) {
  for (auto fault : {FailingFiles::Fault::NoCopy, FailingFiles::Fault::ShortWrite, FailingFiles::Fault::FailedClose}) {
    SCOPED_TRACE(static_cast<int>(fault));
    // Written anew in each round, because the failed move before has removed it.
    testsupport::WriteFile(Source(), received);
    files.fault = fault;
    EXPECT_FALSE(MovePackageFile(state, Source().string(), Target().string()));
    EXPECT_EQ(testsupport::ReadFile(Target()), "old");
    EXPECT_FALSE(fs::exists(Source()));
    EXPECT_EQ(FilesInDestination(), 1u);
  }
  const std::string full =
      "It looks like you do not have enough disk space to download the current package. Please select an other "
      "destination. (4)";
  const std::string folder = "The package file " + Target().string() + " cannot be written in the folder " +
                             (dir.path() / "dest").string() + ": Permission denied. Please choose another folder.";
  // The shell is shared by the three rounds, so the texts stand in the order of the faults. A
  // failed close is reported like a short write, as a full disk.
  EXPECT_EQ(shell.MessageTexts(), (std::vector<std::string>{folder, full, full}));
  EXPECT_EQ(shell.SaveDialogs().size(), 3u);
}

// A folder that cannot take the package: the user hears which folder and
// why, while the received file waits; it goes where the user then chooses,
// after as many tries as it takes.
TEST_F(MovePackageFileTest, AFolderThatCannotTakeThePackageKeepsItUntilTheUserChooses) {
  testsupport::WriteFile(dir.path() / "plain", "a file, not a folder");
  struct Case {
    fs::path folder;
    const char* reason;
  };
  const Case cases[] = {{dir.path() / "nowhere", "No such file or directory"},
                        {dir.path() / "plain", "Not a directory"}};
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    const fs::path target = c.folder / "Notes.package";
    expected.push_back("The package file " + target.string() + " cannot be written in the folder " +
                       c.folder.string() + ": " + c.reason + ". Please choose another folder.");
  }
  std::vector<bool> sourceKept;
  // Looks at the source at the moment of each message, since by the end of the move it is gone in
  // any case.
  shell.OnMessage([&](const MessageRequest&) { sourceKept.push_back(fs::exists(Source())); });
  // The first answer leads into the second bad folder, the next one to a good place: two messages
  // and two dialogs for one call.
  shell.SaveNext((cases[1].folder / "Notes.package").string());
  shell.SaveNext((dir.path() / "dest" / "Other.package").string());
  EXPECT_TRUE(MovePackageFile(state, Source().string(), (cases[0].folder / "Notes.package").string()));
  EXPECT_EQ(shell.MessageTexts(), expected);
  EXPECT_EQ(sourceKept, std::vector<bool>(2, true));
  EXPECT_EQ(shell.SaveDialogs().size(), 2u);
  EXPECT_EQ(testsupport::ReadFile(dir.path() / "dest" / "Other.package"), received);
  EXPECT_FALSE(fs::exists(Source()));
  // The user chose another name, so the file already in the destination is not touched.
  EXPECT_EQ(testsupport::ReadFile(Target()), "old");
  for (const auto& m : shell.Messages()) EXPECT_EQ(m.caption, "Dockhand Error:");
}

TEST_F(MovePackageFileTest, AMissingFolderIsReportedToo) {
  // No Save answer is queued here, so the move gives up after one message and the received file is
  // removed.
  EXPECT_FALSE(MovePackageFile(state, Source().string(), (dir.path() / "nowhere" / "Notes.package").string()));
  EXPECT_FALSE(fs::exists(Source()));
  EXPECT_EQ(shell.Messages().size(), 1u);
}


// What the host files answer for what cannot be opened: the system's error,
// never a file, so that a sender skips it and a reception stores nothing.
TEST(DockhandFilesTest, WhatCannotBeOpenedAnswersTheSystemsError) {
  testsupport::TempDir dir;
  DockhandFiles files;
  const fs::path folder = dir.path() / "folder";
  const fs::path pipe = dir.path() / "pipe";
  fs::create_directory(folder);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    fs::path path;
    int number;
  };
  // The folder and the pipe do exist, yet are answered like a missing file. A plain open of a pipe
  // for reading would wait for a writer and hang the test.
  for (const Case& c : {Case{dir.path() / "missing", ENOENT}, Case{folder, ENOENT}, Case{pipe, ENOENT}}) {
    Host::Result<std::unique_ptr<PackageFile>> opened = files.OpenForReading(c.path.string());
    ASSERT_FALSE(opened) << c.path;
    EXPECT_EQ(opened.error().number, c.number) << c.path;
  }
  const fs::path regular = dir.path() / "Notes.package";
  { std::ofstream(regular) << "pkg"; }
  // The temporary stream above is destroyed at the end of its statement, so the three bytes are in
  // the file before it is opened.
  Host::Result<std::unique_ptr<PackageFile>> opened = files.OpenForReading(regular.string());
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened.value()->Size(), std::optional<uint64_t>(3));
}

TEST(DockhandFilesTest, ATemporaryFolderThatIsMissingAnswersMkstempsError) {
  testsupport::TempDir dir;
  const char* before = std::getenv("TMPDIR");
  // Copied because the setenv below may invalidate the text getenv points to. From then on the old
  // pointer just tells whether the variable was set.
  const std::string kept = before ? before : "";
  ::setenv("TMPDIR", (dir.path() / "nowhere").c_str(), 1);
  DockhandFiles files;
  std::string name;
  Host::Result<std::unique_ptr<PackageFile>> created = files.CreateTemporary(name);
  // Put back before the checks: a failing ASSERT leaves the test at once and would keep the bad
  // folder for the tests that follow.
  if (before) ::setenv("TMPDIR", kept.c_str(), 1); else ::unsetenv("TMPDIR");
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().number, ENOENT);
  EXPECT_STREQ(created.error().operation, "mkstemp");
}

}  // namespace
}  // namespace dockhand::test
