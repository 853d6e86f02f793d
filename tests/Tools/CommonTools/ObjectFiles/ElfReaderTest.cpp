// Reading ELF32 MIPS objects: clang's objects in both section-name layouts,
// an executable, other machines' objects, and damaged or cut files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>

#include "ObjectFixtures.h"
#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/ObjectFiles/Elf32MipsObjectFile.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

using namespace objectfixtures;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

namespace {

// An input object over a buffer of exactly the file's length, so that the
// address sanitizer sees any read past it.
struct InputObject {
  // The object file is handed the buffer's address while the bytes in it are still unset; the body
  // fills them in afterwards. A test therefore calls `read()` only on a finished InputObject.
  explicit InputObject(const Bytes& bytes, const std::string& name = "input.o")
      : buffer(new uint8_t[bytes.size()]), file(buffer.get(), static_cast<uint32_t>(bytes.size()), name.c_str()) {
    std::copy(bytes.begin(), bytes.end(), buffer.get());
  }
  // Declared ahead of `file` because members are initialised in the order of their declarations,
  // and the initialiser of `file` calls `buffer.get()`. With the two swapped it would take the
  // pointer from a member not yet constructed.
  std::unique_ptr<uint8_t[]> buffer;
  Elf32MipsObjectFile file;
};

// Runs one complete walk and copies each name into a string, so results of several walks can be
// compared later. It begins the walk itself and so may be called repeatedly on one file, also on
// one whose `read()` was refused, where the tests expect an empty list.
std::vector<std::string> UndefinedWalk(Elf32MipsObjectFile& file) {
  std::vector<std::string> names;
  file.beginUndefinedSymbols();
  while (const char* name = file.nextUndefinedSymbol()) names.push_back(name);
  file.endUndefinedSymbols();
  return names;
}

std::vector<std::pair<std::string, uint32_t>> CodeWalk(Elf32MipsObjectFile& file) {
  std::vector<std::pair<std::string, uint32_t>> symbols;
  file.beginCodeSymbols();
  // The reader stores each symbol's offset here before the loop body uses it, so the pair always
  // holds the name and the offset of the same step.
  uint32_t offset = 0;
  while (const char* name = file.nextCodeSymbol(&offset)) symbols.emplace_back(name, offset);
  file.endCodeSymbols();
  return symbols;
}

// llvm-nm's lines "value kind name" (value absent for undefined symbols).
std::vector<std::vector<std::string>> NmLines(const std::vector<std::string>& args) {
  std::istringstream out(RunTool(TAVEL_LLVM_NM, args));
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(out, line);) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    // Splitting at white space gives three fields for a defined symbol and two for an undefined
    // one. Blank lines are dropped below, so callers may take `fields.back()` as the name without
    // a check.
    for (std::string w; words >> w;) fields.push_back(w);
    if (!fields.empty()) lines.push_back(fields);
  }
  return lines;
}

// The parameter is the name of a fixture object. Every TEST_P of this suite runs once for each
// name listed in the instantiation below, so a new layout needs only a new name there, provided
// that it meets the counts and names the tests expect.
class ClangLayouts : public ::testing::TestWithParam<const char*> {};

TEST_P(ClangLayouts, WalksAgreeWithTheToolchainsSymbolLister) {
  Bytes bytes = LoadFixture(GetParam());
  InputObject input(bytes);
  input.file.read();
  ASSERT_FALSE(toolRun().errorReported);

  std::set<std::string> expectedUndefined;
  for (auto& fields : NmLines({"-u", FixturePath(GetParam())})) expectedUndefined.insert(fields.back());
  std::vector<std::string> undefined = UndefinedWalk(input.file);
  EXPECT_EQ(std::set<std::string>(undefined.begin(), undefined.end()), expectedUndefined);
  // The set comparison above would hide a name given twice. The count of the vector shows that
  // each of the two names comes exactly once.
  EXPECT_EQ(undefined.size(), 2u);
  EXPECT_EQ(expectedUndefined,
            (std::set<std::string>{"_classNumber_Mail_Viewable_", "_functionPointer_Mail_Draw_"}));

  std::set<std::pair<std::string, uint32_t>> expectedCode;
  // Only text symbols count as code: T is a global one and t a local one. The lister prints values
  // in hexadecimal without a prefix, hence the base 16 in the conversion.
  for (auto& fields : NmLines({"--defined-only", FixturePath(GetParam())}))
    if (fields.size() == 3 && (fields[1] == "T" || fields[1] == "t"))
      expectedCode.emplace(fields[2], std::stoul(fields[0], nullptr, 16));
  auto code = CodeWalk(input.file);
  EXPECT_EQ(code.size(), 2u);
  using Named = std::set<std::pair<std::string, uint32_t>>;
  // Compared as sets because the lister sorts its lines in its own way, while the walk's order is
  // the reader's. The size check before this catches duplicates.
  EXPECT_EQ(Named(code.begin(), code.end()), expectedCode);

  // A second begin starts each walk again from the first symbol.
  EXPECT_EQ(UndefinedWalk(input.file), undefined);
  // This walk is left after one symbol, so the full walk that follows must start from the first
  // symbol and not from the second. The offset pointer may be null when the caller wants just the
  // names.
  input.file.beginCodeSymbols();
  ASSERT_NE(input.file.nextCodeSymbol(nullptr), nullptr);
  EXPECT_EQ(CodeWalk(input.file), code);
}

