// The block kernels: the values their callers rely on, wrapping where a sum
// or a 16-bit store overflows, and symbols packed and unpacked.
#include "softmodem/src/Util/Block/BlockOperations.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Checks the block kernels by running them on small literal inputs and comparing with results
// worked out by hand, so a failure points at one kernel and one element. The element-wise, complex
// and reduction cases mix ordinary values with the 16-bit extremes, where wrapping, rounding
// direction and lost low bits show. Fill and move cases use arrays longer than the count, so a
// write past the end is seen. Symbol packing gets one literal case and then random round trips at
// every width from 1 to 8 bits.
TEST(BlockOperationsTest, ElementWiseOperationsWrapInSixteenBits) {
  const int16_t a[4] = {1, -2, 32767, -32768}, b[4] = {10, 20, 1, -1};
  int16_t out[8];
  BlockShortAdd(4, a, b, out);
  EXPECT_EQ(std::vector<int16_t>(out, out + 4), (std::vector<int16_t>{11, 18, -32768, 32767}));
  BlockShortSubtract(4, a, b, out);
  EXPECT_EQ(std::vector<int16_t>(out, out + 4), (std::vector<int16_t>{-9, -22, 32766, -32767}));
  BlockShortOffset(4, 100, a, out);
  EXPECT_EQ(std::vector<int16_t>(out, out + 4), (std::vector<int16_t>{101, 98, -32669, -32668}));
  BlockShortInvert(4, a, out);
  EXPECT_EQ(std::vector<int16_t>(out, out + 4), (std::vector<int16_t>{-1, 2, -32767, -32768}));
  const int16_t in[8] = {1000, -1000, 3, -3, 16384, -16384, 7, 0};
  // The product is shifted right arithmetically, so halves go toward minus infinity: 3 * 3 >> 1 is
  // 4, but -3 * 3 >> 1 is -5. A division by 2 would give -4 and fail here.
  BlockShortScale(8, 3, 1, in, out);
  EXPECT_EQ(std::vector<int16_t>(out, out + 8), (std::vector<int16_t>{1500, -1500, 4, -5, 24576, -24576, 10, 0}));
  BlockShortInterpolate(4, 16384, 15, a, b, out);  // halfway, rounding toward minus infinity
  EXPECT_EQ(std::vector<int16_t>(out, out + 4), (std::vector<int16_t>{5, 9, 16384, -16385}));
  // Both signs move toward zero: 1 and -1 each become 0 and -300 becomes -299. A plain arithmetic
  // shift would leave -1 at -1.
  int16_t down[4] = {0, 1, -1, -300};
  BlockShortScaleDown(4, down);
  EXPECT_EQ(std::vector<int16_t>(down, down + 4), (std::vector<int16_t>{0, 0, 0, -299}));
}

TEST(BlockOperationsTest, FillsAndMovesCoverExactlyTheirCounts) {
  // Two elements more than the fill's count; the trailing nines must survive it. The later steps
  // build on this same array, so their order matters.
  int16_t shorts[6] = {9, 9, 9, 9, 9, 9};
  BlockShortFill(4, -7, shorts);
  EXPECT_EQ(std::vector<int16_t>(shorts, shorts + 6), (std::vector<int16_t>{-7, -7, -7, -7, 9, 9}));
  BlockShortClear(2, shorts);
  EXPECT_EQ(shorts[1], 0);
  EXPECT_EQ(shorts[2], -7);
  int32_t longs[5] = {};
  BlockLongFill(4, -123456789, longs);
  EXPECT_EQ(longs[3], -123456789);
  EXPECT_EQ(longs[4], 0);
  int32_t moved[4] = {};
  BlockLongMove(4, longs, moved);
  EXPECT_EQ(moved[0], -123456789);
  uint8_t bytes[5] = {};
  BlockByteFill(4, 0xA5, bytes);
  EXPECT_EQ(bytes[3], 0xA5);
  EXPECT_EQ(bytes[4], 0);
  int16_t copy[4] = {};
  // By now the array is 0, 0, -7, -7, 9, 9, so a move of four from offset 2 takes values from both
  // sides of the fill's end.
  BlockShortMove(4, shorts + 2, copy);
  EXPECT_EQ(std::vector<int16_t>(copy, copy + 4), (std::vector<int16_t>{-7, -7, 9, 9}));
}

