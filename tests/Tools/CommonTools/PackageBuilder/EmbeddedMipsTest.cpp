// Parcelwright for an embedded MIPS target, on executables the build links
// from the fixture sources: the code, the globals' script, the external
// functions' offsets, and the executables it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../Shared/MutationSweep.h"
#include "PackageFiles.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/PackageBuilder/PackageBuilderDriver.h"
#include "Tools/CommonTools/ObjectFiles/Elf32MipsObjectFile.h"

namespace {

namespace fs = std::filesystem;
using namespace packagefiles;

// The script the linked package starts with (TargetGlobals), then EndImports
// and EndSpecials, then .data less its first 4 bytes (the special globals)
// in one CopyByte of 12, then an Advance of 8 for .bss.
const Bytes kDataScript = Bytes{0x02, 0x05, 0x06, 0xF1, 0x00, 0x00, 0x00, 0x0C} +
                          Words({0x11121314, 0x15161718, 0x00010008}) + Bytes{0x72};

// Each test gets its own directory, where the linked package and the output have fixed names. A
// test calls build(), looks at the status and the error text, and then reads the output through
// built() or as raw bytes.
class EmbeddedMips : public ::testing::Test {
 protected:
  // Writes the same file again on each call, so the path stands for the package of the latest
  // call.
  std::string package(const LinkedPackage& linked = {}) {
    std::string path = dir / "linked.pkg";
    writeBytes(path, linkedPackage(linked));
    return path;
  }
  RunOutcome build(const char* executableName, const LinkedPackage& linked = {}, std::vector<std::string> extra = {}) {
    // The extra options go in after the output path, at the end of the command line.
    std::vector<std::string> args = {"-forEmbeddedMIPS", package(linked), executable(executableName), "-o", output};
    args.insert(args.end(), extra.begin(), extra.end());
    return parcelwright(args);
  }
  // The one package of the output.
  std::unique_ptr<FrozenPackage> built() {
    // An ASSERT can't be used in a function that returns a value, so a wrong count is recorded
    // here and an empty output gives null. Callers therefore assert the result before they use it.
    auto packages = readPackages(output);
    EXPECT_EQ(packages.size(), 1u);
    return packages.empty() ? nullptr : std::move(packages[0]);
  }