// Every strict prefix of the file, each in a buffer of just its length, is
// refused with the one message.
TEST_P(ClangLayouts, EveryStrictPrefixIsRefused) {
  Bytes bytes = LoadFixture(GetParam());
  // Starts with the empty file and ends one byte short of the whole. Even that last case must be
  // refused, so the fixtures have to end in bytes that the reader's checks cover.
  for (size_t length = 0; length < bytes.size(); ++length) {
    // A new run for every length, so that an error flagged for one prefix can't satisfy the check
    // for the next.
    ToolRun run;
    testsupport::OutputCapture capture;
    InputObject input(Bytes(bytes.begin(), bytes.begin() + length));
    input.file.read();
    EXPECT_TRUE(toolRun().errorReported) << "prefix of " << length << " bytes";
    EXPECT_EQ(UndefinedWalk(input.file).size(), 0u);
    EXPECT_EQ(CodeWalk(input.file).size(), 0u);
    EXPECT_THAT(capture.text(), HasSubstr("does not appear to be a 32-bit ELF object file"));
  }
}

// Damaged files: each damage is refused with the one message, the reason on
// a second line, and leaves no section to walk.
struct Damage {
  const char* what;
  // A plain function pointer, so the lambdas in the table can't capture anything; whatever they
  // need they look up in the bytes they are given.
  void (*apply)(Bytes&);
  // The test searches for this text anywhere after the first line, so an entry may also give a
  // part from the middle, such as "does not end with a zero byte".
  const char* reason;  // the start of the second line
};

// Gives the header's offset in the file, looked up in the bytes being damaged. An entry must call
// it before it spoils what the lookup depends on, such as the section names.
uint32_t StringTableHeader(const Bytes& b) { return SectionHeaderAt(b, ".strtab"); }
uint32_t SymbolTableHeader(const Bytes& b) { return SectionHeaderAt(b, ".symtab"); }

