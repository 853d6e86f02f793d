/*
 * Checks how the extra data of an object is described as runs, each giving a count, an offset, a
 * stride and an element format. Most tests lay out raw bytes as an object, derive the format from
 * them and compare the runs with a table; others use objects built by the class fixtures or go
 * through the dispatcher. A separate consistency check is tested on hand-made runs and also
 * applied to derived ones. Run offsets count from extraOffset, which lies behind the fixed fields
 * and, where there is one, the four-byte list header.
 */
#include "Underpinnings/ObjectFramework/ExtraFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"

namespace {

using Runs = std::vector<ExtraFormatRun>;
using Bytes = std::vector<uint8_t>;

// Stores byte by byte, so the tables in the tests read in board memory order whatever the byte
// order of the host.
void StoreBytes(Address at, const Bytes& bytes) {
  for (uint32_t i = 0; i < bytes.size(); ++i) Board::Store8(at + i, bytes[i]);
}

// Copies numRuns entries, so that count must not exceed the length of the record's array.
Runs RunsOf(const ObjectExtraFormat& format) {
  return Runs(format.runs, format.runs + format.numRuns);
}

std::string Describe(const Runs& runs) {
  std::string text;
  // GCC 12 at -O3 takes a literal + string here for an overlapping copy
  // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  for (const ExtraFormatRun& run : runs)
    text += "{" + std::to_string(run.count) + ", " + std::to_string(run.offset) + ", " +
            std::to_string(run.stride) + ", " + std::to_string(int(run.format)) + "} ";
#pragma GCC diagnostic pop
  return text;
}

// The derivation over hand-written bytes placed as an object's fields.
struct Derived {
  // False when the derivation refused the object; the runs then carry no meaning.
  bool ok;
  ObjectExtraFormat format;
};

// Refused formats are reported, and the reports are echoed to the debugger.
class QuietReports {
 protected:
  // Captures for as long as the test object lives. As a base class it is constructed before the
  // fixture's world and destroyed after it, so reports made during set-up and teardown are
  // captured too.
  DebuggerOutputCapture quiet;
};

class ExtraFormatTest : public ::testing::Test, QuietReports {
 protected:
  // The object is exactly as large as the bytes given, so a structure that needs one byte more
  // lies outside it. The fixed size is passed separately and may disagree with the bytes, which
  // the damaged cases rely on.
  Derived Derive(ClassNumber classNumber, const Bytes& bytes, uint32_t fixedSize, bool extraIsList) {
    RAMReference object = world.NewObject(classNumber, uint32_t(bytes.size()));
    Address fields = Locator::Of(object).BlockPointer();
    StoreBytes(fields, bytes);
    Derived derived{};
    derived.ok = GetExtraFormat(classNumber, fields, uint32_t(bytes.size()), fixedSize, extraIsList, derived.format);
    return derived;
  }

