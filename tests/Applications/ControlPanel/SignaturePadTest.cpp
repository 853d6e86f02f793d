// The signature pad in a view world with the scribble classes: the example
// it makes of the first scribble, the pen it writes with, the touches it
// takes for itself, clearing, its label and the stamp it leaves in the
// message scene's stamps when it hides.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Applications/ControlPanel/SignaturePad.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Drawing/ScribbleWorld.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/Tools/Tool.h"
#include "ViewSystem/ViewFramework/Box.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// The name has to be defined before BuiltInHeader.h is included just below, because that header
// takes it from the macro.
#define TAVEL_GENERATED_HEADER "SignaturePad.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace scribble_world;
using native_routine_table::Ref;

// Fixture classes: a pen, a touch, a message scene.
inline constexpr ClassNumber kToolClass{179};
inline constexpr ClassNumber kPenClass{2387}, kTouchClass{2388}, kStampSceneClass{2389};
// Each code appears twice below: once where its routine is registered and once where an operation,
// or for kHonk the intrinsic table, refers to it. A new fixture method needs both entries.
inline constexpr CodeWord kPenIsWriting = SystemCode(45280), kPenTouchTarget = SystemCode(45281),
                          kPenLineStyle = SystemCode(45282), kTouchOption = SystemCode(45283),
                          kSceneStamps = SystemCode(45284), kSceneSetStamps = SystemCode(45285),
                          kHonk = SystemCode(45286);

// A pen: field 0 whether it writes, field 1 its line style. A touch on a
// target makes one scribble there from the strokes of gStrokes.
struct PenCalls {
  std::vector<std::pair<uint32_t, uint32_t>> touched;  // pen, target
  int honks = 0;
};
// Namespace-scope state, because the routines below are lambdas without captures. The fixture's
// constructor resets it, so the counts of one test don't reach the next.
PenCalls gCalls;
// The pen's touch routine reaches the running fixture through this pointer. The constructor sets
// it and the destructor clears it, so it is valid only while a test's fixture is alive. The
// declaration also introduces the class ahead of its definition.
class SignaturePadTest* gWorld = nullptr;

// A stroke 160 pixels right and 40 down, in two long moves.
const Bytes kStroke = Cat({Start(0, 0), {0x80, 100, 40, 0x80, 60, 0, 0x00}});

// Builds a pad on a screen together with what it talks to: an example view, a message scene
// holding a stamp list, a current pen and an indirect reference for whose. The tests send
// operations to the pad and then look at its fields, its subviews, the scene's list and gCalls.
class SignaturePadTest : public ScribbleWorld, public ::testing::Test {
 protected:
  // The box's words plus six of the pad's own: the example view, the example scribble, the
  // published scribble, the two coordinates of browserPos, and whose. A new field in the pad needs
  // this count raised.
  static constexpr uint32_t kPadWords = kBorderedViewWords + 6;
  static_assert(_SignaturePad_fixedOffset_ == kBorderedViewWords * 4, "the pad's fields follow the box's");

