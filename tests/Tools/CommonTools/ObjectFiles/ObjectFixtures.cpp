/*
 * Lays out input files in memory and reads or overwrites single fields of them, with the most
 * significant byte first. BigEndianBytes is the base: its calls append and return the same object,
 * so a record is written as one chain. EcoffObject notes where each table lands while it appends
 * and fills in the header's pointer at the end. MetrowerksObjectFixture collects hunks and names
 * first, and object() then works out the offsets for the header from their sizes.
 * MetrowerksLibrary puts finished objects, or finished libraries, behind a directory.
 */
#include "ObjectFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace objectfixtures {

std::string FixturePath(const std::string& name) { return std::string(TAVEL_OBJECT_FIXTURES) + "/" + name; }

Bytes LoadFixture(const std::string& name) {
  std::string text = testsupport::ReadFile(FixturePath(name));
  return Bytes(text.begin(), text.end());
}

// at() throws for an offset outside the file, so a wrong offset in a test shows up as an
// exception. The casts come before the shifts because a byte promoted to int could be shifted into
// the sign bit.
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

// Takes the section name table from the header that e_shstrndx picks, then compares names one
// header at a time, 40 bytes apart. It needs an undamaged file, since a name is read up to its
// zero byte. 0 can stand for "absent" because the ELF header itself lies at offset 0.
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

// The check on the exit status does not stop the caller, which still gets whatever was printed.
std::string RunTool(const std::string& program, const std::vector<std::string>& args) {
  testsupport::RunResult result = testsupport::RunProgram(program, args);
  EXPECT_EQ(result.status, 0) << program << ": " << result.err;
  return result.out;
}

// Gaps are removed before the digits are paired, so the grouping in a literal is free: "456E 05"
// and "45 6E05" give the same three bytes. A last digit without a partner gives no byte.
Bytes HexBytes(const std::string& hex) {
  Bytes bytes;
  std::string digits;
  for (char c : hex)
    if (c != ' ' && c != '\n') digits.push_back(c);
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes.push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return bytes;
}

BigEndianBytes& BigEndianBytes::word(uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(value >> shift));
  return *this;
}
BigEndianBytes& BigEndianBytes::half(uint16_t value) {
  bytes.push_back(uint8_t(value >> 8));
  bytes.push_back(uint8_t(value));
  return *this;
}
BigEndianBytes& BigEndianBytes::byte(uint8_t value) {
  bytes.push_back(value);
  return *this;
}
BigEndianBytes& BigEndianBytes::text(const std::string& value) {
  bytes.insert(bytes.end(), value.begin(), value.end());
  bytes.push_back(0);
  return *this;
}
BigEndianBytes& BigEndianBytes::zeros(uint32_t count) {
  bytes.insert(bytes.end(), count, 0);
  return *this;
}
BigEndianBytes& BigEndianBytes::append(const Bytes& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
  return *this;
}

Bytes EcoffObject(const std::vector<EcoffSectionFixture>& sections, const std::vector<EcoffExternalFixture>& externals,
                  uint32_t optionalHeaderSize) {
  BigEndianBytes out;
  // The 20-byte file header. Its third field, at offset 8, stays 0 until the symbolic header has a
  // place. 96 is that header's size: two halves and 23 words.
  out.half(0x0160).half(uint16_t(sections.size())).word(0).word(0).word(96).half(uint16_t(optionalHeaderSize)).half(0);
  // The two magic halves need 4 bytes; a smaller optional header is all zeros, which also keeps
  // the unsigned subtraction from wrapping.
  if (optionalHeaderSize >= 4)
    out.half(0x0107).half(0x020B).zeros(optionalHeaderSize - 4);
  else
    out.zeros(optionalHeaderSize);
  for (const EcoffSectionFixture& section : sections) {
    // The name field is 8 bytes, zero filled. A longer name is cut, and one of exactly 8 has no
    // zero byte after it.
    Bytes name(8, 0);
    std::copy(section.name.begin(), section.name.begin() + std::min<size_t>(8, section.name.size()), name.begin());
    out.append(name).zeros(24).half(0).half(0).word(section.flags);
  }
  out.zeros(12);  // a gap no header points at
  uint32_t stringsAt = out.size();
  std::vector<uint32_t> offsets;
  for (const EcoffExternalFixture& external : externals) {
    // Counted from the start of the strings, not of the file: "a" and "bc" get 0 and 2, and the
    // strings take 5 bytes.
    offsets.push_back(out.size() - stringsAt);
    out.text(external.name);
  }
  uint32_t stringsSize = out.size() - stringsAt;
  out.zeros(2);
  uint32_t externalsAt = out.size();
  // Sixteen bytes each. The storage class sits from bit 21 up, over an index of 20 one bits, so
  // class 1 gives 0x002FFFFF.
  for (size_t i = 0; i < externals.size(); ++i)
    out.half(0).half(0xFFFF).word(offsets[i]).word(externals[i].value).word(externals[i].storageClass << 21 | 0xFFFFF);
  uint32_t symbolicAt = out.size();
  // Word n lies at 4 + 4 * n in the symbolic header, after the two halves. The words not set below
  // stay 0, so the other tables are empty.
  std::vector<uint32_t> words(23, 0);
  words[15] = stringsSize;
  words[16] = stringsAt;
  words[21] = uint32_t(externals.size());
  words[22] = externalsAt;
  out.half(0x7009).half(0x020B);
  for (uint32_t w : words) out.word(w);
  SetWord(out.bytes, kEcoffSymbolicHeaderField, symbolicAt);
  return out.bytes;
}

