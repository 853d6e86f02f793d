#include <gtest/gtest.h>

#include <vector>

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/PixelWorld.h"
#include "Locales/Japan/JISBitmapGlyphData.h"
#include "Locales/Japan/JISGlyphWriting.h"
#include "Locales/Japan/JapaneseNumbers.h"
#include "Locales/Japan/TableAccess.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

namespace {

using namespace jis_glyph_data;

class JISBitmapGlyphDataTest : public ::testing::Test, protected PixelWorld {
 protected:
  JISBitmapGlyphDataTest() {
    InstallJISBitmapGlyphDataRoutines();
    world.classes.DefineClass(kJISBitmapGlyphDataClass,
                              {.precedence = {1}, .operations = EntriesOf(JISBitmapGlyphDataOperations())});
    world.SetFixedWords(kJISBitmapGlyphDataClass, kWords);
  }

  RAMReference Object(ClassNumber c, const std::vector<uint8_t>& extra) {
    RAMReference o = Object_NewNear(c, transientCluster, 0);
    if (!extra.empty()) Object_AppendBytes(o, extra.data(), uint32_t(extra.size()));
    return o;
  }
  static void Store16(RAMReference o, uint32_t offset, uint16_t v) {
    Object_BeginModifyMultiple(o);
    Board::Store16(japanese_objects::Fields(o) + offset, v);
    Object_EndModifyMultiple(o);
  }
  // Glyph data of glyphs width x height at the depth, plain or with a
  // decode table.
  RAMReference GlyphData(uint16_t width, uint16_t height, const std::vector<uint8_t>& bytes, uint16_t depth = 1,
                         RAMReference decodeTable = nilObject) {
    uint16_t rowBytes = uint16_t((width * depth + 7) / 8);
    RAMReference data = Object(kJISBitmapGlyphDataClass, bytes);
    japanese_objects::SetWord(data, kDecodeTable, decodeTable.Value());
    japanese_objects::SetWord(data, kGlyphOffset, uint32_t(rowBytes) * height);
    Store16(data, kGlyphWidth, width);
    Store16(data, kGlyphHeight, height);
    Store16(data, kGlyphRowBytes, rowBytes);
    Store16(data, kPixelDepth, depth);
    return data;
  }
  static void Draw(RAMReference data, std::vector<uint16_t> glyphs, int32_t baseline, std::vector<int16_t> positions,
                   RAMReference map) {
    ObjectMethod(data.Value(), kDrawGlyphsOperation,
                 Arguments(glyphs.data(), uint32_t(glyphs.size()), uint32_t(baseline), positions.data(), map.Value()));
  }
  // A solid glyph: every pixel of width x height set.
  static std::vector<uint8_t> Solid(uint32_t width, uint32_t height, uint32_t depth = 1) {
    uint32_t rowBytes = (width * depth + 7) / 8;
    std::vector<uint8_t> bytes(rowBytes * height, 0);
    for (uint32_t r = 0; r < height; ++r)
      for (uint32_t p = 0; p < width * depth; ++p) bytes[r * rowBytes + p / 8] |= uint8_t(0x80 >> (p % 8));
    return bytes;
  }
  // The pixels a w x h box at (x, y) gives `value`, the rest `other`.
  static std::vector<uint32_t> Box(RAMReference map, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t value,
                                   uint32_t other = 0) {
    PixelMapRecord f = Fields(map);
    std::vector<uint32_t> pixels;
    for (int32_t v = 0; v < f.portBounds.bottom; ++v)
      for (int32_t p = 0; p < f.portBounds.right; ++p)
        pixels.push_back(p >= x && p < x + w && v >= y && v < y + h ? value : other);
    return pixels;
  }
};

TEST_F(JISBitmapGlyphDataTest, AGlyphLandsOnItsRowsAndPixels) {
  RAMReference map = NewMapOf(32, 32, 1);
  Draw(GlyphData(14, 14, Solid(14, 14)), {0}, 20, {4}, map);
  EXPECT_EQ(Snapshot(map), Box(map, 4, 9, 14, 14, 1));  // ascent 11: rows 9 to 22
  Picture("JISGlyph14AtBaseline20", map);

  // A 7-pixel glyph at several positions: within one word, across two.
  for (int16_t x : {0, 2, 3, 9, 12, 16, 25}) {
    RAMReference narrow = NewMapOf(48, 16, 1);
    Draw(GlyphData(7, 8, Solid(7, 8)), {0}, 6, {x}, narrow);
    EXPECT_EQ(Snapshot(narrow), Box(narrow, x, 0, 7, 8, 1)) << x;
  }
  // Two glyphs of one run, the second by its number.
  std::vector<uint8_t> two = Solid(7, 8);
  two.resize(16, 0);
  two[8] = 0x80;  // glyph 1: only its top-left pixel
  RAMReference run = NewMapOf(32, 16, 1);
  Draw(GlyphData(7, 8, two), {1, 0}, 6, {3, 12}, run);
  std::vector<uint32_t> expected = Box(run, 12, 0, 7, 8, 1);
  expected[3] = 1;
  EXPECT_EQ(Snapshot(run), expected);
}

TEST_F(JISBitmapGlyphDataTest, TwoBitMapsTakeInkAsThreeAndNeverLighten) {
  RAMReference map = NewMapOf(32, 16, 2);
  for (int32_t v = 0; v < 16; ++v)
    for (int32_t h = 0; h < 32; ++h) SetRaw(map, h, v, (h + v) % 3);
  std::vector<uint32_t> before = Snapshot(map);
  Draw(GlyphData(7, 8, Solid(7, 8)), {0}, 6, {3}, map);
  std::vector<uint32_t> after = Snapshot(map);
  for (int32_t v = 0; v < 16; ++v)
    for (int32_t h = 0; h < 32; ++h) {
      bool inside = h >= 3 && h < 10 && v < 8;
      EXPECT_EQ(after[v * 32 + h], inside ? 3u : before[v * 32 + h]) << h << "," << v;
    }

  // A 2-bit glyph of value 1 over pixels of value 2 leaves them at 2; over
  // 0 it gives 1.
  RAMReference grey = NewMapOf(16, 8, 2);
  for (int32_t h = 0; h < 8; ++h) SetRaw(grey, h, 0, 2);
  std::vector<uint8_t> light(2 * 4, 0x55);  // 8 pixels of 1 a row, 4 rows
  Draw(GlyphData(8, 4, light, 2), {0}, 3, {0}, grey);
  for (int32_t h = 0; h < 8; ++h) {
    EXPECT_EQ(Raw(grey, h, 0), 2u) << h;
    EXPECT_EQ(Raw(grey, h, 1), 1u) << h;
  }
  EXPECT_EQ(Raw(grey, 8, 1), 0u);

  // A 2-bit glyph on a 1-bit map draws nothing, and says so.
  DebuggerOutputCapture capture;
  RAMReference mono = NewMapOf(16, 8, 1);
  Draw(GlyphData(8, 4, light, 2), {0}, 3, {0}, mono);
  EXPECT_EQ(Snapshot(mono), Box(mono, 0, 0, 0, 0, 0));
  EXPECT_EQ(DebugLogContains("1-bit screen isn't supported"), kSimulatorBuild);
}

TEST_F(JISBitmapGlyphDataTest, GlyphsOutsideTheMapAreClippedAndReported) {
  DebuggerOutputCapture capture;
  RAMReference map = NewMapOf(32, 8, 1);
  RAMReference data = GlyphData(14, 14, Solid(14, 14));
  Draw(data, {0}, 4, {0}, map);  // top row -7: rows 0 to 6 show
  EXPECT_EQ(DebugLogContains("assertion failed: vert >= ascent"), kSimulatorBuild);
  Draw(data, {0}, 11, {24}, map);  // past the row's last word: cut there
  EXPECT_EQ(DebugLogContains("assertion failed: skipwords >= 0"), kSimulatorBuild);
  Draw(data, {0, 0}, 30, {0, 40}, map);  // below the last row, and beyond the row
  EXPECT_EQ(DebugLogContains("assertion failed: *positions << dstPix->portPower >> 3 <= dstPix->portRow"), kSimulatorBuild);
  Draw(data, {5}, 11, {8}, map);  // a glyph number past the data
  std::vector<uint32_t> expected = Box(map, 0, 0, 14, 7, 1);
  std::vector<uint32_t> edge = Box(map, 24, 0, 8, 8, 1);
  for (size_t i = 0; i < expected.size(); ++i) expected[i] |= edge[i];
  EXPECT_EQ(Snapshot(map), expected);
}

// A decode tree with one node of each kind (offsets in the node area):
//   0: 0x0C   bit 0: +1, bit 1: +4
//   1: F0 11 22
//   4: 0x44 08   bit 0: +4, bit 1: +8
//   8: 0x88 33   bit 0: +8, bit 1: 0x33
//  12: 0xA8 44   bit 0: 0x44, bit 1: +8
//  16: C0 08 55  bit 0: +8, bit 1: 0x55
//  20: D0 0C 66  bit 0: 0x66, bit 1: +12
//  24: E0 20 0C  bit 0: +8, bit 1: +12
//  32: F0 77 88
//  36: F0 99 BB
//  40: F1 (invalid)
// Roots: above 0x11 the tree at 1, above 0x33 at 32, above 0x55 and 0x99 at
// 0, above 0xBB the invalid node.
std::vector<uint8_t> DecodeTableBytes() {
  std::vector<uint8_t> table(512, 0);
  auto root = [&](uint8_t above, uint16_t offset) {
    table[2 * (above - 1)] = uint8_t(offset >> 8);
    table[2 * (above - 1) + 1] = uint8_t(offset);
  };
  root(0x11, 1);
  root(0x33, 32);
  root(0x55, 0);
  root(0x99, 0);
  root(0xBB, 40);
  std::vector<uint8_t> nodes(41, 0);
  auto put = [&](uint32_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) nodes[at++] = b;
  };
  put(0, {0x0C});
  put(1, {0xF0, 0x11, 0x22});
  put(4, {0x44, 0x08});
  put(8, {0x88, 0x33});
  put(12, {0xA8, 0x44});
  put(16, {0xC0, 0x08, 0x55});
  put(20, {0xD0, 0x0C, 0x66});
  put(24, {0xE0, 0x20, 0x0C});
  put(32, {0xF0, 0x77, 0x88});
  put(36, {0xF0, 0x99, 0xBB});
  put(40, {0xF1});
  table.insert(table.end(), nodes.begin(), nodes.end());
  return table;
}

