// Objects, patches and indexicals laid into the image in both of its
// forms and both heap byte orders, against bytes written out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectLayoutHarness.h"
#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedIndexical.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/LinkedPatch.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

class ObjectBlocksTest : public ObjectLayoutTest {};

TEST_F(ObjectBlocksTest, AnObjectsWordsAreCopiedAroundItsFilledInFixup) {
  Class("Counter", 305);
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    LinkedObject* object =
        NewObject("Counter", "Main.counter", {0, 1, 2, 3, 0xEE, 0xEE, 0xEE, 0xEE, 8, 9, 10, 11}, u"C");
    LinkedObject* target = NewObject("Counter", "Main.target", {0xA0, 0xA1, 0xA2, 0xA3});
    AddValue(object, 4, kObjectTarget, target);
    ObjectLayoutHarness layout(segment, form.system, form.bigEndian);
    layout.placeEmpty();
    layout.place(*object);
    layout.place(*target);
    layout.emit(*object);
    layout.emit(*target);
    layout.patch();
    std::vector<Unit> expected =
        layout.header(12, kHasReferences | kNamed, kFrozen | 0x01000000 | 305, 1) +
        std::vector<Unit>{B(0), B(1), B(2), B(3), W(ReferenceTo(form, 2)), B(8), B(9), B(10), B(11)};
    EXPECT_EQ(layout.block(*object), Laid(expected, form.bigEndian));
    EXPECT_EQ(layout.block(*target),
              Laid(layout.header(4, 0, kFrozen | 305, 2) + std::vector<Unit>{B(0xA0), B(0xA1), B(0xA2), B(0xA3)},
                   form.bigEndian))
        << "no fix-up: the has-references flag is clear";
  }
  EXPECT_FALSE(errorReported);
}

TEST_F(ObjectBlocksTest, NumberFixupsHoldNumbersAndNoReferences) {
  DefinedClassDescriptor* counter = Class("Counter", 305);
  OperationDescriptor* show = nullptr;
  forEachItem(segment.operations, [&](OperationDescriptor* each) {
    if (std::string(each->displayName()) == "Show") show = each;
  });
  ASSERT_NE(show, nullptr);
  show->setNumber(77);
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    LinkedObject* object = NewObject("Counter", "Main.numbers", Bytes(8, 0xEE));
    AddValue(object, 0, kClassTarget, counter);
    AddValue(object, 4, kOperationTarget, show);
    EXPECT_FALSE(object->hasReferences());
    ObjectLayoutHarness layout(segment, form.system, form.bigEndian);
    layout.place(*object);
    layout.emit(*object);
    layout.patch();
    EXPECT_EQ(layout.block(*object),
              Laid(layout.header(8, 0, kFrozen | 305, 0) + std::vector<Unit>{W(305), W(77)}, form.bigEndian));
  }
}

