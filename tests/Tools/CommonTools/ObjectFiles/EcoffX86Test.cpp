// The Windows object format: the writer's layout against bytes worked out
// by hand, its symbols and relocations read by the toolchain's COFF reader,
// and what our reader makes of written files, of a compiler's object and of
// files that are not such objects.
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
#include "Tools/CommonTools/ObjectFiles/EcoffX86ObjectFile.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

using namespace objectfixtures;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr uint32_t kStamp = 0x12345678;

uint32_t LittleWord(const Bytes& b, uint32_t at) {
  return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 | uint32_t(b.at(at + 3)) << 24;
}

Bytes Write(const testsupport::TempDir& dir, const std::function<void(EcoffX86ObjectFile&)>& body) {
  std::string path = dir / "out.obj";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  {
    EcoffX86ObjectFile object(file, path.c_str(), kStamp);
    object.beginWriting();
    body(object);
    object.endWriting();
  }
  std::fclose(file);
  std::string text = testsupport::ReadFile(path);
  return Bytes(text.begin(), text.end());
}

// The names of both walks of our reader over the bytes.
struct Names {
  std::vector<std::string> undefined, code;
};
Names ReadNames(Bytes bytes, const char* name = "in.obj") {
  EcoffX86ObjectFile object(bytes.data(), uint32_t(bytes.size()), name);
  object.read();
  Names names;
  object.beginUndefinedSymbols();
  while (const char* n = object.nextUndefinedSymbol()) names.undefined.push_back(n);
  object.beginCodeSymbols();
  while (const char* n = object.nextCodeSymbol(nullptr)) names.code.push_back(n);
  return names;
}

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(EcoffX86Writer, AFrozenPackagesGlobalsObjectIsLaidOutAsTheFormatGivesIt) {
  ToolRun run;
  testsupport::TempDir dir;
  Bytes written = Write(dir, [](EcoffX86ObjectFile& o) {
    o.beginGlobals();
    const uint8_t globals[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    o.writeGlobals(globals, 8);
    o.defineSymbol("x", 4, 4, STB_GLOBAL);
    o.defineSymbol("_specialGlobals_", 0, 4, STB_GLOBAL);
    o.defineSymbol("x", 8, 4, STB_GLOBAL);  // the first definition stays
    o.endGlobals();
  });
  // Worked out from the layout: file header (machine 0x014C, one section,
  // the stamp, symbols at 0x44, four of them), the ".data" header (8 bytes
  // of raw data at 0x3C, no relocations, characteristics 0xC0500040), the
  // globals, the section symbol and its auxiliary record, the two names in
  // name order with one more underscore, the string table of 25 bytes and
  // the closing zero word.
  Bytes expected = HexBytes(
      "4C01 0100 78563412 44000000 04000000 0000 0000"
      " 2E64617461000000 00000000 00000000 08000000 3C000000 00000000 00000000 0000 0000 400050C0"
      " 0102030405060708"
      " 2E64617461000000 00000000 0100 0000 0301"
      " 08000000 00000000 00000000 000000000000"
      " 00000000 04000000 00000000 0100 0000 0200"
      " 00000000 16000000 04000000 0100 0000 0200"
      " 19000000 5F5F7370656369616C476C6F62616C735F00 5F7800"
      " 00000000");
  EXPECT_EQ(written, expected);
  EXPECT_FALSE(run.errorReported);
}

TEST(EcoffX86Writer, ASegmentsSymbolsAndRelocationsAreReadByTheToolchainsReader) {
  ToolRun run;
  testsupport::TempDir dir;
  Bytes written = Write(dir, [](EcoffX86ObjectFile& o) {
    o.beginSegment();
    o.setSegmentAlignment(3);
    const uint8_t segment[16] = {0xAA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xBB};
    o.writeSegment(segment, 16);
    o.defineSymbol("_MulticodeSegment_", 0, 16, STB_GLOBAL);
    o.addRelocation("Viewable_Draw", 8, R_MIPS_32);
    o.addRelocation("Mailbox_Send", 4, R_MIPS_32);
    o.addRelocation("Mailbox_Send", 12, R_MIPS_32);  // a second code word against it: both are kept
    o.endSegment();
    o.beginGlobals();
    o.endGlobals();
  });
  // Symbols in byte order of their names: "_Mailbox_Send" 2,
  // "_Viewable_Draw" 3, "__MulticodeSegment_" 4; the relocations in name
  // order (those against one name in the order added) after the 16 bytes
  // at 60.
  EXPECT_EQ(LittleWord(written, 20 + 16), 16u);
  EXPECT_EQ(Bytes(written.begin() + 76, written.begin() + 106),
            HexBytes("04000000 02000000 0600 0C000000 02000000 0600 08000000 03000000 0600"));
  EXPECT_EQ(Bytes(written.begin() + 20 + 24, written.begin() + 20 + 28), HexBytes("4C000000"));
  EXPECT_EQ(Bytes(written.begin() + 20 + 32, written.begin() + 20 + 34), HexBytes("0300"));

  testsupport::RunResult r = testsupport::RunProgram(TAVEL_LLVM_READOBJ, {"--symbols", "--relocations", dir / "out.obj"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("Format: COFF-i386"));
  EXPECT_THAT(r.out, HasSubstr("Name: __MulticodeSegment_"));
  EXPECT_THAT(r.out, HasSubstr("0x8 IMAGE_REL_I386_DIR32 _Viewable_Draw"));
  EXPECT_THAT(r.out, HasSubstr("0x4 IMAGE_REL_I386_DIR32 _Mailbox_Send"));
  EXPECT_THAT(r.out, HasSubstr("0xC IMAGE_REL_I386_DIR32 _Mailbox_Send"));

  // Read back: the relocations' targets are its undefined names, without
  // the underscore the writer added.
  EXPECT_THAT(ReadNames(written).undefined, ElementsAre("Mailbox_Send", "Viewable_Draw"));
  EXPECT_FALSE(run.errorReported);
}

TEST(EcoffX86Reader, ACompilersObjectGivesItsUndefinedAndItsCodeNames) {
  ToolRun run;
  Bytes object = LoadFixture("windows.obj");
  Names names = ReadNames(object);
  EXPECT_THAT(names.undefined, ElementsAre("_classNumber_Mail_Viewable_"));
  EXPECT_THAT(names.code, ::testing::IsSupersetOf({"Viewable_Draw", "Twelve"}));
  EXPECT_THAT(names.code, ::testing::Not(::testing::Contains("_classNumber_Mail_Viewable_")));
  EXPECT_FALSE(run.errorReported);
}

TEST(EcoffX86Reader, FilesThatAreNotWindowsObjectsAreReportedAndGiveNoNames) {
  const std::vector<std::string> cases = {
      Text(LoadFixture("globals.o")),                        // an ELF object
      "!<arch>\n",                                           // an archive cut after its signature
      std::string("\x4C\x01\x01\x00", 4) + std::string(8, '\xFF'),  // a header cut short
  };
  for (const std::string& c : cases) {
    ToolRun run;
    testsupport::OutputCapture capture;
    Names names = ReadNames(Bytes(c.begin(), c.end()), "bad.obj");
    EXPECT_TRUE(names.undefined.empty());
    EXPECT_TRUE(names.code.empty());
    EXPECT_THAT(capture.text(), HasSubstr("bad.obj does not appear to be a Windows ECOFF object file"));
  }
}

}  // namespace