// Two 16 x 2 glyphs. Glyph 0, column by column: 0x11 (bits 00), below it
// 0x22 in the tree above 0x11 (1), 0x33 (101), below it 0x77 (0): seven
// bits, 0x34. Glyph 1: 0x55 (1001), 0x66 (1110), 0x99 (100010), 0x44 (110):
// 0x9E 0x8B 0x00. The directory: B = 4, glyph 1 at 4 + 4 x 1.
const std::vector<uint8_t> kCompressed = {0x00, 0x04, 0x00, 0x01, 0x34, 0x00, 0x00, 0x00, 0x9E, 0x8B, 0x00};

TEST_F(JISBitmapGlyphDataTest, TheDecodeTreeGivesTheGlyphsColumnByColumn) {
  RAMReference table = Object(kBufferClass, DecodeTableBytes());
  japanese_objects::OpenTable tree(table), data(Object(kBufferClass, kCompressed));
  uint8_t out[4];
  EXPECT_EQ(DecodeJISGlyph(tree.Data(), tree.Bytes(), data.Data() + 4, 7, 2, 2, out), 7u);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x11, 0x33, 0x22, 0x77}));
  EXPECT_EQ(DecodeJISGlyph(tree.Data(), tree.Bytes(), data.Data() + 8, 3, 2, 2, out), 17u);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x55, 0x99, 0x66, 0x44}));

  // The stream's end stops the decoding (the first column's two bytes fit
  // in its first byte), the rest left 0.
  EXPECT_EQ(DecodeJISGlyph(tree.Data(), tree.Bytes(), data.Data() + 8, 1, 2, 2, out), 8u);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x55, 0x00, 0x66, 0x00}));
  // The invalid node is reported, each bit it is given consumed.
  DebuggerOutputCapture capture;
  // 0xBB (100011), then below it the invalid node, which takes the last
  // two bits.
  japanese_objects::OpenTable bad(Object(kBufferClass, {0x8C}));
  EXPECT_EQ(DecodeJISGlyph(tree.Data(), tree.Bytes(), bad.Data(), 1, 1, 2, out), 8u);
  EXPECT_EQ(out[0], 0xBB);
  EXPECT_EQ(out[1], 0x00);
  EXPECT_EQ(DebugLogContains("assertion failed: false"), kSimulatorBuild);

  // Drawn: each glyph's stream from its directory entry, the first ending
  // in the middle of its byte.
  RAMReference map = NewMapOf(32, 4, 1);
  RAMReference glyphs = GlyphData(16, 2, kCompressed, 1, table);
  Draw(glyphs, {1, 0}, 2, {0, 16}, map);
  auto row = [&](int32_t v) {
    uint32_t bits = 0;
    for (int32_t h = 0; h < 32; ++h) bits = bits << 1 | Raw(map, h, v);
    return bits;
  };
  EXPECT_EQ(row(0), 0x55991133u);
  EXPECT_EQ(row(1), 0x66442277u);
  EXPECT_EQ(row(2), 0u);

  // A glyph larger than the decode buffer draws nothing.
  RAMReference large = GlyphData(32, 24, kCompressed, 1, table);  // 96 bytes
  Draw(large, {0}, 20, {0}, map);
  EXPECT_EQ(DebugLogContains("assertion failed: srcBytes*height<=sizeof(myBuffer)"), kSimulatorBuild);
  EXPECT_EQ(row(2), 0u);
}