TEST(BlockOperationsTest, ComplexProductsAreInQ14) {
  // In Q14 the value 16384 stands for 1.0, so these are the unit 1 and the imaginary unit.
  // Multiplying by the first must return every input unchanged, the extremes -32768 and 32767
  // included.
  const ComplexShort one{16384, 0}, j{0, 16384};
  const ComplexShort c[3] = {{1234, -5678}, {-32768, 32767}, {0, 1}};
  const ComplexShort ones[3] = {one, one, one}, js[3] = {j, j, j};
  ComplexShort out[3];
  BlockComplexMult(3, ones, c, out);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(out[i].x, c[i].x);
    EXPECT_EQ(out[i].y, c[i].y);
  }
  BlockComplexMult(3, js, c, out);  // a quarter turn
  EXPECT_EQ(out[0].x, 5678);
  EXPECT_EQ(out[0].y, 1234);
  // It is the second operand that is conjugated: (1234 - 5678i) * (-i) is -5678 - 1234i.
  // Conjugating the first instead would give an imaginary part of +1234.
  BlockComplexConjigateMult(3, c, js, out);  // a quarter turn back
  EXPECT_EQ(out[0].x, -5678);
  EXPECT_EQ(out[0].y, -1234);
  // The factors are 0.5, -1.0 and 1.0 in Q14. Half of (1234, -5678) is (617, -2839), and negating
  // -32768 gives 32768, which has no 16-bit form.
  const int16_t r[3] = {8192, -16384, 16384};
  BlockReal2ComplexMult(3, r, c, out);
  EXPECT_EQ(out[0].x, 617);
  EXPECT_EQ(out[0].y, -2839);
  EXPECT_EQ(out[1].x, -32768);  // 32768 wraps
  EXPECT_EQ(out[1].y, -32767);
}

TEST(BlockOperationsTest, Reductions) {
  const int16_t x[4] = {32767, 32767, -5, 4};
  // The total is beyond 16 bits, so the sum has to be accumulated and returned in a wider type.
  EXPECT_EQ(BlockSum(4, x), 65533);
  // The expected value has each sample divided by 4 before it is squared, 32767 becoming 8191. The
  // correlation below treats both factors that way: -4 counts as -1 and 8 as 2.
  EXPECT_EQ(BlockPower(2, x), 2 * 8191 * 8191);
  const int16_t b[2] = {-4, 8};
  EXPECT_EQ(BlockCorrelate(2, x, b), -8191 + 8191 * 2);
  const ComplexShort c[2] = {{30000, 1}, {30000, -2}};
  ComplexShort sum;
  BlockComplexSum(2, c, &sum);
  EXPECT_EQ(sum.x, int16_t(60000 - 65536));
  EXPECT_EQ(sum.y, -1);
  const int16_t r[2] = {1000, -2000};
  ComplexLong macc;
  BlockReal2ComplexMacc(2, r, c, &macc);
  // The shift comes after the accumulation: -30000000 >> 16 is -458. Shifting each product first
  // would give 457 - 916 = -459.
  EXPECT_EQ(macc.x, (1000 * 30000 - 2000 * 30000) >> 16);
  EXPECT_EQ(macc.y, (1000 + 4000) >> 16);
}

TEST(BlockOperationsTest, SymbolsPackFromTheLowBitsUpAndBack) {
  const uint16_t symbols[4] = {1, 2, 3, 0};
  uint8_t byte[3] = {};
  // The first symbol takes the lowest bits: 1 | 2 << 2 | 3 << 4 | 0 << 6 is 0x39. The return value
  // counts bytes here and symbols in the reverse direction.
  EXPECT_EQ(BlockSymbol2Byte(4, 2, symbols, byte), 1u);
  EXPECT_EQ(byte[0], 0x39);
  uint16_t back[4] = {};
  EXPECT_EQ(BlockByte2Symbol(1, 2, byte, back), 4u);
  EXPECT_EQ(std::vector<uint16_t>(back, back + 4), (std::vector<uint16_t>{1, 2, 3, 0}));

  std::mt19937 random(13);
  for (uint32_t b = 1; b <= 8; ++b) {
    const uint32_t n = 8 * 6;  // symbols: a whole number of bytes for every b
    std::vector<uint16_t> in(n);
    // Symbols are masked to b bits, since higher bits have no place in the packed form and could
    // not come back in the round trip.
    for (uint16_t& s : in) s = uint16_t(random() & ((1u << b) - 1));
    std::vector<uint8_t> packed(n * b / 8 + 2, 0);
    EXPECT_EQ(BlockSymbol2Byte(n, b, in.data(), packed.data()), n * b / 8) << b;
    std::vector<uint16_t> unpacked(n);
    EXPECT_EQ(BlockByte2Symbol(n * b / 8, b, packed.data(), unpacked.data()), n) << b;
    EXPECT_EQ(unpacked, in) << b;
  }
}

TEST(BlockOperationsTest, ConstellationPointsAreSignExtended) {
  const ComplexByte table[3] = {{-128, 127}, {3, -1}, {0, 0}};
  // The indices are out of order and repeat 0, so the output must follow the index list and not
  // the table's order.
  const uint16_t idx[4] = {1, 0, 2, 0};
  ComplexShort out[4];
  BlockMapShort2Complex(4, idx, table, out);
  EXPECT_EQ(out[0].x, 3);
  EXPECT_EQ(out[0].y, -1);
  EXPECT_EQ(out[1].x, -128);
  EXPECT_EQ(out[1].y, 127);
  EXPECT_EQ(Idle(), 0);
}

}  // namespace
