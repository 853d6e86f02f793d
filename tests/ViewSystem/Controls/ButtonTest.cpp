// Buttons: the stroke that lights and darkens a button as the pen goes in
// and out and acts once on release inside; the cases that act at once; an
// action that destroys its button or fails; the pressed border that shows
// the highlight and keeps content and border in place; the label that moves
// when the border comes and goes; disabled buttons; the part colours; and
// the standard button drawn from its picture.
#include "ViewSystem/Controls/Button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/TextWorld.h"
#include "ControlsWorld.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"
#include "ViewSystem/ViewFramework/HasBorder.h"

#include "SystemNumbers.h"

namespace {

constexpr int32_t P = 256;
constexpr ClassNumber kScriptedTouchClass{1912}, kTestButtonClass{1913};
constexpr CodeWord kDone = SystemCode(17570), kLatest = SystemCode(17571), kStart = SystemCode(17572),
                   kAction = SystemCode(17573), kSetHighlighted = SystemCode(17574), kHonk = SystemCode(17575);

// The pen's samples: asking whether the stroke is done moves on to the
// next one; the last has the pen up.
struct Sample {
  // Where the pen is at this sample, in units of 1/256 pixel.
  Dot point;
  bool done;
};
// The script of one stroke. It must hold at least one sample before a button is touched, since the
// routines index it without a check.
std::vector<Sample> gSamples;
size_t gAt = 0;
Dot gStart{};
// What the test button saw: its highlight changes, its actions (with the
// current button at the time), and the honks.
std::vector<bool> gLights;
// One entry for each action, so its size is also the number of actions.
std::vector<RAMReference> gCurrentInAction;
uint32_t gHonks = 0;
// What the action does after it has recorded the current button: nothing more, destroy its own
// button, or fail.
enum class ActionKind { kRecord, kDestroy, kFail } gActionKind = ActionKind::kRecord;

// The first argument word is the host address of the caller's Dot; the point is returned by
// writing there, and the answer itself is 0.
ArgumentWord StoreDot(const ArgumentWords& a, const Dot& dot) {
  *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = dot;
  return 0;
}

// Takes the entries by value, so the caller may list them in any order and the class still gets
// them by ascending operation number.
std::vector<MethodEntry> SortedEntries(std::vector<MethodEntry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
  return entries;
}

class ButtonTest : public ControlsWorld, public ::testing::Test {
 protected:
  // As in the other fixtures, the globals are reset first, then routines, classes and objects
  // follow in that order, each relying on the one before.
  ButtonTest() {
    InstallSystemExceptions(world.classes.World());
    gSamples.clear();
    gAt = 0;
    gLights.clear();
    gCurrentInAction.clear();
    gHonks = 0;
    gActionKind = ActionKind::kRecord;
    using R = NativeCodeTable;
    // Answers for the current sample and then moves on, so the latest point asked for afterwards
    // belongs to the next sample. With samples in, out, up, the first call answers for "in" and
    // leaves "out" as the latest point. The last sample stays current however often this is asked.
    R::RegisterSystemRoutine(kDone, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      const bool done = gSamples[gAt].done;
      if (gAt + 1 < gSamples.size()) ++gAt;
      return done ? 1 : 0;
    });
    R::RegisterSystemRoutine(kLatest, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gSamples[gAt].point);
    });
    R::RegisterSystemRoutine(kStart, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gStart);
    });
    R::RegisterSystemRoutine(kAction, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Recorded before the action destroys the button or fails, so those actions are counted as
      // well.
      gCurrentInAction.push_back(iCurrentButton);
      if (gActionKind == ActionKind::kDestroy) Object_Destroy(RAMReference(uint32_t(s)));
      if (gActionKind == ActionKind::kFail) Fail(iSilentException);
      return 0;
    });
    // Only real changes are recorded: the new state, held in the low byte of the argument, is
    // compared with the flag before the inherited operation changes that flag. Setting a dark
    // button dark again leaves no entry.
    R::RegisterSystemRoutine(kSetHighlighted, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const bool on = (a.words[0] & 0xFF) != 0;
      if (on != ((Viewable_ViewFlags(RAMReference(uint32_t(s))) & view_flags::kHighlighted) != 0))
        gLights.push_back(on);
      // The lookup goes on behind the test class, so the button's own highlighting still runs and
      // the test only listens in.
      return InheritedObjectMethod(kTestButtonClass, s, operation_SetHighlighted, a);
    });
    R::RegisterSystemRoutine(kHonk, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gHonks;
      return 0;
    });
    // The honk intrinsic now leads to the counter, so a test can tell that the button honked and
    // how often.
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{kHonk, 0});
    world.classes.DefineClass(
        kScriptedTouchClass,
        {.precedence = {1},
         .operations = SortedEntries({NativeEntry(kDoneOperation.Value(), kDone),
                                      NativeEntry(kLatestPointOperation.Value(), kLatest),
                                      NativeEntry(kStartPointOperation.Value(), kStart)})});
    world.SetFixedWords(kScriptedTouchClass, 0);
    const uint16_t view = uint16_t(kViewableClass.Value()), stamp = uint16_t(kStampClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), timed = uint16_t(kHasTimedActionClass.Value()),
                   button = uint16_t(kButtonClass.Value());
    // The test class puts itself in front of the real button and replaces only its action and its
    // highlighting; the rest of the stroke is the button's own code.
    world.classes.DefineClass(kTestButtonClass,
                              {.precedence = {button, hasBorder, background, timed, stamp, view, 1},
                               .operations = SortedEntries({NativeEntry(operation_Action.Value(), kAction),
                                                            NativeEntry(operation_SetHighlighted.Value(), kSetHighlighted)}),
                               .mixinOffsets = {{kBackgroundWithBorderClass, kStampWords * 4}}});
    // The test class adds no fields, so it has the same size as a button.
    world.SetFixedWords(kTestButtonClass, kButtonWords);
    touch = Object_NewNear(kScriptedTouchClass, transientCluster, 0);
    // A one-pixel border of value 3 and its pressed form, two pixels of 2.
    up = BorderImageOfRows({"333", "3.3", "333"}, {1, 1, 2, 2});
    down = BorderImageOfRows({"22222", "22222", "22.22", "22222", "22222"}, {2, 2, 3, 3});
    // The link has to exist before a lit button is asked for its pressed border, which it finds as
    // the next image of its normal one.
    ObjectMethod(up.Value(), kSetNextImageOperation, Arguments(down.Value()));
    // The button's content box: (10, 10) to (30, 20) on the screen.
    buttonView = NewButton();
  }

  // The origin is the centre of the box: 20 by 10 pixels around (20, 15) gives 10 to 30 across and
  // 10 to 20 down. The border lies outside that box.
  RAMReference NewButton(ClassNumber k = kTestButtonClass) {
    const RAMReference b = NewStamp(nilObject, screen, OnScreen(20, 15), k);
    SetSize(b, {20 * P, 10 * P});
    HasBorder_SetBorder(b, up);
    return b;
  }
  RAMReference Touch(RAMReference b) {
    return RAMReference(uint32_t(ObjectMethod(b.Value(), operation_Touch, Arguments(touch.Value()))));
  }
  // Reads the view's flag itself. The Highlighted operation will not do here, because it answers
  // no for a lit button that has a border.
  static bool Lit(RAMReference b) { return (Viewable_ViewFlags(b) & view_flags::kHighlighted) != 0; }

  RAMReference touch, up, down, buttonView;
};