// The package writer's compression, read back by the drawing's decoder.

// The writer's streams under the hand-made tree are the hand-written bytes.
TEST_F(JISBitmapGlyphDataTest, CompressionUnderAGivenTreeGivesItsCodes) {
  PlainGlyphSet set{.rowBytes = 2, .height = 2, .bytes = {0x11, 0x33, 0x22, 0x77, 0x55, 0x99, 0x66, 0x44}};
  std::vector<uint8_t> data;
  std::string error;
  ASSERT_TRUE(CompressJISGlyphs(set, DecodeTableBytes(), data, error)) << error;
  EXPECT_EQ(data, kCompressed);

  // A byte the table has no code for, and a tree that reaches the invalid
  // node, are refused.
  PlainGlyphSet unknown{.rowBytes = 1, .height = 1, .bytes = {0x12}};
  EXPECT_FALSE(CompressJISGlyphs(unknown, DecodeTableBytes(), data, error));
  EXPECT_EQ(error, "the decode table has no code for a byte of the glyphs");
  PlainGlyphSet belowBB{.rowBytes = 1, .height = 2, .bytes = {0xBB, 0x11}};
  EXPECT_FALSE(CompressJISGlyphs(belowBB, DecodeTableBytes(), data, error));
  EXPECT_EQ(error, "a decode tree leads outside its table or nowhere");
  EXPECT_FALSE(CompressJISGlyphs(set, std::vector<uint8_t>(512, 0), data, error));
}

