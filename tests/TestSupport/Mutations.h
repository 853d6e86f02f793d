// Damaged copies of a valid input, for the tests that feed a tool's own
// driver thousands of them (under the sanitizers in their build). The
// sequence depends on the seed alone: a failure names its seed and index,
// and the same run reproduces it.
#pragma once

#include <cstdint>
#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace testsupport {

class Mutations {
 public:
  Mutations(std::vector<uint8_t> valid, uint32_t seed) : valid_(std::move(valid)), random_(seed) {}

  // The next damaged copy: one to four changes (a byte flipped or set to a
  // boundary value, a big-endian word set to a boundary value, bytes
  // inserted, removed or repeated, the copy cut short).
  std::vector<uint8_t> Next();

 private:
  uint32_t Below(uint32_t bound) { return bound == 0 ? 0 : static_cast<uint32_t>(random_() % bound); }
  void Change(std::vector<uint8_t>& bytes);

  std::vector<uint8_t> valid_;
  std::mt19937 random_;
};

}  // namespace testsupport
