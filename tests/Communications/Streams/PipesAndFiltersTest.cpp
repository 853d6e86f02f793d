// The memory pipe (bytes out in the order they went in, across its page
// flip, never past the bytes written), the slow pipe's waits on the virtual
// clock, the memory reader's windows and seeks, the counting stream, and the
// escaping filter against byte strings written out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Communications/Streams/CountStream.h"
#include "Communications/Streams/EscapedStream.h"
#include "Communications/Streams/MemoryPipe.h"
#include "Communications/Streams/MemoryReader.h"
#include "Hardware/Servers/HardwareStream.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "StreamClassWorld.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Pattern(uint32_t count, uint32_t seed = 0) {
  Bytes bytes(count);
  for (uint32_t i = 0; i < count; ++i) bytes[i] = uint8_t((i + seed) * 7 + (i + seed) / 251);
  return bytes;
}

class PipesAndFiltersTest : public ::testing::Test, protected StreamClassWorld {
 protected:
  PipesAndFiltersTest() {
    Define(kMemoryPipeClass, {kWriterClass.Value(), 1}, MemoryPipeOperations(), memory_pipe_fields::kFixedWords);
    Define(kMemoryReaderClass, {kReaderClass.Value(), 1}, MemoryReaderOperations(), memory_reader_fields::kFixedWords);
    Define(kCountStreamClass, {Stream_.Value(), 1}, CountStreamOperations(), count_stream_fields::kFixedWords);
    Define(kEscapedStreamClass, {1}, EscapedStreamOperations(), hardware_stream_fields::kFixedWords);
  }

  static Bytes Read(RAMReference stream, uint32_t count) {
    Bytes bytes(count);
    const auto n =
        uint32_t(ObjectMethod(stream.Value(), kStreamReadOperation, Arguments(HostWord(bytes.data()), count)));
    bytes.resize(n);
    return bytes;
  }
  static RAMReference BufferOf(const Bytes& bytes) {
    const RAMReference buffer = Buffer_NewBufferNear(kBufferClass, gCurrentCluster, uint32_t(bytes.size()));
    if (!bytes.empty()) Board::WriteBytes(Object_PeekExtra(buffer), bytes.data(), uint32_t(bytes.size()));
    return buffer;
  }
  // A memory stream opened for reading over the bytes.
  static RAMReference SourceOf(const Bytes& bytes) {
    const RAMReference stream = New(kMemoryStreamClass);
    SetTarget(stream, BufferOf(bytes));
    ObjectMethod(stream.Value(), kStreamOpenOperation, Arguments(0u, 0u));
    return stream;
  }
  static RAMReference EscapedOver(RAMReference target) {
    const RAMReference stream = New(kEscapedStreamClass);
    WriteReferenceField(stream, hardware_stream_fields::kTarget, target);
    return stream;
  }
  static Bytes PipeExtra(RAMReference pipe) {
    Bytes bytes(Object_ExtraSize(pipe));
    if (!bytes.empty()) Board::ReadBytes(Object_PeekExtra(pipe), bytes.data(), uint32_t(bytes.size()));
    return bytes;
  }
  static RAMReference Raised(const std::function<void()>& step) { return Try([&] { step(); }); }
};

TEST_F(PipesAndFiltersTest, APipeHandsBackWhatWasWrittenInOrderThenTheEnd) {
  const RAMReference pipe = NewMemoryPipe();
  const Bytes written = Pattern(600);
  Write(pipe, written);
  Bytes read;
  for (Bytes piece; !(piece = Read(pipe, 240)).empty();) {
    EXPECT_LE(piece.size(), 240u);
    read.insert(read.end(), piece.begin(), piece.end());
    EXPECT_EQ(Object_ExtraSize(pipe) % kMemoryPipePageBytes, 0u);
  }
  EXPECT_EQ(read, written);
  // The slack of the newest page is never handed out.
  EXPECT_TRUE(Read(pipe, 240).empty());
  EXPECT_EQ(MemoryPipe_Unread(pipe), 0u);
}

