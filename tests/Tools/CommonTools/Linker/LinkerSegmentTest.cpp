// The linker segment with the class fixtures and written objects loaded:
// the records it makes, and the preparing link steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LinkerInputs.h"
#include "TestSupport/OutputCapture.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkedField.h"
#include "Tools/CommonTools/Linker/LinkedIndexical.h"
#include "Tools/CommonTools/Linker/LinkedInterfaceLink.h"
#include "Tools/CommonTools/Linker/LinkedMethod.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/LinkedPatch.h"
#include "Tools/CommonTools/Linker/LinkerRun.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/Locators.h"
#include "Tools/CommonTools/Linker/MethodFunctions.h"
#include "Tools/CommonTools/Linker/RequiredClasses.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/MulticodeFile.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/PatchDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/WebBytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

template <class T>
T* named(List<T*>& list, const char* name) {
  T* found = nullptr;
  forEachItem(list, [&](T* item) {
    if (!found && std::strcmp(item->displayName(), name) == 0) found = item;
  });
  return found;
}

class LinkerSegmentTest : public ::testing::Test {
 protected:
  // The class fixtures (System.x unless another is named), then the
  // written objects.
  void Load(ObjectFileWriter* objects = nullptr, const std::string& system = "System.x") {
    std::vector<std::string> paths = {classFixture(system), classFixture("Mail.x")};
    if (objects) {
      objects->write(dir / "objects.x");
      paths.push_back(dir / "objects.x");
    }
    loadCompiledFiles(segment, paths);
    ASSERT_FALSE(toolRun().errorReported);
  }
  DefinedObjectDescriptor* Object(const char* tag) {
    ObjectDescriptor* item = named(segment.objects, tag);
    return item ? item->asDefinedObjectDescriptor() : nullptr;
  }
  ClassDescriptor* Class(const char* name) { return named(segment.classes, name); }
  uint32_t PositionOf(ClassDescriptor* item) { return segment.classes.indexOf(item); }

  testsupport::TempDir dir;
  LinkerSegment segment;
};

TEST_F(LinkerSegmentTest, EveryRecordThatBecomesAnImageObjectIsTheLinkersOwn) {
  ObjectFileWriter writer("Mail");
  DefinedObjectDescriptor* view = writer.addObject(writer.classNamed("Mail", "MailView"), "Main.view", Bytes(8));
  writer.addMethod(view, writer.operationNamed("Mail", "Open"));
  writer.addObject(writer.classNamed("Mail", "Ghost"), "Main.ghost", Bytes(4));
  writer.addIndexical("iMainView", view);
  Load(&writer);

  forEachItem(segment.packages, [](PackageDescriptor* item) {
    EXPECT_EQ(item->asLinkedPackage(), item) << item->displayName();
    forEachItem(item->entries,
                [](PackageEntry* entry) { EXPECT_NE(dynamic_cast<LinkedInterfaceLink*>(entry), nullptr); });
  });
  EXPECT_GE(segment.packageNamed("System")->entries.count(), 1u);
  EXPECT_GE(segment.packageNamed("Mail")->entries.count(), 1u);

  size_t definitions = 0;
  forEachItem(segment.classes, [&](ClassDescriptor* item) {
    if (!item->asDefinedClassDescriptor()) {
      EXPECT_EQ(item->asLinkedClass(), nullptr) << item->displayName();
      return;
    }
    ++definitions;
    EXPECT_EQ(item->asLinkedClass(), item) << item->displayName();
    forEachItem(item->asDefinedClassDescriptor()->fields,
                [](FieldDescriptor* field) { EXPECT_NE(dynamic_cast<LinkedField*>(field), nullptr); });
    forEachItem(item->asDefinedClassDescriptor()->methods, [](MethodDescriptor* method) {
      auto* linked = dynamic_cast<LinkedMethod*>(method);
      ASSERT_NE(linked, nullptr);
      EXPECT_EQ(linked->codeWordPosition.pointer, nullptr);
      EXPECT_EQ(linked->unlinkedScriptPosition.pointer, nullptr);
      EXPECT_EQ(linked->preLinkedScriptPosition.pointer, nullptr);
    });
  });
  EXPECT_EQ(definitions, 39u + 17u);
  ClassDescriptor* ghost = Class("Ghost");
  ASSERT_NE(ghost, nullptr) << "a class no file defines stays a reference";
  EXPECT_EQ(ghost->asLinkedClass(), nullptr);
  ASSERT_GE(Class("Button")->asDefinedClassDescriptor()->fields.count(), 1u);
  ASSERT_GE(Class("Button")->asDefinedClassDescriptor()->methods.count(), 1u);

  DefinedObjectDescriptor* loaded = Object("Main.view");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->asLinkedObject(), loaded);
  ASSERT_NE(loaded->methods, nullptr);
  ASSERT_EQ(loaded->methods->count(), 1u);
  EXPECT_NE(dynamic_cast<LinkedMethod*>(loaded->methods->at(1)), nullptr);

  IndexicalDescriptor* indexical = named(segment.indexicals, "iMainView");
  ASSERT_NE(indexical, nullptr);
  EXPECT_EQ(indexical->asLinkedIndexical(), indexical);
  IndexicalDescriptor* declared = named(segment.indexicals, "iMailbox");
  ASSERT_NE(declared, nullptr);
  EXPECT_EQ(declared->asLinkedIndexical(), nullptr) << "declared by the class compiler, defined by no one";

  ASSERT_EQ(segment.patches.count(), 1u);
  EXPECT_EQ(segment.patches.at(1)->asLinkedPatch(), segment.patches.at(1));
}

