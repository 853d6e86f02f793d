/*
 * Checks that the record views over a package cluster read and write each field at its proper
 * offset, using a byte image written out by hand as the reference. A table pairs each getter and
 * setter with the value that the image holds. One test loads the image into simulated RAM and
 * reads it through the getters; another starts from zeros, writes through the setters and compares
 * the raw bytes. The tests that use this memory share one address, so each calls Put before it
 * makes its view. The last test ties the record sizes to the linked system classes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "ClassWorldFixture/LinkedSystemClasses.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"

namespace {

// A system package cluster's 204 bytes, written out field by field: every
// word holds a value that names its own place, so that a field read at the
// wrong offset shows.
const std::vector<uint8_t> kSystemPackageClusterBytes = {
    0x74, 0x00, 0x00, 0x00,  // +0   block cluster flags: ROM, keep, keep after commit
    0x01, 0x00, 0x00, 0x04,  // +4   sourceRoster
    0x00, 0x00, 0x00, 0x02,  // +8   firstPageIndex
    0x00, 0x00, 0x00, 0x05,  // +12  lastPageIndex
    0xFF, 0xFF, 0xFF, 0xFF,  // +16  firstUncrowdedPageIndex
    0x80, 0x00, 0x00, 0x21,  // +20  nameDictionary
    0x80, 0x00, 0x00, 0x29,  // +24  sharedObjects
    0x80, 0x00, 0x00, 0x31,  // +28  sharedObjectReferenceCounts
    0x80, 0x00, 0x00, 0x39,  // +32  scriptClasses
    0x80, 0x00, 0x00, 0x41,  // +36  scriptClassNumbers
    0x80, 0x00, 0x00, 0x49,  // +40  scriptClassNumbersForRenumbering
    0x01, 0x00, 0x20, 0x2C,  // +44  shadowRoster
    0x80, 0x00, 0x01, 0x01,  // +48  committedTable
    0x80, 0x00, 0x01, 0x09,  // +52  pristineTable
    0x80, 0x00, 0x01, 0x11,  // +56  pristineNameDictionary
    0x80, 0x00, 0x01, 0x19,  // +60  pristineSharedObjects
    0x80, 0x00, 0x01, 0x21,  // +64  needReinitializeCallsList
    0x80, 0x00, 0x01, 0x29,  // +68  needCommitCallsList
    0x00, 0x00, 0x00, 0x48,  // +72  commitCount
    0xA0, 0x00, 0x00, 0x00,  // +76  package flags: active, activeUncommitted
    0x80, 0x00, 0x02, 0x01,  // +80  packageData
    0x80, 0x00, 0x02, 0x09,  // +84  packageContents
    0x80, 0x00, 0x02, 0x11,  // +88  exportTable
    0x00, 0x00, 0x00, 0x5C,  // +92  uniqueIntegrationID1
    0x00, 0x00, 0x00, 0x60,  // +96  uniqueIntegrationID2
    0x80, 0x00, 0x02, 0x19,  // +100 firstCompiledLocator
    0xC0, 0x00, 0x00, 0x03,  // +104 hasLinkedClasses, codeIsForDebugSystem, codeType 3
    0x80, 0x00, 0x03, 0x01,  // +108 codeHandler
    0x80, 0x00, 0x03, 0x09,  // +112 codeBuffer
    0x80, 0x00, 0x03, 0x11,  // +116 dataInitializationScript
    0x80, 0x00, 0x03, 0x19,  // +120 methodInformation
    0x40, 0x00, 0x00, 0x7C,  // +124 codeBaseAddress1
    0x40, 0x00, 0x00, 0x80,  // +128 codeBaseAddress2
    0x00, 0x00, 0x00, 0x84,  // +132 constructorList
    0x00, 0x00, 0x00, 0x88,  // +136 destructorList
    0x00, 0x00, 0x00, 0x8C,  // +140 classBase1
    0x00, 0x00, 0x00, 0x90,  // +144 classBase2
    0x00, 0x00, 0x00, 0x94,  // +148 classCount
    0x00, 0x00, 0x00, 0x98,  // +152 operationBase1
    0x00, 0x00, 0x00, 0x9C,  // +156 operationBase2
    0x00, 0x00, 0x00, 0xA0,  // +160 operationCount
    0x00, 0x00, 0x00, 0xA4,  // +164 classOperationBase1
    0x00, 0x00, 0x00, 0xA8,  // +168 classOperationBase2
    0x00, 0x00, 0x00, 0xAC,  // +172 classOperationCount
    0x00, 0x00, 0x00, 0xB0,  // +176 intrinsicBase1
    0x00, 0x00, 0x00, 0xB4,  // +180 intrinsicBase2
    0x00, 0x00, 0x00, 0xB8,  // +184 intrinsicCount
    0x00, 0x00, 0x00, 0xBC,  // +188 mainROMClassCount
    0x00, 0x00, 0x00, 0xC0,  // +192 mainROMOperationCount
    0x00, 0x00, 0x00, 0xC4,  // +196 mainROMClassOperationCount
    0x00, 0x00, 0x00, 0xC8,  // +200 mainROMIntrinsicCount
};

using Record = SystemPackageClusterRecord;
using K = CodeComponentKind;

// Each field: how the view reads it, the value the bytes above give, and
// how the view writes it.
struct Field {
  const char* name;
  // The view is passed by value. A setter called on such a copy must still reach the memory at
  // kRecord, which is where the writing test looks for the result.
  std::function<uint32_t(Record)> get;
  // Serves in both directions: the reading test compares with it and the writing test stores it.
  // Signed page indexes are widened to unsigned here, so the -1 in firstUncrowdedPageIndex appears
  // as 0xFFFFFFFF. A new row needs the value that the image holds at that field's offset, or both
  // tests fail.
  uint32_t expected;
  // Takes a full word for every field, and the rows narrow it where the setter wants less; 0x74,
  // 0xA0, 0xC0 and 3 all survive that. The main ROM counts have one getter each but share a setter
  // that takes the kind, so their rows also check that each kind lands on its own word.
  std::function<void(Record, uint32_t)> set;
};

// Built on the first call and then shared, so the returned reference stays valid. The rows follow
// the record's address order. The 204 bytes are 51 words: four object cluster words are left out
// and the word at +104 has two rows, codeFlags and codeType, which gives 48 rows. A field left out
// here must be written separately in the writing test, or its bytes stay zero and the comparison
// fails.
const std::vector<Field>& Fields() {
  static const std::vector<Field> fields = {
      {"flags", [](Record r) { return r.Flags(); }, 0x74, [](Record r, uint32_t v) { r.SetFlags(uint8_t(v)); }},
      {"sourceRoster", [](Record r) { return r.SourceRoster().Value(); }, 0x01000004,
       [](Record r, uint32_t v) { r.SetSourceRoster(Address(v)); }},
      {"firstPageIndex", [](Record r) { return uint32_t(r.FirstPageIndex()); }, 2,
       [](Record r, uint32_t v) { r.SetFirstPageIndex(int32_t(v)); }},
      {"lastPageIndex", [](Record r) { return uint32_t(r.LastPageIndex()); }, 5,
       [](Record r, uint32_t v) { r.SetLastPageIndex(int32_t(v)); }},
      {"firstUncrowdedPageIndex", [](Record r) { return uint32_t(r.FirstUncrowdedPageIndex()); }, 0xFFFFFFFF,
       [](Record r, uint32_t v) { r.SetFirstUncrowdedPageIndex(int32_t(v)); }},
      {"nameDictionary", [](Record r) { return r.NameDictionary(); }, 0x80000021,
       [](Record r, uint32_t v) { r.SetNameDictionary(v); }},
      {"scriptClassNumbersForRenumbering",
       [](Record r) { return r.ObjectClusterWord(ObjectClusterFields::scriptClassNumbersForRenumberingOffset); },
       0x80000049,
       [](Record r, uint32_t v) {
         // This row goes by offset through the general word accessors, as the writing test does
         // for the four words the table omits.
         r.SetObjectClusterWord(ObjectClusterFields::scriptClassNumbersForRenumberingOffset, v);
       }},
      {"shadowRoster", [](Record r) { return r.ShadowRoster().Value(); }, 0x0100202C,
       [](Record r, uint32_t v) { r.SetShadowRoster(Address(v)); }},
      {"committedTable", [](Record r) { return r.CommittedTable(); }, 0x80000101,
       [](Record r, uint32_t v) { r.SetCommittedTable(v); }},
      {"pristineTable", [](Record r) { return r.PristineTable(); }, 0x80000109,
       [](Record r, uint32_t v) { r.SetPristineTable(v); }},
      {"pristineNameDictionary", [](Record r) { return r.PristineNameDictionary(); }, 0x80000111,
       [](Record r, uint32_t v) { r.SetPristineNameDictionary(v); }},
      {"pristineSharedObjects", [](Record r) { return r.PristineSharedObjects(); }, 0x80000119,
       [](Record r, uint32_t v) { r.SetPristineSharedObjects(v); }},
      {"needReinitializeCallsList", [](Record r) { return r.NeedReinitializeCallsList(); }, 0x80000121,
       [](Record r, uint32_t v) { r.SetNeedReinitializeCallsList(v); }},
      {"needCommitCallsList", [](Record r) { return r.NeedCommitCallsList(); }, 0x80000129,
       [](Record r, uint32_t v) { r.SetNeedCommitCallsList(v); }},
      {"commitCount", [](Record r) { return r.CommitCount(); }, 0x48, [](Record r, uint32_t v) { r.SetCommitCount(v); }},
      {"packageFlags", [](Record r) { return r.PackageFlags(); }, 0xA0,
       [](Record r, uint32_t v) { r.SetPackageFlags(uint8_t(v)); }},
      {"packageData", [](Record r) { return r.PackageData(); }, 0x80000201,
       [](Record r, uint32_t v) { r.SetPackageData(v); }},
      {"packageContents", [](Record r) { return r.PackageContents(); }, 0x80000209,
       [](Record r, uint32_t v) { r.SetPackageContents(v); }},
      {"exportTable", [](Record r) { return r.ExportTable(); }, 0x80000211,
       [](Record r, uint32_t v) { r.SetExportTable(v); }},
      {"uniqueIntegrationID1", [](Record r) { return r.UniqueIntegrationID1(); }, 0x5C,
       [](Record r, uint32_t v) { r.SetUniqueIntegrationID1(v); }},
      {"uniqueIntegrationID2", [](Record r) { return r.UniqueIntegrationID2(); }, 0x60,
       [](Record r, uint32_t v) { r.SetUniqueIntegrationID2(v); }},
      {"firstCompiledLocator", [](Record r) { return r.FirstCompiledLocator(); }, 0x80000219,
       [](Record r, uint32_t v) { r.SetFirstCompiledLocator(v); }},
      {"codeFlags", [](Record r) { return r.CodeFlags(); }, 0xC0,
       [](Record r, uint32_t v) { r.SetCodeFlags(uint8_t(v)); }},
      {"codeType", [](Record r) { return r.CodeType(); }, 3, [](Record r, uint32_t v) { r.SetCodeType(uint16_t(v)); }},
      {"codeHandler", [](Record r) { return r.CodeHandler(); }, 0x80000301,
       [](Record r, uint32_t v) { r.SetCodeHandler(v); }},
      {"codeBuffer", [](Record r) { return r.CodeBuffer(); }, 0x80000309,
       [](Record r, uint32_t v) { r.SetCodeBuffer(v); }},
      {"dataInitializationScript", [](Record r) { return r.DataInitializationScript(); }, 0x80000311,
       [](Record r, uint32_t v) { r.SetDataInitializationScript(v); }},
      {"methodInformation", [](Record r) { return r.MethodInformation(); }, 0x80000319,
       [](Record r, uint32_t v) { r.SetMethodInformation(v); }},
      {"codeBaseAddress1", [](Record r) { return r.CodeBaseAddress1(); }, 0x4000007C,
       [](Record r, uint32_t v) { r.SetCodeBaseAddress1(v); }},
      {"codeBaseAddress2", [](Record r) { return r.CodeBaseAddress2(); }, 0x40000080,
       [](Record r, uint32_t v) { r.SetCodeBaseAddress2(v); }},
      {"constructorList", [](Record r) { return r.ConstructorList(); }, 0x84,
       [](Record r, uint32_t v) { r.SetConstructorList(v); }},
      {"destructorList", [](Record r) { return r.DestructorList(); }, 0x88,
       [](Record r, uint32_t v) { r.SetDestructorList(v); }},
      {"classBase1", [](Record r) { return r.Base1(K::kClass); }, 0x8C,
       [](Record r, uint32_t v) { r.SetBase1(K::kClass, v); }},
      {"classBase2", [](Record r) { return r.Base2(K::kClass); }, 0x90,
       [](Record r, uint32_t v) { r.SetBase2(K::kClass, v); }},
      {"classCount", [](Record r) { return r.Count(K::kClass); }, 0x94,
       [](Record r, uint32_t v) { r.SetCount(K::kClass, v); }},
      {"operationBase1", [](Record r) { return r.Base1(K::kOperation); }, 0x98,
       [](Record r, uint32_t v) { r.SetBase1(K::kOperation, v); }},
      {"operationBase2", [](Record r) { return r.Base2(K::kOperation); }, 0x9C,
       [](Record r, uint32_t v) { r.SetBase2(K::kOperation, v); }},
      {"operationCount", [](Record r) { return r.Count(K::kOperation); }, 0xA0,
       [](Record r, uint32_t v) { r.SetCount(K::kOperation, v); }},
      {"classOperationBase1", [](Record r) { return r.Base1(K::kClassOperation); }, 0xA4,
       [](Record r, uint32_t v) { r.SetBase1(K::kClassOperation, v); }},
      {"classOperationBase2", [](Record r) { return r.Base2(K::kClassOperation); }, 0xA8,
       [](Record r, uint32_t v) { r.SetBase2(K::kClassOperation, v); }},
      {"classOperationCount", [](Record r) { return r.Count(K::kClassOperation); }, 0xAC,
       [](Record r, uint32_t v) { r.SetCount(K::kClassOperation, v); }},
      {"intrinsicBase1", [](Record r) { return r.Base1(K::kIntrinsic); }, 0xB0,
       [](Record r, uint32_t v) { r.SetBase1(K::kIntrinsic, v); }},
      {"intrinsicBase2", [](Record r) { return r.Base2(K::kIntrinsic); }, 0xB4,
       [](Record r, uint32_t v) { r.SetBase2(K::kIntrinsic, v); }},
      {"intrinsicCount", [](Record r) { return r.Count(K::kIntrinsic); }, 0xB8,
       [](Record r, uint32_t v) { r.SetCount(K::kIntrinsic, v); }},
      {"mainROMClassCount", [](Record r) { return r.MainROMClassCount(); }, 0xBC,
       [](Record r, uint32_t v) { r.SetMainROMCount(K::kClass, v); }},
      {"mainROMOperationCount", [](Record r) { return r.MainROMOperationCount(); }, 0xC0,
       [](Record r, uint32_t v) { r.SetMainROMCount(K::kOperation, v); }},
      {"mainROMClassOperationCount", [](Record r) { return r.MainROMClassOperationCount(); }, 0xC4,
       [](Record r, uint32_t v) { r.SetMainROMCount(K::kClassOperation, v); }},
      {"mainROMIntrinsicCount", [](Record r) { return r.MainROMIntrinsicCount(); }, 0xC8,
       [](Record r, uint32_t v) { r.SetMainROMCount(K::kIntrinsic, v); }},
  };
  return fields;
}

// A place in main RAM that no fixture of this test uses; a guard word on
// each side catches a write beyond the record.
const Address kRecord = Board::kMainRAM.base + 0x8000;
// Differs from zero and from every value in the table, so a stray write of a cleared word or of a
// neighbouring field's value changes the guard.
constexpr uint32_t kGuard = 0xA5A5A5A5;

// Lays the image down byte by byte, so the views' own idea of byte order has no part in it: 01 00
// 00 04 at +4 must then read as 0x01000004, the high byte first. The trailing guard follows the
// given size, at +204 for a full record. The whole range is overwritten, so nothing remains from
// an earlier test.
void Put(const std::vector<uint8_t>& bytes) {
  Board::Store32(kRecord - 4, kGuard);
  for (uint32_t i = 0; i < bytes.size(); ++i) Board::Store8(kRecord + i, bytes[i]);
  Board::Store32(kRecord + uint32_t(bytes.size()), kGuard);
}

// Reads plain bytes and not through a view, so a getter and a setter that share the same wrong
// offset cannot hide each other's error.
std::vector<uint8_t> Taken(uint32_t size) {
  std::vector<uint8_t> bytes(size);
  for (uint32_t i = 0; i < size; ++i) bytes[i] = Board::Load8(kRecord + i);
  return bytes;
}

// Each size is the offset of the last word plus four: commitCount at 72 gives 76,
// firstCompiledLocator at 100 gives 104, intrinsicCount at 184 gives 188, and the four main ROM
// counts bring the total to 204. A field added to one record moves every record that extends it.
TEST(PackageClusterRecordsTest, TheRecordsEndWhereTheirExtraDataBegins) {
  ASSERT_EQ(kSystemPackageClusterBytes.size(), 204u);
  EXPECT_EQ(PersistentClusterFields::shadowRosterOffset, 44u);
  EXPECT_EQ(PersistentClusterFields::commitCountOffset, 72u);
  EXPECT_EQ(PersistentClusterFields::size, 76u);
  EXPECT_EQ(PackageClusterFields::size, 104u);
  EXPECT_EQ(CodePackageClusterFields::size, 188u);
  EXPECT_EQ(SystemPackageClusterFields::size, 204u);
}

TEST(PackageClusterRecordsTest, EveryFieldReadsItsOwnBytes) {
  Put(kSystemPackageClusterBytes);
  Record record(kRecord);
  // The name in the message tells which row failed, since the values alone may not: 0xA0 and 0xC0
  // each occur in two rows.
  for (const Field& field : Fields()) EXPECT_EQ(field.get(record), field.expected) << field.name;
  // The package flag byte is 0xA0, bits 0x80 and 0x20, so both activity bits are set while
  // kActivateFailed, 0x40, is clear. The code flag byte 0xC0 sets both of the flags asked for
  // last.
  EXPECT_TRUE(record.IsActive());
  EXPECT_FALSE(record.ActivateFailed());
  EXPECT_TRUE(record.ActiveUncommitted());
  EXPECT_TRUE(record.HasLinkedClasses());
  EXPECT_TRUE(record.CodeIsForDebugSystem());
}

// Writing every field into zeroed memory gives the bytes above, and touches
// nothing outside the record.
TEST(PackageClusterRecordsTest, WritingEveryFieldGivesTheHandWrittenBytes) {
  // Starting from zeros means that a setter which misses its place fails twice over: its own word
  // stays zero and another word changes.
  Put(std::vector<uint8_t>(204, 0));
  // The loop below covers offsets 24, 28, 32 and 36. Its formula repeats the image's pattern, in
  // which the value grows by 8 for each word: offset 24 gives 0x80000021 + 48 - 40 = 0x80000029,
  // and offset 36 gives 0x80000041.
  Record record(kRecord);
  // The object cluster's four words that the table leaves out.
  for (uint32_t offset = ObjectClusterFields::nameDictionaryOffset + 4;
       offset < ObjectClusterFields::scriptClassNumbersForRenumberingOffset; offset += 4)
    record.SetObjectClusterWord(offset, 0x80000021 + 2 * offset - 40);
  // The code flags' setter keeps the code type, so it runs before it.
  for (const Field& field : Fields()) field.set(record, field.expected);
  // Compares the complete record, including the unused bytes beside the one-byte flag fields,
  // which must still be zero.
  EXPECT_EQ(Taken(204), kSystemPackageClusterBytes);
  EXPECT_EQ(Board::Load32(kRecord - 4), kGuard);
  EXPECT_EQ(Board::Load32(kRecord + 204), kGuard);
}

TEST(PackageClusterRecordsTest, SettingTheCodeFlagsKeepsTheCodeType) {
  Put(kSystemPackageClusterBytes);
  Record record(kRecord);
  // Flags and type share the word at +104. Clearing the flag byte turns C0 00 00 03 into 00 00 00
  // 03, so the type still reads 3.
  record.SetCodeFlags(0);
  EXPECT_EQ(record.CodeType(), 3u);
  EXPECT_FALSE(record.HasLinkedClasses());
  // The setter replaces the flag byte and does not merge into it: 0xA0 becomes 0x40. The byte is
  // the first of its word, so the word at +76 reads 0x40000000, with the other three bytes still
  // zero.
  record.SetPackageFlags(PackageClusterFields::kActivateFailed);
  EXPECT_EQ(Board::Load32(kRecord + 76), 0x40000000u);
}

// The linked classes give the records' words: the fixed part of an
// instance (the fields of the class and of every class it inherits from) is
// its record.
TEST(PackageClusterRecordsTest, TheLinkedClassesGiveEachRecordItsWords) {
  struct Case {
    uint32_t classNumber;
    // In bytes, as the record's field list gives it; the class side counts words.
    uint32_t size;
    uint32_t superclass;  // one it names itself
  };
  // The rows form one chain: 1336 names 1307, which names 1306, which names 1309, which names
  // 1315. The sizes grow along it from 76 to 104, 188 and 204 bytes, or 19, 26, 47 and 51 words.
  const Case cases[] = {
      {1309, PersistentClusterFields::size, 1315},
      {1306, PackageClusterFields::size, 1309},
      {1307, CodePackageClusterFields::size, 1306},
      {1336, SystemPackageClusterFields::size, 1307},
  };
  for (const Case& c : cases) {
    const LinkedSystemClass* linked = FindLinkedSystemClass(ClassNumber(c.classNumber));
    // An ASSERT, because the next checks dereference the pointer. It ends the whole test, so the
    // later rows are not tried after a class that cannot be found.
    ASSERT_NE(linked, nullptr) << c.classNumber;
    // The fixed format has one entry per four-byte word, inherited fields included; class 1336
    // needs 51 entries to match the 204 bytes.
    EXPECT_EQ(4 * linked->fixedFormat.size(), c.size) << c.classNumber;
    // Searches the list of immediate superclasses, so the expected class may stand at any position
    // and others may stand beside it.
    EXPECT_NE(std::find(linked->immediate.begin(), linked->immediate.end(), c.superclass), linked->immediate.end())
        << c.classNumber;
  }
}

}  // namespace
