// The blocks of linked classes: the unlinked, pre-linked and abbreviated
// layouts with their headers, ancestor lists, mixin tables and field
// formats, and the code words of scripted and native methods once the
// blocks are placed; against bytes written out by hand in both forms of
// the image and both heap byte orders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "BlockLayoutHarness.h"
#include "HeapUnits.h"
#include "LinkerInputs.h"
#include "RecordingObjectFile.h"
#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Linker/ClassBlockWriter.h"
#include "Tools/CommonTools/Linker/ClassWordFormats.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkedMethod.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/Locators.h"
#include "Tools/CommonTools/Linker/MethodListWriter.h"
#include "Tools/CommonTools/Linker/RequiredClasses.h"
#include "Tools/CommonTools/ObjectFiles/NativeObjectFile.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/WebBytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The System fixture's numbers.
constexpr uint32_t kObject = 1;
// The expected bytes are built from these numbers, which belong to the System fixture; the first
// test below compares them with what the segment finds, so a renumbered fixture shows there first.
constexpr uint32_t kClassWithFields = 1302;
constexpr uint32_t kUnlinkedClassWithInstances = 1303;
constexpr uint32_t kUnlinkedScriptClass = 1304;
// The numbers the tests give Mail's classes.
const struct {
  const char* name;
  uint32_t number;
} kMailNumbers[] = {{"MailView", 401}, {"Button", 402},    {"Counter", 403}, {"Mailbox", 404}, {"Triple", 405},
                    {"Quintet", 406},  {"Flags", 407},     {"Shape", 408},   {"Printable", 409}, {"Report", 410},
                    {"Wide255", 411},  {"Wide256", 412},  {"Tally", 413}};
// These two repeat entries of the table above for use in expected bytes, and have to change
// together with it.
constexpr uint32_t kCounter = 403;
constexpr uint32_t kPrintable = 409;

// Local references to the locators of these indices.
constexpr uint32_t Local(uint32_t index) { return 0x80000001 | 8 * index; }

struct Form {
  bool system;
  bool bigEndian;
};
const Form kForms[] = {{true, true}, {true, false}, {false, true}, {false, false}};

std::string FormName(const Form& form) {
  return std::string(form.system ? "system image" : "package") + (form.bigEndian ? ", big-endian" : ", little-endian");
}

// Each test starts from a fresh segment holding both fixtures and a written object file. The usual
// course is Use to choose the form, then a harness, then placeClass to give the class its
// locators, and at last emitClass, whose bytes are compared with a list of heap units.
class ClassBlocksTest : public ::testing::Test {
  // Public: the cases of a table reach the fixture through it.
 public:
  void SetUp() override {
    WriteScriptObjects();
    // The object file has to be written before this load. The search for the required classes
    // follows it, because the metaclasses it looks for come out of the System fixture.
    loadCompiledFiles(segment, {classFixture("System.x"), classFixture("Mail.x"), objectsPath});
    segment.findRequiredClasses(nullptr);
    ASSERT_FALSE(toolRun().errorReported);
    for (const auto& each : kMailNumbers) Class(each.name)->setNumber(each.number);
  }
  void TearDown() override { std::remove(objectsPath.c_str()); }

  // An object with three methods of its own, added in the order Open,
  // Show, Enabled, each with a script object.
  void WriteScriptObjects() {
    ObjectFileWriter writer("Mail");
    ClassDescriptor* counter = writer.classNamed("Mail", "Counter");
    ClassDescriptor* object = writer.classNamed("System", "Object");
    // Eight zero bytes fill the two words that Counter declares.
    DefinedObjectDescriptor* note = writer.addObject(counter, "Main.note", Bytes(8, 0));
    const char* const operations[][2] = {{"Mail", "Open"}, {"System", "Show"}, {"System", "Enabled"}};
    for (int i = 0; i < 3; ++i) {
      std::string tag = "Main.script" + std::to_string(i + 1);
      writer.addMethod(note, writer.operationNamed(operations[i][0], operations[i][1]),
                       writer.addObject(object, tag.c_str()));
    }
    // The process number in the name keeps test processes running side by side from overwriting or
    // removing each other's file.
    objectsPath = ::testing::TempDir() + "class-blocks-" + std::to_string(getpid()) + ".x";
    writer.write(objectsPath);
  }

  // The link settings are shared by the whole process, so a test calls this before it builds a
  // harness or places a class. The system image takes the default RAM address and no handles; a
  // package takes handles and address 0.
  void Use(const Form& form) {
    linkSettings().buildingSystem = form.system;
    linkSettings().heapByteOrder = form.bigEndian ? kBigEndianHeap : kLittleEndianHeap;
    linkSettings().pointersAsHandles = !form.system;
    linkSettings().absoluteRAMAddress = form.system ? static_cast<int32_t>(kDefaultAbsoluteRAM) : 0;
    // Each form starts a link of its own.
    resetLocatorCounter();
  }