// kIn is the centre of the button's box, and kOut is far outside both the box and its border.
constexpr Dot kIn{20 * P, 15 * P}, kOut{100 * P, 100 * P};

TEST_F(ButtonTest, TheStrokeLightsTheButtonWhileThePenIsInsideAndActsOnceOnReleaseInside) {
  struct Case {
    const char* name;
    // The pen's path; the sample marked done gives the place of release.
    std::vector<Sample> samples;
    std::vector<bool> lights;
    size_t actions;
  } cases[] = {
      {"in, out, in, released inside", {{kIn, false}, {kOut, false}, {kIn, false}, {kIn, true}},
       {true, false, true, false}, 1},
      {"released outside", {{kIn, false}, {kOut, false}, {kOut, true}}, {true, false}, 0},
      {"straight up inside", {{kIn, true}}, {true, false}, 1},
  };
  for (const Case& c : cases) {
    // The script and its position must be set together, or the new stroke would start at the last
    // sample of the one before.
    gSamples = c.samples;
    gAt = 0;
    gStart = kIn;
    gLights.clear();
    gCurrentInAction.clear();
    // Cleared first, so that nil after the touch shows the button put back what it found, while
    // the recorded value shows it was current during the action.
    iCurrentButton = nilObject;
    EXPECT_EQ(Touch(buttonView), buttonView) << c.name;
    EXPECT_EQ(gLights, c.lights) << c.name;
    EXPECT_EQ(gCurrentInAction.size(), c.actions) << c.name;
    for (RAMReference current : gCurrentInAction) EXPECT_EQ(current, buttonView) << c.name;
    // Whatever the stroke did, the button ends dark, which is why each list of lights ends in
    // false.
    EXPECT_FALSE(Lit(buttonView)) << c.name;
    EXPECT_TRUE(iCurrentButton.IsNil()) << c.name << ": the current button is put back";
  }
}

