// Data items and the size classes of numbers.
#include <gtest/gtest.h>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/Data.h"
#include "Tools/CommonTools/Shared/EmitContext.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"
#include "Tools/CommonTools/Shared/SizeClasses.h"
#include "Tools/CommonTools/Shared/WebBytes.h"

namespace {

// The bnum form takes 8 bits up to 239, 24 bits for 240 and for small negative numbers, and 40
// bits beyond a signed halfword, as for 40000. The operand classes depend on signedness: 7 is
// class 2 when signed and 1 when not. They also have a fifth class for values outside 24 signed
// bits, so 8388608 is class 5 while -8388608 is still 4.
TEST(SizeClasses, Boundaries) {
  struct {
    int32_t value;
    int bnum, bits, signedClass, operandSigned, operandUnsigned;
  } cases[] = {
      {0, 0, 8, 0, 0, 0},           {239, 0, 8, 3, 3, 3},        {240, 2, 24, 3, 3, 3},
      {-1, 2, 24, 1, 2, 2},         {40000, 4, 40, 4, 4, 4},     {7, 0, 8, 1, 2, 1},
      {-8, 2, 24, 1, 2, 2},         {-129, 2, 24, 3, 3, 3},      {-32768, 2, 24, 3, 3, 3},
      {8388608, 4, 40, 4, 5, 5},    {-8388608, 4, 40, 4, 4, 4},  {15, 0, 8, 2, 2, 1},
  };
  for (auto& c : cases) {
    EXPECT_EQ(bnumSizeClass(c.value), c.bnum) << c.value;
    EXPECT_EQ(bnumEncodedBits(c.value), c.bits) << c.value;
    EXPECT_EQ(signedSizeClass(c.value), c.signedClass) << c.value;
    EXPECT_EQ(operandSizeClass(c.value, true), c.operandSigned) << c.value;
    EXPECT_EQ(operandSizeClass(c.value, false), c.operandUnsigned) << c.value;
  }
  EXPECT_EQ(unsignedSizeClass(0), 0);
  EXPECT_EQ(unsignedSizeClass(31), 1);
  EXPECT_EQ(unsignedSizeClass(32), 2);
  EXPECT_EQ(unsignedSizeClass(65535), 2);
  EXPECT_EQ(unsignedSizeClass(65536), 3);
}

// A representation whose contents are a run of bytes.
class Bytes : public DataRepresentation {
 public:
  // The base is built without a length; length and kindByte are set here because the default body
  // writes both.
  Bytes(int32_t kind, int32_t key, int32_t size) : DataRepresentation(0), kindValue(kind), keyValue(key) {
    length = size;
    kindByte = kind;
  }
  int32_t kind() const override { return kindValue; }
  int32_t key() const override { return keyValue; }
  // Only notes the length it was given, so a test can see that Data::append handed the other
  // representation on.
  void append(DataRepresentation* other) override { appended += other->length; }
  void emitKind(ByteWeb& web) override { web.emitByte(static_cast<uint8_t>(kindValue)); }
  int32_t appended = 0;

 private:
  int32_t kindValue, keyValue;
};

// The tests delete only the Data, never the array or the representation inside it.
Data* OneRepresentation(int32_t kind, int32_t key, int32_t length) {
  return new Data(1, new DataRepresentation*[1]{new Bytes(kind, key, length)});
}

TEST(Data, AppendPutsTheOtherAfterThisOne) {
  Data* first = OneRepresentation(7, 0, 12);
  Data* second = OneRepresentation(7, 0, 8);
  // Set before the append, because the second item takes over the index of the first along with an
  // offset equal to the first one's old length, 12.
  first->setIndex(3);
  first->append(second);
  EXPECT_EQ(first->dataRepresentations[0]->length, 20);
  EXPECT_EQ(second->offset, 12u);
  EXPECT_EQ(second->getIndex(), 3u);
  EXPECT_EQ(static_cast<Bytes*>(first->dataRepresentations[0])->appended, 8);
  delete first;
  delete second;
}

TEST(Data, KindAndKeyOfNoneOneAndSeveral) {
  Data empty(0, nullptr);
  EXPECT_EQ(empty.kind(), 0);
  EXPECT_EQ(empty.key(), 0);
  Data* one = OneRepresentation(5, 9, 1);
  EXPECT_EQ(one->kind(), 5);
  EXPECT_EQ(one->key(), 9);
  delete one;
  // Two representations give -1 even though their kinds and keys agree.
  Data several(2, new DataRepresentation*[2]{new Bytes(5, 1, 1), new Bytes(5, 1, 1)});
  EXPECT_EQ(several.kind(), -1);
  EXPECT_EQ(several.key(), -1);
}

TEST(Data, RecordsAreSteppedOverByTheirLengths) {
  // Two items: one with two representations (lengths 7 and 5), one with none.
  const uint8_t bytes[] = {0, 0, 0, 2, 9, 0, 0, 0, 7, 0xAA, 0xBB, 4, 0, 0, 0, 5, 0, 0, 0, 0};
  bool damaged = false;
  // Both items read through this one cursor, so they must be built in record order. A length
  // counts from the kind byte: 9, the length word, AA and BB make 7. The steps are 4 + 7 + 5 for
  // the first item and 4 for the second, all 20 bytes.
  RecordCursor record(bytes, bytes + sizeof bytes, &damaged);
  Data first(1, record);
  EXPECT_EQ(first.nRepresentations, 2u);
  EXPECT_EQ(first.kind(), -1);
  Data second(2, record);
  EXPECT_EQ(second.nRepresentations, 0u);
  EXPECT_FALSE(damaged);
  EXPECT_EQ(record.remaining(), 0u);
  // A length that does not cover its own header is damage, not a loop.
  const uint8_t bad[] = {0, 0, 0, 1, 9, 0, 0, 0, 2};
  RecordCursor badRecord(bad, bad + sizeof bad, &damaged);
  Data broken(1, badRecord);
  EXPECT_TRUE(damaged);
}

TEST(Data, EmitPatchesEachRepresentationsLength) {
  Data* item = OneRepresentation(6, 0, 3);
  ByteWeb web(1);
  // The length of 10 is the kind byte, the length word and a body of five bytes. The 3 at the end
  // is the representation's own length, not an emitted size.
  item->emit(EmitContext{}, web);
  // Count, kind byte, length from the kind byte, then the default body:
  // the stored kind byte and the length word.
  EXPECT_EQ(WebBytes(web), (std::vector<uint8_t>{0, 0, 0, 1, 6, 0, 0, 0, 10, 6, 0, 0, 0, 3}));
  delete item;
}

}  // namespace