  // The first class of that name counts, even if another package has one too. An unknown name is
  // recorded as a failure and gives null, which the callers here do not test for.
  LinkedClass* Class(const char* name) {
    LinkedClass* found = nullptr;
    forEachItem(segment.classes, [&](ClassDescriptor* item) {
      if (!found && std::strcmp(item->displayName(), name) == 0) found = item->asLinkedClass();
    });
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  LinkedMethod* Method(LinkedClass* owner, const char* operation) {
    LinkedMethod* found = nullptr;
    forEachItem(owner->methods, [&](MethodDescriptor* method) {
      if (std::strcmp(method->operation->displayName(), operation) == 0) found = static_cast<LinkedMethod*>(method);
    });
    EXPECT_NE(found, nullptr) << operation;
    return found;
  }

  // The script class the linker makes for the object; Open numbered 40.
  LinkedClass* ScriptClass() {
    // The items are resolved before classes are made for the objects. The new class joins the
    // segment's own list, which is why it is searched for there and why later walks over the
    // classes meet it too.
    segment.resolveSegmentItems();
    segment.makeObjectClasses(nullptr);
    LinkedClass* made = nullptr;
    forEachItem(segment.classes, [&](ClassDescriptor* item) {
      LinkedClass* linked = item->asLinkedClass();
      if (linked && linked->isScriptClass()) made = linked;
    });
    EXPECT_NE(made, nullptr);
    if (!made) return nullptr;
    // 420 lies outside the numbers given to Mail's classes. Show and Enabled already have their
    // numbers, 1 and 2, from the System fixture, so Open is the one operation to be numbered here.
    made->setNumber(420);
    Method(made, "Open")->operation->setNumber(40);
    return made;
  }

  LinkedObject* Object(const char* tag) {
    LinkedObject* found = nullptr;
    forEachItem(segment.objects, [&](ObjectDescriptor* item) {
      if (std::strcmp(item->displayName(), tag) == 0) found = item->asLinkedObject();
    });
    EXPECT_NE(found, nullptr) << tag;
    return found;
  }

  LinkerSegment segment;
  std::string objectsPath;
};

// Both forms put eight bytes ahead of the contents: a header word and a reference back to the
// locator in the system image, the metaclass and the length in a package. The block must hold at
// least those eight.
Bytes Contents(const Bytes& block) { return Bytes(block.begin() + 8, block.end()); }

TEST_F(ClassBlocksTest, TheFixtureNumbersTheMetaclassesAsTheTestsWriteThem) {
  EXPECT_EQ(requiredClass(RequiredClass::unlinkedClassWithInstances)->getNumber(), kUnlinkedClassWithInstances);
  EXPECT_EQ(requiredClass(RequiredClass::unlinkedScriptClass)->getNumber(), kUnlinkedScriptClass);
  EXPECT_EQ(requiredClass(RequiredClass::classWithFields)->getNumber(), kClassWithFields);
  EXPECT_EQ(requiredClass(RequiredClass::scriptClass)->getNumber(), 350u);
  EXPECT_EQ(requiredClass(RequiredClass::classWithInstances)->getNumber(), 1300u);
  EXPECT_EQ(requiredClass(RequiredClass::abbreviatedClass)->getNumber(), 1316u);
}

TEST_F(ClassBlocksTest, AnEmptyClassHasTwelveZeroContentBytesInEitherForm) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(FormName(form));
    Use(form);
    LinkedClass empty(segment.packageNamed("Mail"), "Empty");
    // The layout is computed by hand because this class is made here and does not come from the
    // loaded files. The same holds for the other classes the tests construct.
    empty.computeLayout();
    BlockLayoutHarness harness(segment, form.bigEndian);
    // Locators 0 to 2 stay empty, so the unlinked block's locator is number 3 and, in the system
    // image, the pre-linked one's is number 4.
    harness.placeClass(empty, 3);
    Bytes block = harness.emitClass(empty).unlinked;
    // The low byte of the header word counts doublewords with the header included, and the byte
    // above it the unused bytes at the end: 8 + 12 = 20 bytes take 3 doublewords and leave 4,
    // hence 0x403. Local(3) is 0x80000001 with 24 added, 0x80000019.
    std::vector<HeapUnit> expected = {W(0x88000403), W(Local(3))};
    if (!form.system) expected = {F(0xB0000000 | kUnlinkedClassWithInstances), F(12)};
    for (int i = 0; i < 6; ++i) expected.push_back(H(0));
    EXPECT_EQ(block, Laid(expected, form.bigEndian));
    // Five locators and the pre-linked block of 24 bytes before it: its
    // contents start at 72.
    EXPECT_EQ(harness.bytesOf(empty.locatorPosition, 8),
              Laid({W(0xF7E00000 | kUnlinkedClassWithInstances), W(form.system ? 72 : 0)}, form.bigEndian));
    EXPECT_FALSE(toolRun().errorReported);
  }
}

