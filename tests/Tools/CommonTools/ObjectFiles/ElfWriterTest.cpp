// Writing the linker's ELF32 MIPS output: the layout against bytes worked
// out by hand, symbols, relocations and the package case, checked with the
// toolchain's readers and its linker, and read back with our reader.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "ObjectFixtures.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/ObjectFiles/Elf32MipsObjectFile.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

using namespace objectfixtures;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr uint32_t kHeaders = 52;

// The section headers directly follow the 52-byte ELF header, 40 bytes each. Header(7) is 52 + 280
// = 332, and the table of eight ends at 372, where the section names begin.
uint32_t Header(uint32_t index) { return kHeaders + 40 * index; }

struct Written {
  std::string path;
  Bytes bytes;
};

// Wraps the body in `beginWriting` and `endWriting`, so a test supplies only its sections, symbols
// and relocations. The result keeps the path for the tools that open the file and the bytes for
// direct checks.
Written Write(const testsupport::TempDir& dir, const std::function<void(Elf32MipsObjectFile&)>& body,
              const std::string& name = "out.o") {
  Written result{dir / name, {}};
  std::FILE* file = std::fopen(result.path.c_str(), "wb");
  {
    // The inner scope destroys the object while the stream is still open. The file is read back
    // only after `fclose`, which flushes what the stream still buffers.
    Elf32MipsObjectFile object(file, result.path.c_str());
    object.beginWriting();
    body(object);
    object.endWriting();
  }
  std::fclose(file);
  std::string text = testsupport::ReadFile(result.path);
  result.bytes.assign(text.begin(), text.end());
  return result;
}

// The symbol of index i of a written file: name, value, size, info, section.
struct Symbol {
  std::string name;
  // The raw name offset is kept beside the name so that a test can check the layout of the string
  // table as well as the text found there.
  uint32_t nameOffset, value, size;
  uint8_t info;
  uint16_t section;
};

Symbol SymbolAt(const Bytes& b, uint32_t index) {
  // Headers 5 and 6 are .symtab and .strtab. A symbol takes 16 bytes: name offset at 0, value at
  // 4, size at 8, info at 12 and section at 14. Index 0 is the null symbol, so a file's first
  // named symbol has index 1.
  uint32_t at = Word(b, Header(5) + kShOffset) + 16 * index;
  uint32_t strings = Word(b, Header(6) + kShOffset);
  Symbol s{std::string(reinterpret_cast<const char*>(b.data() + strings + Word(b, at))), Word(b, at),
           Word(b, at + 4), Word(b, at + 8), b.at(at + 12), Half(b, at + 14)};
  return s;
}

// binutils' reader finds nothing to warn about in the whole file.
void ExpectReadelfContent(const std::string& path) {
  testsupport::RunResult result = testsupport::RunProgram(TAVEL_READELF, {"-a", "-W", path});
  EXPECT_EQ(result.status, 0);
  // The check for an empty error output is the one that catches warnings, since a reader may warn
  // and still exit with 0.
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(result.out, HasSubstr("ELF32"));
}