// A table built from two small glyphs, written out by hand: the tree of no
// byte above (0x00 four times, 0xFF once) is F0 FF 00, the tree below 0xFF
// (0xFF alone) F0 FF FF at offset 3, its root entry at bytes 508 and 509.
TEST_F(JISBitmapGlyphDataTest, TheBuiltTableIsOneHuffmanTreeAContext) {
  PlainGlyphSet set{.rowBytes = 1, .height = 3, .bytes = {0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00}};
  const PlainGlyphSet* sets[] = {&set};
  std::vector<uint8_t> table, data;
  std::string error;
  ASSERT_TRUE(BuildJISDecodeTable(sets, table, error)) << error;
  std::vector<uint8_t> expected(512, 0);
  expected[509] = 3;
  expected.insert(expected.end(), {0xF0, 0xFF, 0x00, 0xF0, 0xFF, 0xFF});
  EXPECT_EQ(table, expected);
  ASSERT_TRUE(CompressJISGlyphs(set, table, data, error)) << error;
  // Glyph 0: 1 0 0; glyph 1 on the next word of four bytes: 1 1 1.
  EXPECT_EQ(data, (std::vector<uint8_t>{0x00, 0x04, 0x00, 0x01, 0x80, 0x00, 0x00, 0x00, 0xE0}));
}

