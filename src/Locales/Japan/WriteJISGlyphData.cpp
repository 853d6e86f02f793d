// Writes the object definitions of the Japanese package's glyph sets from
// bitmap fonts (BDF text, or PCF as the X fonts are installed, gzipped or
// not): each set's glyphs in the order of the JIS glyph number
// tables (or of the half-width table), plain or, for the sets named
// compressed, under one decode table shared by all of them; the glyph
// number tables follow. A size the source fonts lack is made by reducing
// a larger font (ReduceBitmapFont).
//
// Usage: WriteJISGlyphData output.odef SET...
//   SET is name,kind,WxH,font[,from=WxH][,compressed]; a font whose name
//   ends in .pcf or .pcf.gz is read as PCF, any other as BDF
//   kind: full (non-kanji rows and level 1 and 2 kanji), hikanji (the
//   non-kanji rows) or halfwidth (a font encoded by JIS X 0201).
//   from=WxH: the font's cell, reduced to WxH.
// The codes a font lacks are named on the error stream; they stay blank.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "BuildingBlocks/Text/Transcoding/WrittenObjectDefinitions.h"
#include "Locales/Japan/JISGlyphWriting.h"

namespace {

constexpr const char* kProgram = "WriteJISGlyphData";

int Fail(const std::string& why) {
  std::fprintf(stderr, "%s (0) : %s\n", kProgram, why.c_str());
  return 1;
}

bool Size(const std::string& text, uint32_t& width, uint32_t& height) {
  unsigned w = 0, h = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%ux%u%c", &w, &h, &end) != 2 || w == 0 || h == 0 || w > 64 || h > 64) return false;
  width = w, height = h;
  return true;
}

// The font's own ascent (FONT_ASCENT), so that its glyphs keep their place
// in the cell; the cell's three quarters when it has none.
uint32_t FontAscent(const std::string& text, uint32_t height) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    unsigned ascent = 0;
    if (std::sscanf(line.c_str(), "FONT_ASCENT %u", &ascent) == 1) return ascent;
    if (line.rfind("STARTCHAR", 0) == 0) break;
  }
  return (3 * height + 3) / 4;
}

// The file's bytes, unpacked when it is gzipped (zlib reads a plain file
// as it is).
bool ReadFontFile(const std::string& path, std::string& bytes) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  int n = 0;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) bytes.append(buffer, size_t(n));
  bool ok = n == 0;
  gzclose(file);
  return ok;
}

bool EndsWith(const std::string& text, const char* end) {
  std::string e = end;
  return text.size() >= e.size() && text.compare(text.size() - e.size(), e.size(), e) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Fail("usage: WriteJISGlyphData output.odef name,kind,WxH,font.bdf[,from=WxH][,compressed]...");
  std::vector<WrittenGlyphSet> sets;
  for (int a = 2; a < argc; ++a) {
    std::vector<std::string> fields;
    std::stringstream argument(argv[a]);
    for (std::string field; std::getline(argument, field, ',');) fields.push_back(field);
    if (fields.size() < 4) return Fail(std::string("a set is name,kind,WxH,font.bdf: ") + argv[a]);
    WrittenGlyphSet set{.name = fields[0], .width = 0, .glyphs = {}, .compressed = false};
    uint32_t width = 0, height = 0, fromWidth = 0, fromHeight = 0;
    if (!Size(fields[2], width, height)) return Fail("a bad size " + fields[2]);
    fromWidth = width, fromHeight = height;
    for (size_t i = 4; i < fields.size(); ++i) {
      if (fields[i] == "compressed") {
        set.compressed = true;
      } else if (fields[i].rfind("from=", 0) == 0) {
        if (!Size(fields[i].substr(5), fromWidth, fromHeight)) return Fail("a bad size " + fields[i]);
      } else {
        return Fail("an unknown option " + fields[i]);
      }
    }
    std::vector<uint16_t> codes;
    if (fields[1] == "full") codes = JISGlyphCodes(true);
    else if (fields[1] == "hikanji") codes = JISGlyphCodes(false);
    else if (fields[1] == "halfwidth") codes = JISHalfWidthCodes();
    else return Fail("an unknown kind " + fields[1]);

    std::string bytes;
    if (!ReadFontFile(fields[3], bytes)) return Fail("cannot read " + fields[3]);
    BitmapFontGlyphs font;
    std::string error;
    bool read = EndsWith(fields[3], ".pcf") || EndsWith(fields[3], ".pcf.gz")
                    ? ReadPCFGlyphs(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                    fromWidth, fromHeight, -1, font, error)
                    : ReadBDFGlyphs(bytes, fromWidth, fromHeight, FontAscent(bytes, fromHeight), font, error);
    if (!read) return Fail(fields[3] + ": " + error);
    if (fromWidth != width || fromHeight != height) font = ReduceBitmapFont(font, width, height);
    std::vector<uint16_t> missing;
    set.glyphs = JISPlainGlyphSet(font, codes, missing);
    set.width = width;
    if (!missing.empty())
      std::fprintf(stderr, "%s (0) : %s lacks %zu of its %zu glyphs (the first 0x%04X); they stay blank\n", kProgram,
                   fields[3].c_str(), missing.size(), codes.size(), unsigned(missing[0]));
    sets.push_back(std::move(set));
  }
  std::string text, error;
  if (!JISGlyphDataDefinitions(sets, "jis14pt18ptDecodeTable", text, error)) return Fail(error);
  return written_object_definitions::WriteDefinitionsFile(argv[1], text);
}
