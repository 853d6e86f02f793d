// The folder's form against a plain form with the same border: the inside
// box loses the border's top thickness once more, and a dot on the border
// counts as inside, for the form and for a folder.
#include <gtest/gtest.h>

#include "Applications/FileCabinet/FolderForm.h"
#include "FileCabinetWorld.h"
#include "ViewSystem/Controls/Button.h"
#include "ViewSystem/ViewFramework/BackgroundWithBorder.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"

using namespace file_cabinet_world;

namespace {

// Builds a plain form and a folder form alike and takes the plain form's answers as the base for
// the folder form's expected ones. NewForm makes both, while InsideBox and Part ask them through
// dispatch, handing over the address of a local. The one test compares inside boxes with and
// without a border, then hit parts, then the mapping function by itself.
class FolderFormTest : public FileCabinetTest {
 protected:
  static RAMReference NewForm(ClassNumber k, RAMReference border) {
    const NewViewableParameters parameters{0, {0, 0}};
    const RAMReference form = Object_NewTransient(k, HostWord(&parameters));
    // The midpoint of 25600 and 51200 is 38400, the dot used for the inside case.
    Viewable_SetContentBox(form, Box{25600, 25600, 51200, 51200});
    if (Object_HasObject(border.Value())) Send(form, operation_SetBorder, Arguments(border.Value()));
    return form;
  }
  static Box InsideBox(RAMReference form) {
    Box inside{};
    Send(form, operation_BorderInsideBox, Arguments(HostWord(&inside)));
    return inside;
  }
  static int32_t Part(RAMReference view, Dot dot) {
    return int32_t(Send(view, operation_CalcInsidePart, Arguments(HostWord(&dot))));
  }
};

TEST_F(FolderFormTest, TheTopEdgeTakesTheBorderTwiceAndTheBorderCountsAsInside) {
  const RAMReference border = iSquareButtonBorderUp;
  ASSERT_TRUE(Object_HasObject(border.Value()));
  const Box thickness = BorderThicknessOf(border);
  // With a top thickness of 0 the extra inset could not be told from none.
  ASSERT_GT(thickness.top, 0);
  for (const bool bordered : {true, false}) {
    SCOPED_TRACE(bordered ? "with a border" : "without one");
    const RAMReference plain = NewForm(Form_, bordered ? border : nilObject);
    const RAMReference folderForm = NewForm(kFolderFormClass, bordered ? border : nilObject);
    Box expected = InsideBox(plain);
    // Only the top moves: were the thickness 512 and the plain top 26112, the folder form's top
    // would be 26624.
    if (bordered) expected.top += thickness.top;
    EXPECT_EQ(InsideBox(folderForm), expected);
  }
  const RAMReference plain = NewForm(Form_, border);
  const RAMReference folderForm = NewForm(kFolderFormClass, border);
  struct Case {
    const char* name;
    Dot dot;
    int32_t plainPart;  // the plain form's answer
  } cases[] = {
      {"inside", {38400, 38400}, 1},
      {"on the border's left edge", {25600 - thickness.left / 2 - 1, 38400}, -4},
      {"far outside", {2560, 2560}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The plain answer is confirmed first, since the folder form's expected part is derived from
    // it.
    ASSERT_EQ(Part(plain, c.dot), c.plainPart);
    EXPECT_EQ(Part(folderForm, c.dot), c.plainPart == -4 ? 1 : c.plainPart);
  }
  EXPECT_EQ(InsidePartCountingBorder(-4), 1);
  // Part -3 passes through, so the mapping is for -4 and not for negative parts in general.
  EXPECT_EQ(InsidePartCountingBorder(-3), -3);
  EXPECT_EQ(InsidePartCountingBorder(0), 0);
}

}  // namespace
