// The link's frame and data layers over memory: the CRC, the frames the
// desktop writes, escaping, the marks, and how broken frames are taken.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "MemoryLinkStream.h"
#include "Platform/Host/HostRegistry.h"
#include "RecordingShell.h"
#include "TestSupport/HandheldWire.h"
#include "TestSupport/PseudoTerminal.h"
#include "desktop/Dockhand/DockhandFiles.h"
#include "desktop/Dockhand/DockhandState.h"
#include "desktop/Dockhand/LinkCrc32.h"
#include "desktop/Dockhand/LinkErrors.h"
#include "desktop/Dockhand/LinkProtocol.h"

namespace {

using dockhand::LinkCrc32;
using dockhand::test::MemoryLinkStream;
using dockhand::test::RecordingShell;
namespace wire = testsupport::wire;

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

uint32_t Crc(const std::string& bytes) {
  return LinkCrc32(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string Data(const MemoryLinkStream&, const uint8_t* buffer, size_t count) {
  return std::string(reinterpret_cast<const char*>(buffer), count);
}

TEST(LinkCrc32Test, GivesTheCheckValues) {
  EXPECT_EQ(Crc("123456789"), 0x340BC6D9u);
  EXPECT_EQ(Crc("abc"), 0xCADBBE3Du);
  EXPECT_EQ(Crc(""), 0xFFFFFFFFu);
  // The handheld's bitwise CRC agrees on arbitrary bytes.
  std::mt19937 random(7);
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(random());
  EXPECT_EQ(Crc(bytes), wire::Crc(bytes));
}

// The commands the desktop sends, byte for byte.
TEST(LinkCommandTest, SendsCommandsInFramesOfTheirOwn) {
  MemoryLinkStream stream;
  dockhand::LinkProtocol protocol(&stream);
  EXPECT_FALSE(protocol.SendCommand(dockhand::CommandCode("Cntd")));
  EXPECT_EQ(stream.TakeOutput(),
            Bytes({0x00, 0x08, 0x43, 0x6E, 0x74, 0x64, 0x00, 0x00, 0x00, 0x00, 0x1A, 0x47, 0x4C, 0x7A}));
  protocol.SendCommand(dockhand::CommandCode("Pong"));
  std::string pong = stream.TakeOutput();
  EXPECT_EQ(pong.substr(0, 10), Bytes({0x00, 0x08}) + "Pong" + std::string(4, '\0'));
  EXPECT_EQ(pong.substr(10), Bytes({0xAB, 0xE9, 0x2A, 0x2B}));
  protocol.SendCommand(dockhand::CommandCode("Abrt"));
  EXPECT_EQ(stream.TakeOutput().substr(10), Bytes({0x29, 0x7B, 0x55, 0xEC}));
  // What waits in the output frame goes out in front of the command.
  const uint8_t early[] = {'x'};
  stream.WriteData(1, early);
  protocol.SendCommand(dockhand::CommandCode("Pong"));
  EXPECT_EQ(stream.TakeOutput(), wire::Frame("xPong" + std::string(4, '\0')));
}

struct WriteCase {
  const char* name;
  std::string data;
  std::string wire;     // what leaves at once
  int16_t waiting;      // bytes left in the output frame
  std::string flushed;  // and what FlushFrame then sends
};

TEST(LinkFrameTest, WritesEscapedFrames) {
  std::string full(256, 'a');
  full[100] = 0x10;
  const WriteCase cases[] = {
      {"a 0x0F goes escaped", Bytes({0x0F}), "", 2, wire::Frame(Bytes({0x10, 0x0F}))},
      {"all three special bytes", Bytes({0x0E, 'x', 0x10}), "", 5, wire::Frame(Bytes({0x10, 0x0E, 'x', 0x10, 0x10}))},
      {"256 bytes with one 0x10 fill a frame and leave one byte", full,
       wire::Frame(full.substr(0, 100) + Bytes({0x10, 0x10}) + full.substr(101, 154)), 1, wire::Frame("a")},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryLinkStream stream;
    EXPECT_EQ(stream.WriteData(c.data.size(), reinterpret_cast<const uint8_t*>(c.data.data())), c.data.size());
    EXPECT_EQ(stream.TakeOutput(), c.wire);
    EXPECT_EQ(stream.OutputFrame().count, c.waiting);
    EXPECT_EQ(stream.ReadPatience(), 5);  // set for the answer that follows
    stream.FlushFrame();
    EXPECT_EQ(stream.TakeOutput(), c.flushed);
    EXPECT_EQ(stream.OutputFrame().count, 0);
    EXPECT_EQ(stream.Error(), dockhand::kNoError);
  }
}

struct ReadCase {
  const char* name;
  std::string wire;  // as the handheld sends it
  size_t count;      // asked for
  std::string data;  // stored
  bool endOfData;
  bool aborted;
  std::vector<int> linkErrors;
  int error;
};

TEST(LinkFrameTest, ReadsDataMarksAndEscapes) {
  std::string split(255, 'b');
  const ReadCase cases[] = {
      {"an escaped 0x0F is data", wire::Frame(Bytes({0x10, 0x0F, 'k'})), 2, Bytes({0x0F, 'k'}), false, false, {}, 0},
      {"an unescaped 0x0F ends the data", wire::Frame(Bytes({'A', 'B', 0x0F, 'C'})), 10, "AB", true, false, {}, 0},
      {"an unescaped 0x0E abandons it", wire::Frame(Bytes({'A', 0x0E})), 10, "A", false, true, {}, 0},
      {"an escape ending a frame joins the next",
       wire::Frame(split + Bytes({0x10})) + wire::Frame(Bytes({0x0F, 'z'})), 257, split + Bytes({0x0F, 'z'}),
       false, false, {}, 0},
      {"a bad escape is link error 0, its byte kept", wire::Frame(Bytes({0x10, 0x41, 'q'})), 2, "Aq", false,
       false, {0}, 0},
      {"a time-out gives the bytes so far", wire::Frame("xyz"), 5, "xyz", false, false, {}, 5},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryLinkStream stream;
    std::vector<int> errors;
    stream.SetLinkErrorHook([&](int code) { errors.push_back(code); });
    stream.Feed(c.wire);
    std::vector<uint8_t> buffer(c.count + 8);
    size_t got = stream.ReadData(c.count, buffer.data());
    EXPECT_EQ(Data(stream, buffer.data(), got), c.data);
    EXPECT_EQ(stream.EndOfData(), c.endOfData);
    EXPECT_EQ(stream.Aborted(), c.aborted);
    EXPECT_EQ(errors, c.linkErrors);
    EXPECT_EQ(stream.Error(), c.error);
  }
}

// An escape whose byte has not arrived when the read gives up still guards
// that byte in the next read.
TEST(LinkFrameTest, KeepsAnEscapeAcrossATimeOut) {
  MemoryLinkStream stream;
  stream.Feed(wire::Frame(Bytes({'a', 0x10})));
  uint8_t buffer[8];
  EXPECT_EQ(stream.ReadData(4, buffer), 1u);
  EXPECT_EQ(stream.Error(), dockhand::kReadFailed);
  stream.Feed(wire::Frame(Bytes({0x0F, 0x0F})));
  ASSERT_EQ(stream.ReadData(4, buffer), 1u);
  EXPECT_EQ(buffer[0], 0x0F);
  EXPECT_TRUE(stream.EndOfData());
}

// Broken frames, with the messages the program shows for them.
class BrokenFrameTest : public ::testing::Test {
 protected:
  BrokenFrameTest() { stream.SetLinkErrorHook([this](int code) { dockhand::ReportLinkError(state, code); }); }

  size_t Read(size_t count = 16) { return stream.ReadData(count, buffer); }

  RecordingShell shell;
  dockhand::DockhandFiles files;
  Host::Registry registry{""};
  dockhand::DockhandState state{shell, files, registry};
  MemoryLinkStream stream;
  uint8_t buffer[512] = {};
};

TEST_F(BrokenFrameTest, TooLongOrEmptyFrameIsABufferErrorWithoutMessage) {
  // An empty frame with the CRC of no bytes would pass every other check.
  for (const std::string& frame : {wire::Frame(std::string(257, 'x')), wire::Frame("")}) {
    SCOPED_TRACE(frame.size());
    MemoryLinkStream fresh;
    fresh.SetLinkErrorHook([this](int code) { dockhand::ReportLinkError(state, code); });
    fresh.Feed(wire::Frame("s") + frame);
    ASSERT_EQ(fresh.ReadData(1, buffer), 1u);  // leaves 's' in the input buffer
    EXPECT_EQ(fresh.ReadData(16, buffer), 0u);
    EXPECT_EQ(fresh.Error(), dockhand::kBufferError);
    EXPECT_EQ(fresh.InputFrame().count, 0);
  }
  EXPECT_TRUE(shell.Messages().empty());
}

TEST_F(BrokenFrameTest, WrongCrcBreaksTheLink) {
  const std::string good = wire::Frame("good");
  stream.Feed(wire::Frame("data", std::nullopt, wire::Crc("data") ^ 1) + good);
  EXPECT_EQ(Read(), 0u);
  EXPECT_EQ(stream.Error(), dockhand::kBroken);
  stream.ClearError();
  EXPECT_EQ(stream.Error(), dockhand::kBroken);
  // No further byte is taken, however the stream is asked.
  EXPECT_EQ(Read(), 0u);
  EXPECT_EQ(stream.ReadBigEndian32(), 0u);
  EXPECT_EQ(stream.Unread(), good.size());
  auto messages = shell.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "An Error just occured in the transfer, please check your serial cable. (9)");
  EXPECT_EQ(messages[0].caption, "Dockhand Error:");
  EXPECT_EQ(messages[0].icon, dockhand::MessageIcon::Error);
  EXPECT_FALSE(messages[0].ownedByWindow);
  EXPECT_EQ(shell.Beeps(), 1);
  // Only the explicit reset ends it.
  stream.SetError(dockhand::kNoError);
  EXPECT_EQ(Read(4), 4u);
}

TEST_F(BrokenFrameTest, FrameCutShortIsLinkError10) {
  const std::string frame = wire::Frame("0123456789");
  for (size_t keep : {size_t{5}, frame.size() - 2}) {  // in the data, in the CRC
    SCOPED_TRACE(keep);
    MemoryLinkStream cut;
    cut.SetLinkErrorHook([this](int code) { dockhand::ReportLinkError(state, code); });
    cut.Feed(frame.substr(0, keep));
    EXPECT_EQ(cut.ReadData(16, buffer), 0u);
    EXPECT_EQ(cut.Error(), dockhand::kBroken);
  }
  EXPECT_EQ(shell.MessageTexts(), (std::vector<std::string>{"A ZoZuri error just occured (10)",
                                                            "A ZoZuri error just occured (10)"}));
}

// A frame cut short because the line went away breaks the link as well,
// but the loss is the transfer's to report, once, as a transfer error.
TEST_F(BrokenFrameTest, AFrameCutByALostLineLeavesTheMessageToTheTransfer) {
  stream.Feed(wire::Frame("0123456789").substr(0, 5));
  stream.LoseLine();
  EXPECT_EQ(Read(), 0u);
  EXPECT_EQ(stream.Error(), dockhand::kBroken);
  EXPECT_TRUE(shell.Messages().empty());
}

// A report made under the link lock shows its message once the lock is let
// go, so that the other thread can use the link while the box is up.
TEST_F(BrokenFrameTest, MessageWaitsUntilTheLinkLockIsReleased) {
  bool lockHeldWhenShown = true;
  shell.OnMessage([&](const dockhand::MessageRequest&) { lockHeldWhenShown = state.linkLock.HeldByThisThread(); });
  stream.Feed(wire::Frame("data", std::nullopt, 0));
  {
    std::lock_guard outer(state.linkLock);
    std::lock_guard inner(state.linkLock);  // it is re-entered
    Read();
    EXPECT_TRUE(shell.Messages().empty());
  }
  ASSERT_EQ(shell.Messages().size(), 1u);
  EXPECT_FALSE(lockHeldWhenShown);
}

// Without a port every transfer fails at once with error 3, whatever the
// patience: even an unlimited one does not retry.
TEST(SerialLinkStreamTest, WithoutAPortNothingIsRetried) {
  dockhand::EscapedLinkStream stream;
  stream.SetReadPatience(-1);
  stream.SetWritePatience(-1);
  const uint8_t data[] = {1, 2, 3};
  EXPECT_EQ(stream.WriteData(3, data), 3u);
  stream.FlushFrame();
  EXPECT_EQ(stream.Error(), dockhand::kPortError);
  EXPECT_EQ(stream.OutputFrame().count, 3);  // kept, unsent
  stream.SetReadPatience(-1);
  uint8_t buffer[4];
  EXPECT_EQ(stream.ReadData(4, buffer), 0u);
  EXPECT_EQ(stream.Error(), dockhand::kPortError);
  stream.Drain();  // no port: no pause
}

// A line that hung up fails every transfer at once, even under unlimited
// patience, and the bytes that did not go stay in the output frame.
TEST(SerialLinkStreamTest, ALostLineIsNotRetried) {
  testsupport::PseudoTerminal pty;
  dockhand::EscapedLinkStream stream;
  stream.OpenPort(pty.SlavePath());
  ASSERT_EQ(stream.Error(), dockhand::kNoError);
  stream.SetReadPatience(-1);
  stream.SetWritePatience(-1);
  pty.HangUp();
  const auto start = std::chrono::steady_clock::now();
  const uint8_t data[] = {1, 2, 3};
  EXPECT_EQ(stream.WriteData(3, data), 3u);
  stream.FlushFrame();
  EXPECT_EQ(stream.Error(), dockhand::kWriteFailed);
  EXPECT_TRUE(stream.LineLost());
  EXPECT_EQ(stream.OutputFrame().count, 3);
  stream.SetReadPatience(-1);
  uint8_t buffer[4];
  EXPECT_EQ(stream.ReadData(4, buffer), 0u);
  EXPECT_EQ(stream.Error(), dockhand::kReadFailed);
  stream.ClosePort();  // without the pause for a handheld that is gone
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(LinkProtocolTest, ReadsWholeCommandsOverMemory) {
  MemoryLinkStream stream;
  dockhand::LinkProtocol protocol(&stream);
  std::vector<int> errors;
  stream.SetLinkErrorHook([&](int code) { errors.push_back(code); });
  wire::FrameWriter writer;
  std::string payload(1028, '\0');
  payload[3] = 2;
  stream.Feed("QvRt" + writer.WriteAll(wire::Record("Cnct", payload)));
  uint8_t buffer[1028];
  uint32_t length = 0;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(protocol.ReceiveCommand(buffer, &length), dockhand::kNothingUsable);
  EXPECT_EQ(protocol.ReceiveCommand(buffer, &length), dockhand::kSynchronised);
  EXPECT_EQ(protocol.ReceiveCommand(buffer, &length), dockhand::kConnect);
  EXPECT_EQ(length, 1028u);
  EXPECT_EQ(dockhand::LoadBigEndian32(buffer), 2u);
  EXPECT_EQ(stream.TakeOutput(), wire::Frame(wire::Record("Cntd")) + wire::Frame(wire::Record("Cntd")));
  // A payload that arrives short is link error 2; an unknown code is nothing.
  stream.Feed(writer.WriteAll(wire::Record("Flsh").substr(0, 7) + Bytes({8}) + "abc"));
  EXPECT_EQ(protocol.ReceiveCommand(buffer, &length), dockhand::kFlushOrFree);
  EXPECT_EQ(errors, std::vector<int>{2});
  stream.Feed(writer.WriteAll("Nope"));
  EXPECT_EQ(protocol.ReceiveCommand(buffer, &length), dockhand::kNothingUsable);
  EXPECT_EQ(protocol.LastResult(), dockhand::kFlushOrFree);
}

}  // namespace
