// The buffered reader's window, the buffered writer's buffer and the stream
// reader's refill, over the tests' scripted streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <numeric>
#include <vector>

#include "StreamClassWorld.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

class ReaderWriterTest : public ::testing::Test, protected StreamClassWorld {
 protected:
  // A scripted reader over the bytes 0, 1, 2, ... (count of them), refilled
  // `window` bytes at a time.
  RAMReference ScriptedReader(uint32_t count, uint32_t window) {
    StreamScript::source.resize(count);
    std::iota(StreamScript::source.begin(), StreamScript::source.end(), uint8_t(0));
    StreamScript::window = window;
    return New(kScriptedReaderClass);
  }
  static uint32_t Current(RAMReference r) { return ReadWordField(r, reader_fields::kCurrentPosition); }
  static RAMReference Raised(const std::function<void()>& step) { return Try([&] { step(); }); }
};

TEST_F(ReaderWriterTest, AReaderIsOpenFromItsCreationWithItsOwnBuffer) {
  RAMReference r = ScriptedReader(10, 4);
  EXPECT_FALSE(Reader_Closed(r));
  RAMReference buffer = ReadReferenceField(r, reader_fields::kReaderBuffer);
  ASSERT_FALSE(buffer.IsNil());
  EXPECT_EQ(Object_ExtraSize(buffer), kReaderBufferBytes);
  EXPECT_EQ(StreamScript::refills, 0u);  // nothing is read before it is asked for
}

TEST_F(ReaderWriterTest, GetBytesRefillsAsOftenAsNeededAndSkipsWithoutADestination) {
  RAMReference r = ScriptedReader(10, 4);
  uint8_t into[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(Reader_GetBytes(r, into, 3), 3u);
  EXPECT_EQ(std::vector<uint8_t>(into, into + 4), (std::vector<uint8_t>{0, 1, 2, 0xEE}));
  // A nil destination advances over five bytes, across a refill.
  EXPECT_EQ(Reader_GetBytes(r, nullptr, 5), 5u);
  EXPECT_EQ(Current(r), 8u);
  EXPECT_EQ(Reader_GetByte(r), 8);
  // The end of the data: a short count, then 0; GetByte fails.
  EXPECT_EQ(Reader_GetBytes(r, into, 6), 1u);
  EXPECT_EQ(into[0], 9);
  EXPECT_EQ(Reader_GetBytes(r, into, 6), 0u);
  EXPECT_TRUE(Reader_EndOfFile(r));
  EXPECT_EQ(Raised([&] { Reader_GetByte(r); }), iStreamError);
}

TEST_F(ReaderWriterTest, UnGetByteAndLookAheadStayInsideTheCurrentWindow) {
  RAMReference r = ScriptedReader(10, 4);
  EXPECT_EQ(Reader_GetByte(r), 0);
  Reader_UnGetByte(r);
  EXPECT_EQ(Current(r), 0u);
  Reader_UnGetByte(r);  // at the window's start: nothing
  EXPECT_EQ(Current(r), 0u);
  EXPECT_EQ(Reader_GetBytes(r, nullptr, 4), 4u);
  EXPECT_EQ(Reader_GetByte(r), 4);  // the second window, bytes 4 to 7
  Reader_UnGetByte(r);
  Reader_UnGetByte(r);  // right after the refill: nothing
  EXPECT_EQ(Current(r), 4u);

  // LookAhead answers what is left of this window and does not consume it.
  EXPECT_EQ(Reader_GetByte(r), 4);
  uint8_t ahead[8] = {};
  EXPECT_EQ(Reader_LookAhead(r, ahead, 8), 3u);
  EXPECT_EQ(std::vector<uint8_t>(ahead, ahead + 3), (std::vector<uint8_t>{5, 6, 7}));
  EXPECT_EQ(Current(r), 5u);
  // An empty window is refilled once.
  EXPECT_EQ(Reader_GetBytes(r, nullptr, 3), 3u);
  const uint32_t before = StreamScript::refills;
  EXPECT_EQ(Reader_LookAhead(r, ahead, 8), 2u);
  EXPECT_EQ(StreamScript::refills, before + 1);
  EXPECT_EQ(ahead[0], 8);
}

TEST_F(ReaderWriterTest, AFailingDoCloseReaderStillClosesTheReader) {
  RAMReference r = ScriptedReader(10, 4);
  EXPECT_EQ(Reader_GetByte(r), 0);
  StreamScript::failClose = true;
  EXPECT_EQ(Raised([&] { Reader_CloseReader(r); }), iCannotUseParameters);
  EXPECT_TRUE(Reader_Closed(r));
  EXPECT_TRUE(ReadReferenceField(r, reader_fields::kReaderBuffer).IsNil());
  EXPECT_EQ(Current(r), ReadWordField(r, reader_fields::kHighPosition));
  // Closed: a second close does nothing, reads answer 0 without refilling.
  EXPECT_TRUE(Raised([&] { Reader_CloseReader(r); }).IsNil());
  const uint32_t refills = StreamScript::refills;
  EXPECT_EQ(Reader_GetByte(r), 0);
  uint8_t into[4];
  EXPECT_EQ(Reader_GetBytes(r, into, 4), 0u);
  EXPECT_TRUE(Reader_EndOfFile(r));
  EXPECT_EQ(StreamScript::refills, refills);
  // Reopening gives it a buffer and the positions from 0.
  StreamScript::failClose = false;
  Reader_OpenReader(r);
  EXPECT_EQ(Reader_GetByte(r), 0);
}

TEST_F(ReaderWriterTest, SeekingAReaderThatIsNotSeekableDoesNothing) {
  RAMReference r = ScriptedReader(10, 4);
  EXPECT_EQ(Reader_GetByte(r), 0);
  Reader_SeekReader(r, 3);
  EXPECT_EQ(Current(r), 1u);
  Reader_SetSeekable(r, true);
  Reader_SeekReader(r, 3);  // inside the window: only the position moves
  EXPECT_EQ(Current(r), 3u);
  EXPECT_EQ(Reader_GetByte(r), 3);
}

TEST_F(ReaderWriterTest, AReaderIsReadThroughItsStreamOperations) {
  RAMReference r = ScriptedReader(700, 240);
  std::vector<uint8_t> all = ReadAll(r, 100);
  ASSERT_EQ(all.size(), 700u);
  EXPECT_EQ(all, StreamScript::source);
  EXPECT_EQ(StreamScript::refills, 4u);  // three windows and the end
}

TEST_F(ReaderWriterTest, AWriterDrainsWholeBuffersAndFlushesTheRest) {
  RAMReference w = New(kRecordingWriterClass);
  std::vector<uint8_t> bytes(500);
  std::iota(bytes.begin(), bytes.end(), uint8_t(0));
  Write(w, bytes);
  EXPECT_EQ(StreamScript::drains, 2u);  // at 240 and at 480
  EXPECT_EQ(StreamScript::drained.size(), 480u);
  Writer_PutByte(w, 0x77);
  Writer_CloseWriter(w);
  EXPECT_EQ(StreamScript::flushes, 1u);
  bytes.push_back(0x77);
  EXPECT_EQ(StreamScript::drained, bytes);
  EXPECT_TRUE(Writer_Closed(w));
  EXPECT_TRUE(ReadReferenceField(w, writer_fields::kBuffer).IsNil());
  // Closed: writes go nowhere.
  Writer_PutByte(w, 1);
  Writer_FlushWriter(w);
  EXPECT_EQ(StreamScript::flushes, 1u);
}

TEST_F(ReaderWriterTest, AnUnbufferedWriterFlushesItsTargetAfterEveryPutByte) {
  RAMReference w = New(kRecordingWriterClass);
  SetTarget(w, New(kFlushCounterClass));
  Writer_PutByte(w, 'a');
  Writer_PutByte(w, 'b');
  EXPECT_EQ(StreamScript::targetFlushes, 0u);  // buffered
  Writer_SetUnbuffered(w, true);
  Writer_PutByte(w, 'c');
  EXPECT_EQ(StreamScript::targetFlushes, 1u);
  EXPECT_EQ(StreamScript::drained, (std::vector<uint8_t>{'a', 'b', 'c'}));
  const uint8_t two[] = {'d', 'e'};
  Writer_PutBytes(w, two, 2);
  EXPECT_EQ(StreamScript::targetFlushes, 2u);
  Writer_PutByte(w, 'f');
  EXPECT_EQ(StreamScript::targetFlushes, 3u);
  EXPECT_EQ(StreamScript::drained, (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 'f'}));
}

