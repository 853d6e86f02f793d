// The special objects of a linked package: which are made and in what
// order, and the bytes of the name tables, the import information and the
// page directory, written out by hand in both image forms and heap orders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinkerInputs.h"
#include "ObjectLayoutHarness.h"
#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Linker/BufferObject.h"
#include "Tools/CommonTools/Linker/CliqueNameTableObject.h"
#include "Tools/CommonTools/Linker/IntegerListObject.h"
#include "Tools/CommonTools/Linker/LinkedIndexical.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/Locators.h"
#include "Tools/CommonTools/Linker/ObjectListObject.h"
#include "Tools/CommonTools/Linker/PackageDataObject.h"
#include "Tools/CommonTools/Linker/PackageSpecialObjects.h"
#include "Tools/CommonTools/Linker/PageDirectoryObject.h"
#include "Tools/CommonTools/Linker/PristineLookupTableObject.h"
#include "Tools/CommonTools/Linker/StaticObjectNameDictionaryObject.h"
#include "Tools/CommonTools/Linker/StringList.h"
#include "Tools/CommonTools/Linker/TextHeapObject.h"
#include "Tools/CommonTools/Linker/TextObject.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// Makes the linker's own objects for a package and compares their emitted blocks with units
// written out by hand. A block test places objects in a harness, emits them, and calls patch
// before reading any block that holds references. ReferenceTo(form, n) means the object placed
// n-th, counted from 0, so the order of the place calls is part of the expected bytes. Laid puts
// the hand-written units into the byte order under test. ExpectSet covers the other question,
// which objects a package gets and in what order, from rows of class and name.
struct Expected {
  const char* className;
  const char* name;
};

void ExpectSet(const PackageSpecialObjects& set, const std::vector<Expected>& expected) {
  // Must be an ASSERT: the loop runs to the expected size and would read past the end of a shorter
  // set.
  ASSERT_EQ(set.all.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(std::string(set.all[i]->className()), expected[i].className);
    EXPECT_EQ(std::string(set.all[i]->displayName()), expected[i].name);
    // The objects of a set all share one owner.
    EXPECT_EQ(set.all[i]->owner, set.all[0]->owner);
  }
}

// The order counts, since ExpectSet compares position by position. The patch lists, where there
// are any, come after these twelve.
const std::vector<Expected> kTwelve = {
    {"PristineLookupTable", ""},
    {"TextHeap", ""},
    {"StaticObjectNameDictionary", ""},
    {"ObjectValueHashTable", ""},
    {"DataList", ""},
    {"ObjectList", "SharedObjectList"},
    {"PackageData", ""},
    {"PackageExportTable", ""},
    {"PackageExportHashEntries", ""},
    {"CliqueNameTable", ""},
    {"Text", "MissingImportNames"},
    {"ObjectList", "MissingImportIndexicals"},
};

class SpecialObjectsTest : public ObjectLayoutTest {};

