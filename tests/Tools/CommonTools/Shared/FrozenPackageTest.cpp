// The tools' frozen package: reading hand-written packages, writing them
// back, the bounded reader's refusals and the heap objects' dump.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "CaptureStream.h"
#include "PackageBytes.h"
#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Shared/FrozenPackage.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "WebBytes.h"

namespace {

using namespace packagebytes;

// Put in front of the hand-written packages: two fixed words, without which the reader answers
// kBadSegmentHeader, and the version, 0x98 = 152.
const Bytes kHeader = Words({0x0053414C, 0x54434F44, 0x98});

// A file that can't be opened comes back as empty bytes, not as a failure here, so a missing
// fixture shows up as a wrong status or a failed comparison in the test that asked for it.
Bytes Fixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(TAVEL_FIXTURES_DIR) / "FrozenPackages" / name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Encode(FrozenPackage& package) {
  ByteWeb web(1);
  package.encode(web);
  return WebBytes(web);
}

struct Readout {
  FrozenReadStatus status;
  size_t consumed;
  std::string errors;
};

// Reads with the form that answers instead of stopping; the bytes are copied
// into a buffer of exactly their size, so that an overread is caught.
Readout ReadInto(FrozenPackage& package, const Bytes& bytes) {
  testsupport::OutputCapture capture;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[bytes.size() ? bytes.size() : 1]);
  std::copy(bytes.begin(), bytes.end(), buffer.get());
  // read moves this cursor, and buffer keeps the start for the subtraction below. The buffer is
  // freed on return, so the package must hold copies of what it needs: the tests look at its
  // names, code and heap blocks afterwards.
  const uint8_t* cursor = buffer.get();
  FrozenReadStatus status =
      package.read(cursor, static_cast<uint32_t>(bytes.size()), nullptr, nullptr, nullptr);
  return {status, static_cast<size_t>(cursor - buffer.get()), capture.text()};
}

TEST(FrozenPackageWrite, AbsentTablesAreWrittenEmptyAndCodeWithoutNamesIsLeftOut) {
  FrozenPackage package;
  package.version = 152;
  uint8_t code[] = {1, 2, 3, 4};
  package.code.setCode(code, 4);
  package.globalDataInitialization.present = true;
  // An attribute word has the tag in its top four bits, flags in the next four and the length in
  // bytes at the low end: 0x20000004 is tag 2 with 4 bytes, the lone zero word of an empty table.
  // Code and script are set, yet tags 7 and 10 are missing, because neither names nor offsets go
  // with them. The last zero ends the package.
  Bytes expected = kHeader + Words({0x20000004, 0, 0x30000004, 0, 0x10000004, 0, 0x52000004, 0, 0x60000004, 0, 0});
  EXPECT_EQ(Encode(package), expected);
}

TEST(FrozenPackageWrite, AbbreviatedClassesAreWrittenInClassOrderAndTakeWholeWords) {
  // Length 0 in the attribute word leaves it to the zero class ID to end the list. The formats
  // take four bits each behind a count byte: 3, 0x9A, 0xB0 gives 9, 0xA and 0xB, and these 3 bytes
  // are padded to 4.
  Bytes input = kHeader + Words({0x10000000, 7}) + Bytes{7, 0x12, 0x34, 0x56, 0x70, 0, 0, 0} + Words({3}) +
                Bytes{3, 0x9A, 0xB0, 0} + Words({0, 0});
  FrozenPackage package;
  ASSERT_EQ(ReadInto(package, input).status, FrozenReadStatus::kRead);
  ASSERT_EQ(package.abbreviatedClasses.count(), 2u);
  EXPECT_EQ(package.abbreviatedClasses.first()->classID, 3u);
  EXPECT_EQ(package.abbreviatedClasses.first()->fixedFormats, (std::vector<uint32_t>{9, 0xA, 0xB}));
  // Class 3 with 3 words in 8 bytes, class 7 with 7 words in 12.
  Bytes expected = Words({0x10000018, 3}) + Bytes{3, 0x9A, 0xB0, 0} + Words({7}) +
                   Bytes{7, 0x12, 0x34, 0x56, 0x70, 0, 0, 0} + Words({0});
  EXPECT_EQ(AttributeOf(Encode(package), 1), expected);
}

