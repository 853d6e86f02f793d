// Seeded damage to a linked system image: bits flipped in the read-only
// data of a relocatable object file, the same bits for the same seed on
// every host.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// The file with 1 to 8 bits flipped in its .rodata section, chosen by the
// seed. The file must be an ELF32 object that has the section.
std::vector<uint8_t> FlipReadOnlyDataBits(const std::vector<uint8_t>& objectFile, uint32_t seed);

}  // namespace testsupport
