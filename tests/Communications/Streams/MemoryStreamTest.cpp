/*
 * Drives a memory stream through typed reads, raw reads, seeks, reopening and writes, and checks
 * the results against byte sequences written out by hand. The fixture builds a small class world,
 * and its helpers turn a byte vector into a buffer and then into an opened stream. Read tests
 * consume that stream and compare values, pending counts and positions. Write tests look at the
 * store's extra data, either in a separate target buffer or in the stream object itself. The last
 * two tests check the byte builder, first against literal bytes and then by reading its output
 * back through a stream.
 */
#include "Communications/Streams/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Communications/Streams/StreamRoutines.h"
#include "Platform/Board/SimulatedMemory.h"
#include "TestSupport/StreamWriter.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// Fixture whose constructor must finish before any helper runs: the helpers create streams and
// buffers from classes set up there, and BufferOf allocates in the cluster it stores in
// gCurrentCluster.
class MemoryStreamTest : public ::testing::Test {
 protected:
  MemoryStreamTest() {
    InstallStreamRoutines();
    InstallTextRoutines();
    EnterTextIntrinsics(IntrinsicList());
    std::vector<MethodEntry> operations;
    // DefineClass is given MethodEntry values, so each SystemMethod of the text class is converted
    // first.
    for (const SystemMethod& m : TextClassOperations()) operations.push_back(m.Entry());
    world.classes.DefineClass(kTextClass, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(kTextClass, 0);
    world.SetFixedWords(kBufferClass, 0);
    world.SetFixedWords(kMemoryStreamClass, memory_stream_fields::kFixedWords);
    world.classes.DefineClass(kTestExceptionClass, {.precedence = {1}});
    gCurrentCluster = world.NewCluster();
  }

  RAMReference NewStream() { return RAMReference(uint32_t(ClassMethod(kMemoryStreamClass, kNewClassOperation))); }
  RAMReference BufferOf(const std::vector<uint8_t>& bytes) {
    RAMReference buffer = Buffer_NewBufferNear(kBufferClass, gCurrentCluster, uint32_t(bytes.size()));
    // Bytes are stored one at a time through Board because the extra data is reached by a
    // simulated memory address, not a host pointer. An empty vector gives a buffer of size 0 and
    // skips the loop.
    for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(Object_PeekExtra(buffer) + uint32_t(i), bytes[i]);
    return buffer;
  }
  // A stream opened for reading over a buffer holding the bytes, as the
  // object store opens one: SetTarget, then Open without truncating.
  RAMReference ReaderOf(const std::vector<uint8_t>& bytes) {
    RAMReference stream = NewStream();
    ObjectMethod(stream.Value(), kStreamSetTargetOperation, Arguments(BufferOf(bytes).Value()));
    ObjectMethod(stream.Value(), kStreamOpenOperation, Arguments(0, 0));
    return stream;
  }
  static uint32_t Pending(RAMReference s) { return StreamCountReadPending(s); }
  // The exception the step raised, or nil.
  static RAMReference Raised(const std::function<void()>& step) { return Try([&] { step(); }); }

  // As a member, the world exists before the constructor body uses it, and since the framework
  // builds a new fixture for each test, no objects carry over between tests.
  ClusterWorld world{ClusterWorld::kLinkedClasses};
};

TEST_F(MemoryStreamTest, TypedReadsTakeHandWrittenBigEndianBytesInOrder) {
  const std::vector<uint8_t> bytes = {0x00, 0x01, 0x02, 0x03,  // word
                                      0xFE, 0xDC,              // halfword
                                      0xAB,                    // byte
                                      0x00, 0x48, 0x00, 0xE9,  // "Hé" as 16-bit characters
                                      0x11, 0x22, 0x33, 0x44, 0x55,  // five bytes read at once
                                      0x99, 0x98, 0x97,        // three skipped
                                      0x7F};
  RAMReference s = ReaderOf(bytes);
  EXPECT_EQ(Pending(s), bytes.size());
  EXPECT_EQ(StreamReadWord(s), 0x00010203u);
  EXPECT_EQ(StreamReadHalfword(s), 0xFEDCu);
  EXPECT_EQ(StreamReadByte(s), 0xABu);
  // The count is in characters, not bytes: 2 characters consume the four bytes 00 48 00 E9.
  RAMReference text = StreamReadTextAsUnicode(s, 2);
  ASSERT_FALSE(text.IsNil());
  EXPECT_EQ(TextToString(text), "H\xe9");
  uint8_t five[5] = {};
  StreamReadBytes(s, five, 5);
  EXPECT_EQ(std::vector<uint8_t>(five, five + 5), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55}));
  StreamSkipBytes(s, 3);
  EXPECT_EQ(Pending(s), 1u);
  // The vector holds 4+2+1+4+5+3+1 = 20 bytes, so with one byte left the position is 19.
  EXPECT_EQ(ObjectMethod(s.Value(), kStreamPositionOperation), bytes.size() - 1);
  EXPECT_EQ(StreamReadByte(s), 0x7Fu);
  EXPECT_EQ(Pending(s), 0u);
  // A count of 0 is no text at all.
  EXPECT_TRUE(StreamReadTextAsUnicode(s, 0).IsNil());
}

