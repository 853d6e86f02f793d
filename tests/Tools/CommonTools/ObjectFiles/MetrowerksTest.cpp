// The Metrowerks object and library format for 68K and PowerPC: the name
// hash, the writer's layout against bytes worked out by hand, and what the
// reader makes of our output, of libraries laid out by hand (nested ones
// among them) and of damaged files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ObjectFixtures.h"
#include "TestSupport/OutputCapture.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/ObjectFiles/MetrowerksObjectFile.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

using namespace objectfixtures;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A fixed value, so the expected bytes can be written out in full. Both processors carry it as the
// first word of the library's entry; the PowerPC object header holds it a second time, the 68K one
// does not.
constexpr uint32_t kStamp = 0x12345678;

uint32_t Processor(bool powerPC) {
  return powerPC ? MetrowerksObjectFile::kProcessorPowerPC : MetrowerksObjectFile::kProcessor68k;
}

// Runs body between beginWriting and endWriting and returns the finished file as bytes. The
// library is named "Mail.o" whatever the path on disk, so the name takes 8 bytes with its padding
// and the object begins at 0x38 in what every caller gets back.
Bytes Write(const testsupport::TempDir& dir, bool powerPC, const std::function<void(MetrowerksObjectFile&)>& body) {
  std::string path = dir / "out.o";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  {
    // The inner block ends the object's life before the stream is closed, so it can't be left
    // holding a closed FILE.
    MetrowerksObjectFile object(file, "Mail.o", Processor(powerPC), kStamp);
    object.beginWriting();
    body(object);
    object.endWriting();
  }
  // Closing flushes the stream's buffer; reading the path before this could give a short file.
  std::fclose(file);
  std::string text = testsupport::ReadFile(path);
  return Bytes(text.begin(), text.end());
}

struct Names {
  std::vector<std::string> undefined, referrers, code;
};
// Reads a file and collects what both walks give. The bytes are taken by value: the reader gets a
// pointer it could write through, and this copy stays alive until the last name has been copied
// into a string. A refused file still goes through both walks, which is how the tests see that
// they come out empty.
Names ReadNames(Bytes bytes, bool powerPC, const char* name = "in.o") {
  MetrowerksObjectFile object(bytes.data(), uint32_t(bytes.size()), name, Processor(powerPC));
  object.read();
  Names names;
  object.beginUndefinedSymbols();
  while (const char* n = object.nextUndefinedSymbol()) {
    // The referrer belongs to the symbol just returned, so it is asked for before the walk moves
    // on. A null one is stored as an empty string, which keeps the two lists the same length.
    names.undefined.push_back(n);
    names.referrers.push_back(object.referrer() ? object.referrer() : "");
  }
  object.beginCodeSymbols();
  while (const char* n = object.nextCodeSymbol(nullptr)) names.code.push_back(n);
  return names;
}

// A fatal error of the reader, caught instead of ending the test program.
struct FatalEnd {
  int status;
};
// Gives the output up to a fatal error. The ending set here throws, which unwinds out of the
// reader and back to this catch instead of leaving the program. When nothing is thrown, the prefix
// makes the comparison in the caller fail and shows what was printed.
std::string FatalMessage(const Bytes& bytes, bool powerPC) {
  ToolRun run;
  setToolEnding([](int status) { throw FatalEnd{status}; });
  testsupport::OutputCapture capture;
  try {
    ReadNames(bytes, powerPC, "bad.o");
  } catch (const FatalEnd&) {
    return capture.text();
  }
  return "no fatal error: " + capture.text();
}