  // Must be declared before output, whose initializer uses it: members are initialized in the
  // order of their declaration.
  testsupport::TempDir dir;
  std::string output = dir / "out.pkg";
};

TEST_F(EmbeddedMips, TheFixturesAreLaidOutAsTheTestsAssume) {
  // The types are ELF's: 1 holds bytes in the file, 8 takes no room there, 9 is a relocation
  // table. The ".rel.data" of vectors.elf is type 1, a plain list of offsets that the builder
  // turns into script; that of emitrelocs.elf is type 9 and is refused in a later test. Alignments
  // are powers, so 4 means 16 bytes.
  struct Case {
    const char* executable;
    const char* section;
    uint32_t type, size, log2Alignment;
  } cases[] = {
      {"plain.elf", ".data", 1, 16, 4},        {"plain.elf", ".bss", 8, 8, 3},
      {"vectors.elf", ".tvtab", 1, 8, 3},      {"vectors.elf", ".rel.data", 1, 4, 0},
      {"emitrelocs.elf", ".rel.data", 9, 8, 2},
  };
  for (const Case& c : cases) {
    Bytes contents = fileBytes(executable(c.executable));
    // The reader is given a pointer to contents, which has to stay alive and unchanged while the
    // file is used.
    Elf32MipsObjectFile file(contents.data(), static_cast<uint32_t>(contents.size()), c.executable);
    file.read();
    uint32_t size = 0, log2 = 0, type = 0;
    ASSERT_TRUE(file.findSection(c.section, nullptr, &size, &log2, &type)) << c.executable << " " << c.section;
    EXPECT_EQ(type, c.type) << c.executable << " " << c.section;
    EXPECT_EQ(size, c.size) << c.executable << " " << c.section;
    EXPECT_EQ(log2, c.log2Alignment) << c.executable << " " << c.section;
    // These two addresses are why the code test expects an entry word of 4.
    EXPECT_EQ(file.textSectionAddress(), 0x10000u);
    EXPECT_EQ(file.entryAddress(), 0x10004u);
  }
}

TEST_F(EmbeddedMips, DataSectionsBecomeTheScriptAfterTheEndMarkers) {
  RunOutcome r = build("plain.elf");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  auto result = built();
  ASSERT_TRUE(result);
  EXPECT_EQ(scriptOpcodes(*result), kDataScript);
  // The 16 bytes of .data and the 8 of .bss, which the script covers as 4 special bytes, a copy of
  // 12 and an advance of 8.
  EXPECT_EQ(result->globalDataInitialization.globalsSize, 24u);
}

TEST_F(EmbeddedMips, TransitionVectorsAndDataRelocationsFollowTheData) {
  RunOutcome r = build("vectors.elf");
  ASSERT_EQ(r.status, 0) << r.err;
  auto result = built();
  ASSERT_TRUE(result);
  // RelocateCode 8 and RelocateGlobal 0 for the vector at .text + 8; Reset,
  // Advance 4 and RelocateAddendGlobal 0 for the globals word at 4.
  const Bytes relocations = {0x1A, 0x08, 0x19, 0x00, 0x01, 0x42, 0x1F, 0x00};
  EXPECT_EQ(scriptOpcodes(*result), kDataScript + relocations);
  EXPECT_EQ(result->globalDataInitialization.globalsSize, 32u) << "the vector's 8 bytes after 24 of data";
}

TEST_F(EmbeddedMips, TheCodeIsTheTextSectionWithItsEntry) {
  // Two of these words, at 8 and at 16, are the MIPS return instruction jr $ra. The zeros are
  // no-ops.
  const Bytes text = Words({0, 0, 0x03E00008, 0, 0x03E00008, 0});
  struct Case {
    std::vector<std::string> options;
    uint8_t headerByte;
  } cases[] = {{{}, 0x71}, {{"-debugsystem"}, 0x79}};
  for (const Case& c : cases) {
    RunOutcome r = build("plain.elf", {}, c.options);
    ASSERT_EQ(r.status, 0) << r.err;
    // Code type kMIPS in the flags, bit 27 for a debug system; the entry
    // word is e_entry less the .text address; then .text as it stands.
    Bytes code = AttributeOf(fileBytes(output), 7);
    // The low bytes give the length of what follows: 4 for the entry word, 24 for the text and 4
    // for the closing zero word make 0x20. The debug option changes the first byte by 8, which is
    // bit 27 of the word.
    const Bytes header = {c.headerByte, 0x00, 0x00, 0x20};
    EXPECT_EQ(code, header + Words({4}) + text + Words({0}));
  }
}

TEST_F(EmbeddedMips, ExternalFunctionNamesBecomeCodeOffsets) {
  LinkedPackage linked;
  // The two special names stand between ordinary ones, so the expected words also show that the
  // order of the names is kept.
  linked.names = {"Viewable_Draw", "_Constructors_", "Viewable_Hide", "_Destructors_"};
  RunOutcome r = build("plain.elf", linked);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "") << "no __CTOR_LIST__ is no error";
  Bytes written = fileBytes(output);
  // Viewable_Draw is at 8 and Viewable_Hide at 0x10 in the code. The constructor and destructor
  // names get 0xFFFFFFFF, as plain.elf has no list for them. The 0x18 in the first word is the
  // length of the six words after it.
  EXPECT_EQ(AttributeOf(written, 11), Words({0xB0000018, 4, 8, 0xFFFFFFFF, 0x10, 0xFFFFFFFF, 0}));
  EXPECT_TRUE(AttributeOf(written, 8).empty()) << "only the offsets are written";
}

TEST_F(EmbeddedMips, AMissingSymbolOrCodeSectionLeavesTheOutputAsItWas) {
  LinkedPackage missing;
  missing.names = {"Viewable_Draw", "Viewable_Missing"};
  struct Case {
    const char* executable;
    LinkedPackage linked;
    std::string message;
  } cases[] = {
      {"plain.elf", missing,
       "Error: Symbol Viewable_Missing not found in executable " + executable("plain.elf") + "\n"},
      {"notext.elf", {}, "Error: Code section .text not found in executable " + executable("notext.elf") + "\n"},
  };
  for (const Case& c : cases) {
    // An older output is put in place first, so a build that emptied or replaced the file before
    // it failed would be noticed.
    writeBytes(output, Bytes{'o', 'l', 'd'});
    RunOutcome r = build(c.executable, c.linked);
    EXPECT_EQ(r.status, 1) << c.executable;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(fileBytes(output), (Bytes{'o', 'l', 'd'})) << c.executable;
    // The two entries are the linked package and the old output.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
        << "no temporary file stays behind";
  }
}

