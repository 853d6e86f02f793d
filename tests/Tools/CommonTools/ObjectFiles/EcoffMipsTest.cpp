// The MIPS ECOFF format: the writer's layout against bytes worked out by
// hand, its output read by the toolchain's ECOFF reader, and what our
// reader makes of objects laid out by hand and of damaged files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ObjectFixtures.h"
#include "TestSupport/OutputCapture.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/ObjectFiles/EcoffMipsObjectFile.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

using namespace objectfixtures;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr uint32_t kStamp = 0x12345678;

Bytes Write(const testsupport::TempDir& dir, const std::function<void(EcoffMipsObjectFile&)>& body) {
  std::string path = dir / "out.o";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  {
    EcoffMipsObjectFile object(file, path.c_str(), kStamp);
    object.beginWriting();
    body(object);
    object.endWriting();
  }
  std::fclose(file);
  std::string text = testsupport::ReadFile(path);
  return Bytes(text.begin(), text.end());
}

struct Names {
  std::vector<std::string> undefined, code;
  std::vector<uint32_t> codeValues;
};
Names ReadNames(Bytes bytes, const char* name = "in.o") {
  EcoffMipsObjectFile object(bytes.data(), uint32_t(bytes.size()), name);
  object.read();
  Names names;
  object.beginUndefinedSymbols();
  while (const char* n = object.nextUndefinedSymbol()) names.undefined.push_back(n);
  object.beginCodeSymbols();
  uint32_t value = 0;
  while (const char* n = object.nextCodeSymbol(&value)) {
    names.code.push_back(n);
    names.codeValues.push_back(value);
  }
  return names;
}

// The first 76 bytes of every written object: the file header with the
// symbolic header's offset (given), the optional header.
std::string Headers(const std::string& symbolicAt) {
  return "0160 0002 12345678 " + symbolicAt + " 00000060 0038 020C 0107 020B" + std::string(13 * 8, '0');
}

