// The pictures of the image's object definitions as the tests expect them
// drawn: the rows of an instance's "pixels" read straight from its source
// file, and what drawing them at a dot over a ground leaves in a 2-bit map
// (black where the rows have ink, white where white is enclosed by ink,
// 4-connected, the ground wherever white reaches the picture's edge).
#pragma once

#include <cstdint>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace picture_rows {

struct Picture {
  std::vector<std::string> rows;
  int32_t centerH = 0, centerV = 0;
  bool packed = false;
};

// The instance `tag` (of any image class) of the file under the source
// folder; empty rows when it is not there.
inline Picture Read(const std::string& file, const std::string& tag) {
  std::ifstream in(std::string(TAVEL_SOURCE_DIR) + "/" + file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  Picture p;
  std::smatch found;
  if (!std::regex_search(all, found, std::regex("instance [A-Za-z]+ " + tag + ";"))) return p;
  const auto start = size_t(found.position(0));
  const size_t end = all.find("end instance;", start);
  const std::string body = all.substr(start, end - start);
  p.packed = body.find("packed: true;") != std::string::npos;
  const size_t center = body.find("centerPt:");
  if (center != std::string::npos) std::sscanf(body.c_str() + center, "centerPt: %d, %d", &p.centerH, &p.centerV);
  size_t at = body.find("pixels:");
  const size_t stop = body.find(';', at);
  while (at != std::string::npos && (at = body.find('\'', at)) < stop) {
    const size_t close = body.find('\'', at + 1);
    p.rows.push_back(body.substr(at + 1, close - at - 1));
    at = close + 1;
  }
  return p;
}

// The rows drawn with their reference point at (h, v) into pixels of a
// map `width` wide holding `ground`; ink is 3, white 0.
inline void Paint(const Picture& p, int32_t h, int32_t v, std::vector<uint32_t>& pixels, int32_t width) {
  const auto rows = int32_t(p.rows.size()), cols = rows ? int32_t(p.rows[0].size()) : 0;
  // White reached from the edge through white.
  std::vector<char> outside(size_t(rows * cols), 0);
  std::vector<std::pair<int32_t, int32_t>> todo;
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < cols; ++x)
      if ((x == 0 || y == 0 || x == cols - 1 || y == rows - 1) && p.rows[size_t(y)][size_t(x)] == '.') todo.push_back({x, y});
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    if (x < 0 || y < 0 || x >= cols || y >= rows || outside[size_t(y * cols + x)] || p.rows[size_t(y)][size_t(x)] != '.')
      continue;
    outside[size_t(y * cols + x)] = 1;
    todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  const auto height = int32_t(pixels.size()) / width;
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < cols; ++x) {
      const int32_t ph = h - p.centerH + x, pv = v - p.centerV + y;
      if (ph < 0 || pv < 0 || ph >= width || pv >= height || outside[size_t(y * cols + x)]) continue;
      pixels[size_t(pv * width + ph)] = p.rows[size_t(y)][size_t(x)] == '#' ? 3u : 0u;
    }
}

}  // namespace picture_rows
