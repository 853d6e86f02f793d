/*
 * Checks a heap object that packs texts one after another into its extra data, each behind a
 * two-byte header, and names each text by its byte offset there. Every test starts with a new,
 * empty heap and works on it by sending operations; the offset that comes back from adding a text
 * is what later reads and removals take. Removal only marks an entry and counts its bytes. A
 * separate compaction closes the gaps, after which offsets held outside are stale unless the table
 * passed to it is told of the moves.
 */
#include "Underpinnings/Kernel/TextHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextChunk.h"
#include "ClosedHashTableWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

using namespace closed_hash_test;

// A table whose ChangeEntryData is recorded (test method 1).
constexpr ClassNumber kRecordingTableClass{1385};

// Returns `count` characters as big-endian byte pairs, running through 80 consecutive codes from
// `first` and then starting over. Characters(2, 0x71) gives 00 71 00 72. The varying codes let a
// comparison notice entries that were shifted or mixed up, which a constant filler would hide.
std::vector<uint8_t> Characters(uint32_t count, uint16_t first = 0x3041) {
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t c = uint16_t(first + i % 80);
    bytes.push_back(uint8_t(c >> 8));
    bytes.push_back(uint8_t(c));
  }
  return bytes;
}

// The helpers trade in plain byte vectors, high byte first, so that a test can compare stored
// entries and texts read back against the same literals.
class TextHeapTest : public ::testing::Test, public ClosedHashTableWorld {
 protected:
  TextHeapTest() {
    // The text module's texts, which the heap reads and makes through the
    // two character-buffer intrinsics.
    transientCluster = cluster;
    // The text routines, the intrinsics and the class definitions have to be in place before the
    // heap is created further down, because creation and all later operations are dispatched
    // through them.
    InstallTextRoutines();
    EnterTextIntrinsics(IntrinsicList());
    std::vector<MethodEntry> textOperations;
    for (const SystemMethod& m : TextClassOperations()) textOperations.push_back(m.Entry());
    world.classes.DefineClass(kTextClass, {.precedence = {1}, .operations = textOperations});
    world.SetFixedWords(kTextClass, 0);
    world.classes.DefineClass(kRecordingTableClass,
                              {.precedence = {1}, .operations = {NativeEntry(0x1287, MethodCode<1>())}});
    world.SetFixedWords(kRecordingTableClass, 0);
    world.SetFixedWords(kTextHeapClass, 1);
    heap = RAMReference(uint32_t(ClassMethod(kTextHeapClass, kNewClassOperation, Arguments(kNoInitParameters))));
    // Log and recorded calls are emptied last, so a test that expects none of either is not
    // disturbed by what the setup did.
    ClearDebugLog();
    ClassWorldFixture::ClearCalls();
  }
  ~TextHeapTest() override { InvalidateChunkCache(); }

  // A text of the characters given high byte first.
  static RAMReference Text(const std::vector<uint8_t>& bytes) {
    std::u16string characters;
    // Stops at the last full pair, so an odd trailing byte is ignored. The bytes 30 42 become the
    // character 0x3042, and no bytes at all make an empty text, which is not the same as nil.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) characters.push_back(char16_t(bytes[i] << 8 | bytes[i + 1]));
    return NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
  }
  uint32_t Add(RAMReference text) { return Send(heap, kAddTextStringOperation, text.Value()); }
  std::vector<uint8_t> Bytes() {
    std::vector<uint8_t> bytes(Object_ExtraSize(heap));
    for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = Board::Load8(Object_PeekExtra(heap) + i);
    return bytes;
  }
  std::vector<uint8_t> TextAt(uint32_t offset) {
    RAMReference text(Send(heap, kTextStringAtOffsetOperation, offset));
    // Nil turns into an empty vector, so this helper cannot tell nil from an empty text. A test
    // that cares sends the operation itself and compares the result with 0.
    if (text.IsNil()) return {};
    std::vector<uint8_t> bytes;
    for (char16_t c : TextCharacters(text)) bytes.insert(bytes.end(), {uint8_t(c >> 8), uint8_t(c)});
    return bytes;
  }
  uint32_t Deleted() { return Send(heap, kDeletedNamesSizeOperation); }

  RAMReference heap;
};

