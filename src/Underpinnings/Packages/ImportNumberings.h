// The numbers a volume stores one import under: the whole range from
// `component`, or split in two pieces (`component1` for the first
// quantity1 indices, `component2` for the rest). Each numbering that is
// stored (non-zero) is handed on with the clique index it starts at and
// how many indices it holds.
#pragma once

#include <algorithm>
#include <cstdint>

template <class Function>
void EachImportNumbering(uint32_t index, uint32_t quantity, uint32_t quantity1, uint32_t component,
                         uint32_t component1, uint32_t component2, Function&& function) {
  const uint32_t split = std::min(quantity1, quantity);
  const struct {
    uint32_t stored, firstIndex, count;
  } numberings[] = {{component, index, quantity}, {component1, index, split}, {component2, index + split, quantity - split}};
  for (const auto& n : numberings)
    if (n.stored != 0 && n.count != 0) function(n.stored, n.firstIndex, n.count);
}