TEST_F(ButtonTest, ActingOnTheDownstrokeOffTheScreenOrFromAStartOutsideActsAtOnceUnlit) {
  struct Case {
    const char* name;
    bool downstroke, onScreen;
    Dot start;
  } cases[] = {
      {"acts on the downstroke", true, true, kIn},
      {"off the screen", false, false, kIn},
      {"the stroke starts outside", false, true, kOut},
  };
  for (const Case& c : cases) {
    // A fresh button each time, since acting on the downstroke and being unlinked both stay with a
    // button.
    const RAMReference b = NewButton();
    ObjectMethod(b.Value(), operation_SetActOnDownstroke, Arguments(c.downstroke ? 1u : 0u));
    if (!c.onScreen) Viewable_Unlink(b);
    // The only sample is a release outside the button. A tracked stroke would end without an
    // action, so the one action counted below shows that the stroke was not followed.
    gSamples = {{kOut, true}};
    gAt = 0;
    gStart = c.start;
    gLights.clear();
    gCurrentInAction.clear();
    Touch(b);
    EXPECT_EQ(gCurrentInAction.size(), 1u) << c.name;
    EXPECT_TRUE(gLights.empty()) << c.name << ": never lit";
  }
}

TEST_F(ButtonTest, AnActionThatDestroysItsButtonOrFailsLeavesTheCurrentButtonAsItWas) {
  const RAMReference outer = NewButton();
  gSamples = {{kIn, true}};
  gStart = kIn;

  // Another button is current beforehand, as when one button's action sets off another; after a
  // failure or a destruction it must be current again.
  iCurrentButton = outer;
  gActionKind = ActionKind::kFail;
  // Try answers the exception that stopped the block, so a failure swallowed inside Touch would
  // not compare equal here.
  const RAMReference failure = Try([&] { Touch(buttonView); });
  EXPECT_EQ(failure, iSilentException) << "the action's failure reaches Touch's caller";
  EXPECT_FALSE(Lit(buttonView)) << "unlit before the failure goes on";
  EXPECT_EQ(iCurrentButton, outer);

  gAt = 0;
  gLights.clear();
  // This half comes second because it uses up the button, while the failing action leaves it alive
  // and dark.
  gActionKind = ActionKind::kDestroy;
  Touch(buttonView);
  EXPECT_FALSE(Object_HasObject(buttonView.Value()));
  // The single entry is the lighting at the start of the stroke. A button still alive would have
  // added false when darkened.
  EXPECT_EQ(gLights, (std::vector<bool>{true})) << "the highlight of a destroyed button is left alone";
  EXPECT_EQ(iCurrentButton, outer);
}