TEST_F(SpecialObjectsTest, EveryLinkedPackageGetsItsSetInTheTablesOrder) {
  // The fixtures hold a patch: both patch lists follow.
  std::vector<Expected> fourteen = kTwelve;
  // Replacement comes before augmentation, and both lists are made even though the fixtures hold a
  // single patch.
  fourteen.push_back({"DenseObjectList", "ReplacementPatchList"});
  fourteen.push_back({"DenseObjectList", "AugmentationPatchList"});
  for (const char* name : {"System", "Mail"}) {
    SCOPED_TRACE(name);
    // Stops before the dereference below when a package has no set.
    ASSERT_NE(Package(name)->specialObjects, nullptr);
    ExpectSet(*Package(name)->specialObjects, fourteen);
  }

  // Without patches, no patch lists; in a package link only that package.
  linkSettings() = LinkSettings();
  // A segment of its own, loaded without Mail.x and so without the patch: System gets just the
  // twelve.
  LinkerSegment systemOnly;
  loadCompiledFiles(systemOnly, {classFixture("System.x")});
  // Null names no single package, so System gets its set here. With "Mail" given below, System
  // goes without one.
  systemOnly.findRequiredClasses(nullptr);
  ASSERT_FALSE(toolRun().errorReported);
  const PackageSpecialObjects& set = *systemOnly.packageNamed("System")->asLinkedPackage()->specialObjects;
  ExpectSet(set, kTwelve);
  EXPECT_EQ(set.replacementPatchList, nullptr);
  EXPECT_EQ(set.augmentationPatchList, nullptr);

  LinkerSegment mailLink;
  loadCompiledFiles(mailLink, {classFixture("System.x"), classFixture("Mail.x")});
  mailLink.findRequiredClasses("Mail");
  EXPECT_EQ(mailLink.packageNamed("System")->asLinkedPackage()->specialObjects, nullptr);
  EXPECT_NE(mailLink.packageNamed("Mail")->asLinkedPackage()->specialObjects, nullptr);
}

TEST_F(SpecialObjectsTest, TheNamesOfAPackagesObjects) {
  LinkedPackage* mail = Package("Mail");
  const PackageSpecialObjects& set = *mail->specialObjects;
  for (const ImageForm& form : kImageForms) {
    SCOPED_TRACE(form.name);
    LinkedObject* a = NewObject("Counter", "Main.a", Bytes(4), u"A");
    LinkedObject* unnamed = NewObject("Counter", "Main.b", Bytes(4));
    LinkedObject* xy = NewObject("Counter", "Main.c", Bytes(4), u"XY");
    mail->objects = {a, unnamed, xy};
    // A new harness for each form, so places count from 0 again and the same expected numbers hold
    // in every round.
    ObjectLayoutHarness layout(segment, form.system, form.bigEndian);
    for (LinkedObject* each : mail->objects) layout.place(*each);
    // The three objects hold places 0 to 2, so these take 3, 4 and 5 in this order. The numbers
    // return as the last argument of the headers and in the dictionary's references.
    std::vector<SpecialObject*> tables = {set.pristineLookupTable, set.textHeap, set.nameDictionary};
    for (SpecialObject* each : tables) layout.place(*each);
    for (SpecialObject* each : tables) layout.emit(*each);
    layout.patch();
    // One zero word, then each name as a halfword count and its characters. That makes 4 + 2 * 5 =
    // 14 bytes; the object without a name adds nothing.
    EXPECT_EQ(layout.block(*set.textHeap),
              Laid(layout.header(14, 0, kFrozen | 1350, 4) +
                       std::vector<HeapUnit>{W(0), HB(1), HB('A'), HB(2), HB('X'), HB('Y')},
                   form.bigEndian));
    // One halfword per object, counting halfwords from behind the heap's zero word. "A" starts at
    // 0 and takes two with its count, so "XY" starts at 2. 0xFFFF stands for no name.
    EXPECT_EQ(
        layout.block(*set.pristineLookupTable),
        Laid(layout.header(6, 0, kFrozen | 1357, 3) + std::vector<HeapUnit>{HB(0), H(0xFFFF), HB(2)}, form.bigEndian));
    // References to the lookup table at 3, the heap at 4 and the package's first object at 0, then
    // the number of objects, 3.
    EXPECT_EQ(
        layout.block(*set.nameDictionary),
        Laid(layout.header(16, kHasReferences, kFrozen | 1317, 5) +
                 std::vector<HeapUnit>{W(ReferenceTo(form, 3)), W(ReferenceTo(form, 4)), W(ReferenceTo(form, 0)), W(3)},
             form.bigEndian));

    // Without a name among them: one zero word, every offset none.
    mail->objects = {unnamed, unnamed};
    // The tables follow the package's present objects, not those it had before: after the list is
    // replaced by two entries, the lookup table has two offsets instead of three. Nothing needs
    // placing, as neither table holds a reference.
    ObjectLayoutHarness again(segment, form.system, form.bigEndian);
    again.emit(*set.textHeap);
    again.emit(*set.pristineLookupTable);
    EXPECT_EQ(again.contents(*set.textHeap), Laid({W(0)}, form.bigEndian));
    EXPECT_EQ(again.contents(*set.pristineLookupTable), Laid({H(0xFFFF), H(0xFFFF)}, form.bigEndian));
  }
  EXPECT_FALSE(toolRun().errorReported);
}