TEST(FrozenPackageWrite, ExternalFunctionNamesCarryIndexAndOffset) {
  FrozenPackage package;
  package.code.setCode(nullptr, 0);
  package.externalFunctionNames.present = true;
  package.externalFunctionNames.names = {"a", "bc"};
  // Each name has two words, its index from 1 and its offset into the text: "a" and its zero take
  // 2 bytes, so "bc" starts at 2. The 5 bytes of text are padded to 8, and 4 + 16 + 8 + 4 bytes
  // make the length 0x20.
  Bytes expected = Words({0x80000020, 2, 1, 0, 2, 2}) + Bytes{'a', 0, 'b', 'c', 0, 0, 0, 0} + Words({0});
  Bytes written = Encode(package);
  EXPECT_EQ(AttributeOf(written, 8), expected);
  // Names without offsets: no offsets attribute, but code and script.
  EXPECT_TRUE(AttributeOf(written, 11).empty());
  EXPECT_EQ(AttributeOf(written, 7), Words({0x70000008, 0, 0}));
  // Even an empty script has its End byte: after the globals size come the script length 1, that
  // byte padded to a word, and the attribute's closing zero.
  EXPECT_EQ(AttributeOf(written, 10), Words({0xA0000010, 0, 1, 0, 0}));
}

TEST(FrozenPackageWrite, ListAddressingStaysAListWithPackageHeapKind) {
  // Read as a list of heap kind 0; a zero count in the range form is dropped.
  Bytes list = kHeader + Words({0x50000000, 0x10, 0x18, 0, 0});
  FrozenPackage package;
  ASSERT_EQ(ReadInto(package, list).status, FrozenReadStatus::kRead);
  // The flag digit goes from 0 to 2 for the heap kind, without the 1 that marks ranges. The
  // self-ending input is written with a length: two entries and the zero word, 12 bytes.
  EXPECT_EQ(AttributeOf(Encode(package), 5), Words({0x5200000C, 0x10, 0x18, 0}));

  Bytes ranges = kHeader + Words({0x51000000, 0x10, 2, 0x40, 0, 0x80, 1, 0, 0});
  FrozenPackage ranged;
  ASSERT_EQ(ReadInto(ranged, ranges).status, FrozenReadStatus::kRead);
  // The pair 0x40, 0 is gone, so two pairs of 8 bytes and the zero word make 0x14.
  EXPECT_EQ(AttributeOf(Encode(ranged), 5), Words({0x53000014, 0x10, 2, 0x80, 1, 0}));
}