// Ids start at 1, and a name met again gets the id it already has.
uint32_t MetrowerksObjectFixture::id(const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return uint32_t(i + 1);
  names.push_back(name);
  return uint32_t(names.size());
}

MetrowerksObjectFixture& MetrowerksObjectFixture::start() {
  hunks.half(0x4567);
  if (powerPC) hunks.half(0);
  return *this;
}

MetrowerksObjectFixture& MetrowerksObjectFixture::named(uint16_t kind, const std::string& name, uint32_t size) {
  hunks.half(kind);
  if (powerPC) hunks.byte(5).byte(4);
  hunks.word(id(name)).word(size).word(0x80000000).word(0).zeros(size);
  // Fills the contents to a word on PowerPC and to a half on 68K, while the size word keeps the
  // real size. For 5 bytes on PowerPC the body is 13, 13 % 4 is 1 and 3 zeros follow; the outer %
  // turns a full unit into none.
  uint32_t body = size + 8, unit = powerPC ? 4 : 2;
  hunks.zeros((unit - body % unit) % unit);
  return *this;
}

MetrowerksObjectFixture& MetrowerksObjectFixture::reference(const std::string& name) {
  if (powerPC)
    hunks.half(0x4576).byte(10).byte(0).word(id(name)).word(0);
  else
    hunks.half(0x4575).word(id(name)).half(1).word(0).word(0);
  return *this;
}

MetrowerksObjectFixture& MetrowerksObjectFixture::entry(const std::string& name, uint32_t value) {
  if (powerPC)
    hunks.half(0x4570).half(0).word(id(name)).word(value).zeros(8);
  else
    hunks.half(0x4577).word(id(name)).word(value);
  return *this;
}

// Appended as given: padding is up to the caller, and ids inside it are not entered in the name
// table.
MetrowerksObjectFixture& MetrowerksObjectFixture::raw(const Bytes& hunk) {
  hunks.append(hunk);
  return *this;
}

MetrowerksObjectFixture& MetrowerksObjectFixture::end() {
  hunks.half(0x4568);
  if (powerPC) hunks.half(0);
  return *this;
}

// Computes the layout without changing the fixture, so the same hunks can be written again with
// another version. 76 bytes of PowerPC hunks put the symbol table at 108 + 76 = 184 and the names
// at 216. The count is one above the number of names, and the half before each name, its hash in
// the writer's output, is 0.
Bytes MetrowerksObjectFixture::object(uint16_t version) const {
  uint32_t headerSize = powerPC ? 108 : 64;
  uint32_t symbolsAt = headerSize + hunks.size();
  uint32_t namesAt = symbolsAt + 32;
  BigEndianBytes out;
  out.word(powerPC ? 0x504F5752 : 0xFEEDBEAD).half(version).half(0);
  out.word(hunks.size()).word(namesAt).word(uint32_t(names.size()) + 1).word(symbolsAt).word(32);
  if (powerPC)
    out.zeros(8).word(0).zeros(4 + 12 + 4 + 48);
  else
    out.zeros(4 + 8).word(0).zeros(12 + 8);
  out.append(hunks.bytes);
  out.word(0x53594D48).zeros(28);
  for (const std::string& name : names) out.half(0).text(name);
  return out.bytes;
}

Bytes MetrowerksLibrary(bool powerPC, const std::vector<Bytes>& members) {
  BigEndianBytes out;
  out.word(0x4D574F42).word(powerPC ? 0x50504320 : 0x4D36384B).word(0).word(powerPC ? 1 : 2).word(0).word(0);
  out.word(uint32_t(members.size()));
  // Members follow the directory without padding. Two of 100 bytes start at 28 + 40 = 68 and at
  // 168. Offsets count from this library's own first byte, so a nested library stays right
  // wherever it is placed.
  uint32_t at = 28 + 20 * uint32_t(members.size());
  for (const Bytes& member : members) {
    out.word(0).word(0).word(0).word(at).word(uint32_t(member.size()));
    at += uint32_t(member.size());
  }
  for (const Bytes& member : members) out.append(member);
  return out.bytes;
}

}  // namespace objectfixtures