TEST_F(EmbeddedMips, ExecutablesThatBreakTheLayoutAreRefusedWithoutOutput) {
  LinkedPackage largeSpecials;
  // Larger than the 16 bytes of .data in plain.elf, where the special globals have to fit.
  largeSpecials.specialGlobalsSize = 20;
  struct Case {
    const char* executable;
    LinkedPackage linked;
    std::string message;
  } cases[] = {
      {"plain.elf", largeSpecials, "specialGlobalsSize <= sectionSize does not hold for section .data"},
      {"oddvectors.elf", {}, "(sectionSize % sizeof(TransitionVector)) == 0 does not hold for section .tvtab"},
      {"oddrelocations.elf", {}, "sectionSize % sizeof(uint) == 0 does not hold for section .rel.data"},
      {"misaligned.elf", {}, "(relocation & 0x3) == 0 does not hold for section .rel.sdata"},
      {"outside.elf", {}, "relocation + 4 <= globalsSize does not hold for section .rel.data"},
      {"emitrelocs.elf", {}, "Data relocation section .rel.data of executable " + executable("emitrelocs.elf") +
                                 " is an ELF relocation table (SHT_REL)"},
      {"nodata.elf", {}, "specialGlobalsSize <= sectionSize does not hold: executable " + executable("nodata.elf") +
                             " has no initialized data section"},
      {"tvtab.bin", {}, " does not appear to be a 32-bit ELF object file"},
  };
  for (const Case& c : cases) {
    RunOutcome r = build(c.executable, c.linked);
    EXPECT_EQ(r.status, 1) << c.executable;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.executable << ": " << r.err;
    // Messages about a section end with the name of the executable. The others name it elsewhere,
    // among them the one for nodata.elf, which goes on with "does not hold: executable" and so is
    // left out by this search.
    if (c.message.find("does not hold for section") != std::string::npos) {
      EXPECT_NE(r.err.find(" of executable " + executable(c.executable) + "\n"), std::string::npos) << r.err;
    }
    // Nothing was written here beforehand, so a refused build must not create the file at all.
    EXPECT_FALSE(fs::exists(output)) << c.executable;
  }
}

// Unlike the fixtures' reader of the same name, this one does not check the offset, so it is for
// whole executables.
uint32_t Word(const Bytes& elf, size_t at) {
  return uint32_t{elf[at]} << 24 | uint32_t{elf[at + 1]} << 16 | uint32_t{elf[at + 2]} << 8 | elf[at + 3];
}

void SetWord(Bytes& elf, size_t at, uint32_t value) {
  for (int b = 0; b < 4; ++b) elf[at + b] = static_cast<uint8_t>(value >> (24 - 8 * b));
}

// The offset of the header of the named section, 0 when there is none.
size_t SectionHeader(const Bytes& elf, const char* section) {
  auto half = [&](size_t at) { return uint32_t{elf[at]} << 8 | elf[at + 1]; };
  // From the ELF header: e_shoff at 0x20, e_shnum at 0x30 and e_shstrndx at 0x32. The last picks
  // the 40-byte header whose sh_offset, 16 bytes in, leads to the section names.
  uint32_t headers = Word(elf, 0x20), count = half(0x30), names = Word(elf, headers + 40 * half(0x32) + 16);
  for (uint32_t i = 0; i < count; ++i) {
    size_t header = headers + 40 * i;
    if (std::string(reinterpret_cast<const char*>(&elf[names + Word(elf, header)])) == section) return header;
  }
  // A section that isn't there fails the test at once, since a fault planted nowhere would prove
  // nothing.
  ADD_FAILURE() << "no section " << section;
  return 0;
}

// The executable with the type of one section header changed.
Bytes WithSectionType(Bytes elf, const char* section, uint32_t type) {
  // The type is the second word of a section header. On 0 the bytes are left alone, because offset
  // 4 would then fall in the ELF header.
  if (size_t header = SectionHeader(elf, section)) SetWord(elf, header + 4, type);
  return elf;
}