// Glyph sets of the two compressed sizes share one table; every glyph
// decodes to its plain bytes, and draws the same pixels as plain. The
// bytes are drawn from every value, so that large trees (and their long
// node forms) are laid out.
TEST_F(JISBitmapGlyphDataTest, CompressedSetsDecodeToTheirPlainGlyphs) {
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
  auto makeSet = [&](uint32_t width, uint32_t height, uint32_t count) {
    PlainGlyphSet set{.rowBytes = (width + 7) / 8, .height = height, .bytes = {}};
    for (uint32_t g = 0; g < count; ++g)
      for (uint32_t r = 0; r < height; ++r)
        for (uint32_t b = 0; b < set.rowBytes; ++b) {
          // Mostly strokes carried down from the row above, some noise;
          // the last byte of a row keeps the glyph's width.
          uint32_t v = r > 0 && next() < 160 ? set.bytes[set.bytes.size() - set.rowBytes] : next();
          if (b + 1 == set.rowBytes && width % 8 != 0) v &= 0xFF00u >> (width % 8);
          set.bytes.push_back(uint8_t(v));
        }
    return set;
  };
  PlainGlyphSet small = makeSet(18, 18, 60), large = makeSet(24, 24, 60);
  // One-byte glyphs of every value make the tree of no byte above so wide
  // that its root's second subtree lies beyond the shorter moves.
  PlainGlyphSet bytes{.rowBytes = 1, .height = 1, .bytes = {}};
  for (uint32_t i = 0; i < 2048; ++i) bytes.bytes.push_back(uint8_t(next()));
  const PlainGlyphSet* sets[] = {&small, &large, &bytes};
  std::vector<uint8_t> table;
  std::string error;
  ASSERT_TRUE(BuildJISDecodeTable(sets, table, error)) << error;
  RAMReference tableObject = Object(kBufferClass, table);
  for (const PlainGlyphSet* set : sets) {
    std::vector<uint8_t> data;
    ASSERT_TRUE(CompressJISGlyphs(*set, table, data, error)) << error;
    if (set != &bytes) {  // streams of one byte take a word each
      EXPECT_LT(data.size(), set->bytes.size());
    }
    japanese_objects::OpenTable tree(tableObject), stream(Object(kBufferClass, data));
    const uint32_t glyphBytes = set->rowBytes * set->height;
    for (uint32_t g = 0; g < set->Count(); ++g) {
      uint32_t start = g == 0 ? Board::Load16(stream.Data()) : Board::Load16(stream.Data()) + 4 * Board::Load16(stream.Data() + 2 * g);
      std::vector<uint8_t> out(glyphBytes);
      DecodeJISGlyph(tree.Data(), tree.Bytes(), stream.Data() + start, stream.Bytes() - start, set->rowBytes,
                     set->height, out.data());
      ASSERT_EQ(out, std::vector<uint8_t>(set->bytes.begin() + g * glyphBytes, set->bytes.begin() + (g + 1) * glyphBytes))
          << "glyph " << g << " of " << set->rowBytes * 8;
    }
    // Drawn: a run of glyphs compressed gives the pixels of the run plain.
    uint16_t width = uint16_t(set->rowBytes * 8);
    RAMReference plainMap = NewMapOf(4 * width, 32, 1), compressedMap = NewMapOf(4 * width, 32, 1);
    std::vector<int16_t> positions = {0, int16_t(width - 1), int16_t(2 * width + 3)};
    Draw(GlyphData(width, uint16_t(set->height), set->bytes), {5, 17, 59}, 24, positions, plainMap);
    Draw(GlyphData(width, uint16_t(set->height), data, 1, tableObject), {5, 17, 59}, 24, positions, compressedMap);
    EXPECT_EQ(Snapshot(compressedMap), Snapshot(plainMap));
  }
}

