// The body field of a message card on the linked image: with the card's mail
// label at the top right its lines that reach under the label end 512 units
// left of the label's border and the highlight of a selection leaves the
// label out; without a label it lays out as a plain field of its size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Applications/Mail/MailAddressLabel.h"
#include "Applications/Mail/Telecard.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Text/HasText.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Input/AcceptsTyping.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/Cards/Form.h"
#include "ViewSystem/TextEditing/BodyField.h"
#include "ViewSystem/TextEditing/FormatterCheckout.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextFieldCaret.h"
#include "ViewSystem/TextEditing/TextFormatter.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "TextField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// View coordinates have 256 units to a pixel, so Px(10) is 2560.
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& a = kNoArguments) {
  return ObjectMethod(object.Value(), operation, a);
}
// Asks a view for one of its boxes: the operation writes its result through the address of the
// local box, which starts as zeros.
Box BoxOf(RAMReference view, OperationNumber operation) {
  Box box{};
  Send(view, operation, Arguments(HostWord(&box)));
  return box;
}

class LinkedImageBodyFieldTest : public ::testing::Test {
 protected:
  // The device has to be up before any object can be made. The nesting is built from the outside
  // in, card, then form, because each creation record names its container; the tests later put the
  // field and the label side by side in this form.
  LinkedImageBodyFieldTest() {
    PowerOnSimulatedDevice();
    iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
    ReinitializeTextSelection();
    card = Object_NewTransient(kMessageCardClass, 0);
    const NewViewableParameters inCard{card.Value(), {0, 0}};
    form = Object_NewTransient(kFormClass, HostWord(&inCard));
  }
  ~LinkedImageBodyFieldTest() override {
    // These globals outlive the test object, so they are cleared before the device goes down;
    // otherwise the next test would start with references to objects of a world that is gone.
    SetCurrentTypingTarget(nilObject);
    iTextSelectionOwner = iTextFieldInternals = iCurrentTextFormatter = nilObject;
    PowerOffSimulatedDevice();
  }

  // A field of the class 200 by 200 pixels in the form, holding 60 words.
  RAMReference NewField(ClassNumber cls) {
    const NewViewableParameters inForm{form.Value(), {Px(10), Px(10)}};
    const RAMReference field = Object_NewTransient(cls, HostWord(&inForm));
    Viewable_SetContentSize(field, {Px(200), Px(200)});
    Send(field, operation_SetTextStyle, Arguments(iBook12.Value(), uint32_t(kTextPart)));
    std::u16string words;
    // Sixty times six characters gives 360, enough to wrap over many lines in a field 200 pixels
    // wide.
    for (int i = 0; i < 60; ++i) words += u"words ";
    ReplaceTextWithCharacters(field, words.data(), uint32_t(words.size()));
    return field;
  }
  // The card's label, 50 by 40 pixels at the field's top right.
  RAMReference NewLabel(RAMReference field) {
    // The label is made at the origin and sized first, then measured and moved by the difference,
    // so the result does not depend on where creation put it. Its left edge lands 55 pixels inside
    // the field's right edge: with the field ending at pixel 210, the label runs from 155 to 205,
    // leaving 5 pixels free.
    const Box content = BoxOf(field, operation_ContentBox);
    const NewViewableParameters inForm{form.Value(), {0, 0}};
    const RAMReference label = Object_NewTransient(kMailAddressLabelClass, HostWord(&inForm));
    Viewable_SetContentSize(label, {Px(50), Px(40)});
    const Box at = BoxOf(label, operation_ContentBox);
    const Dot delta{content.right - Px(55) - at.left, content.top - at.top};
    Send(label, operation_MoveBy, Arguments(HostWord(&delta)));
    return label;
  }
  struct Line {
    Box box;
    int32_t width;
  };
  // Lays the field's text out and returns each line's box and text width. The formatter stays
  // checked out until the function returns, and the formatting comes before the count, which
  // depends on it.
  static std::vector<Line> Lines(RAMReference field) {
    const CheckedOutFormatter formatter(field, true);
    TextFormatter_Format(formatter.Formatter());
    std::vector<Line> lines;
    for (uint32_t i = 0; i < TextFormatter_Lines(formatter.Formatter()); ++i) {
      // A range of a single line, counted from 0, so the box belongs to line i alone.
      const LineRange range{i, 1};
      Line line{};
      TextFormatter_UnpinnedLineRangeToBox(formatter.Formatter(), &range, &line.box);
      // The width comes from the line's own record, not from the box; the test adds it to the
      // box's left edge to find where the text ends.
      line.width = RecordAt(formatter.Formatter(), i).opticalWidth;
      lines.push_back(line);
    }
    return lines;
  }