TEST_F(LinkerSegmentTest, APackageMadeForAnItemIsALinkedPackageWithTheDescriptorsClassRange) {
  LinkedPackage like("Elsewhere");
  like.classRange.widen(40);
  like.classRange.widen(12);
  std::unique_ptr<PackageDescriptor> made = segment.newEmptyPackage(&like);
  LinkedPackage* linked = made->asLinkedPackage();
  ASSERT_NE(linked, nullptr);
  EXPECT_STREQ(linked->displayName(), "Elsewhere");
  EXPECT_EQ(linked->classRange.first, 12u);
  EXPECT_EQ(linked->classRange.last, 40u);

  auto* operation = new DefinedOperationDescriptor(&like, kOperation, "Orphan");
  segment.addNewOperation(operation);
  PackageDescriptor* record = segment.packageNamed("Elsewhere");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->asLinkedPackage(), record);
  operation->package = record;
}

TEST_F(LinkerSegmentTest, ALoadedObjectAnswersForItsBlock) {
  ObjectFileWriter writer("Mail");
  DefinedObjectDescriptor* view = writer.addObject(writer.classNamed("Mail", "MailView"), "Main.view", Bytes(12));
  const uint16_t name[] = {'V', 'i', 'e', 'w', 0};
  view->setText(name);
  view->objectFlags |= kObjectSharesMembers | kUsesExtraWords;
  DefinedObjectDescriptor* counter = writer.addObject(writer.classNamed("Mail", "Counter"), "Main.counter", Bytes(8));
  writer.addValue(view, 4, counter);
  Load(&writer);

  LinkedObject* linkedView = Object("Main.view")->asLinkedObject();
  LinkedObject* linkedCounter = Object("Main.counter")->asLinkedObject();
  ASSERT_TRUE(linkedView && linkedCounter);
  EXPECT_TRUE(linkedView->hasReferences());
  EXPECT_FALSE(linkedCounter->hasReferences());
  EXPECT_EQ(linkedView->blockLength(), 12u);
  EXPECT_TRUE(linkedView->isNamed());
  EXPECT_FALSE(linkedCounter->isNamed());
  EXPECT_EQ(linkedView->sharingState(), 1u);
  EXPECT_TRUE(linkedView->extraIsList());
  EXPECT_EQ(linkedCounter->sharingState(), 0u);
  linkedCounter->ownedBySharedObject = true;
  EXPECT_EQ(linkedCounter->sharingState(), 2u);
  // One override answers for the object and its block.
  Class("MailView")->setNumber(400);
  HeapDescriptor* block = linkedView;
  EXPECT_EQ(block->classNumber(), 400u);
  EXPECT_EQ(static_cast<ObjectDescriptor*>(linkedView)->classNumber(), 400u);
}