// Writes after reading has begun go in front of the flipped pages; checked
// byte by byte against the layout worked out by hand: 300 bytes written are
// pages [0..255] [256..299 + 212 free]; the first read flips them and its
// refill takes a window of 240 from the old first page, now last; 500 more
// fill the 212 free bytes of
// page 0, then two new pages go in front: 256 at page 1, the last 32 at the
// start of page 0.
TEST_F(PipesAndFiltersTest, AWriteAfterTheFlipLaysItsPagesOutNewestFirst) {
  const RAMReference pipe = NewMemoryPipe();
  const Bytes first = Pattern(300), second = Pattern(500, 1000);
  Write(pipe, first);
  EXPECT_EQ(Read(pipe, 10), Bytes(first.begin(), first.begin() + 10));
  Write(pipe, second);
  Writer_FlushWriter(pipe);
  const Bytes extra = PipeExtra(pipe);
  ASSERT_EQ(extra.size(), 1024u);
  const auto at = [&](uint32_t offset, uint32_t count) {
    return Bytes(extra.begin() + offset, extra.begin() + offset + count);
  };
  EXPECT_EQ(at(0, 32), Bytes(second.begin() + 468, second.end()));             // newest, partial
  EXPECT_EQ(at(256, 256), Bytes(second.begin() + 212, second.begin() + 468));  // next newest
  EXPECT_EQ(at(512, 44), Bytes(first.begin() + 256, first.end()));             // old newest page
  EXPECT_EQ(at(512 + 44, 212), Bytes(second.begin(), second.begin() + 212));   // its tail filled
  EXPECT_EQ(at(768 + 240, 16), Bytes(first.begin() + 240, first.begin() + 256));
  EXPECT_EQ(ReadWordField(pipe, memory_pipe_fields::kUnwrittenBytes), 1024u - 300 - 500);
  EXPECT_EQ(ReadWordField(pipe, memory_pipe_fields::kReadBytes), 240u);
  Bytes expected(first.begin() + 10, first.end());
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(ReadAll(pipe, 240), expected);
  EXPECT_EQ(Object_ExtraSize(pipe), kMemoryPipePageBytes);  // the slack's page only
}

// Any interleaving of writes (through the buffer, or whole) and reads gives
// the bytes back in order, never more than were written.
TEST_F(PipesAndFiltersTest, InterleavedWritesAndReadsKeepTheOrder) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const RAMReference pipe = NewMemoryPipe();
    std::deque<uint8_t> model;
    uint32_t next = 0;
    for (int step = 0; step < 60; ++step) {
      const uint32_t size = random() % 700;
      switch (random() % 3) {
        case 0: {
          const Bytes bytes = Pattern(size, next);
          next += size;
          Write(pipe, bytes);
          model.insert(model.end(), bytes.begin(), bytes.end());
          break;
        }
        case 1: {
          const Bytes bytes = Pattern(size % 300, next);
          next += uint32_t(bytes.size());
          Writer_PutBytes(pipe, bytes.data(), uint32_t(bytes.size()));
          model.insert(model.end(), bytes.begin(), bytes.end());
          break;
        }
        default: {
          const Bytes read = Read(pipe, size);
          const uint32_t expected = std::min<uint32_t>(size, uint32_t(model.size()));
          ASSERT_EQ(read.size(), expected) << "step " << step;
          ASSERT_TRUE(std::equal(read.begin(), read.end(), model.begin())) << "step " << step;
          model.erase(model.begin(), model.begin() + expected);
        }
      }
      ASSERT_EQ(Object_ExtraSize(pipe) % kMemoryPipePageBytes, 0u);
    }
    EXPECT_EQ(ReadAll(pipe, 97), Bytes(model.begin(), model.end()));
  }
}

TEST_F(PipesAndFiltersTest, OpeningThePipeAgainEmptiesIt) {
  const RAMReference pipe = NewMemoryPipe();
  Write(pipe, Pattern(700));
  Read(pipe, 5);
  Writer_CloseWriter(pipe);
  Writer_OpenWriter(pipe);
  EXPECT_EQ(Object_ExtraSize(pipe), 0u);
  EXPECT_EQ(ReadBitField(pipe, memory_pipe_fields::kFlags, memory_pipe_fields::kFlippedBit), 0u);
  Write(pipe, Pattern(3, 9));
  EXPECT_EQ(ReadAll(pipe), Pattern(3, 9));
}

