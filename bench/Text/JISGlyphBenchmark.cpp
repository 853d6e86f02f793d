// 400 glyphs of 24 x 24 pixels drawn from tree-compressed glyph data,
// beside the same glyphs drawn from plain data: the ratio is what decoding
// a glyph's bit stream costs over blitting it (goal: below 3).
//
// The glyphs are the benchmark's own (strokes placed by a fixed-seed
// generator, about as dense as a Mincho kanji), and so is the code: a zero
// byte takes one bit, every other byte nine, through one tree for every
// context, so that each byte of ink walks nine nodes of the tree. The
// second pair draws the same glyphs compressed as the package's glyph
// writer compresses them (a Huffman tree for each byte-above context).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/PixelWorld.h"
#include "Common/SideBySide.h"
#include "Locales/Japan/JISBitmapGlyphData.h"
#include "Locales/Japan/JISGlyphWriting.h"
#include "Locales/Japan/JapaneseNumbers.h"
#include "Locales/Japan/TableAccess.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

using namespace jis_glyph_data;

constexpr uint32_t kGlyphs = 400, kSide = 24, kRowBytes = 3, kGlyphBytes = kRowBytes * kSide;

// Glyph g's bytes: five horizontal and four vertical strokes.
std::vector<uint8_t> GlyphBytes(uint32_t g) {
  std::vector<uint8_t> bytes(kGlyphBytes, 0);
  uint32_t seed = 0x9E3779B9u * (g + 1);
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  auto set = [&](uint32_t x, uint32_t y) { bytes[y * kRowBytes + x / 8] |= uint8_t(0x80 >> (x % 8)); };
  for (int s = 0; s < 5; ++s) {
    uint32_t y = 2 + next() % 20, x0 = 2 + next() % 10, x1 = x0 + 4 + next() % 10;
    for (uint32_t x = x0; x < x1 && x < kSide; ++x) set(x, y);
  }
  for (int s = 0; s < 4; ++s) {
    uint32_t x = 2 + next() % 20, y0 = 1 + next() % 10, y1 = y0 + 4 + next() % 12;
    for (uint32_t y = y0; y < y1 && y < kSide; ++y) set(x, y);
  }
  return bytes;
}

// The subtree of the values [low, low + count) at `at`: a node that moves
// to its two halves, down to nodes that give two values each.
void PutTree(std::vector<uint8_t>& area, uint32_t at, uint32_t low, uint32_t count) {
  if (count == 2) {
    area[at] = 0xF0, area[at + 1] = uint8_t(low), area[at + 2] = uint8_t(low + 1);
    return;
  }
  uint32_t half = 3;
  for (uint32_t n = 4; n <= count / 2; n *= 2) half = 3 + 2 * half;
  const uint32_t left = 3, right = 3 + half;
  area[at] = uint8_t(0xE0 | (left >> 6));
  area[at + 1] = uint8_t(((left & 63) << 2) | (right >> 8));
  area[at + 2] = uint8_t(right & 0xFF);
  PutTree(area, at + left, low, count / 2);
  PutTree(area, at + right, low + count / 2, count / 2);
}

std::vector<uint8_t> DecodeTable() {
  std::vector<uint8_t> table(512, 0);  // every context's tree at 0
  std::vector<uint8_t> area(2 + 765, 0);
  area[0] = 0xA2;  // bit 0: the byte 0; bit 1: on to the tree of all 256 values
  area[1] = 0x00;
  PutTree(area, 2, 0, 256);
  table.insert(table.end(), area.begin(), area.end());
  return table;
}

struct BitWriter {
  std::vector<uint8_t> bytes;
  uint32_t bits = 0;
  void Put(uint32_t bit) {
    if (bits % 8 == 0) bytes.push_back(0);
    if (bit) bytes.back() |= uint8_t(0x80 >> (bits % 8));
    ++bits;
  }
};

// The glyphs compressed: the directory, then each stream from a 4-byte
// boundary, column by column.
std::vector<uint8_t> Compressed() {
  const uint32_t directory = 2 * kGlyphs;
  std::vector<uint8_t> data(directory, 0);
  data[0] = uint8_t(directory >> 8), data[1] = uint8_t(directory);
  for (uint32_t g = 0; g < kGlyphs; ++g) {
    while (data.size() % 4 != directory % 4) data.push_back(0);
    if (g > 0) {
      uint32_t word = uint32_t(data.size() - directory) / 4;
      data[2 * g] = uint8_t(word >> 8), data[2 * g + 1] = uint8_t(word);
    }
    std::vector<uint8_t> bytes = GlyphBytes(g);
    BitWriter w;
    for (uint32_t column = 0; column < kRowBytes; ++column)
      for (uint32_t row = 0; row < kSide; ++row) {
        uint8_t b = bytes[row * kRowBytes + column];
        w.Put(b != 0);
        if (b != 0)
          for (int i = 7; i >= 0; --i) w.Put((b >> i) & 1);
      }
    data.insert(data.end(), w.bytes.begin(), w.bytes.end());
  }
  return data;
}