  SignaturePadTest() {
    gWorld = this;
    gCalls = {};
    EnterSignaturePadRoutines();
    using R = NativeCodeTable;
    // Field positions are byte offsets, so field 0 is read at 0 and field 1 at 4. NewPen writes
    // the same two offsets.
    R::RegisterSystemRoutine(kPenIsWriting, [](ArgumentWord s, const ArgumentWords&, uint32_t) { return Word(s, 0); });
    R::RegisterSystemRoutine(kPenLineStyle, [](ArgumentWord s, const ArgumentWords&, uint32_t) { return Word(s, 4); });
    // Stands in for drawing. It notes which pen was sent to which target, then leaves one scribble
    // there, fitted to nextInk. A test that wants ink elsewhere changes nextInk before it sends
    // the touch.
    R::RegisterSystemRoutine(kPenTouchTarget, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gCalls.touched.emplace_back(uint32_t(s), uint32_t(a.words[0]));
      gWorld->Write(Ref(a.words[0]), gWorld->nextInk);
      return 0;
    });
    R::RegisterSystemRoutine(kTouchOption, [](ArgumentWord s, const ArgumentWords&, uint32_t) { return Word(s, 0); });
    // Answers with a fresh list filled from the scene's own, so whatever the pad does to the
    // answer leaves the scene alone until the list is handed back through SetLocalStamps.
    R::RegisterSystemRoutine(kSceneStamps, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      const RAMReference copy = ObjectList_NewNonOwningList();
      ObjectMethod(copy.Value(), kAppendListOperation, Arguments(Word(s, 0)));
      return copy.Value();
    });
    // Empties the scene's own list before appending the given one. The argument must therefore be
    // a different list, or it would be empty by the time it is copied; the getter's fresh copy
    // meets that.
    R::RegisterSystemRoutine(kSceneSetStamps, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const RAMReference own(Word(s, 0));
      ObjectMethod(own.Value(), operation_Clear);
      ObjectMethod(own.Value(), kAppendListOperation, Arguments(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kHonk, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gCalls.honks;
      return 0;
    });
    // Points the honk intrinsic at the counting routine, so a honk made through the intrinsic
    // table shows up in gCalls.honks.
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{kHonk, 0});
    const uint32_t view = kViewableClass.Value(), box = kBoxClass.Value(), hasBorder = kHasBorderClass.Value(),
                   background = kBackgroundWithBorderClass.Value();
    // The pad is defined with its real operations over the box's precedence. The mixin offset
    // places the fields of the background class right after the view's own words, given in bytes.
    world.classes.DefineClass(kSignaturePadClass,
                              {.precedence = {box, hasBorder, background, view, 1},
                               .operations = Sorted(Listed(SignaturePadOperations())),
                               .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4}}});
    world.SetFixedWords(kSignaturePadClass, kPadWords);
    Define(kToolClass, {1}, {}, 0);
    // Both writing questions get the same answer from field 0, so a pen made with writes false
    // counts as neither a writing nor a touch tool. Its two words are that flag and the line
    // style.
    Define(kPenClass, {kHasLineStyleAttributeClass.Value(), kToolClass.Value(), 1},
           {NativeEntry(operation_IsWritingTool.Value(), kPenIsWriting),
            NativeEntry(operation_IsWritingOrTouchTool.Value(), kPenIsWriting),
            NativeEntry(operation_TouchTarget.Value(), kPenTouchTarget),
            NativeEntry(operation_LineStyle.Value(), kPenLineStyle)},
           2);
    Define(kTouchClass, {1}, {NativeEntry(operation_AnyOptionKey.Value(), kTouchOption)}, 1);
    Define(kStampSceneClass, {1},
           {NativeEntry(operation_LocalStamps.Value(), kSceneStamps),
            NativeEntry(operation_SetLocalStamps.Value(), kSceneSetStamps)},
           1);
    messageScene = Object_NewNear(kStampSceneClass, transientCluster, 0);
    // The scene's single word refers to its stamp list. It must be filled before a stamp operation
    // is sent, since both scene routines use it without checking for nil.
    WriteWordField(messageScene, 0, ObjectList_NewNonOwningList().Value());
    iMessageScene = messageScene;
    pad = PlaceView(screen, {24, 40, 456, 120}, kSignaturePadClass);
    // The image's pads cannot be moved.
    WriteWordField(pad, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(pad) & ~view_flags::kCanMove);
    exampleView = PlaceView(screen, {24, 130, 240, 170}, kBoxClass);
    WriteReferenceField(pad, _SignaturePad_exampleView_fixedOffset_, exampleView);
    // The position is stored as words, so the negative coordinate goes in as its 32-bit two's
    // complement and has to come back as a signed value. In steps of 256 units the position is 109
    // to the left of zero and 41 down.
    WriteWordField(pad, _SignaturePad_browserPos_h_fixedOffset_, uint32_t(-27904));
    WriteWordField(pad, _SignaturePad_browserPos_v_fixedOffset_, 10496);
    // Starts out bound to nothing, so the hiding test can tell that the pad itself bound it to the
    // stamp.
    whose = NewIndexical(nilObject);
    WriteReferenceField(pad, _SignaturePad_whose_fixedOffset_, whose);
    pen = NewPen(true, thin);
    iCurrentTool = pen;
    // The last drawing tool and the touch tool start as nil; a test that depends on one of them
    // installs its own.
    iLastDrawingTool = nilObject;
    iTouchTool = nilObject;
  }
  // These globals outlive the fixture while the objects they refer to belong to its world, so they
  // are cleared here. The black pen tool is among them although just one test sets it.
  ~SignaturePadTest() override {
    iMessageScene = iCurrentTool = iLastDrawingTool = iTouchTool = iTwoByTwoBlackPenTool = nilObject;
    gWorld = nullptr;
  }

  // Makes a locator of the indirect kind whose data word is the target's reference.
  // Object_DirectID looks through it, which is how the hiding test compares whose with the stamp.
  RAMReference NewIndexical(RAMReference target) {
    Locator locator = world.heap.AllocateLocator(ClassNumber(0), cluster);
    locator.SetFlagsAndClass((uint32_t(Locator::kIndirect) << Locator::kindPos) | Locator::hitchesMask);
    locator.SetData(target.Value());
    return locator.Reference();
  }
  RAMReference NewPen(bool writes, RAMReference style) {
    const RAMReference p = Object_NewNear(kPenClass, transientCluster, 0);
    WriteWordField(p, 0, writes ? 1 : 0);
    WriteWordField(p, 4, style.Value());
    return p;
  }
  RAMReference NewTouch(bool option) {
    const RAMReference t = Object_NewNear(kTouchClass, transientCluster, 0);
    WriteWordField(t, 0, option ? 1 : 0);
    return t;
  }
  // What the fixture pen leaves in a target: one scribble fitted to its ink.
  void Write(RAMReference target, Box pixels) { Scribble_AdjustSize(NewScribble(kStroke, pixels, target)); }

  RAMReference Example() { return ReadReferenceField(pad, _SignaturePad_exampleScribble_fixedOffset_); }
  RAMReference Stamp() { return ReadReferenceField(pad, _SignaturePad_browserScribble_fixedOffset_); }
  // Reads the scene's own list directly instead of asking for LocalStamps, which would make a
  // copy. List positions count from 1, so the loop runs up to and including the count.
  std::vector<uint32_t> Stamps() {
    const RAMReference own(ReadWordField(messageScene, 0));
    std::vector<uint32_t> all;
    for (uint32_t i = 1; i <= ObjectListCount(own); ++i) all.push_back(ObjectList_At(own, i).Value());
    return all;
  }
  static Dot SizeOf(const Box& b) { return {b.right - b.left, b.bottom - b.top}; }

  // 160 by 40 pixels, the same extent as kStroke: its moves add up to 100 + 60 across and 40 + 0
  // down.
  Box nextInk{40, 50, 200, 90};
  RAMReference messageScene, pad, exampleView, whose, pen;
};