TEST(FrozenPackageWrite, ABuiltPackageReadsBackAsBuilt) {
  FrozenPackage built;
  built.version = 152;
  built.importTable.entries.push_back({nullptr, 3, "clique", "pkg", 0x20, 2, 5});
  built.definedComponentTable.entries.push_back({nullptr, 2, 0x40, 7});
  auto abbreviated = std::make_unique<AbbreviatedClass>();
  abbreviated->classID = 0x41;
  abbreviated->nFixedWords = 2;
  abbreviated->fixedFormats = {13, 4};
  ASSERT_TRUE(built.abbreviatedClasses.add(std::move(abbreviated)));
  built.objectAddressingTable.rangeStructure = true;
  built.objectAddressingTable.ranges.push_back({0x10, 3});
  uint8_t code[] = {0x27, 0xBD, 0xFF, 0xF8};
  built.code.setCode(code, sizeof code);
  built.code.codeType = kMIPS;
  built.code.debugSystem = true;
  built.code.entry = 4;
  built.functionOffsets.present = true;
  built.functionOffsets.offsets = {0, 0xFFFFFFFF};
  built.globalDataInitialization.present = true;
  built.globalDataInitialization.globalsSize = 24;
  built.globalDataInitialization.script.setTargetOffset(16);
  built.globalDataInitialization.script.emitSpecialOpCode(SpecialOpCodeEndImports);
  built.globalDataInitialization.script.emitAdvance(8);
  EXPECT_EQ(built.globalDataInitialization.script.targetOffset(), 24u);
  built.heap.entities.push_back(std::make_unique<IndirectEntity>(nullptr, 0xE0000000, 0x18));
  MemoryStream out;
  toolRun().progressEnabled = 1;
  // The capture must be in place before Write, which puts its progress line on stderr when
  // progressEnabled is set.
  testsupport::OutputCapture progress(stderr);
  uint32_t written = built.Write(out.get());
  // GCC 12 at -O3 takes a literal + string here for an overlapping copy
  // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  EXPECT_EQ(progress.text(), " " + std::to_string(written) + " bytes... done\n");
#pragma GCC diagnostic pop
  std::string text = out.text();
  Bytes bytes(text.begin(), text.end());
  EXPECT_EQ(written, bytes.size());

  FrozenPackage read;
  ASSERT_EQ(ReadInto(read, bytes).status, FrozenReadStatus::kRead);
  ASSERT_EQ(read.importTable.entries.size(), 1u);
  EXPECT_EQ(read.importTable.entries[0].cliqueName, "clique");
  EXPECT_EQ(read.importTable.entries[0].packageName, "pkg");
  EXPECT_EQ(read.importTable.entries[0].count, 5u);
  EXPECT_EQ(read.definedComponentTable.entries.at(0).count, 7u);
  EXPECT_EQ(read.abbreviatedClasses.first()->fixedFormats, (std::vector<uint32_t>{13, 4}));
  EXPECT_EQ(read.objectAddressingTable.ranges.at(0).count, 3u);
  EXPECT_TRUE(read.code.debugSystem);
  EXPECT_EQ(read.code.entry, 4u);
  // Four bytes were set and eight come back: the writer closes the code with a zero word, which
  // the attribute's length takes in.
  EXPECT_EQ(read.code.code, (Bytes{0x27, 0xBD, 0xFF, 0xF8, 0, 0, 0, 0}));
  // Offsets alone are enough for code and script to be written; no names are made up to go with
  // them.
  EXPECT_FALSE(read.externalFunctionNames.present);
  EXPECT_EQ(read.functionOffsets.offsets, (std::vector<uint32_t>{0, 0xFFFFFFFF}));
  EXPECT_EQ(read.globalDataInitialization.globalsSize, 24u);
  EXPECT_EQ(read.globalDataInitialization.scriptRecord(), (Bytes{0, 0, 0, 3, 0x05, 0x72, 0}));
  // 0x79 is tag 7 with 1 for kMIPS and 8 for debugSystem. The 12 bytes are the entry, one word of
  // code and the closing zero.
  EXPECT_EQ(AttributeOf(bytes, 7), Words({0x7900000C, 4, 0x27BDFFF8, 0}));
  ASSERT_EQ(read.heap.entities.size(), 1u);
  EXPECT_EQ(static_cast<IndirectEntity*>(read.heap.entities[0].get())->refID(), 0x18u);
}

TEST(FrozenPackageRead, ATagZeroWordWithFlagsIsAnEmptyAttribute) {
  FrozenPackage package;
  // The attribute list ends at a word that is zero as a whole. 0x0F000000 has tag 0 and length 0
  // but also flags, so reading goes on to the heap behind it.
  Readout r = ReadInto(package, kHeader + Words({0x0F000000, 0x60000000, 0x40000001, 0, 0}));
  EXPECT_EQ(r.status, FrozenReadStatus::kRead);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(package.heap.entities.size(), 1u);
  // With a length, the same tag is reported and its 4 bytes are skipped. The read still succeeds,
  // so the status alone does not tell that there was an error.
  Readout withLength = ReadInto(package, kHeader + Words({0x00000004, 0x12345678, 0}));
  EXPECT_EQ(withLength.status, FrozenReadStatus::kRead);
  EXPECT_EQ(withLength.errors, "Error: Bad attribute tag number: $0\n");
}

