// Resolution: every definition filed with its package record, and the
// reports of dead objects, a missing contents object, operations two
// classes declare and patches of an unknown type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "LinkerInputs.h"
#include "TestSupport/OutputCapture.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/LinkedPatch.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/ObjectListObject.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PatchDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Links the compiled fixtures System.x and Mail.x with an object file written by each test, then
// checks what resolving files, marks and prints. Load writes that file, loads all three in one
// call and prepares the segment, so a test has to finish with its writer first. Where output is
// compared, the capture starts after preparation and holds the text of the later step alone. The
// segment belongs to the fixture, except in the row table, which makes a fresh one per row. The
// flag toolRun().errorReported lives outside the segment and is cleared by hand where rows share
// it.
class ResolutionTest : public ::testing::Test {
 protected:
  // The fixtures and the written objects, prepared for resolution as the
  // driver does for the package Mail.
  void Load(ObjectFileWriter& writer) {
    writer.write(dir / "objects.x");
    loadCompiledFiles(segment, {classFixture("System.x"), classFixture("Mail.x"), dir / "objects.x"});
    prepareForResolution(segment, "Mail");
    // A failed ASSERT returns from Load alone: the failure is recorded, but the calling test still
    // goes on.
    ASSERT_FALSE(toolRun().errorReported);
  }
  template <class T>
  T* Named(List<T*>& list, const char* name) {
    // Gives the first match in list order, or null if no name fits. The visitor cannot stop the
    // walk, so the test of found keeps a later item of the same name from replacing the first.
    T* found = nullptr;
    forEachItem(list, [&](T* item) {
      if (!found && std::strcmp(item->displayName(), name) == 0) found = item;
    });
    return found;
  }
  LinkedPackage* Mail() { return segment.packageNamed("Mail")->asLinkedPackage(); }

  testsupport::TempDir dir;
  LinkerSegment segment;
};

TEST_F(ResolutionTest, DefinitionsAreFiledWithTheirPackagesOnce) {
  ObjectFileWriter writer("Mail");
  DefinedObjectDescriptor* contents = addMailContents(writer);
  DefinedObjectDescriptor* note = writer.addObject(writer.classNamed("Mail", "Counter"), "Main.note", Bytes(12));
  // Makes the note reachable from the contents object. Without this reference it would be reported
  // as a dead object, like Main.orphan in the table below, and the capture would not be empty.
  writer.addValue(contents, 4, note);
  Load(writer);
  testsupport::OutputCapture capture;
  segment.resolveReferences("Mail");
  EXPECT_EQ(capture.text(), "");
  LinkedPackage* mail = Mail();
  EXPECT_EQ(mail->objects.size(), 2u);
  LinkedClass* counter = Named(segment.classes, "Counter")->asLinkedClass();
  // Counting, rather than just finding, catches a class that is filed twice.
  EXPECT_EQ(std::count(mail->classes.begin(), mail->classes.end(), counter), 1);
  EXPECT_EQ(mail->indexicals.size(), 1u);
  ASSERT_EQ(mail->patches.size(), 1u);
  // The fixture's one patch augments, so it lands in this list and the replacement list stays
  // empty.
  EXPECT_EQ(mail->specialObjects->augmentationPatchList->getElements().size(), 1u);
  EXPECT_EQ(mail->specialObjects->replacementPatchList->getElements().size(), 0u);
  LinkedPackage* system = segment.packageNamed("System")->asLinkedPackage();
  EXPECT_FALSE(system->classes.empty()) << "every package's definitions are filed";
}

