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
#include "Tools/CommonTools/Linker/Locators.h"
#include "Tools/CommonTools/Linker/ObjectListObject.h"
#include "Tools/CommonTools/Linker/PackageSpecialObjects.h"
#include "Tools/CommonTools/Linker/TextHeapObject.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FrozenEntity.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/WebBytes.h"

namespace {

class ObjectBlocksTest : public ObjectLayoutTest {};

// The four 0xEE bytes at offset 4 are filler that the fix-up must replace, while the words on both
// sides of it come through unchanged. A surviving 0xEE would show a fix-up that was not written.
TEST_F(ObjectBlocksTest, AnObjectsWordsAreCopiedAroundItsFilledInFixup) {
  Class("Counter", 305);
  for (const ImageForm& form : kImageForms) {
    SCOPED_TRACE(form.name);
    LinkedObject* object =
        NewObject("Counter", "Main.counter", {0, 1, 2, 3, 0xEE, 0xEE, 0xEE, 0xEE, 8, 9, 10, 11}, u"C");
    LinkedObject* target = NewObject("Counter", "Main.target", {0xA0, 0xA1, 0xA2, 0xA3});
    AddValue(object, 4, kObjectTarget, target);
    ObjectLayoutHarness layout(segment, form.system, form.bigEndian);
    // Takes locator 0, so the object gets 1 and the target 2. The expected reference is then
    // 0x80000011 in the system image and 8 * 2 + 4 = 20 in a package, neither of which a forgotten
    // index of 0 would give.
    layout.placeEmpty();
    layout.place(*object);
    layout.place(*target);
    layout.emit(*object);
    layout.emit(*target);
    layout.patch();
    // Twelve bytes fill two doublewords with 4 left over, so the system header word is 0x80000000
    // with the two flags, 4 << 8 and 2 + 1, which makes 0x89000403. In a package the word is
    // 0xB1000131, as 305 is 0x131.
    std::vector<HeapUnit> expected =
        layout.header(12, kHasReferences | kNamed, kFrozen | 0x01000000 | 305, 1) +
        std::vector<HeapUnit>{B(0), B(1), B(2), B(3), W(ReferenceTo(form, 2)), B(8), B(9), B(10), B(11)};
    EXPECT_EQ(layout.block(*object), Laid(expected, form.bigEndian));
    EXPECT_EQ(layout.block(*target),
              Laid(layout.header(4, 0, kFrozen | 305, 2) + std::vector<HeapUnit>{B(0xA0), B(0xA1), B(0xA2), B(0xA3)},
                   form.bigEndian))
        << "no fix-up: the has-references flag is clear";
  }
  EXPECT_FALSE(toolRun().errorReported);
}

// Class and operation fix-ups put plain numbers into the words. Such an object must not count as
// having references, so its header carries no flag in either form.
TEST_F(ObjectBlocksTest, NumberFixupsHoldNumbersAndNoReferences) {
  DefinedClassDescriptor* counter = Class("Counter", 305);
  OperationDescriptor* show = nullptr;
  forEachItem(segment.operations, [&](OperationDescriptor* each) {
    if (std::string(each->displayName()) == "Show") show = each;
  });
  ASSERT_NE(show, nullptr);
  // The test gives the number itself; it has to be set before the block is emitted, as the
  // expected second word is 77.
  show->setNumber(77);
  for (const ImageForm& form : kImageForms) {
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
              Laid(layout.header(8, 0, kFrozen | 305, 0) + std::vector<HeapUnit>{W(305), W(77)}, form.bigEndian));
  }
}