// Bare offsets are fields of the ELF header: 4 is the class, 5 the byte order, 6 the
// identification version, 18 the machine, 20 the version and 46 the size of a section header.
// SetHalf stores big-endian, so the little-endian entries swap the machine's bytes: 0x0800 is
// stored as 08 00, which a little-endian reader takes as 8, MIPS, and 0x0300 likewise becomes 3,
// x86.
const Damage kDamages[] = {
    {"e_shoff past the end", [](Bytes& b) { SetWord(b, kShoff, static_cast<uint32_t>(b.size())); },
     "its section table ("},
    {"e_shstrndx not below e_shnum", [](Bytes& b) { SetHalf(b, kShstrndx, Half(b, kShnum)); },
     "its section-name table is section "},
    {"no section headers", [](Bytes& b) { SetHalf(b, kShnum, 0); }, "the file has no section headers"},
    {"section headers of another size", [](Bytes& b) { SetHalf(b, 46, 64); },
     "section headers of 64 bytes: 32-bit ELF has 40"},
    {"symbol table past the end",
     [](Bytes& b) { SetWord(b, SymbolTableHeader(b) + kShSize, static_cast<uint32_t>(b.size())); },
     "its symbol table .symtab ("},
    {"symbol table offset and size overflow",
     [](Bytes& b) {
       // The sum 0xFFFFFFF0 + 0x20 is 0x100000010, which wraps to 0x10 in 32 bits and would then
       // seem to lie inside the file. The size stays a multiple of 16 so that the check for whole
       // symbols isn't what refuses it.
       SetWord(b, SymbolTableHeader(b) + kShOffset, 0xFFFFFFF0u);
       SetWord(b, SymbolTableHeader(b) + kShSize, 0x20);
     },
     "its symbol table .symtab (32 bytes at offset 4294967280) runs past the end of the file"},
    {"string table past the end",
     [](Bytes& b) { SetWord(b, StringTableHeader(b) + kShOffset, static_cast<uint32_t>(b.size()) - 1); },
     "runs past the end of the file"},
    {"st_name outside the string table",
     [](Bytes& b) {
       uint32_t symbols = Word(b, SymbolTableHeader(b) + kShOffset);
       // Symbol 1 begins 16 bytes into the table, after the null symbol, and its first word is the
       // name's offset. The table's size is the smallest offset outside it, so this tests the
       // exact limit.
       SetWord(b, symbols + 16, Word(b, StringTableHeader(b) + kShSize));
     },
     "the name of symbol 1 lies outside the string table"},
    {"string table without a final zero",
     [](Bytes& b) {
       uint32_t h = StringTableHeader(b);
       // Overwrites the table's last byte, at offset + size - 1. Without that zero the last name
       // would have no end inside the table, and taking its length would run on into whatever
       // follows.
       b.at(Word(b, h + kShOffset) + Word(b, h + kShSize) - 1) = 'x';
     },
     "does not end with a zero byte"},
    {"symbol table size not a multiple of 16",
     [](Bytes& b) { SetWord(b, SymbolTableHeader(b) + kShSize, Word(b, SymbolTableHeader(b) + kShSize) - 4); },
     "not a whole number of 16-byte symbols"},
    {"section-name table of another type",
     [](Bytes& b) { SetWord(b, Word(b, kShoff) + 40 * Half(b, kShstrndx) + kShType, 1); },
     "is not a string table"},
    {"a section name outside the section-name table",
     [](Bytes& b) { SetWord(b, SymbolTableHeader(b) + kShName, 0x7FFFFFFF); }, "the name of section "},
    {"another machine", [](Bytes& b) { SetHalf(b, 18, 20); }, "an object for PowerPC: the target needs big-endian MIPS"},
    {"an unknown machine", [](Bytes& b) { SetHalf(b, 18, 999); },
     "an object for machine 999: the target needs big-endian MIPS"},
    {"little-endian", [](Bytes& b) { b[5] = 1, SetHalf(b, 18, 0x0800); },
     "a little-endian (mipsel) object: the target needs big-endian MIPS"},
    {"little-endian x86", [](Bytes& b) { b[5] = 1, SetHalf(b, 18, 0x0300); },
     "a little-endian x86 object: the target needs big-endian MIPS"},
    {"64-bit", [](Bytes& b) { b[4] = 2; }, "a 64-bit ELF object: the target needs 32-bit ELF"},
    {"another identification version", [](Bytes& b) { b[6] = 0; }, "ELF identification version 0"},
    {"another version", [](Bytes& b) { SetWord(b, 20, 2); }, "ELF version 2: only version 1 is known"},
    {"cut inside the header", [](Bytes& b) { b.resize(30); }, "the file ends after 30 bytes, inside its 52-byte ELF header"},
    {"cut inside the section table", [](Bytes& b) { b.resize(Word(b, kShoff) + 50); },
     "runs past the end of the file ("},
    {"no identification", [](Bytes& b) { b[1] = 'e'; }, "the file does not begin with the ELF identification"},
};

TEST_P(ClangLayouts, DamagedFilesAreRefused) {
  const Bytes original = LoadFixture(GetParam());
  for (const Damage& damage : kDamages) {
    ToolRun run;
    // Each damage starts from a fresh copy, so damages never add up and the reason found belongs
    // to this entry alone.
    Bytes bytes = original;
    // Must come before the InputObject is made, since its buffer is sized from these bytes and two
    // of the damages shorten them.
    damage.apply(bytes);
    testsupport::OutputCapture capture;
    InputObject input(bytes, "damaged.o");
    input.file.read();
    EXPECT_TRUE(toolRun().errorReported) << damage.what;
    EXPECT_EQ(UndefinedWalk(input.file).size(), 0u) << damage.what;
    const uint8_t* data = nullptr;
    uint32_t size = 0, log2 = 0;
    EXPECT_FALSE(input.file.findSection(".text", &data, &size, &log2)) << damage.what;
    std::string text = capture.text();
    const std::string first = "Error: damaged.o does not appear to be a 32-bit ELF object file\n  ";
    EXPECT_EQ(text.rfind(first, 0), 0u) << damage.what << ": " << text;
    // The minimum keeps `substr` from throwing when the message is shorter than expected; the
    // check then fails with the damage's name and the loop goes on.
    EXPECT_THAT(text.substr(std::min(text.size(), first.size())), HasSubstr(damage.reason)) << damage.what;
    // The text was taken after the walk and the section search, so two line ends also show that
    // using a refused file adds no further message.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << damage.what << ": " << text;
  }
}