TEST_F(SignaturePadTest, TheExampleIsHalfTheFirstScribbleAboutTheSameCentre) {
  struct Case {
    Box content;
    Box inner;
  } const cases[] = {
      {{0, 0, 400, 200}, {100, 50, 300, 150}},
      {{-1000, 512, 3000, 4608}, {0, 1536, 2000, 3584}},
      {{10, 10, 13, 11}, {10, 10, 13, 11}},  // too small to inset: a quarter of 3 is 0
  };
  // A quarter of each dimension comes off every side, with the division truncating. For 400 by 200
  // that is 100 and 50, giving 100 to 300 and 50 to 150. For the box starting at -1000, a width of
  // 4000 loses 1000 a side, giving 0 to 2000.
  for (const Case& c : cases) EXPECT_EQ(SignatureExampleBox(c.content), c.inner);

  ObjectMethod(pad.Value(), operation_Touch, Arguments(NewTouch(false).Value()));
  const RAMReference first = Viewable_At(pad, 1);
  ASSERT_TRUE(Object_Implements(first, kScribbleClass));
  const RAMReference example = Example();
  ASSERT_FALSE(example.IsNil());
  EXPECT_EQ(Viewable_Superview(example), exampleView);
  // Its ink is the first scribble's stretched into the inner box, about
  // half as wide and as high (give or take the pen's two pixels).
  const Box written = ContentBox(first), shown = ContentBox(example);
  // The expected example is built from the same scribble and inner box, so the ink can be compared
  // exactly. The looser size checks below don't depend on this copy and catch an inner box of the
  // wrong scale.
  const RAMReference oracle = Scribble_StretchedCopy(first, written, SignatureExampleBox(written));
  EXPECT_EQ(InkOf(example), InkOf(oracle));
  EXPECT_EQ(SizeOf(shown), SizeOf(ContentBox(oracle)));
  EXPECT_NEAR(SizeOf(shown).h, SizeOf(written).h / 2, 2 * P);
  EXPECT_NEAR(SizeOf(shown).v, SizeOf(written).v / 2, 2 * P);
  // A second stroke makes a new example of the first scribble; the old one is gone.
  nextInk = {300, 60, 420, 100};
  ObjectMethod(pad.Value(), operation_Touch, Arguments(NewTouch(false).Value()));
  EXPECT_FALSE(Object_HasObject(example.Value()));
  // The replaced example must have left its view as well as been destroyed; otherwise two would be
  // counted here.
  EXPECT_EQ(Viewable_Count(exampleView), 1u);
}

