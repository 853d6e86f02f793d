#include "BuildingBlocks/Graphics/ShrinkGray.h"

#include <bit>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace {

constexpr uint32_t kLowBits = 0x55555555;
constexpr uint32_t kHighBits = 0xAAAAAAAA;
// The low bit of each block's first pixel in a word of 16 pixels.
constexpr uint32_t kFirstOf8 = 0x40004000;
constexpr uint32_t kFirstOf4 = 0x40404040;

// Both bits of the pixels that the pair of rows a (upper) and b (lower)
// turns black: positions p - 1 and p of a block when all four pixels are
// pure (0 or 3) and either an edge runs down through both rows (a equals b
// at both, b changes from p - 1 to p) or lies between them (b is the same
// at both, a differs from b at both). Pixel p - 1 is two bits above p.
uint32_t Reinforcement(uint32_t a, uint32_t b, uint32_t firstOfBlocks) {
  const uint32_t pureA = ~(a ^ (a >> 1)) & kLowBits, pureB = ~(b ^ (b >> 1)) & kLowBits;
  const uint32_t inkA = a & kLowBits, inkB = b & kLowBits;
  const uint32_t pure = pureA & pureB & (pureA >> 2) & (pureB >> 2);
  const uint32_t same = ~(inkA ^ inkB) & kLowBits, sameLeft = same >> 2;
  const uint32_t changes = (inkB ^ (inkB >> 2)) & kLowBits;
  const uint32_t down = same & sameLeft & changes;
  const uint32_t across = ~changes & ~same & ~sameLeft & kLowBits;
  const uint32_t at = pure & (down | across) & ~firstOfBlocks;
  const uint32_t both = at | (at << 2);
  return both | (both << 1);
}

// The words of one column of a block row, reinforced pair by pair from the
// unreinforced pixels.
template <uint32_t rows>
void LoadReinforced(Address at, uint32_t firstOfBlocks, uint32_t (&words)[rows]) {
  uint32_t original[rows];
  for (uint32_t k = 0; k < rows; ++k) words[k] = original[k] = Board::Load32(at + k * kShrinkSourceRowBytes);
  for (uint32_t k = 0; k + 1 < rows; ++k) {
    const uint32_t m = Reinforcement(original[k], original[k + 1], firstOfBlocks);
    words[k] |= m;
    words[k + 1] |= m;
  }
}

// The sum of the pixel values under the mask.
uint32_t Sum(uint32_t word, uint32_t mask) {
  return 2 * uint32_t(std::popcount(word & mask & kHighBits)) + uint32_t(std::popcount(word & mask & kLowBits));
}

}  // namespace

void Shrink8Gray(Address source, Address destination) {
  const Address first = source + kShrinkFirstRow * kShrinkSourceRowBytes;
  for (uint32_t y = 0; y < kShrinkRows / 8; ++y) {
    const Address band = first + 8 * y * kShrinkSourceRowBytes;
    uint32_t byte = 0;
    for (uint32_t c = 0; c < kShrinkSourceRowBytes / 4; ++c) {
      uint32_t words[8];
      LoadReinforced(band + 4 * c, kFirstOf8, words);
      uint32_t left = 0, right = 0;
      for (uint32_t w : words) left += Sum(w, 0xFFFF0000), right += Sum(w, 0x0000FFFF);
      const uint32_t x = 2 * c;
      const uint32_t p0 = ((left + 4 * kShrinkDither[y & 3][x & 3]) >> 6) & 3;
      const uint32_t p1 = ((right + 4 * kShrinkDither[y & 3][(x + 1) & 3]) >> 6) & 3;
      byte = byte << 4 | p0 << 2 | p1;
      if ((c & 1) != 0) Board::Store8(destination + y * kShrink8RowBytes + c / 2, uint8_t(byte));
    }
  }
}

void Shrink4Gray(Address source, Address destination) {
  const Address first = source + kShrinkFirstRow * kShrinkSourceRowBytes;
  for (uint32_t y = 0; y < kShrinkRows / 4; ++y) {
    const Address band = first + 4 * y * kShrinkSourceRowBytes;
    for (uint32_t c = 0; c < kShrinkSourceRowBytes / 4; ++c) {
      uint32_t words[4];
      LoadReinforced(band + 4 * c, kFirstOf4, words);
      uint32_t byte = 0;
      for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t mask = 0xFF000000u >> (8 * i);
        uint32_t s = 0;
        for (uint32_t w : words) s += Sum(w, mask);
        byte = byte << 2 | (((s + kShrinkDither[y & 3][(4 * c + i) & 3]) >> 4) & 3);
      }
      Board::Store8(destination + y * kShrink4RowBytes + c, uint8_t(byte));
    }
  }
}

namespace {

using namespace graphics_routines;

constexpr CodeWord kShrinkGrayFirst = SystemCode(5820);
constexpr CodeWord ShrinkGrayCode(uint32_t slot) { return kShrinkGrayFirst + slot; }

constexpr GraphicsRoutine kIntrinsics[] = {
    {kShrink4GrayIntrinsic.Value(), ShrinkGrayCode(0),
     [](ArgumentWord source, A a, uint32_t) -> ArgumentWord {
       Shrink4Gray(Address(W(source)), Address(W(a.words[0])));
       return 0;
     }},
    {kShrink8GrayIntrinsic.Value(), ShrinkGrayCode(1),
     [](ArgumentWord source, A a, uint32_t) -> ArgumentWord {
       Shrink8Gray(Address(W(source)), Address(W(a.words[0])));
       return 0;
     }},
};

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"PixelMap_Shrink4Gray", ShrinkGrayCode(0)},
    {"PixelMap_Shrink8Gray", ShrinkGrayCode(1)},
};

}  // namespace

void InstallShrinkGrayRoutines() {
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}

void EnterShrinkGrayIntrinsics(IntrinsicTable table) { EnterGraphicsIntrinsics(table, kIntrinsics); }