TEST_F(ReaderWriterTest, DestroyingAWriterDrainsIt) {
  RAMReference w = New(kRecordingWriterClass);
  Write(w, {1, 2, 3});
  Intrinsic(kDestroyIntrinsic, w.Value());
  EXPECT_EQ(StreamScript::drained, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(ReaderWriterTest, AStreamReaderTakesWhatIsPendingUpToAWindow) {
  struct Case {
    uint32_t pending;
    std::vector<uint32_t> readsAsked;  // of the first refill
    uint32_t windowBytes;
  };
  const Case cases[] = {
      {500, {240}, 240},  // a whole window of what waits
      {100, {100}, 100},
      {0, {1}, 0},        // nothing waits: one byte is waited for, and none is the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pending);
    StreamScript::Reset();
    StreamScript::pending = c.pending;
    RAMReference r = New(kStreamReaderClass);
    SetTarget(r, New(kPendingSourceClass));
    const uint32_t result = StreamReader_DoSeekReader(r, 0);
    EXPECT_EQ(StreamScript::readsAsked, c.readsAsked);
    EXPECT_EQ(result, c.windowBytes == 0 ? kReaderEndOfData : kReaderFilled);
    if (c.windowBytes != 0) {
      EXPECT_EQ(ReadWordField(r, reader_fields::kHighPosition), c.windowBytes);
      EXPECT_EQ(Reader_GetByte(r), 'a');
    }
  }
}

TEST_F(ReaderWriterTest, AStreamReaderReadsEverythingItsTargetHolds) {
  RAMReference r = New(kStreamReaderClass);
  RAMReference memory = New(kMemoryStreamClass);
  std::vector<uint8_t> bytes(600);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
  Write(memory, bytes);
  ObjectMethod(memory.Value(), kStreamSetPositionOperation, Arguments(0u));
  SetTarget(r, memory);
  EXPECT_EQ(ReadAll(r, 333), bytes);
}

}  // namespace
