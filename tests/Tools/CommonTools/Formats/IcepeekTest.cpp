// Icepeek on hand-written packages: in the test's own process (the tool
// state started afresh for each test), and as the program itself where a
// fatal error ends it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../Shared/MutationSweep.h"
#include "TestSupport/OutputCapture.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Formats/IcepeekDriver.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(TAVEL_FIXTURES_DIR) / "FrozenPackages";

struct IcepeekRun {
  int status;
  std::string out;
  std::string err;
};

IcepeekRun Icepeek(std::vector<std::string> args) {
  // The program name goes in before pointers are taken, because inserting moves the strings and
  // would leave earlier pointers dangling.
  args.insert(args.begin(), "Icepeek");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  // The list ends in a null pointer, as a C main's argv does; it is not counted in the size passed
  // on.
  argv.push_back(nullptr);
  testsupport::OutputCapture err(stderr);
  testsupport::OutputCapture out(stdout);
  int status = dumpFrozenPackageFiles(static_cast<int>(args.size()), argv.data());
  // Text still held in the stdio buffers has to reach the captures before they are read below.
  std::fflush(stdout);
  std::fflush(stderr);
  return {status, out.text(), err.text()};
}

std::string Fixture(const char* name) { return (kFixtures / name).string(); }

// The output after the "Dumping" line.
std::string AfterName(const std::string& out) {
  // The first line holds the fixture's path, which differs between machines; dropping it lets the
  // rest be compared exactly. Output without a line break is returned whole.
  size_t line = out.find('\n');
  return line == std::string::npos ? out : out.substr(line + 1);
}

const std::string kRule(80, '=');