  ObjectWorldFixture world;
};

TEST_F(ExtraFormatTest, AnOrdinaryObjectHasOnlyItsExtraOffset) {
  // The 0xEE filler would make nonsense as a list header or as offsets. Class 40 has no structure
  // of its own and the extra data is not a list, so nothing is read and extraOffset is just the
  // fixed size of 8.
  Derived plain = Derive(ClassNumber(40), Bytes(24, 0xEE), 8, false);
  ASSERT_TRUE(plain.ok);
  EXPECT_EQ(plain.format.hasExtraList, 0);
  EXPECT_EQ(plain.format.extraOffset, 8);
  EXPECT_EQ(plain.format.numRuns, 0);
}

TEST_F(ExtraFormatTest, AnExtraListGivesARunOfItsElementFormat) {
  struct Case {
    uint32_t header;
    bool ok;
    Runs runs;
  };
  // The low four bits of the top byte select the element format and the low bits hold the count.
  // For example, 0x04000002 is format 4 with two elements, which gives two integers at stride 4,
  // and in 0xF7000002 the upper F is ignored and 7 selects strong pointers.
  const Case cases[] = {
      {0x00000003, true, {}},                   // no declared format
      {0x0D000000, true, {}},                   // no elements
      {0x01000004, true, {{4, 0, 2, halfwordsWord}}},
      {0x04000002, true, {{2, 0, 4, integerWord}}},
      {0x05000001, true, {{1, 0, 8, firstWordOfDoublewordWord}}},
      {0xF7000002, true, {{2, 0, 4, strongPointerWord}}},  // the class's bits do not matter
      {0x0E000002, true, {{2, 0, 4, weakObjectWord}}},
      {0x02000001, false, {}},
      {0x03000001, false, {}},
      {0x06000001, false, {}},
      {0x0F000001, false, {}},
      {0x04000003, false, {}},  // three integers do not fit in 8 bytes
  };
  for (const Case& c : cases) {
    // Four fixed bytes, four for the header and eight for elements. That holds four halfwords, two
    // words or one doubleword, so three integers need 12 bytes and are refused.
    Bytes bytes(4 + 4 + 8, 0);
    // Puts the header in most significant byte first, right behind the fixed word.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = uint8_t(c.header >> (24 - 8 * i));
    Derived derived = Derive(ClassNumber(40), bytes, 4, true);
    EXPECT_EQ(derived.ok, c.ok) << std::hex << c.header;
    if (!c.ok) continue;
    EXPECT_EQ(derived.format.hasExtraList, 1);
    EXPECT_EQ(derived.format.extraOffset, 8);
    EXPECT_EQ(RunsOf(derived.format), c.runs) << std::hex << c.header << " " << Describe(RunsOf(derived.format));
  }
}

TEST_F(ExtraFormatTest, AClassObjectMadeByInitIsDescribedStructureByStructure) {
  ClassWorldFixture classes;
  ClassParts parts;
  parts.precedence = {5, 3, 1};
  parts.extraInterfaces = {9};
  // The mixin's class number sits above a 12-bit field offset. An accessor whose value has no
  // class number there, such as the one at 0x40, must not be counted among the class numbers.
  const uint32_t mixinField = (21u << 12) | 8;
  // The entries are deliberately out of order. The expected runs hold for the sorted list 0x10,
  // 0x20, 0x21, 0x30, 0x40, in which the two mixin accessors are neighbours and can share a run.
  parts.operations = {NativeEntry(0x30, 0x10000003), MethodEntry::Make(2 * kAutoWord, 0x20, mixinField),
                      MethodEntry::Make(2 * kAutoWord + 1, 0x21, mixinField), NativeEntry(0x10, 0x10000001),
                      MethodEntry::Make(2 * kAutoWord, 0x40, 8)};  // an accessor of the class's own field
  parts.classOperations = {NativeEntry(0x15, 0x10000015)};
  parts.mixinOffsets = {{ClassNumber(21), 16}};
  parts.scripts = {StorableReference(0x01000104), StorableReference(0x0100010C)};
  RAMReference classObject = classes.NewClassObject(parts);
  ClassObject view = ClassObject::Of(classObject);
  ASSERT_TRUE(CommonHeader::OfData(view.Data()).ExtraIsListBlock());

  ObjectExtraFormat format;
  ASSERT_TRUE(GetExtraFormat(kClassWithInstancesClass, view.Data(), view.Size(), kClassObjectFixedSize, true, format));
  // The 12 bytes of fixed fields plus the four-byte list header.
  EXPECT_EQ(format.extraOffset, 16);
  // Offsets of the runs count from the extra data proper, behind the list header.
  auto at = [](uint32_t fieldsOffset) { return uint16_t(fieldsOffset - 16); };
  uint32_t operations = view.ObjectMethodOffset();
  // The two scripts come first, at offset 0. Class lists start with a two-byte count, hence the +
  // 2, and method lists with a four-byte header, hence the + 4. In the run for the mixin accessors
  // the further 8 skips the entry for 0x10, and the last 4 moves to the second word of the entry.
  const Runs expected = {
      {2, 0, 4, weakObjectWord},
      {3, at(view.ImplementationSuperOffset() + 2), 2, classNumber16Bits},
      {5, at(operations + 4), 8, objectOperationNumber20Bits},
      {2, at(operations + 4 + 8 + 4), 8, classNumber20Bits},  // entries 0x20 and 0x21
      {1, at(view.ClassMethodOffset() + 4), 8, classOperationNumber20Bits},
      {4, at(view.InterfaceSuperOffset() + 2), 2, classNumber16Bits},
      {1, at(view.MixinFieldStartsOffset() + 4), 4, classNumber16Bits},
  };
  EXPECT_EQ(RunsOf(format), expected) << Describe(RunsOf(format));
  // A derived format has to pass the consistency check as well, so the two pieces of code cannot
  // drift apart unnoticed.
  EXPECT_TRUE(ExtraFormatIsConsistent(format, view.Size()));
}

// Hand-written class layouts: the offsets in the fields, then the structures.
TEST_F(ExtraFormatTest, EachClassOfClassObjectsDescribesItsOwnStructures) {
  struct Case {
    const char* name;
    ClassNumber classNumber;
    Bytes bytes;
    Runs runs;
  };
  // Extra data starts at byte 12 here, so a run's offset is its byte position less 12. In
  // UnlinkedClassWithMethods the method list header is at 20 and its hint at 24, giving offset 12;
  // the entries start at 32, giving 20; and the second word of the entry at 40 is at 44, giving
  // 32. An offset field of zero stands for no such structure, and two fields that point at the
  // same list yield one run.
  const Case cases[] = {
      {"ClassWithMethods",
       kClassWithMethodsClass,
       {0x00, 0x0C, 0x00, 0x10, 0x00, 0x18, 0, 0, 0x00, 0x0C, 0x00, 0x0C,  // +4 and on are not read
        0x00, 0x01, 0x00, 0x01,                                           // 12: precedence {1}
        0x00, 0x00, 0x00, 0x00},                                          // 16: an empty operation list
       {{1, 2, 2, classNumber16Bits}}},
      {"ClassWithFields, a hint and no entries",
       kClassWithFieldsClass,
       {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0, 0, 0, 0, 0, 0,
        0x80, 0x00, 0x00, 0x08, 0x00, 0x10, 0x00, 0x10, 0x00, 0x10, 0x80, 0x00},
       {{3, 4, 2, objectOperationNumber16Bits}}},
      {"ScriptClass",
       kScriptClassClass,
       {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0, 0, 0, 0, 0, 0,
        0x80, 0x01, 0x00, 0x00, 0x41, 0x00, 0x00, 0x07, 0x10, 0x00, 0x00, 0x01},
       {{1, 4, 8, classOperationNumber20Bits}}},
      {"ClassWithInstances, one list for both",
       kClassWithInstancesClass,
       {0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0, 0, 0x00, 0x0C, 0x00, 0x10,
        0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00},
       {{1, 2, 2, classNumber16Bits}}},
      {"UnlinkedClassWithMethods",
       kUnlinkedClassWithMethodsClass,
       {0x00, 0x0C, 0x00, 0x14, 0, 0, 0, 0, 0, 0, 0, 0,
        0x00, 0x02, 0x00, 0x05, 0x00, 0x07, 0x00, 0x00,  // 12: classes {5, 7}
        0x80, 0x02, 0x00, 0x08,                          // 20: two entries, an 8-byte hint
        0x00, 0x10, 0x00, 0x11, 0x00, 0x11, 0xC0, 0x00,
        0x41, 0x00, 0x00, 0x10, 0x10, 0x00, 0x00, 0x01,  // 32: native
        0x00, 0x00, 0x00, 0x11, 0x00, 0x01, 0x50, 0x08},  // 40: getter of mixin 0x15's field
       {{2, 2, 2, classNumber16Bits},
        {3, 12, 2, objectOperationNumber16Bits},
        {2, 20, 8, objectOperationNumber20Bits},
        {1, 32, 8, classNumber20Bits}}},
      {"UnlinkedClassWithInstances",
       kUnlinkedClassWithInstancesClass,
       {0x00, 0x0C, 0x00, 0x10, 0, 0, 0x00, 0x1C, 0x00, 0x28, 0x00, 0x34,
        0x00, 0x01, 0x00, 0x09,                                                      // 12: classes {9}
        0x80, 0x01, 0x00, 0x00, 0x41, 0x00, 0x00, 0x21, 0x10, 0x00, 0x00, 0x01,      // 16: operations
        0x80, 0x01, 0x00, 0x00, 0x41, 0x00, 0x02, 0x00, 0x10, 0x00, 0x00, 0x02,      // 28: intrinsics
        0x80, 0x01, 0x00, 0x00, 0x41, 0x00, 0x00, 0x03, 0x10, 0x00, 0x00, 0x03,      // 40: class operations
        0x00, 0x02, 0x00, 0x01, 0x00, 0x02},                                         // 52: classes {1, 2}
       {{1, 2, 2, classNumber16Bits},
        {1, 8, 8, objectOperationNumber20Bits},
        {1, 20, 8, intrinsicOperationNumber20Bits},
        {1, 32, 8, classOperationNumber20Bits},
        {2, 42, 2, classNumber16Bits}}},
  };
  for (const Case& c : cases) {
    // The extra data is passed as not being a list, so no header is skipped and extraOffset is 12
    // rather than the 16 of the object made by init.
    Derived derived = Derive(c.classNumber, c.bytes, kClassObjectFixedSize, false);
    ASSERT_TRUE(derived.ok) << c.name;
    EXPECT_EQ(RunsOf(derived.format), c.runs) << c.name << ": " << Describe(RunsOf(derived.format));
    EXPECT_TRUE(ExtraFormatIsConsistent(derived.format, uint32_t(c.bytes.size()))) << c.name;
  }
  // The unlinked scripted class is laid out as UnlinkedClassWithInstances.
  Derived scripted = Derive(kUnlinkedScriptClassClass, cases[5].bytes, kClassObjectFixedSize, false);
  // Uses the last row by its index, so a row added before it would change what is compared.
  ASSERT_TRUE(scripted.ok);
  EXPECT_EQ(RunsOf(scripted.format), cases[5].runs);
}

TEST_F(ExtraFormatTest, ShadowAndPristineTablesHoldPairsOfWeakReferences) {
  struct Case {
    uint32_t firstWord;
    Runs runs;
  };
  // A first word n stands for n - 1 pairs: 2 gives two references and 4 gives six. With 0 or 1
  // there are none, and 0xFFFFFFFD, which is -3 when read as signed, must also give none rather
  // than a huge count.
  const Case cases[] = {
      {1, {}}, {0, {}}, {0xFFFFFFFD, {}}, {2, {{2, 0, 4, weakObjectWord}}}, {4, {{6, 0, 4, weakObjectWord}}},
  };
  for (ClassNumber table : {kShadowTableClass, kPristineTableClass}) {
    for (const Case& c : cases) {
      // Eight fixed bytes, then room for exactly the six references of the largest case.
      Bytes bytes(8 + 24, 0);
      for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(c.firstWord >> (24 - 8 * i));
      Derived derived = Derive(table, bytes, 8, false);
      ASSERT_TRUE(derived.ok) << c.firstWord;
      EXPECT_EQ(RunsOf(derived.format), c.runs) << c.firstWord;
    }
  }
}

// Builds a list header with the entry count in its low three bytes, then one 16-byte entry per
// kind. The kind is byte 4 of an entry, and the 0xAA filler shows up if the derivation reads any
// other byte as a kind.
Bytes ExportEntries(const std::vector<uint8_t>& kinds) {
  uint32_t count = uint32_t(kinds.size());
  Bytes bytes = {0x00, uint8_t(count >> 16), uint8_t(count >> 8), uint8_t(count)};  // list header
  for (uint8_t kind : kinds) {
    Bytes entry(16, 0xAA);
    entry[4] = kind;
    bytes.insert(bytes.end(), entry.begin(), entry.end());
  }
  return bytes;
}

TEST_F(ExtraFormatTest, ExportHashEntriesMergeLikeComponentsIntoRuns) {
  // The component of entry i is at 16 * i + 12. Entries 3 to 5 share kind 2, so they form one run
  // of three at 60. Kinds 0 and 6 yield no run, and the last entry needs a run of its own at 140
  // although its kind was seen before.
  Derived derived = Derive(kPackageExportHashEntriesClass, ExportEntries({1, 1, 0, 2, 2, 2, 5, 6, 1}), 0, true);
  ASSERT_TRUE(derived.ok);
  const Runs expected = {
      {2, 12, 16, weakObjectWord},
      {3, 60, 16, classNumberWord},
      {1, 108, 16, intrinsicNumberWord},
      {1, 140, 16, weakObjectWord},  // after an entry of no component kind
  };
  EXPECT_EQ(RunsOf(derived.format), expected) << Describe(RunsOf(derived.format));
}

// Entries whose kinds alternate need a run each: 24 fill the record exactly,
// and the 25th makes the derivation fail (above) rather than write past it.
TEST_F(ExtraFormatTest, ExportHashEntriesFillEveryRunOfTheRecord) {
  std::vector<uint8_t> alternating;
  // Neighbouring entries never have the same kind, so nothing can be merged and the number of runs
  // equals the number of entries.
  for (int i = 0; i < kMaxExtraFormatRuns; ++i) alternating.push_back(i % 2 == 0 ? 1 : 2);
  Derived derived = Derive(kPackageExportHashEntriesClass, ExportEntries(alternating), 0, true);
  ASSERT_TRUE(derived.ok);
  ASSERT_EQ(derived.format.numRuns, kMaxExtraFormatRuns);
  for (int32_t i = 0; i < kMaxExtraFormatRuns; ++i) {
    // The offsets go up by one entry at a time, from 12 for the first run to 12 + 16 * 23 = 380
    // for the last.
    const ExtraFormatRun expected = {1, uint16_t(12 + 16 * i), 16, i % 2 == 0 ? weakObjectWord : classNumberWord};
    EXPECT_EQ(derived.format.runs[i], expected) << i;
  }
}

// Damaged objects: the derivation answers failure and describes nothing
// outside the object.
TEST_F(ExtraFormatTest, DamagedObjectsCannotBeDescribed) {
  std::vector<uint8_t> alternating;
  // One entry more than the 24 runs the record holds.
  for (int i = 0; i < 25; ++i) alternating.push_back(i % 2 == 0 ? 1 : 2);
  struct Case {
    const char* name;
    ClassNumber classNumber;
    Bytes bytes;
    uint32_t fixedSize;
    bool extraIsList;
  };
  // Makes a 12-byte fixed part that is zero except for one offset, stored high byte first, and
  // puts the tail behind it. An offset of 12 therefore points at the first byte of the tail.
  auto withOffset = [](uint32_t position, uint16_t offset, Bytes tail) {
    Bytes bytes(12, 0);
    bytes[position] = uint8_t(offset >> 8);
    bytes[position + 1] = uint8_t(offset);
    // GCC 12 at -O3 takes the insertion of an empty range at the end for a
    // copy past the vector's bounds (-Warray-bounds, -Wstringop-overread),
    // which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    bytes.insert(bytes.end(), tail.begin(), tail.end());
#pragma GCC diagnostic pop
    return bytes;
  };
  // Each row breaks one rule. A class list that claims three classes needs 2 + 3 * 2 = 8 bytes but
  // has 6. A six-byte hint puts the method entries at 12 + 4 + 6 = 22, which is not a multiple of
  // four. A shadow table with first word 5 would need eight references, or 32 bytes, where 4 are
  // left.
  const Case cases[] = {
      {"no room for the list header", ClassNumber(40), Bytes(7, 0), 4, true},
      {"fixed fields past the object", kClassWithInstancesClass, Bytes(10, 0), 12, false},
      {"fixed part too small for the offsets", kClassWithMethodsClass, Bytes(8, 0), 2, false},
      {"class list at an odd offset", kClassWithMethodsClass, withOffset(0, 13, {0, 0, 1, 0, 1}), 12, false},
      {"class list in the fixed part", kClassWithMethodsClass, withOffset(0, 4, {}), 12, false},
      {"class list count past the end", kClassWithMethodsClass, withOffset(0, 12, {0, 3, 0, 1, 0, 2}), 12, false},
      {"class list header past the end", kUnlinkedClassWithInstancesClass, withOffset(10, 12, {0}), 12, false},
      {"method list header past the end", kClassWithMethodsClass, withOffset(2, 12, {0x80, 0}), 12, false},
      {"method list at an odd offset", kClassWithFieldsClass, withOffset(4, 13, Bytes(8, 0)), 12, false},
      {"method entries misaligned", kClassWithMethodsClass,
       withOffset(2, 12, {0x80, 0x01, 0x00, 0x06, 0, 1, 0, 1, 0, 0, 0x41, 0, 0, 1, 0x10, 0, 0, 1, 0, 0}), 12, false},
      {"method entries past the end", kClassWithMethodsClass,
       withOffset(2, 12, {0x80, 0x02, 0x00, 0x00, 0x41, 0, 0, 1, 0x10, 0, 0, 1}), 12, false},
      {"hint too short for its numbers", kClassWithMethodsClass, withOffset(2, 14, {0, 0, 0, 0, 0, 2, 0, 0}), 12, false},
      {"hint past the end", kClassWithMethodsClass, withOffset(2, 12, {0x80, 0x00, 0x00, 0x10, 0, 1, 0, 1}), 12, false},
      {"mixin starts header past the end", kClassWithInstancesClass, withOffset(10, 12, {0, 0}), 12, false},
      {"mixin starts count past the end", kClassWithInstancesClass, withOffset(10, 12, {0, 2, 0, 0, 0, 5, 0, 0}), 12,
       false},
      {"interface list past the end", kClassWithInstancesClass, withOffset(8, 14, {0, 0, 0, 9}), 12, false},
      {"shadow table past the end", kShadowTableClass, {0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0}, 8, false},
      {"shadow table without a first word", kShadowTableClass, {}, 0, false},
      {"export entries past the end", kPackageExportHashEntriesClass, {0, 0, 0, 2, 0, 0, 0, 0, 1}, 0, true},
      {"more runs than the record holds", kPackageExportHashEntriesClass, ExportEntries(alternating), 0, true},
  };
  for (const Case& c : cases) {
    Derived derived = Derive(c.classNumber, c.bytes, c.fixedSize, c.extraIsList);
    EXPECT_FALSE(derived.ok) << c.name << ": " << Describe(RunsOf(derived.format));
    // Holds for refused objects too, since a reader that goes by numRuns would otherwise run past
    // the array.
    EXPECT_LE(derived.format.numRuns, kMaxExtraFormatRuns) << c.name;
  }
}

TEST_F(ExtraFormatTest, TheCheckTestsEveryRunAgainstTheObject) {
  struct Case {
    const char* name;
    int32_t extraOffset;
    int32_t numRuns;
    ExtraFormatRun run;
    bool consistent;
  };
  // All rows are tested against an object of 40 bytes, so an extraOffset of 12 leaves 28 bytes, or
  // seven words. Seven integers end exactly at 40 and an eighth would end at 44. Alignment is
  // judged by the position in the object: a doubleword at offset 0 is at 12 and refused, while one
  // at offset 4 is at 16 and accepted. With stride 6 the second integer would be at 18, but a
  // single element never uses its stride.
  const Case cases[] = {
      {"no runs", 12, 0, {}, true},
      {"extra data past the object", 41, 0, {}, false},
      {"too many runs", 12, 25, {1, 0, 4, integerWord}, false},
      {"a run of no elements", 12, 1, {0, 0, 4, integerWord}, false},
      {"unstructured elements", 12, 1, {1, 0, 4, unstructuredWord}, false},
      {"halfword then bytes", 12, 1, {1, 0, 4, halfwordTwoBytesWord}, false},
      {"bytes then halfword", 12, 1, {1, 0, 4, twoBytesHalfwordWord}, false},
      {"second words of doublewords", 12, 1, {1, 0, 4, secondWordOfDoublewordWord}, false},
      {"format 15", 12, 1, {1, 0, 4, WordFormat(15)}, false},
      {"unspecified chunks", 12, 1, {1, 0, 4, unspecifiedChunk}, false},
      {"a misaligned first word", 12, 1, {1, 2, 4, integerWord}, false},
      {"a misaligned doubleword", 12, 1, {1, 0, 8, firstWordOfDoublewordWord}, false},
      {"an aligned doubleword", 12, 1, {1, 4, 8, firstWordOfDoublewordWord}, true},
      {"a halfword at an even offset", 12, 1, {1, 2, 2, classNumber16Bits}, true},
      {"a stride that splits elements", 12, 2, {2, 0, 6, integerWord}, false},
      {"one element, any stride", 12, 1, {1, 0, 6, integerWord}, true},
      {"the last element ends at the end", 12, 1, {7, 0, 4, integerWord}, true},
      {"the last element one byte beyond", 12, 1, {7, 1, 4, halfwordsWord}, false},
      {"the last element a word beyond", 12, 1, {8, 0, 4, integerWord}, false},
  };
  for (const Case& c : cases) {
    ObjectExtraFormat format;
    format.extraOffset = c.extraOffset;
    format.numRuns = c.numRuns;
    // The record has room for 24 runs, so the row that claims 25 fills just those. The check has
    // to refuse the count itself before it looks at a 25th run.
    for (int32_t i = 0; i < std::min(c.numRuns, kMaxExtraFormatRuns); ++i) format.runs[i] = c.run;
    EXPECT_EQ(ExtraFormatIsConsistent(format, 40), c.consistent) << c.name;
  }
  // These are the reports of three rows above: the extra data past the object, the 25 runs and the
  // run of no elements.
  if constexpr (kSimulatorBuild) {
    for (const char* text : {"extraOffset > objectSize in ExtraFormatChecked",
                             "numRuns > kMaxExtraFormatRuns in ExtraFormatChecked",
                             "run->count == 0 in ExtraFormatChecked"})
      EXPECT_TRUE(DebugLogContains(text)) << text;
  }
}

// Objects of a class world with class tables: the formats of whole objects.
class ObjectExtraFormatTest : public ::testing::Test, QuietReports {
 protected:
  // The second argument is the number of fixed words, which the derivation looks up by class: 3
  // gives the class objects their 12 bytes, and 2 gives class 40 its 8.
  ObjectExtraFormatTest() {
    world.InstallClassTables(1400);
    for (ClassNumber number : {kClassWithMethodsClass, kClassWithInstancesClass, kShadowTableClass}) world.DefineClass(number, 3);
    world.DefineClass(ClassNumber(40), 2);
  }

