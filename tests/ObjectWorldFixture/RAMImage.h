// The RAM a restart keeps (low memory with the vault, the system globals
// block, main RAM), taken as a whole and put back, so that every cut of a
// sweep starts from the same stop. Putting it back writes past the store
// hook: it stands for the state a stop left, not for work of the system.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"

// Writes `bytes` back at `base`, past the store hook, page by page, copying
// only the pages that differ: most of what a stop left is as it was, and a
// comparison costs less than a copy.
inline void PutBackChangedPages(Address base, const std::vector<uint8_t>& bytes) {
  constexpr size_t kPage = 4096;
  uint8_t* host = reinterpret_cast<uint8_t*>(Board::HostPointer(base));
  for (size_t at = 0; at < bytes.size(); at += kPage) {
    const size_t count = std::min(kPage, bytes.size() - at);
    if (std::memcmp(host + at, bytes.data() + at, count) != 0) std::memcpy(host + at, bytes.data() + at, count);
  }
}

class RAMImage {
 public:
  RAMImage() {
    for (const Board::Window* window : Windows()) {
      std::vector<uint8_t> bytes(Length(*window));
      Board::ReadBytes(window->base, bytes.data(), uint32_t(bytes.size()));
      images_.push_back(std::move(bytes));
    }
  }
  void PutBack() const {
    size_t i = 0;
    for (const Board::Window* window : Windows()) PutBackChangedPages(window->base, images_[i++]);
  }

 private:
  static std::vector<const Board::Window*> Windows() {
    return {&Board::kLowMemory, &Board::kSystemGlobals, &Board::kMainRAM};
  }
  static uint32_t Length(const Board::Window& window) {
    return &window == &Board::kMainRAM ? Board::AddressSpace::MainRAMSize() : window.size;
  }
  std::vector<std::vector<uint8_t>> images_;
};