TEST_F(ResolutionTest, EachFaultIsReportedAndTheWalksGoOn) {
  struct Row {
    const char* what;
    bool contents;
    bool orphan;
    const char* declaredAgain;  // an operation Counter declares too, or null
    uint32_t patchKind;
    // Empty means that nothing is printed and also that the error flag stays clear.
    std::string expected;
  };
  const Row rows[] = {
      {"an unreached object", true, true, nullptr, kPatchAugments,
       "Error: dead object: Counter Main.orphan in package Mail\n"},
      {"no contents object", false, false, nullptr, kPatchAugments,
       "Error: No SoftwarePackageContents object that is tagged 'contents' found while building package \"Mail\"\n"
       "\t I.e. \t instance SoftwarePackageContents contents 'MyPackage'?\n\n"},
      {"an operation two classes declare", true, false, "Fetch", kPatchAugments,
       "Error: Operation Fetch has been defined in two classes Mailbox and Counter which don't have a common "
       "ancestor\n"},
      // Open is one of the names unrelated classes may each declare.
      {"a shared name two classes declare", true, false, "Open", kPatchAugments, ""},
      {"a patch of type 3", true, false, nullptr, 3, "Error: Unexpected patch type.\n"},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    toolRun().errorReported = false;  // the last row's reports
    LinkerSegment fresh;
    ObjectFileWriter writer("Mail");
    if (row.contents) addMailContents(writer);
    if (row.orphan) writer.addObject(writer.classNamed("Mail", "Counter"), "Main.orphan", Bytes(12));
    // The counter gives each row a file of its own, objects0.x to objects4.x.
    std::string path = dir / ("objects" + std::to_string(n++) + ".x");
    writer.write(path);
    loadCompiledFiles(fresh, {classFixture("System.x"), classFixture("Mail.x"), path});
    fresh.findRequiredClasses("Mail");
    fresh.resolveSegmentItems();
    if (row.declaredAgain) {
      DefinedClassDescriptor* counter = Named(fresh.classes, "Counter")->asDefinedClassDescriptor();
      // The same descriptor goes into a second class's list. For Fetch that yields the report
      // naming Mailbox and Counter; for Open it yields none.
      counter->operations.append(Named(fresh.operations, row.declaredAgain));
    }
    // Written in every row, but a change only in the last: the others set kPatchAugments, the kind
    // the fixture's patch is filed under in the first test.
    fresh.patches.at(1)->patchKind = row.patchKind;
    // Cleared again so that the flag checked at the end speaks for resolveReferences alone, not
    // for loading or the steps before it.
    toolRun().errorReported = false;
    testsupport::OutputCapture capture;
    fresh.resolveReferences("Mail");
    std::string text = capture.text();
    // Without the contents object its indexical is unresolved too.
    if (!row.contents) text = text.substr(0, row.expected.size());
    // In the row without contents the text was cut to the expected length, so only its beginning
    // is compared. The other rows must match to the last character.
    EXPECT_EQ(text, row.expected);
    EXPECT_EQ(toolRun().errorReported, !row.expected.empty());
  }
}

// A shared operation name is declared by classes that share no ancestor
// (the compiled file marks it so): two declarations of it are no fault.
TEST_F(ResolutionTest, ASharedOperationNameMayBeDeclaredByTwoClasses) {
  ObjectFileWriter writer("Mail");
  addMailContents(writer);
  Load(writer);
  DefinedClassDescriptor* counter = Named(segment.classes, "Counter")->asDefinedClassDescriptor();
  OperationDescriptor* open = Named(segment.operations, "Open");
  // Checked first, so that a fixture without the flag fails here and not as a puzzling report
  // further down.
  ASSERT_TRUE(open->flags & kSharedName) << "as the class fixture's file carries it";
  counter->operations.append(open);
  testsupport::OutputCapture capture;
  segment.resolveReferences("Mail");
  EXPECT_EQ(capture.text(), "");
  EXPECT_FALSE(toolRun().errorReported);
}

TEST_F(ResolutionTest, TheSystemNeedsNoContentsObjectAndOtherPackagesAreNotReported) {
  ObjectFileWriter writer("Mail");
  // An unreached object and no contents object: with Mail as the linked package each of these is
  // reported, as the table of faults shows. Here another name is passed.
  writer.addObject(writer.classNamed("Mail", "Counter"), "Main.orphan", Bytes(12));
  writer.classNamed("Mail", "Nowhere");
  Load(writer);
  testsupport::OutputCapture capture;
  segment.resolveReferences("Other");
  EXPECT_EQ(capture.text(), "") << "nothing of Mail is reported while Other is linked";
}

// The marks follow a chain of objects as long as a package may hold
// without a deep stack.
TEST_F(ResolutionTest, ALongChainOfObjectsIsReachedWhole) {
  ObjectFileWriter writer("Mail");
  DefinedObjectDescriptor* previous = addMailContents(writer);
  constexpr int kChain = 40000;
  for (int i = 0; i < kChain; ++i) {
    DefinedObjectDescriptor* next =
        writer.addObject(writer.classNamed("Mail", "Counter"), ("Main.link" + std::to_string(i)).c_str(), Bytes(12));
    // The first link hangs on the contents object at offset 4, each later one at offset 8 of the
    // 12-byte Counter before it. The last is therefore reached only by passing through all the
    // others.
    writer.addValue(previous, i == 0 ? 4 : 8, next);
    previous = next;
  }
  Load(writer);
  testsupport::OutputCapture capture;
  segment.markLiveItems("Mail");
  EXPECT_EQ(capture.text(), "");
  // The name holds kChain - 1, so it has to change along with the length of the chain.
  EXPECT_TRUE(segment.usedMarks.isUsed(Named(segment.objects, "Main.link39999")));
}

TEST_F(ResolutionTest, UsedMarksClearForASecondPass) {
  ObjectFileWriter writer("Mail");
  addMailContents(writer);
  Load(writer);
  segment.markLiveItems("Mail");
  ObjectDescriptor* contents = Named(segment.objects, "Main.contents");
  // Needed before clearing: if the mark had never been set, the last check would pass even with a
  // clearUsedMarks that does nothing.
  EXPECT_TRUE(segment.usedMarks.isUsed(contents));
  segment.clearUsedMarks();
  EXPECT_FALSE(segment.usedMarks.isUsed(contents));
}

}  // namespace