  SimulatorWorld world_;
  RAMReference card, form;
};

TEST_F(LinkedImageBodyFieldTest, LinesUnderTheMailLabelEndShortOfItAndTheRestKeepTheWholeWidth) {
  const RAMReference plain = NewField(kTextFieldClass);
  const std::vector<Line> rectangular = Lines(plain);
  const RAMReference field = NewField(kBodyFieldClass);
  EXPECT_TRUE((Send(field, operation_RectangularFormat) & 0xFF) != 0) << "no label on the card yet";
  const std::vector<Line> withoutLabel = Lines(field);
  // The sizes must agree before the loop below indexes both lists with one counter.
  ASSERT_EQ(withoutLabel.size(), rectangular.size());
  for (size_t i = 0; i < rectangular.size(); ++i) EXPECT_EQ(withoutLabel[i].width, rectangular[i].width) << i;

  const RAMReference label = NewLabel(field);
  ASSERT_EQ(BodyField_NearbyMailLabel(field), label);
  EXPECT_FALSE((Send(field, operation_RectangularFormat) & 0xFF) != 0);
  // The field was already laid out once without the label, so its geometry is invalidated before
  // the lines are taken again.
  Send(field, operation_InvalidateGeometry);
  const std::vector<Line> lines = Lines(field);
  const Box border = BoxOf(label, operation_BorderBox);
  // The furthest right a line beside the label may reach: the border's left edge less the
  // clearance.
  const int32_t labelLeft = border.left - kLabelClearance;
  uint32_t under = 0, below = 0;
  for (const Line& line : lines) {
    // A line counts as under the label when its top lies above the label's bottom, even if it only
    // overlaps by a part. Of the others only those reaching past the limit are counted, so a short
    // last line does no harm.
    if (line.box.top < border.bottom) {
      ++under;
      EXPECT_LE(line.box.left + line.width, labelLeft) << "a line under the label ends short of it";
    } else if (line.box.left + line.width > labelLeft) {
      ++below;
    }
  }
  // These counts keep the loop from passing on nothing: without lines in both groups its checks
  // would prove little.
  EXPECT_GE(under, 2u);
  EXPECT_GE(below, 1u) << "the lines below the label take the whole width";
  EXPECT_GT(lines.size(), rectangular.size()) << "the shorter lines need more of them";
}

TEST_F(LinkedImageBodyFieldTest, TheHighlightLeavesOutTheLabelAndAllAboveItsBottom) {
  const RAMReference field = NewField(kBodyFieldClass);
  const RAMReference label = NewLabel(field);
  Send(field, operation_InvalidateGeometry);
  SetCurrentTypingTarget(field);
  // The selection covers the whole text, so a spot over the text without highlight is left out on
  // account of the label, not of the selection's ends.
  const TextRange all{0, HasText_TextLength(field)};
  Send(field, operation_SelectTextRange, Arguments(HostWord(&all)));
  const Box bounds = BoxOf(label, operation_BoundsBox);
  const Box content = BoxOf(field, operation_ContentBox);
  const CheckedOutSelectionPath path(field, false, nilObject);
  // The kind is asserted first, because the dots below only make sense against the path of a
  // range.
  ASSERT_EQ(path.Kind(), SelectionPathKind::kRange);
  struct Case {
    const char* what;
    Dot dot;
    bool highlighted;
  };
  // The first and last dots share one column, through the label's middle, and show that the gap
  // ends below the label. The third is 10 pixels in from the field's left edge, well clear of the
  // label, which starts 145 pixels in (200 less 55).
  const Case cases[] = {
      {"inside the label", {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2}, false},
      {"beside the label, above its bottom", {bounds.left + Px(2), bounds.bottom - Px(2)}, false},
      {"the first line's text", {content.left + Px(10), content.top + Px(10)}, true},
      {"below the label, under it", {(bounds.left + bounds.right) / 2, bounds.bottom + Px(20)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Path_PathBoundsDot(path.Path(), &c.dot), c.highlighted);
  }
}

}  // namespace