TEST(EcoffMipsWriter, APackagesGlobalsObjectIsLaidOutAsTheFormatGivesIt) {
  ToolRun run;
  testsupport::TempDir dir;
  Bytes written = Write(dir, [](EcoffMipsObjectFile& o) {
    o.beginGlobals();
    const uint8_t globals[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    o.writeGlobals(globals, 8);
    o.defineSymbol("x", 4, 4, STB_GLOBAL);
    o.defineSymbol("_specialGlobals_", 0, 4, STB_GLOBAL);
    o.defineSymbol("x", 8, 4, STB_GLOBAL);  // the first definition stays
    o.endGlobals();
  });
  // Worked out from the layout: the ".rdata" header empty; ".data" of 8
  // bytes at 0x9C, at address 0 (the segment has no bytes), no
  // relocations; the symbolic header at 0xA4 with the externals right
  // after it (0x104) and their strings after those (0x124, 19 bytes padded
  // to 20); two externals in name order, global data (type 1, class 2).
  Bytes expected = HexBytes(
      Headers("000000A4") +
      " 2E72646174610000 00000000 00000000 00000000 00000000 00000000 00000000 0000 0000 00000100"
      " 2E64617461000000 00000000 00000000 00000008 0000009C 00000000 00000000 0000 0000 00000040"
      " 0102030405060708"
      " 7009 020B 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000104"
      " 00000000 00000000 00000000 00000000 00000000 00000000 00000014 00000124 00000000 00000000"
      " 00000000 00000000 00000002 00000104"
      " 0000 FFFF 00000000 00000000 044FFFFF"
      " 0000 FFFF 00000011 00000004 044FFFFF"
      " 5F7370656369616C476C6F62616C735F00 7800 00");
  EXPECT_EQ(written, expected);
  EXPECT_FALSE(run.errorReported);
}

// A segment with relocations, two of them against one name, and a symbol
// of the globals, whose written value counts from the segment's start.
Bytes WriteSegmentObject(const testsupport::TempDir& dir) {
  return Write(dir, [](EcoffMipsObjectFile& o) {
    o.beginSegment();
    const uint8_t segment[16] = {0xAA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xBB};
    o.writeSegment(segment, 16);
    o.defineSymbol("_MulticodeSegment_", 0, 16, STB_GLOBAL);
    o.addRelocation("Viewable_Draw", 8, R_MIPS_32);
    o.addRelocation("Mailbox_Send", 4, R_MIPS_32);
    o.addRelocation("Mailbox_Send", 12, R_MIPS_32);
    o.endSegment();
    o.beginGlobals();
    const uint8_t globals[4] = {1, 2, 3, 4};
    o.writeGlobals(globals, 4);
    o.defineSymbol("g", 4, 4, STB_GLOBAL);
    o.endGlobals();
  });
}

TEST(EcoffMipsWriter, EveryRelocationIsKeptAndDataSymbolsFollowTheSegment) {
  ToolRun run;
  testsupport::TempDir dir;
  Bytes written = WriteSegmentObject(dir);
  // Symbols in name order: Mailbox_Send 0, Viewable_Draw 1,
  // _MulticodeSegment_ 2, g 3. The three relocations at 0xB0, those
  // against one name in the order added, as (index << 8) + 5; ".data" at
  // address 16; g's value 4 + 16; the strings total 48 bytes, a multiple
  // of four, so four zero bytes follow them.
  Bytes expected = HexBytes(
      Headers("000000C8") +
      " 2E72646174610000 00000000 00000000 00000010 0000009C 000000B0 00000000 0003 0000 00000100"
      " 2E64617461000000 00000000 00000010 00000004 000000AC 00000000 00000000 0000 0000 00000040"
      " AA 0000000000000000000000000000 BB 01020304"
      " 00000004 00000005 0000000C 00000005 00000008 00000105"
      " 7009 020B 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000128"
      " 00000000 00000000 00000000 00000000 00000000 00000000 00000034 00000168 00000000 00000000"
      " 00000000 00000000 00000004 00000128"
      " 0000 FFFF 00000000 00000000 04CFFFFF"
      " 0000 FFFF 0000000D 00000000 04CFFFFF"
      " 0000 FFFF 0000001B 00000000 05EFFFFF"
      " 0000 FFFF 0000002E 00000014 044FFFFF"
      " 4D61696C626F785F53656E6400 566965776162 6C655F4472617700 5F4D756C7469636F64655365676D656E745F00 6700"
      " 00000000");
  EXPECT_EQ(written, expected);
  EXPECT_FALSE(run.errorReported);

  // Read back, the relocations' targets are the undefined names; there is
  // no text section, so no code names.
  Names names = ReadNames(written);
  EXPECT_THAT(names.undefined, ElementsAre("Mailbox_Send", "Viewable_Draw"));
  EXPECT_TRUE(names.code.empty());
  EXPECT_FALSE(run.errorReported);
}

// The toolchain's own ECOFF reader lists both sections, the relocations and
// every symbol with the value written.
TEST(EcoffMipsWriter, TheToolchainsReaderListsTheSectionsRelocationsAndSymbols) {
  ToolRun run;
  testsupport::TempDir dir;
  WriteSegmentObject(dir);
  std::string all = RunTool(TAVEL_OBJDUMP, {"-b", "ecoff-bigmips", "-x", dir / "out.o"});
  EXPECT_THAT(all, HasSubstr(".rdata        00000010  00000000  00000000  0000009c"));
  EXPECT_THAT(all, HasSubstr(".data         00000004  00000010  00000000  000000ac"));
  std::string symbols = RunTool(TAVEL_NM, {"--target=ecoff-bigmips", dir / "out.o"});
  EXPECT_THAT(symbols, HasSubstr("00000000 R _MulticodeSegment_"));
  EXPECT_THAT(symbols, HasSubstr("00000014 D g"));
  EXPECT_THAT(symbols, HasSubstr("U Mailbox_Send"));
  EXPECT_THAT(symbols, HasSubstr("U Viewable_Draw"));
  std::string relocations = RunTool(TAVEL_OBJDUMP, {"-b", "ecoff-bigmips", "-r", dir / "out.o"});
  EXPECT_THAT(relocations, HasSubstr("00000004 REFWORD           Mailbox_Send"));
  EXPECT_THAT(relocations, HasSubstr("0000000c REFWORD           Mailbox_Send"));
  EXPECT_THAT(relocations, HasSubstr("00000008 REFWORD           Viewable_Draw"));
}

const std::vector<EcoffExternalFixture> kExternals = {
    {"_classNumber_Mail_Lamp_", 6, 0},
    {"Viewable_Draw", 1, 0x40},
    {"table", 2, 0x10},
    {"_indexical_Mail_Inbox_", 6, 0},
    {"Mail_Open", 1, 0x80},
};

// The code names come only with a section named ".text" that has the text
// flag; the undefined names come either way.
TEST(EcoffMipsReader, AnObjectLaidOutByHandGivesItsUndefinedAndItsCodeNames) {
  struct Case {
    std::vector<EcoffSectionFixture> sections;
    uint32_t optionalSize;
    bool code;
  };
  const Case cases[] = {
      {{{".text", 0x20}, {".data", 0x40}}, 56, true},
      {{{".data", 0x40}, {".text", 0x20}, {".text", 0x20}}, 56, true},  // the last of two counts
      {{{".text", 0x20}}, 0, true},                                     // no optional header
      {{{".text", 0x40}, {".init", 0x20}}, 56, false},
      {{}, 56, false},
  };
  for (const Case& c : cases) {
    ToolRun run;
    Names names = ReadNames(EcoffObject(c.sections, kExternals, c.optionalSize));
    EXPECT_THAT(names.undefined, ElementsAre("_classNumber_Mail_Lamp_", "_indexical_Mail_Inbox_"));
    if (c.code) {
      EXPECT_THAT(names.code, ElementsAre("Viewable_Draw", "Mail_Open"));
      EXPECT_THAT(names.codeValues, ElementsAre(0x40u, 0x80u));
    } else {
      EXPECT_TRUE(names.code.empty());
    }
    EXPECT_FALSE(run.errorReported);
  }
}

TEST(EcoffMipsReader, DamagedFilesAreReportedAndGiveNoNames) {
  const Bytes good = EcoffObject({{".text", 0x20}}, kExternals);
  uint32_t symbolicAt = Word(good, kEcoffSymbolicHeaderField);
  uint32_t externalsAt = Word(good, symbolicAt + 4 + 4 * 22);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  const Case cases[] = {
      {"a wrong signature", [](Bytes& b) { SetHalf(b, 0, 0x0162); }},
      {"an ELF object", [](Bytes& b) { b = LoadFixture("globals.o"); }},
      {"the symbolic header past the end", [&](Bytes& b) { SetWord(b, kEcoffSymbolicHeaderField, uint32_t(b.size()) - 40); }},
      {"the externals past the end", [&](Bytes& b) { SetWord(b, symbolicAt + 4 + 4 * 22, 0xFFFFFFF0); }},
      {"an external count past the end", [&](Bytes& b) { SetWord(b, symbolicAt + 4 + 4 * 21, 0x10000000); }},
      {"the strings past the end", [&](Bytes& b) { SetWord(b, symbolicAt + 4 + 4 * 15, 0x7FFFFFFF); }},
      {"a string offset past the strings", [&](Bytes& b) { SetWord(b, externalsAt + 16 + 4, 0xFFFFFF00); }},
      {"sections past the end", [](Bytes& b) { SetHalf(b, 2, 0xFFFF); }},
      {"an optional header past the end", [](Bytes& b) { SetHalf(b, 16, 0xFFF0); }},
  };
  for (const Case& c : cases) {
    ToolRun run;
    testsupport::OutputCapture capture;
    Bytes bytes = good;
    c.damage(bytes);
    Names names = ReadNames(bytes, "bad.o");
    EXPECT_TRUE(names.undefined.empty()) << c.what;
    EXPECT_TRUE(names.code.empty()) << c.what;
    EXPECT_EQ(capture.text(), "Error: bad.o does not appear to be an ECOFF object file\n") << c.what;
  }
  // Every cut of the file loses the symbolic header, which comes last.
  for (size_t length = 0; length < good.size(); ++length) {
    ToolRun run;
    testsupport::OutputCapture capture;
    Names names = ReadNames(Bytes(good.begin(), good.begin() + length), "cut.o");
    EXPECT_TRUE(names.undefined.empty() && names.code.empty()) << length;
    EXPECT_THAT(capture.text(), HasSubstr("cut.o does not appear to be an ECOFF object file")) << length;
  }
}

}  // namespace
