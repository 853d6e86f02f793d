// The package Mail as the build made it from its sources: Thingsmith,
// Knotter, clang and the platform's linker, Parcelwright. What each step
// left is checked with the toolchain's readers and the kit's dumper.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/ObjectFiles/Elf32MipsObjectFile.h"
#include "Tools/CommonTools/Shared/FrozenPackage.h"

namespace {

namespace fs = std::filesystem;

// The build passes this directory in as a macro. The tests only read from it; whatever they
// produce goes into a TempDir, so they don't disturb one another's inputs.
const fs::path kChain = MAIL_PACKAGE_CHAIN;

// A file that can't be opened gives an empty vector and no error, so a caller for whom a missing
// file matters has to check for emptiness or let the reader's status show it.
std::vector<uint8_t> Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(MailPackageChain, TheGlobalsObjectDefinesWhatTheNativeCodeReads) {
  testsupport::RunResult symbols = testsupport::RunProgram(TAVEL_LLVM_READOBJ, {"--symbols", kChain / "Mail.o"});
  ASSERT_EQ(symbols.status, 0) << symbols.err;
  // The space after the name ends the match, so a longer symbol that merely begins with one of
  // these names doesn't count.
  for (const char* name : {"_specialGlobals_", "_classNumber_Mail_MailView_", "_indexical_Mail_iMailbox_"})
    EXPECT_NE(symbols.out.find(std::string("Name: ") + name + " "), std::string::npos) << name << symbols.out;
}

TEST(MailPackageChain, TheExportsListNamesTheNativeMethods) {
  std::ifstream in(kChain / "Mail.exp");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // This is a lower bound, so further exports don't break the test. As an ASSERT it also stops a
  // missing or empty list before lines[0] is read.
  ASSERT_GE(lines.size(), 7u);
  // Only the special globals have a fixed place, the first line. The native method may stand
  // anywhere in the list.
  EXPECT_EQ(lines[0], "_specialGlobals_");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "MailView_Draw"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "_Constructors_"), lines.end());
}

TEST(MailPackageChain, TheFrozenPackageCarriesTheExecutablesCode) {
  std::vector<uint8_t> frozenBytes = Contents(kChain / "Mail.frozen");
  ASSERT_FALSE(frozenBytes.empty());
  FrozenPackage frozen;
  const uint8_t* cursor = frozenBytes.data();
  ASSERT_EQ(frozen.read(cursor, static_cast<uint32_t>(frozenBytes.size()), nullptr, nullptr, nullptr),
            FrozenReadStatus::kRead);
  testsupport::TempDir dir;
  // With -O binary the tool writes the bare bytes of .text, without ELF headers, so they can be
  // compared byte for byte with the package's code.
  testsupport::RunResult text = testsupport::RunProgram(
      TAVEL_LLVM_OBJCOPY, {"-O", "binary", "--only-section=.text", kChain / "Mail.elf", dir / "text.bin"});
  ASSERT_EQ(text.status, 0) << text.err;
  std::vector<uint8_t> code = Contents(dir / "text.bin");
  ASSERT_FALSE(code.empty());
  // The package's code may be longer than .text, and only its first code.size() bytes are
  // compared. This check must stay an ASSERT: with shorter code the range in the next line would
  // run past the end.
  ASSERT_GE(frozen.code.code.size(), code.size());
  EXPECT_EQ(std::vector<uint8_t>(frozen.code.code.begin(), frozen.code.code.begin() + code.size()), code);
}

TEST(MailPackageChain, TheDumperPrintsThePackage) {
  testsupport::RunResult dump =
      testsupport::RunProgram(testsupport::ProgramPath("Icepeek"), {(kChain / "Mail.frozen").string()});
  ASSERT_EQ(dump.status, 0) << dump.err;
  // Each string is looked for on its own, so neither the order of the attributes nor other output
  // matters. The first one also pins both hexadecimal numbers and the spacing between them and the
  // label.
  for (const char* line :
       {"$00000008: $00000098  Version number", "Import Table Attribute", "Defined Component Table Attribute",
        "Abbreviated Classes Attribute", "Object Addressing Table Attribute", "Code Attribute",
        "Global Data Initialization Attribute", "Heap Attribute"})
    EXPECT_NE(dump.out.find(line), std::string::npos) << line << "\n" << dump.out;
}

