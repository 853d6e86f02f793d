// The spelling engine's host services on the booted image: the file table
// over iFileSystem, lines, the string routines and the memory blocks.
#include "WordsleuthWorld.h"

#include "Underpinnings/ObjectFramework/Exceptions.h"

#include "SystemNumbers.h"

// BuiltInHeader.h takes the name of the header to bring in from this macro, so each definition has
// to stand directly before its own include.
#define TAVEL_GENERATED_HEADER "DictionaryFile.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ContextMemory.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace spell_host;

class SpellHostServicesTest : public WordsleuthWorld {
 protected:
  // Reads the field straight out of the file object, so the tests see the stored state without
  // going through the services they are testing. The cast matters because the stored word is
  // unsigned.
  static int32_t Field(RAMReference file, uint32_t offset) { return int32_t(ReadWordField(file, offset)); }
  static int32_t Count(RAMReference file) { return Field(file, _DictionaryFile_fOpenCount_fixedOffset_); }
  static int32_t Mode(RAMReference file) { return Field(file, _DictionaryFile_fMode_fixedOffset_); }
  static int32_t Pos(RAMReference file) { return Field(file, _DictionaryFile_fPos_fixedOffset_); }
  int32_t Open(const std::string& name, int32_t mode) { return OpenDictFile(Bytes(name), mode, 0); }
};

// Each byte equals its own offset, so a byte that was read tells where in the file it came from.
std::vector<uint8_t> Hundred() {
  std::vector<uint8_t> bytes(100);
  for (uint32_t i = 0; i < 100; ++i) bytes[i] = uint8_t(i);
  return bytes;
}

TEST_F(SpellHostServicesTest, KeepsEveryPositionWithinTheFile) {
  // A file placed ahead of the one under test gives that one number 2, so an answer that is always
  // 1 would show.
  AddFile("Other", {1, 2, 3});
  const RAMReference file = AddFile("Hundred", Hundred());
  const int32_t number = Open("Hundred", 0);
  ASSERT_EQ(number, 2);  // its place in iFileSystem
  struct Case {
    int32_t offset, origin, position;
  };
  // The seeks run in this order on one open file, and origin 1 counts from where the row before
  // left off: 30, then -40 is held at 0, then 25 gives 25. Origin 2 counts backwards from the end,
  // so 10 gives 100 - 10 = 90, -10 is held at 100 and 200 at 0.
  const Case seeks[] = {
      {10, 2, 90}, {-5, 0, 0}, {500, 0, 100}, {30, 0, 30}, {-40, 1, 0}, {25, 1, 25}, {-10, 2, 100}, {200, 2, 0},
      {7, 9, 7},  // any other origin counts from the start
  };
  for (const Case& c : seeks) {
    EXPECT_EQ(SeekFile(number, c.offset, c.origin), c.position) << c.offset << " from " << c.origin;
    EXPECT_EQ(GetFilePos(number), c.position);
  }
  // 50 bytes at 80: 20 copied, the position at the end.
  const uint32_t buffer = Bytes("", 64);
  SeekFile(number, 80, 0);
  EXPECT_EQ(ReadFile(number, buffer, 50), 20);
  EXPECT_EQ(Pos(file), 100);
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(Board::Load8(Address(buffer + i)), 80 + i);
  // The byte after the 20 copied still holds the buffer's filler, so a short read writes nothing
  // beyond what it reports.
  EXPECT_EQ(Board::Load8(Address(buffer + 20)), 0xEE);
  EXPECT_EQ(ReadFile(number, buffer, 10), 0);
}