TEST(FrozenPackageRead, EveryAttributeOfAHandWrittenPackage) {
  Bytes input = Fixture("everyAttribute.pkg");
  FrozenPackage package;
  Readout r = ReadInto(package, input);
  ASSERT_EQ(r.status, FrozenReadStatus::kRead) << r.errors;
  EXPECT_EQ(r.consumed, input.size());
  EXPECT_EQ(package.version, 152u);
  ASSERT_EQ(package.importTable.entries.size(), 1u);
  const ImportEntry& import = package.importTable.entries[0];
  EXPECT_EQ(import.kind, 2u);
  EXPECT_EQ(import.cliqueName, "a");
  EXPECT_EQ(import.packageName, "");
  EXPECT_EQ(import.first, 0x10u);
  EXPECT_EQ(import.count, 1u);
  ASSERT_EQ(package.definedComponentTable.entries.size(), 1u);
  EXPECT_EQ(package.definedComponentTable.entries[0].count, 3u);
  EXPECT_TRUE(package.objectAddressingTable.rangeStructure);
  ASSERT_EQ(package.objectAddressingTable.ranges.size(), 1u);
  EXPECT_EQ(package.externalFunctionNames.names, (std::vector<std::string>{"a", "bc"}));
  EXPECT_EQ(package.functionOffsets.offsets, (std::vector<uint32_t>{0x10, 0xFFFFFFFF}));
  EXPECT_EQ(package.code.codeType, static_cast<uint32_t>(kMIPS));
  EXPECT_FALSE(package.code.debugSystem);
  EXPECT_EQ(package.code.entry, 8u);
  // All remaining bytes of the attribute, its closing zero word included.
  EXPECT_EQ(package.code.code, Words({0x27BDFFF8, 0x03E00008, 0}));
  EXPECT_EQ(package.globalDataInitialization.globalsSize, 0x18u);
  EXPECT_EQ(package.globalDataInitialization.scriptRecord(), (Bytes{0, 0, 0, 3, 0x52, 0x72, 0}));
  ASSERT_EQ(package.heap.entities.size(), 3u);
  auto* block = dynamic_cast<BlockEntity*>(package.heap.entities[0].get());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->classID(), 5u);
  EXPECT_EQ(block->length(), 20u);
  EXPECT_EQ(block->sharingState(), 1u);
  EXPECT_TRUE(block->extraIsList());
  EXPECT_EQ(block->frozenGeneration(), 3u);
  EXPECT_NE(dynamic_cast<UnattachedEntity*>(package.heap.entities[1].get()), nullptr);
  auto* indirect = dynamic_cast<IndirectEntity*>(package.heap.entities[2].get());
  ASSERT_NE(indirect, nullptr);
  EXPECT_EQ(indirect->refID(), 4u);
  EXPECT_EQ(indirect->frozenGeneration(), 2u);
}

TEST(FrozenPackageRead, ReadAndWrittenBackKeepsEverythingButGrowsTheCode) {
  Bytes input = Fixture("everyAttribute.pkg");
  FrozenPackage package;
  ASSERT_EQ(ReadInto(package, input).status, FrozenReadStatus::kRead);
  Bytes written = Encode(package);
  // Tags 1 and 7 are not in this loop: the code grows, and the abbreviated classes are compared
  // between the first and second writing below.
  for (uint32_t tag : {2u, 3u, 5u, 6u, 8u, 10u, 11u}) EXPECT_EQ(AttributeOf(written, tag), AttributeOf(input, tag)) << tag;
  // The input's closing zero was read as code and the writer adds its own, so 16 bytes become 20.
  EXPECT_EQ(AttributeOf(written, 7), Words({0x71000014, 8, 0x27BDFFF8, 0x03E00008, 0, 0}));
  EXPECT_EQ(written.size(), input.size() + 4);
  // A second pass grows the code again and changes nothing else.
  FrozenPackage again;
  ASSERT_EQ(ReadInto(again, written).status, FrozenReadStatus::kRead);
  Bytes twice = Encode(again);
  EXPECT_EQ(twice.size(), written.size() + 4);
  EXPECT_EQ(AttributeOf(twice, 6), AttributeOf(written, 6));
  EXPECT_EQ(AttributeOf(twice, 1), AttributeOf(written, 1));
}