TEST(ElfWriter, AnEmptyObjectHasTheLayoutWorkedOutByHand) {
  testsupport::TempDir dir;
  Written out = Write(dir, [](Elf32MipsObjectFile&) {});
  const Bytes& b = out.bytes;
  // Eight section headers end at 52 + 8 * 40 = 372. The 62 bytes of section names end at 434,
  // padded to 436; the null symbol's 16 bytes end at 452; the two-byte string table ends at 454,
  // padded to 456.
  ASSERT_EQ(b.size(), 456u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 24),
            (Bytes{0x7F, 0x45, 0x4C, 0x46, 0x01, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                   0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01}));
  EXPECT_EQ(Word(b, 24), 0u);   // e_entry
  EXPECT_EQ(Word(b, 28), 0u);   // e_phoff
  EXPECT_EQ(Word(b, 32), 52u);  // e_shoff
  EXPECT_EQ(Word(b, 36), 0x10001001u);  // e_flags: MIPS II, o32, no reordering
  EXPECT_EQ(Half(b, 40), 52u);  // e_ehsize
  EXPECT_EQ(Half(b, 46), 40u);  // e_shentsize
  EXPECT_EQ(Half(b, 48), 8u);
  EXPECT_EQ(Half(b, 50), 7u);

  // The literal's own closing zero ends the last name, so `sizeof names` is the full 62 bytes. The
  // offsets below count from the leading zero: .rodata at 1, and .rel.rodata at 1 + 7 + 1 = 9.
  const char names[] = "\0.rodata\0.rel.rodata\0.data\0.ramheap\0.symtab\0.strtab\0.shstrtab";
  EXPECT_EQ(Word(b, Header(7) + kShOffset), 372u);
  EXPECT_EQ(Word(b, Header(7) + kShSize), 62u);
  EXPECT_EQ(Bytes(b.begin() + 372, b.begin() + 434), Bytes(names, names + sizeof names));
  const uint32_t nameOffsets[8] = {0, 1, 9, 21, 27, 36, 44, 52};
  // ELF section types in header order: 0 is the null section, 1 contents, 9 relocations, 2 the
  // symbol table and 3 a string table. .rodata, .data and .ramheap are thus all plain contents,
  // even when empty.
  const uint32_t types[8] = {0, 1, 9, 1, 1, 2, 3, 3};
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(Word(b, Header(i) + kShName), nameOffsets[i]) << i;
    EXPECT_EQ(Word(b, Header(i) + kShType), types[i]) << i;
    EXPECT_EQ(Word(b, Header(i) + kShAddr), 0u) << i;
  }
  EXPECT_EQ(Word(b, Header(5) + kShOffset), 436u);
  EXPECT_EQ(Word(b, Header(5) + kShSize), 16u);
  // For a symbol table this field is the index of the first symbol that isn't local. The null
  // symbol is the only local one, so it is 1 here and stays 1 when global symbols are added.
  EXPECT_EQ(Word(b, Header(5) + kShInfo), 1u);
  EXPECT_EQ(Word(b, Header(6) + kShOffset), 452u);
  EXPECT_EQ(Word(b, Header(6) + kShSize), 2u);
  EXPECT_EQ(Word(b, Header(2) + kShOffset), 456u);
  EXPECT_EQ(Word(b, Header(2) + kShSize), 0u);
  EXPECT_EQ(Word(b, Header(2) + 24), 5u);  // sh_link to .symtab
  EXPECT_EQ(Word(b, Header(2) + 36), 8u);  // sh_entsize

  std::string header = RunTool(TAVEL_LLVM_READOBJ, {"-h", "-S", out.path});
  EXPECT_THAT(header, HasSubstr("Class: 32-bit"));
  EXPECT_THAT(header, HasSubstr("DataEncoding: BigEndian"));
  EXPECT_THAT(header, HasSubstr("Type: Relocatable"));
  EXPECT_THAT(header, HasSubstr("Machine: EM_MIPS"));
  EXPECT_THAT(header, HasSubstr("SectionHeaderCount: 8"));
  EXPECT_THAT(header, HasSubstr("StringTableSectionIndex: 7"));
  for (const char* section : {".rodata", ".rel.rodata", ".data", ".ramheap", ".symtab", ".strtab", ".shstrtab"})
    EXPECT_THAT(header, HasSubstr(std::string("Name: ") + section + " (")) << section;
  // Run to see whether the linker takes the file as input; the relinked result itself isn't
  // examined.
  RunTool(TAVEL_LD_LLD, {"-r", out.path, "-o", dir / "relinked.o"});
  ExpectReadelfContent(out.path);
  EXPECT_FALSE(toolRun().errorReported);
}

