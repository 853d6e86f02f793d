// The image's locators, block headers and references, against bytes
// written out by hand from the formats.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Linker/HeapDescriptor.h"
#include "Tools/CommonTools/Linker/ImageReferences.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/Locators.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/ItemReference.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/WebBytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Spells words out high byte first, so it matches webs made with ByteWeb(1). Little-endian results
// are written as bytes instead.
Bytes Words(std::initializer_list<uint32_t> words) {
  Bytes bytes;
  for (uint32_t word : words)
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
  return bytes;
}

// count bytes of the web from offset on (to its end for 0).
Bytes Slice(const ByteWeb& web, size_t offset, size_t count = 0) {
  Bytes all = WebBytes(web);
  return Bytes(all.begin() + offset, count ? all.begin() + offset + count : all.end());
}

// A block whose answers a test sets.
class TestBlock : public HeapDescriptor {
 public:
  // The other answers default to a block of class 0 without references, sharing or a name, so a
  // test sets only what it is about.
  explicit TestBlock(uint32_t length) : length(length) {}
  uint32_t blockLength() const override { return length; }
  uint32_t classNumber() const override { return number; }
  bool hasReferences() const override { return references; }
  uint32_t sharingState() const override { return sharing; }
  const uint16_t* blockName() const override { return name; }

  uint32_t length;
  uint32_t number = 0;
  bool references = false;
  uint32_t sharing = 0;
  const uint16_t* name = nullptr;
};

const uint16_t kTag[] = {'t', 'a', 'g', 0};
const uint16_t kEmptyTag[] = {0};

class HeapDescriptorTest : public ::testing::Test {
 protected:
  LinkerSegment segment;
};

// A locator is 8 bytes: a word with the locator's form and, for items, the class number in its low
// bits, then a pointer word that stays 0 until patching. Index and place therefore go together:
// the record with index 3 starts at 3 * 8 = 24.
TEST_F(HeapDescriptorTest, LocatorRecordsAndTheirIndexes) {
  ByteWeb web(1);
  ByteWebPosition item, indexical, other;
  EXPECT_EQ(writeLocator(web, item, 12), 0u);
  EXPECT_EQ(writeIndexicalLocator(web, indexical), 1u);
  writeEmptyLocator(web);
  EXPECT_EQ(writeLocator(web, other, 0), 3u) << "an empty locator takes an index too";
  EXPECT_EQ(nextLocatorIndex(), 4u);
  EXPECT_EQ(WebBytes(web), (Bytes{0xF7, 0xE0, 0x00, 0x0C, 0, 0, 0, 0, 0xF5, 0xE0, 0x00, 0x00, 0, 0, 0, 0,
                                  0xC4, 0xE0, 0x00, 0x00, 0, 0, 0, 0, 0xF7, 0xE0, 0x00, 0x00, 0, 0, 0, 0}));
  EXPECT_EQ(web.offsetOf(item, other), 24);

  // In a little-endian web the locator word is swapped as a whole, unlike the frozen headers
  // tested further down.
  ByteWeb little(0);
  ByteWebPosition position;
  writeLocator(little, position, 12);
  EXPECT_EQ(WebBytes(little), (Bytes{0x0C, 0x00, 0xE0, 0xF7, 0, 0, 0, 0}));
}

TEST_F(HeapDescriptorTest, AllocatingALocatorRecordsItsPlaceAndIndex) {
  ByteWeb web(1);
  writeEmptyLocator(web);
  TestBlock block(8);
  block.number = 5;
  EXPECT_FALSE(block.hasLocator());
  block.allocateLocator(web);
  EXPECT_TRUE(block.hasLocator());
  EXPECT_EQ(block.locatorIndex, 1u);
  ByteWebPosition start;
  web.markPosition(start);
  // Offsets are measured from the position passed in. It was marked at 16, after both locators,
  // and the block's locator is at 8, so the result is -8.
  EXPECT_EQ(block.locatorOffset(web, start), -8);
  EXPECT_EQ(WebBytes(web), (Bytes{0xC4, 0xE0, 0, 0, 0, 0, 0, 0, 0xF7, 0xE0, 0x00, 0x05, 0, 0, 0, 0}));
}

