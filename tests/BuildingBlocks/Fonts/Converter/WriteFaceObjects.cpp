// Writes the object definitions of the system image's "Book" face from the
// public-domain fixed bitmap faces of the X11 misc fonts, read through
// FreeType: for each size a BitmapFont and its BitmapGlyphData, holding the
// printable Latin-1 characters and the ellipsis (U+2026), glyph 0 without a
// bitmap. The image's file is written by hand with this program and kept in
// the source tree, so that building the image needs neither FreeType nor
// the faces. The fonts are shared, as the styles that hold them are:
//   write_face_objects OUTPUT SIZE=FACE[:bold] ...
// The image's file was written with, in the folder of the misc fonts:
//   8=5x8.pcf.gz 10=6x10.pcf.gz 12=6x13.pcf.gz 12=6x13B.pcf.gz:bold
//   14=7x14.pcf.gz 18=9x18.pcf.gz
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Glyph {
  uint32_t character;
  int16_t advance;
  std::vector<uint8_t> record;  // empty: no bitmap
};

int Fail(const std::string& file, const std::string& message) {
  std::fprintf(stderr, "%s (0) : %s\n", file.c_str(), message.c_str());
  return 1;
}

std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) { out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)}); }

void WriteData(std::ostream& out, const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); i += 16) {
    out << (i == 0 ? "  data: $" : "        $");
    for (size_t j = i; j < bytes.size() && j < i + 16; j += 2) {
      out << ' ' << Hex(bytes[j], 2);
      if (j + 1 < bytes.size()) out << Hex(bytes[j + 1], 2);
    }
    out << (i + 16 >= bytes.size() ? ";\n" : "\n");
  }
}

std::vector<uint8_t> RecordOf(const FT_GlyphSlot slot) {
  const FT_Bitmap& b = slot->bitmap;
  if (b.width == 0 || b.rows == 0) return {};
  const uint32_t rowBytes = b.width <= 8 ? 1 : b.width <= 16 ? 2 : 4;
  std::vector<uint8_t> record = {uint8_t(int8_t(-slot->bitmap_top)), uint8_t(int8_t(slot->bitmap_left)),
                                 uint8_t(b.rows), uint8_t(b.width)};
  for (uint32_t r = 0; r < b.rows; ++r)
    for (uint32_t i = 0; i < rowBytes; ++i)
      record.push_back(i < uint32_t(b.pitch) ? b.buffer[r * uint32_t(b.pitch) + i] : 0);
  return record;
}