TEST_F(SignaturePadTest, APenThatDoesNotWriteLeavesTheDrawingToTheLastDrawingTool) {
  const RAMReference thick = NewLineStyle(0xFF000000, 4 * P, 4 * P);
  // The eraser has no line style and the last pen a thick one, so the width found on the scribble
  // shows whose style the pad used.
  const RAMReference eraser = NewPen(false, nilObject), lastPen = NewPen(true, thick);
  iCurrentTool = eraser;
  iLastDrawingTool = lastPen;
  EXPECT_EQ(ObjectMethod(pad.Value(), operation_Touch, Arguments(NewTouch(false).Value())), pad.Value());
  // One touch in all: the eraser is not sent the target before the last drawing tool gets it.
  ASSERT_EQ(gCalls.touched.size(), 1u);
  EXPECT_EQ(gCalls.touched[0], std::make_pair(lastPen.Value(), pad.Value()));
  // Every scribble of the pad takes the drawing pen's line style.
  ASSERT_GE(Viewable_Count(pad), 1u);
  EXPECT_EQ(ObjectMethod(Viewable_At(pad, 1).Value(), operation_LineWidth), uint32_t(4 * P));
  // A writing pen draws itself.
  iCurrentTool = pen;
  ObjectMethod(pad.Value(), operation_Touch, Arguments(NewTouch(false).Value()));
  EXPECT_EQ(gCalls.touched.back(), std::make_pair(pen.Value(), pad.Value()));
}

TEST_F(SignaturePadTest, TouchesComeToThePadUnlessTheOptionKeyOrAMovableViewKeepsThem) {
  const RAMReference touchTool = NewPen(false, nilObject);
  iTouchTool = touchTool;
  const RAMReference movable = PlaceView(pad, {30, 45, 60, 60});  // a new view can move
  const RAMReference scribble = NewScribble(kStroke, {100, 50, 140, 80}, pad);
  const RAMReference eraser = NewPen(false, nilObject);
  struct Case {
    const char* what;
    bool option;
    RAMReference tool, target;
    RAMReference wantTool, wantTarget;
  } const cases[] = {
      {"a pen on the pad", false, pen, pad, touchTool, pad},
      {"a pen on a scribble", false, pen, scribble, touchTool, pad},
      {"a non-writing tool on a scribble", false, eraser, scribble, eraser, pad},
      {"the option key", true, pen, scribble, pen, scribble},
      {"a movable view", false, pen, movable, pen, movable},
  };
  for (const Case& c : cases) {
    // The operation receives the addresses of these two and may replace either, so each row works
    // on fresh copies and the table keeps its inputs.
    RAMReference tool = c.tool, target = c.target;
    ObjectMethod(pad.Value(), operation_ConstrainToolTarget,
                 Arguments(NewTouch(c.option).Value(), HostWord(&tool), HostWord(&target)));
    // Redirecting the target and changing the tool are separate decisions: a writing pen gives way
    // to the touch tool, while the eraser stays and just its target moves to the pad. With the
    // option key or a movable view neither changes.
    EXPECT_EQ(tool, c.wantTool) << c.what;
    EXPECT_EQ(target, c.wantTarget) << c.what;
  }
}