TEST_F(LinkerSegmentTest, ObjectWordsAreBroughtIntoTheHeapByteOrder) {
  const Bytes little = {0x78, 0x56, 0x34, 0x12, 0x34, 0x12, 0x78, 0x56};
  const Bytes big = {0x12, 0x34, 0x56, 0x78, 0x12, 0x34, 0x56, 0x78};
  struct Case {
    int32_t heapOrder;
    const Bytes& written;
    bool writtenBigEndian;
    const Bytes& expected;
  } cases[] = {
      {kBigEndianHeap, little, false, big},     {kBigEndianHeap, big, true, big},
      {kLittleEndianHeap, big, true, little},   {kLittleEndianHeap, little, false, little},
      {kHeapOrderUnset, little, false, little},
  };
  for (const Case& c : cases) {
    LinkerSegment fresh;
    ObjectFileWriter writer("Mail");
    writer.addObject(writer.classNamed("Mail", "Counter"), "Main.counter", c.written, c.writtenBigEndian);
    writer.write(dir / "counter.x");
    loadCompiledFiles(fresh, {classFixture("System.x"), classFixture("Mail.x"), dir / "counter.x"});
    linkSettings().heapByteOrder = c.heapOrder;
    fresh.convertObjectsByteOrder(nullptr);
    DefinedObjectDescriptor* counter = named(fresh.objects, "Main.counter")->asDefinedObjectDescriptor();
    EXPECT_EQ(Bytes(counter->data, counter->data + counter->dataLength), c.expected) << c.heapOrder;
    bool expectBig = c.heapOrder == kHeapOrderUnset ? c.writtenBigEndian : c.heapOrder == kBigEndianHeap;
    EXPECT_EQ((counter->objectFlags & kDataIsBigEndian) != 0, expectBig);
  }
  EXPECT_FALSE(toolRun().errorReported);
}

TEST_F(LinkerSegmentTest, ASubviewGetsItsViewFirstAmongItsValues) {
  ObjectFileWriter writer("Mail");
  DefinedObjectDescriptor* view = writer.addObject(writer.classNamed("Mail", "MailView"), "Main.view", Bytes(12));
  DefinedObjectDescriptor* button = writer.addObject(writer.classNamed("Mail", "Button"), "Main.button", Bytes(12));
  DefinedObjectDescriptor* counter = writer.addObject(writer.classNamed("Mail", "Counter"), "Main.counter", Bytes(8));
  writer.addValue(view, 4, counter);
  writer.addValue(view, 8, button, true);
  writer.addValue(button, 8, counter);
  Load(&writer);

  EXPECT_TRUE(segment.checkSubviews(nullptr));
  List<ObjectReference*>& values = Object("Main.button")->references;
  ASSERT_EQ(values.count(), 2u);
  EXPECT_EQ(values.at(1)->offset, 0u);
  EXPECT_FALSE(values.at(1)->weak);
  EXPECT_EQ(values.at(1)->target.kind, kObjectTarget);
  EXPECT_EQ(values.at(1)->target.item, Object("Main.view"));
  EXPECT_EQ(values.at(2)->offset, 8u);
  EXPECT_EQ(Object("Main.view")->references.count(), 2u) << "the view keeps its values";
  EXPECT_EQ(Object("Main.counter")->references.count(), 0u) << "a value that is not a subview gives nothing";
  EXPECT_FALSE(toolRun().errorReported);
}

TEST_F(LinkerSegmentTest, ASubviewOfTwoViewsIsAnError) {
  ObjectFileWriter writer("Mail");
  DefinedObjectDescriptor* first = writer.addObject(writer.classNamed("Mail", "MailView"), "Main.first", Bytes(8));
  DefinedObjectDescriptor* second = writer.addObject(writer.classNamed("Mail", "MailView"), "Main.second", Bytes(8));
  DefinedObjectDescriptor* shared = writer.addObject(writer.classNamed("Mail", "Button"), "Main.shared", Bytes(8));
  writer.addValue(first, 4, shared, true);
  writer.addValue(second, 4, shared, true);
  Load(&writer);

  testsupport::OutputCapture capture;
  EXPECT_FALSE(segment.checkSubviews(nullptr));
  EXPECT_EQ(capture.text(),
            "Error: Object Main.shared is named as a subview of both objects Main.second and Main.first\n");
  EXPECT_TRUE(toolRun().errorReported);
}