TEST_F(ClassBlocksTest, UnlinkedContentsCarryTheAncestorsListsAndFieldFormats) {
  struct Case {
    const char* className;
    bool system;
    std::vector<HeapUnit> contents;
  };
  // The contents open with six halfwords: the offsets of the immediate ancestors, the operations,
  // the field format, the intrinsics, the class operations and the second ancestor list. Offsets
  // count from the start of the contents and 0 means there is no such part, so the first part
  // written lies at 12. A field format with its top bit set is no offset but holds the codes
  // itself.
  const std::vector<Case> cases = {
      // Codes 4, 13, 4 in the halfword.
      {"Triple", true, {H(12), H(0), H(0xB4D4), H(0), H(0), H(0), H(1), H(kObject)}},
      // Five words: a record of the count and three code bytes.
      {"Quintet", false, {H(12), H(0), H(16), H(0), H(0), H(0), H(1), H(kObject), B(5), B(0x44), B(0xD4), B(0x40)}},
      // No words of its own (Counter's two and the mixin's one are
      // theirs); no second list. The mixin comes ahead of the base Counter
      // it is declared after.
      {"Report", true, {H(12), H(0), H(0), H(0), H(0), H(0), H(2), H(kPrintable), H(kCounter), H(0)}},
      // Only its own word, after Counter's two.
      {"Tally", false, {H(12), H(0), H(0x900D), H(0), H(0), H(0), H(1), H(kCounter)}},
      // A hint only in the system image.
      {"Mailbox",
       true,
       {H(12), H(16), H(0), H(0), H(0), H(0), H(1), H(kObject), H(0x8002), H(8), H(41), H(42), H(0), H(0),
        W(0x41000029), W(0), W(0x4100002A), W(0)}},
      {"Mailbox",
       false,
       {H(12), H(16), H(0), H(0), H(0), H(0), H(1), H(kObject), H(0x8002), H(0), W(0x41000029), W(0), W(0x4100002A),
        W(0)}},
  };
  // The entries of the method list carry the operation numbers, so they have to be settled before
  // the class is emitted: 41 is the 0x29 in 0x41000029 and 42 the 0x2A in 0x4100002A.
  LinkedClass* mailbox = Class("Mailbox");
  Method(mailbox, "Fetch")->operation->setNumber(41);
  Method(mailbox, "Send")->operation->setNumber(42);
  for (const Case& c : cases)
    for (bool bigEndian : {true, false}) {
      Form form{c.system, bigEndian};
      SCOPED_TRACE(std::string(c.className) + ", " + FormName(form));
      Use(form);
      LinkedClass* linked = Class(c.className);
      // A new harness for each case starts an empty web, and Use has just reset the locator
      // counter, so the same class can be placed at index 0 again.
      BlockLayoutHarness harness(segment, bigEndian);
      harness.placeClass(*linked, 0);
      EXPECT_EQ(Contents(harness.emitClass(*linked).unlinked), Laid(c.contents, bigEndian));
      EXPECT_FALSE(toolRun().errorReported);
    }
}

TEST_F(ClassBlocksTest, AScriptClassListsItsScriptsAndNumbersThemInItemOrder) {
  LinkedClass* script = ScriptClass();
  ASSERT_NE(script, nullptr);
  ASSERT_EQ(script->methods.count(), 3u);
  // Items Open (40), Show (1), Enabled (2): scripts 1, 2, 3, sorted by number.
  const std::vector<HeapUnit> entries = {W(0x40000001), W(2), W(0x40000002), W(3), W(0x40000028), W(1)};
  for (const Form& form : kForms) {
    SCOPED_TRACE(FormName(form));
    Use(form);
    BlockLayoutHarness harness(segment, form.bigEndian);
    // The class takes locator 2 and, in the system image, 3 as well. The scripts go to 4, 5 and 6
    // in both forms, so a package leaves 3 empty. Their handles are then 8 * 4 + 4 = 36, 44 and
    // 52.
    harness.placeClass(*script, 2);
    for (uint32_t i = 1; i <= 3; ++i)
      harness.placeLocator(*Object(("Main.script" + std::to_string(i)).c_str()), 3 + i);
    BlockLayoutHarness::ClassBlocks blocks = harness.emitClass(*script);
    EXPECT_FALSE(toolRun().errorReported);
    std::vector<HeapUnit> expected;
    // The list of three scripts takes 16 bytes after the six halfwords, so the ancestors start at
    // 28 in both blocks. In the pre-linked one the count, two ancestors and a padding halfword
    // make 8 bytes and put the mixin table at 36.
    if (form.system) {
      // The operations list lies in the unlinked block: 40 bytes, its
      // 8-byte header, then 32 bytes into its contents.
      EXPECT_EQ(blocks.preLinked,
                Laid({W(0x88100006), W(Local(3)), H(28), H(80), H(0), H(0), H(28), H(36), W(0x0E000003), W(Local(4)),
                      W(Local(5)), W(Local(6)), H(2), H(kCounter), H(kObject), H(0), H(0), H(0)},
                     form.bigEndian));
      // One ancestor takes 4 bytes, so the operations start at 28 + 4 = 32. The contents come to
      // 68 bytes with the entries; with the header that is 76, or 10 doublewords with 4 bytes
      // unused, hence 0x40A.
      expected = {W(0x8810040A), W(Local(2)), H(28), H(32), H(0), H(0), H(0), H(0), W(0x0D000003),
                  W(Local(4)), W(Local(5)), W(Local(6)), H(1), H(kCounter), H(0x8003), H(8), H(1), H(40), H(0), H(0)};
    } else {
      // Handles: the k-th locator's second word, 8k + 4.
      expected = {F(0xB8000000 | kUnlinkedScriptClass), F(60), H(28), H(32), H(0), H(0), H(0), H(0),
                  W(0x0D000003), W(36), W(44), W(52), H(1), H(kCounter), H(0x8003), H(0)};
    }
    // The entries are the same in both forms; what differs is the 8 bytes the system image puts
    // between the list's head and its first entry, where a package has none.
    expected.insert(expected.end(), entries.begin(), entries.end());
    EXPECT_EQ(blocks.unlinked, Laid(expected, form.bigEndian));
  }
}

