// A package as a cluster: the cluster block written out by hand, the
// order of its locators and blocks, its page directory entries, and the
// dates of its contents object.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BlockLayoutHarness.h"
#include "HeapUnits.h"
#include "LinkerInputs.h"
#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Linker/LinkClock.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/Locators.h"
#include "Tools/CommonTools/Linker/ExportTableObject.h"
#include "Tools/CommonTools/Linker/PackageDataObject.h"
#include "Tools/CommonTools/Linker/StaticObjectNameDictionaryObject.h"
#include "Tools/CommonTools/Linker/ValueTableObject.h"
#include "Tools/CommonTools/Linker/PackageClusterLayout.h"
#include "Tools/CommonTools/Linker/RequiredClasses.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/WebBytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Loads the class fixtures into a segment for each test. Most tests then build a package of their
// own on the stack, so its lists and ranges hold just what the test puts in.
class PackageClusterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loadCompiledFiles(segment, {classFixture("System.x"), classFixture("Mail.x")});
    segment.findRequiredClasses("None");
    ASSERT_FALSE(toolRun().errorReported);
  }

  // A missing class is recorded as a failure, but the test goes on with the null pointer, so look
  // for this message first when a later line crashes.
  LinkedClass* Class(const char* name) {
    LinkedClass* found = nullptr;
    forEachItem(segment.classes, [&](ClassDescriptor* item) {
      if (!found && std::strcmp(item->displayName(), name) == 0) found = item->asLinkedClass();
    });
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  uint32_t ClassNumber(RequiredClass which) { return requiredClass(which)->getNumber(); }

  // Without words the object gets no field data at all. The fixture owns the object; packages are
  // handed the bare pointer.
  LinkedObject* NewObject(LinkedPackage& package, const char* name, const Bytes& words = {}) {
    auto* object = new LinkedObject(&package, Class("Object"), name);
    if (!words.empty()) object->setFieldWords(words.data(), static_cast<uint32_t>(words.size()));
    made.emplace_back(object);
    return object;
  }

  LinkerSegment segment;
  std::vector<std::unique_ptr<LinkedObject>> made;
};

// The contents after the block header; the header's length word.
Bytes ContentsOf(const Bytes& block) { return Bytes(block.begin() + 8, block.end()); }
// Puts the word together high byte first whatever the heap order is, because the frozen header is
// big-endian in both.
uint32_t LengthWordOf(const Bytes& block) {
  return uint32_t(block[4]) << 24 | uint32_t(block[5]) << 16 | uint32_t(block[6]) << 8 | block[7];
}

TEST_F(PackageClusterTest, APackageWithoutCodeIsAPlainClusterOfItsName) {
  for (bool bigEndian : {true, false}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    LinkedPackage mail("Mail");
    // Locators 64 to 103 take up pages 2 and 3 at 32 locators to a page. These are the 2 and the 3
    // among the expected words.
    mail.firstLocatorIndex = 64;
    mail.locatorCount = 40;
    EXPECT_EQ(mail.clusterClass(), RequiredClass::packageCluster);
    EXPECT_EQ(mail.classNumber(), ClassNumber(RequiredClass::packageCluster));
    // The name part is the name with a closing zero, rounded up to 4 bytes: "Mail" needs 5 and so
    // takes 8.
    EXPECT_EQ(mail.blockLength(), 112u) << "104 and a name part of 8";
    BlockLayoutHarness harness(segment, bigEndian);
    Bytes block = harness.emitBlock(mail);
    EXPECT_EQ(LengthWordOf(block), 112u);
    std::vector<HeapUnit> expected = {B(0x40), B(0), B(0), B(0), W(0), W(2), W(3), W(0xFFFFFFFF)};
    for (int i = 0; i < 6 + 3 + 2 + 3; ++i) expected.push_back(W(0));
    // The word at offset 96 tells the heap's byte order, 1 for big-endian and 2 for little-endian,
    // so it differs in value and not only in the order of its bytes.
    for (HeapUnit unit : {B(0), B(0), B(0), B(0), W(0), W(0), W(0), W(0), W(bigEndian ? 1u : 2u), W(0)})
      expected.push_back(unit);
    for (char c : std::string("Mail")) expected.push_back(B(static_cast<uint8_t>(c)));
    for (int i = 0; i < 4; ++i) expected.push_back(B(0));
    EXPECT_EQ(ContentsOf(block), Laid(expected, bigEndian)) << "the cluster number counts the blocks of the run";
  }
}

