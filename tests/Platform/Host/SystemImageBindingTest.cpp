// The binding of a system image's native code words, on small relocatable
// files laid out here byte by byte: a .rodata of four words, its REL
// relocations, the symbols and their names.
#include "Platform/Host/SystemImageBinding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds small 32-bit ELF files in memory and checks how BindSystemImage fills their blank code
// words. A Relocation gives the place of a word in .rodata and the symbol it refers to, and
// ElfFile lays these out with a fixed symbol table and strings. BindSystemImage looks each
// symbol's name up in a map of routines and writes the code word found there in the file's byte
// order. The tests cover both byte orders, routines that no word uses, names without a routine,
// and malformed files, for which the segment must stay empty.
struct Relocation {
  uint32_t place;
  uint32_t symbol;  // 1 A_Run, 2 B_Stop
  uint32_t type = 2;
};

// The sections follow each other in file order, with the section headers last. For 16 bytes of
// .rodata and three relocations the offsets are 52 for .rodata, 68 for the relocations, 92 for the
// symbols, 156 for the strings, 177 for the section names and 224 for the headers, 464 bytes in
// all.
class ElfFile {
 public:
  explicit ElfFile(bool bigEndian) : big(bigEndian) {}

  Bytes Build(const std::vector<Relocation>& relocations, const Bytes& rodata) {
    // The length is given because the text holds zero bytes. The symbols below refer to it by
    // offset: 1 for A_Run, 7 for B_Stop, 14 for _Table.
    const std::string strings("\0A_Run\0B_Stop\0_Table\0", 21);
    const std::string sectionNames("\0.rodata\0.rel.rodata\0.symtab\0.strtab\0.shstrtab\0", 47);
    const uint32_t rodataAt = 52, relAt = rodataAt + uint32_t(rodata.size());
    const uint32_t symAt = relAt + 8 * uint32_t(relocations.size()), strAt = symAt + 64;
    const uint32_t namesAt = strAt + uint32_t(strings.size()), headersAt = (namesAt + 47 + 3) & ~3u;
    // Zero filling supplies each field not written below, among them section 0 and symbol 0, which
    // ELF keeps blank.
    bytes.assign(headersAt + 6 * 40, 0);
    const uint8_t ident[] = {0x7F, 'E', 'L', 'F', 1, uint8_t(big ? 2 : 1), 1};
    std::copy(std::begin(ident), std::end(ident), bytes.begin());
    Half(16, 1);  // ET_REL
    Half(18, 8);  // EM_MIPS
    Word(20, 1);
    Word(32, headersAt);
    Half(40, 52);
    Half(46, 40);
    Half(48, 6);
    Half(50, 5);
    std::copy(rodata.begin(), rodata.end(), bytes.begin() + rodataAt);
    for (size_t i = 0; i < relocations.size(); ++i) {
      Word(relAt + 8 * i, relocations[i].place);
      // The symbol index sits above the low byte, which holds the type: symbol 2 with type 2 is
      // 0x202.
      Word(relAt + 8 * i + 4, relocations[i].symbol << 8 | relocations[i].type);
    }
    // Entries are 16 bytes, and entry 0 stays blank. A_Run and B_Stop keep section index 0, which
    // marks them undefined, so their values must come from the routine map.
    Word(symAt + 16, 1);  // "A_Run"
    Word(symAt + 32, 7);  // "B_Stop"
    Word(symAt + 48, 14);  // "_Table", defined at .rodata + 4
    Word(symAt + 52, 4);
    Half(symAt + 62, 1);
    std::copy(strings.begin(), strings.end(), bytes.begin() + strAt);
    std::copy(sectionNames.begin(), sectionNames.end(), bytes.begin() + namesAt);
    Header(1, 1, 1, rodataAt, uint32_t(rodata.size()), 0, 0);
    // The link 3 names the symbol table and the info 1 the section to be patched. Both are indexes
    // into the headers, so they change if the sections are reordered.
    Header(2, 9, 9, relAt, 8 * uint32_t(relocations.size()), 3, 1);
    Header(3, 21, 2, symAt, 64, 4, 1);
    Header(4, 29, 3, strAt, uint32_t(strings.size()), 0, 0);
    Header(5, 37, 3, namesAt, 47, 0, 0);
    return bytes;
  }

 private:
  // Writes in the file's own byte order, whatever the host's: 0x10000001 becomes 10 00 00 01 in a
  // big-endian file and 01 00 00 10 in a little-endian one.
  void Word(size_t at, uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(word >> (big ? 24 - 8 * i : 8 * i));
  }
  void Half(size_t at, uint32_t half) {
    bytes[at + (big ? 0 : 1)] = uint8_t(half >> 8);
    bytes[at + (big ? 1 : 0)] = uint8_t(half);
  }
  void Header(uint32_t index, uint32_t name, uint32_t type, uint32_t offset, uint32_t size, uint32_t link,
              uint32_t info) {
    size_t at = Headers() + 40 * index;
    Word(at, name);
    Word(at + 4, type);
    Word(at + 16, offset);
    Word(at + 20, size);
    Word(at + 24, link);
    Word(at + 28, info);
  }
  // Works only while the six headers are the last thing in the file.
  size_t Headers() const { return bytes.size() - 6 * 40; }