TEST_F(SpecialObjectsTest, ImportsAreNamedAndListedWithTheirIndexicals) {
  InterfaceDescriptor shop("Shop", ""), mail("Mail", ""), fax("Fax", "");
  LinkedIndexical mailbox(Package("Mail"), "iMailbox");
  LinkedPackage importing("Shop");
  importing.entries.append(new PackageEntry(&importing, kDefinesInterface, &shop, nullptr));
  importing.entries.append(new PackageEntry(&importing, kImportsInterface, &mail, &mailbox));
  // A weak import shows up in neither table: the expected names hold one line, "Mail\n", and the
  // list one reference. The interface the package defines itself is left out as well.
  importing.entries.append(new PackageEntry(&importing, kImportsInterfaceWeakly, &fax, nullptr));
  makeSpecialObjects(importing, false);
  // A package without entries gives the empty forms: a text of length 0 and a list whose header
  // counts 0 elements.
  LinkedPackage nothing("Alone");
  makeSpecialObjects(nothing, false);

  struct Case {
    LinkedPackage* package;
    std::string names;
    std::vector<HeapUnit> indexicals;
  };
  for (const ImageForm& form : kImageForms) {
    SCOPED_TRACE(form.name);
    // The low part of the list header is the count, 1 or 0. Reference 3 is the indexical's place,
    // so it depends on mailbox being placed fourth below.
    Case cases[] = {{&importing, "Mail\n", {W(0x0D000001), W(ReferenceTo(form, 3))}}, {&nothing, "", {W(0x0D000000)}}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.package->displayName());
      const PackageSpecialObjects& set = *c.package->specialObjects;
      ObjectLayoutHarness layout(segment, form.system, form.bigEndian);
      layout.place(*set.packageData);              // 0
      layout.place(*set.missingImportNames);       // 1
      layout.place(*set.missingImportIndexicals);  // 2
      layout.place(mailbox);                       // 3
      for (SpecialObject* each :
           std::vector<SpecialObject*>{set.packageData, set.missingImportNames, set.missingImportIndexicals})
        layout.emit(*each);
      layout.patch();
      uint32_t length = static_cast<uint32_t>(c.names.size());
      // Each name ends in a newline, which the length includes: "Mail\n" is 5.
      EXPECT_EQ(layout.block(*set.missingImportNames),
                Laid(layout.header(length, 0, kFrozen | 251, 1) + Characters(c.names), form.bigEndian));
      // The header word counts too: 8 bytes with one import, 4 with none.
      uint32_t listLength = 4 * static_cast<uint32_t>(c.indexicals.size());
      // A list of its header alone holds nothing to relocate, so it must not carry the reference
      // flag.
      uint32_t hasElements = c.indexicals.size() > 1 ? kHasReferences : 0;
      EXPECT_EQ(layout.block(*set.missingImportIndexicals),
                Laid(layout.header(listLength, kExtraIsList | hasElements, kFrozen | kFrozenExtraIsList | 20, 2) +
                         c.indexicals,
                     form.bigEndian));
      // Three words and four single bytes make 16. The second and third words refer to places 1
      // and 2, the names and the list, even when both are empty.
      EXPECT_EQ(layout.block(*set.packageData),
                Laid(layout.header(16, kHasReferences, kFrozen | 1356, 0) +
                         std::vector<HeapUnit>{W(0), W(ReferenceTo(form, 1)), W(ReferenceTo(form, 2)), B(0x80), B(0),
                                               B(0), B(0)},
                     form.bigEndian));
    }
  }
}