TEST_F(TextHeapTest, EntriesAreStoredAsWrittenOutByHandAndReadBack) {
  // Nil is accepted and takes a bare header, just like the empty text after it. That puts the
  // third entry at offset 4, and its two characters end at byte 10.
  EXPECT_EQ(Add(nilObject), 0u);
  EXPECT_EQ(Add(Text({})), 2u);
  EXPECT_EQ(Add(Text({0x00, 0x41, 0x30, 0x42})), 4u);
  // Header: deleted bit, reserved bit, 14 bits of length; then 16-bit characters.
  const std::vector<uint8_t> expected = {0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x41, 0x30, 0x42};
  EXPECT_EQ(Bytes(), expected);
  EXPECT_TRUE(TextAt(0).empty());
  EXPECT_EQ(Send(heap, kTextStringAtOffsetOperation, 2u), 0u);  // nil
  EXPECT_EQ(TextAt(4), (std::vector<uint8_t>{0x00, 0x41, 0x30, 0x42}));

  // 300 characters: a length above 255, copied through a buffer off the stack.
  std::vector<uint8_t> long300 = Characters(300);
  uint32_t offset = Add(Text(long300));
  EXPECT_EQ(offset, 10u);
  // 300 is 0x012C, so the length fills both header bytes while the two flag bits above it stay
  // clear.
  EXPECT_EQ(Bytes()[10], 0x01);
  EXPECT_EQ(Bytes()[11], 0x2C);
  EXPECT_EQ(Object_ExtraSize(heap), 10u + 2 + 600);
  EXPECT_EQ(TextAt(offset), long300);
  EXPECT_TRUE(DebugLogLines().empty());

  // The reserved bit is read around and never changed.
  Board::Store8(Object_PeekExtra(heap) + 4, 0x40);
  // The header is now 0x4002. Only its low 14 bits are the length, so the entry still has two
  // characters.
  EXPECT_EQ(TextAt(4), (std::vector<uint8_t>{0x00, 0x41, 0x30, 0x42}));
  Send(heap, kRemoveAtOffsetOperation, 4u);
  EXPECT_EQ(Bytes()[4], 0xC0);
  // The count is in bytes and includes the header: 2 + 2 * 2.
  EXPECT_EQ(Deleted(), 6u);
  // A second removal is refused, not counted twice.
  Send(heap, kRemoveAtOffsetOperation, 4u);
  EXPECT_EQ(Deleted(), 6u);
  Send(heap, kClearOperation);
  EXPECT_EQ(Object_ExtraSize(heap), 0u);
  EXPECT_EQ(Deleted(), 0u);
}

