// What the toolchain's readers show of an ELF object the linker wrote: its
// read-only section's bytes, its symbols and its R_MIPS_32 relocations.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct ImageSymbol {
  uint32_t value = 0;
  uint32_t size = 0;
};

// .rodata, copied out through `scratch` (a file the caller may overwrite).
std::vector<uint8_t> ReadOnlySectionOf(const std::filesystem::path& object, const std::filesystem::path& scratch);
// Every symbol's value and size by name.
std::map<std::string, ImageSymbol> SymbolsOf(const std::filesystem::path& object);
// The places of the R_MIPS_32 relocations, by symbol name.
std::map<std::string, std::vector<uint32_t>> RelocationsOf(const std::filesystem::path& object);
