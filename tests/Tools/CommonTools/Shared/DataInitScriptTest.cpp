/*
 * Pins the exact bytes that a DataInitScript writes, together with the target offset, which counts
 * the initialized data an operation covers and not the script's own length. Most tests build a
 * fresh script through its emit calls, flatten it with Contents and compare it with a byte vector
 * written out by hand. The order of calls matters within one script, because a prefixed name is
 * stored relative to the name before it. The container tests go through emit and read, and the one
 * on refused containers replaces the assertion reporter for its duration and collects the messages
 * in a vector at namespace scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Shared/CaptureStream.h"
#include "Tools/CommonTools/Shared/DataInitScript.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/Assertion.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Goes through a std::string built from the stream, which keeps embedded zero bytes, so scripts
// full of zeros compare at their whole length.
Bytes Contents(const ByteWeb& web) {
  MemoryStream stream;
  web.writeTo(stream.get());
  std::string text = stream.text();
  return Bytes(text.begin(), text.end());
}

Bytes Contents(const DataInitScript& script) { return Contents(script.bytes()); }

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// An empty part adds nothing, which lets a caller include a byte conditionally by passing Bytes{}.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The high four bits of the opcode byte hold the count code and the low four the operation, 2
// here. A count in the table needs no further bytes: 24 has code 12 and becomes 0xC2. Other counts
// follow the opcode in one, two or four bytes, high byte first: 7 gives D2 07, 300 gives E2 01 2C.
// Zero is not in the table and takes the one-byte form.
TEST(DataInitScript, AdvanceChoosesTheShortestCountForm) {
  struct Case {
    uint32_t count;
    Bytes bytes;
  } cases[] = {
      {4, {0x42}},
      {1, {0x12}},
      {24, {0xC2}},
      {7, {0xD2, 0x07}},
      {0, {0xD2, 0x00}},
      {255, {0xD2, 0xFF}},
      {256, {0xE2, 0x01, 0x00}},
      {300, {0xE2, 0x01, 0x2C}},
      {65535, {0xE2, 0xFF, 0xFF}},
      {65536, {0xF2, 0x00, 0x01, 0x00, 0x00}},
      {70000, {0xF2, 0x00, 0x01, 0x11, 0x70}},
  };
  for (const Case& c : cases) {
    DataInitScript script;
    script.emitAdvance(c.count);
    EXPECT_EQ(Contents(script), c.bytes) << c.count;
    EXPECT_EQ(script.targetOffset(), c.count);
  }
  // The word form must match emitAdvance(4), the first case above.
  DataInitScript word;
  word.emitAdvanceWord();
  EXPECT_EQ(Contents(word), Bytes{0x42});
}

// Codes 1 to 12 map to counts and back. Codes outside that range give 0, and a count between
// entries, such as 9, gets the code for a count in a following byte.
TEST(DataInitScript, CountCodesOfTheTable) {
  const uint32_t counts[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24};
  for (uint8_t code = 1; code <= 12; ++code) {
    EXPECT_EQ(DataInitScript::countOfCode(code), counts[code - 1]);
    EXPECT_EQ(DataInitScript::countCodeFor(counts[code - 1]), code);
  }
  EXPECT_EQ(DataInitScript::countOfCode(0), 0u);
  EXPECT_EQ(DataInitScript::countOfCode(13), 0u);
  EXPECT_EQ(DataInitScript::countCodeFor(9), CountCodeByte);
}

TEST(DataInitScript, StoresAndRelocations) {
  DataInitScript script;
  const uint8_t one = 0xAB;
  script.emitCopyBytes(&one, 1);
  script.emitSetByte(0x5A);
  script.emitSetHalfword(0x1234);
  script.emitSetWord(0x12345678);
  // Relocation numbers have their own variable form: 100 fits in one byte, 1000 needs the marker
  // F8 and a halfword, 100000 needs FA and a word. A negative number never takes the one-byte
  // form, so -5 is stored as F8 FF FB.
  script.emitRelocateGlobal(100);
  script.emitRelocateGlobal(1000);
  script.emitRelocateGlobal(100000);
  script.emitRelocateCode(-5);
  script.emitRelocateAddendGlobal(8);
  EXPECT_EQ(Contents(script), (Bytes{
                                  0xF1, 0x00, 0x00, 0x00, 0x01, 0xAB,  // copy uses the word count even for one
                                  0x14, 0x5A,                          // set byte
                                  0x15, 0x12, 0x34,                    // set halfword
                                  0x16, 0x12, 0x34, 0x56, 0x78,        // set word
                                  0x19, 0x64,                          // relocate global 100
                                  0x19, 0xF8, 0x03, 0xE8,              // 1000
                                  0x19, 0xFA, 0x00, 0x01, 0x86, 0xA0,  // 100000
                                  0x1A, 0xF8, 0xFF, 0xFB,              // relocate code -5
                                  0x1F, 0x08,                          // relocate addend global
                              }));
  // One copied byte, a byte, a halfword and a word make 8, and the five relocations cover a word
  // each, so the offset is 28. Reset returns it to 0 but adds to the script.
  EXPECT_EQ(script.targetOffset(), 1u + 1 + 2 + 4 + 4 * 5);
  script.emitReset();
  EXPECT_EQ(script.targetOffset(), 0u);
  EXPECT_EQ(Contents(script).back(), SpecialOpCodeReset);
}

// The optional flag is the high bit of the kind byte, so kind 2 becomes 0x82. The action decides
// how far the target moves: a stored word adds 4 and a stored halfword 2, which gives 6.
TEST(DataInitScript, RelocateEntryWithoutPrefix) {
  DataInitScript script;
  script.initializeGlobal(BaseKindClass, true, "Sys", 5, 1, ActionStoreWord);
  script.initializeGlobal(BaseKindOperation, false, "Sys", 300, 2, ActionStoreHalfword);
  EXPECT_EQ(Contents(script), Join({{0x1C, 0xF1, 0x82, 3},
                                    Text("Sys"),
                                    {5, 1, 4},
                                    {0x1C, 0xF1, 0x03, 3},
                                    Text("Sys"),
                                    {0xF8, 0x01, 0x2C, 2, 2}}));
  EXPECT_EQ(script.targetOffset(), 6u);
}

// A length up to 127 is a single byte. From 128 on, the byte 128 comes first and the real length
// follows, so 255 is written as 128, 255. ActionNone leaves the target offset alone.
TEST(DataInitScript, LongNamesTakeTheEscapedLength) {
  std::string name127(127, 'a'), name128(128, 'b'), name255(255, 'c');
  DataInitScript script;
  script.initializeGlobal(BaseKindNone, false, name127.c_str(), 0, 1, ActionNone);
  script.initializeGlobal(BaseKindNone, false, name128.c_str(), 0, 1, ActionNone);
  script.initializeGlobal(BaseKindNone, false, name255.c_str(), 0, 1, ActionNone);
  EXPECT_EQ(Contents(script), Join({{0x1C, 0xF1, 0, 127},
                                    Text(name127),
                                    {0, 1, 0},
                                    {0x1C, 0xF1, 0, 128, 128},
                                    Text(name128),
                                    {0, 1, 0},
                                    {0x1C, 0xF1, 0, 128, 255},
                                    Text(name255),
                                    {0, 1, 0}}));
  EXPECT_EQ(script.targetOffset(), 0u);
}

// The first name under a prefix is written in full. Each later one says how many characters to
// drop from the end of the previous name, as 0xC0 plus that number, and then gives the length and
// text to add. After P_A, C1 2 BC drops the A and adds BC; C2 1 D then drops BC. Clearing the
// prefix also returns to full names.
TEST(DataInitScript, PrefixedNamesAreCompressed) {
  DataInitScript script;
  script.setNamePrefix("P_");
  script.initializeGlobal(BaseKindClass, false, "A", 1, 1, ActionStoreWord);
  script.initializeGlobal(BaseKindClass, false, "BC", 2, 1, ActionStoreWord);
  script.initializeGlobal(BaseKindClass, false, "D", 3, 1, ActionStoreWord);
  // A new prefix starts over with a full name.
  script.setNamePrefix("Q");
  script.initializeGlobal(BaseKindClass, false, "E", 4, 1, ActionStoreWord);
  script.setNamePrefix(nullptr);
  script.initializeGlobal(BaseKindClass, false, "F", 5, 1, ActionStoreWord);
  EXPECT_EQ(Contents(script), (Bytes{0x1C, 0xF1, 2, 3,    'P', '_', 'A', 1, 1, 4,  //
                                     0x1C, 0xF1, 2, 0xC1, 2,   'B', 'C', 2, 1, 4,  // reads back as P_BC
                                     0x1C, 0xF1, 2, 0xC2, 1,   'D', 3,   1, 4,     //
                                     0x1C, 0xF1, 2, 2,    'Q', 'E', 4,   1, 4,     //
                                     0x1C, 0xF1, 2, 1,    'F', 5,   1,   4}));
  EXPECT_EQ(script.targetOffset(), 20u);
}

// The drop count has six bits, so 63 is the largest and gives 0xFF. After a suffix of 64 the next
// name is written in full as P_B, and compression resumes from there with C1 for C.
TEST(DataInitScript, SuffixTooLongToDropIsFollowedByAFullName) {
  for (size_t length : {63u, 64u, 200u}) {
    std::string suffix(length, 'x');
    DataInitScript script;
    script.setNamePrefix("P_");
    script.initializeGlobal(BaseKindNone, false, suffix.c_str(), 0, 1, ActionNone);
    script.initializeGlobal(BaseKindNone, false, "B", 0, 1, ActionNone);
    script.initializeGlobal(BaseKindNone, false, "C", 0, 1, ActionNone);
    Bytes first = Join({{0x1C, 0xF1, 0},
                        length + 2 >= 128 ? Bytes{128} : Bytes{},
                        {uint8_t(length + 2), 'P', '_'},
                        Text(suffix),
                        {0, 1, 0}});
    Bytes second = length <= 63 ? Bytes{0x1C, 0xF1, 0, uint8_t(0xC0 + length), 1, 'B', 0, 1, 0}
                                : Bytes{0x1C, 0xF1, 0, 3, 'P', '_', 'B', 0, 1, 0};
    EXPECT_EQ(Contents(script), Join({first, second, {0x1C, 0xF1, 0, 0xC1, 1, 'C', 0, 1, 0}})) << length;
  }
}

// The at form puts @ between prefix and name, and the @ counts as part of the suffix: after P_@Op
// the next entry drops three characters. Both names of a pair join the same chain, so YZ is stored
// relative to X. Storing a transition vector moves the target by 8 and a check by nothing, hence 4
// + 8.
TEST(DataInitScript, AtNamesAndRelocatePairs) {
  DataInitScript script;
  script.setNamePrefix("P_");
  script.initializeGlobalAtName(BaseKindOperation, true, "Op", 7, 1, ActionStoreWord);
  script.initializeGlobal(BaseKindPatchedOperationTransitionVector, "X", 1, 1, BaseKindOperation, "YZ", 2, 3,
                          ActionStoreTransitionVector);
  script.initializeGlobalAtName(BaseKindClass, "A", 1, 1, BaseKindClass, "B", 2, 1, ActionCheck);
  EXPECT_EQ(Contents(script), (Bytes{0x1C, 0xF1, 0x83, 5, 'P', '_', '@', 'O', 'p', 7, 1,
                                     4,  // optional bit set
                                         // the pair: no optional bit, no action on the first entry
                                     0x1E, 0xF0, 13, 0xC3, 1, 'X', 1, 1, 0xF1, 3, 0xC1, 2, 'Y', 'Z', 2, 3, 17,  //
                                     0x1E, 0xF0, 2, 0xC2, 2, '@', 'A', 1, 1, 0xF1, 2, 0xC2, 2, '@', 'B', 2, 1, 18}));
  EXPECT_EQ(script.targetOffset(), 4u + 8u);
}

// The entry is already in the script when the error is reported, and the target offset does not
// move.
TEST(DataInitScript, UnknownActionIsReportedAfterTheEntry) {
  testsupport::OutputCapture capture;
  DataInitScript script;
  script.initializeGlobal(BaseKindNone, false, "N", 9, 1, 3);
  EXPECT_EQ(Contents(script), (Bytes{0x1C, 0xF1, 0, 1, 'N', 9, 1, 3}));
  EXPECT_EQ(script.targetOffset(), 0u);
  EXPECT_EQ(capture.text(), "Error: unknown kind in initializeGlobal\n");
  EXPECT_TRUE(toolRun().errorReported);
}

// The prefix counts towards the limit, so 253 of the 260 characters remain. The message shows the
// uncut name. The kept suffix is longer than 63, so the next name is written in full.
TEST(DataInitScript, NameBeyond255CharactersIsReportedAndCut) {
  testsupport::OutputCapture capture;
  std::string suffix(260, 'n');
  DataInitScript script;
  script.setNamePrefix("P_");
  script.initializeGlobal(BaseKindNone, false, suffix.c_str(), 0, 1, ActionNone);
  script.initializeGlobal(BaseKindNone, false, "B", 0, 1, ActionNone);
  EXPECT_EQ(Contents(script), Join({{0x1C, 0xF1, 0, 128, 255, 'P', '_'},
                                    Text(std::string(253, 'n')),
                                    {0, 1, 0},
                                    {0x1C, 0xF1, 0, 3, 'P', '_', 'B', 0, 1, 0}}));
  EXPECT_EQ(capture.text(), "Error: name too long for a data-initialization script: P_" + suffix + "\n");
}

// The stored length counts the End byte, so even an empty script has length 1.
TEST(DataInitScript, EmptyScriptInItsContainer) {
  DataInitScript script;
  ByteWeb web(1);
  script.emit(web);
  EXPECT_EQ(Contents(web), (Bytes{0, 0, 0, 1, 0}));
}

TEST(DataInitScript, ContainerRoundTripAcrossChunks) {
  Bytes data(3000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  DataInitScript script;
  script.emitAdvance(300);
  script.emitCopyBytes(data.data(), static_cast<uint32_t>(data.size()));
  script.setNamePrefix("Pkg_");
  script.initializeGlobal(BaseKindClass, false, "A", 1, 1, ActionStoreWord);
  ByteWeb web(1);
  web.emitByte(0xEE);  // the container need not start the image
  script.emit(web);
  web.emitByte(0x77);
  Bytes image = Contents(web);
  uint32_t length = script.length();
  // The script's own length leaves out the length word and the End byte. Here it is 3 for the
  // advance, 5 + 3000 for the copy and 12 for the global, 3020 in all, so the container stores
  // 3021.
  ASSERT_EQ(image.size(), 1 + 4 + length + 1 + 1);
  EXPECT_EQ(Bytes(image.begin() + 1, image.begin() + 5),
            (Bytes{uint8_t((length + 1) >> 24), uint8_t((length + 1) >> 16), uint8_t((length + 1) >> 8),
                   uint8_t(length + 1)}));

  DataInitScript copy;
  const uint8_t* cursor = image.data() + 1;
  EXPECT_TRUE(copy.read(cursor, image.data() + image.size()));
  EXPECT_EQ(cursor, image.data() + image.size() - 1) << "the cursor ends after the End byte";
  EXPECT_EQ(Contents(copy), Contents(script));
}

// Shared between RecordAssertion and the test below, which clears it before use.
std::vector<std::string> assertions;
void RecordAssertion(const char* text, const char*, int) { assertions.push_back(text); }

TEST(DataInitScript, CorruptContainersAreRefused) {
  AssertionReporter previous = SetAssertionReporter(RecordAssertion);
  assertions.clear();
  // Without its End byte.
  Bytes noEnd{0, 0, 0, 3, 0x42, 0x42, 0x42};
  DataInitScript script;
  const uint8_t* cursor = noEnd.data();
  EXPECT_FALSE(script.read(cursor));
  // A length running past the image is refused before anything is read.
  Bytes tooLong{0x00, 0x10, 0x00, 0x00, 0x42, 0x00};
  DataInitScript other;
  cursor = tooLong.data();
  // The length word asks for 0x100000 bytes where two follow. The script must stay empty, as the
  // length check after this shows.
  EXPECT_FALSE(other.read(cursor, tooLong.data() + tooLong.size()));
  EXPECT_EQ(other.length(), 0u);
  // Three bytes cannot even hold the length word.
  Bytes truncated{0, 0, 0};
  cursor = truncated.data();
  EXPECT_FALSE(other.read(cursor, truncated.data() + truncated.size()));
  SetAssertionReporter(previous);
  EXPECT_EQ(assertions, (std::vector<std::string>{"byte == SpecialOpCodeScriptEnd", "script container inside its image",
                                                  "script container inside its image"}));
}

// Two kinds may share a name, as Intrinsic2 does with Intrinsic. A number without a kind gives
// null, so callers have to check before printing.
TEST(DataInitScript, BaseKindNames) {
  EXPECT_STREQ(dataInitBaseKindName(BaseKindNone), "None");
  EXPECT_STREQ(dataInitBaseKindName(BaseKindIntrinsic2), "Intrinsic");
  EXPECT_STREQ(dataInitBaseKindName(BaseKindPatchedIntrinsicTransitionVector), "PatchedIntrinsicTransitionVector");
  EXPECT_EQ(dataInitBaseKindName(16), nullptr);
}

}  // namespace