// Covers an indexical with a value in its own package, one whose value is another package's
// indexical, and one with no value, each as a value and the first two kinds also as fix-up
// targets.
TEST_F(ObjectBlocksTest, IndexicalFixupsAndValues) {
  LinkedPackage* mail = Package("Mail");
  LinkedIndexical own(mail, "iOwn");
  IndexicalDescriptor foreign(Package("System"), "iForeign", nullptr, false, false, 3);
  LinkedIndexical foreignValue(mail, "iAlias");
  foreignValue.value = ItemReference{kIndexicalTarget, &foreign};
  LinkedIndexical nilValue(mail, "iNothing");
  for (const ImageForm& form : kImageForms) {
    SCOPED_TRACE(form.name);
    LinkedObject* object = NewObject("Counter", "Main.refs", Bytes(8, 0xEE));
    AddValue(object, 0, kIndexicalTarget, &foreign);
    AddValue(object, 4, kIndexicalTarget, &own);
    // The indexicals are made once but the object is new for each form, so the value has to be
    // pointed at the current object before anything is laid out.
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
    // Only a package has these entries. They are written after the block and before patch, which
    // then fills in their values; offsetOf finds them later through the position each indexical
    // keeps.
    if (!form.system)
      for (LinkedIndexical* each : {&own, &foreignValue, &nilValue}) layout.emitFrozenEntry(*each);
    layout.patch();

    // In a package another package's indexical is found by its number;
    // in the system image it is a locator like any other (none here).
    uint32_t foreignWord = form.system ? 0 : 0x10000014;
    Bytes contents = layout.contents(*object);
    // The object has locator 0 and own has locator 1, so the second word is 0x80000009 in the
    // system image and 12 in a package.
    EXPECT_EQ(contents, Laid({W(foreignWord), W(ReferenceTo(form, 1))}, form.bigEndian));

    Bytes all = layout.bytes();
    auto wordAt = [&](uint32_t offset) { return Bytes(all.begin() + offset, all.begin() + offset + 4); };
    if (form.system) {
      // A locator takes 8 bytes and holds the value in its second word, so locator 1 is read at
      // byte 12, locator 2 at 20 and locator 3 at 28.
      EXPECT_EQ(wordAt(8 + 4), Laid({W(ReferenceTo(form, 0))}, form.bigEndian)) << "the value in the locator";
      EXPECT_EQ(wordAt(16 + 4), Laid({W(0)}, form.bigEndian)) << "no locator for another package's indexical";
      EXPECT_EQ(wordAt(24 + 4), Laid({W(0)}, form.bigEndian)) << "a nil value";
    } else {
      // Frozen indirect words, the values patched big-endian.
      std::vector<std::pair<LinkedIndexical*, uint32_t>> entries = {
          {&own, ReferenceTo(form, 0)}, {&foreignValue, 0x10000014}, {&nilValue, 0}};
      for (auto [indexical, value] : entries) {
        uint32_t at = layout.offsetOf(indexical->frozenValuePosition);
        EXPECT_EQ(Bytes(all.begin() + at, all.begin() + at + 8), Laid({F(0xF0000000), F(value)}, form.bigEndian))
            << indexical->displayName();
      }
    }
  }
}

// The kind of the patched operation selects the class of the patch block, while the three words
// after the header keep the same layout: class number, function number, operation number.
TEST_F(ObjectBlocksTest, APatchBlockNamesItsClassItsFunctionAndItsOperation) {
  LinkedPackage* mail = Package("Mail");
  DefinedClassDescriptor* viewable = Class("Viewable");
  struct Case {
    uint32_t operationKind;
    uint32_t patchClass;  // as the fixture numbers the system classes
  } cases[] = {{kIntrinsicMember, 1339}, {kClassOperation, 1338}, {kOperation, 1340}};
  for (const Case& c : cases)
    for (bool bigEndian : {true, false}) {
      SCOPED_TRACE(c.patchClass);
      // Emitting a patch appends its function to this list, so the list is set afresh for each
      // case. With three names before it, Viewable_Draw comes fourth and gets the number 4
      // expected below.
      mail->externalFunctionNames = {"_Constructors_", "_Destructors_", "Button_Open"};
      OperationDescriptor operation(mail, c.operationKind, "Draw");
      operation.setNumber(41);
      LinkedPatch patch(mail, "Viewable_Draw");
      patch.patchedClass = viewable;
      patch.patchedOperation = &operation;
      ObjectLayoutHarness layout(segment, false, bigEndian);
      layout.place(patch);
      layout.emit(patch);
      // For an intrinsic the first word is 0xB0000000 | 1339 = 0xB000053B. The 12 is the length of
      // the three words that follow, without the 8 header bytes.
      EXPECT_EQ(layout.block(patch), Laid({F(kFrozen | c.patchClass), F(12), W(1363), W(4), W(41)}, bigEndian));
      EXPECT_EQ(mail->externalFunctionNames.back(), "Viewable_Draw");
    }
  EXPECT_FALSE(toolRun().errorReported);
}

// Each statement runs in a child process, so the exit ends only the child, and the records and
// settings made in it do not reach this process. The pattern is looked for in the child's error
// output.
TEST_F(ObjectBlocksTest, WritesThatBreakTheLayoutStopTheLinker) {
  // The first fix-up at 4 moves the write offset on to 8, so the second one at 4 lies behind it.
  // Fix-ups therefore have to be in rising order and must not overlap.
  EXPECT_EXIT(
      {
        LinkedObject* object = NewObject("Counter", "Main.twice", Bytes(8));
        AddValue(object, 4, kObjectTarget, object);
        AddValue(object, 4, kObjectTarget, object);
        ObjectLayoutHarness layout(segment, true, true);
        layout.emit(*object);
      },
      ::testing::ExitedWithCode(1), "fixupOffset >= offset");
  // Patch blocks exist only in packages; emitting one with the harness set to the system image has
  // to end the linker.
  EXPECT_EXIT(
      {
        LinkedPatch patch(Package("Mail"), "Viewable_Draw");
        ObjectLayoutHarness layout(segment, true, true);
        layout.emit(patch);
      },
      ::testing::ExitedWithCode(1), "!buildingSystem");
}