TEST_F(LinkerSegmentTest, RequiredClassesComeFromTheSystemPackage) {
  Load();
  {
    testsupport::OutputCapture capture;
    segment.findRequiredClasses(nullptr);
    EXPECT_EQ(capture.text(), "");
  }
  EXPECT_EQ(requiredClass(RequiredClass::textHeap), Class("TextHeap"));
  EXPECT_EQ(requiredClass(RequiredClass::unlinkedScriptClass), Class("UnlinkedScriptClass"));
  EXPECT_EQ(requiredClass(RequiredClass::debugPackageField), nullptr) << "looked up with debug packages only";

  linkSettings().debugPackages = true;
  segment.findRequiredClasses(nullptr);
  EXPECT_EQ(requiredClass(RequiredClass::debugPackageField), Class("DebugPackageField"));
  EXPECT_FALSE(toolRun().errorReported);

  // The patch of Show, an operation, is an object method patch.
  LinkedPatch* patch = segment.patches.at(1)->asLinkedPatch();
  EXPECT_EQ(patch->classNumber(), Class("ObjectMethodPatch")->getNumber());
  EXPECT_EQ(patch->blockLength(), 12u);
}

TEST_F(LinkerSegmentTest, AMissingRequiredClassIsAnError) {
  Load(nullptr, "SystemNoTextHeap.x");
  testsupport::OutputCapture capture;
  segment.findRequiredClasses(nullptr);
  EXPECT_EQ(capture.text(), "Error: can't find class TextHeap; required for linking\n");
  EXPECT_EQ(requiredClass(RequiredClass::textHeap), nullptr);
  EXPECT_NE(requiredClass(RequiredClass::text), nullptr);
}

TEST_F(LinkerSegmentTest, WithoutASystemPackageEveryRequiredClassIsMissing) {
  // Mail's own file names the system package: a package of its own, Solo,
  // links without one.
  LinkerSegment alone;
  ObjectFileWriter writer("Solo");
  writer.addObject(writer.classNamed("Solo", "Thing"), "Main.thing", Bytes(4));
  writer.write(dir / "solo.x");
  loadCompiledFiles(alone, {dir / "solo.x"});
  ASSERT_EQ(alone.packageNamed("System"), nullptr);
  testsupport::OutputCapture capture;
  alone.findRequiredClasses(nullptr);
  std::string text = capture.text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 33);
  EXPECT_EQ(text.rfind("Error: can't find class AbbreviatedClass; required for linking\n", 0), 0u);
  EXPECT_NE(text.find("Error: can't find class UnlinkedScriptClass; required for linking\n"), std::string::npos);
}

TEST_F(LinkerSegmentTest, AnObjectWithMethodsOfItsOwnGetsAScriptClass) {
  ObjectFileWriter writer("Mail");
  DefinedObjectDescriptor* view = writer.addObject(writer.classNamed("Mail", "MailView"), "Main.view", Bytes(8));
  writer.addMethod(view, writer.operationNamed("Mail", "Open"));
  writer.addMethod(view, writer.operationNamed("System", "Show"));
  writer.addObject(writer.classNamed("Mail", "Counter"), "Main.plain", Bytes(8));
  Load(&writer);
  ClassDescriptor* formerClass = Class("MailView");
  ClassDescriptor* mailsFirst = Class("MailView");
  uint32_t classesBefore = segment.classes.count();
  uint32_t firstMailPosition = PositionOf(mailsFirst);
  forEachItem(segment.classes, [&](ClassDescriptor* item) {
    if (item->package == segment.packageNamed("Mail") && PositionOf(item) < firstMailPosition) {
      mailsFirst = item;
      firstMailPosition = PositionOf(item);
    }
  });

  segment.makeObjectClasses(nullptr);
  EXPECT_FALSE(toolRun().errorReported);
  EXPECT_EQ(segment.classes.count(), classesBefore + 1);
  ClassDescriptor* made = Class("Main.view");
  ASSERT_NE(made, nullptr);
  LinkedClass* script = made->asLinkedClass();
  ASSERT_NE(script, nullptr);
  EXPECT_TRUE(script->isScriptClass());
  EXPECT_EQ(script->package, segment.packageNamed("Mail"));
  EXPECT_EQ(script->getNumber(), 0u);
  ASSERT_EQ(script->inheritsFromList.count(), 1u);
  EXPECT_EQ(script->inheritsFromList.at(1), formerClass);
  EXPECT_EQ(PositionOf(script) + 1, PositionOf(mailsFirst)) << "just before Mail's first class";
  ASSERT_EQ(script->methods.count(), 2u);
  EXPECT_STREQ(script->methods.at(1)->operation->displayName(), "Open");
  EXPECT_STREQ(script->methods.at(2)->operation->displayName(), "Show");
  DefinedObjectDescriptor* object = Object("Main.view");
  EXPECT_EQ(object->objectClass, script);
  EXPECT_EQ(object->methods ? object->methods->count() : 0u, 0u);
  EXPECT_EQ(Object("Main.plain")->objectClass, Class("Counter")) << "an object without methods keeps its class";
  EXPECT_EQ(segment.packageNamed("Mail")->classDictionary.lookup("Main.view"), script);
}