TEST(FrozenPackageRead, AsTheOperatingSystemWritesIt) {
  Bytes input = Fixture("systemWritten.pkg");
  FrozenPackage package;
  Readout r = ReadInto(package, input);
  ASSERT_EQ(r.status, FrozenReadStatus::kRead) << r.errors;
  EXPECT_EQ(r.consumed, input.size());
  EXPECT_TRUE(package.importTable.present);
  EXPECT_TRUE(package.importTable.entries.empty());
  EXPECT_EQ(package.definedComponentTable.entries.size(), 1u);
  EXPECT_EQ(package.abbreviatedClasses.count(), 1u);
  ASSERT_EQ(package.heap.entities.size(), 2u);
  auto* block = dynamic_cast<BlockEntity*>(package.heap.entities[0].get());
  ASSERT_NE(block, nullptr);
  // A 16-bit count of 2, two characters of 16 bits each, and 2 bytes of padding to a whole word.
  EXPECT_EQ(block->nameRecord(), (Bytes{0, 2, 0, 'h', 0, 'i', 0, 0}));
  EXPECT_EQ(block->bytes(), Words({0x11223344, 0x55667788}));
  // Written with lengths; the name goes back after the length word.
  Bytes heap = AttributeOf(Encode(package), 6);
  // The block's length word 8 counts its contents only, not the 8 bytes of name in front of them.
  // The attribute's 0x20 is 32 bytes: 8 for the block's header and length, 8 of name, 8 of
  // contents, 4 for the unattached entity and 4 for the zero word.
  EXPECT_EQ(heap, Words({0x60000020, 0xA1000005, 8, 0x00020068, 0x00690000, 0x11223344, 0x55667788, 0x40000001, 0}));
  FrozenPackage again;
  ASSERT_EQ(ReadInto(again, Encode(package)).status, FrozenReadStatus::kRead);
  // The writer's own output must read and encode to the same bytes. encode must also leave the
  // package as it was, since it runs on the same one three times here.
  EXPECT_EQ(Encode(again), Encode(package));
}

TEST(FrozenPackageRead, AListEndingAtTheLengthWithoutZeroWordReadsCompletely) {
  // The 12 bytes hold two entities and the heap's own zero word, so the word left out is the one
  // that closes the package's attribute list. Running out of bytes exactly there counts as its
  // end.
  Bytes input = kHeader + Words({0x6000000C, 0x40000001, 0x40000003, 0});
  FrozenPackage package;
  Readout r = ReadInto(package, input);
  EXPECT_EQ(r.status, FrozenReadStatus::kRead);
  EXPECT_EQ(r.consumed, input.size());
  EXPECT_EQ(package.heap.entities.size(), 2u);
  EXPECT_FALSE(toolRun().errorReported);
}

TEST(FrozenPackageRead, TwoPackagesBackToBack) {
  Bytes input = Fixture("twoPackages.pkg");
  FrozenPackage first, second;
  Readout one = ReadInto(first, input);
  ASSERT_EQ(one.status, FrozenReadStatus::kRead);
  EXPECT_EQ(one.consumed, 24u);
  // The reader stopped behind the first package although it was given all the bytes, so the second
  // starts where consumed left off.
  Readout two = ReadInto(second, Bytes(input.begin() + 24, input.end()));
  ASSERT_EQ(two.status, FrozenReadStatus::kRead);
  EXPECT_EQ(second.heap.entities.size(), 1u);
}

// These failures come back in the status alone, with no message and no error flag, so a caller
// that ignores the status would miss them.
TEST(FrozenPackageRead, BadHeadersAreAnsweredNotReported) {
  struct Case {
    const char* what;
    Bytes bytes;
    FrozenReadStatus status;
  } cases[] = {
      {"not a package", Fixture("notAPackage.bin"), FrozenReadStatus::kBadSegmentHeader},
      {"seven bytes", Bytes(kHeader.begin(), kHeader.begin() + 7), FrozenReadStatus::kBadSegmentHeader},
      {"no version", Bytes(kHeader.begin(), kHeader.begin() + 8), FrozenReadStatus::kBadSegmentHeader},
      {"object list", Words({0x0053414C, 0x54434F4F, 0x98, 0}), FrozenReadStatus::kBadSegmentHeader},
      {"object of kind 0", Fixture("badObject.pkg"), FrozenReadStatus::kBadFrozenObjectHeader},
  };
  for (const Case& c : cases) {
    FrozenPackage package;
    Readout r = ReadInto(package, c.bytes);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.errors, "") << c.what;
  }
  EXPECT_FALSE(toolRun().errorReported);
}

TEST(FrozenPackageRead, OutAddressingAndUnknownTagsAreReportedAndSkipped) {
  FrozenPackage package;
  Readout r = ReadInto(package, Fixture("badTags.pkg"));
  EXPECT_EQ(r.status, FrozenReadStatus::kRead);
  EXPECT_EQ(r.errors,
            "Error: Unexpected attribute\nError: Bad attribute tag number: $4\nError: Bad attribute tag number: $9\n");
  EXPECT_TRUE(package.heap.present);
  EXPECT_TRUE(toolRun().errorReported);
  // Nothing is written after an error.
  MemoryStream out;
  package.Write(out.get());
  EXPECT_EQ(out.text(), "");
}