// The object declares 4 bytes, but a four-byte fix-up at offset 4 carries the writing on to 8.
// This is reported as an error and the linker goes on, so it can be checked without a child
// process.
TEST_F(ObjectBlocksTest, AFixupBeyondTheWordsIsReportedByTheLengthCheck) {
  LinkedObject* object = NewObject("Counter", "Main.short", Bytes(4));
  AddValue(object, 4, kObjectTarget, object);
  ObjectLayoutHarness layout(segment, false, true);
  testsupport::OutputCapture capture;
  layout.emit(*object);
  EXPECT_EQ(capture.text(), "Error: object should be 4 bytes, but the linker is only writing 8 bytes\n");
  EXPECT_TRUE(toolRun().errorReported);
}

// A round trip: the heap part of a package is laid out and patched, read back as entities,
// compared block by block, and written out again to the same bytes.
TEST_F(ObjectBlocksTest, TheFrozenReaderTakesBackAPackageHeapAndWritesItAgain) {
  LinkedPackage* mail = Package("Mail");
  const PackageSpecialObjects& set = *mail->specialObjects;
  DefinedClassDescriptor* viewable = Class("Viewable");
  OperationDescriptor draw(mail, kIntrinsicMember, "Draw");
  draw.setNumber(41);
  for (bool bigEndian : {true, false}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    LinkedObject* counter = NewObject("Counter", "Main.counter", {1, 2, 3, 4, 0, 0, 0, 0, 9, 10, 11, 12}, u"Cnt");
    LinkedObject* target = NewObject("Counter", "Main.target", {5, 6, 7, 8});
    // Gives the target a setting that bears on sharing, so that the comparison of sharing states
    // below does not rest on plain objects alone.
    target->ownedBySharedObject = true;
    AddValue(counter, 4, kObjectTarget, target);
    mail->objects = {counter, target};
    LinkedPatch patch(mail, "Viewable_Draw");
    patch.patchedClass = viewable;
    patch.patchedOperation = &draw;
    LinkedIndexical indexical(mail, "iCounter");
    indexical.value = ItemReference{kObjectTarget, counter};

    ObjectLayoutHarness layout(segment, false, bigEndian);
    // The order matters twice: it hands out the locators, so counter has index 0, and it fixes
    // which entity each block is compared with after reading.
    std::vector<HeapDescriptor*> blocks = {counter, target, &patch, set.textHeap};
    for (HeapDescriptor* each : blocks) layout.place(*each);
    // The four locators take the first 32 bytes. The reader is given only what comes after them,
    // as locators are not frozen entities.
    uint32_t heapStart = layout.web.bytesWritten();
    for (HeapDescriptor* each : blocks) layout.emit(*each);
    // The deleted locator and the indirect entry follow the four blocks, so they come back as
    // entities 4 and 5 and make the count blocks.size() + 2.
    writeFrozenDeletedLocator(layout.web);
    layout.emitFrozenEntry(indexical);
    layout.patch();
    Bytes all = layout.bytes();
    Bytes heap(all.begin() + heapStart, all.end());

    Bytes input = heap;
    // The reader gets one zero word more than the heap. No entity may come from it, and it stays
    // out of heap, which the rewritten bytes are compared with at the end.
    input.insert(input.end(), 4, 0);
    bool damaged = false;
    RecordCursor cursor(input.data(), input.data() + input.size(), &damaged);
    FrozenReadState state;
    std::vector<std::unique_ptr<FrozenEntity>> entities;
    while (auto entity = FrozenEntity::read(cursor, !bigEndian, state)) entities.push_back(std::move(entity));
    // The loop above ends on a null entity both at the end of the input and on an error, so the
    // state has to be checked before the entities are trusted to be complete.
    ASSERT_TRUE(state.ok()) << state.text;
    ASSERT_EQ(entities.size(), blocks.size() + 2);
    for (size_t i = 0; i < blocks.size(); ++i) {
      SCOPED_TRACE(i);
      auto* block = dynamic_cast<BlockEntity*>(entities[i].get());
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(block->classID(), blocks[i]->classNumber());
      EXPECT_EQ(block->sharingState(), blocks[i]->sharingState());
      // The contents are taken from the web after patching, so this compares the final references
      // too, not the zeros the counter was made with.
      EXPECT_EQ(block->bytes(), layout.contents(*blocks[i]));
    }
    // Skips the 8 header bytes. Only the first four data bytes are compared, because the next four
    // hold the fixed-up reference and differ from the object's own words.
    EXPECT_EQ(Bytes(counter->data, counter->data + 4),
              Bytes(entities[0]->sourceAddress() + 8, entities[0]->sourceAddress() + 12));
    ASSERT_NE(dynamic_cast<UnattachedEntity*>(entities[4].get()), nullptr);
    auto* indirect = dynamic_cast<IndirectEntity*>(entities[5].get());
    ASSERT_NE(indirect, nullptr);
    // The indexical's value is counter at locator 0, so the handle is 8 * 0 + 4 = 4, read the same
    // in both heap orders.
    EXPECT_EQ(indirect->refID(), ReferenceTo(false, 0));

    // The package writer keeps the heap as bytes, its header words big-endian.
    ByteWeb again(1);
    for (const auto& entity : entities) entity->write(again);
    EXPECT_EQ(WebBytes(again), heap);
  }
  EXPECT_FALSE(toolRun().errorReported);
}

}  // namespace
