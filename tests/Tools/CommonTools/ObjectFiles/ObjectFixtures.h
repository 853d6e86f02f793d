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

// Bytes from hex digits, spaces ignored.
Bytes HexBytes(const std::string& hex);

// Big-endian input files laid out by hand, field by field, for the readers
// of the ECOFF and Metrowerks formats; nothing here shares code with the
// writers under test.
struct BigEndianBytes {
  Bytes bytes;
  BigEndianBytes& word(uint32_t value);
  BigEndianBytes& half(uint16_t value);
  BigEndianBytes& byte(uint8_t value);
  BigEndianBytes& text(const std::string& value);  // with its zero byte
  BigEndianBytes& zeros(uint32_t count);
  BigEndianBytes& append(const Bytes& more);
  uint32_t size() const { return uint32_t(bytes.size()); }
};

struct EcoffSectionFixture {
  std::string name;
  uint32_t flags;
};
struct EcoffExternalFixture {
  std::string name;
  uint32_t storageClass;
  uint32_t value;
};
// An ECOFF object whose external strings, externals and symbolic header
// come after the section headers in that order (not the writer's), with a
// gap of filler bytes before them.
Bytes EcoffObject(const std::vector<EcoffSectionFixture>& sections, const std::vector<EcoffExternalFixture>& externals,
                  uint32_t optionalHeaderSize = 56);
// Where the object's symbolic header and its external strings lie.
constexpr uint32_t kEcoffSymbolicHeaderField = 8;

// One Metrowerks object, its hunks added in order; ids are given to names
// as they are first met.
class MetrowerksObjectFixture {
 public:
  explicit MetrowerksObjectFixture(bool powerPC) : powerPC(powerPC) {}
  uint32_t id(const std::string& name);
  MetrowerksObjectFixture& start();
  // A code or data hunk: kind, name, bytes of contents (zero filled).
  MetrowerksObjectFixture& named(uint16_t kind, const std::string& name, uint32_t size);
  MetrowerksObjectFixture& reference(const std::string& name);
  MetrowerksObjectFixture& entry(const std::string& name, uint32_t value);
  MetrowerksObjectFixture& raw(const Bytes& hunk);
  MetrowerksObjectFixture& end();
  // Header, hunks, symbol table and name table.
  Bytes object(uint16_t version = 0) const;

 private:
  bool powerPC;
  BigEndianBytes hunks;
  std::vector<std::string> names;
};
// A library of members (objects or libraries) in that order.
Bytes MetrowerksLibrary(bool powerPC, const std::vector<Bytes>& members);

}  // namespace objectfixtures