  // A ClassWithMethods object whose precedence list lies behind it, as the
  // system image may store it.
  static constexpr uint8_t kListBehind[12] = {0x00, 0x0C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

  void Fill(RAMReference object, const uint8_t* bytes, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) Board::Store8(Locator::Of(object).BlockPointer() + i, bytes[i]);
  }
  // Adds the generation bits to the word and keeps the other flags and the class that are stored
  // in it.
  void MakePristine(RAMReference object) {
    Locator locator = Locator::Of(object);
    locator.SetFlagsAndClass(locator.FlagsAndClass() | (Locator::kGenerationPristine << Locator::generationPos));
  }

  ObjectWorldFixture world;
};

TEST_F(ObjectExtraFormatTest, ExtraFormatReadsTheObjectsClassSizesAndHeader) {
  RAMReference list = world.NewObject(ClassNumber(40), 8 + 4 + 8, BlockHeaderBits::extraIsListMask);
  // The header comes right behind the eight fixed bytes, so extraOffset becomes 8 + 4 = 12. The
  // top byte 0x0D selects strong objects, and the count of 2 fills the remaining eight bytes.
  Board::Store32(Locator::Of(list).BlockPointer() + 8, 0x0D000002);
  ObjectExtraFormat format;
  ASSERT_TRUE(Object_ExtraFormat(list, format));
  EXPECT_EQ(format.hasExtraList, 1);
  EXPECT_EQ(format.extraOffset, 12);
  EXPECT_EQ(RunsOf(format), (Runs{{2, 0, 4, strongObjectWord}}));
  EXPECT_TRUE(Object_ExtraFormatChecked(list, format));
  // None of these leads to an object: nil, a deleted one and an indexical that refers to nil. Both
  // calls must answer false for them.
  for (RAMReference nothing : {nilObject, world.NewUnattached(Locator::kDeleted), world.NewIndexical(nilObject)}) {
    EXPECT_FALSE(Object_ExtraFormat(nothing, format));
    EXPECT_FALSE(Object_ExtraFormatChecked(nothing, format));
  }
}

TEST_F(ObjectExtraFormatTest, OnlyAClassObjectFromROMGetsAnEmptyFormatWhenItCannotBeDescribed) {
  struct Case {
    const char* name;
    bool rom;
    bool pristine;
    ClassNumber classNumber;
    bool answer;
  };
  // The rows after the first each change one condition of it: the generation, the memory the
  // object is in, or the class. The first alone may be answered with an empty format.
  const Case cases[] = {
      {"ROM class object", true, true, kClassWithMethodsClass, true},
      {"ROM class object, not pristine", true, false, kClassWithMethodsClass, false},
      {"RAM class object", false, true, kClassWithMethodsClass, false},
      {"ROM table that cannot be described", true, true, kShadowTableClass, false},
  };
  for (const Case& c : cases) {
    RAMReference object = c.rom ? world.NewROMObject(c.classNumber, 12) : world.NewObject(c.classNumber, 12);
    // The list offset is 12 and the object is 12 bytes long, so the list would begin where the
    // object ends. Read as a shadow table, the same bytes begin with 0x000C0000, a count that goes
    // far past the end.
    Fill(object, kListBehind, 12);
    if (c.pristine) MakePristine(object);
    ObjectExtraFormat format;
    EXPECT_FALSE(Object_ExtraFormat(object, format)) << c.name;
    // A stale count is left in the record, so the zero expected below proves that the checked call
    // cleared it.
    format.numRuns = 3;
    EXPECT_EQ(Object_ExtraFormatChecked(object, format), c.answer) << c.name;
    if (!c.answer) continue;
    EXPECT_EQ(format.hasExtraList, 0);
    EXPECT_EQ(format.extraOffset, 12);
    EXPECT_EQ(format.numRuns, 0);
  }
}

}  // namespace

