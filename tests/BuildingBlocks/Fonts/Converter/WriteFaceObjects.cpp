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
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/Transcoding/WrittenObjectDefinitions.h"
#include "FixedFaceConversion.h"

namespace {

using fixed_face_conversion::Fail;
using written_object_definitions::WriteData;

// One font's two instances, named bookN or bookNBold.
bool WriteFont(std::ostream& out, FT_Library library, const std::string& path, uint32_t size, bool bold,
               std::string& error) {
  FT_Face face;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return error = path + ": not a face FreeType reads", false;
  if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0) return error = path + ": not a bitmap face", false;
  std::vector<uint32_t> characters = fixed_face_conversion::Latin1Printable();
  characters.push_back(0x2026);
  ConvertedFont font;
  if (!fixed_face_conversion::Convert(face, characters, font, error)) return error = path + ": " + error, false;
  FT_Done_Face(face);
  const std::string name = "book" + std::to_string(size) + (bold ? "Bold" : "");
  out << "\n// " << size << " points" << (bold ? " bold" : "") << ": " << font.glyphCount << " glyphs, ascent "
      << font.ascent << ", descent " << font.descent << ".\n"
      << "instance BitmapGlyphData " << name << "Glyphs, shared;\n";
  WriteData(out, font.glyphData);
  out << "end instance;\n\ninstance BitmapFont " << name << ", shared;\n"
      << "  fontIdentifier: nilObject;\n  fontName: (Text bookName);\n  fontSize: " << size << ";\n"
      << "  isBold: " << (bold ? "true" : "false") << ";\n  isItalic: false;\n  isUnderlined: false;\n"
      << "  bits: (BitmapGlyphData " << name << "Glyphs);\n  glyphCount: " << font.glyphCount << ";\n"
      << "  pixelSize: 256;\n  maximumWidth: " << font.maximumWidth << ";\n  maximumKern: 0;\n"
      << "  ascent: " << font.ascent << ";\n  descent: " << font.descent
      << ";\n  maximumGlyphWidth: " << font.maximumGlyphWidth << ";\n";
  WriteData(out, font.map);
  out << "end instance;\n";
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