TEST_F(ClassBlocksTest, PreLinkedBlocksFollowTheirMetaclass) {
  struct Case {
    const char* className;
    uint32_t metaclass;
    std::vector<HeapUnit> block;  // header and back reference of locator 1, contents
  };
  // The class is placed at 0, so its pre-linked block belongs to locator 1. The header words
  // follow from the lengths: Shape has 12 bytes of contents, 20 with the header, so 3 doublewords
  // with 4 unused (0x403); Report has 28, 36 with the header, so 5 with 4 unused (0x405).
  const std::vector<Case> cases = {
      // Abstract: ClassWithFields, no second ancestors, no mixin table.
      {"Shape", kClassWithFields, {W(0x80000403), W(Local(1)), H(8), H(0), H(0), H(0), H(1), H(kObject)}},
      // The second list equals the first, sorted: one list. The mixin
      // Printable comes before the base Counter it is listed after, so its
      // methods override Counter's; its field starts after Counter's 8 bytes.
      {"Report",
       1300,
       {W(0x80000405), W(Local(1)), H(12), H(0), H(0), H(0), H(12), H(20), H(3), H(kPrintable), H(kCounter),
        H(kObject), H(1), H(0), H(kPrintable), H(8)}},
      // No mixins: an empty table all the same.
      {"Triple",
       1300,
       {W(0x80000404), W(Local(1)), H(12), H(0), H(0), H(0), H(12), H(16), H(1), H(kObject), H(0), H(0)}},
  };
  for (const Case& c : cases)
    for (bool bigEndian : {true, false}) {
      SCOPED_TRACE(std::string(c.className) + (bigEndian ? ", big-endian" : ", little-endian"));
      Use({true, bigEndian});
      LinkedClass* linked = Class(c.className);
      BlockLayoutHarness harness(segment, bigEndian);
      harness.placeClass(*linked, 0);
      // Read before the block is emitted, so just the word with the metaclass number is compared;
      // the address in the second word is not known until the block has its place.
      EXPECT_EQ(harness.bytesOf(linked->preLinkedLocatorPosition, 4), Laid({W(0xF7E00000 | c.metaclass)}, bigEndian));
      EXPECT_EQ(harness.emitClass(*linked).preLinked, Laid(c.block, bigEndian));
      EXPECT_FALSE(toolRun().errorReported);
    }
}

TEST_F(ClassBlocksTest, TheMetaclassesWithMethodsOnlyTakeTheShortLayouts) {
  LinkedClass* triple = Class("Triple");
  const struct {
    const char* metaclass;
    bool preLinked;
  } cases[] = {{"UnlinkedClassWithMethods", false}, {"ClassWithMethods", true}};
  for (const auto& c : cases)
    for (bool bigEndian : {true, false}) {
      SCOPED_TRACE(std::string(c.metaclass) + (bigEndian ? ", big-endian" : ", little-endian"));
      Use({true, bigEndian});
      // The metaclass alone decides which layout is taken, so setting it by hand on a class with
      // fields shows that the short layouts leave the field format out.
      triple->metaclass = Class(c.metaclass);
      // The contents go straight into a web without a harness, so neither locators nor a block
      // header are involved and the list follows the two offsets at 4.
      ByteWeb web(bigEndian ? 1 : 0);
      uint32_t length = c.preLinked ? preLinkedClassLength(*triple) : unlinkedClassLength(*triple);
      if (c.preLinked)
        emitPreLinkedContents(*triple, web);
      else
        emitUnlinkedContents(*triple, web);
      // The two offsets, then the first ancestor list: no field format.
      EXPECT_EQ(WebBytes(web), Laid({H(4), H(0), H(1), H(kObject)}, bigEndian));
      // Two offsets and a list of one ancestor are four halfwords, 8 bytes. The length function
      // has to agree with what the emitting function wrote.
      EXPECT_EQ(length, 8u);
    }
}

