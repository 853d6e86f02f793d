#include "Tools/CommonTools/Shared/ByteWeb.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Tools/CommonTools/Shared/BitAccumulator.h"
#include "Tools/CommonTools/Shared/CaptureStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Contents(const ByteWeb& web) {
  MemoryStream stream;
  uint32_t count = web.writeTo(stream.get());
  std::string text = stream.text();
  EXPECT_EQ(count, text.size());
  return Bytes(text.begin(), text.end());
}

TEST(ByteWeb, ByteOrders) {
  ByteWeb big(1), little(0);
  for (ByteWeb* web : {&big, &little}) {
    web->emitWord(0x01020304);
    web->emitHalfword(0x0506);
    web->emitByte(7);
  }
  EXPECT_EQ(Contents(big), (Bytes{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Contents(little), (Bytes{4, 3, 2, 1, 6, 5, 7}));
  EXPECT_EQ(big.bytesWritten(), 7u);
}

TEST(ByteWeb, BNums) {
  struct Case {
    int32_t value;
    Bytes big;
    Bytes little;
  } cases[] = {
      {0, {0x00}, {0x00}},
      {239, {0xEF}, {0xEF}},
      {240, {0xF8, 0x00, 0xF0}, {0xF8, 0xF0, 0x00}},
      {-1, {0xF8, 0xFF, 0xFF}, {0xF8, 0xFF, 0xFF}},
      {-32768, {0xF8, 0x80, 0x00}, {0xF8, 0x00, 0x80}},
      {32767, {0xF8, 0x7F, 0xFF}, {0xF8, 0xFF, 0x7F}},
      {32768, {0xFA, 0x00, 0x00, 0x80, 0x00}, {0xFA, 0x00, 0x80, 0x00, 0x00}},
      {-32769, {0xFA, 0xFF, 0xFF, 0x7F, 0xFF}, {0xFA, 0xFF, 0x7F, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    ByteWeb big(1), little(0);
    big.emitBNum(c.value);
    little.emitBNum(c.value);
    EXPECT_EQ(Contents(big), c.big) << c.value;
    EXPECT_EQ(Contents(little), c.little) << c.value;
  }
  EXPECT_EQ(bnumSizeClass(239), 0);
  EXPECT_EQ(bnumSizeClass(-1), 2);
  EXPECT_EQ(bnumSizeClass(0x7FFFFFFF), 4);
}

TEST(ByteWeb, ChunksFillAndFollow) {
  ByteWeb web(1, 4);
  Bytes expected;
  for (uint8_t i = 1; i <= 10; ++i) {
    web.emitByte(i);
    expected.push_back(i);
  }
  const char block[] = "abcdefghijk";
  web.emitBytes(block, 11);
  expected.insert(expected.end(), block, block + 11);
  web.emitZeros(3);
  expected.insert(expected.end(), 3, 0);
  EXPECT_EQ(Contents(web), expected);
  EXPECT_EQ(web.bytesWritten(), 24u);

  ByteWeb copy(0, 8);
  copy.emitByte(0xEE);
  copy.emitWeb(web);
  expected.insert(expected.begin(), 0xEE);
  EXPECT_EQ(Contents(copy), expected);
}

TEST(ByteWeb, ExactlyOneFullChunk) {
  ByteWeb web(1, 4);
  web.emitWord(0xA1B2C3D4);
  EXPECT_EQ(Contents(web), (Bytes{0xA1, 0xB2, 0xC3, 0xD4})) << "the empty chunk after it adds nothing";
}

TEST(ByteWeb, Alignment) {
  ByteWeb web(1);
  web.emitZeros(5);
  web.alignWord();
  EXPECT_EQ(web.bytesWritten(), 8u);
  web.alignWord();
  EXPECT_EQ(web.bytesWritten(), 8u);
  web.emitByte(1);
  web.alignHalfword();
  EXPECT_EQ(web.bytesWritten(), 10u);
  web.alignDoubleword();
  EXPECT_EQ(web.bytesWritten(), 16u);
  web.alignTo128();
  EXPECT_EQ(web.bytesWritten(), 128u);
}

TEST(ByteWeb, PatchStraddlingTwoChunks) {
  for (uint32_t order : {1u, 0u}) {
    ByteWeb web(order, 8);
    web.emitZeros(6);
    ByteWebPosition word;
    web.reserveWord(word, true);  // the last 2 bytes of the first chunk and 2 of the next
    EXPECT_EQ(word.byteOrder, order);
    web.emitHalfword(0xFFFF);
    web.patchWord(word, 0x11223344);
    Bytes expected = order ? Bytes{0, 0, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0xFF, 0xFF}
                           : Bytes{0, 0, 0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 0xFF, 0xFF};
    EXPECT_EQ(Contents(web), expected);
  }
}

TEST(ByteWeb, PatchesAtAnOffset) {
  ByteWeb web(1, 16);
  ByteWebPosition start, end, header;
  web.markPosition(start);
  web.emitZeros(4);
  web.reserveBytes(header, 14);  // web bytes 4..17, over the end of the first chunk
  web.emitZeros(5);
  web.markPosition(end);
  EXPECT_EQ(web.offsetOf(start, end), 23);
  EXPECT_EQ(web.offsetOf(end, start), -23);
  web.patchDistance(header, start, end, 4, 3);  // 26 at web bytes 8..11
  web.patchHalfword(header, 0xABCD, 11);        // web bytes 15 and 16: straddles
  web.patchWord(header, 0x01020304, 12);        // starts in the second chunk
  web.patchByte(header, 0x5A);
  Bytes expected(23, 0);
  expected[4] = 0x5A;
  expected[11] = 26;
  expected[15] = 0xAB;
  expected[16] = 0x01;  // the word overwrote the halfword's second byte
  expected[17] = 0x02;
  expected[18] = 0x03;
  expected[19] = 0x04;
  EXPECT_EQ(Contents(web), expected);
  EXPECT_DEATH(web.patchWord(header, 0, 16), "offset < chunkSize");
}

TEST(ByteWeb, SeekOverwrites) {
  ByteWeb web(1, 4);
  web.emitZeros(2);
  ByteWebPosition place;
  web.markPosition(place);
  web.emitZeros(6);
  ByteWebPosition end;
  web.markPosition(end);
  web.seek(place);
  EXPECT_EQ(web.bytesWritten(), 2u);
  web.emitWord(0x01020304);  // runs into the following chunk
  web.seek(end);
  EXPECT_EQ(web.bytesWritten(), 8u);
  EXPECT_EQ(Contents(web), (Bytes{0, 0, 1, 2, 3, 4, 0, 0}));
}

TEST(BitAccumulator, Bits) {
  BitAccumulator bits;
  bits.addBit(1);
  bits.addBit(0);
  bits.addBit(1);
  bits.addBits(0, 5);
  EXPECT_EQ(bits.completedBytes().count(), 1u);
  EXPECT_EQ(bits.completedBytes().at(1), 0xA0u);
  EXPECT_EQ(bits.nextBitToFill(), 7) << "the byte being filled is empty";
  ByteWeb web(1);
  web.emitBits(bits);
  EXPECT_EQ(Contents(web), (Bytes{0xA0}));

  BitAccumulator ones;
  ones.addBits(1, 3);
  EXPECT_EQ(ones.fillingByte(), 0xE0u);
  EXPECT_EQ(ones.nextBitToFill(), 4);
  ones.addBits(1, 7);  // crosses into a second byte
  EXPECT_EQ(ones.completedBytes().at(1), 0xFFu);
  EXPECT_EQ(ones.fillingByte(), 0xC0u);
  EXPECT_EQ(ones.nextBitToFill(), 5);
  ByteWeb partial(1);
  partial.emitBits(ones);
  EXPECT_EQ(Contents(partial), (Bytes{0xFF, 0xC0}));

  BitAccumulator two;
  two.addBits(1, 16);
  ByteWeb whole(1);
  whole.emitBits(two);
  EXPECT_EQ(Contents(whole), (Bytes{0xFF, 0xFF})) << "no bit of a third byte: two bytes";
}

TEST(ImageCursor, BigEndianReads) {
  alignas(4) const uint8_t image[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF};
  const uint8_t* cursor = image;
  EXPECT_EQ(readBigEndianWord(cursor), 0x12345678u);
  EXPECT_EQ(readBigEndianHalfword(cursor), 0x9ABCu);
  alignCursorToWord(cursor);
  EXPECT_EQ(cursor, image + 8);
  EXPECT_EQ(bigEndianWordAt(cursor), 0xDEADBEEFu);
  cursor = image + 1;
  alignCursorToHalfword(cursor);
  EXPECT_EQ(cursor, image + 2);
  alignCursorToHalfword(cursor);
  EXPECT_EQ(cursor, image + 2);
}

}  // namespace
