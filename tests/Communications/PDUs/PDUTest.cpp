// The packet chains: lengths, copies and walks over chains of chunks laid
// out in simulated memory, the chunk record against bytes written by hand,
// and a chain that loops back on itself.
#include "Communications/PDUs/PDU.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace {

namespace cop = pdu_class_operations;

// EachChunk and EachByte are handed a code word to call back, not a host function, so the two
// recorders are registered as native routines under these numbers.
constexpr CodeWord kChunkSeen = SystemCode(23690);
constexpr CodeWord kByteSeen = SystemCode(23691);

// The recorders are lambdas without captures, so what they see and when they stop lives in
// globals. The fixture's constructor resets them before each test.
std::vector<uint32_t> gChunks;
std::string gBytes;
uint32_t gStopAtChunk = 0;  // answer false at this chunk (1-based), 0: never
// Zero stands for never here, which works because the chains in these tests hold no zero byte.
char gStopAtByte = 0;

CodeWord Code(const char* name) { return NativeCodeTable::RoutineNames().at(name); }

class PDUTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  PDUTest() {
    InstallPDURoutines();
    world.classes.DefineClass(kPDUClass, {.precedence = {1},
                                          .classOperations = {NativeEntry(cop::kPDULength.Value(), Code("PDU_PDULength")),
                                                              NativeEntry(cop::kCopyPDUData.Value(), Code("PDU_CopyPDUData")),
                                                              NativeEntry(cop::kEachChunk.Value(), Code("PDU_EachChunk")),
                                                              NativeEntry(cop::kEachByte.Value(), Code("PDU_EachByte"))}});
    NativeCodeTable::RegisterSystemRoutine(kChunkSeen, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The length is recorded before the stop test, so the count is at least 1 there and a
      // gStopAtChunk of 0 never matches. With 2, the second chunk is still recorded and then
      // answered with 0.
      gChunks.push_back(PDUInfoView(Address(uint32_t(a.words[0]))).Length());
      return gChunks.size() == gStopAtChunk ? 0 : 1;
    });
    NativeCodeTable::RegisterSystemRoutine(kByteSeen, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The callback is given the byte's address in simulated memory, not its value.
      const char byte = char(Board::Load8(Address(uint32_t(a.words[0]))));
      gBytes.push_back(byte);
      return byte == gStopAtByte ? 0 : 1;
    });
    gChunks.clear();
    gBytes.clear();
    gStopAtChunk = 0;
    gStopAtByte = 0;
  }

  // A chain of chunks holding the texts, in order (nil for none).
  static PDUInfoView Chain(const std::vector<std::string>& texts) {
    PDUInfoView first, last;
    for (const std::string& text : texts) {
      const PDUInfoView chunk(NewLockedBuffer(PDUInfoView::size));
      // The spare byte keeps the request above zero for an empty text, so an empty chunk gets a
      // buffer of its own too.
      const Address bytes = NewLockedBuffer(uint32_t(text.size()) + 1);
      for (uint32_t i = 0; i < text.size(); ++i) Board::Store8(bytes + i, uint8_t(text[i]));
      // Each chunk ends the chain until a later one is linked behind it, so the walk has a nil to
      // stop at whatever the fresh buffer held.
      chunk.SetNext(PDUInfoView());
      chunk.SetBufPtr(bytes);
      chunk.SetLength(uint32_t(text.size()));
      if (last.IsNil())
        first = chunk;
      else
        last.SetNext(chunk);
      last = chunk;
    }
    return first;
  }
  // The operations belong to the class, so the chain travels as the first argument. Operations
  // that take fewer arguments get zeros for the rest.
  static uint32_t Send(ClassOperationNumber operation, PDUInfoView pdu, uint32_t a = 0, uint32_t b = 0) {
    return uint32_t(ClassMethod(kPDUClass, operation, Arguments(pdu.GetAddress().Value(), a, b)));
  }
};