TEST_F(LinkerSegmentTest, ScriptClassesOfOnePackageStandInTheOrderTheRuleGives) {
  ObjectFileWriter mail("Mail");
  DefinedObjectDescriptor* one = mail.addObject(mail.classNamed("Mail", "MailView"), "Main.one", Bytes(8));
  DefinedObjectDescriptor* two = mail.addObject(mail.classNamed("Mail", "MailView"), "Main.two", Bytes(8));
  mail.addMethod(one, mail.operationNamed("Mail", "Open"));
  mail.addMethod(two, mail.operationNamed("Mail", "Open"));
  mail.write(dir / "mail.x");
  ObjectFileWriter loose("Loose");
  DefinedObjectDescriptor* three = loose.addObject(loose.classNamed("Mail", "MailView"), "Main.three", Bytes(8));
  loose.addMethod(three, loose.operationNamed("Mail", "Open"));
  loose.write(dir / "loose.x");
  loadCompiledFiles(segment, {classFixture("System.x"), classFixture("Mail.x"), dir / "mail.x", dir / "loose.x"});
  ASSERT_FALSE(toolRun().errorReported);

  segment.makeObjectClasses(nullptr);
  // Each goes before the first class of its package at the time: the
  // second before the first; a package without classes gets its own at
  // the end.
  uint32_t onePosition = PositionOf(Class("Main.one"));
  EXPECT_EQ(PositionOf(Class("Main.two")) + 1, onePosition);
  EXPECT_EQ(PositionOf(Class("Main.three")), segment.classes.count());
}

TEST_F(LinkerSegmentTest, AScriptClassOfTheSystemIsNumberedAtOnce) {
  ObjectFileWriter writer("System");
  DefinedObjectDescriptor* root = writer.addObject(writer.classNamed("System", "Viewable"), "Main.root", Bytes(4));
  writer.addMethod(root, writer.operationNamed("System", "Show"));
  Load(&writer);
  ASSERT_EQ(segment.maxClassNumber, 1363u);
  segment.makeObjectClasses(nullptr);
  ClassDescriptor* made = Class("Main.root");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getNumber(), 1364u);
  EXPECT_EQ(segment.classByNumber(1364), made);
}

TEST_F(LinkerSegmentTest, MethodFunctionsAreCheckedAgainstTheClasses) {
  ObjectFileWriter writer("Mail");
  DefinedObjectDescriptor* view = writer.addObject(writer.classNamed("Mail", "MailView"), "Main.view", Bytes(8));
  writer.addMethod(view, writer.operationNamed("Mail", "Open"));
  Load(&writer);
  segment.makeObjectClasses(nullptr);
  struct Case {
    const char* function;
    int warnings;
    std::string err;
  } cases[] = {
      {"Viewable_Draw", 1,
       "Warning: There was no declaration of Draw in the cdef file containing class Viewable, but a function "
       "Viewable_Draw was found in a compiled source file.\n"},
      {"Viewable_Draw", 0, ""},
      {"Button_Enabled", 1,
       "Error: A function Button_Enabled was found which conflicts with an autogetter or autosetter for a field in "
       "class Button\n"},
      {"Main.view_Open", 1, ""},
      {"Nowhere_Open", 1, ""},
  };
  for (const Case& c : cases) {
    LinkerRun run;
    toolRun().warningsEnabled = c.warnings;
    freeMethodFunctionNames();
    methodFunctionNames().append(new char[std::strlen(c.function) + 1]);
    std::strcpy(methodFunctionNames().last(), c.function);
    testsupport::OutputCapture capture;
    segment.checkMethodFunctions(nullptr);
    EXPECT_EQ(capture.text(), c.err) << c.function;
    EXPECT_EQ(toolRun().errorReported, c.err.rfind("Error", 0) == 0) << c.function;
  }
  // In a package link only that package's classes are looked at.
  LinkerRun packageLink;
  freeMethodFunctionNames();
  collectMethodFunctionName("Button_Enabled");
  testsupport::OutputCapture capture;
  segment.checkMethodFunctions("System");
  EXPECT_EQ(capture.text(), "");
}