// 16383 is the largest length that 14 bits can hold. The cases sit on both sides of two limits:
// exactly 1024 characters is still silent, a longer text is stored whole with one message, and one
// over 16383 is cut with the other message only.
TEST_F(TextHeapTest, LongTextsAreLoggedAndCutTo16383Characters) {
  struct Case {
    uint32_t characters, stored;
    std::string log;
  };
  const Case cases[] = {
      {1024, 1024, ""},
      {2000, 2000,
       "text added to text heap is over 1024 characters (2000 characters) - is this really what you want?"},
      {16383, 16383,
       "text added to text heap is over 1024 characters (16383 characters) - is this really what you want?"},
      {20000, 16383, "text added to text heap is too long (20000 characters), truncating to 16383 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.characters);
    // Emptying the heap makes each case's text the first entry, hence the fixed offset 0 below.
    Send(heap, kClearOperation);
    ClearDebugLog();
    std::vector<uint8_t> characters = Characters(c.characters);
    EXPECT_EQ(Add(Text(characters)), 0u);
    EXPECT_EQ(Object_ExtraSize(heap), 2 + 2 * c.stored);
    // Shortening the expected bytes keeps their front, so the comparison also proves that the cut
    // drops characters from the end.
    characters.resize(2 * c.stored);
    EXPECT_EQ(TextAt(0), characters);
    // The messages are expected only in simulator builds; elsewhere even an overlong text must
    // leave the log empty.
    if (c.log.empty() || !kSimulatorBuild) {
      EXPECT_TRUE(DebugLogLines().empty());
    } else {
      ASSERT_EQ(DebugLogLines().size(), 1u);
      EXPECT_TRUE(DebugLogContains(c.log)) << DebugLogLines()[0];
    }
  }
  // 20,000 characters make an entry of 32,768 bytes.
  EXPECT_EQ(Object_ExtraSize(heap), 32768u);
}

// The three entries take 8, 6 and 4 bytes and lie at 0, 8 and 14. With the first one gone, the
// others move to 0 and 6 and 10 bytes remain.
TEST_F(TextHeapTest, RemoveDeletedStringsMovesTheLiveNamesDownAndRepointsThemInOrder) {
  RAMReference table = RAMReference(uint32_t(ClassMethod(kRecordingTableClass, kNewClassOperation, Arguments(kNoInitParameters))));
  uint32_t first = Add(Text(Characters(3, 0x61)));
  uint32_t second = Add(Text(Characters(2, 0x71)));
  uint32_t third = Add(Text(Characters(1, 0x7A)));
  ASSERT_EQ(second, 8u);
  ASSERT_EQ(third, 14u);
  Send(heap, kRemoveAtOffsetOperation, first);
  EXPECT_EQ(Deleted(), 8u);
  Send(heap, kRemoveDeletedStringsOperation, table.Value());
  const auto& calls = ClassWorldFixture::Calls();
  ASSERT_EQ(calls.size(), 2u);
  // Each call carries the old offset and then the new one: 8 to 0, then 14 to 6. Going upwards
  // matters, since a new offset can equal an old one that has already been handled, but not one
  // still to come.
  EXPECT_EQ(calls[0].arguments.words[0], second);
  EXPECT_EQ(calls[0].arguments.words[1], second - 8);
  EXPECT_EQ(calls[1].arguments.words[0], third);
  EXPECT_EQ(calls[1].arguments.words[1], third - 8);
  EXPECT_EQ(Object_ExtraSize(heap), 10u);
  EXPECT_EQ(Deleted(), 0u);
  EXPECT_EQ(TextAt(0), Characters(2, 0x71));
  EXPECT_EQ(TextAt(6), Characters(1, 0x7A));

  // Deleted names only at the end: the heap just shrinks, with no calls.
  ClassWorldFixture::ClearCalls();
  // Offset 6 is where the last name landed after the first compaction; its old offset 14 no longer
  // exists.
  Send(heap, kRemoveAtOffsetOperation, 6u);
  Send(heap, kRemoveDeletedStringsOperation, table.Value());
  EXPECT_TRUE(ClassWorldFixture::Calls().empty());
  EXPECT_EQ(Object_ExtraSize(heap), 6u);
  EXPECT_EQ(TextAt(0), Characters(2, 0x71));
  // Nothing deleted: nothing happens.
  Send(heap, kRemoveDeletedStringsOperation, table.Value());
  EXPECT_EQ(Object_ExtraSize(heap), 6u);
}

// With a closed hash table mapping objects to the names' offsets.
TEST_F(TextHeapTest, ATableOfOffsetsFollowsTheCompactionAndDecidesWhatIsUnreferenced) {
  RAMReference table = NewTable(kClosedObjectHashTableClass, 8);
  std::vector<RAMReference> objects = NewObjects(4);
  std::vector<uint32_t> offsets;
  // The entries take 4, 6, 8 and 10 bytes, at offsets 0, 4, 10 and 18. Their character ranges do
  // not overlap, so a wrong offset cannot read back the right text.
  for (uint32_t i = 0; i < 4; ++i) offsets.push_back(Add(Text(Characters(i + 1, uint16_t(0x41 + 8 * i)))));
  // Objects 0, 2 and 3 are named; name 1 is referenced by no entry.
  for (uint32_t i : {0u, 2u, 3u}) Send(table, kAddEntryAndDataOperation, objects[i].Value(), offsets[i]);
  Send(heap, kRemoveAtOffsetOperation, offsets[3]);
  // A deliberately wrong count, to show that the next operation computes the total afresh.
  Send(heap, kSetDeletedNamesSizeOperation, 999u);
  Send(heap, kDeleteUnreferencedNamesOperation, table.Value());
  // Set, not added to: name 1 newly marked, name 3 marked before.
  EXPECT_EQ(Deleted(), (2u + 4) + (2u + 8));
  EXPECT_EQ(Bytes()[offsets[1]] & 0x80, 0x80);
  EXPECT_EQ(Bytes()[offsets[0]] & 0x80, 0);
  EXPECT_EQ(Bytes()[offsets[2]] & 0x80, 0);

  Send(heap, kRemoveDeletedStringsOperation, table.Value());
  for (uint32_t i : {0u, 2u}) {
    int32_t slot = SendSlot(table, kLookUpObjectOperation, objects[i].Value());
    ASSERT_GE(slot, 0);
    // Name 2 has moved from 10 to 4, so this read succeeds only if the table's stored offset was
    // changed along with it.
    EXPECT_EQ(TextAt(Send(table, kEntryDataAtOperation, uint32_t(slot))), Characters(i + 1, uint16_t(0x41 + 8 * i)));
  }
  EXPECT_EQ(Object_ExtraSize(heap), (2u + 2) + (2u + 6));

  // A table that names every live entry leaves the flags alone.
  Send(heap, kSetDeletedNamesSizeOperation, 5u);
  Send(heap, kDeleteUnreferencedNamesOperation, table.Value());
  EXPECT_EQ(Deleted(), 0u);
}

TEST_F(TextHeapTest, BadOffsetsAreRefused) {
  Add(Text(Characters(2)));
  ClearDebugLog();
  // The only entry fills bytes 0 to 5. Offset 5 is inside the data, but a two-byte header no
  // longer fits there.
  EXPECT_EQ(Send(heap, kTextStringAtOffsetOperation, 5u), 0u);
  Send(heap, kRemoveAtOffsetOperation, 100u);
  EXPECT_EQ(Deleted(), 0u);
  EXPECT_EQ(DebugLogContains("index < ExtraSize(self)"), kSimulatorBuild);
}

}  // namespace