TEST_F(SpecialObjectsTest, TheCliqueNameTableStoresEachNameOnceAfterItsLength) {
  CliqueNameTableObject& names = *Package("Mail")->specialObjects->cliqueNameTable;
  // The result is the name's offset, and each name takes one byte more than its length: "Mail"
  // fills 0 to 4, so "Box" starts at 5 and the next name at 9.
  EXPECT_EQ(names.addName("Mail"), 0u);
  EXPECT_EQ(names.addName("Box"), 5u);
  EXPECT_EQ(names.addName("Mail"), 0u) << "stored once";
  std::string longest(255, 'n');
  EXPECT_EQ(names.addName(longest.c_str()), 9u);
  EXPECT_FALSE(toolRun().errorReported);
  for (bool bigEndian : {true, false}) {
    ObjectLayoutHarness layout(segment, false, bigEndian);
    layout.emit(names);
    // The length counts two zero words ahead of the names, 8 bytes, then 9 for "Mail" and "Box"
    // and 256 for the longest name with its length byte. Offsets given by addName start behind
    // those two words.
    EXPECT_EQ(layout.block(names), Laid(std::vector<HeapUnit>{F(kFrozen | 1312), F(8 + 9 + 256), W(0), W(0), B(4)} +
                                            Characters("Mail") + std::vector<HeapUnit>{B(3)} + Characters("Box") +
                                            std::vector<HeapUnit>{B(255)} + Characters(longest),
                                        bigEndian));
  }

  // A length byte cannot hold 256: the name is refused, and nothing after
  // it shifts.
  std::string tooLong = "I" + std::string(255, 'x');
  testsupport::OutputCapture capture;
  // 0 is also the offset of "Mail", so the result alone does not show a refusal; the error flag
  // does.
  EXPECT_EQ(names.addName(tooLong.c_str()), 0u);
  EXPECT_EQ(capture.text(),
            "Error: the name of interface " + tooLong + " has 256 characters; an exported name can have at most 255\n");
  EXPECT_TRUE(toolRun().errorReported);
  EXPECT_EQ(names.blockLength(), 8u + 9 + 256);
  // Gets the offset 265 where the refused name would have begun, which shows that no part of it
  // was stored.
  EXPECT_EQ(names.addName("Next"), 9u + 256);
}

TEST_F(SpecialObjectsTest, AStringListCountsEachNameWithOneByteMore) {
  StringList list;
  EXPECT_EQ(list.addName("ab"), 0u);
  // "ab" takes 3 bytes, so the empty name starts at 3 and still takes 1, which puts "c" at 4. With
  // its 2 bytes the total is 6. The repeated "ab" gets its old offset and adds nothing.
  EXPECT_EQ(list.addName(""), 3u);
  EXPECT_EQ(list.addName("ab"), 0u);
  EXPECT_EQ(list.addName("c"), 4u);
  EXPECT_EQ(list.byteTotal(), 6u);
  EXPECT_EQ(list.getNames().size(), 3u);
}