TEST(ElfWriter, SymbolsAreWrittenInNameOrderWithTheirSections) {
  testsupport::TempDir dir;
  Written out = Write(dir, [](Elf32MipsObjectFile& o) {
    const uint8_t segment[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    o.beginSegment();
    // Defined before "a" on purpose: the symbols must come out in name order, not in the order of
    // the calls.
    o.defineSymbol("b", 4, 4, STB_GLOBAL);
    o.defineSymbol("a", 0, 8, STB_GLOBAL);
    o.defineSymbol("a", 99, 99, STB_GLOBAL);  // a second definition changes nothing
    // Takes the exponent, not the number of bytes: 3 gives the alignment of 8 checked below.
    o.setSegmentAlignment(3);
    o.writeSegment(segment, 8);
    o.endSegment();
    o.beginGlobals();
    o.defineSymbol("g", 0, 4, STB_GLOBAL);
    // Here the bytes come after the definition, as in the segment above, so symbols may be defined
    // before the contents they lie in are written.
    o.writeGlobals(segment, 4);
    o.endGlobals();
    o.beginPreassignedLocators();
    o.defineSymbol("l", 0, 0, STB_GLOBAL);
    o.endPreassignedLocators();
  });
  const Bytes& b = out.bytes;
  Symbol a = SymbolAt(b, 1), bSymbol = SymbolAt(b, 2), g = SymbolAt(b, 3), l = SymbolAt(b, 4);
  EXPECT_EQ(a.name, "a");
  // The string table begins with a zero byte, so the first name is at 1. "a" and its zero take two
  // bytes, which puts "b" at 3.
  EXPECT_EQ(a.nameOffset, 1u);
  EXPECT_EQ(a.value, 0u);
  EXPECT_EQ(a.size, 8u);
  EXPECT_EQ(bSymbol.name, "b");
  EXPECT_EQ(bSymbol.nameOffset, 3u);
  EXPECT_EQ(bSymbol.value, 4u);
  // The info byte holds the binding in its upper half and the type in its lower: 1 for global and
  // 1 for a data object give 0x11.
  for (const Symbol& s : {a, bSymbol, g, l}) EXPECT_EQ(s.info, 0x11) << s.name;
  // A symbol belongs to the section that was open when it was defined: 1 is .rodata for the
  // segment, 3 is .data for the globals and 4 is .ramheap for the preassigned locators.
  EXPECT_EQ(a.section, 1);
  EXPECT_EQ(g.section, 3);
  EXPECT_EQ(l.section, 4);
  // Four names and the null symbol. The repeated "a" adds no entry.
  EXPECT_EQ(Word(b, Header(5) + kShSize), 5u * 16);
  EXPECT_EQ(Word(b, Header(5) + kShInfo), 1u);
  EXPECT_EQ(Word(b, Header(1) + kShAddralign), 8u);
  EXPECT_EQ(Word(b, Header(1) + kShSize), 8u);
  EXPECT_EQ(Word(b, Header(3) + kShSize), 4u);
  EXPECT_EQ(Word(b, Header(3) + kShOffset), Word(b, Header(1) + kShOffset) + 8);
  RunTool(TAVEL_LD_LLD, {"-r", out.path, "-o", dir / "relinked.o"});
}

TEST(ElfWriter, EveryRelocationIsKeptOverOneSymbol) {
  testsupport::TempDir dir;
  Written out = Write(dir, [](Elf32MipsObjectFile& o) {
    const uint8_t segment[24] = {};
    o.beginSegment();
    // Both names are only referred to, never defined here, so each relocation also has to record
    // an undefined symbol for its target.
    o.addRelocation("Viewable_Draw", 12, R_MIPS_32);
    o.addRelocation("Viewable_Draw", 16, R_MIPS_32);
    o.addRelocation("Other_Thing", 4, R_MIPS_32);
    o.writeSegment(segment, sizeof segment);
    o.endSegment();
  });
  std::string relocations = RunTool(TAVEL_LLVM_READOBJ, {"-r", out.path});
  EXPECT_THAT(relocations, HasSubstr("0xC R_MIPS_32 Viewable_Draw"));
  EXPECT_THAT(relocations, HasSubstr("0x10 R_MIPS_32 Viewable_Draw"));
  EXPECT_THAT(relocations, HasSubstr("0x4 R_MIPS_32 Other_Thing"));
  ExpectReadelfContent(out.path);
  // Name order, then call order within a name.
  const Bytes& b = out.bytes;
  // A relocation entry is two words, the offset and the info, so three entries take 24 bytes.
  // Other_Thing was added last but comes first by name, which gives the offsets 4, 12 and 16.
  uint32_t rel = Word(b, Header(2) + kShOffset);
  ASSERT_EQ(Word(b, Header(2) + kShSize), 24u);
  EXPECT_EQ(Word(b, rel), 4u);
  EXPECT_EQ(Word(b, rel + 8), 12u);
  EXPECT_EQ(Word(b, rel + 16), 16u);
  // The info word is the symbol's index shifted up by 8 with the kind in the low byte, and
  // R_MIPS_32 is 2.
  EXPECT_EQ(Word(b, rel + 12), 2u << 8 | 2);  // symbol 2, Viewable_Draw
  // The null symbol and two names: the two relocations against Viewable_Draw share one symbol.
  EXPECT_EQ(Word(b, Header(5) + kShSize), 3u * 16);
  Symbol draw = SymbolAt(b, 2);
  EXPECT_EQ(draw.name, "Viewable_Draw");
  // Section 0 marks the symbol as undefined. Its info byte is the same 0x11 that definitions get.
  EXPECT_EQ(draw.section, 0);
  EXPECT_EQ(draw.info, 0x11);
  RunTool(TAVEL_LD_LLD, {"-r", out.path, "-o", dir / "relinked.o"});
}

// A relocation's undefined symbol never hides a definition of its name,
// made before it or after it.
TEST(ElfWriter, DefinitionsWinOverTheSymbolsRelocationsRecord) {
  testsupport::TempDir dir;
  Written out = Write(dir, [](Elf32MipsObjectFile& o) {
    const uint8_t segment[16] = {};
    o.beginSegment();
    o.defineSymbol("Before", 8, 4, STB_GLOBAL);
    o.addRelocation("Before", 0, R_MIPS_32);
    o.addRelocation("After", 4, R_MIPS_32);
    // The relocation just above has already recorded "After" as undefined. That record must not
    // count as a first definition, or the rule that a second definition changes nothing would drop
    // this one.
    o.defineSymbol("After", 12, 4, STB_GLOBAL);
    o.writeSegment(segment, sizeof segment);
    o.endSegment();
  });
  // "After" sorts before "Before", so it is symbol 1 although it was named last.
  Symbol after = SymbolAt(out.bytes, 1), before = SymbolAt(out.bytes, 2);
  EXPECT_EQ(after.name, "After");
  EXPECT_EQ(after.section, 1);
  EXPECT_EQ(after.value, 12u);
  EXPECT_EQ(before.name, "Before");
  EXPECT_EQ(before.section, 1);
  EXPECT_EQ(before.value, 8u);
  std::string nm = RunTool(TAVEL_LLVM_NM, {out.path});
  EXPECT_THAT(nm, HasSubstr("0000000c D After"));
  EXPECT_THAT(nm, HasSubstr("00000008 D Before"));
  // The relocation at 4 must still point at the symbol once the later definition has filled it in.
  EXPECT_THAT(RunTool(TAVEL_LLVM_READOBJ, {"-r", out.path}), HasSubstr("0x4 R_MIPS_32 After"));
}

TEST(ElfWriter, PackageGlobalsAreDataAtTheirOffsets) {
  testsupport::TempDir dir;
  Written out = Write(dir, [](Elf32MipsObjectFile& o) {
    const uint8_t globals[12] = {0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0, 11};
    o.beginGlobals();
    o.defineSymbol("_classNumber_Mail_Viewable_", 0, 4, STB_GLOBAL);
    o.defineSymbol("_operationNumber_Mail_Draw_", 4, 4, STB_GLOBAL);
    o.defineSymbol("_indexical_Mail_Inbox_", 8, 4, STB_GLOBAL);
    // The globals are written in two pieces, 8 and then 4 bytes, to show that a second call
    // appends to the first. The section's size must come to 12.
    o.writeGlobals(globals, 8);
    o.writeGlobals(globals + 8, 4);
    o.endGlobals();
  });
  std::string nm = RunTool(TAVEL_LLVM_NM, {out.path});
  EXPECT_THAT(nm, HasSubstr("00000000 D _classNumber_Mail_Viewable_"));
  EXPECT_THAT(nm, HasSubstr("00000004 D _operationNumber_Mail_Draw_"));
  EXPECT_THAT(nm, HasSubstr("00000008 D _indexical_Mail_Inbox_"));
  EXPECT_EQ(Word(out.bytes, Header(3) + kShSize), 12u);
  EXPECT_EQ(Word(out.bytes, Header(1) + kShSize), 0u);
  RunTool(TAVEL_LD_LLD, {"-r", out.path, "-o", dir / "relinked.o"});

  // Read back: the globals' bytes, aligned to a word, and no code.
  Elf32MipsObjectFile input(out.bytes.data(), static_cast<uint32_t>(out.bytes.size()), "back.o");
  input.read();
  ASSERT_FALSE(toolRun().errorReported);
  const uint8_t* data = nullptr;
  // Starts at a value that the section doesn't have, so the 2 found below must have been stored by
  // the call. It stands for an alignment of 4 bytes.
  uint32_t size = 0, log2 = 7;
  ASSERT_TRUE(input.findSection(".data", &data, &size, &log2));
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(log2, 2u);
  // Offset 8 holds the word from the second write, so this also shows that the pieces lie in
  // order.
  EXPECT_EQ(Word(Bytes(data, data + 12), 8), 11u);
  input.beginCodeSymbols();
  EXPECT_EQ(input.nextCodeSymbol(nullptr), nullptr);
}

TEST(ElfWriter, RelocationsReadBackAsUndefinedSymbols) {
  testsupport::TempDir dir;
  Written out = Write(dir, [](Elf32MipsObjectFile& o) {
    const uint8_t segment[8] = {};
    o.beginSegment();
    o.defineSymbol("_MulticodeSegment_", 0, 8, STB_GLOBAL);
    o.addRelocation("Viewable_Draw", 4, R_MIPS_32);
    o.writeSegment(segment, 8);
    o.endSegment();
  });
  Elf32MipsObjectFile input(out.bytes.data(), static_cast<uint32_t>(out.bytes.size()), "back.o");
  input.read();
  input.beginUndefinedSymbols();
  // _MulticodeSegment_ is defined in the file and so must not appear in this walk. The comparison
  // also fails cleanly if the walk gives null at once.
  ASSERT_STREQ(input.nextUndefinedSymbol(), "Viewable_Draw");
  EXPECT_EQ(input.nextUndefinedSymbol(), nullptr);
  EXPECT_FALSE(toolRun().errorReported);
}

// The flags carry the o32 ABI of the platform's objects, so the toolchain's
// linker joins the globals with clang's objects in a final link.
TEST(ElfWriter, TheFinalLinkWithClangObjectsTakesTheGlobals) {
  testsupport::TempDir dir;
  Written out = Write(dir, [](Elf32MipsObjectFile& o) {
    const uint8_t globals[8] = {};
    o.beginGlobals();
    o.defineSymbol("_classNumber_Mail_Viewable_", 0, 4, STB_GLOBAL);
    o.defineSymbol("_functionPointer_Mail_Draw_", 4, 4, STB_GLOBAL);
    o.writeGlobals(globals, 8);
    o.endGlobals();
  });
  // Without `-r` this is a final link, which has to resolve every symbol. The two names that
  // globals.o leaves undefined are just the two defined above.
  testsupport::RunResult link =
      testsupport::RunProgram(TAVEL_LD_LLD, {"-e", "Viewable_Draw", out.path, FixturePath("globals.o"), "-o",
                                             dir / "linked"});
  EXPECT_EQ(link.status, 0) << link.err;
  // A mismatch of the ELF flags could come as a mere warning with status 0, so the text is checked
  // as well as the status.
  EXPECT_THAT(link.err, Not(HasSubstr("incompatible")));
}

using ElfWriterDeathTest = ::testing::Test;

TEST(ElfWriterDeathTest, DefiningWithoutASectionOrWithLocalScopeStops) {
  testsupport::TempDir dir;
  // The lambda runs in a child process that must end with status 1 and name the failed condition
  // on its error output. If the lambda returned instead, the test would fail.
  auto defineBeforeAnySection = [&] {
    std::FILE* file = std::fopen((dir / "dead.o").c_str(), "wb");
    Elf32MipsObjectFile o(file, "dead.o");
    o.beginWriting();
    o.defineSymbol("a", 0, 0, STB_GLOBAL);
  };
  EXPECT_EXIT(defineBeforeAnySection(), ::testing::ExitedWithCode(1), "currentSection != 0");
  auto defineLocal = [&] {
    std::FILE* file = std::fopen((dir / "dead.o").c_str(), "wb");
    Elf32MipsObjectFile o(file, "dead.o");
    o.beginWriting();
    // A section is opened first, so that the check for a current section passes and the local
    // scope is what stops the program.
    o.beginGlobals();
    o.defineSymbol("a", 0, 0, STB_LOCAL);
  };
  EXPECT_EXIT(defineLocal(), ::testing::ExitedWithCode(1), "scope != STB_LOCAL");
}

TEST(ElfWriterDeathTest, ARelocationOfAnotherKindStopsWhenTheTableIsWritten) {
  testsupport::TempDir dir;
  auto writeOtherKind = [&] {
    std::FILE* file = std::fopen((dir / "dead.o").c_str(), "wb");
    Elf32MipsObjectFile o(file, "dead.o");
    o.beginWriting();
    o.beginSegment();
    // Kind 4 isn't R_MIPS_32. The sequence goes on to `endWriting` because the check is expected
    // where the table is written, not where the relocation is added.
    o.addRelocation("Viewable_Draw", 0, 4);
    o.endSegment();
    o.endWriting();
  };
  EXPECT_EXIT(writeOtherKind(), ::testing::ExitedWithCode(1), "rel->kind == R_MIPS_32");
}

}  // namespace