TEST_F(ButtonTest, ADisabledButtonHonksDrawsOnlyItsBorderAndBackgroundAndAnswersDarkGrey) {
  // The button gets an image so that its absence from the drawing below means something.
  const RAMReference image = ImageOfRows({"##", "##"}, 1, {1, 1});
  Stamp_SetImage(buttonView, image);
  ObjectMethod(buttonView.Value(), operation_SetDisabled, Arguments(1u));
  gSamples = {{kIn, true}};
  gStart = kIn;
  // The pen goes down and up inside, a stroke that would make an enabled button light up and act.
  Touch(buttonView);
  EXPECT_EQ(gHonks, 1u);
  EXPECT_TRUE(gCurrentInAction.empty());
  EXPECT_TRUE(gLights.empty());
  for (int32_t part : {1, 3, -2, -3})
    EXPECT_EQ(ObjectMethod(buttonView.Value(), operation_PartColor, Arguments(uint32_t(part))), kDisabledButtonColour)
        << "part " << part;
  EXPECT_EQ(ObjectMethod(buttonView.Value(), operation_PartColor, Arguments(6u)), 0xFFFFFFFFu)
      << "the image part of a bordered button";
  // Filled with arbitrary values so that the empty box found afterwards must have been written by
  // the call.
  Box label{1, 2, 3, 4};
  // The answer is a truth value in the low byte, so the other bits are masked off before the test.
  EXPECT_NE(ObjectMethod(buttonView.Value(), operation_CalcLabelBox, Arguments(HostWord(&label))) & 0xFF, 0u);
  EXPECT_EQ(label, Box{}) << "no label";
  // Disabled, the pressed border is drawn (the content shrinks so that
  // border and content keep their place), filled with the dark grey
  // (dithered on the two-bit screen), and no image over it.
  RedrawAll();
  Picture("Button disabled", screenCanvas);
  // The region is the button with its border, 22 by 12 pixels. The pressed border takes 2 pixels
  // on each side and leaves 18 by 8 for the dithered background.
  EXPECT_EQ(Drawn({9, 9, 31, 21}), (Rows{"2222222222222222222222", "2222222222222222222222",
                                         "22.1.1.1.1.1.1.1.1.122", "22..................22",
                                         "22.1.1.1.1.1.1.1.1.122", "22..................22",
                                         "22.1.1.1.1.1.1.1.1.122", "22..................22",
                                         "22.1.1.1.1.1.1.1.1.122", "22..................22",
                                         "2222222222222222222222", "2222222222222222222222"}));
}

TEST_F(ButtonTest, SettingThePartColourOfTheImageOnABorderedButtonHonksAndChangesNothing) {
  // Kept to show that the refused change did not reach the colour field.
  const uint32_t before = ReadWordField(buttonView, _Viewable_color_fixedOffset_);
  ObjectMethod(buttonView.Value(), operation_SetPartColor, Arguments(0xFFAAAAAAu, 6u));
  EXPECT_EQ(gHonks, 1u);
  EXPECT_EQ(ReadWordField(buttonView, _Viewable_color_fixedOffset_), before);
  // The body, part 1, can still be set on the same button, and the honk count stays at 1.
  ObjectMethod(buttonView.Value(), operation_SetPartColor, Arguments(0xFFAAAAAAu, 1u));
  EXPECT_EQ(ReadWordField(buttonView, _Viewable_color_fixedOffset_), 0xFFAAAAAAu);
  EXPECT_EQ(gHonks, 1u);
}