namespace {

// The intrinsics reach the formats through the dispatcher with host records.
TEST(ObjectFormatIntrinsicsTest, TheFormatIntrinsicsAnswerThroughTheDispatcher) {
  ClassWorldFixture classes;
  classes.EnterLinkedSystemClasses();
  // Class 40 has no fixed words in this world, so the list header is the first word of the object
  // and eight bytes of elements follow.
  RAMReference list = classes.World().NewObject(ClassNumber(40), 4 + 8, BlockHeaderBits::extraIsListMask);
  Board::Store32(Locator::Of(list).BlockPointer(), 0x04000002);
  ObjectExtraFormat format;
  for (IntrinsicNumber intrinsic : {kExtraFormatIntrinsic, kExtraFormatCheckedIntrinsic}) {
    // Cleared for each intrinsic, so that the second cannot pass on the answer left by the first.
    format = ObjectExtraFormat();
    // The second argument is the host address of the record, not a board address, so an argument
    // word has to be wide enough for a host pointer.
    ArgumentWord arguments[2] = {list.Value(), reinterpret_cast<ArgumentWord>(&format)};
    EXPECT_EQ(CallIntrinsicMethodReturnInteger(intrinsic, arguments, 1, nullptr), 1u);
    EXPECT_EQ(RunsOf(format), (Runs{{2, 0, 4, integerWord}}));
  }
  Board::Store32(Locator::Of(list).BlockPointer(), 0x04000003);  // one integer too many
  // Three integers need 12 bytes where the object has 8, so the checked intrinsic answers 0.
  ArgumentWord checked[2] = {list.Value(), reinterpret_cast<ArgumentWord>(&format)};
  EXPECT_EQ(CallIntrinsicMethodReturnInteger(kExtraFormatCheckedIntrinsic, checked, 1, nullptr), 0u);
  ObjectFixedFormat fixedFormat;
  // Preset to a nonzero count, so the zero expected below must have been written by the intrinsic.
  fixedFormat.numWords = 5;
  ArgumentWord fixed[2] = {40, reinterpret_cast<ArgumentWord>(&fixedFormat)};
  CallIntrinsicMethodReturnInteger(kFixedFormatIntrinsic, fixed, 1, nullptr);
  EXPECT_EQ(fixedFormat.numWords, 0);  // class 40 has no abbreviated class here
}

}  // namespace