// The low byte counts the whole block, header included, in units of 8 bytes, and the bits from 8
// up hold the unused bytes at its end. Length 5 needs 3 unused bytes: (5 + 3 + 8) / 8 = 2, giving
// 0x302. At 2032 bytes the count is 255. From 2040 on it no longer fits, so a longer header of 16
// bytes is used: (2040 + 16) / 8 = 0x101, with the flags and unused bytes in its third word.
TEST_F(HeapDescriptorTest, SystemBlockHeadersAndTheirBackReferenceWord) {
  linkSettings().buildingSystem = true;
  struct Case {
    uint32_t length;
    bool references;
    bool named;
    uint32_t sharing;
    Bytes expected;
  } cases[] = {
      {5, false, false, 0, Words({0x80000302, 0})},
      {12, true, true, 1, Words({0x89004403, 0})},
      {16, false, false, 2, Words({0x80008003, 0})},
      {2024, false, false, 0, Words({0x800000FE, 0})},
      {2032, false, false, 0, Words({0x800000FF, 0})},
      {2040, false, false, 0, Words({0x40000101, 0, 0x80000000, 0})},
      {2041, false, false, 0, Words({0x40000102, 0, 0x80000700, 0})},
  };
  for (const Case& c : cases) {
    ByteWeb web(1);
    TestBlock block(c.length);
    block.references = c.references;
    block.name = c.named ? kTag : nullptr;
    block.sharing = c.sharing;
    BlockContext context;
    // The result is the length asked for, without header or unused bytes.
    EXPECT_EQ(block.emitBlock(segment, web, context), c.length);
    EXPECT_EQ(WebBytes(web), c.expected) << c.length;
  }
  EXPECT_FALSE(toolRun().errorReported);
}

// Length 8 leaves no unused bytes, so each result shows the flag's bit and the top bit alone. The
// sharing state is a two-bit number from bit 14 up, not a flag: 2 gives 0x8000.
TEST_F(HeapDescriptorTest, EveryFlagHasItsBit) {
  struct Case {
    BlockFlags flags;
    uint32_t bits;
  } cases[] = {
      {{.hasReferences = true}, 0x88000000},   {{.extraIsList = true}, 0x80100000},
      {{.prohibitsWrites = true}, 0x80020000}, {{.named = true}, 0x81000000},
      {{.isTracked = true}, 0x80800000},       {{.sharingState = 2}, 0x80008000},
  };
  for (const Case& c : cases) EXPECT_EQ(blockHeaderFlags(8, c.flags), c.bits);
  EXPECT_EQ(blockHeaderFlags(1, {}), 0x80000700u) << "seven unused bytes";
}

TEST_F(HeapDescriptorTest, ANameOfAnEmptyTextIsNoName) {
  TestBlock block(8);
  EXPECT_FALSE(block.isNamed());
  block.name = kEmptyTag;
  EXPECT_FALSE(block.isNamed());
  block.name = kTag;
  EXPECT_TRUE(block.isNamed());
}

// The sharing field has room for 3, but 3 is no valid state. The error does not stop the block:
// its header is still written, with the sharing bits clear.
TEST_F(HeapDescriptorTest, ABadSharingStateIsReportedAndLeftOut) {
  linkSettings().buildingSystem = true;
  ByteWeb web(1);
  TestBlock block(8);
  block.sharing = 3;
  BlockContext context;
  testsupport::OutputCapture capture;
  block.emitBlock(segment, web, context);
  EXPECT_EQ(capture.text(), "Error: internal error: bad sharing state\n");
  EXPECT_TRUE(toolRun().errorReported);
  EXPECT_EQ(WebBytes(web), Words({0x80000002, 0}));
}

// Without buildingSystem a block gets the frozen form: flags and class number in one word, then
// the exact length, here 12, with no count of unused bytes. The little-endian web shows that the
// header ignores the heap's order.
TEST_F(HeapDescriptorTest, FrozenHeadersAreBigEndianInAnyHeap) {
  ByteWeb web(0);
  TestBlock block(12);
  block.number = 7;
  block.name = kTag;
  block.sharing = 1;
  BlockContext context;
  EXPECT_EQ(block.emitBlock(segment, web, context), 12u);
  web.emitWord(0x11223344);
  EXPECT_EQ(WebBytes(web), (Bytes{0xB3, 0x00, 0x00, 0x07, 0, 0, 0, 12, 0x44, 0x33, 0x22, 0x11}))
      << "the heap's own order comes back after the header";
  EXPECT_EQ(block.backReferencePosition.pointer, nullptr) << "a frozen block has no back reference";

  // The class number 0xFFFFF fills its 20 bits completely, so this also shows that no flag
  // overlaps it.
  BlockFlags all{
      .hasReferences = true, .extraIsList = true, .prohibitsWrites = true, .isTracked = true, .sharingState = 2};
  EXPECT_EQ(frozenHeaderWord(0xFFFFF, all), 0xBC8FFFFFu) << "references and tracking are not in this form";
}

