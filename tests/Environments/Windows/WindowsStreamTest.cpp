// The host-file stream over a world with the text classes, driven through its
// operation numbers as the system sends them: a closed stream refuses all
// but Open and Close, Open and Close twice, writing into a longer file,
// reading at the end, positions, and SetLength.
#include "Environments/Windows/WindowsStream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "BuildingBlocks/Text/Text.h"
#include "Communications/Streams/PositionStream.h"
#include "../../BuildingBlocks/Text/TextWorld.h"
#include "Communications/Streams/StreamRoutines.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "TestSupport/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a world of its own with one unopened stream in stream_, and Open, Read and Send
// reach that stream through the dispatcher. iStreamError is a global, so the fixture borrows it
// for the length of a test.
class WindowsStreamTest : public ::testing::Test, public TextWorld {
 protected:
  WindowsStreamTest() {
    InstallStreamRoutines();
    InstallWindowsStreamRoutines();
    world.SetFixedWords(kPositionStreamClass, position_stream_fields::kFixedWords);
    // The host-file stream has one fixed word more than the position stream. Both sizes are set
    // before stream_ is created at the end of this constructor.
    world.SetFixedWords(kWindowsStreamClass, position_stream_fields::kFixedWords + 1);
    streamError_ = iStreamError;
    // A fresh object stands for the error, so comparing with it checks the identity of what was
    // raised and not just that something was. The old value goes back in the destructor.
    iStreamError = Object_NewTransient(ClassNumber(1), 0);
    // The process id in the name keeps test programs running side by side out of each other's
    // files.
    folder_ = fs::temp_directory_path() / ("windowsstream-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    stream_ = Object_NewTransient(kWindowsStreamClass, 0);
  }
  ~WindowsStreamTest() override {
    // Close comes before the folder is removed, and inside Try, because an exception leaving a
    // destructor would end the program.
    Try([&] { Send(kStreamCloseOperation); });
    iStreamError = streamError_;
    fs::remove_all(folder_);
  }

  uint32_t Send(OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
    return uint32_t(ObjectMethod(stream_.Value(), operation, arguments));
  }
  // Answers what Try caught: nil when the open succeeded, otherwise the object raised. The second
  // argument goes out as 1 for writing and 0 for reading.
  RAMReference Open(const std::string& path, bool forWriting) {
    const RAMReference name = NewTextFromLiteral(path.c_str());
    return Try([&] { Send(kStreamOpenOperation, Arguments(name.Value(), forWriting ? 1u : 0u)); });
  }
  uint32_t Read(std::string& into, uint32_t count) {
    into.assign(count, '\0');
    // The buffer already has its full size here, since its address is handed over as a word. The
    // raw count is returned for the test to judge, while the string is cut to at most what was
    // asked for.
    const uint32_t n = Send(kStreamReadOperation, Arguments(HostWord(into.data()), count));
    into.resize(std::min(n, count));
    return n;
  }
  std::string Path(const char* name) const { return (folder_ / name).string(); }
  // Reads the inherited position field directly, so a test can hold it against what the Position
  // operation answers.
  uint32_t CountedPosition() const { return ReadWordField(stream_, position_stream_fields::kPosition); }

  RAMReference streamError_;
  fs::path folder_;
  RAMReference stream_;
};

TEST_F(WindowsStreamTest, AClosedStreamRefusesEveryOperationButOpenAndClose) {
  char bytes[4] = {};
  struct Row {
    const char* operation;
    std::function<void()> send;
  } rows[] = {
      {"Length", [&] { Send(kStreamLengthOperation); }},
      {"SetLength", [&] { Send(kStreamSetLengthOperation, Arguments(0u)); }},
      {"Read", [&] { Send(kStreamReadOperation, Arguments(HostWord(bytes), 4u)); }},
      {"Write", [&] { Send(kStreamWriteOperation, Arguments(HostWord(bytes), 4u)); }},
      {"Position", [&] { Send(kStreamPositionOperation); }},
      {"SetPosition", [&] { Send(kStreamSetPositionOperation, Arguments(0u)); }},
  };
  for (const Row& row : rows) EXPECT_EQ(Try(row.send), iStreamError) << row.operation;
  EXPECT_TRUE(Try([&] { Send(kStreamCloseOperation); }).IsNil());
  EXPECT_TRUE(Try([&] { Send(kStreamCloseOperation); }).IsNil()) << "closing twice is harmless";
}

TEST_F(WindowsStreamTest, OpeningTwiceFailsTheSecondTimeAndAMissingFileFailsForReading) {
  // A failed open has to leave the stream closed, or the successful open that follows would count
  // as a second one.
  EXPECT_EQ(Open(Path("missing"), false), iStreamError);
  EXPECT_TRUE(Open(Path("new"), true).IsNil()) << "writing creates the file";
  EXPECT_TRUE(fs::exists(Path("new")));
  EXPECT_EQ(Open(Path("new"), true), iStreamError);
  EXPECT_EQ(Open(Path("other"), false), iStreamError);
  Send(kStreamCloseOperation);
  EXPECT_EQ(Try([&] { Send(kStreamLengthOperation); }), iStreamError) << "closed again";
  EXPECT_TRUE(Open(Path("new"), false).IsNil()) << "the handle was given back";
}

TEST_F(WindowsStreamTest, WritingIntoALongerFileKeepsItsTail) {
  // The temporary ofstream is destroyed at the end of this statement, which flushes and closes the
  // file before the stream opens it.
  std::ofstream(Path("long"), std::ios::binary) << "0123456789";
  ASSERT_TRUE(Open(Path("long"), true).IsNil());
  Send(kStreamWriteOperation, Arguments(HostWord("ab"), 2u));
  EXPECT_EQ(Send(kStreamPositionOperation), 2u);
  EXPECT_EQ(CountedPosition(), 2u);
  // The position is 2 but the length is 10, so the length cannot come from what was written
  // through the stream.
  EXPECT_EQ(Send(kStreamLengthOperation), 10u) << "the host file's size";
  Send(kStreamCloseOperation);
  EXPECT_EQ(testsupport::ReadFile(Path("long")), "ab23456789");
}

TEST_F(WindowsStreamTest, ReadingAtTheEndReadsNothingAndCountsNothing) {
  std::ofstream(Path("xyz"), std::ios::binary) << "xyz";
  ASSERT_TRUE(Open(Path("xyz"), false).IsNil());
  std::string got;
  EXPECT_EQ(Read(got, 8), 3u);
  EXPECT_EQ(got, "xyz");
  EXPECT_EQ(CountedPosition(), 3u);
  // The inherited Read answers what it is passed: 8 here would mean the
  // count asked for went on instead of the count read.
  EXPECT_EQ(Read(got, 8), 0u);
  EXPECT_EQ(CountedPosition(), 3u);
  // Going back to offset 1 and reading one byte gives "y" and leaves the position at 2, which
  // shows that reading resumes after the end was reached.
  Send(kStreamSetPositionOperation, Arguments(1u));
  EXPECT_EQ(Read(got, 1), 1u);
  EXPECT_EQ(got, "y");
  EXPECT_EQ(Send(kStreamPositionOperation), 2u);
}

TEST_F(WindowsStreamTest, SetLengthAlwaysFails) {
  ASSERT_TRUE(Open(Path("any"), true).IsNil());
  // The file was just created and is empty, so 0 is its present length and 5 would lengthen it.
  // Both are refused.
  EXPECT_EQ(Try([&] { Send(kStreamSetLengthOperation, Arguments(0u)); }), iStreamError);
  EXPECT_EQ(Try([&] { Send(kStreamSetLengthOperation, Arguments(5u)); }), iStreamError);
}

TEST_F(WindowsStreamTest, TheTypedReadsOfEveryStreamComeThroughTheHostFile) {
  // The five bytes are read as one big-endian word, 0x12345678, and one byte, 0x9a. The next byte
  // read finds nothing left and raises instead of answering 0.
  std::ofstream(Path("words"), std::ios::binary) << std::string("\x12\x34\x56\x78\x9a", 5);
  ASSERT_TRUE(Open(Path("words"), false).IsNil());
  EXPECT_EQ(StreamReadWord(stream_), 0x12345678u);
  EXPECT_EQ(StreamReadByte(stream_), 0x9a);
  EXPECT_EQ(Try([&] { StreamReadByte(stream_); }), iStreamError) << "a short read";
}

}  // namespace