// The globals object aligns its data to a word, so that a platform linker
// never places the special globals at a halfword.
TEST(MailPackageChain, TheGlobalsObjectsDataIsWordAligned) {
  std::vector<uint8_t> object = Contents(kChain / "Mail.o");
  Elf32MipsObjectFile file(object.data(), static_cast<uint32_t>(object.size()), "Mail.o");
  file.read();
  uint32_t size = 0, log2 = 0;
  ASSERT_TRUE(file.findSection(".data", nullptr, &size, &log2));
  // The alignment is given as a power of two: 2 means 1 << 2, or 4 bytes.
  EXPECT_EQ(log2, 2u);
}

// Mail with a variable of its own, its object linked after the globals
// object and before it: the first keeps the variable's value after the
// special globals; the second would have the script store the special
// globals over it, and is refused with what to change.
TEST(MailPackageChain, AVariableLinkedBeforeTheGlobalsObjectIsRefusedAndAfterItIsKept) {
  // The package without the extra variable is the baseline for the size of the globals below.
  std::vector<uint8_t> plainBytes = Contents(kChain / "Mail.frozen");
  FrozenPackage plain;
  const uint8_t* cursor = plainBytes.data();
  ASSERT_EQ(plain.read(cursor, static_cast<uint32_t>(plainBytes.size()), nullptr, nullptr, nullptr),
            FrozenReadStatus::kRead);
  // These are the variable's four bytes in the order they must have in the script. Their count is
  // also the 4 in the refusal message and in the expected growth of the globals.
  const std::vector<uint8_t> tally = {0x5A, 0x5A, 0x00, 0x01};
  struct Case {
    const char* executable;
    int status;
    const char* message;
  } cases[] = {
      {"MailTallyAfter.elf", 0, ""},
      {"MailTallyBefore.elf", 1,
       "_specialGlobals_ lies 4 bytes into section .data of executable "},
  };
  for (const Case& c : cases) {
    // A new directory for each case makes sure that a file at the output path can only come from
    // this run.
    testsupport::TempDir dir;
    fs::path output = dir / "Mail.frozen";
    testsupport::RunResult run = testsupport::RunProgram(
        testsupport::ProgramPath("Parcelwright"),
        {"-forEmbeddedMIPS", "-o", output.string(), (kChain / "Mail.pkg").string(), (kChain / c.executable).string()});
    EXPECT_EQ(run.status, c.status) << c.executable << ": " << run.err;
    if (c.status != 0) {
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("link the globals object Knotter wrote before the package's own objects"),
                std::string::npos)
          << run.err;
      // A refused link must leave no package behind, not even a partial one.
      EXPECT_FALSE(fs::exists(output)) << c.executable;
      continue;
    }
    std::vector<uint8_t> builtBytes = Contents(output);
    FrozenPackage built;
    cursor = builtBytes.data();
    ASSERT_EQ(built.read(cursor, static_cast<uint32_t>(builtBytes.size()), nullptr, nullptr, nullptr),
              FrozenReadStatus::kRead);
    // The variable must add exactly its own 4 bytes, with no padding.
    EXPECT_EQ(built.globalDataInitialization.globalsSize, plain.globalDataInitialization.globalsSize + 4);
    std::vector<uint8_t> script = built.globalDataInitialization.scriptRecord();
    // The bytes may lie anywhere in the script, but they must be contiguous.
    EXPECT_NE(std::search(script.begin(), script.end(), tally.begin(), tally.end()), script.end())
        << "the script copies the variable's value";
  }
}

}  // namespace