// The deleted form is a single word and the indirect one two words. Both are big-endian even in
// this little-endian web, and the halfword after them shows that the web's own order is restored.
TEST_F(HeapDescriptorTest, FrozenPlaceholders) {
  ByteWeb web(0);
  writeFrozenDeletedLocator(web);
  writeFrozenIndirectLocator(web);
  web.emitHalfword(0x0102);
  EXPECT_EQ(WebBytes(web), (Bytes{0x70, 0x00, 0x00, 0x01, 0xF0, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0x02, 0x01}));
  EXPECT_EQ(nextLocatorIndex(), 0u) << "placeholders are not locator records";
}

// A local reference is 0x80000000 | index << 3 with 1 in the low bits; the second argument is
// added there, so index 5 with 4 gives 0x2D instead of 0x29. ROM references count from 1 in steps
// of 8: number 3 gives 0x10000000 + 2 * 8 + 4.
TEST_F(HeapDescriptorTest, ReferenceForms) {
  EXPECT_EQ(localReference(5, 0), 0x80000029u);
  EXPECT_EQ(localReference(5, 4), 0x8000002Du);
  EXPECT_EQ(romReference(1), 0x10000004u);
  EXPECT_EQ(romReference(3), 0x10000014u);

  ByteWeb web(1);
  ByteWebPosition start, field, target;
  web.markPosition(start);
  web.reserveWord(field);
  // The reserved word takes the first 4 bytes, so the target comes to lie at offset 0x40.
  web.emitZeros(0x40 - 4);
  web.markPosition(target);
  web.emitZeros(8);

  struct Case {
    bool handles;
    int32_t ram;
    int32_t addend;
    uint32_t expected;
  } cases[] = {
      {true, 0x20000000, 0, 0x20000044},
      {true, 0x20000000, 8, 0x2000004C},
      {true, 0, 0, 0x44},
      {false, 0x20000000, 0, 0x80000029},
  };
  for (const Case& c : cases) {
    linkSettings().pointersAsHandles = c.handles;
    linkSettings().absoluteRAMAddress = c.ram;
    // With handles the word is an address: RAM base + 0x40 + 4 + addend, where the 4 leads to the
    // locator's pointer word. Without handles it is the local reference for index 5, and the RAM
    // base plays no part.
    writeObjectReference(web, field, start, target, 5, 0, c.addend);
    EXPECT_EQ(Slice(web, 0, 4), Words({c.expected})) << c.expected;
  }
  // The index here counts from 0: 2 gives the same word as romReference(3) above.
  patchROMReference(web, field, 2, 0);
  EXPECT_EQ(Slice(web, 0, 4), Words({0x10000014}));
}

TEST_F(HeapDescriptorTest, TheSegmentWritesReferencesIntoItsWeb) {
  ByteWeb web(1);
  segment.currentWeb = &web;
  web.markPosition(segment.segmentStart);
  TestBlock target(8);
  writeEmptyLocator(web);
  target.allocateLocator(web);
  ByteWebPosition field;
  web.reserveWord(field);
  // A filler other than zero, so that the null reference written next can be seen to store 0.
  web.emitWord(0xFFFFFFFF);
  linkSettings().pointersAsHandles = false;
  segment.writeHeapReference(field, &target, 0, 0);
  EXPECT_EQ(Slice(web, 16), Words({0x80000009, 0xFFFFFFFF}));
  // The third argument is an offset from the field: the null goes into the second word and leaves
  // the reference before it alone.
  segment.writeHeapReference(field, nullptr, 4, 0);
  EXPECT_EQ(Slice(web, 16), Words({0x80000009, 0}));
  segment.writeROMReference(field, 3, 0);
  EXPECT_EQ(Slice(web, 16), Words({0x10000014, 0}));
  // The web is local to the test while the segment belongs to the fixture and outlives it, so the
  // pointer must not stay behind.
  segment.currentWeb = nullptr;
}