TEST_F(ClassBlocksTest, MixingInWhatItInheritsFromGivesOneListUnderBothOffsets) {
  for (bool bigEndian : {true, false}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    Use({true, bigEndian});
    // Made anew for each byte order, so the layout is computed from fresh lists and no locator is
    // carried over from the first pass.
    LinkedClass twin(segment.packageNamed("Mail"), "Twin");
    twin.inheritsFromList.append(Class("Object"));
    twin.mixesInWith.append(Class("Object"));
    twin.computeLayout();
    BlockLayoutHarness harness(segment, bigEndian);
    harness.placeClass(twin, 0);
    // Object is the sole entry of both lists, so one copy is written at 12 and the first and the
    // last offset both point to it.
    EXPECT_EQ(Contents(harness.emitClass(twin).unlinked),
              Laid({H(12), H(0), H(0), H(0), H(0), H(12), H(1), H(kObject)}, bigEndian));
    EXPECT_FALSE(toolRun().errorReported);
  }
}

TEST_F(ClassBlocksTest, AbbreviatedBlocksTellTheWordFormatsUpTo255Words) {
  for (bool bigEndian : {true, false}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    Use({true, bigEndian});
    BlockLayoutHarness harness(segment, bigEndian);
    LinkedClass* triple = Class("Triple");
    LinkedClass* wide = Class("Wide255");
    // Both classes get all their locators before either is emitted, because the blocks follow the
    // locators in the web. Triple takes 0 to 2 and Wide255 takes 3 to 5.
    harness.placeClass(*triple, 0, true);
    harness.placeClass(*wide, 3, true);
    Bytes block = harness.emitClass(*triple).abbreviated;
    Bytes wideBlock = harness.emitClass(*wide).abbreviated;
    // No flags; 3 bytes in one doubleword, 5 unused.
    EXPECT_EQ(block, Laid({W(0x80000502), W(Local(2)), B(3), B(0x4D), B(0x40)}, bigEndian));
    // Six locators, Triple's pre-linked block (28 bytes, then 4 of
    // padding) and unlinked block (24): the contents start at 112.
    EXPECT_EQ(harness.bytesOf(triple->abbreviatedLocatorPosition, 8), Laid({W(0xF7E00524), W(112)}, bigEndian));
    // 255 codes of integer words: one count byte and 128 bytes.
    ASSERT_EQ(wideBlock.size(), 8u + 129u);
    // The codes lie two to a byte, the first in the high half. As 255 is odd, the last byte holds
    // one code and a zero half: 0x44 all along and 0x40 at the end.
    EXPECT_EQ(wideBlock[8], 255);
    EXPECT_EQ(wideBlock[9], 0x44);
    EXPECT_EQ(wideBlock.back(), 0x40);
    EXPECT_FALSE(toolRun().errorReported);
  }
  // The count has a single byte, which 256 does not fit, so the linker stops. The statement runs
  // in a child process, and the settings and locators it changes there do not reach this test.
  EXPECT_EXIT(
      {
        Use({true, true});
        BlockLayoutHarness harness(segment, true);
        harness.placeClass(*Class("Wide256"), 0, true);
        harness.emitClass(*Class("Wide256"));
      },
      ::testing::ExitedWithCode(1), "wordCount < 256");
}

TEST_F(ClassBlocksTest, EveryBlockOfEveryFixtureClassIsAsLongAsItsHeaderSays) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(FormName(form));
    Use(form);
    BlockLayoutHarness harness(segment, form.bigEndian);
    std::vector<LinkedClass*> linked;
    forEachItem(segment.classes, [&](ClassDescriptor* item) {
      if (LinkedClass* each = item->asLinkedClass()) linked.push_back(each);
    });
    // Guards against a walk that finds hardly any linked class and so proves little.
    ASSERT_GT(linked.size(), 50u);
    uint32_t index = 0;
    for (LinkedClass* each : linked) {
      // Wide256 is left out of the abbreviated blocks because emitting one for it ends the
      // process. Asking for them in a package has no effect, as those locators belong to the
      // system image.
      harness.placeClass(*each, index, std::strcmp(each->displayName(), "Wide256") != 0);
      // The number of locators a class takes depends on the form and on the abbreviated block, so
      // the next free index is asked for and not worked out here.
      index = nextLocatorIndex();
    }
    testsupport::OutputCapture capture;
    for (LinkedClass* each : linked) {
      BlockLayoutHarness::ClassBlocks blocks = harness.emitClass(*each);
      // blockLength counts the contents alone; the 8 is the header in front of them.
      EXPECT_EQ(blocks.unlinked.size(), 8 + each->blockLength()) << each->displayName();
      EXPECT_EQ(blocks.preLinked.empty(), !form.system) << each->displayName();
    }
    EXPECT_EQ(capture.text(), "");
    EXPECT_FALSE(toolRun().errorReported);
  }
}

// An unlinked block read back by its offsets, as the system reads it.
struct ReadBack {
  // The order of the members matters: the reader and the test fill them by position, and a swap of
  // two members of the same type would still compile.
  ClassNumbers first, second;
  std::vector<uint32_t> operations, classOperations, intrinsics;
  WordFormatCodes formats;
  bool operator==(const ReadBack&) const = default;
};