TEST(MetrowerksNames, TheHashTakesTheLengthModulo256AndTheRotatedSum) {
  struct Case {
    std::string name;
    uint16_t powerPC, m68k;
  };
  // The low byte is a sum rotated right by 3 before each character is added: ".data" runs 2E, 29,
  // 86, 44, E9. The length goes above it, cut to 3 bits on PowerPC and 2 on 68K, so length 5 gives
  // 0x5E9 and 0x1E9. For 300 letters the length is 300 - 256 = 0x2C, which leaves 4 and 0. Sixteen
  // characters leave 0 in both, and so does the empty name.
  const Case cases[] = {
      {"a", 0x161, 0x161},
      {"", 0, 0},
      {"x", 0x178, 0x178},
      {".data", 0x5E9, 0x1E9},
      {std::string(300, 'a'), 0x49A, 0x09A},
      {"_specialGlobals_", 0x0F0, 0x0F0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MetrowerksObjectFile::nameHash(c.name.c_str(), true), c.powerPC) << c.name;
    EXPECT_EQ(MetrowerksObjectFile::nameHash(c.name.c_str(), false), c.m68k) << c.name;
  }
}

void WriteGlobalsOnly(MetrowerksObjectFile& o) {
  o.beginGlobals();
  // Ids follow the order of definition: "x" gets 1, "_specialGlobals_" 2, and ".data" comes after
  // them as 3. The entry hunks are sorted by name instead, and '_' comes before 'x', so id 2 is
  // written ahead of id 1.
  o.defineSymbol("x", 4, 4, STB_GLOBAL);
  o.defineSymbol("_specialGlobals_", 0, 4, STB_GLOBAL);
  o.defineSymbol("x", 8, 4, STB_GLOBAL);  // the first definition stays
  // Six bytes are no whole number of 4-byte words but are an even count, so the PowerPC hunk needs
  // two zero bytes after them and the 68K hunk none. The size word says 6 in both.
  const uint8_t globals[6] = {1, 2, 3, 4, 5, 6};
  o.writeGlobals(globals, 6);
  o.endGlobals();
}

// Worked out from the tables: the library header and its one entry, the
// name "Mail.o" padded to a word, the object header, the start hunk, the
// ".data" hunk of 6 bytes (zero filled on PowerPC), one entry hunk per
// symbol in name order, the end hunk, the symbol table and the names in
// the order they got their ids.
TEST(MetrowerksWriter, APackagesGlobalsObjectIsLaidOutAsTheFormatGivesIt) {
  ToolRun run;
  testsupport::TempDir dir;
  // These two names hash alike on both processors, so they are shared. The hash of ".data"
  // differs, which is why each expectation adds that name itself.
  const std::string names = "0178 7800 00F0 5F7370656369616C476C6F62616C735F00";
  Bytes powerPC = Write(dir, true, WriteGlobalsOnly);
  // The sizes can be checked by adding up. The hunks take 4 + 28 + 20 + 20 + 4 = 0x4C bytes, so
  // after the 108-byte header the symbol table lies at 0xB8 and the names, 32 bytes on, at 0xD8.
  // The names take 4 + 19 + 8 = 31 bytes, which makes the object 0xF7 long. The name count is 4
  // for three names, one more than there are.
  EXPECT_EQ(powerPC, HexBytes("4D574F42 50504320 00000000 00000001 00000000 00000006 00000001"
                              " 12345678 00000030 00000000 00000038 000000F7 4D61696C2E6F0000"
                              " 504F5752 0000 0000 0000004C 000000D8 00000004 000000B8 00000020"
                              " 00000000 00000000 00000006 00000000 00000000 00000000 00000000 12345678" +
                              std::string(96, '0') +
                              " 4567 0000"
                              " 456E 05 04 00000003 00000006 80000000 00000000 010203040506 0000"
                              " 4570 0000 00000002 00000000 00000000 00000000"
                              " 4570 0000 00000001 00000004 00000000 00000000"
                              " 4568 0000 53594D48" +
                              std::string(56, '0') + names + " 05E9 2E6461746100"));
  Bytes m68k = Write(dir, false, WriteGlobalsOnly);
  // The same sum with the 64-byte header and the shorter hunks: 2 + 24 + 10 + 10 + 2 = 0x30,
  // symbol table at 0x70, names at 0x90, 0xAF bytes in all.
  EXPECT_EQ(m68k, HexBytes("4D574F42 4D36384B 00000000 00000002 00000000 00000006 00000001"
                           " 12345678 00000030 00000000 00000038 000000AF 4D61696C2E6F0000"
                           " FEEDBEAD 0000 0000 00000030 00000090 00000004 00000070 00000020"
                           " 00000000 00000000 00000000 00000006 00000000 00000000 00000000 0100010101050000"
                           " 4567"
                           " 4571 00000003 00000006 80000000 00000000 010203040506"
                           " 4577 00000002 00000000"
                           " 4577 00000001 00000004"
                           " 4568 53594D48" +
                           std::string(56, '0') + names + " 01E9 2E6461746100"));
  EXPECT_FALSE(run.errorReported);
}