TEST_F(HeapDescriptorTest, PatchingASystemBlockFillsItsPointerAndBackReference) {
  linkSettings().buildingSystem = true;
  for (bool handles : {false, true}) {
    // The locator counter is not part of the web. Without the reset the second round would give
    // the block index 3 instead of 1.
    resetLocatorCounter();
    linkSettings().pointersAsHandles = handles;
    linkSettings().absoluteRAMAddress = 0x20000000;
    ByteWeb web(1);
    segment.currentWeb = &web;
    web.markPosition(segment.segmentStart);
    writeEmptyLocator(web);
    TestBlock block(4);
    block.allocateLocator(web);  // index 1, at offset 8
    BlockContext context;
    block.emitBlock(segment, web, context);  // header at 16, back reference at 20
    web.emitWord(0xAABBCCDD);
    block.patchReferences(segment);
    // The back reference leads from the block to its locator: either the address of the locator's
    // pointer word, at 8 + 4, or the local reference 1 << 3 | 1 with the top bit.
    uint32_t backReference = handles ? 0x20000000 + 8 + 4 : 0x80000009;
    // The locator's pointer word becomes 24, the offset of the contents after the header at 16. It
    // is an offset in the segment in both modes, without the RAM address.
    EXPECT_EQ(WebBytes(web), Words({kEmptyLocatorBits, 0, kItemLocatorBits, 24, 0x80000402, backReference, 0xAABBCCDD}))
        << handles;
    EXPECT_EQ(block.blockOffset(web, segment.segmentStart), 24);
  }
  segment.currentWeb = nullptr;
}

// A frozen block has neither a locator nor a back reference to fill, so patching must leave its
// header and contents as they were.
TEST_F(HeapDescriptorTest, NothingIsPatchedInAPackage) {
  ByteWeb web(1);
  segment.currentWeb = &web;
  web.markPosition(segment.segmentStart);
  TestBlock block(4);
  BlockContext context;
  block.emitBlock(segment, web, context);
  web.emitWord(0xAABBCCDD);
  block.patchReferences(segment);
  EXPECT_EQ(WebBytes(web), Words({0x80000000 | 0x30000000, 4, 0xAABBCCDD}));
  segment.currentWeb = nullptr;
}

TEST_F(HeapDescriptorTest, AWrittenLengthMustBeTheAnnouncedOne) {
  ByteWeb web(1);
  ByteWebPosition start;
  web.markPosition(start);
  web.emitZeros(12);
  EXPECT_TRUE(checkWrittenLength(web, start, 12, "object"));
  EXPECT_FALSE(toolRun().errorReported);
  // Going back and writing 8 bytes leaves the position at 8 while the web still holds 12. The
  // message says 8, so the length is measured up to the current position and not to the end of the
  // web.
  web.seek(start);
  ByteWebPosition shorter;
  web.markPosition(shorter);
  web.emitZeros(8);
  testsupport::OutputCapture capture;
  EXPECT_FALSE(checkWrittenLength(web, shorter, 12, "object"));
  EXPECT_EQ(capture.text(), "Error: object should be 12 bytes, but the linker is only writing 8 bytes\n");
}

// A null pointer and a nil reference give nullptr quietly, as there is no value to find a locator
// for. A class is a real value without a locator, so it gives nullptr with an error.
TEST_F(HeapDescriptorTest, OnlyValuesOfItemsWithLocatorsHaveDescriptors) {
  ClassDescriptor someClass(nullptr, "Some");
  ItemReference nil;
  ItemReference ofClass{kClassTarget, &someClass};
  EXPECT_EQ(asHeapLocatorDescriptor(nullptr), nullptr);
  EXPECT_EQ(asHeapLocatorDescriptor(&nil), nullptr);
  EXPECT_FALSE(toolRun().errorReported);
  testsupport::OutputCapture capture;
  EXPECT_EQ(asHeapLocatorDescriptor(&ofClass), nullptr);
  EXPECT_EQ(capture.text(), "Error: value descriptor without locator passed to asHeapLocatorDescriptor\n");
}

// One byte over the limit is the smallest length that must be refused. The linker exits here
// instead of reporting and going on, so the call has to run in the child process of EXPECT_EXIT.
TEST_F(HeapDescriptorTest, ABlockBeyondTheLargestLengthStopsTheLinker) {
  EXPECT_EXIT(
      {
        ByteWeb web(1);
        writeBlockHeader(web, kMaxRelocatableBlockBytes + 1, {});
      },
      ::testing::ExitedWithCode(1), "length <= MaxRelocatableBlockBytes");
}

}  // namespace