TEST_F(SpecialObjectsTest, BitSetsNameBuffersAndIntegerLists) {
  LinkedPackage* mail = Package("Mail");
  BufferObject none(mail, nullptr, 0), nine(mail, nullptr, 9);
  // Nine bits round up to two bytes. Bits 0 and 3 give 0x09, bits 8 and 9 give 0x03: 9 still fits
  // in the second byte, while 16 lies outside and is ignored.
  for (uint32_t bit : {0u, 3u, 8u, 9u, 16u}) nine.setBit(bit);
  StringList names;
  names.addName("ab");
  names.addName("");
  BufferObject namesBuffer(mail, nullptr, names);
  // Added after the buffer was made, yet "c" appears in the emitted bytes. The buffer reads the
  // list later, so the list has to stay alive until then.
  names.addName("c");
  IntegerListObject integers(mail, nullptr, 3);
  // Elements count from 1. Settings at 0 and 4 fall outside the three and change nothing, and
  // element 2, never set, comes out as 0.
  integers.setElement(1, 7);
  integers.setElement(3, 0x01020304);
  integers.setElement(0, 5);
  integers.setElement(4, 5);
  for (bool bigEndian : {true, false}) {
    ObjectLayoutHarness layout(segment, false, bigEndian);
    for (HeapDescriptor* each : std::vector<HeapDescriptor*>{&none, &nine, &namesBuffer, &integers}) layout.emit(*each);
    EXPECT_EQ(layout.block(none), Laid({F(kFrozen | 35), F(0)}, bigEndian));
    EXPECT_EQ(layout.block(nine), Laid({F(kFrozen | 35), F(2), B(0x09), B(0x03)}, bigEndian));
    EXPECT_EQ(layout.block(namesBuffer),
              Laid({F(kFrozen | 35), F(6), B('a'), B('b'), B(0), B(0), B('c'), B(0)}, bigEndian));
    // The header word 0x04000003 holds the count 3 in its low part. With the three elements it
    // makes the 16 bytes of the length.
    EXPECT_EQ(
        layout.block(integers),
        Laid({F(kFrozen | kFrozenExtraIsList | 693), F(16), W(0x04000003), W(7), W(0), W(0x01020304)}, bigEndian));
  }
}

TEST_F(SpecialObjectsTest, ThePageDirectoryHasAnEntryForEveryPageOfEachPackage) {
  struct Case {
    // Each page of 32 locators, even one just begun, takes an entry of 16 bytes: 32 locators give
    // 16, 33 give 32, and none give an empty directory.
    uint32_t locators;
    uint32_t length;
  } cases[] = {{0, 0}, {1, 16}, {32, 16}, {33, 32}, {96, 48}};
  LinkedPackage first("First"), second("Second");
  PageDirectoryObject directory({&first, &second});
  for (const Case& c : cases) {
    // The counter is shared state outside the directory, and blockLength follows it, so each case
    // starts it afresh.
    resetLocatorCounter();
    for (uint32_t i = 0; i < c.locators; ++i) takeLocatorIndex();
    EXPECT_EQ(directory.blockLength(), c.length) << c.locators;
  }

  // The first package takes two pages, the second ends at index 70.
  first.firstLocatorIndex = 0;
  first.locatorCount = 40;
  second.firstLocatorIndex = 64;
  second.locatorCount = 7;
  ObjectLayoutHarness layout(segment, true, false);
  layout.place(first);
  layout.place(second);
  layout.place(directory);
  while (nextLocatorIndex() < 96) takeLocatorIndex();  // the rest of the three pages
  layout.emit(directory);
  layout.patch();
  // Lays out one 16-byte entry. The fields next and previous are page numbers within the same
  // package, with 0xFFFF for none.
  auto entry = [](uint32_t cluster, uint32_t flags, uint32_t next, uint32_t previous, uint32_t source) {
    return std::vector<HeapUnit>{W(cluster), H(flags), B(0), B(0xFF), H(next), H(previous), W(source)};
  };
  // Pages 0 and 1 point at each other and share the first package's cluster word; page 2 stands
  // alone with 0xFFFF on both sides. The top flag bit is set in entry 0 only, not on the first
  // page of every package. The source word grows by 0x100 from page to page.
  EXPECT_EQ(layout.contents(directory),
            Laid(entry(0x80000001, 0xE000, 1, 0xFFFF, 0x80000001) + entry(0x80000001, 0x6000, 0xFFFF, 0, 0x80000101) +
                     entry(0x80000009, 0x6000, 0xFFFF, 0xFFFF, 0x80000201),
                 false));
}

}  // namespace