// No globals bytes: no ".data" hunk, and none of its entries.
TEST(MetrowerksWriter, GlobalsWithoutBytesGiveNoDataHunk) {
  ToolRun run;
  testsupport::TempDir dir;
  for (bool powerPC : {true, false}) {
    Bytes written = Write(dir, powerPC, [](MetrowerksObjectFile& o) {
      o.beginGlobals();
      o.defineSymbol("x", 4, 4, STB_GLOBAL);
      o.endGlobals();
    });
    // The object starts at 0x38: 28 bytes of library header, 20 of its one entry and 8 of padded
    // name. Its own header of 108 or 64 bytes comes before the first hunk.
    uint32_t hunks = 0x38 + (powerPC ? 108 : 64);
    // The end hunk directly after the start hunk shows that the definition of "x" left nothing
    // behind.
    EXPECT_EQ(Bytes(written.begin() + hunks, written.begin() + hunks + (powerPC ? 8 : 4)),
              powerPC ? HexBytes("4567 0000 4568 0000") : HexBytes("4567 4568"));
    EXPECT_EQ(Word(written, 20), 0u) << "no data bytes";
  }
}

// A segment with two code words against one name: both references are
// written, and our reader lists both, each made by the segment's hunk.
TEST(MetrowerksWriter, EveryRelocationIsWrittenAndReadBack) {
  ToolRun run;
  testsupport::TempDir dir;
  for (bool powerPC : {true, false}) {
    Bytes written = Write(dir, powerPC, [](MetrowerksObjectFile& o) {
      o.beginSegment();
      o.setSegmentAlignment(8);
      const uint8_t segment[16] = {0xAA};
      o.writeSegment(segment, 16);
      o.defineSymbol("_MulticodeSegment_", 0, 16, STB_GLOBAL);
      // Added out of name order and with one name twice, at two offsets. The list read back is
      // sorted by name and keeps both references, so neither the sorting nor the shared name id
      // may merge them.
      o.addRelocation("Viewable_Draw", 8, R_MIPS_32);
      o.addRelocation("Mailbox_Send", 4, R_MIPS_32);
      o.addRelocation("Mailbox_Send", 12, R_MIPS_32);
      o.endSegment();
      o.beginGlobals();
      o.endGlobals();
    });
    // Skips the object header and the start hunk: 108 + 4 bytes on PowerPC, 64 + 2 on 68K.
    uint32_t data = 0x38 + (powerPC ? 112 : 66);
    // The segment's hunk: ".rodata", aligned to 2^3 on PowerPC.
    EXPECT_EQ(Half(written, data), powerPC ? 0x456E : 0x4571);
    if (powerPC) {
      // The fourth byte of a PowerPC hunk holds the alignment as a count of bytes, 8 here against
      // 4 in the ".data" hunk of the layout test.
      EXPECT_EQ(written[data + 3], 8);
    }
    Names names = ReadNames(written, powerPC);
    EXPECT_THAT(names.undefined, ElementsAre("Mailbox_Send", "Mailbox_Send", "Viewable_Draw"));
    EXPECT_THAT(names.referrers, ElementsAre(".rodata", ".rodata", ".rodata"));
    // The segment is written as a data hunk, so its symbol is not listed among the code names.
    EXPECT_TRUE(names.code.empty());
    EXPECT_FALSE(run.errorReported);
  }
}