TEST_F(PipesAndFiltersTest, AMemoryReaderReadsItsRangeInWindowsAndSeeksNoFurtherThanItsEnd) {
  const Bytes source = Pattern(500);
  const RAMReference buffer = BufferOf(source);
  const Board::Address start = Object_PeekExtra(buffer) + 20;
  const RAMReference reader = NewMemoryReader(start, 400, nilObject);
  EXPECT_NE(ReadBitField(reader, reader_fields::kFlags, reader_fields::kSeekableBit), 0u);
  uint8_t first[3];
  ASSERT_EQ(Reader_GetBytes(reader, first, 3), 3u);
  EXPECT_EQ(Bytes(first, first + 3), Bytes(source.begin() + 20, source.begin() + 23));
  EXPECT_EQ(ReadWordField(reader, reader_fields::kHighPosition), kReaderBufferBytes);
  struct Seek {
    uint32_t to, stopsAt;
  };
  for (const Seek seek : {Seek{390, 390}, Seek{100, 100}, Seek{400, 400}, Seek{5000, 400}, Seek{0, 0}}) {
    SCOPED_TRACE(seek.to);
    // Outside the window: the reader's refill is asked for the position.
    EXPECT_EQ(ObjectMethod(reader.Value(), kDoSeekReaderOperation, Arguments(seek.to, 0u)),
              seek.stopsAt == 400 ? kReaderEndOfData : kReaderFilled);
    EXPECT_EQ(ReadWordField(reader, reader_fields::kCurrentPosition), seek.stopsAt);
    const Bytes rest = ReadAll(reader, 77);
    EXPECT_EQ(rest, Bytes(source.begin() + 20 + seek.stopsAt, source.begin() + 420));
  }
  // Not seekable: a position other than the window's end fails.
  Reader_SetSeekable(reader, false);
  EXPECT_EQ(Raised([&] { ObjectMethod(reader.Value(), kDoSeekReaderOperation, Arguments(10u, 0u)); }),
            iStreamError);
  EXPECT_TRUE(ReadAll(NewMemoryReader(start, 0, buffer)).empty());
}

TEST_F(PipesAndFiltersTest, ACountStreamAddsUpWhatIsWrittenAndKeepsNothing) {
  const RAMReference counter = New(kCountStreamClass);
  Write(counter, Pattern(5));
  Write(counter, Pattern(7));
  EXPECT_EQ(ReadWordField(counter, count_stream_fields::kLength), 12u);
  StreamWriteWord(counter, 0xDEADBEEF);  // a typed write comes through Write
  EXPECT_EQ(ReadWordField(counter, count_stream_fields::kLength), 16u);
  Write(counter, {});
  EXPECT_EQ(ReadWordField(counter, count_stream_fields::kLength), 16u);
}