// One font's two instances, named bookN or bookNBold.
bool WriteFont(std::ostream& out, FT_Library library, const std::string& path, uint32_t size, bool bold,
               std::string& error) {
  FT_Face face;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return error = path + ": not a face FreeType reads", false;
  if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0) return error = path + ": not a bitmap face", false;
  std::vector<uint32_t> characters;
  for (uint32_t c = 0x20; c <= 0xFF; ++c)
    if (c < 0x7F || c >= 0xA0) characters.push_back(c);
  characters.push_back(0x2026);
  std::vector<Glyph> glyphs = {{0, int16_t(face->size->metrics.max_advance >> 6), {}}};
  for (uint32_t c : characters) {
    if (FT_Get_Char_Index(face, c) == 0) continue;
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0) continue;
    if (face->glyph->bitmap.width > 32 || face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
      return error = path + ": a glyph this format cannot hold", false;
    glyphs.push_back({c, int16_t(face->glyph->advance.x >> 6), RecordOf(face->glyph)});
  }
  // The map: a range for each run of consecutive characters with glyphs.
  std::vector<uint8_t> map;
  uint32_t next = 0;
  Put16(map, 0);
  Put16(map, 0);
  for (uint16_t code = 1; code < glyphs.size(); ++code) {
    const uint32_t c = glyphs[code].character;
    if (c != next) {
      if (next != 0) Put16(map, next), Put16(map, 0);
      Put16(map, c), Put16(map, code);
    }
    next = c + 1u;
  }
  Put16(map, next), Put16(map, 0);
  Put16(map, 0xFFFF), Put16(map, 0);
  std::vector<uint8_t> records, data;
  const uint32_t tables = 4u * uint32_t(glyphs.size());
  std::vector<uint32_t> offsets;
  int16_t maximumWidth = 0, maximumGlyphWidth = 0;
  for (const Glyph& g : glyphs) {
    offsets.push_back(g.record.empty() ? 0 : tables + uint32_t(records.size()));
    records.insert(records.end(), g.record.begin(), g.record.end());
    maximumWidth = std::max(maximumWidth, g.advance);
    if (!g.record.empty()) maximumGlyphWidth = std::max<int16_t>(maximumGlyphWidth, g.record[3]);
  }
  if (tables + records.size() > 0xFFFF) return error = path + ": too many glyph bytes for 16-bit offsets", false;
  for (uint32_t o : offsets) Put16(data, o);
  for (const Glyph& g : glyphs) Put16(data, uint32_t(g.advance));
  data.insert(data.end(), records.begin(), records.end());
  const std::string name = "book" + std::to_string(size) + (bold ? "Bold" : "");
  const int ascent = int(face->size->metrics.ascender >> 6), descent = int(-(face->size->metrics.descender >> 6));
  out << "\n// " << size << " points" << (bold ? " bold" : "") << ": " << glyphs.size() << " glyphs, ascent "
      << ascent << ", descent " << descent << ".\n"
      << "instance BitmapGlyphData " << name << "Glyphs, shared;\n";
  WriteData(out, data);
  out << "end instance;\n\ninstance BitmapFont " << name << ", shared;\n"
      << "  fontIdentifier: nilObject;\n  fontName: (Text bookName);\n  fontSize: " << size << ";\n"
      << "  isBold: " << (bold ? "true" : "false") << ";\n  isItalic: false;\n  isUnderlined: false;\n"
      << "  bits: (BitmapGlyphData " << name << "Glyphs);\n  glyphCount: " << glyphs.size() << ";\n"
      << "  pixelSize: 256;\n  maximumWidth: " << maximumWidth << ";\n  maximumKern: 0;\n"
      << "  ascent: " << ascent << ";\n  descent: " << descent << ";\n  maximumGlyphWidth: " << maximumGlyphWidth
      << ";\n";
  WriteData(out, map);
  out << "end instance;\n";
  FT_Done_Face(face);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Fail("write_face_objects", "usage: write_face_objects OUTPUT SIZE=FACE[:bold] ...");
  const std::string output = argv[1];
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return Fail(output, "FreeType does not start");
  std::ostringstream out;
  out << "// The fonts of the system's \"Book\" face, converted from the public-domain\n"
         "// fixed bitmap faces of the X11 misc fonts by the font tests' program\n"
         "// write_face_objects (written by it: do not edit).\n"
         "read \"BitmapFont.cdef\";\nread \"BitmapGlyphData.cdef\";\nread \"Text.cdef\";\n";
  for (int i = 2; i < argc; ++i) {
    std::string argument = argv[i];
    const size_t equals = argument.find('=');
    if (equals == std::string::npos) return Fail(argument, "not SIZE=FACE[:bold]");
    std::string path = argument.substr(equals + 1);
    bool bold = false;
    if (path.size() > 5 && path.substr(path.size() - 5) == ":bold") bold = true, path.resize(path.size() - 5);
    std::string error;
    if (!WriteFont(out, library, path, uint32_t(std::stoul(argument.substr(0, equals))), bold, error))
      return Fail(output, error);
  }
  FT_Done_FreeType(library);
  const std::string temporary = output + ".partial";
  {
    std::ofstream file(temporary, std::ios::trunc);
    file << out.str();
    if (!file) return Fail(output, "cannot be written");
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) return Fail(output, "cannot be put in place");
  return 0;
}