TEST_F(SignaturePadTest, ClearingErasesTheSignatureAndHonksOnAnEmptyPad) {
  ObjectMethod(pad.Value(), operation_Clear);
  EXPECT_EQ(gCalls.honks, 1);
  ObjectMethod(pad.Value(), operation_Touch, Arguments(NewTouch(false).Value()));
  // Kept before clearing, because the pad's field is nil afterwards and the old value is needed to
  // ask whether the object still exists.
  const RAMReference example = Example();
  ObjectMethod(pad.Value(), operation_Clear);
  EXPECT_EQ(gCalls.honks, 1);
  EXPECT_EQ(Viewable_Count(pad), 0u);
  EXPECT_TRUE(Example().IsNil());
  EXPECT_FALSE(Object_HasObject(example.Value()));
  ObjectMethod(pad.Value(), operation_Clear);
  EXPECT_EQ(gCalls.honks, 2);
}

TEST_F(SignaturePadTest, TheLabelSitsInsideThePadsTopLeftCorner) {
  // The inherited box, moved: its size stays what the view's own rule gives.
  Box inherited{0, 0, 30 * P, 10 * P};
  // Runs the label rule of the classes behind the pad on an identical starting box. Both calls
  // change the box in place, so each needs its own.
  InheritedObjectMethod(kSignaturePadClass, pad.Value(), operation_CalcLabelBox, Arguments(HostWord(&inherited)));
  Box label{0, 0, 30 * P, 10 * P};
  ObjectMethod(pad.Value(), operation_CalcLabelBox, Arguments(HostWord(&label)));
  const Box content = ContentBox(pad);
  EXPECT_EQ(label.left, content.left + 1024);
  EXPECT_EQ(label.top, content.top + 512);
  EXPECT_EQ(SizeOf(label), SizeOf(inherited));
}

TEST_F(SignaturePadTest, HidingPublishesOneStampBoundToWhoseAtBrowserPos) {
  // Hiding an empty pad publishes nothing.
  ObjectMethod(pad.Value(), operation_AboutToHide);
  EXPECT_TRUE(Stamp().IsNil());
  EXPECT_TRUE(Stamps().empty());

  ObjectMethod(pad.Value(), operation_Touch, Arguments(NewTouch(false).Value()));
  ObjectMethod(pad.Value(), operation_AboutToHide);
  const RAMReference first = Stamp();
  ASSERT_FALSE(first.IsNil());
  EXPECT_TRUE(Scribble_StampLike(first));
  // The stamp carries the ink of the half-size example, not that of the full-size scribble on the
  // pad.
  EXPECT_EQ(InkOf(first), InkOf(Example()));
  EXPECT_EQ(Stamps(), std::vector<uint32_t>{first.Value()});
  EXPECT_EQ(Object_DirectID(whose), Object_DirectID(first));
  // Starts at zero, which differs from browserPos in both coordinates, so the comparison fails if
  // the call leaves it unwritten.
  Dot origin{};
  ObjectMethod(first.Value(), operation_RelativeOrigin, Arguments(HostWord(&origin)));
  EXPECT_EQ(origin, (Dot{-27904, 10496}));

  // Hiding again: the first copy leaves the stamps before it is destroyed.
  ObjectMethod(pad.Value(), operation_AboutToHide);
  const RAMReference second = Stamp();
  EXPECT_NE(second, first);
  EXPECT_FALSE(Object_HasObject(first.Value()));
  // Exactly one entry shows that the second stamp replaced the first in the scene's list and was
  // not added beside it.
  EXPECT_EQ(Stamps(), std::vector<uint32_t>{second.Value()});
  EXPECT_EQ(Object_DirectID(whose), Object_DirectID(second));

  // Clearing leaves the published stamp in place.
  ObjectMethod(pad.Value(), operation_Clear);
  EXPECT_TRUE(Object_HasObject(second.Value()));
  EXPECT_EQ(Stamps(), std::vector<uint32_t>{second.Value()});
}

TEST_F(SignaturePadTest, ShowingChoosesTheSigningPen) {
  // A different object from the pen the constructor made current, so the check fails if showing
  // the pad leaves the tool as it was.
  const RAMReference signingPen = NewPen(true, thin);
  iTwoByTwoBlackPenTool = signingPen;
  ObjectMethod(pad.Value(), operation_AboutToShow);
  EXPECT_EQ(ChooseableTool_GetTool(), signingPen);
}

}  // namespace