TEST_F(PackageClusterTest, TheClusterClassFollowsWhatThePackageHolds) {
  struct Row {
    const char* name;
    bool classes, patches;
    RequiredClass cluster;
    uint32_t length;
  };
  // A package with classes adds 84 bytes to the 104, and patches add 8 more: 104 + 84 + 8 for the
  // name is 196, then 204. "Abc" with its zero fits in 4 bytes, "Notes" needs 8. System gets its
  // own class by its name, although it holds classes just as the second row does.
  const Row rows[] = {{"Mail", false, false, RequiredClass::packageCluster, 112},
                      {"Mail", true, false, RequiredClass::codePackageCluster, 196},
                      {"Mail", true, true, RequiredClass::patchPackageCluster, 204},
                      {"Notes", false, false, RequiredClass::packageCluster, 104 + 8},
                      {"Abc", false, false, RequiredClass::packageCluster, 104 + 4},
                      {"System", true, false, RequiredClass::systemPackageCluster, 204 + 8}};
  for (const Row& row : rows) {
    LinkedPackage package(row.name);
    if (row.classes) package.classes.push_back(Class("Counter"));
    // A null entry is enough, since only whether the list is empty counts; neither clusterClass
    // nor blockLength may look into the patches.
    if (row.patches) package.patches.push_back(nullptr);
    EXPECT_EQ(package.clusterClass(), row.cluster) << row.name;
    EXPECT_EQ(package.blockLength(), row.length) << row.name;
  }
}

TEST_F(PackageClusterTest, ACodeClusterCarriesItsNumberRanges) {
  LinkedPackage mail("Mail");
  mail.classes.push_back(Class("Counter"));
  mail.classRange = {5, 7};
  mail.operationRange = {40, 49};
  mail.intrinsicRange = {3, 3};
  BlockLayoutHarness harness(segment, true);
  Bytes contents = ContentsOf(harness.emitBlock(mail));
  ASSERT_EQ(contents.size(), 196u);
  std::vector<HeapUnit> code = {B(0), B(0), H(0)};
  for (int i = 0; i < 8; ++i) code.push_back(W(0));
  // Each range is written as its first number, a zero and a count: 5 to 7 becomes 5, 0, 3, and 40
  // to 49 becomes 40, 0, 10. The third group stays zero because that range was not set, and 3 to 3
  // counts as 1.
  for (HeapUnit unit : {W(5), W(0), W(3), W(40), W(0), W(10), W(0), W(0), W(0), W(3), W(0), W(1)})
    code.push_back(unit);
  // The code part follows the 104 common bytes and is 4 + 8 * 4 + 12 * 4 = 84 bytes long, up to
  // 188. The last 8 bytes are the name.
  EXPECT_EQ(Bytes(contents.begin() + 104, contents.begin() + 188), Laid(code, true));
}

