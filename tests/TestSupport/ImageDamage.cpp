/*
 * Finds the .rodata section of a 32-bit ELF file through its section headers and flips a few
 * seeded bits in a copy, leaving the caller's bytes as they were.
 */
#include "TestSupport/ImageDamage.h"

#include <cstring>
#include <random>
#include <stdexcept>

namespace testsupport {

namespace {

// A word of the file in its own byte order (e_ident[5]: 2 big-endian).
uint32_t Read(const std::vector<uint8_t>& file, size_t at, size_t bytes) {
  if (at + bytes > file.size()) throw std::runtime_error("image damage: not an ELF32 object");
  uint32_t value = 0;
  const bool big = file[5] == 2;
  // Most significant byte first: for the bytes 12 34 a big-endian file gives 0x1234, a
  // little-endian one 0x3412.
  for (size_t i = 0; i < bytes; ++i) value |= uint32_t(file[at + (big ? i : bytes - 1 - i)]) << (8 * (bytes - 1 - i));
  return value;
}

struct Section {
  uint32_t offset = 0, size = 0;
};

Section ReadOnlyData(const std::vector<uint8_t>& file) {
  if (file.size() < 52 || std::memcmp(file.data(), "\x7f" "ELF", 4) != 0 || file[4] != 1)
    throw std::runtime_error("image damage: not an ELF32 object");
  // e_shoff, e_shnum and e_shstrndx of the ELF32 header; each section header they lead to is 40
  // bytes long.
  const uint32_t headers = Read(file, 32, 4), count = Read(file, 48, 2), names = Read(file, 50, 2);
  auto header = [&](uint32_t index, uint32_t word) { return Read(file, headers + 40 * size_t(index) + 4 * word, 4); };
  const uint32_t nameTable = header(names, 4);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t name = size_t(nameTable) + header(i, 0);
    // Eight bytes take in the terminating zero, so a name such as .rodata.str does not match.
    if (name + 8 <= file.size() && std::memcmp(file.data() + name, ".rodata", 8) == 0) return {header(i, 4), header(i, 5)};
  }
  throw std::runtime_error("image damage: no .rodata");
}

}  // namespace

std::vector<uint8_t> FlipReadOnlyDataBits(const std::vector<uint8_t>& objectFile, uint32_t seed) {
  const Section section = ReadOnlyData(objectFile);
  // An empty section would make the modulo below divide by zero, and the sum is 64-bit because
  // 0xFFFFFF00 + 0x200 would wrap to 0x100.
  if (section.size == 0 || uint64_t(section.offset) + section.size > objectFile.size())
    throw std::runtime_error("image damage: .rodata outside the file");
  std::vector<uint8_t> damaged = objectFile;
  // The engine's raw words, not a distribution: those are the same on every
  // standard library.
  std::mt19937 random(seed);
  const uint32_t flips = 1 + random() % 8;
  for (uint32_t i = 0; i < flips; ++i) {
    const uint32_t at = section.offset + random() % section.size;
    damaged[at] ^= uint8_t(1u << (random() % 8));
  }
  return damaged;
}

}  // namespace testsupport
