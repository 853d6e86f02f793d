// How the Japanese package's glyph sets are made from bitmap fonts: the
// glyphs of a font read from its BDF text into cells of one size, and the
// compression of whole sets into bit streams with one shared decode table
// (JISBitmapGlyphData.h gives the formats). The package's writer uses it;
// nothing of it runs in the system.
//
// The decode table holds one tree per "byte above" context: the tree at
// offset 0 of the node area for a byte with nothing (or 0) above it, the
// tree at root entry k - 1 for a byte below the byte k. Each tree is a
// Huffman code of the bytes that follow its context in the sets given, laid
// out in preorder with the smaller subtree first so that every move fits
// the node forms.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Plain glyphs of one size: glyph n is bytes n x rowBytes x height onward,
// rows of rowBytes bytes, pixels from the most significant bit.
struct PlainGlyphSet {
  uint32_t rowBytes = 0;
  uint32_t height = 0;
  std::vector<uint8_t> bytes;
  uint32_t Count() const { return rowBytes * height == 0 ? 0 : uint32_t(bytes.size() / (rowBytes * height)); }
};

// The decode table's extra data (root offsets, then the node area).
// False, with the reason, when the trees do not fit the table's offsets.
bool BuildJISDecodeTable(std::span<const PlainGlyphSet* const> sets, std::vector<uint8_t>& table,
                         std::string& error);

// The extra data of a compressed set (the directory, then each glyph's
// bit stream) under a table built from sets that include this one. False,
// with the reason, when a byte has no code in the table or the streams
// outgrow the directory's offsets.
bool CompressJISGlyphs(const PlainGlyphSet& set, std::span<const uint8_t> table, std::vector<uint8_t>& data,
                       std::string& error);

// A bitmap font's glyphs by their encoding (JIS codes in a font encoded by
// JIS X 0208, character codes otherwise), each cut or padded to a cell of
// width x height whose baseline lies `ascent` rows below its top.
struct BitmapFontGlyphs {
  uint32_t width = 0;
  uint32_t height = 0;
  std::map<uint32_t, std::vector<uint8_t>> glyphs;  // (width + 7) / 8 bytes a row
};

// Reads the glyphs of a BDF font into cells of width x height with the
// baseline `ascent` rows down. False, with the reason and line, for text
// that is not a BDF font.
bool ReadBDFGlyphs(std::string_view text, uint32_t width, uint32_t height, uint32_t ascent, BitmapFontGlyphs& font,
                   std::string& error);

// The same from the bytes of a PCF font (as the system's X fonts are
// installed, once unpacked), its glyphs by byte1 << 8 | byte2 of its
// encodings. An ascent below 0 takes the font's own (its accelerators').
bool ReadPCFGlyphs(std::span<const uint8_t> bytes, uint32_t width, uint32_t height, int32_t ascent,
                   BitmapFontGlyphs& font, std::string& error);

// The JIS codes whose glyphs a set holds, in glyph order from glyph 1
// (glyph 0 is the cell of no character): the non-kanji rows 1 to 8 of the
// committed list, and for a full set the level 1 and 2 kanji of rows 16 to
// 84 after them (so that row 16 starts at glyph 525).
std::vector<uint16_t> JISGlyphCodes(bool withKanji);

// The extra data of a JIS glyph number table for the codes in glyph order:
// sparse {7-bit JIS code, glyph number} entries, one a run of consecutive
// codes, a gap closed by an entry of glyph 0.
std::vector<uint8_t> JISGlyphNumberEntries(std::span<const uint16_t> codes);

// The plain set of a font's glyphs for the codes (a blank glyph 0, then one
// glyph a code); the codes the font lacks are left blank and listed in
// `missing`.
PlainGlyphSet JISPlainGlyphSet(const BitmapFontGlyphs& font, std::span<const uint16_t> codes,
                               std::vector<uint16_t>& missing);

// The codes of a half-width set from a font encoded by JIS X 0201, in
// glyph order from glyph 1: 0x20 to 0x7E, then the katakana 0xA1 to 0xDF.
std::vector<uint16_t> JISHalfWidthCodes();
// The plain glyph number table of the half-width sets, keyed by Unicode
// characters: ASCII, U+00A5 and U+203E on the glyphs of 0x5C and 0x7E, the
// half-width katakana U+FF61 to U+FF9F.
std::vector<uint8_t> JISHalfWidthGlyphNumberEntries();

// A font's glyphs made to another cell size: a pixel of the new cell is ink
// when at least half of the area of the old cell it covers is ink. This is
// how sizes that no source font has are made (18 dots from 24).
BitmapFontGlyphs ReduceBitmapFont(const BitmapFontGlyphs& font, uint32_t width, uint32_t height);

// One set as the package holds it: its instance name and glyphs, compressed
// under the shared decode table or plain.
struct WrittenGlyphSet {
  std::string name;
  uint32_t width = 0;
  PlainGlyphSet glyphs;
  bool compressed = false;
};

// The object definitions of the sets, the shared decode table (when a set
// is compressed) and the glyph number tables. False, with the reason, when
// a set cannot be compressed.
bool JISGlyphDataDefinitions(std::span<const WrittenGlyphSet> sets, const std::string& decodeTableName,
                             std::string& text, std::string& error);