ReadBack ReadUnlinkedContents(const Bytes& contents, bool bigEndian) {
  // The checked access throws when an offset leads outside the block, so a wrong layout fails the
  // test and does not read past the end.
  auto half = [&](size_t at) -> uint16_t {
    return bigEndian ? static_cast<uint16_t>(contents.at(at) << 8 | contents.at(at + 1))
                     : static_cast<uint16_t>(contents.at(at + 1) << 8 | contents.at(at));
  };
  // Offset 0 stands for no list and gives an empty one. Otherwise a count comes first and the
  // class numbers follow, two bytes each.
  auto ancestors = [&](uint16_t at) {
    ClassNumbers numbers;
    for (uint16_t i = 0; at && i < half(at); ++i) numbers.push_back(half(at + 2 + 2 * i));
    return numbers;
  };
  auto methods = [&](uint16_t at) {
    std::vector<uint32_t> numbers;
    if (!at) return numbers;
    // Mailbox in the system image has its list at 16: 0x8002 gives 2 entries once the top bit is
    // masked off, and the next halfword says that 8 bytes precede them, so they start at 16 + 4 +
    // 8 = 28. In a package that halfword is 0 and they start at 20.
    size_t entries = at + 4 + half(at + 2);
    for (uint16_t i = 0; i < (half(at) & 0x7FFF); ++i) {
      size_t word = entries + 8 * i;
      // The word is put together from two halfwords, whose places change with the byte order. Its
      // low 20 bits are the operation number, so 0x41000029 gives 41; the code word in the other
      // half of the 8-byte entry is passed over.
      uint32_t low = half(bigEndian ? word + 2 : word);
      uint32_t high = half(bigEndian ? word : word + 2);
      numbers.push_back((high << 16 | low) & 0xFFFFF);
    }
    return numbers;
  };
  ReadBack read{ancestors(half(0)), ancestors(half(10)), methods(half(2)), methods(half(8)), methods(half(6)), {}};
  uint16_t format = half(4);
  // Here the codes lie in the halfword itself: the top four bits are 8 plus their number, and the
  // first code is in the lowest bits. 0xB4D4 holds 11 - 8 = 3 codes, 4, 13 and 4.
  if (format & 0x8000) {
    for (uint32_t i = 0; i < (format >> 12) - 8u; ++i) read.formats.push_back(format >> (4 * i) & 0xF);
  } else if (format) {
    // Otherwise the halfword is an offset to a count byte and packed codes, this time with the
    // high half first. Quintet's 5, 0x44, 0xD4, 0x40 reads as 4, 4, 13, 4, 4, and the last half
    // byte is filler.
    for (uint32_t i = 0; i < contents.at(format); ++i)
      read.formats.push_back(contents.at(format + 1 + i / 2) >> (i % 2 ? 0 : 4) & 0xF);
  }
  return read;
}

// The order of the list is kept, so the comparison also checks in which order the entries were
// written.
std::vector<uint32_t> NumbersOf(const MethodList& list) {
  std::vector<uint32_t> numbers;
  for (LinkedMethod* method : list) numbers.push_back(method->operation->getNumber());
  return numbers;
}

TEST_F(ClassBlocksTest, EveryUnlinkedBlockReadsBackAsItsClass) {
  // Called for its effect on the segment: the class it makes is then among those the loop reads
  // back. Once is enough, as the class stays for all the forms.
  ScriptClass();
  for (const Form& form : kForms) {
    SCOPED_TRACE(FormName(form));
    Use(form);
    BlockLayoutHarness harness(segment, form.bigEndian);
    forEachItem(segment.classes, [&](ClassDescriptor* item) {
      LinkedClass* linked = item->asLinkedClass();
      if (!linked) return;
      SCOPED_TRACE(linked->displayName());
      // The script list refers to the scripts' locators, so these are placed ahead of the class.
      // For other classes the loop condition fails at once and nothing is placed.
      for (uint32_t i = 1; i <= 3 && linked->isScriptClass(); ++i)
        harness.placeLocator(*Object(("Main.script" + std::to_string(i)).c_str()), nextLocatorIndex());
      harness.placeClass(*linked, nextLocatorIndex());
      ReadBack read = ReadUnlinkedContents(Contents(harness.emitClass(*linked).unlinked), form.bigEndian);
      // The immediate list: the mixins ahead of the bases, each in its
      // declared order.
      ClassNumbers first, second;
      // Two passes over the same list, first for the mixins and then for the rest, keep the
      // declared order within each group. A class without a definition counts as a base. Report,
      // declared as Counter then Printable, gives 409, 403.
      for (bool mixins : {true, false})
        forEachItem(linked->inheritsFromList, [&](ClassDescriptor* each) {
          DefinedClassDescriptor* definition = definitionOf(each);
          if ((definition && definition->isMixin()) == mixins) first.push_back(each->getNumber());
        });
      forEachItem(linked->mixesInWith, [&](ClassDescriptor* each) { second.push_back(each->getNumber()); });
      // The second list is written in order of class number, unlike the first.
      std::sort(second.begin(), second.end());
      ReadBack expected{first,
                        second,
                        NumbersOf(linked->operationMethods),
                        NumbersOf(linked->classOperationMethods),
                        NumbersOf(linked->intrinsicMethods),
                        ownWordFormats(*linked)};
      EXPECT_EQ(read, expected);
    });
    EXPECT_FALSE(toolRun().errorReported);
  }
}

