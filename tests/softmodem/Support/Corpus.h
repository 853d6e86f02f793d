// Data for link-layer transfers: seeded random octets, which do not
// compress, and text of words drawn from a short list, which compresses and
// keeps adding dictionary entries.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

inline std::vector<uint8_t> RandomOctets(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> b(n);
  for (auto& x : b) x = uint8_t(rng());
  return b;
}

inline std::vector<uint8_t> WordText(size_t n, uint32_t seed) {
  static const char* kWords[] = {"line ",  "frame ",    "window ", "answer ", "modem ", "carrier ",  "error ",
                                 "check ", "sequence ", "data\r\n", "quick ", "brown ", "fox ", "compress "};
  constexpr size_t kCount = sizeof kWords / sizeof kWords[0];
  std::mt19937 rng(seed);
  std::vector<uint8_t> b;
  while (b.size() < n) {
    const char* w = kWords[rng() % kCount];
    b.insert(b.end(), w, w + std::char_traits<char>::length(w));
  }
  b.resize(n);
  return b;
}