// Unlike a bad header, a failed check is reported, sets the error flag and answers kRefused. A
// length must agree with the contents: 0x6000000C announces 12 bytes, but the zero word after one
// entity ends that heap after 8.
TEST(FrozenPackageRead, ContentsThatBreakACheckRefuseThePackage) {
  struct Case {
    const char* what;
    // A count must be held against the bytes left without wrapping: 0x40000000 offsets of 4 bytes
    // are 2^32, which is 0 in 32 bits and would seem to fit. Length 0 leaves an attribute to find
    // its own end from its contents, which can't be done for an unknown tag.
    Bytes bytes;
    const char* error;
  } cases[] = {
      {"heap ending before its length", kHeader + Words({0x6000000C, 0x40000001, 0, 0, 0}),
       "src == attributeData + header.AttributeLengthInBytes()"},
      {"length past the package", kHeader + Words({0x60000010, 0x40000001, 0}), "src <= srcEnd"},
      {"block past its heap", kHeader + Words({0x6000000C, 0x80000001, 0x100, 0}), "src <= srcEnd"},
      {"self-ending heap without end", kHeader + Words({0x60000000, 0x40000001}), "src <= srcEnd"},
      {"name past the package", kHeader + Words({0x60000000, 0xA1000001, 0, 0x7FFF0000}), "src <= srcEnd"},
      {"repeated abbreviated class", kHeader + Words({0x10000000, 3, 0, 3, 0, 0, 0}), "node"},
      {"generation 1", kHeader + Words({0x60000000, 0x50000001, 0, 0}), "frozen object generation is 0, 2 or 3"},
      {"unattached kind 4", kHeader + Words({0x60000000, 0x40000004, 0, 0}),
       "(frozenHeader & kFrozenClassNumberMask) <= Locator::kEarlyDeleted"},
      {"script without End", kHeader + Words({0xA000000C, 0, 2, 0x52520000}), "byte == SpecialOpCodeScriptEnd"},
      {"script past its attribute", kHeader + Words({0xA0000008, 0, 0x100, 0}), "src <= srcEnd"},
      {"script of length 0", kHeader + Words({0xA0000008, 0, 0, 0}), "src <= srcEnd"},
      {"name without its end", kHeader + Words({0x8000000C, 1, 1, 0x61616161}),
       "function name ends within its attribute"},
      {"huge name count", kHeader + Words({0x80000008, 0x7FFFFFFF, 0}), "src <= srcEnd"},
      {"huge offset count", kHeader + Words({0xB0000008, 0x40000000, 0}), "src <= srcEnd"},
      {"code without entry word", kHeader + Words({0x71000000, 0}), "src <= srcEnd"},
      {"unknown tag of length 0", kHeader + Words({0xC0000000, 0}),
       "an unknown attribute of length 0 cannot be skipped"},
      {"a stray half word at the end", kHeader + Bytes{0, 1}, "src <= srcEnd"},
  };
  for (const Case& c : cases) {
    // A ToolRun for each case; otherwise the flag set by one case would satisfy the check of the
    // next.
    ToolRun run;
    FrozenPackage package;
    Readout r = ReadInto(package, c.bytes);
    EXPECT_EQ(r.status, FrozenReadStatus::kRefused) << c.what;
    EXPECT_NE(r.errors.find(std::string("Error: ") + c.error + "\n"), std::string::npos) << c.what << ": " << r.errors;
    EXPECT_TRUE(toolRun().errorReported) << c.what;
    EXPECT_LE(r.consumed, c.bytes.size()) << c.what;
  }
}

// No status is expected, since a changed byte can still give a valid package. What counts is that
// the cursor stays inside the bytes; ReadInto's buffer of exact size is there to show up an
// overread.
TEST(FrozenPackageRead, EveryTruncationAndByteChangeIsReadOrReported) {
  for (const char* name : {"everyAttribute.pkg", "systemWritten.pkg"}) {
    Bytes input = Fixture(name);
    for (size_t size = 0; size < input.size(); ++size) {
      FrozenPackage package;
      Readout r = ReadInto(package, Bytes(input.begin(), input.begin() + size));
      EXPECT_LE(r.consumed, size);
    }
    for (size_t at = 0; at < input.size(); ++at)
      for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
        // The flag must start clear for each change, as the Encode below depends on it. The masks
        // flip the lowest bit, the highest bit and the whole byte.
        ToolRun run;
        Bytes changed = input;
        changed[at] ^= flip;
        FrozenPackage package;
        Readout r = ReadInto(package, changed);
        EXPECT_LE(r.consumed, changed.size());
        if (r.status == FrozenReadStatus::kRead && !toolRun().errorReported) Encode(package);
      }
  }
}