TEST(MethodFunctionNames, OnlyClassUnderscoreOperationIsCollected) {
  struct Case {
    const char* name;
    bool collected;
  } cases[] = {{"Viewable_Draw", true}, {"Viewable_Draw2", true}, {"Viewable_Draw_2", false}, {"_Viewable", false},
               {"Viewable_", false},    {"2D_Draw", false},       {"ViewableDraw", false},    {"", false}};
  for (const Case& c : cases) EXPECT_EQ(isMethodFunctionName(c.name), c.collected) << c.name;
  freeMethodFunctionNames();
  collectMethodFunctionName("Viewable_Draw");
  collectMethodFunctionName("ViewableDraw");
  ASSERT_EQ(methodFunctionNames().count(), 1u);
  EXPECT_STREQ(methodFunctionNames().at(1), "Viewable_Draw");
  freeMethodFunctionNames();
}

}  // namespace

namespace {

// Reads the records written for the segment into a plain segment.
void WriteAndRead(LinkerSegment& from, Segment& into) {
  std::unique_ptr<ByteWeb> bytes = from.buildMulticode(FilePath("C:\\out\\lib.x"));
  std::vector<uint8_t> contents = WebBytes(*bytes);
  MulticodeFile file(into, contents.data(), static_cast<uint32_t>(contents.size()), FilePath("C:\\out\\lib.x"));
  into.absorb(file);
}

TEST_F(LinkerSegmentTest, RecordsCarryTheirLocatorIndexOnceTheyHaveOne) {
  ObjectFileWriter writer("Mail");
  writer.addObject(writer.classNamed("Mail", "Counter"), "Main.placed", Bytes(8))->setNumber(9001);
  writer.addObject(writer.classNamed("Mail", "Counter"), "Main.unplaced", Bytes(8))->setNumber(9002);
  writer.addIndexical("iPlaced", nullptr)->setNumber(5);
  writer.addIndexical("iUnplaced", nullptr)->setNumber(6);
  Load(&writer);
  ByteWeb image(1);
  for (int i = 0; i < 40; ++i) writeEmptyLocator(image);
  Object("Main.placed")->asLinkedObject()->allocateLocator(image);
  named(segment.indexicals, "iPlaced")->asLinkedIndexical()->allocateLocator(image);

  Segment read;
  WriteAndRead(segment, read);
  EXPECT_EQ(named(read.objects, "Main.placed")->getNumber(), 40u);
  EXPECT_EQ(named(read.objects, "Main.unplaced")->getNumber(), 9002u) << "no locator: its own number";
  EXPECT_EQ(named(read.indexicals, "iPlaced")->getNumber(), 41u);
  EXPECT_EQ(named(read.indexicals, "iUnplaced")->getNumber(), 6u);
  EXPECT_EQ(Object("Main.placed")->getNumber(), 9001u) << "the record gets its number back";
  EXPECT_EQ(named(segment.indexicals, "iPlaced")->getNumber(), 5u);
}

TEST_F(LinkerSegmentTest, OnlyThePackageBeingLinkedIsWrittenAsDefined) {
  Load();
  struct Case {
    bool system;
    bool library;
    const char* package;
    bool mailImported;
  } cases[] = {{false, false, "Mail", false},
               {false, false, "Other", true},
               {true, false, nullptr, true},
               {false, true, nullptr, true}};
  for (const Case& c : cases) {
    linkSettings().buildingSystem = c.system;
    linkSettings().buildingLibrary = c.library;
    linkSettings().linkPackageName = c.package;
    Segment read;
    WriteAndRead(segment, read);
    EXPECT_EQ(read.packageNamed("Mail")->external, c.mailImported) << c.package;
    EXPECT_TRUE(read.packageNamed("System")->external);
  }
}

}  // namespace