// Glyphs of a BDF font land in their cells by their boxes: offsets move
// them, what overhangs the cell is cut, unencoded glyphs are left out.
TEST_F(JISBitmapGlyphDataTest, BDFGlyphsAreReadIntoCells) {
  const char* font =
      "STARTFONT 2.1\nFONT -test\nFONTBOUNDINGBOX 8 8 0 -2\nCHARS 3\n"
      "STARTCHAR a\nENCODING 8481\nBBX 3 2 1 0\nBITMAP\nE0\nA0\nENDCHAR\n"
      "STARTCHAR b\nENCODING 8482\nBBX 10 1 -1 -3\nBITMAP\nFFC0\nENDCHAR\n"
      "STARTCHAR c\nENCODING -1\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\nENDFONT\n";
  BitmapFontGlyphs glyphs;
  std::string error;
  ASSERT_TRUE(ReadBDFGlyphs(font, 8, 8, 6, glyphs, error)) << error;
  ASSERT_EQ(glyphs.glyphs.size(), 2u);
  // "a": 3 x 2 on the baseline (rows 4 and 5), from pixel 1.
  EXPECT_EQ(glyphs.glyphs[0x2121], (std::vector<uint8_t>{0, 0, 0, 0, 0x70, 0x50, 0, 0}));
  // "b": one row three below the baseline would be row 8: cut.
  EXPECT_EQ(glyphs.glyphs[0x2122], std::vector<uint8_t>(8, 0));
  ASSERT_TRUE(ReadBDFGlyphs(font, 8, 8, 4, glyphs, error)) << error;
  // Two rows higher in the cell it is row 6, its pixel -1 and 8, 9 cut.
  EXPECT_EQ(glyphs.glyphs[0x2122][6], 0xFF);

  struct Bad {
    const char* text;
    const char* error;
  } bad[] = {
      {"FONT x\nENDFONT\n", "line 1: not a BDF font"},
      {"STARTFONT 2.1\nSTARTCHAR a\nENCODING 1\nBITMAP\nENDCHAR\nENDFONT\n", "line 4: BITMAP before BBX"},
      {"STARTFONT 2.1\nSTARTCHAR a\nENCODING 1\nBBX 8 1 0 0\nBITMAP\nZZ\nENDCHAR\nENDFONT\n",
       "line 6: a bitmap row that is not hexadecimal"},
      {"STARTFONT 2.1\nSTARTCHAR a\nENCODING 1\nBBX 9 1 0 0\nBITMAP\nFF\nENDCHAR\nENDFONT\n",
       "line 6: a short bitmap row"},
      {"STARTFONT 2.1\nSTARTCHAR a\nBBX 8 2 0 0\nBITMAP\n00\nENDCHAR\nENDFONT\n", "line 6: a short bitmap row"},
      {"STARTFONT 2.1\nSTARTCHAR a\nBBX 8 2 0 0\nBITMAP\n00\n", "line 5: the font ends inside a glyph"},
      {"STARTFONT 2.1\nSTARTCHAR a\nBBX 8 x 0 0\n", "line 3: a bad BBX"},
      {"STARTFONT 2.1\n", "line 1: no ENDFONT"},
  };
  for (const Bad& b : bad) {
    EXPECT_FALSE(ReadBDFGlyphs(b.text, 8, 8, 6, glyphs, error)) << b.text;
    EXPECT_EQ(error, b.error) << b.text;
  }
}

// A reduced font: each new pixel is ink when half the old area under it
// is. 4 x 4 to 3 x 3: a new pixel spans 4/3 old pixels a side.
TEST_F(JISBitmapGlyphDataTest, ReducedGlyphsKeepInkCoveringHalfTheirArea) {
  BitmapFontGlyphs font{.width = 4, .height = 4, .glyphs = {}};
  font.glyphs[1] = {0xF0, 0xF0, 0xF0, 0xF0};  // all ink
  font.glyphs[2] = {0x80, 0x00, 0x00, 0x00};  // the top-left pixel: 9/16 of the new pixel
  font.glyphs[3] = {0x40, 0x00, 0x00, 0x00};  // pixel (1, 0): 3/16 of pixel 0, 6/16 of pixel 1
  // Pixels 1 and 2 of rows 0 and 1: the whole of the top middle pixel,
  // half of the centre one.
  font.glyphs[4] = {0x60, 0x60, 0x00, 0x00};
  BitmapFontGlyphs reduced = ReduceBitmapFont(font, 3, 3);
  EXPECT_EQ(reduced.glyphs[1], (std::vector<uint8_t>{0xE0, 0xE0, 0xE0}));
  EXPECT_EQ(reduced.glyphs[2], (std::vector<uint8_t>{0x80, 0x00, 0x00}));
  EXPECT_EQ(reduced.glyphs[3], (std::vector<uint8_t>{0x00, 0x00, 0x00}));
  EXPECT_EQ(reduced.glyphs[4], (std::vector<uint8_t>{0x40, 0x40, 0x00}));
  // The same size changes nothing.
  EXPECT_EQ(ReduceBitmapFont(font, 4, 4).glyphs, font.glyphs);
}