TEST_F(MemoryStreamTest, EveryShortReadFailsWithTheStreamError) {
  // One read that asks for more than the stream holds; held is the number of filler bytes in the
  // store.
  struct Case {
    const char* name;
    uint32_t held;
    std::function<void(RAMReference)> read;
  };
  uint8_t scratch[16];
  // The counts of 0xFFFFFFFF guard against wraparound: doubled to a byte count in 32 bits, that
  // many characters would become 0xFFFFFFFE, and added to a position it could land back inside the
  // data.
  const Case cases[] = {
      {"word of 3 bytes", 3, [](RAMReference s) { StreamReadWord(s); }},
      {"halfword of 1 byte", 1, [](RAMReference s) { StreamReadHalfword(s); }},
      {"byte of nothing", 0, [](RAMReference s) { StreamReadByte(s); }},
      {"5 bytes of 4", 4, [&](RAMReference s) { StreamReadBytes(s, scratch, 5); }},
      {"skip past the first chunk", 299, [](RAMReference s) { StreamSkipBytes(s, 300); }},
      {"skip a lying count", 8, [](RAMReference s) { StreamSkipBytes(s, 0xFFFFFFFF); }},
      {"text of 2 characters in 3 bytes", 3, [](RAMReference s) { StreamReadTextAsUnicode(s, 2); }},
      {"text of a lying count", 6, [](RAMReference s) { StreamReadTextAsUnicode(s, 0xFFFFFFFF); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new stream for each case keeps the position left by one failed read out of the next. The
    // parentheses matter: they make held copies of 0x41, where braces would make a list of two
    // bytes.
    RAMReference s = ReaderOf(std::vector<uint8_t>(c.held, 0x41));
    EXPECT_EQ(Raised([&] { c.read(s); }), iStreamError);
    // A failed read may have consumed some bytes, so the position is bounded rather than fixed; it
    // must not pass the end.
    EXPECT_LE(ObjectMethod(s.Value(), kStreamPositionOperation), c.held);
  }
}

TEST_F(MemoryStreamTest, ReadAnswersWhatIsLeftAndOpenStartsAgain) {
  RAMReference s = ReaderOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  uint8_t into[16] = {};
  // Unlike the typed reads, the raw read does not raise when short: asked for 16 with 10 left it
  // answers 10, and at the end it answers 0.
  EXPECT_EQ(ObjectMethod(s.Value(), kStreamReadOperation, Arguments(into, 16)), 10u);
  EXPECT_EQ(into[9], 10u);
  EXPECT_EQ(ObjectMethod(s.Value(), kStreamReadOperation, Arguments(into, 16)), 0u);
  ObjectMethod(s.Value(), kStreamOpenOperation, Arguments(0, 0));
  EXPECT_EQ(Pending(s), 10u);
  // Positions up to the length are taken; beyond it is the stream error.
  ObjectMethod(s.Value(), kStreamSetPositionOperation, Arguments(10));
  EXPECT_EQ(Pending(s), 0u);
  EXPECT_EQ(Raised([&] { ObjectMethod(s.Value(), kStreamSetPositionOperation, Arguments(11)); }), iStreamError);
  ObjectMethod(s.Value(), kStreamSetPositionOperation, Arguments(6));
  // Position 6 is zero-based, so the word is made of the last four bytes, 7, 8, 9 and 10.
  EXPECT_EQ(StreamReadWord(s), 0x0708090Au);
}

TEST_F(MemoryStreamTest, AStoreThatShrankReadsShortInsteadOfPastItsBlock) {
  RAMReference s = ReaderOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  RAMReference buffer(uint32_t(ObjectMethod(s.Value(), kStreamTargetOperation)));
  // The buffer is cut from 10 bytes to 4 behind the open stream, so a length remembered from Open
  // would now reach past the block.
  Object_SetExtraSize(buffer, 4);
  EXPECT_EQ(Pending(s), 4u);
  uint8_t into[8] = {};
  EXPECT_EQ(Raised([&] { StreamReadBytes(s, into, 8); }), iStreamError);
  // The short read took the four bytes the block holds, and no more.
  EXPECT_EQ(Pending(s), 0u);
  EXPECT_EQ(ObjectMethod(s.Value(), kStreamPositionOperation), 4u);
  // The last four bytes keep their initial zeros, which shows that the failed read of 8 copied
  // just the 4 available.
  EXPECT_EQ(std::vector<uint8_t>(into, into + 8), (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0, 0}));
  // Opened again, the length is what the store holds now.
  ObjectMethod(s.Value(), kStreamOpenOperation, Arguments(0, 0));
  EXPECT_EQ(ObjectMethod(s.Value(), kStreamLengthOperation), 4u);
  EXPECT_EQ(StreamReadWord(s), 0x01020304u);
}

TEST_F(MemoryStreamTest, WritingGrowsTheStoreToExactlyTheEnd) {
  struct Case {
    const char* name;
    bool ownStore;
  };
  for (const Case& c : {Case{"a buffer as target", false}, Case{"its own extra data", true}}) {
    SCOPED_TRACE(c.name);
    RAMReference s = NewStream();
    // With no target set the stream keeps its bytes in its own extra data, so the same size checks
    // can run on the stream object.
    RAMReference store = s;
    if (!c.ownStore) {
      store = BufferOf(std::vector<uint8_t>(10, 0xEE));
      ObjectMethod(s.Value(), kStreamSetTargetOperation, Arguments(store.Value()));
    } else {
      // Ten bytes written through the stream itself.
      ObjectMethod(s.Value(), kStreamOpenOperation, Arguments(0, 1));
      const std::vector<uint8_t> ten(10, 0xEE);
      ObjectMethod(s.Value(), kStreamWriteOperation, Arguments(ten.data(), 10));
      EXPECT_EQ(Object_ExtraSize(s), 10u);
    }
    // Opening without truncating keeps the ten bytes and takes the length from the store in both
    // cases.
    ObjectMethod(s.Value(), kStreamOpenOperation, Arguments(0, 0));
    EXPECT_EQ(ObjectMethod(s.Value(), kStreamLengthOperation), 10u);
    ObjectMethod(s.Value(), kStreamSetPositionOperation, Arguments(8));
    const uint8_t three[] = {0xA1, 0xA2, 0xA3};
    // Three bytes at position 8 overwrite offsets 8 and 9 and add offset 10, so the size goes from
    // 10 to 11, with no spare room.
    ObjectMethod(s.Value(), kStreamWriteOperation, Arguments(three, 3));
    EXPECT_EQ(Object_ExtraSize(store), 11u);
    EXPECT_EQ(ObjectMethod(s.Value(), kStreamLengthOperation), 11u);
    ObjectMethod(s.Value(), kStreamSetPositionOperation, Arguments(7));
    // Offset 7 still holds the old filler 0xEE, followed by the three new bytes, so the word
    // covers the join between old and new data.
    EXPECT_EQ(StreamReadWord(s), 0xEEA1A2A3u);
    // Truncating empties the store.
    ObjectMethod(s.Value(), kStreamOpenOperation, Arguments(0, 1));
    EXPECT_EQ(Object_ExtraSize(store), 0u);
    EXPECT_EQ(Pending(s), 0u);
  }
}

TEST_F(MemoryStreamTest, TypedWritesPutHandWrittenBigEndianBytesThroughWrite) {
  RAMReference s = NewStream();
  ObjectMethod(s.Value(), kStreamOpenOperation, Arguments(0, 1));
  StreamWriteWord(s, 0x00010203);
  StreamWriteHalfword(s, 0xFEDC);
  StreamWriteByte(s, 0xAB);
  StreamWriteTextAsUnicode(s, NewTextFromCharacters(u"H\u00e9", 2));
  StreamWriteTextAsUnicode(s, nilObject);  // nothing at all
  const uint8_t two[] = {0x11, 0x22};
  StreamWriteBytes(s, two, 2);
  // A text longer than one piece of 256 characters keeps its order.
  std::u16string long_(300, u'\0');
  // The characters run from 0x0100 to 0x022B, all different, so swapped bytes or pieces out of
  // order would show in the comparison.
  for (size_t i = 0; i < long_.size(); ++i) long_[i] = char16_t(0x100 + i);
  StreamWriteTextAsUnicode(s, NewTextFromCharacters(long_.data(), uint32_t(long_.size())));
  std::vector<uint8_t> expected = {0x00, 0x01, 0x02, 0x03, 0xFE, 0xDC, 0xAB, 0x00, 0x48, 0x00, 0xE9, 0x11, 0x22};
  for (char16_t c : long_) {
    expected.push_back(uint8_t(c >> 8));
    expected.push_back(uint8_t(c));
  }
  // The expected size is 13 + 300 * 2 = 613 bytes. This is an ASSERT so that the loop below does
  // not load past the extra data when the size is wrong.
  ASSERT_EQ(Object_ExtraSize(s), expected.size());
  std::vector<uint8_t> held(expected.size());
  for (size_t i = 0; i < held.size(); ++i) held[i] = Board::Load8(Object_PeekExtra(s) + uint32_t(i));
  EXPECT_EQ(held, expected);
}

TEST_F(MemoryStreamTest, TheTestWriterPadsAsTheFrozenFormatDoes) {
  struct Case {
    const char* name;
    StreamWriter written;
    std::vector<uint8_t> bytes;
  };
  // Padding fills to a multiple of four: the pair "AB", "C" takes 2 + 3 = 5 bytes and gets three
  // zeros. A header puts its first two arguments in the top two half-bytes, so 7 and 3 give 0x73.
  // The attribute's length is 8, the 5 bytes of its value after padding.
  const Case cases[] = {
      {"string pair of 1 and 1", StreamWriter().StringPair("A", "B"), {1, 'A', 1, 'B'}},
      {"string pair of 2 and 1", StreamWriter().StringPair("AB", "C"), {2, 'A', 'B', 1, 'C', 0, 0, 0}},
      {"name of 0 characters", StreamWriter().CountedUnicode(u""), {0, 0, 0, 0}},
      {"name of 1 character", StreamWriter().CountedUnicode(u"\u20ac"), {0, 1, 0x20, 0xAC}},
      {"name of 2 characters", StreamWriter().CountedUnicode(u"Hi"), {0, 2, 0, 'H', 0, 'i', 0, 0}},
      {"attribute header", StreamWriter().AttributeHeader(12, 0, 8), {0xC0, 0, 0, 8}},
      {"attribute with its length", StreamWriter().Attribute(7, 3, StreamWriter().Word(0).Byte(0x5A)),
       {0x73, 0, 0, 8, 0, 0, 0, 0, 0x5A, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.written.Result(), c.bytes);
  }
}

TEST_F(MemoryStreamTest, WhatTheTestWriterWritesReadsBack) {
  StreamWriter w;
  w.Word(0x00534154).StringPair("clique", "").CountedUnicode(u"Memo").Halfword(0xBEEF).Byte(7).Pad();
  w.AttributeHeader(6, 1, 0).Word(0);
  RAMReference s = ReaderOf(w.Result());
  EXPECT_EQ(StreamReadWord(s), 0x00534154u);
  // The pair: a length, the characters, a length, the characters, padding.
  EXPECT_EQ(StreamReadByte(s), 6u);
  StreamSkipBytes(s, 6);
  EXPECT_EQ(StreamReadByte(s), 0u);
  // The pair takes 1 + 6 + 1 = 8 bytes, so 4 - 0 gives 4 and the outer remainder turns it into 0;
  // without it a whole extra word would be skipped.
  StreamSkipBytes(s, (4 - (1 + 6 + 1) % 4) % 4);
  uint16_t count = StreamReadHalfword(s);
  EXPECT_EQ(TextToString(StreamReadTextAsUnicode(s, count)), "Memo");
  // The count and four characters take 2 + 8 = 10 bytes, leaving two bytes of padding.
  StreamSkipBytes(s, 2);
  EXPECT_EQ(StreamReadHalfword(s), 0xBEEFu);
  EXPECT_EQ(StreamReadByte(s), 7u);
  // The halfword and byte make 3 bytes, so Pad added one.
  StreamSkipBytes(s, 1);
  EXPECT_EQ(StreamReadWord(s), 0x61000000u);
  EXPECT_EQ(StreamReadWord(s), 0u);
  EXPECT_EQ(Pending(s), 0u);
}

}  // namespace