// An object of each kind of hunk the walks return or skip.
Bytes SampleObject(bool powerPC, const std::string& tag) {
  // The tag goes into each name, so a list read from a library shows which member a name came from
  // and in what order. A reference follows the hunk that makes it, and the reader reports that
  // hunk as its referrer.
  MetrowerksObjectFixture o(powerPC);
  o.start();
  if (powerPC) {
    o.named(0x456B, ".code" + tag, 5).reference("ref" + tag);       // 5 bytes: zero filled to a word
    o.named(0x456B, "..dots" + tag, 4).reference("more" + tag);     // one '.' comes off
    // Hunks that give no name. They stand between the code and the data, so a wrong length for one
    // of them would make the walk take the next hunk's kind from the wrong place.
    o.raw(HexBytes("4569 000000000000 4572 000000000000 457B 00000000000000000000"));
    o.named(0x456E, "data" + tag, 2).entry("data" + tag, 0);
  } else {
    o.named(0x456A, "code" + tag, 3).reference("ref" + tag);        // odd: one zero byte after it
    o.named(0x456A, ".dots" + tag, 4).reference("more" + tag);      // 68K names keep their dots
    o.raw(HexBytes("4576 457C 00000000 4579 0001 00000000 00000000 00000000"));
    // This one carries its own length, 3, and a zero byte after the contents to make them even.
    o.raw(HexBytes("457D 00000003 414243 00"));
    o.named(0x4571, "data" + tag, 2).entry("data" + tag, 0);
  }
  return o.end().object();
}

TEST(MetrowerksReader, ObjectsAndNestedLibrariesAreReadInDirectoryOrder) {
  for (bool powerPC : {true, false}) {
    ToolRun run;
    // The nested libraries hold one and three members and are followed by plain objects, so the
    // walk has to go down into each, finish it and come back to the right entry of the outer
    // directory.
    Bytes nestedOne = MetrowerksLibrary(powerPC, {SampleObject(powerPC, "B")});
    Bytes nestedThree =
        MetrowerksLibrary(powerPC, {SampleObject(powerPC, "D"), SampleObject(powerPC, "E"), SampleObject(powerPC, "F")});
    Bytes library = MetrowerksLibrary(
        powerPC, {SampleObject(powerPC, "A"), nestedOne, SampleObject(powerPC, "C"), nestedThree, SampleObject(powerPC, "G")});
    Names names = ReadNames(library, powerPC);
    std::vector<std::string> undefined, code, referrers;
    for (std::string tag : {"A", "B", "C", "D", "E", "F", "G"}) {
      undefined.insert(undefined.end(), {"ref" + tag, "more" + tag});
      // PowerPC code names lose one '.' (the referrers keep theirs).
      if (powerPC)
        referrers.insert(referrers.end(), {".code" + tag, "..dots" + tag});
      else
        referrers.insert(referrers.end(), {"code" + tag, ".dots" + tag});
      // One expectation serves both processors: PowerPC ".codeA" and "..dotsA" lose a '.' and
      // become what the 68K object is given, "codeA" and ".dotsA".
      code.insert(code.end(), {"code" + tag, ".dots" + tag});
    }
    EXPECT_EQ(names.undefined, undefined) << powerPC;
    EXPECT_EQ(names.referrers, referrers) << powerPC;
    EXPECT_EQ(names.code, code) << powerPC;
    EXPECT_FALSE(run.errorReported);

    // A library of no objects gives no names.
    Names none = ReadNames(MetrowerksLibrary(powerPC, {}), powerPC);
    EXPECT_TRUE(none.undefined.empty() && none.code.empty());
    EXPECT_FALSE(run.errorReported);
  }
  // A single PowerPC object needs no library around it.
  ToolRun run;
  EXPECT_THAT(ReadNames(SampleObject(true, "A"), true).undefined, ElementsAre("refA", "moreA"));
  EXPECT_FALSE(run.errorReported);
}