// Openings in the same mode share one number, one position and one count. The count decides when
// the file is really closed, and only then can the mode change.
TEST_F(SpellHostServicesTest, SharesOneOpeningPerModeAndRefusesTheOther) {
  const RAMReference file = AddFile("Hundred", Hundred());
  const int32_t first = Open("Hundred", 0);
  SeekFile(first, 40, 0);
  EXPECT_EQ(Open("Hundred", 0), first);
  EXPECT_EQ(Count(file), 2);
  EXPECT_EQ(Pos(file), 0);  // the second opening starts the shared position again
  // The position is moved off 0 again so that the refused opening below can be seen to leave it
  // alone.
  SeekFile(first, 40, 0);
  EXPECT_EQ(Open("Hundred", 7), 0);  // mode 1 while open in mode 0
  EXPECT_EQ(Count(file), 2);
  EXPECT_EQ(Mode(file), 0);
  EXPECT_EQ(Pos(file), 40);
  EXPECT_EQ(Open("Missing", 0), 0);
  EXPECT_EQ(CreateFile(Bytes("New")), 0);
  // The file is open here, so the 0 is not the answer given for a closed file.
  EXPECT_EQ(WriteFile(first, Bytes("x"), 1), 0);

  // Two openings need two closings. The third must leave the count at 0 and not take it to -1, or
  // the next opening would be miscounted.
  CloseFile(first);
  CloseFile(first);
  CloseFile(first);  // closing a closed file leaves it closed
  EXPECT_EQ(Count(file), 0);
  // Closed, unknown or out of range: every file function answers 0.
  const uint32_t buffer = Bytes("", 16);
  // With one file in the table its number is 1; 0 and -1 lie below the table, 3 and 99 above it.
  for (const int32_t number : {first, 0, -1, 3, 99}) {
    EXPECT_EQ(ReadFile(number, buffer, 4), 0) << number;
    EXPECT_EQ(SeekFile(number, 4, 0), 0) << number;
    EXPECT_EQ(GetFilePos(number), 0) << number;
    EXPECT_EQ(ReadALine(number, buffer, 4), 0) << number;
  }
  // Closed, it opens in the other mode.
  EXPECT_EQ(Open("Hundred", 1), first);
  EXPECT_EQ(Mode(file), 1);
}

TEST_F(SpellHostServicesTest, ReadsLinesThatKeepTheirEnds) {
  AddFile("Lines", {'a', 'b', 13, 10, 'c', 'd', 10, 'e'});
  const int32_t number = Open("Lines", 0);
  const uint32_t buffer = Bytes("", 16);
  struct Case {
    int32_t maximum, answer;
    std::string line;
    int32_t position;
  };
  // The rows run in sequence, each from the position the one before left. CR ends a line by
  // itself, so in "ab" CR LF the first read stops at 3 and the LF is read next as a line of its
  // own. The answer is 1 only when a line end was found and the closing zero also fitted.
  const Case cases[] = {
      {10, 1, std::string("ab\r\0", 4), 3},
      {10, 1, std::string("\n\0", 2), 4},  // CR LF: then an empty line
      {3, 0, "cd\n", 7},                    // the line end fills the buffer: no room for the zero
      {10, 0, "e", 8},                      // no line end before the end
      {10, 0, "", 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadALine(number, buffer, c.maximum), c.answer) << c.line;
    // Only as many bytes as the expected line has are compared. That is why the rows that expect a
    // closing zero build their strings with an explicit length: a plain literal would lose it.
    EXPECT_EQ(StringAt(buffer, uint32_t(c.line.size())), c.line);
    EXPECT_EQ(GetFilePos(number), c.position) << c.line;
  }
}