TEST_F(PDUTest, TheChunkRecordIsNextBytesAndLengthInMemoryOrder) {
  const Address record = NewLockedBuffer(DataLinkPDUInfoView::size + 2);
  // Next at offset 0, the buffer pointer at 4, the length at 8 (0x0000012C is 300) and the
  // protocol at 12 in two bytes.
  const uint8_t bytes[] = {0x00, 0x01, 0x02, 0x03, 0x00, 0x10, 0x20, 0x30, 0x00, 0x00, 0x01, 0x2C, 0x00, 0x21};
  for (uint32_t i = 0; i < sizeof bytes; ++i) Board::Store8(record + i, bytes[i]);
  const DataLinkPDUInfoView chunk(record);
  EXPECT_EQ(chunk.Next().GetAddress().Value(), 0x00010203u);
  EXPECT_EQ(chunk.BufPtr().Value(), 0x00102030u);
  EXPECT_EQ(chunk.Length(), 300u);
  EXPECT_EQ(chunk.Protocol(), 0x21u);
  chunk.SetLength(0x01020304);
  chunk.SetProtocol(0xC021);
  EXPECT_EQ(Board::Load32(record + 8), 0x01020304u);
  EXPECT_EQ(Board::Load8(record + 8), 0x01u) << "big-endian";
  EXPECT_EQ(Board::Load16(record + 12), 0xC021u);
}

TEST_F(PDUTest, TheLengthIsTheSumOfTheChunks) {
  struct Case {
    std::vector<std::string> chunks;
    uint32_t length;
  };
  // The nil chain must count as 0, and the empty chunk in the middle must not end the walk: 3 + 0
  // + 5 = 8.
  const Case cases[] = {{{}, 0}, {{"abc", "", "defgh"}, 8}, {{""}, 0}, {{"x"}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunks.size());
    EXPECT_EQ(Send(cop::kPDULength, Chain(c.chunks)), c.length);
  }
}

TEST_F(PDUTest, CopyPDUDataCopiesEndToEndOrFailsWithoutWritingWhenTheBufferIsShort) {
  const PDUInfoView pdu = Chain({"abc", "", "defgh"});
  const Address destination = NewLockedBuffer(16);
  // The fill shows which bytes were touched. A size of 7 is one short of the 8 needed and must
  // leave all of it; a size of exactly 8 passes, and the ninth byte read back is still 0xEE.
  for (uint32_t i = 0; i < 16; ++i) Board::Store8(destination + i, 0xEE);
  EXPECT_EQ(Try([&] { Send(cop::kCopyPDUData, pdu, destination.Value(), 7); }), iCannotAllocateMemory);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(Board::Load8(destination + i), 0xEE) << i;
  EXPECT_EQ(Send(cop::kCopyPDUData, pdu, destination.Value(), 8), 8u);
  std::string copied;
  for (uint32_t i = 0; i < 9; ++i) copied.push_back(char(Board::Load8(destination + i)));
  EXPECT_EQ(copied, "abcdefgh\xEE");
}

TEST_F(PDUTest, EachChunkStopsAtTheFirstFalseAndEachByteSkipsOnlyTheRestOfThatChunk) {
  const PDUInfoView pdu = Chain({"abc", "", "de", "xby"});
  gStopAtChunk = 2;
  Send(cop::kEachChunk, pdu, kChunkSeen, 0);
  EXPECT_EQ(gChunks, (std::vector<uint32_t>{3, 0}));
  gChunks.clear();
  gStopAtChunk = 0;
  Send(cop::kEachChunk, pdu, kChunkSeen, 0);
  EXPECT_EQ(gChunks, (std::vector<uint32_t>{3, 0, 2, 3}));
  // From "abc" come a and b, and c is skipped; "de" comes whole; from "xby" come x and b. Together
  // that is "abdexb".
  gStopAtByte = 'b';
  Send(cop::kEachByte, pdu, kByteSeen, 0);
  EXPECT_EQ(gBytes, "abdexb");
}

TEST_F(PDUTest, AChainThatLoopsBackIsTakenAsEndingAfterTheMostChunks) {
  const PDUInfoView pdu = Chain({"z"});
  // The single chunk of one byte follows itself, so the length found equals the number of chunks
  // visited before the walk gives up.
  pdu.SetNext(pdu);
  EXPECT_EQ(Send(cop::kPDULength, pdu), kMostPDUChunks);
  const Address destination = NewLockedBuffer(4);
  EXPECT_EQ(Try([&] { Send(cop::kCopyPDUData, pdu, destination.Value(), 4); }), iCannotAllocateMemory);
}

}  // namespace