struct GlyphBenchWorld : PixelWorld {
  GlyphBenchWorld() : PixelWorld(0x100000) {
    InstallJISBitmapGlyphDataRoutines();
    world.classes.DefineClass(kJISBitmapGlyphDataClass,
                              {.precedence = {1}, .operations = EntriesOf(JISBitmapGlyphDataOperations())});
    world.SetFixedWords(kJISBitmapGlyphDataClass, kWords);
    std::vector<uint8_t> plainBytes;
    for (uint32_t g = 0; g < kGlyphs; ++g) {
      std::vector<uint8_t> bytes = GlyphBytes(g);
      plainBytes.insert(plainBytes.end(), bytes.begin(), bytes.end());
    }
    plain = GlyphData(plainBytes, nilObject);
    RAMReference table = Object_NewNear(kObjectClass, transientCluster, 0);
    std::vector<uint8_t> tableBytes = DecodeTable();
    Object_AppendBytes(table, tableBytes.data(), uint32_t(tableBytes.size()));
    compressed = GlyphData(Compressed(), table);
    PlainGlyphSet set{.rowBytes = kRowBytes, .height = kSide, .bytes = plainBytes};
    const PlainGlyphSet* sets[] = {&set};
    std::vector<uint8_t> writtenTable, writtenData;
    std::string error;
    if (BuildJISDecodeTable(sets, writtenTable, error) && CompressJISGlyphs(set, writtenTable, writtenData, error)) {
      RAMReference tree = Object_NewNear(kObjectClass, transientCluster, 0);
      Object_AppendBytes(tree, writtenTable.data(), uint32_t(writtenTable.size()));
      written = GlyphData(writtenData, tree);
    }
    map = NewMapOf(480, 480, 1);
  }
  RAMReference GlyphData(const std::vector<uint8_t>& bytes, RAMReference table) {
    RAMReference data = Object_NewNear(kJISBitmapGlyphDataClass, transientCluster, 0);
    Object_AppendBytes(data, bytes.data(), uint32_t(bytes.size()));
    japanese_objects::SetWord(data, kDecodeTable, table.Value());
    japanese_objects::SetWord(data, kGlyphOffset, kGlyphBytes);
    japanese_objects::SetWord(data, kGlyphWidth, kSide << 16 | kSide);        // width, height
    japanese_objects::SetWord(data, kGlyphRowBytes, kRowBytes << 16 | 1);     // row bytes, depth
    return data;
  }
  // The 400 glyphs in 20 lines of 20.
  void DrawAll(RAMReference data) {
    for (uint32_t line = 0; line < 20; ++line) {
      uint16_t glyphs[20];
      int16_t positions[20];
      for (uint32_t i = 0; i < 20; ++i) glyphs[i] = uint16_t(line * 20 + i), positions[i] = int16_t(24 * i);
      ObjectMethod(data.Value(), kDrawGlyphsOperation,
                   Arguments(glyphs, 20u, 18u + 24u * line, positions, map.Value()));
    }
  }
  RAMReference plain, compressed, written = nilObject, map;
};

void BM_CompressedGlyphsBesidePlainOnes(benchmark::State& state) {
  GlyphBenchWorld w;
  w.DrawAll(w.compressed);
  std::vector<uint32_t> fromCompressed = PixelWorld::Snapshot(w.map);
  RAMReference other = w.map;
  w.map = w.NewMapOf(480, 480, 1);
  w.DrawAll(w.plain);
  if (PixelWorld::Snapshot(w.map) != fromCompressed) state.SkipWithError("the two forms draw different glyphs");
  (void)other;
  bench::SideBySide(state, kGlyphs, 3, [&] { w.DrawAll(w.plain); }, [&] { w.DrawAll(w.compressed); });
}
BENCHMARK(BM_CompressedGlyphsBesidePlainOnes);

void BM_WriterCompressedGlyphsBesidePlainOnes(benchmark::State& state) {
  GlyphBenchWorld w;
  if (w.written.IsNil()) return state.SkipWithError("the glyph writer refused the glyphs");
  w.DrawAll(w.written);
  std::vector<uint32_t> fromWritten = PixelWorld::Snapshot(w.map);
  w.map = w.NewMapOf(480, 480, 1);
  w.DrawAll(w.plain);
  if (PixelWorld::Snapshot(w.map) != fromWritten) state.SkipWithError("the two forms draw different glyphs");
  bench::SideBySide(state, kGlyphs, 3, [&] { w.DrawAll(w.plain); }, [&] { w.DrawAll(w.written); });
}
BENCHMARK(BM_WriterCompressedGlyphsBesidePlainOnes);

}  // namespace
TAVEL_BENCHMARK_MAIN();