// The package's definitions: the shared table before the sets, the
// compressed set's stream and the plain set's bytes as data, and the glyph
// number tables after them.
TEST_F(JISBitmapGlyphDataTest, TheWrittenDefinitionsHoldTheSetsAndTheirTables) {
  WrittenGlyphSet plain{.name = "plainSet", .width = 7, .glyphs = {.rowBytes = 1, .height = 2, .bytes = {0xFE, 0x80}}};
  WrittenGlyphSet compressed{.name = "smallSet", .width = 8,
                             .glyphs = {.rowBytes = 1, .height = 3, .bytes = {0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00}},
                             .compressed = true};
  const WrittenGlyphSet sets[] = {plain, compressed};
  std::string text, error;
  ASSERT_TRUE(JISGlyphDataDefinitions(sets, "sharedTable", text, error)) << error;
  auto at = [&](const std::string& piece) { return text.find(piece); };
  EXPECT_NE(at("instance MappingTable sharedTable;\n  data: $ 0000"), std::string::npos);
  EXPECT_NE(at("        $ 0000 0000 0000 0000 0000 0000 0003 0000\n        $ F0FF 00F0 FFFF;\n"), std::string::npos);
  EXPECT_NE(at("instance JISBitmapGlyphData plainSet;\n  decodeTable: nilObject;\n  glyphOffset: 2;\n"
               "  glyphWidth: 7;\n  glyphHeight: 2;\n  glyphRowBytes: 1;\n  pixelDepth: 1;\n  data: $ FE80;\n"),
            std::string::npos);
  EXPECT_NE(at("instance JISBitmapGlyphData smallSet;\n  decodeTable: (MappingTable sharedTable);\n  glyphOffset: 3;\n"
               "  glyphWidth: 8;\n  glyphHeight: 3;\n  glyphRowBytes: 1;\n  pixelDepth: 1;\n"
               "  data: $ 0004 0001 8000 0000 E0;\n"),
            std::string::npos);
  EXPECT_LT(at("sharedTable;"), at("plainSet;"));
  EXPECT_NE(at("instance JISGlyphNumberTable jisLevel12Table;\n  data: $ 2121 0001 217F 0000"), std::string::npos);
  EXPECT_NE(at("instance GlyphNumberTable jisHalfWidthTable;\n"
               "  data: $ 0020 0001 007F 0000 00A5 003D 00A6 0000\n        $ 203E 005F 203F 0000 FF61 0060 FFA0 0000;\n"),
            std::string::npos);
  // Without a compressed set there is no table.
  ASSERT_TRUE(JISGlyphDataDefinitions(std::span(sets, 1), "sharedTable", text, error)) << error;
  EXPECT_EQ(at("sharedTable"), std::string::npos);
}

// A PCF file of the tables (type, contents): the magic, the table of
// contents least significant byte first, the tables one after another.
std::vector<uint8_t> PCFFile(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& tables) {
  std::vector<uint8_t> file = {0x01, 0x66, 0x63, 0x70};
  auto lsb = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) file.push_back(uint8_t(v >> (8 * i)));
  };
  lsb(uint32_t(tables.size()));
  uint32_t offset = 8 + 16 * uint32_t(tables.size());
  for (const auto& [type, bytes] : tables) {
    lsb(type);
    lsb(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8);  // the table's own format word
    lsb(uint32_t(bytes.size()));
    lsb(offset);
    offset += uint32_t(bytes.size());
  }
  for (const auto& table : tables) file.insert(file.end(), table.second.begin(), table.second.end());
  return file;
}