TEST(FrozenEntityDump, BlockOfTwentyBytesFillsItsLastLine) {
  FrozenPackage package;
  ASSERT_EQ(ReadInto(package, Fixture("everyAttribute.pkg")).status, FrozenReadStatus::kRead);
  MemoryStream out;
  for (const auto& entity : package.heap.entities) entity->dump(out.get(), 0x10);
  // 20 bytes fill one row of 16 and leave 4. The 12 missing bytes are made up with three blanks
  // each, 36 in all, so that the bar lines up with the row above.
  std::string blanks;
  for (int i = 0; i < 12; ++i) blanks += "   ";
  EXPECT_EQ(out.text(),
            "$00000010  Block Entity  [Big Endian] [ExtraList] [Shared] classID=$00000005 length=20\n"
            "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  | ABCDEFGHIJKLMNOP\n"
            "01 02 03 04 " + blanks + " | ....\n"
            "$00000010  Unattached Entity\n"
            "$00000010  Indirect Entity refID=$00000004\n");
}

TEST(FrozenEntityDump, SharingStatesAndByteOrder) {
  // The byte order comes from the heap attribute's flag, 0x61 against 0x60, and the sharing state
  // from the block's own header, where 0x84 and 0x86 both print OwnedByShared.
  struct Case {
    uint32_t header;
    uint32_t heapFlags;
    const char* text;
  } cases[] = {
      {0x80000009, 0x60000000, "[Big Endian] [ExtraNotList] [Modifiable] classID=$00000009 length=0"},
      {0x84000009, 0x61000000, "[Little Endian] [ExtraNotList] [OwnedByShared] classID=$00000009 length=0"},
      {0x86000009, 0x60000000, "[Big Endian] [ExtraNotList] [OwnedByShared] classID=$00000009 length=0"},
  };
  for (const Case& c : cases) {
    FrozenPackage package;
    // The three zeros are the block's length, the end of the heap and the end of the package.
    ASSERT_EQ(ReadInto(package, kHeader + Words({c.heapFlags, c.header, 0, 0, 0})).status, FrozenReadStatus::kRead);
    MemoryStream out;
    package.heap.entities.at(0)->dump(out.get(), 0);
    EXPECT_EQ(out.text(), std::string("$00000000  Block Entity  ") + c.text + "\n");
  }
}

// codePackage.pkg is what the kit writes for a code package; the system's
// package reader is tested on the same file, so that the two agree on it.
TEST(FrozenPackageWrite, ACodePackageIsWrittenInTheBuildersOrderAsTheSharedFixture) {
  Bytes cluster = Words({0xB000051B, 0xBC});  // a code package cluster's record, 188 bytes of zeros
  cluster.resize(cluster.size() + 0xBC);
  // The addressing table and the heap come with length 0, and the heap stands last; the writer
  // uses its own order and fills in the lengths. The code grows by one word on the way, from 0x10
  // to 0x14 bytes.
  Bytes input = kHeader + Words({0x53000000, 0x1000, 1, 0x2000, 2, 0}) +
                Words({0x7B000010, 0, 0x27BDFFF8, 0x03E00008, 0}) + Words({0xA0000010, 0x10, 1, 0, 0}) +
                Words({0xB000000C, 1, 4, 0}) + Words({0x60000000}) + cluster +
                Words({0x8000056E, 12, 0x2008, 7, 0x1000, 0x8000056F, 8, 1, 2, 0, 0});
  FrozenPackage package;
  ASSERT_EQ(ReadInto(package, input).status, FrozenReadStatus::kRead);
  // The whole file is compared, so a change to the writer's order, lengths or padding needs a new
  // fixture, which the system's reader is then tested on too.
  EXPECT_EQ(Encode(package), Fixture("codePackage.pkg"));
}

}  // namespace