TEST_F(ButtonTest, ALitBorderedButtonShowsThePressedBorderAroundContentThatKeepsTheWholeInPlace) {
  // The normal border is one pixel thick, so content from 10 to 30 gives a border box from 9 to
  // 31.
  EXPECT_EQ(ContentBox(buttonView), (Box{10 * P, 10 * P, 30 * P, 20 * P}));
  EXPECT_EQ(BorderBox(buttonView), (Box{9 * P, 9 * P, 31 * P, 21 * P}));
  ObjectMethod(buttonView.Value(), operation_SetHighlighted, Arguments(1u));
  EXPECT_TRUE(Lit(buttonView));
  EXPECT_EQ(ObjectMethod(buttonView.Value(), operation_Highlighted) & 0xFF, 0u)
      << "a bordered button is not highlighted the generic way";
  EXPECT_EQ(ObjectMethod(buttonView.Value(), operation_Border), down.Value());
  // The pressed border is two pixels thick, so the content gives up one pixel on each side: 11 to
  // 29 across instead of 10 to 30, and 11 minus 2 is still 9.
  EXPECT_EQ(ContentBox(buttonView), (Box{11 * P, 11 * P, 29 * P, 19 * P}));
  EXPECT_EQ(BorderBox(buttonView), (Box{9 * P, 9 * P, 31 * P, 21 * P})) << "border and content stay in place";
  // Without a border the generic highlight shows.
  HasBorder_SetBorder(buttonView, nilObject);
  // The flag set earlier is still on; only the loss of the border changes the answer from no to
  // yes.
  EXPECT_NE(ObjectMethod(buttonView.Value(), operation_Highlighted) & 0xFF, 0u);
}

TEST_F(ButtonTest, TakingTheBorderAwayMovesACentredLabelBelowAndGivingItBackCentresItAgain) {
  struct Case {
    const char* name;
    bool bordered;
    // Label locations as the cases name them: 0 is centred, 2 above and 8 below. Only 0 and 8
    // change places when the border goes or comes.
    uint32_t location;
    bool giveBorder;
    uint32_t after;
  } cases[] = {
      {"centred, border taken away", true, 0, false, 8},
      {"below, border given", false, 8, true, 0},
      {"above, border taken away", true, 2, false, 2},
      {"centred, another border", true, 0, true, 0},
  };
  for (const Case& c : cases) {
    const RAMReference b = NewButton();
    // The border is removed before the location is set, so the change under test starts from
    // exactly the location in the table.
    if (!c.bordered) HasBorder_SetBorder(b, nilObject);
    ObjectMethod(b.Value(), operation_SetLabelLoc, Arguments(c.location));
    // Sent as an operation, so that the button's own response to a new border, including the move
    // of its label, takes part.
    ObjectMethod(b.Value(), operation_SetBorder, Arguments(c.giveBorder ? down.Value() : 0u));
    EXPECT_EQ(Viewable_LabelLoc(b), c.after) << c.name;
    EXPECT_EQ(HasBorder_Border(b).IsNil(), !c.giveBorder) << c.name;
  }
}

