// The file the converter writes and the test reads, big-endian: the font's
// fields (glyphCount, pixelSize, maximumWidth, maximumKern, ascent,
// descent, maximumGlyphWidth as 16-bit values, fontSize as 32 bits), then
// the byte count and the bytes of the character map, then those of the
// glyph data, both in the bitmap font's own format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ConvertedFont {
  uint16_t glyphCount = 0;
  int16_t pixelSize = 256;
  int16_t maximumWidth = 0;
  int16_t maximumKern = 0;
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t maximumGlyphWidth = 0;
  uint32_t fontSize = 0;
  std::vector<uint8_t> map;
  std::vector<uint8_t> glyphData;
};

namespace converted_font_file {

inline void Put16(std::vector<uint8_t>& out, uint32_t v) { out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)}); }
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

inline std::vector<uint8_t> Encode(const ConvertedFont& f) {
  std::vector<uint8_t> out;
  for (int32_t v : {int32_t(f.glyphCount), int32_t(f.pixelSize), int32_t(f.maximumWidth), int32_t(f.maximumKern),
                    int32_t(f.ascent), int32_t(f.descent), int32_t(f.maximumGlyphWidth)})
    Put16(out, uint32_t(v));
  Put32(out, f.fontSize);
  Put32(out, uint32_t(f.map.size()));
  out.insert(out.end(), f.map.begin(), f.map.end());
  Put32(out, uint32_t(f.glyphData.size()));
  out.insert(out.end(), f.glyphData.begin(), f.glyphData.end());
  return out;
}

// False when the bytes are not a whole file.
inline bool Decode(const std::vector<uint8_t>& in, ConvertedFont& f) {
  size_t at = 0;
  auto get = [&](size_t width, uint32_t& v) {
    if (in.size() - at < width) return false;
    v = 0;
    for (size_t i = 0; i < width; ++i) v = v << 8 | in[at++];
    return true;
  };
  uint32_t v[8];
  for (int i = 0; i < 7; ++i)
    if (!get(2, v[i])) return false;
  if (!get(4, v[7])) return false;
  f = {uint16_t(v[0]), int16_t(v[1]), int16_t(v[2]), int16_t(v[3]), int16_t(v[4]), int16_t(v[5]), int16_t(v[6]),
       v[7], {}, {}};
  for (std::vector<uint8_t>* part : {&f.map, &f.glyphData}) {
    uint32_t size = 0;
    if (!get(4, size) || in.size() - at < size) return false;
    part->assign(in.begin() + long(at), in.begin() + long(at + size));
    at += size;
  }
  return at == in.size();
}

}  // namespace converted_font_file