TEST_F(SpellHostServicesTest, StringRoutinesWorkOnZeroTerminatedBytes) {
  const uint32_t destination = Bytes("", 8);
  // A source shorter than the count is padded with zeros up to the count: "ab" with 4 writes a, b,
  // 0, 0, and the filler after them stays.
  EXPECT_EQ(Strncpy(destination, Bytes("ab"), 4), destination);
  EXPECT_EQ(StringAt(destination, 6), std::string("ab\0\0\xEE\xEE", 6));
  // A source longer than the count gets no closing zero. The zero found after "abc" is byte 3 of
  // the copy before, so these two calls must stay in this order.
  Strncpy(destination, Bytes("abcdef"), 3);
  EXPECT_EQ(StringAt(destination, 4), std::string("abc\0", 4));

  const uint32_t word = Bytes("hello");
  EXPECT_EQ(Strchr(word, 'l'), word + 2);
  EXPECT_EQ(Strchr(word, 'z'), 0u);
  // Unlike the C library's strchr, a search for the zero byte finds nothing and does not answer
  // the address of the terminator.
  EXPECT_EQ(Strchr(word, 0), 0u);
  EXPECT_EQ(StrLen(word), 5u);
  EXPECT_EQ(StrLen(Bytes("")), 0u);

  struct Compare {
    std::string a, b;
    uint32_t n;
    int sign;
  };
  // A count of 9 is longer than any of these strings, so those rows are also put to Strcmp below.
  // The smaller counts show that differences past the count, or at a count of 0, are not seen.
  const Compare compares[] = {
      {"abc", "abc", 9, 0}, {"abc", "abd", 9, -1}, {"abd", "abc", 9, 1}, {"ab", "abc", 9, -1},
      {"abc", "abd", 2, 0}, {"x", "y", 0, 0},
      {"\x80", "a", 9, -1},  // signed bytes: 0x80 is below 'a'
  };
  for (const Compare& c : compares) {
    // Only the sign of a comparison is fixed, not its size, so the answers are reduced to -1, 0 or
    // 1.
    auto sign = [](int32_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    EXPECT_EQ(sign(Strncmp(Bytes(c.a), Bytes(c.b), c.n)), c.sign) << c.a << " " << c.b << " " << c.n;
    if (c.n == 9) {
      EXPECT_EQ(sign(Strcmp(Bytes(c.a), Bytes(c.b))), c.sign) << c.a << " " << c.b;
    }
  }
  // The second size gives the buffer room for the four letters and their zero.
  const uint32_t joined = Bytes("ab", 8);
  EXPECT_EQ(Strcat(joined, Bytes("cd")), joined);
  EXPECT_EQ(StringAt(joined, 5), std::string("abcd\0", 5));
  EXPECT_EQ(Strcpy(joined, Bytes("z")), joined);
  // The copy writes only z and its zero; the c is left over from "abcd" and shows that nothing
  // further was touched.
  EXPECT_EQ(StringAt(joined, 3), std::string("z\0c", 3));
}

TEST_F(SpellHostServicesTest, TheContextBufferIsOneUntilDestroyed) {
  // Reads the cached pointer from iContextMemory itself; 0 means that no context buffer is held.
  auto cached = [] { return ReadWordField(iContextMemory, _ContextMemory_bufferPointer_fixedOffset_); };
  InitializeMemoryBlocks();
  const uint32_t context = NewMemoryBlock(kContextBufferSize);
  EXPECT_EQ(cached(), context);
  EXPECT_EQ(NewMemoryBlock(kContextBufferSize), context);
  // The fill marks the block up to its last byte, so that the check after DisposeMemory can tell
  // that it was neither freed nor cleared. Asking for the same size again then gives the same
  // address.
  Board::FillBytes(Address(context), 0x5A, kContextBufferSize);
  DisposeMemory(context);
  EXPECT_EQ(Board::Load8(Address(context + kContextBufferSize - 1)), 0x5A);
  EXPECT_EQ(NewMemoryBlock(kContextBufferSize), context);
  EXPECT_EQ(LockMemory(context), context);
  UnlockMemory(context);

  // Only a request of the context buffer's size is served from the cache; a block of 100 bytes is
  // a separate one and is really disposed of.
  const uint32_t other = NewMemoryBlock(100);
  EXPECT_NE(other, context);
  EXPECT_EQ(InternalBlockSize(Address(other)) >= 100, true);
  DisposeMemory(other);

  DestroyMemoryBlocks();
  EXPECT_EQ(cached(), 0u);
  DestroyMemoryBlocks();  // nothing more to destroy
  // Destroying does not end the service: the next request of that size allocates and caches a
  // buffer afresh.
  EXPECT_NE(NewMemoryBlock(kContextBufferSize), 0u);
  EXPECT_NE(cached(), 0u);
  DestroyMemoryBlocks();

  // A request that cannot be met throws instead of answering 0, and Try hands back the exception
  // to compare.
  EXPECT_EQ(Try([] { NewMemoryBlock(0x7FFFFFF0u); }), iCannotAllocateMemory);
}

}  // namespace
