// Converts a fixed bitmap face (read through FreeType) into a bitmap font
// of our format: Latin-1's printable characters, glyph 0 without a bitmap.
//   fixed_font_converter FACE OUTPUT
// The output is written under a temporary name and renamed when complete.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "FixedFaceConversion.h"

using fixed_face_conversion::Fail;

int main(int argc, char** argv) {
  if (argc != 3) return Fail("fixed_font_converter", "usage: fixed_font_converter FACE OUTPUT");
  const std::string facePath = argv[1], output = argv[2];
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0) return Fail(facePath, "FreeType does not start");
  if (FT_New_Face(library, facePath.c_str(), 0, &face) != 0) return Fail(facePath, "not a face FreeType reads");
  if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0) return Fail(facePath, "not a bitmap face");
  ConvertedFont font;
  std::string error;
  if (!fixed_face_conversion::Convert(face, fixed_face_conversion::Latin1Printable(), font, error))
    return Fail(facePath, error);

  const std::vector<uint8_t> bytes = converted_font_file::Encode(font);
  const std::string temporary = output + ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) return Fail(output, "cannot be written");
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) return Fail(output, "cannot be put in place");
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
