#include "ObjectFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace objectfixtures {

std::string FixturePath(const std::string& name) { return std::string(TAVEL_OBJECT_FIXTURES) + "/" + name; }

Bytes LoadFixture(const std::string& name) {
  std::string text = testsupport::ReadFile(FixturePath(name));
  return Bytes(text.begin(), text.end());
}

uint32_t Word(const Bytes& b, uint32_t at) {
  return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 | b.at(at + 3);
}
uint16_t Half(const Bytes& b, uint32_t at) { return uint16_t(b.at(at) << 8 | b.at(at + 1)); }
void SetWord(Bytes& b, uint32_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = uint8_t(v >> (24 - 8 * i));
}
void SetHalf(Bytes& b, uint32_t at, uint16_t v) {
  b.at(at) = uint8_t(v >> 8);
  b.at(at + 1) = uint8_t(v);
}

uint32_t SectionHeaderAt(const Bytes& b, const std::string& name) {
  uint32_t shoff = Word(b, kShoff);
  uint32_t count = Half(b, kShnum);
  uint32_t names = Word(b, shoff + 40 * Half(b, kShstrndx) + kShOffset);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t header = shoff + 40 * i;
    const char* candidate = reinterpret_cast<const char*>(b.data() + names + Word(b, header + kShName));
    if (name == candidate) return header;
  }
  return 0;
}

std::string RunTool(const std::string& program, const std::vector<std::string>& args) {
  testsupport::RunResult result = testsupport::RunProgram(program, args);
  EXPECT_EQ(result.status, 0) << program << ": " << result.err;
  return result.out;
}

}  // namespace objectfixtures