TEST_F(PipesAndFiltersTest, EscapingWritesRunsAndPairsAndReadingUndoesIt) {
  struct Case {
    const char* name;
    Bytes plain;
    Bytes line;
    std::vector<uint32_t> writes;  // the sizes of the target's Writes
  };
  const Case cases[] = {
      {"the three escapes among plain bytes",
       {0x41, 0x11, 0x13, 0x10, 0x42},
       {0x41, 0x10, 0x01, 0x10, 0x02, 0x10, 0x10, 0x42},
       {1, 2, 2, 2, 1}},
      {"plain bytes are one run", {0x00, 0x12, 0x0F, 0xFF, 0x91, 0x93}, {0x00, 0x12, 0x0F, 0xFF, 0x91, 0x93}, {6}},
      {"escapes only", {0x10, 0x10, 0x13}, {0x10, 0x10, 0x10, 0x10, 0x10, 0x02}, {2, 2, 2}},
      {"nothing", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamScript::Reset();
    const RAMReference escaped = EscapedOver(New(kFlushCounterClass));
    Write(escaped, c.plain);
    EXPECT_EQ(StreamScript::written, c.line);
    EXPECT_EQ(StreamScript::writeSizes, c.writes);
    EXPECT_EQ(Read(EscapedOver(SourceOf(c.line)), uint32_t(c.plain.size())), c.plain);
  }
  // Any byte after the escape byte other than 0x01 and 0x02 stands for itself.
  EXPECT_EQ(Read(EscapedOver(SourceOf({0x10, 0x41, 0x10, 0x10, 0x10, 0x13})), 3), (Bytes{0x41, 0x10, 0x13}));
}

TEST_F(PipesAndFiltersTest, AnEscapedReadThatTheLineCannotFillFails) {
  const Bytes lines[] = {{0x41}, {0x41, 0x42, 0x10}, {}};
  for (const Bytes& line : lines) {
    SCOPED_TRACE(line.size());
    Bytes into(3, 0xEE);
    const RAMReference escaped = EscapedOver(SourceOf(line));
    EXPECT_EQ(Raised([&] {
                ObjectMethod(escaped.Value(), kStreamReadOperation, Arguments(HostWord(into.data()), 3u));
              }),
              iStreamError);
  }
  Bytes into(1);
  EXPECT_EQ(Raised([&] {
              ObjectMethod(EscapedOver(nilObject).Value(), kStreamReadOperation, Arguments(HostWord(into.data()), 1u));
            }),
            iStreamError);
}

// The slow pipe on real actors and the virtual clock: 150 ms before each
// drain of a full buffer and each refill, none at a flush.
class SlowMemoryPipeTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  SlowMemoryPipeTest() {
    InstallStreamRoutines();
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    world.SetFixedWords(kTimeoutSemaphoreClass, kTimeoutSemaphoreFixedWords);
    world.SetFixedWords(kBufferClass, 0);
    Define(kWriterClass, {1}, WriterOperations(), writer_fields::kFixedWords);
    Define(kMemoryPipeClass, {kWriterClass.Value(), 1}, MemoryPipeOperations(), memory_pipe_fields::kFixedWords);
    Define(kSlowMemoryPipeClass, {kMemoryPipeClass.Value(), kWriterClass.Value(), 1}, SlowMemoryPipeOperations(),
           memory_pipe_fields::kFixedWords);
    Timer_ReinitializeClass();
    Timer_ResetClass();
  }
  void Define(ClassNumber number, std::vector<uint32_t> precedence, std::span<const SystemMethod> methods,
              uint32_t words) {
    DefineStreamClass(world, number, std::move(precedence), methods, words);
  }
};

TEST_F(SlowMemoryPipeTest, EachRefillAndEachFullDrainWaitsAndAFlushDoesNot) {
  std::vector<uint32_t> waited;
  Bytes read;
  const Bytes written = Pattern(500);
  NewActor([&] {
    const RAMReference pipe = NewMemoryPipe(true);
    uint32_t start = Now();
    Writer_PutBytes(pipe, written.data(), uint32_t(written.size()));  // two full buffers drained
    waited.push_back(Now() - start);
    start = Now();
    Writer_FlushWriter(pipe);
    waited.push_back(Now() - start);
    start = Now();
    Bytes piece(240);
    for (uint32_t n; (n = uint32_t(ObjectMethod(pipe.Value(), kStreamReadOperation,
                                                Arguments(HostWord(piece.data()), 240u)))) != 0;)
      read.insert(read.end(), piece.begin(), piece.begin() + n);
    // Refills of 240, 240 and 20, the one that found the end within the
    // third read, and the one that answered the last read nothing.
    waited.push_back(Now() - start);
    start = Now();
    EXPECT_EQ(ObjectMethod(pipe.Value(), kDoRefillPipeOperation, Arguments(0u, 1u)), kReaderEndOfData);
    waited.push_back(Now() - start);  // told not to wait
  });
  RunNextFromHost();
  EXPECT_EQ(read, written);
  // Each wait's alarm may fall up to a millisecond early.
  const uint32_t expected[] = {2 * kSlowMemoryPipeWait, 0, 5 * kSlowMemoryPipeWait, 0};
  ASSERT_EQ(waited.size(), std::size(expected));
  for (size_t i = 0; i < waited.size(); ++i) {
    EXPECT_LE(waited[i], expected[i]) << i;
    EXPECT_GE(waited[i] + expected[i] / kSlowMemoryPipeWait, expected[i]) << i;
  }
  EXPECT_TRUE(AllEnded());
}

}  // namespace