// Compiled code finds nothing at number 6, yet the locators of a class range must stay in step
// with the numbers, so the gap gets an empty locator and a placeholder among the blocks.
TEST_F(PackageClusterTest, AMissingClassNumberIsAnEmptyLocatorAndADeletedPlaceholder) {
  LinkedPackage mail("Mail");
  LinkedClass* five = Class("Counter");
  LinkedClass* seven = Class("Tally");
  five->setNumber(5);
  seven->setNumber(7);
  mail.classes = {five, seven};
  mail.classRange = {5, 7};
  LinkedObject* note = NewObject(mail, "Main.note", Bytes(4));
  mail.objects.push_back(note);

  BlockLayoutHarness harness(segment, true);
  allocatePackageLocators(mail, segment, harness.web);
  EXPECT_EQ(mail.firstLocatorIndex, 0u);
  EXPECT_EQ(mail.locatorIndex, 0u);
  EXPECT_EQ(five->locatorIndex, 1u);
  EXPECT_EQ(seven->locatorIndex, 3u) << "class 6 has an empty locator";
  EXPECT_EQ(note->locatorIndex, 4u);
  // The count takes in the empty locator of class 6 but not the padding up to index 32.
  EXPECT_EQ(mail.locatorCount, 5u);
  EXPECT_EQ(mail.firstCompiledLocator, five);
  EXPECT_EQ(nextLocatorIndex(), 32u) << "padded to a whole page";
  Bytes locators = WebBytes(harness.web);
  ASSERT_EQ(locators.size(), 32u * 8);
  // The empty locator has index 2 and so lies at bytes 16 to 24.
  EXPECT_EQ(Bytes(locators.begin() + 16, locators.begin() + 24), Laid({W(kEmptyLocatorBits), W(0)}, true));

  ByteWebPosition blocksStart;
  harness.web.markPosition(blocksStart);
  BlockContext context;
  emitPackageBlocks(mail, segment, harness.web, context);
  // The 32 locators of 8 bytes come before the blocks, so their 256 bytes are taken off the total
  // to get the length of the blocks.
  Bytes blocks = harness.bytesOf(blocksStart, harness.web.bytesWritten() - 32 * 8);
  // The cluster, class 5's block, the placeholder, class 7's block.
  uint32_t afterFive = 8 + mail.blockLength() + 8 + five->blockLength();
  // Both blocks have an 8-byte header that blockLength leaves out, and in a package the next entry
  // starts on a multiple of 4.
  afterFive = (afterFive + 3) & ~3u;
  ASSERT_GT(blocks.size(), afterFive + 4);
  EXPECT_EQ(Bytes(blocks.begin() + afterFive, blocks.begin() + afterFive + 4), Laid({F(kFrozenDeletedLocatorWord)}, true));
  // The placeholder is a single word without a length, so the header of class 7's block starts 4
  // bytes after it.
  EXPECT_EQ(LengthWordOf(Bytes(blocks.begin() + afterFive + 4, blocks.end())), seven->blockLength());
}

// The cluster takes locator 64 and the six objects 65 to 70. The next free index is then 96, the
// start of the following page.
TEST_F(PackageClusterTest, ThePackageLocatorsStartOnAPageAndArePaddedToTheNext) {
  LinkedPackage mail("Mail");
  std::vector<LinkedObject*> objects;
  for (int i = 0; i < 6; ++i) mail.objects.push_back(NewObject(mail, ("Main.o" + std::to_string(i)).c_str()));
  BlockLayoutHarness harness(segment, true);
  harness.skipToLocator(64);
  allocatePackageLocators(mail, segment, harness.web);
  EXPECT_EQ(mail.firstLocatorIndex, 64u);
  EXPECT_EQ(mail.locatorCount, 7u);
  EXPECT_EQ(mail.objects.back()->locatorIndex, 70u);
  EXPECT_EQ(nextLocatorIndex(), 96u);
}

TEST_F(PackageClusterTest, PageDirectoryEntriesChainThePackagesPages) {
  struct Row {
    uint32_t first, count;
    std::vector<HeapUnit> entries;
  };
  // An entry is seven units long. The two halfwords before the last word are the next and the
  // previous page, with 0xFFFF for none: 40 locators give page 2, followed by 3, and page 3,
  // preceded by 2. The last word refers to the page's first locator, 0x80000001 | 8 * 64 =
  // 0x80000201 and then 0x80000301 for locator 96.
  const Row rows[] = {
      {64, 7, {W(0), H(0x6000), B(0), B(0xFF), H(0xFFFF), H(0xFFFF), W(0x80000201)}},
      {64,
       40,
       {W(0), H(0xE000), B(0), B(0xFF), H(3), H(0xFFFF), W(0x80000201), W(0), H(0x6000), B(0), B(0xFF), H(0xFFFF),
        H(2), W(0x80000301)}},
  };
  for (const Row& row : rows)
    for (bool bigEndian : {true, false}) {
      LinkedPackage mail("Mail");
      mail.firstLocatorIndex = row.first;
      mail.locatorCount = row.count;
      ByteWeb web(bigEndian ? 1 : 0);
      emitPageDirectoryEntries(mail, web);
      EXPECT_EQ(WebBytes(web), Laid(row.entries, bigEndian)) << row.count;
      // Dividing by the seven units of an entry gives the number of pages, and one position has to
      // be kept for each.
      EXPECT_EQ(mail.pageDirectoryPositions.size(), row.entries.size() / 7);
    }
}

