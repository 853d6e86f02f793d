/*
 * Runs the toolchain's object tools as child processes and turns what they print or write into
 * byte vectors and maps; a failed tool is recorded as a test failure with its error text, while
 * the caller still gets whatever could be parsed.
 */
#include "ImageListing.h"

#include <gtest/gtest.h>

#include <regex>

#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

using testsupport::RunResult;

std::vector<uint8_t> ReadOnlySectionOf(const std::filesystem::path& object, const std::filesystem::path& scratch) {
  RunResult copy = testsupport::RunProgram(
      TAVEL_LLVM_OBJCOPY, {"-O", "binary", "--only-section=.rodata", object.string(), scratch.string()});
  EXPECT_EQ(copy.status, 0) << copy.err;
  std::string bytes = testsupport::ReadFile(scratch);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::map<std::string, ImageSymbol> SymbolsOf(const std::filesystem::path& object) {
  RunResult listed = testsupport::RunProgram(TAVEL_LLVM_READOBJ, {"--symbols", object.string()});
  EXPECT_EQ(listed.status, 0) << listed.err;
  std::map<std::string, ImageSymbol> symbols;
  // Name, value and size must stand on consecutive lines in this order. The value is hexadecimal
  // and the size decimal, so "Value: 0x1C" and "Size: 28" both give 28.
  std::regex entry(R"(Name: (\S+)[^\n]*\n\s*Value: 0x([0-9A-Fa-f]+)\n\s*Size: (\d+))");
  for (std::sregex_iterator it(listed.out.begin(), listed.out.end(), entry), end; it != end; ++it)
    symbols[(*it)[1]] = {static_cast<uint32_t>(std::stoul((*it)[2], nullptr, 16)),
                         static_cast<uint32_t>(std::stoul((*it)[3]))};
  return symbols;
}

std::map<std::string, std::vector<uint32_t>> RelocationsOf(const std::filesystem::path& object) {
  RunResult listed = testsupport::RunProgram(TAVEL_LLVM_READOBJ, {"-r", object.string()});
  EXPECT_EQ(listed.status, 0) << listed.err;
  std::map<std::string, std::vector<uint32_t>> at;
  // Entries of another relocation type do not match and are left out; the offsets of one symbol
  // collect in listing order.
  std::regex entry(R"((0x[0-9A-Fa-f]+) R_MIPS_32 (\S+))");
  for (std::sregex_iterator it(listed.out.begin(), listed.out.end(), entry), end; it != end; ++it)
    at[(*it)[2]].push_back(static_cast<uint32_t>(std::stoul((*it)[1], nullptr, 16)));
  return at;
}