TEST_F(ClassBlocksTest, AccessorsOfTheFixtureTakeTheirKindsFromTheField) {
  LinkedClass* flags = Class("Flags");
  struct Case {
    const char* field;
    uint32_t getter;
    uint32_t setter;
  };
  const Case cases[] = {{"lit", 16, 17}, {"label", 32, 33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::vector<uint32_t> kinds;
    // The kinds are gathered in the order of the method list, so the expected pair also requires
    // the getter to come before the setter.
    forEachItem(flags->methods, [&](MethodDescriptor* method) {
      if (!method->field || std::strcmp(method->field->displayName(), c.field) != 0) return;
      bool setter = method->accessorKind == kFieldSetter || method->accessorKind == kTextFieldSetter;
      kinds.push_back(accessorCodeKind(*method->field, method->accessorKind, setter));
    });
    EXPECT_EQ(kinds, (std::vector<uint32_t>{c.getter, c.setter}));
  }
  EXPECT_FALSE(toolRun().errorReported);
}

TEST_F(ClassBlocksTest, NativeMethodsFindTheirCodeByName) {
  LinkedClass* mailbox = Class("Mailbox");
  Method(mailbox, "Fetch")->operation->setNumber(41);
  Method(mailbox, "Send")->operation->setNumber(42);
  // A class of the same name in a second package, with the same methods.
  LinkedPackage post("Post");
  LinkedClass other(&post, "Mailbox");
  other.inheritsFromList.append(Class("Object"));
  other.computeLayout();
  // The new methods share their operations with Mailbox's, so they bear the numbers 41 and 42
  // without being numbered again.
  other.methods.append(new LinkedMethod(Method(mailbox, "Fetch")->operation));
  other.methods.append(new LinkedMethod(Method(mailbox, "Send")->operation));

  for (const Form& form : kForms) {
    SCOPED_TRACE(FormName(form));
    Use(form);
    auto* mail = segment.packageNamed("Mail")->asLinkedPackage();
    // Set anew for each form, because adding the class's names appends to the list and a second
    // pass would otherwise find those of the first.
    mail->externalFunctionNames = {"_Constructors_", "_Destructors_"};
    addExternalFunctionNames(*mailbox);
    RecordingObjectFile output;
    // The segment keeps a pointer to an object that ends with this pass of the loop, which is why
    // it is set back to null at the end.
    segment.objectOutput = &output;
    BlockLayoutHarness harness(segment, form.bigEndian);
    harness.placeClass(*mailbox, 0);
    harness.placeClass(other, 2);
    // The names are resolved from within emitClass, once the blocks have their places, because a
    // relocation needs the final offset of its code word.
    Bytes block =
        harness.emitClass(*mailbox, [&] { resolveNativeMethods(*mailbox, segment, harness.web); }).unlinked;
    if (form.system) {
      // Mailbox's unlinked block starts at 64 and has 8 + 44 = 52 bytes, so the next block starts
      // at 120. With 32 bytes for the second pre-linked block, then 8, 16 and 12 as before and the
      // entry's first word, the code word comes to 120 + 32 + 40 = 192.
      harness.emitClass(other, [&] { resolveNativeMethods(other, segment, harness.web); });
      // Four locators, the pre-linked block (28 bytes and 4 of padding),
      // the header, 16 bytes of contents before the list and its 12-byte
      // head: code words at 104 and 112; the second class's blocks follow
      // on the next doubleword.
      using Relocation = std::tuple<std::string, uint32_t, uint8_t>;
      EXPECT_EQ(output.relocations,
                (std::vector<Relocation>{{"Mailbox_Fetch", 104, 2}, {"Mailbox_Send", 112, 2}, {"Mailbox_Fetch", 192, 2},
                                         {"Mailbox_Send", 200, 2}}));
      // In the system image the code words stay zero and the relocations name the functions for a
      // later link.
      EXPECT_EQ(Contents(block), Laid({H(12), H(16), H(0), H(0), H(0), H(0), H(1), H(kObject), H(0x8002), H(8), H(41),
                                       H(42), H(0), H(0), W(0x41000029), W(0), W(0x4100002A), W(0)},
                                      form.bigEndian));
    } else {
      EXPECT_EQ(mail->externalFunctionNames,
                (std::vector<std::string>{"_Constructors_", "_Destructors_", "Mailbox_Fetch", "Mailbox_Send"}));
      EXPECT_TRUE(output.relocations.empty());
      // In a package the code word is the name's place in the external function names, counted
      // from 1: the two names put in at the start are 1 and 2, so Fetch gets 3 and Send 4.
      EXPECT_EQ(Contents(block), Laid({H(12), H(16), H(0), H(0), H(0), H(0), H(1), H(kObject), H(0x8002), H(0),
                                       W(0x41000029), W(3), W(0x4100002A), W(4)},
                                      form.bigEndian));
    }
    segment.objectOutput = nullptr;
    EXPECT_FALSE(toolRun().errorReported);
  }
}

}  // namespace

