// The MIPS objects the build compiles for these tests, and a small
// big-endian ELF walker of the tests' own to find and damage fields of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace objectfixtures {

using Bytes = std::vector<uint8_t>;

std::string FixturePath(const std::string& name);
Bytes LoadFixture(const std::string& name);

uint32_t Word(const Bytes& bytes, uint32_t at);
uint16_t Half(const Bytes& bytes, uint32_t at);
void SetWord(Bytes& bytes, uint32_t at, uint32_t value);
void SetHalf(Bytes& bytes, uint32_t at, uint16_t value);

// Field offsets inside the ELF header and a section header.
constexpr uint32_t kShoff = 32, kShnum = 48, kShstrndx = 50;
constexpr uint32_t kShName = 0, kShType = 4, kShAddr = 12, kShOffset = 16, kShSize = 20, kShInfo = 28,
                   kShAddralign = 32;

// The file offset of the header of the section of that name; 0 when absent.
uint32_t SectionHeaderAt(const Bytes& bytes, const std::string& name);

// Lines of a program's standard output; fails the test when it exits non-zero.
std::string RunTool(const std::string& program, const std::vector<std::string>& args);

}  // namespace objectfixtures
