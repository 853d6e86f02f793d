// The simulator's image file keeps every indexical locator the boot is
// told of: its own by position, the other layers' by name; its stamp names
// the routines its code words were bound to.
#include "Environments/Windows/SystemImageFile.h"

#include <gtest/gtest.h>

namespace {

// Most significant byte first, whatever the host's own order: 0x01020304 gives 01 02 03 04. The
// casts keep the low eight bits of each shift and are needed because braces refuse a narrowing
// conversion.
std::vector<uint8_t> Word(uint32_t w) { return {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)}; }
void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

SystemImageFile AnImage() {
  SystemImageFile image;
  image.stamp = 0x01020304;
  image.volumeStart = 0x40000000;
  image.volume = {0xAA, 0xBB};
  image.symbols.multicodeSegment = Address(0x40000000);
  image.symbols.indexicalLocators[kSystemIndexical] = Address(0x40000260);
  // EXPECT and not ASSERT, because a failed ASSERT returns without a value and this function must
  // return the image.
  EXPECT_TRUE(AddOtherIndexicalLocator(image.symbols, "iDefaultCalendar", Address(0x40000300)));
  return image;
}

// The bytes as the layout gives them, by hand.
std::vector<uint8_t> AnImagesBytes() {
  std::vector<uint8_t> bytes;
  // Seven words, 28 bytes in all; the offsets in the refusal test below start from that size. The
  // cast on the count gives the braced list a single element type.
  for (uint32_t w : {kSystemImageFileMagic, 2u, 0x01020304u, 0x40000000u, 2u, 0x40000000u, uint32_t(kBootIndexicalCount)})
    Append(bytes, Word(w));
  // Each boot indexical has a slot by position, so one that AnImage leaves unset still takes up a
  // zero word.
  for (uint32_t i = 0; i < kBootIndexicalCount; ++i) Append(bytes, Word(i == kSystemIndexical ? 0x40000260 : 0));
  Append(bytes, Word(1));
  // The name's field is 48 bytes wide whatever the name's length: the 16 letters here are followed
  // by 32 zeros.
  std::vector<uint8_t> name(48, 0);
  const std::string calendar = "iDefaultCalendar";
  std::copy(calendar.begin(), calendar.end(), name.begin());
  Append(bytes, name);
  Append(bytes, Word(0x40000300));
  Append(bytes, {0xAA, 0xBB});
  return bytes;
}

TEST(SystemImageFileTest, TheOtherIndexicalsAreWrittenByNameAfterTheBootsOwnAndReadBack) {
  // Encoder and decoder are each held against the hand-made bytes, not against each other, so a
  // mistake they shared would still show.
  EXPECT_EQ(EncodeSystemImageFile(AnImage()), AnImagesBytes());
  std::string error;
  std::optional<SystemImageFile> read = DecodeSystemImageFile(AnImagesBytes(), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->volume, (std::vector<uint8_t>{0xAA, 0xBB}));
  EXPECT_EQ(read->symbols.indexicalLocators[kSystemIndexical], Address(0x40000260));
  EXPECT_EQ(read->symbols.otherIndexicalCount, 1u);
  EXPECT_EQ(OtherIndexicalLocator(read->symbols, "iDefaultCalendar"), Address(0x40000300));
}

TEST(SystemImageFileTest, MalformedOtherIndexicalsAreRefusedWithTheirReason) {
  // The count of named indexicals follows the 28 bytes of leading words and four bytes for each
  // boot slot; the first name starts right after that count.
  const size_t countAt = 28 + 4 * size_t(kBootIndexicalCount);
  const size_t nameAt = countAt + 4;
  const std::vector<uint8_t> whole = AnImagesBytes();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  } cases[] = {
      {"too many", AnImagesBytes(), "the system image names more indexicals than the boot keeps"},
      {"a count past the end", AnImagesBytes(), "the system image file is cut short or too long"},
      {"an empty name", AnImagesBytes(), "the system image file names an indexical badly"},
      {"a name filling its field", AnImagesBytes(), "the system image file names an indexical badly"},
      {"cut before the count", std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(countAt)),
       "the system image file is cut short or too long"},
  };
  // One above the limit, with a single entry present: the expected reason shows that the limit is
  // judged before the length.
  std::copy_n(Word(kMaxImageIndexicals + 1).begin(), 4, cases[0].bytes.begin() + std::ptrdiff_t(countAt));
  // A second entry would need 52 bytes, 48 of name and 4 of locator, but only the two volume bytes
  // remain after the first.
  std::copy_n(Word(2).begin(), 4, cases[1].bytes.begin() + std::ptrdiff_t(countAt));
  // A zero first byte makes the name empty even though its other letters are still there.
  cases[2].bytes[nameAt] = 0;
  // With all 48 bytes filled, no zero is left to end the name.
  std::fill_n(cases[3].bytes.begin() + std::ptrdiff_t(nameAt), 48, 'x');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh for each case, so an earlier case's message cannot satisfy the comparison.
    std::string error;
    EXPECT_FALSE(DecodeSystemImageFile(c.bytes, error));
    EXPECT_EQ(error, c.error);
  }
}

// The stamp follows every routine name and code word the image was bound
// against: a program that entered any routine otherwise refuses the file.
TEST(SystemImageFileTest, TheStampChangesWithAnyRoutineNameOrCodeWord) {
  const std::map<std::string, CodeWord> bound = {{"Object_Implements", SystemCode(270)},
                                                 {"Semaphore_RunSoon", SystemCode(320)}};
  const uint32_t stamp = SystemImageBuildStamp(bound);
  // An equal map built separately gives the same stamp, so the stamp rests on the contents alone.
  EXPECT_EQ(SystemImageBuildStamp(std::map<std::string, CodeWord>(bound)), stamp);
  // In the case of the moved letter, the two names joined read the same as before and the code
  // words are unchanged, so the stamp has to depend on where each name ends.
  struct Case {
    const char* what;
    std::map<std::string, CodeWord> routines;
  } cases[] = {
      {"another code word", {{"Object_Implements", SystemCode(271)}, {"Semaphore_RunSoon", SystemCode(320)}}},
      {"another name", {{"Object_Implement", SystemCode(270)}, {"Semaphore_RunSoon", SystemCode(320)}}},
      {"a routine more",
       {{"Object_Implements", SystemCode(270)}, {"Semaphore_RunSoon", SystemCode(320)}, {"X_Y", SystemCode(9)}}},
      {"a routine less", {{"Object_Implements", SystemCode(270)}}},
      {"a name's letters moved to the next", {{"Object_ImplementsS", SystemCode(270)}, {"emaphore_RunSoon", SystemCode(320)}}},
      {"none", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(SystemImageBuildStamp(c.routines), stamp);
  }
}

TEST(SystemImageFileTest, BytesThatAreNoLinkedImageGiveNoFile) {
  std::string error;
  EXPECT_FALSE(SystemImageFileFromObject({'n', 'o', 't'}, error));
  EXPECT_NE(error, "");
}

}  // namespace