TEST(MetrowerksReader, FilesThatAreNotMetrowerksObjectsAreReportedAndGiveNoNames) {
  const Bytes powerPCLibrary = MetrowerksLibrary(true, {SampleObject(true, "A")});
  struct Case {
    const char* what;
    bool powerPC;
    std::function<void(Bytes&)> damage;
  };
  // With a single member the object starts at 28 + 20 = 48, and 28 + 12 is its start in the
  // directory. Within the object, 12 is the offset of the name table, and 108 + 4 + 8 is the size
  // word of the first named hunk. Adding 8 to the 0xFFFFFFF8 put there would wrap to 0 in 32 bits.
  // The other-processor case changes nothing: a PowerPC library is read as a 68K one.
  const Case cases[] = {
      {"a wrong first word", true, [](Bytes& b) { SetWord(b, 0, 0x4D574F43); }},
      {"an ELF object", true, [](Bytes& b) { b = LoadFixture("globals.o"); }},
      {"the other processor's tag", false, [](Bytes&) {}},
      {"a library version of 3", true, [](Bytes& b) { SetWord(b, 12, 3); }},
      {"a wrong object signature", true, [](Bytes& b) { SetWord(b, 48, 0xFEEDBEAD); }},
      {"a bare 68K object", false, [](Bytes& b) { b = SampleObject(false, "A"); }},
      {"a PowerPC object for 68K", false, [](Bytes& b) { b = SampleObject(true, "A"); }},
      {"an object start past the end", true, [](Bytes& b) { SetWord(b, 28 + 12, 0xFFFFFF00); }},
      {"an object count past the end", true, [](Bytes& b) { SetWord(b, 24, 0x10000000); }},
      {"a name table past the end", true, [](Bytes& b) { SetWord(b, 48 + 12, 0x7FFFFFF0); }},
      {"a data hunk's size past the end", true, [](Bytes& b) { SetWord(b, 48 + 108 + 4 + 8, 0xFFFFFFF8); }},
  };
  for (const Case& c : cases) {
    ToolRun run;
    testsupport::OutputCapture capture;
    Bytes bytes = powerPCLibrary;
    c.damage(bytes);
    Names names = ReadNames(bytes, c.powerPC, "bad.o");
    EXPECT_TRUE(names.undefined.empty()) << c.what;
    EXPECT_TRUE(names.code.empty()) << c.what;
    // The whole output is compared, so the file is reported once and the two walks after it add no
    // message.
    EXPECT_EQ(capture.text(), "Error: bad.o does not appear to be a Metrowerks object file\n") << c.what;
  }
  // Every cut of a library loses a hunk or a name its walk needs.
  for (bool powerPC : {true, false}) {
    Bytes library = MetrowerksLibrary(powerPC, {SampleObject(powerPC, "A")});
    // From the empty file, whose data pointer may be null, up to the file less its last byte,
    // which is the zero that ends the last name.
    for (size_t length = 0; length < library.size(); ++length) {
      ToolRun run;
      testsupport::OutputCapture capture;
      Names names = ReadNames(Bytes(library.begin(), library.begin() + length), powerPC, "cut.o");
      EXPECT_TRUE(names.undefined.empty() && names.code.empty()) << length;
      EXPECT_THAT(capture.text(), HasSubstr("cut.o does not appear to be a Metrowerks object file")) << length;
    }
  }
}

TEST(MetrowerksReader, AnUnknownHunkABadVersionOrABadNameIdStopTheLink) {
  for (bool powerPC : {true, false}) {
    MetrowerksObjectFixture unknown(powerPC);
    unknown.start().raw(HexBytes("4599 0000")).end();
    EXPECT_EQ(FatalMessage(MetrowerksLibrary(powerPC, {unknown.object()}), powerPC),
              "Fatal error: Unimplemented hunk kind\n");
    MetrowerksObjectFixture plain(powerPC);
    plain.start().reference("a").end();
    EXPECT_EQ(FatalMessage(MetrowerksLibrary(powerPC, {plain.object(1)}), powerPC),
              "Fatal error: bad.o: unsupported Metrowerks object version 1\n");
    MetrowerksObjectFixture beyond(powerPC);
    // The hunk is spelled out with id 9 because reference() would enter its name in the table and
    // so give a valid id. This object has no names at all.
    beyond.start().raw(powerPC ? HexBytes("4576 0A00 00000009 00000000") : HexBytes("4575 00000009 0001 0000000000000000"));
    EXPECT_EQ(FatalMessage(MetrowerksLibrary(powerPC, {beyond.end().object()}), powerPC),
              "Fatal error: bad.o: name id 9 beyond the name table\n");
  }
}

}  // namespace