TEST_F(ObjectBlocksTest, IndexicalFixupsAndValues) {
  LinkedPackage* mail = Package("Mail");
  LinkedIndexical own(mail, "iOwn");
  IndexicalDescriptor foreign(Package("System"), "iForeign", nullptr, false, false, 3);
  LinkedIndexical foreignValue(mail, "iAlias");
  foreignValue.value = ItemReference{kIndexicalTarget, &foreign};
  LinkedIndexical nilValue(mail, "iNothing");
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    LinkedObject* object = NewObject("Counter", "Main.refs", Bytes(8, 0xEE));
    AddValue(object, 0, kIndexicalTarget, &foreign);
    AddValue(object, 4, kIndexicalTarget, &own);
    own.value = ItemReference{kObjectTarget, object};
    ObjectLayoutHarness layout(segment, form.system, form.bigEndian);
    layout.place(*object);  // 0
    if (form.system) {
      layout.place(own);           // 1
      layout.place(foreignValue);  // 2
      layout.place(nilValue);      // 3
    } else {
      layout.place(own);  // stands for its entry in the addressing table
    }
    layout.emit(*object);
    if (!form.system)
      for (LinkedIndexical* each : {&own, &foreignValue, &nilValue}) layout.emitFrozenEntry(*each);
    layout.patch();

    // In a package another package's indexical is found by its number;
    // in the system image it is a locator like any other (none here).
    uint32_t foreignWord = form.system ? 0 : 0x10000014;
    Bytes contents = layout.contents(*object);
    EXPECT_EQ(contents, Laid({W(foreignWord), W(ReferenceTo(form, 1))}, form.bigEndian));

    Bytes all = layout.bytes();
    auto wordAt = [&](uint32_t offset) { return Bytes(all.begin() + offset, all.begin() + offset + 4); };
    if (form.system) {
      EXPECT_EQ(wordAt(8 + 4), Laid({W(ReferenceTo(form, 0))}, form.bigEndian)) << "the value in the locator";
      EXPECT_EQ(wordAt(16 + 4), Laid({W(0)}, form.bigEndian)) << "no locator for another package's indexical";
      EXPECT_EQ(wordAt(24 + 4), Laid({W(0)}, form.bigEndian)) << "a nil value";
    } else {
      // Frozen indirect words, the values patched big-endian.
      std::vector<std::pair<LinkedIndexical*, uint32_t>> entries = {
          {&own, ReferenceTo(form, 0)}, {&foreignValue, 0x10000014}, {&nilValue, 0}};
      for (auto [indexical, value] : entries) {
        uint32_t at = layout.offsetOf(indexical->frozenValuePosition);
        EXPECT_EQ(Bytes(all.begin() + at, all.begin() + at + 8), Laid({WB(0xF0000000), WB(value)}, form.bigEndian))
            << indexical->displayName();
      }
    }
  }
}

TEST_F(ObjectBlocksTest, APatchBlockNamesItsClassItsFunctionAndItsOperation) {
  LinkedPackage* mail = Package("Mail");
  DefinedClassDescriptor* viewable = Class("Viewable");
  struct Case {
    uint32_t operationKind;
    uint32_t patchClass;  // as the fixture numbers the system classes
  } cases[] = {{kIntrinsicMember, 272}, {kClassOperation, 265}, {kOperation, 277}};
  for (const Case& c : cases)
    for (bool bigEndian : {true, false}) {
      SCOPED_TRACE(c.patchClass);
      mail->externalFunctionNames = {"_Constructors_", "_Destructors_", "Button_Open"};
      OperationDescriptor operation(mail, c.operationKind, "Draw");
      operation.setNumber(41);
      LinkedPatch patch(mail, "Viewable_Draw");
      patch.patchedClass = viewable;
      patch.patchedOperation = &operation;
      ObjectLayoutHarness layout(segment, false, bigEndian);
      layout.place(patch);
      layout.emit(patch);
      EXPECT_EQ(layout.block(patch), Laid({WB(kFrozen | c.patchClass), WB(12), W(300), W(4), W(41)}, bigEndian));
      EXPECT_EQ(mail->externalFunctionNames.back(), "Viewable_Draw");
    }
  EXPECT_FALSE(errorReported);
}

TEST_F(ObjectBlocksTest, WritesThatBreakTheLayoutStopTheLinker) {
  EXPECT_EXIT(
      {
        LinkedObject* object = NewObject("Counter", "Main.twice", Bytes(8));
        AddValue(object, 4, kObjectTarget, object);
        AddValue(object, 4, kObjectTarget, object);
        ObjectLayoutHarness layout(segment, true, true);
        layout.emit(*object);
      },
      ::testing::ExitedWithCode(1), "fixupOffset >= offset");
  EXPECT_EXIT(
      {
        LinkedPatch patch(Package("Mail"), "Viewable_Draw");
        ObjectLayoutHarness layout(segment, true, true);
        layout.emit(patch);
      },
      ::testing::ExitedWithCode(1), "!buildingSystem");
}

TEST_F(ObjectBlocksTest, AFixupBeyondTheWordsIsReportedByTheLengthCheck) {
  LinkedObject* object = NewObject("Counter", "Main.short", Bytes(4));
  AddValue(object, 4, kObjectTarget, object);
  ObjectLayoutHarness layout(segment, false, true);
  testsupport::OutputCapture capture;
  layout.emit(*object);
  EXPECT_EQ(capture.text(), "Error: object should be 4 bytes, but the linker is only writing 8 bytes\n");
  EXPECT_TRUE(errorReported);
}

}  // namespace