// Faults planted in a good executable: the ELF reader's message, and the
// fault itself on the line after it.
TEST_F(EmbeddedMips, AnExecutableThatIsNoBigEndianMipsElfIsRefusedWithTheReason) {
  // Each fault is made so that one check alone should meet it. The little-endian case swaps the
  // two machine bytes as well, so that the machine still reads as MIPS in the new byte order.
  // Machine 3 is the x86 number. The moved section table leaves 8 bytes before the end of the
  // file, less than one 40-byte header.
  struct Case {
    const char* what;
    void (*plant)(Bytes&);
    const char* reason;
  } cases[] = {
      {"little-endian", [](Bytes& b) { b[5] = 1, std::swap(b[18], b[19]); },
       "a little-endian (mipsel) object: the target needs big-endian MIPS"},
      {"another machine", [](Bytes& b) { b[18] = 0, b[19] = 3; }, "an object for x86: the target needs big-endian MIPS"},
      {"section table past the end", [](Bytes& b) { SetWord(b, 0x20, static_cast<uint32_t>(b.size()) - 8); },
       "its section table ("},
      {"bad alignment", [](Bytes& b) { SetWord(b, SectionHeader(b, ".data") + 32, 12); },
       "section .data is aligned to 12 bytes, which is not a power of two"},
      {"truncated", [](Bytes& b) { b.resize(40); }, "the file ends after 40 bytes, inside its 52-byte ELF header"},
  };
  const Bytes plain = fileBytes(executable("plain.elf"));
  std::string planted = dir / "planted.elf";
  for (const Case& c : cases) {
    // A new copy for each case, so the faults don't add up.
    Bytes bytes = plain;
    c.plant(bytes);
    writeBytes(planted, bytes);
    RunOutcome r = parcelwright({"-forEmbeddedMIPS", package(), planted, "-o", output});
    EXPECT_EQ(r.status, 1) << c.what;
    const std::string first = "Error: " + planted + " does not appear to be a 32-bit ELF object file\n  ";
    size_t at = r.err.find(first);
    // Stops here when the first line is missing, as the position computed from it would mean
    // nothing.
    ASSERT_NE(at, std::string::npos) << c.what << ": " << r.err;
    // Compares just the beginning of the second line, because the text after "its section table ("
    // goes on with details the case doesn't spell out.
    EXPECT_EQ(r.err.compare(at + first.size(), std::strlen(c.reason), c.reason), 0) << c.what << ": " << r.err;
    EXPECT_FALSE(fs::exists(output)) << c.what;
  }
}

TEST_F(EmbeddedMips, ASectionWhoseBytesAreReadMustHoldThemInTheFile) {
  constexpr uint32_t SHT_NOBITS = 8;
  struct Case {
    const char* executable;
    const char* section;
  } cases[] = {{"plain.elf", ".data"}, {"vectors.elf", ".tvtab"}, {"vectors.elf", ".rel.data"}};
  for (const Case& c : cases) {
    std::string changed = dir / "nobits.elf";
    // Just the type changes; the size and the offset stay, so nothing but the type says that the
    // file holds no bytes for the section. A .bss of this type is accepted in plain.elf, where it
    // becomes an advance and is not read.
    writeBytes(changed, WithSectionType(fileBytes(executable(c.executable)), c.section, SHT_NOBITS));
    RunOutcome r = parcelwright({"-forEmbeddedMIPS", package(), changed, "-o", output});
    EXPECT_EQ(r.status, 1) << c.section;
    EXPECT_NE(r.err.find("the section holds its bytes in the file does not hold for section " + std::string(c.section) +
                         " of executable " + changed + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(output)) << c.section;
  }
}

// Damaged executables and damaged packages, 1,000 of each, built by the
// builder itself: each is built or refused. (Some must be built, some
// refused, or the damage missed what it was meant for.)
TEST_F(EmbeddedMips, DamagedInputsAreBuiltOrRefused) {
  // Both inputs name this one path, the first in the executable's place and the second in the
  // package's. The sweep puts the damaged bytes there, and the other argument stays a good file.
  const std::string damaged = dir / "damaged";
  const std::string linked = package();
  struct Input {
    Bytes valid;
    std::vector<std::string> args;
  } inputs[] = {
      {fileBytes(executable("vectors.elf")), {"Parcelwright", "-forEmbeddedMIPS", linked, damaged, "-o", output}},
      {fileBytes(linked), {"Parcelwright", "-forEmbeddedMIPS", damaged, executable("vectors.elf"), "-o", output}},
  };
  for (const Input& input : inputs) {
    mutationsweep::Outcomes outcomes = mutationsweep::Sweep(input.valid, damaged, 1000, 1, [&] {
      // The builder is called in this process and not as a program, so the list starts with a
      // program name, and the argument vector is made anew for each run.
      mutationsweep::Arguments args(input.args);
      return buildFrozenPackage(args.count(), args.vector());
    });
    EXPECT_GT(outcomes.passed, 0) << input.args[2] << " " << input.args[3];
    // A fatal ending counts as a refusal, like an ordinary failure.
    EXPECT_GT(outcomes.failed + outcomes.fatal, 0) << input.args[2] << " " << input.args[3];
  }
}

}  // namespace