// Two glyphs as hand-written PCF tables in three of its forms give the
// cells their BDF form gives: "a" at 0x2121, 3 x 2 from pixel 1 on the
// baseline (rows 111 and 101), "b" at 0x2122, 9 x 2 from pixel 0, one row
// below the baseline (rows 1 0000 0001 and 0 1000 0000). The font's ascent
// is 6.
TEST_F(JISBitmapGlyphDataTest, PCFGlyphsAreReadIntoCellsInEachByteAndBitOrder) {
  const char* bdf =
      "STARTFONT 2.1\nSTARTCHAR a\nENCODING 8481\nBBX 3 2 1 0\nBITMAP\nE0\nA0\nENDCHAR\n"
      "STARTCHAR b\nENCODING 8482\nBBX 9 2 0 -1\nBITMAP\n8080\n4000\nENDCHAR\nENDFONT\n";
  BitmapFontGlyphs expected, glyphs;
  std::string error;
  ASSERT_TRUE(ReadBDFGlyphs(bdf, 12, 8, 6, expected, error)) << error;

  const std::vector<uint8_t> msbAccelerators = {0x0C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 2};
  const std::vector<uint8_t> lsbAccelerators = {0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 2, 0, 0, 0};
  // Compressed metrics (each value + 0x80): left, right, width, ascent,
  // descent.
  const std::vector<uint8_t> compressedMetrics = {0x0C, 0x01, 0, 0, 0x00, 0x02, 0x81, 0x84, 0x83, 0x82,
                                                  0x80, 0x80, 0x89, 0x89, 0x81, 0x81};
  const std::vector<uint8_t> lsbMetrics = {0x00, 0, 0, 0, 2, 0, 0, 0,  // count
                                           1, 0, 4, 0, 3, 0, 2, 0, 0, 0, 0, 0,
                                           0, 0, 9, 0, 9, 0, 1, 0, 1, 0, 0, 0};
  const std::vector<uint8_t> msbEncodings = {0x0C, 0, 0, 0, 0x00, 0x21, 0x00, 0x22, 0x00, 0x21,
                                             0x00, 0x21, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
  const std::vector<uint8_t> lsbEncodings = {0x00, 0, 0, 0, 0x21, 0x00, 0x22, 0x00, 0x21, 0x00,
                                             0x21, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00};
  struct Form {
    const char* name;
    std::vector<uint8_t> file;
  };
  const Form forms[] = {
      // Bytes and bits most significant first, rows padded to a byte.
      {"msb", PCFFile({{2, msbAccelerators},
                       {4, compressedMetrics},
                       {8, {0x0C, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 6, 0, 0, 0, 8, 0, 0, 0, 12,
                            0, 0, 0, 16, 0xE0, 0xA0, 0x80, 0x80, 0x40, 0x00}},
                       {0x20, msbEncodings}})},
      // Least significant first, rows padded to four bytes.
      {"lsb", PCFFile({{2, lsbAccelerators},
                       {4, lsbMetrics},
                       {8, {0x02, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 16, 0, 0, 0,
                            32, 0, 0, 0, 0x07, 0, 0, 0, 0x05, 0, 0, 0, 0x01, 0x01, 0, 0, 0x02, 0, 0, 0}},
                       {0x20, lsbEncodings}})},
      // Bytes most significant first in units of two, bits least: each
      // unit's two bytes swapped.
      {"swapped", PCFFile({{0x100, msbAccelerators},
                           {4, compressedMetrics},
                           {8, {0x15, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0,
                                16, 0, 0, 0, 16, 0x00, 0x07, 0x00, 0x05, 0x01, 0x01, 0x00, 0x02}},
                           {0x20, msbEncodings}})},
  };
  for (const Form& form : forms) {
    ASSERT_TRUE(ReadPCFGlyphs(form.file, 12, 8, -1, glyphs, error)) << form.name << ": " << error;
    EXPECT_EQ(glyphs.glyphs, expected.glyphs) << form.name;
  }
  EXPECT_EQ(expected.glyphs[0x2121], (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0x70, 0, 0x50, 0, 0, 0, 0, 0}));

  // Damaged files are refused with the reason.
  std::vector<uint8_t> good = forms[0].file;
  auto damaged = [&](auto change) {
    std::vector<uint8_t> file = good;
    change(file);
    return file;
  };
  struct Bad {
    std::vector<uint8_t> file;
    const char* error;
  } bad[] = {
      {damaged([](auto& f) { f[0] = 0x02; }), "not a PCF font"},
      {damaged([](auto& f) { f.resize(30); }), "a PCF table of contents beyond the file"},
      // The last table (the encodings) starting past the file's end.
      {damaged([](auto& f) { f[8 + 4 * 16 - 1] = 0x7F; }), "a PCF table beyond the file"},
      // Cut in its last entry: the encodings keep what the file holds, too
      // little for their glyphs.
      {damaged([](auto& f) { f.resize(f.size() - 1); }), "a short PCF encodings table"},
      {damaged([](auto& f) { f[8 + 48] = 0x40; }), "a PCF font without its glyph tables"},  // no encodings
      {damaged([](auto& f) { f[f.size() - 1] = 0x02; }), "a PCF encoding of a glyph that is not there"},
      // The bitmaps' glyph count (its last byte at 8 + 64 + 20 + 16 + 7).
      {damaged([](auto& f) { f[115] = 0x03; }), "a PCF bitmaps table that does not match its metrics"},
  };
  // As the installed X fonts have it, the last table declaring its padded
  // size, more than the file holds: read all the same.
  std::vector<uint8_t> padded = good;
  padded[8 + 48 + 8] = uint8_t(padded[8 + 48 + 8] + 8);
  ASSERT_TRUE(ReadPCFGlyphs(padded, 12, 8, -1, glyphs, error)) << error;
  EXPECT_EQ(glyphs.glyphs, expected.glyphs);
  for (const Bad& b : bad) {
    EXPECT_FALSE(ReadPCFGlyphs(b.file, 12, 8, -1, glyphs, error)) << b.error;
    EXPECT_EQ(error, b.error);
  }
  EXPECT_FALSE(ReadPCFGlyphs(std::vector<uint8_t>{}, 12, 8, -1, glyphs, error));
}

}  // namespace