// Compares the complete listing, so any change in the dumper's wording or spacing shows here. The
// attribute offsets can be checked by hand: the word at $0C has length $18, and $0C + 4 + $18
// gives $28, where the next attribute starts.
TEST(Icepeek, PrintsEveryPartOfAPackage) {
  IcepeekRun r = Icepeek({Fixture("everyAttribute.pkg")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // A search backwards from position 0 can match only there, so this tests for a prefix.
  EXPECT_EQ(r.out.rfind("Dumping \"", 0), 0u);
  EXPECT_NE(r.out.find("everyAttribute.pkg\".\n"), std::string::npos);
  std::string blanks;
  // A byte takes three columns in the hex dump. The block's 20 bytes leave 4 on the second row, so
  // 12 empty places keep the text column aligned.
  for (int i = 0; i < 12; ++i) blanks += "   ";
  // The abbreviated classes are expected by class number, not by offset: class 3 at $4C comes
  // before class 7 at $40.
  const std::string expected =
      "$000000FC bytes\n"
      "$00000008: $00000098  Version number\n"
      "$0000000C: $20000018  Import Table Attribute\n"
      "$00000028: $30000010  Defined Component Table Attribute\n"
      "$0000003C: $10000018  Abbreviated Classes Attribute\n"
      "$00000058: $5300000C  Object Addressing Table Attribute\n"
      "$00000068: $80000020  External Function Names Attribute\n"
      "$0000008C: $B0000010  Function Offsets Attribute\n"
      "$000000A0: $71000010  Code Attribute\n"
      "$000000B4: $A0000010  Global Data Initialization Attribute\n"
      "$000000C8: $6000002C  Heap Attribute\n"
      "\n" + kRule + "\n"
      "\t    Abbreviated Classes Attribute\n"
      "\n"
      "\t    Legend:\n"
      "\t      $0 bbbb 4 unstructured bytes     $8 wptr Weak pointer\n"
      "\t      $1 hh   Halfwords, Halfword      $9 clas Class number\n"
      "\t      $2 hbb  Halfword, Byte, Byte     $A oper Operation number\n"
      "\t      $3 bbh  Byte, Byte, Halfword     $B clop Class operation number\n"
      "\t      $4 int  Integer                  $C intr Intrinsic number\n"
      "\t      $5 dbl1 Doubleword first half    $D sobj Strong object\n"
      "\t      $6 dbl2 Doubleword second half   $E wobj Weak object\n"
      "\t      $7 sptr Strong pointer           $F end  End sentinel\n"
      "\n"
      "\t    ClassID  NFixedWords  FixedFormat\n"
      "$0000004C:  $00000003   3  clas oper clop\n"
      "$00000040:  $00000007   7  hh   hbb  bbh  int  dbl1 dbl2 sptr\n"
      + kRule + "\n"
      "            Heap Attribute\n\n"
      "$000000CC  Block Entity  [Big Endian] [ExtraList] [Shared] classID=$00000005 length=20\n"
      "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  | ABCDEFGHIJKLMNOP\n"
      "01 02 03 04 " + blanks + " | ....\n"
      "\n"
      "$000000E8  Unattached Entity\n"
      "\n"
      "$000000EC  Indirect Entity refID=$00000004\n"
      "\n"
      "Data Initalization Script:\n==========================\n"
      "Length of the script: 3 + 4\n"
      "-----------------------------\n"
      "00000000  Advance (5)\n"
      "00000001  Advance (8)\n"
      "00000002  End\n"
      "\nEnd.\n\n";
  EXPECT_EQ(AfterName(r.out), expected);
}

TEST(Icepeek, EveryPackageOfAFileAndEveryFileInOrder) {
  IcepeekRun r = Icepeek({Fixture("twoPackages.pkg"), Fixture("systemWritten.pkg")});
  EXPECT_EQ(r.status, 0) << r.err;
  // The same line, offset included, is looked for twice: the version word is listed at $08 in both
  // packages of the first file.
  const std::string version = "$00000008: $00000098  Version number\n";
  size_t first = r.out.find(version);
  ASSERT_NE(first, std::string::npos);
  // Starting one past the first match finds the next occurrence instead of the same one again.
  size_t second = r.out.find(version, first + 1);
  ASSERT_NE(second, std::string::npos);
  // The second package's heap line at its own offset in the file.
  EXPECT_NE(r.out.find("$00000024: $6000000C  Heap Attribute\n", second), std::string::npos);
  EXPECT_NE(r.out.find("$00000028  Indirect Entity refID=$00000008\n", second), std::string::npos);
  size_t otherFile = r.out.find("systemWritten.pkg\".\n");
  ASSERT_NE(otherFile, std::string::npos);
  // Both version lines stand before the second file's name, so they belong to the two packages of
  // the first file.
  EXPECT_GT(otherFile, second);
  // As the operating system writes it: lengths 0, a named block.
  EXPECT_NE(r.out.find("$00000048: $60000000  Heap Attribute\n", otherFile), std::string::npos);
  // Although the heap attribute gives its length as 0, the block in it is still found and its 8
  // bytes are printed.
  EXPECT_NE(r.out.find("$0000004C  Block Entity  [Big Endian] [ExtraNotList] [Modifiable] classID=$00000005 "
                       "length=8\n11 22 33 44 55 66 77 88 ",
                       otherFile),
            std::string::npos);
  EXPECT_EQ(r.out.find("Data Initalization Script"), std::string::npos);
}

// The listing goes to stdout and the complaints to stderr. The heap line at $20 follows both
// refused tags, which shows that reading goes on after an error, while the status still becomes 1.
TEST(Icepeek, UnknownAttributesAreReportedAndStillListed) {
  IcepeekRun r = Icepeek({Fixture("badTags.pkg")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("$0000000C: $40000008  Out Addressing Table Attribute\n"), std::string::npos);
  EXPECT_NE(r.out.find("$00000018: $90000004  Unknown ($9) Attribute\n"), std::string::npos);
  EXPECT_NE(r.out.find("$00000020: $60000004  Heap Attribute\n"), std::string::npos);
  for (const char* text : {"Error: Unexpected attribute\n", "Error: Bad attribute tag number: $4\n",
                           "Error: Bad attribute tag number: $9\n", "Warning: Errors occurred\n"})
    EXPECT_NE(r.err.find(text), std::string::npos) << text << r.err;
}

TEST(Icepeek, ARefusedPackageEndsItsFileWithStatusOne) {
  testsupport::TempDir dir;
  fs::path file = dir / "cut.pkg";
  fs::copy_file(Fixture("everyAttribute.pkg"), file);
  // The heap attribute starts at $C8 and needs $2C bytes after its tag word, up to $F8. Cutting at
  // $D0 therefore leaves every earlier attribute whole and breaks only the heap.
  fs::resize_file(file, 0xD0);
  IcepeekRun r = Icepeek({file.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error: src <= srcEnd\n"), std::string::npos) << r.err;
  // The refused package gets no heap section, yet the file's listing is still closed with its
  // "End." line.
  EXPECT_EQ(r.out.find("            Heap Attribute\n\n"), std::string::npos);
  EXPECT_NE(r.out.find("\nEnd.\n\n"), std::string::npos);
}

// Only the program name is passed; asking for nothing counts as a request for help, with status 0.
TEST(Icepeek, WithoutInputFilesPrintsTheUsage) {
  IcepeekRun r = Icepeek({});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Frozen Package Disassembler\nIcepeek  (", 0), 0u) << r.out;
  EXPECT_NE(r.out.find(" file.x.o ... file.x.o Input files\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" -v             Print version\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" -h             Print argument help\n"), std::string::npos) << r.out;
}

// The banner stands at the very start here, whereas the usage text puts a title line before it.
TEST(Icepeek, VersionOptionPrintsTheBanner) {
  IcepeekRun r = Icepeek({"-v"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Icepeek  (", 0), 0u) << r.out;
  EXPECT_EQ(r.out.find("Dumping"), std::string::npos);
}

// Runs the tool as a child process, so that a fatal exit ends the child and not the test program.
// Each test gets its own temporary folder, in which the child is run.
class IcepeekProgram : public ::testing::Test {
 protected:
  testsupport::RunResult Run(const std::vector<std::string>& args) {
    return testsupport::RunProgramInFolder("Icepeek", args, dir.path().string());
  }
  testsupport::TempDir dir;
};

TEST_F(IcepeekProgram, BadHeadersAreFatal) {
  struct Case {
    const char* fixture;
    const char* message;
  } cases[] = {
      {"notAPackage.bin", "Fatal error: Bad segment header\n"},
      {"badObject.pkg", "Fatal error: Bad frozen object header\n"},
  };
  for (const Case& c : cases) {
    testsupport::RunResult r = Run({Fixture(c.fixture)});
    EXPECT_EQ(r.status, 1) << c.fixture;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.fixture << ": " << r.err;
    // A fatal error leaves the listing unclosed, unlike a refused package, whose file still ends
    // with "End.".
    EXPECT_EQ(r.out.find("End."), std::string::npos) << c.fixture;
  }
}

TEST_F(IcepeekProgram, AMissingFileEndsTheRunBeforeAnythingIsDumped) {
  // The valid file is named first, so empty output shows that the missing one is noticed before
  // any dumping starts.
  testsupport::RunResult r = Run({Fixture("everyAttribute.pkg"), dir / "absent.pkg"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err, "");
}

// 2,000 damaged copies of a package that holds every attribute, each dumped
// by the dumper itself: dumped, reported or refused as not a package.
TEST(Icepeek, DamagedPackagesAreDumpedOrReported) {
  testsupport::TempDir dir;
  const std::string damaged = (dir.path() / "damaged.pkg").string();
  const std::string valid = testsupport::ReadFile(Fixture("everyAttribute.pkg"));
  mutationsweep::Outcomes outcomes =
      mutationsweep::Sweep(std::vector<uint8_t>(valid.begin(), valid.end()), damaged, 2000, 1, [&] {
        mutationsweep::Arguments args({"Icepeek", damaged});
        return dumpFrozenPackageFiles(args.count(), args.vector());
      });
  // Each outcome has to occur at least once. Otherwise a sweep whose copies were all refused at
  // the header, or all dumped without complaint, would pass while testing little.
  EXPECT_GT(outcomes.passed, 0);
  EXPECT_GT(outcomes.failed, 0);
  EXPECT_GT(outcomes.fatal, 0);
}

}  // namespace