namespace {

TEST_F(ClassBlocksTest, AFieldWithoutATypeIsWarnedAboutWhenTheClassTakesItsLocator) {
  Use({true, true});
  LinkedClass loose(segment.packageNamed("Mail"), "Loose");
  loose.inheritsFromList.append(Class("Object"));
  loose.computeLayout();
  // Added after the layout is computed, so the untyped field plays no part in it and is first met
  // when the locator is placed.
  loose.fields.append(new FieldDescriptor(&loose, "stray", nullptr, false));
  BlockLayoutHarness harness(segment, true);
  // The capture begins just before the placement, so the text compared is what placing the class
  // printed and nothing from the setup.
  testsupport::OutputCapture capture;
  harness.placeClass(loose, 0);
  EXPECT_EQ(capture.text(), "Warning: Field stray of class Loose has no type\n");
  EXPECT_TRUE(loose.hasLocator());
  // A warning does not count as an error of the run, and the class gets its locator all the same.
  EXPECT_FALSE(toolRun().errorReported);
}

TEST_F(ClassBlocksTest, LayoutsThatCannotBeWrittenStopTheLinker) {
  struct Case {
    const char* what;
    std::function<void(ClassBlocksTest&, BlockLayoutHarness&)> write;
    // A regular expression looked for in what the child process writes to its error output, which
    // is why parentheses in the messages are escaped.
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no metaclasses were found",
       [](ClassBlocksTest& test, BlockLayoutHarness& harness) {
         // The required classes are kept outside the segment, so forgetting them affects the whole
         // process; here that is the child the case runs in.
         forgetRequiredClasses();
         test.Class("Triple")->emitBlock(test.segment, harness.web, harness.context);
       },
       "metaclass"},
      {"a metaclass no layout takes",
       [](ClassBlocksTest& test, BlockLayoutHarness&) {
         LinkedClass* triple = test.Class("Triple");
         triple->metaclass = test.Class("Object");
         triple->blockLength();
       },
       "metaclass == unlinkedMetaclassWithMethods"},
      {"a pre-linked metaclass no layout takes",
       [](ClassBlocksTest& test, BlockLayoutHarness&) {
         // This metaclass is good for an unlinked block but not for a pre-linked one: each of the
         // two length functions accepts its own set.
         LinkedClass* triple = test.Class("Triple");
         triple->metaclass = test.Class("UnlinkedClassWithInstances");
         preLinkedClassLength(*triple);
       },
       "metaclass == metaclassWithMethods"},
      {"a class that is no mixin after a mixin",
       [](ClassBlocksTest& test, BlockLayoutHarness&) {
         LinkedClass odd(test.segment.packageNamed("Mail"), "Odd");
         // Report declares the same two the other way round, Counter and then Printable, and that
         // order is accepted. Here the mixin is followed by a class that is none, which the mixin
         // table refuses.
         odd.inheritsFromList.append(test.Class("Printable"));
         odd.inheritsFromList.append(test.Class("Counter"));
         mixinTable(odd);
       },
       "clas->getIsMixin\\(\\)"},
      {"a script class method without a script",
       [](ClassBlocksTest& test, BlockLayoutHarness& harness) {
         LinkedClass bare(test.segment.packageNamed("Mail"), "Bare");
         bare.markScriptClass();
         bare.inheritsFromList.append(test.Class("Object"));
         bare.computeLayout();
         // The method is made from its operation alone, so it has no script object, while the
         // class is marked as one whose methods are scripts.
         bare.methods.append(new LinkedMethod(test.Method(test.Class("Mailbox"), "Fetch")->operation));
         harness.placeClass(bare, 0);
         harness.emitClass(bare);
       },
       "getScriptedMethodObject\\(\\)"},
      {"a native method whose name the package does not list",
       [](ClassBlocksTest& test, BlockLayoutHarness& harness) {
         // addExternalFunctionNames is left out on purpose, so the lookup of Mailbox_Fetch in the
         // package's list finds nothing.
         LinkedClass* mailbox = test.Class("Mailbox");
         harness.placeClass(*mailbox, 0);
         harness.emitClass(*mailbox, [&] { resolveNativeMethods(*mailbox, test.segment, harness.web); });
       },
       "Mailbox_Fetch is not among the external function names"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case runs in a child process that must end with status 1, so a changed metaclass or
    // forgotten classes do not reach the next case. All take the system image's form except the
    // one about external function names, which a package alone looks up.
    EXPECT_EXIT(
        {
          Use({std::strcmp(c.what, "a native method whose name the package does not list") != 0, true});
          BlockLayoutHarness harness(segment, true);
          c.write(*this, harness);
        },
        ::testing::ExitedWithCode(1), c.message);
  }
}

}  // namespace
