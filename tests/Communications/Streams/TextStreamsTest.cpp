// Readers and writers over text objects: characters to bytes and back, in
// windows and drains of the buffer's size.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "Communications/Streams/TextReader.h"
#include "Communications/Streams/TextWriter.h"
#include "StreamClassWorld.h"

namespace {

// The base world is built first, so the Reader and Writer classes named here as superclasses
// already exist. The text writer has a word count of its own, while the text reader makes do with
// the Reader's fields.
class TextStreamsTest : public ::testing::Test, protected StreamClassWorld {
 protected:
  TextStreamsTest() {
    Define(kTextReaderClass, {kReaderClass.Value(), 1}, TextReaderOperations(), reader_fields::kFixedWords);
    Define(kTextWriterClass, {kWriterClass.Value(), 1}, TextWriterOperations(), kTextWriterFixedWords);
  }
  static RAMReference TextOf(const std::u16string& characters) {
    return NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
  }
  static std::u16string CharactersOf(RAMReference text) {
    // The length is taken first because the copy fills a buffer that must already have room for
    // the whole range.
    TextRange range{0, HasText_TextLength(text)};
    std::u16string characters(range.length, u'\0');
    CopyTextRangeToBuffer(text, &range, characters.data());
    return characters;
  }
};

TEST_F(TextStreamsTest, ATextReaderGivesEachCharacterAsAByte) {
  // U+00E9 and U+00FF fit in a byte and pass unchanged; U+20AC does not and is expected as '?'.
  // With the 600 letters there are 605 characters, more than two windows of 240.
  std::u16string characters = u"ab\u00e9\u20ac\u00ff";
  for (int i = 0; i < 600; ++i) characters.push_back(char16_t(u'a' + i % 26));
  const RAMReference reader = NewTextReader(TextOf(characters));
  // Open and Close neither reset nor end it.
  ObjectMethod(reader.Value(), kStreamOpenOperation, Arguments(0u, 1u));
  uint8_t first[3];
  ASSERT_EQ(Reader_GetBytes(reader, first, 3), 3u);
  ObjectMethod(reader.Value(), kStreamCloseOperation);
  std::vector<uint8_t> expected;
  for (char16_t c : characters.substr(3)) expected.push_back(c < 0x100 ? uint8_t(c) : uint8_t('?'));
  EXPECT_EQ(std::vector<uint8_t>(first, first + 3), (std::vector<uint8_t>{'a', 'b', 0xE9}));
  EXPECT_EQ(ReadAll(reader, 100), expected);
  // Windows are at most 240 bytes, positions are character indexes.
  EXPECT_LE(ReadWordField(reader, reader_fields::kHighPosition) - ReadWordField(reader, reader_fields::kLowPosition),
            kReaderBufferBytes);
  EXPECT_EQ(ReadWordField(reader, reader_fields::kHighPosition), characters.size());
  EXPECT_TRUE(ReadAll(NewTextReader(TextOf(u""))).empty());
}

TEST_F(TextStreamsTest, ATextWriterAppendsEachByteAsACharacter) {
  const RAMReference text = TextOf(u"x");
  const RAMReference writer = NewTextWriter(text);
  std::vector<uint8_t> bytes = {0xE9, 0x00, 0x7F};
  // The counter wraps at 256, so every byte value occurs, and the zero bytes show that the count
  // and not a terminator sets the length.
  for (int i = 0; i < 500; ++i) bytes.push_back(uint8_t(i));
  Writer_PutBytes(writer, bytes.data(), uint32_t(bytes.size()));
  // Only whole drains have reached the text before the flush.
  EXPECT_LT(HasText_TextLength(text), 1 + bytes.size());
  Writer_FlushWriter(writer);
  std::u16string expected = u"x";
  for (uint8_t b : bytes) expected.push_back(char16_t(b));
  EXPECT_EQ(CharactersOf(text), expected);
  // A byte put after a flush must land behind the text already there, neither replacing it nor
  // repeating it.
  Writer_PutByte(writer, 'z');
  Writer_FlushWriter(writer);
  EXPECT_EQ(CharactersOf(text), expected + u"z");
}

}  // namespace