TEST_P(ClangLayouts, AnAlignmentThatIsNoPowerOfTwoIsRefusedByFindSection) {
  Bytes bytes = LoadFixture(GetParam());
  // The file as a whole still reads without error; only asking for this section refuses it. That
  // is why the output capture starts after `read()`.
  SetWord(bytes, SectionHeaderAt(bytes, ".data") + kShAddralign, 12);
  InputObject input(bytes, "aligned.o");
  input.file.read();
  ASSERT_FALSE(toolRun().errorReported);
  testsupport::OutputCapture capture;
  const uint8_t* data = nullptr;
  uint32_t size = 0, log2 = 0;
  EXPECT_FALSE(input.file.findSection(".data", &data, &size, &log2));
  EXPECT_TRUE(toolRun().errorReported);
  EXPECT_THAT(capture.text(), HasSubstr("aligned.o does not appear to be a 32-bit ELF object file\n"
                                        "  section .data is aligned to 12 bytes, which is not a power of two\n"));
}

INSTANTIATE_TEST_SUITE_P(SectionNamesInStrtabAndInShstrtab, ClangLayouts,
                         ::testing::Values("globals.o", "globals-r.o"));

// Guards the premise of the suite above: if both fixtures kept their section names in the same
// table, its tests would run twice over one layout. A lookup result of 0 means that the section is
// absent, as offset 0 holds the ELF header.
TEST(ElfReader, TheLayoutsDifferInWhereSectionNamesLie) {
  Bytes clang = LoadFixture("globals.o"), relinked = LoadFixture("globals-r.o");
  auto namesHeader = [](const Bytes& b) { return Word(b, kShoff) + 40 * Half(b, kShstrndx); };
  EXPECT_EQ(SectionHeaderAt(clang, ".strtab"), namesHeader(clang));
  EXPECT_EQ(SectionHeaderAt(clang, ".shstrtab"), 0u);
  EXPECT_EQ(SectionHeaderAt(relinked, ".shstrtab"), namesHeader(relinked));
  EXPECT_NE(SectionHeaderAt(relinked, ".strtab"), namesHeader(relinked));
}

TEST(ElfReader, WalksOfAnObjectWithoutExternsOrWithoutFunctionsEndAtOnce) {
  InputObject noExterns(LoadFixture("noexterns.o"));
  noExterns.file.read();
  EXPECT_THAT(UndefinedWalk(noExterns.file), ElementsAre());
  EXPECT_THAT(CodeWalk(noExterns.file), ElementsAre(Pair("Viewable_Size", 0u)));

  InputObject noFunctions(LoadFixture("nofunctions.o"));
  noFunctions.file.read();
  EXPECT_THAT(UndefinedWalk(noFunctions.file), ElementsAre("_indexical_Mail_Inbox_"));
  EXPECT_THAT(CodeWalk(noFunctions.file), ElementsAre());
  EXPECT_FALSE(toolRun().errorReported);
}

TEST(ElfReader, ExecutableEntryCodeOffsetsAndSections) {
  InputObject input(LoadFixture("executable.elf"));
  input.file.read();
  ASSERT_FALSE(toolRun().errorReported);
  EXPECT_EQ(input.file.entryAddress(), 0x80020120u);
  EXPECT_EQ(input.file.textSectionAddress(), 0x80020000u);
  // Offsets are relative to the text section, not addresses: the entry 0x80020120 less the
  // section's 0x80020000 is 0x120, the offset of Viewable_Draw.
  auto code = CodeWalk(input.file);
  EXPECT_THAT(code, ::testing::UnorderedElementsAre(Pair("Viewable_Draw", 0x120u), Pair("__start", 0u)));

  const uint8_t* data = nullptr;
  uint32_t size = 0, log2 = 0, type = 0;
  ASSERT_TRUE(input.file.findSection(".data", &data, &size, &log2, &type));
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(log2, 4u);
  EXPECT_EQ(type, 1u);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Bytes(data, data + 16), (Bytes{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4}));

  // The variables still hold the results for .data, so the null pointer checked below shows that
  // the reader clears it for a section without file bytes. Type 8 is the ELF type for such
  // sections, where 1 above is ordinary contents.
  ASSERT_TRUE(input.file.findSection(".bss", &data, &size, &log2, &type));
  EXPECT_EQ(size, 24u);
  EXPECT_EQ(data, nullptr);  // no file bytes
  EXPECT_EQ(type, 8u);

  // A section that isn't there is a plain false without an error, unlike a section with a bad
  // alignment, which is reported.
  EXPECT_FALSE(input.file.findSection(".nothing", &data, &size, &log2));
  EXPECT_FALSE(toolRun().errorReported);
}