TEST_F(PackageClusterTest, TheContentsObjectTakesTheLinksDateWhereItHasNone) {
  setLinkClock(946684810);  // 2000-01-01 00:00:10 UTC
  struct Row {
    bool bigEndian;
    std::vector<HeapUnit> before, after;
  };
  // A date is a pair of words, the day as a Modified Julian Date and the milliseconds within it:
  // 2000-01-01 is day 51544, and 10 seconds are 10000. A pair is filled only when both its words
  // are zero, so 0, 5 stays as it is. The fifth word of the first row lies beyond the two dates
  // and must not change.
  const Row rows[] = {
      {true, {W(0), W(0), W(0), W(0), W(9)}, {W(51544), W(10000), W(51544), W(10000), W(9)}},
      {false, {W(0), W(0), W(0), W(0)}, {W(51544), W(10000), W(51544), W(10000)}},
      {true, {W(1), W(2), W(3), W(4)}, {W(1), W(2), W(3), W(4)}},
      {true, {W(0), W(5), W(0), W(0)}, {W(0), W(5), W(51544), W(10000)}},
  };
  for (const Row& row : rows) {
    LinkedPackage mail("Mail");
    LinkedObject* contents = NewObject(mail, "Main.contents", Laid(row.before, row.bigEndian));
    // The stamp has to follow the byte order marked on the object, not that of any heap, as no
    // image has been laid out here.
    contents->objectFlags = row.bigEndian ? kDataIsBigEndian : 0;
    mail.objectDictionary.add("Main.contents", contents);
    stampPackageContentsDates(mail);
    EXPECT_EQ(Bytes(contents->data, contents->data + contents->dataLength), Laid(row.after, row.bigEndian));
  }
  // The fixed clock would otherwise last into later tests. A reading after the year 2000 shows
  // that the real time is back.
  resetLinkClock();
  EXPECT_GT(linkClockSeconds(), 946684810);
}

TEST_F(PackageClusterTest, TheClusterRefersToItsSpecialObjectsAndContents) {
  linkSettings().pointersAsHandles = true;
  linkSettings().absoluteRAMAddress = 0;
  // Takes the segment's own Mail instead of a new package, because the references under test lead
  // to its special objects.
  LinkedPackage* mail = segment.packageNamed("Mail")->asLinkedPackage();
  segment.findRequiredClasses("Mail");
  LinkedObject* contents = NewObject(*mail, "Main.contents", Bytes(16));
  mail->objectDictionary.add("Main.contents", contents);
  mail->objects.push_back(contents);
  BlockLayoutHarness harness(segment, true);
  // The locators have to be handed out before patching, as every handle checked below is worked
  // out from a locator index.
  allocatePackageLocators(*mail, segment, harness.web);
  Bytes block = harness.emitBlock(*mail);
  testsupport::OutputCapture capture;
  mail->patchReferences(segment);
  EXPECT_EQ(capture.text(), "");
  // Handles from address 0: 8 × index + 4.
  auto handle = [](HeapLocatorDescriptor* item) { return 8 * item->locatorIndex + 4; };
  Bytes now = WebBytes(harness.web);
  // The cluster is the last thing in the web, so its start is counted back from the end, and the 8
  // header bytes are skipped. The bytes are read again after patching, since block still holds the
  // ones from before.
  size_t start = now.size() - block.size() + 8;
  auto wordAt = [&](size_t offset) {
    return uint32_t(now[start + offset]) << 24 | uint32_t(now[start + offset + 1]) << 16 |
           uint32_t(now[start + offset + 2]) << 8 | now[start + offset + 3];
  };
  EXPECT_EQ(wordAt(56), handle(mail->specialObjects->nameDictionary));
  EXPECT_EQ(wordAt(60), handle(mail->specialObjects->valueTable));
  EXPECT_EQ(wordAt(80), handle(mail->specialObjects->packageData));
  EXPECT_EQ(wordAt(84), handle(contents));
  EXPECT_EQ(wordAt(88), handle(mail->specialObjects->exportTable));
  EXPECT_EQ(wordAt(100), handle(mail->firstCompiledLocator));

  // A package without a contents object is reported by name. The block has to be emitted first
  // here too, since patching writes into it.
  LinkedPackage bare("Bare");
  bare.firstCompiledLocator = contents;
  harness.emitBlock(bare);
  capture.text();
  testsupport::OutputCapture second;
  bare.patchReferences(segment);
  EXPECT_EQ(second.text(), "Error: can not find package contents object for package Bare\n");
}

}  // namespace