TEST_F(ButtonTest, AStandardSquareButtonIsDrawnFromItsPictureAndLitFromItsPressedBorder) {
  // A 50 by 43 pixel picture: a frame of 1 around a body of 2.
  Rows rows(43, std::string(50, '1'));
  // Leaves out the first and last row and column: rows 1 to 41 and columns 1 to 48 become 2, and
  // the frame stays 1.
  for (int32_t v = 1; v < 42; ++v)
    for (int32_t h = 1; h < 49; ++h) rows[size_t(v)][size_t(h)] = '2';
  iStdButton5043 = ImageOfRows(rows, 2, {25, 21});
  // Its origin half a pixel down, so that its 43 pixel rows lie on whole
  // pixels: (75, 79) to (125, 122).
  const Dot origin = OnScreen(100, 100);
  // Adding 128, half of 256, puts the centre at 100.5 down. Half of 43 pixels is 21.5, so the box
  // runs from 79 to 122 on whole pixels; across, 100 less and plus 25 gives 75 to 125.
  const RAMReference b = NewStamp(nilObject, screen, {origin.h, origin.v + 128}, kTestButtonClass);
  SetSize(b, kSquareButtonSize);
  HasBorder_SetBorder(b, up);
  // The border the button keeps is the standard one itself.
  iSquareButtonBorderUp = StoredBorder(b);
  // The button keeps the standard size, border and colour together; this is the last of the three
  // to be set.
  WriteWordField(b, _Viewable_color_fixedOffset_, kStandardButtonColour);
  RedrawAll();
  Picture("Button standard", screenCanvas);
  // The picture, drawn half a pixel above the origin, covers the content
  // box exactly.
  EXPECT_EQ(ContentBox(b), (Box{75 * P, 79 * P, 125 * P, 122 * P}));
  EXPECT_EQ(Drawn({75, 79, 125, 122}), rows);
  // The row just above the content, two pixels wider than it, must be blank: the stored border is
  // not drawn around the picture.
  EXPECT_EQ(Drawn({74, 78, 126, 79}).front(), std::string(52, '.')) << "no border around it";

  ObjectMethod(b.Value(), operation_SetHighlighted, Arguments(1u));
  // The highlight is drawn by an explicit redraw here, not by redrawing everything, so the change
  // of state itself must have marked the area.
  Intrinsic(intrinsic_RedrawNow);
  Picture("Button standard lit", screenCanvas);
  const Box lit = BorderBox(b);
  // The border box is in 1/256 pixel and Drawn takes whole pixels, hence the divisions.
  const Rows drawn = Drawn({lit.left / P, lit.top / P, lit.right / P, lit.bottom / P});
  EXPECT_EQ(drawn.front(), std::string(size_t((lit.right - lit.left) / P), '2')) << "the pressed border";
  // The second row starts with two border pixels as well, which tells the two-pixel pressed border
  // from the one-pixel normal one.
  EXPECT_EQ(drawn[1].substr(0, 2), "22");
  // Both names are global and are cleared so that buttons in later tests are not taken for
  // standard ones.
  iStdButton5043 = nilObject;
  iSquareButtonBorderUp = nilObject;
}

}  // namespace

namespace {

TEST_F(ButtonTest, ALabelOnlyButtonSizedToItsLabelIsAtLeastFortyPixelsWide) {
  // Shown centred, with no image: the label box grown by 2 pixels round,
  // then widened on both sides to 40 pixels.
  text_world::DefineTextClasses(world);
  // The name is the text the label shows; showing it and centring it are separate settings, and
  // the case needs all three.
  ObjectMethod(buttonView.Value(), operation_SetName, Arguments(NewTextOfCharacters(u"OK").Value()));
  ObjectMethod(buttonView.Value(), operation_SetShowLabel, Arguments(1u));
  ObjectMethod(buttonView.Value(), operation_SetLabelLoc, Arguments(0u));
  Box label{};
  ObjectMethod(buttonView.Value(), operation_LabelBox, Arguments(HostWord(&label)));
  // The label plus 2 pixels on each side must be under 40, or the least width would never come
  // into play and the width check below would prove nothing.
  ASSERT_LT(label.right - label.left + 4 * P, 40 * P) << "a label narrower than the least width";
  // A label 16 pixels wide would grow to 20 with its margins and then by 10 on each side to reach
  // 40.
  ObjectMethod(buttonView.Value(), operation_AdjustSize);
  const Box content = ContentBox(buttonView);
  EXPECT_EQ(content.right - content.left, 40 * P);
  // Left plus right is twice the centre, so equal sums mean equal centres without a rounding
  // division.
  EXPECT_EQ(content.left + content.right, label.left + label.right) << "widened evenly on both sides";
  // The least size applies to the width only; the height is just the label's with 2 pixels above
  // and below.
  EXPECT_EQ(content.top, label.top - 2 * P);
  EXPECT_EQ(content.bottom, label.bottom + 2 * P);
}

}  // namespace