  bool big;
  Bytes bytes;
};

const std::map<std::string, uint32_t> kRoutines = {{"A_Run", 0x10000001}, {"B_Stop", 0x10000002}};

TEST(SystemImageBindingTest, EveryRelocationGetsTheCodeWordOfItsName) {
  for (bool big : {true, false}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    // Two code words name A_Run, one B_Stop; the last word keeps its value.
    Bytes rodata = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB, 0xCD, 0xEF, 0x01};
    Bytes file = ElfFile(big).Build({{0, 1}, {4, 2}, {8, 1}}, rodata);
    Host::SystemImageBinding bound = Host::BindSystemImage(file, kRoutines);
    ASSERT_EQ(bound.error, "");
    EXPECT_EQ(bound.boundWords, 3u);
    Bytes expected = big ? Bytes{0x10, 0, 0, 1, 0x10, 0, 0, 2, 0x10, 0, 0, 1, 0xAB, 0xCD, 0xEF, 0x01}
                         : Bytes{1, 0, 0, 0x10, 2, 0, 0, 0x10, 1, 0, 0, 0x10, 0xAB, 0xCD, 0xEF, 0x01};
    EXPECT_EQ(bound.segment, expected);
    EXPECT_TRUE(bound.uncalledRoutines.empty());
    // Only the symbols the image defines are its own.
    EXPECT_EQ(bound.symbols, (std::map<std::string, uint32_t>{{"_Table", 4}}));
  }
}

TEST(SystemImageBindingTest, ARoutineNoCodeWordNamesIsListed) {
  Bytes file = ElfFile(true).Build({{0, 1}}, Bytes(8, 0));
  auto routines = kRoutines;
  routines["C_Never"] = 0x10000003;
  Host::SystemImageBinding bound = Host::BindSystemImage(file, routines);
  ASSERT_EQ(bound.error, "");
  // B_Stop is in the symbol table but no relocation refers to it, so it counts as uncalled: use is
  // judged by the relocations.
  EXPECT_EQ(bound.uncalledRoutines, (std::vector<std::string>{"B_Stop", "C_Never"}));
}

TEST(SystemImageBindingTest, EveryNameWithoutARoutineIsListedOnceAndNothingIsBound) {
  Bytes file = ElfFile(true).Build({{0, 2}, {4, 1}, {8, 2}}, Bytes(12, 0));
  Host::SystemImageBinding bound = Host::BindSystemImage(file, {});
  EXPECT_EQ(bound.error, "no routine is registered for B_Stop");
  // The names come in order of first use, B_Stop before A_Run, and the second use of B_Stop adds
  // nothing.
  EXPECT_EQ(bound.unregisteredNames, (std::vector<std::string>{"B_Stop", "A_Run"}));
  EXPECT_TRUE(bound.segment.empty());
  EXPECT_EQ(bound.boundWords, 0u);
}

TEST(SystemImageBindingTest, WhatCannotBeBoundIsAnErrorNeverACrash) {
  Bytes good = ElfFile(true).Build({{0, 2}}, Bytes(8, 0));
  Bytes badMagic = good;
  badMagic[1] = 'X';
  // The 60 bytes hold the whole 52-byte header and the 8 of .rodata, so the magic passes and the
  // check on the section headers, which should start at 200, has to catch it.
  Bytes truncated(good.begin(), good.begin() + 60);
  // The bad places and indexes lie just past their limits: a word at 6 ends at 10 in a section of
  // 8 bytes, and symbol 4 follows the last of the four entries, 0 to 3.
  struct Case {
    const char* what;
    Bytes file;
    std::map<std::string, uint32_t> routines;
    std::string error;
  } cases[] = {
      {"unregistered name", good, {{"A_Run", 1}}, "no routine is registered for B_Stop"},
      {"not ELF", badMagic, kRoutines, "the system image is no ELF file"},
      {"empty", {}, kRoutines, "the system image is no ELF file"},
      {"cut short", truncated, kRoutines, "the system image's section headers are malformed"},
      {"place past .rodata", ElfFile(true).Build({{6, 1}}, Bytes(8, 0)), kRoutines,
       "the system image's relocations are malformed"},
      {"symbol past the table", ElfFile(true).Build({{0, 4}}, Bytes(8, 0)), kRoutines,
       "the system image's relocations are malformed"},
      {"other type", ElfFile(true).Build({{0, 1, 4}}, Bytes(8, 0)), kRoutines,
       "the system image has a relocation of type 4"},
      // A flipped bit in a code word's place would otherwise call the
      // routine two further on.
      {"code word not blank", ElfFile(true).Build({{0, 1}}, Bytes{0, 0, 0, 2, 0, 0, 0, 0}), kRoutines,
       "the system image's code word for A_Run is not blank"},
  };
  for (const Case& c : cases) {
    Host::SystemImageBinding bound = Host::BindSystemImage(c.file, c.routines);
    EXPECT_EQ(bound.error, c.error) << c.what;
    EXPECT_TRUE(bound.segment.empty()) << c.what;
  }
}

}  // namespace