struct OtherFile {
  const char* name;
  const char* reason;
};

class OtherFiles : public ::testing::TestWithParam<OtherFile> {};

TEST_P(OtherFiles, AreRefusedWithTheirReason) {
  InputObject input(LoadFixture(GetParam().name), GetParam().name);
  testsupport::OutputCapture capture;
  input.file.read();
  EXPECT_TRUE(toolRun().errorReported);
  std::string text = capture.text();
  // Compares the whole output, so `reason` must be the complete second line here, not a part of it
  // as in the damage table.
  EXPECT_EQ(text, std::string("Error: ") + GetParam().name + " does not appear to be a 32-bit ELF object file\n  " +
                      GetParam().reason + "\n");
  EXPECT_EQ(CodeWalk(input.file).size(), 0u);
  EXPECT_EQ(input.file.textSectionNumber(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    TextLittleEndianOtherMachineAnd64Bit, OtherFiles,
    ::testing::Values(OtherFile{"text.o", "the file does not begin with the ELF identification (0x7F 'E' 'L' 'F')"},
                      OtherFile{"mipsel.o", "a little-endian (mipsel) object: the target needs big-endian MIPS"},
                      OtherFile{"powerpc.o", "an object for PowerPC: the target needs big-endian MIPS"},
                      OtherFile{"x86-64.o", "a 64-bit ELF object: the target needs 32-bit ELF"}));

}  // namespace

namespace {

// The memory stream never reads or stores outside its buffer: such an access
// yields zero and marks the stream overrun.
TEST(ObjectMemoryStream, AccessesOutsideTheBufferYieldZeroAndMarkTheStream) {
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[6]{1, 2, 3, 4, 5, 6});
  ObjectMemoryStream in(bytes.get(), 6);
  EXPECT_EQ(in.getWord(), 0x01020304u);
  // A word and a half take 4 + 2 = 6 bytes, exactly the buffer. Reaching the end is no overrun;
  // only the next access is.
  EXPECT_EQ(in.getHalf(), 0x0506u);
  EXPECT_FALSE(in.overrun());
  EXPECT_EQ(in.currentPointer(), bytes.get() + 6);
  EXPECT_EQ(in.getByte(), 0u);
  EXPECT_TRUE(in.overrun());

  ObjectMemoryStream wide(bytes.get(), 6);
  // Needs a stream of its own because the first is already marked. From 4 a word would end at 8,
  // past the 6 bytes, and the whole access yields zero, not the two bytes that exist.
  wide.seek(4);
  EXPECT_EQ(wide.getWord(), 0u);  // two bytes inside, two past the end
  EXPECT_TRUE(wide.overrun());
  // In 32 bits 0xFFFFFFFE + 4 would be 2, which lies inside the buffer and would let the read
  // through.
  wide.seek(0xFFFFFFFE);
  EXPECT_EQ(wide.currentPointer(), nullptr);
  EXPECT_EQ(wide.getWord(), 0u);  // the end is found in 64 bits, where the sum does not wrap

  ObjectMemoryStream store(bytes.get(), 6);
  store.seek(6);
  store.putByte(9);
  EXPECT_TRUE(store.overrun());
  store.seekToPointer(bytes.get() + 2);
  EXPECT_EQ(store.getByte(), 3u);
  // The byte read just before left the position at 3, so 6 shows that a pointer outside the buffer
  // moves the stream to its end and doesn't leave it where it was.
  store.seekToPointer(bytes.get() + 7);
  EXPECT_EQ(store.tell(), 6u);

  // The third argument makes `getWord` read little-endian, while `getBigEndianWord` keeps its
  // order whatever the stream's setting.
  ObjectMemoryStream little(bytes.get(), 6, true);
  EXPECT_EQ(little.getWord(), 0x04030201u);
  little.seek(0);
  EXPECT_EQ(little.getBigEndianWord(), 0x01020304u);
}

}  // namespace
