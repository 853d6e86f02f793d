// Coupons dropped and tapped on views: the object a coupon carries, which
// views take a coupon (coupons take colours only when they carry a style),
// the application through the target's acceptance and the kind's own
// ApplyCoupon, the coupon's going afterwards, a locked card that takes
// nothing but offers to be unlocked, and the palette window whose coupons
// ignore taps. The drop path is also followed through a whole drag.
#include "ViewSystem/TextEditing/CardUnlockOffer.h"
#include "ViewSystem/ViewFramework/Coupon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjectTables.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "ViewSystem/Fakes/FakeCoupons.h"
#include "ViewSystem/Fakes/FakePlaces.h"
#include "ViewSystem/Fakes/FakeRecorder.h"
#include "ViewSystem/Fakes/FakeWindows.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewWorld.h"

#include "SystemNumbers.h"

// The macro has to stand before the include that follows it, since a header can see only macros
// that are already defined when it is read.
#define TAVEL_GENERATED_HEADER "Coupon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Units to the pixel. Tests write boxes and pen points in pixels and scale by this where they
// compare with view coordinates: 380 pixels are 97280 units.
constexpr int32_t P = 256;
constexpr ClassNumber kScriptedTouchClass{1880};
constexpr ClassNumber kColourableViewClass{1881};
constexpr ClassNumber kFakeStyleClass{116};
// The top byte is the opacity, as the bare view test uses it: FF in these two, 00 in its
// transparent colours. Both being opaque, they differ in hue alone, so a view that ends up red or
// blue tells which coupon reached it.
constexpr uint32_t kRed = 0xFFAA0000, kBlue = 0xFF0000AA;
// Views that may be see-through, and that may not be renamed; the text
// coupons at their own numbers, and the colour objects colour coupons
// carry.
constexpr ClassNumber kSeeThroughViewClass{2352};
constexpr ClassNumber kUnnamedViewClass{2355};
// A colourable view that takes a coupon's change into its form as it is.
constexpr ClassNumber kFormTakingViewClass{2425};
constexpr ClassNumber kFakeTextStyleCouponClass{28};
constexpr ClassNumber kFakeTextCouponClass{200};
constexpr ClassNumber kFakeColourObjectClass{21};
constexpr IntrinsicNumber kOptionKey{0x5b};
constexpr CodeWord kOptionKeyCode = SystemCode(45590);
// What the routine behind kOptionKey answers. It is a global because registered routines are
// lambdas without captures and can reach no fixture member. Constructor and destructor both put it
// back to false, so a test that sets it leaves nothing behind for the next.
bool gOptionKeyDown = false;

// Method entries name native code by these words and not by a function pointer, so the fixture has
// to register a routine under a word before a message can reach it. The words differ from one
// another so that each keeps its own routine.
constexpr CodeWord kDone = SystemCode(16380), kLatest = SystemCode(16381), kStart = SystemCode(16382),
                   kZero = SystemCode(16383), kYes = SystemCode(16384), kSetColour = SystemCode(16385),
                   kStyleSelf = SystemCode(16386), kStyleValue = SystemCode(16387),
                   kStyleSetColour = SystemCode(16388);

// The pen's samples, as in the drag tests: asking whether the touch is
// done moves on to the next one; the last has the pen up.
struct Sample {
  // In units: Pen multiplies the pixels it is given by P.
  Dot point;
  bool done;
};
std::vector<Sample> gSamples;
// The sample the pen is at. The done routine is what moves it on, and it stops at the last sample,
// so the index stays in range however often a loop asks.
size_t gAt = 0;

// The caller passes the address of its Dot as the first argument word. The result goes through
// that address, and the 0 returned is just the method's answer word.
ArgumentWord StoreDot(const ArgumentWords& a, const Dot& dot) {
  *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = dot;
  return 0;
}

// Puts a method table in order of operation number. Tables with several entries pass through here,
// so their authors may list the entries in whatever order reads best; tables with a single entry
// need no sorting and are given as they are. The vector is taken by value, so the sort works on
// its own copy.
std::vector<MethodEntry> SortedEntries(std::vector<MethodEntry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
  return entries;
}

// Joins the object world and screen of ViewWorld to the test framework. The constructor sets up
// the routines, classes, fakes and scripted touch that the tests share; the tests then place
// views, script the pen and send operations. Results are read back from fields, from the recorder
// and from whether an object still exists.
class CouponTest : public ViewWorld, public ::testing::Test {
 protected:
  CouponTest() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kDone, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // The step comes before the answer, so the first sample serves just as the starting point.
      // With samples A, B, C the first question moves to B and answers 0, the second moves to C
      // and answers 1. With a single sample the first question already answers 1.
      if (gAt + 1 < gSamples.size()) ++gAt;
      return gSamples[gAt].done ? 1 : 0;
    });
    R::RegisterSystemRoutine(kLatest, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gSamples[gAt].point);
    });
    R::RegisterSystemRoutine(kStart, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Reads the first sample whatever gAt is, so the start stays put while the latest point
      // moves along.
      return StoreDot(a, gSamples.front().point);
    });
    R::RegisterSystemRoutine(kZero, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
    R::RegisterSystemRoutine(kYes, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; });
    // A view that takes every coupon and keeps the colour it is given.
    R::RegisterSystemRoutine(kSetColour, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Writes the field directly, with no opacity check or other work on the way, so Colour reads
      // back exactly the word that the coupon handed over.
      WriteWordField(RAMReference(uint32_t(s)), _Viewable_color_fixedOffset_, uint32_t(a.words[0]));
      return 0;
    });
    // A style whose colour object is itself, holding one colour word.
    R::RegisterSystemRoutine(kStyleSelf, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord { return s; });
    // Serves both the style class and the colour object class. Each has one fixed word, so the
    // colour lies at offset 0 in either.
    R::RegisterSystemRoutine(kStyleValue, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), 0);
    });
    R::RegisterSystemRoutine(kStyleSetColour, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      WriteWordField(RAMReference(uint32_t(s)), 0, uint32_t(a.words[0]));
      return 0;
    });
    world.classes.DefineClass(
        kScriptedTouchClass,
        {.precedence = {1},
         .operations = SortedEntries({NativeEntry(kDoneOperation.Value(), kDone), NativeEntry(kInputTimeOperation.Value(), kZero),
                               NativeEntry(kStartTimeOperation.Value(), kZero),
                               NativeEntry(kLatestPointOperation.Value(), kLatest),
                               NativeEntry(kStartPointOperation.Value(), kStart)})});
    // The touch has no fields of its own: its answers come from the global samples, so one object
    // serves any number of scripts.
    world.SetFixedWords(kScriptedTouchClass, 0);
    // Precedence lists hold 16-bit class numbers, hence the narrowing.
    const uint16_t view = uint16_t(kViewableClass.Value());
    world.classes.DefineClass(kColourableViewClass,
                              {.precedence = {view, 1},
                               .operations = SortedEntries({NativeEntry(operation_CanAcceptCoupon.Value(), kYes),
                                                     NativeEntry(operation_SetPartColor.Value(), kSetColour)})});
    world.SetFixedWords(kColourableViewClass, kViewWords);
    // Inherits from the colourable class the yes to coupons and the colour setter, and adds a
    // single answer, the yes to taking a change into the form. A difference in outcome between the
    // two classes therefore comes from that answer.
    world.classes.DefineClass(
        kFormTakingViewClass,
        {.precedence = {uint16_t(kColourableViewClass.Value()), view, 1},
         .operations = {NativeEntry(operation_AcceptCouponInForm.Value(), kYes)}});
    world.SetFixedWords(kFormTakingViewClass, kViewWords);
    world.classes.DefineClass(kFakeStyleClass,
                              {.precedence = {1},
                               .operations = SortedEntries({NativeEntry(operation_SetColorRGB.Value(), kStyleSetColour),
                                                     NativeEntry(0x498, shared_object_tables::StandInCode(6)),
                                                     NativeEntry(kColorOperation.Value(), kStyleSelf),
                                                     NativeEntry(kColorValueOperation.Value(), kStyleValue)})});
    world.SetFixedWords(kFakeStyleClass, 1);
    R::RegisterSystemRoutine(kOptionKeyCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gOptionKeyDown ? 1 : 0;
    });
    // From here on the intrinsic runs the routine above, so a test presses or releases the key by
    // setting gOptionKeyDown.
    IntrinsicList().SetEntry(kOptionKey.Value(), TransitionVector{kOptionKeyCode, 0});
    gOptionKeyDown = false;
    world.classes.DefineClass(kSeeThroughViewClass,
                              {.precedence = {view, 1},
                               .operations = {NativeEntry(operation_CanBeTransparent.Value(), kYes)}});
    world.SetFixedWords(kSeeThroughViewClass, kViewWords);
    world.classes.DefineClass(kUnnamedViewClass,
                              {.precedence = {view, 1}, .operations = {NativeEntry(operation_CanSetName.Value(), kZero)}});
    world.SetFixedWords(kUnnamedViewClass, kViewWords);
    world.classes.DefineClass(kFakeColourObjectClass,
                              {.precedence = {1}, .operations = {NativeEntry(kColorValueOperation.Value(), kStyleValue)}});
    world.SetFixedWords(kFakeColourObjectClass, 1);
    // Shared copies need the clusters' tables of shared objects.
    shared_object_tables::DefineSharedObjectTables(world.classes);
    IntrinsicList().SetEntry(kComputeFullCRCIntrinsic.Value(), {shared_object_tables::StandInCode(4), 0});
    IntrinsicList().SetEntry(kSharedStateIntrinsic.Value(), {shared_object_tables::StandInCode(5), 0});
    fakes::EnterFakeRecorder(world);
    fakes::EnterFakeWindows(world, kViewWords);
    fakes::EnterFakePlaces(world, kViewWords);
    fakes::EnterFakeCoupons(world, kViewWords);
    const uint16_t coupon = uint16_t(kCouponClass.Value());
    // These two define no operations of their own. What sets them apart from another coupon is
    // their class number alone, which is what the bare view test relies on. They need the full
    // size of a coupon, since the tests write to coupon fields in them.
    for (ClassNumber k : {kFakeTextStyleCouponClass, kFakeTextCouponClass}) {
      world.classes.DefineClass(k, {.precedence = {coupon, view, 1}});
      world.SetFixedWords(k, fakes::CouponWords());
    }
    UseScreenCanvases();
    CentreScreen();
    // Comes after DefineClass and SetFixedWords for its class, which have to be in place before an
    // object of it can be made.
    input_ = Object_NewNear(kScriptedTouchClass, transientCluster, 0);
    iSwallowSound = fakes::NewFakeSound("swallow");
    // Leaves one sample in the script, because the touch routines index gSamples without checking
    // that it has an entry.
    Pen({{0, 0}});
  }
  ~CouponTest() override {
    gOptionKeyDown = false;
    // These references are globals that outlive the fixture, while the objects they name belong to
    // its world. Set back to nil, they can't lead the next test to an object that went with this
    // one. The list also covers those that single tests set, such as iCurrentScene.
    for (RAMReference* r : {&iSwallowSound, &iCurrentScene, &iConfirmationWindowPassBoolean, &iEditReceivedMailPrompt,
                            &iYesNoNames, &iOriginalDragContainer, &iOriginalDragPosition, &iConfirmationWindow,
                            &iApplyCouponPrompt, &iApplyCouponButtonNames, &iOrvikSound})
      *r = nilObject;
  }

  // A touch through the points (pixels), the pen going up at the last.
  static void Pen(std::vector<Dot> pixels) {
    // Replaces the whole script and rewinds it, so a test may call this again between two drags.
    // The list needs at least one point.
    gSamples.clear();
    gAt = 0;
    // The last point alone has the pen up. To have the pen reach a place while still down, a test
    // gives that point twice, once for the pass and once for the release.
    for (size_t i = 0; i < pixels.size(); ++i)
      gSamples.push_back({{pixels[i].h * P, pixels[i].v * P}, i + 1 == pixels.size()});
  }
  RAMReference NewCoupon(ClassNumber kind, RAMReference superview, Box pixels) {
    return PlaceView(superview, pixels, kind);
  }
  RAMReference NewStyle(uint32_t colour) {
    const RAMReference style = Object_NewNear(kFakeStyleClass, transientCluster, 0);
    WriteWordField(style, 0, colour);
    return style;
  }
  // Drops straight away, without a drag: the one sample has the pen up at the given pixel. The
  // answer tells whether the coupon was applied.
  bool Drop(RAMReference coupon, Dot pixel) {
    Pen({pixel});
    return DropCoupon(coupon, input_);
  }
  static uint32_t Colour(RAMReference view) { return ReadWordField(view, _Viewable_color_fixedOffset_); }
  // A reference keeps its number after its object is destroyed, so comparing with nil would not
  // show it. This asks whether the number still names an object.
  static bool Gone(RAMReference object) { return !Object_HasObject(object.Value()); }

  RAMReference input_;
};

TEST_F(CouponTest, GivingACouponTheObjectItHoldsNeitherCopiesNorRedraws) {
  const RAMReference coupon = NewCoupon(fakes::kFakeLineStyleCouponClass, screen, {10, 10, 50, 30});
  const RAMReference style = NewStyle(kRed);
  // Placing the coupon may have dirtied the screen already; cleared here, the count below covers
  // the giving alone.
  ClearDirtyBoxes();
  ObjectMethod(coupon.Value(), operation_GiveObjectToCoupon, Arguments(style.Value(), 0u));
  const RAMReference held = Coupon_CouponObject(coupon);
  ASSERT_FALSE(held.IsNil());
  EXPECT_NE(held, style) << "the coupon holds a copy";
  EXPECT_GT(NumDirtyBoxes(), 0u) << "a new object redraws the coupon";

  ClearDirtyBoxes();
  // Hands the coupon its own object. Were this treated like another object, the coupon would copy
  // it and destroy the one it held, and the reference kept in held would go stale.
  ObjectMethod(coupon.Value(), operation_GiveObjectToCoupon, Arguments(held.Value(), 0u));
  EXPECT_EQ(Coupon_CouponObject(coupon), held) << "no copy";
  EXPECT_TRUE(Object_HasObject(held.Value())) << "the held object is not destroyed";
  EXPECT_EQ(NumDirtyBoxes(), 0u) << "no redraw";

  // Another object replaces the held one, which goes.
  ObjectMethod(coupon.Value(), operation_GiveObjectToCoupon, Arguments(NewStyle(kBlue).Value(), 1u));
  EXPECT_TRUE(Gone(held));
  // The second argument was 1 here and 0 in the calls above; it asks for the copy to be a shared
  // one.
  EXPECT_EQ(Object_SharedState(Coupon_CouponObject(coupon)), objectIsShared) << "asked for a shared copy";
}

TEST_F(CouponTest, ADropAppliesTheCouponOnlyToAViewThatTakesItAndOnlyWhenItMayBeApplied) {
  struct Case {
    const char* what;
    ClassNumber targetClass;  // nil: no view under the pen
    bool autoCopy;
    bool canDelete;
    bool applied;
  };
  const Case cases[] = {
      {"dropped on nothing", ClassNumber(0), false, true, false},
      {"dropped on a view that refuses coupons", kViewableClass, false, true, false},
      {"an automatic copy is never applied itself", kColourableViewClass, true, true, false},
      {"applied, then destroyed", kColourableViewClass, false, true, true},
      {"applied, then back where its drag began", kColourableViewClass, false, false, true},
  };
  for (const Case& c : cases) {
    // The place a coupon returns to when it may not be deleted: iOriginalDragContainer gives the
    // superview, and the origin of the view in iOriginalDragPosition gives the point. No drag runs
    // in this test, so both are set by hand, afresh for each case.
    const RAMReference home = PlaceView(screen, {300, 10, 460, 100});
    iOriginalDragContainer = home;
    iOriginalDragPosition = NewView(kViewableClass);
    const Dot position{380 * P, 40 * P};
    ObjectMethod(iOriginalDragPosition.Value(), operation_SetOrigin, Arguments(HostWord(&position)));
    const RAMReference target =
        c.targetClass.Value() == 0 ? nilObject : PlaceView(screen, {100, 100, 200, 200}, c.targetClass);
    // The coupon's centre is already the drop point (150, 145), inside the target's box.
    const RAMReference coupon = NewCoupon(fakes::kFakeColorCouponClass, screen, {140, 140, 160, 150});
    fakes::SetCouponColour(coupon, kRed);
    if (c.autoCopy) Send(coupon, operation_SetAutoCopy, 1);
    if (!c.canDelete) Send(coupon, operation_SetCanDelete, 0);
    fakes::ClearRecord();
    EXPECT_EQ(Drop(coupon, {150, 145}), c.applied) << c.what;
    // The first case has no target, so there is no colour to read.
    if (!target.IsNil()) {
      EXPECT_EQ(Colour(target) == kRed, c.applied) << c.what;
    }
    EXPECT_EQ(fakes::RecordCount("played swallow"), c.applied ? 1u : 0u) << c.what;
    // Three endings: not applied, the coupon stays on the screen; applied and deletable, it is
    // destroyed; applied but not deletable, it moves to home at the stored position.
    if (!c.applied) {
      EXPECT_EQ(Viewable_Superview(coupon), screen) << c.what << ": the coupon stays";
    } else if (c.canDelete) {
      EXPECT_TRUE(Gone(coupon)) << c.what;
    } else {
      EXPECT_EQ(Viewable_Superview(coupon), home) << c.what;
      EXPECT_EQ(Origin(coupon), (Dot{380 * P, 40 * P})) << c.what;
    }
    // The next case uses the same boxes, so what is left of this one would lie under its drop. A
    // destroyed coupon has to be passed over, as there is no object left to unlink.
    for (RAMReference v : {coupon, target, home})
      if (!v.IsNil() && !Gone(v)) Viewable_Unlink(v);
  }
}

TEST_F(CouponTest, TheKindAppliesAtThePensPointWhereTheCouponIsPutFirst) {
  const RAMReference target = PlaceView(screen, {100, 100, 200, 200}, kColourableViewClass);
  // Starts with its centre at (20, 15), far from the drop, so the point recorded below can't be
  // the place where it began.
  const RAMReference coupon = NewCoupon(fakes::kFakeViewCouponClass, screen, {10, 10, 30, 20});
  fakes::ClearRecord();
  EXPECT_TRUE(Drop(coupon, {120, 130}));
  // The whole record is compared, so the order counts too: first the kind's own application at
  // (30720, 33280) units, then the sound.
  EXPECT_EQ(fakes::Record(),
            (std::vector<std::string>{"applied view coupon at (" + std::to_string(120 * P) + ", " +
                                          std::to_string(130 * P) + ")",
                                      "played swallow"}));
  EXPECT_TRUE(Gone(coupon));
  Viewable_Unlink(target);
}

TEST_F(CouponTest, AColourCouponRecoloursALineStyleCouponsStyleAsAFreshSharedCopyAndAnImageCouponRefusesIt) {
  // The style is shared by the line-style coupon and another owner.
  const RAMReference style = Object_MakeShared(NewStyle(kBlue));
  // A second holder of the same shared style. It shows whether the recolouring wrote into the
  // shared object, which would turn this one red as well.
  const RAMReference other = Object_CopySharedNear(style, screen);
  const RAMReference lineStyle = NewCoupon(fakes::kFakeLineStyleCouponClass, screen, {100, 100, 200, 140});
  // Written straight into the field, because operation_GiveObjectToCoupon would make a copy of its
  // own and blur which copy the drop made.
  WriteReferenceField(lineStyle, _Coupon_couponObject_fixedOffset_, Object_CopySharedNear(style, lineStyle));
  const RAMReference before = Coupon_CouponObject(lineStyle);
  // The image coupon carries an object that is not a style (it is kept off
  // the screen: this world has no images to measure).
  const RAMReference image = NewView(fakes::kFakeImageCouponClass);
  WriteReferenceField(image, _Coupon_couponObject_fixedOffset_, fakes::NewFakeSound("not a style"));

  const RAMReference colour = NewCoupon(fakes::kFakeColorCouponClass, screen, {10, 10, 30, 20});
  fakes::SetCouponColour(colour, kRed);
  // The answer is a Boolean in the low byte of the word, so the rest is masked off.
  EXPECT_FALSE(ObjectMethod(image.Value(), operation_CanAcceptCoupon, Arguments(colour.Value(), 1u)) & 0xFF)
      << "a coupon that carries no style takes no colour";

  // (150, 120) is the middle of the line-style coupon, which is the target of this drop.
  EXPECT_TRUE(Drop(colour, {150, 120}));
  const RAMReference after = Coupon_CouponObject(lineStyle);
  EXPECT_NE(after, before) << "a fresh copy";
  EXPECT_EQ(Object_SharedState(after), objectIsShared);
  EXPECT_EQ(ObjectMethod(after.Value(), kColorValueOperation), kRed);
  EXPECT_EQ(ObjectMethod(other.Value(), kColorValueOperation), kBlue) << "the other owner's style is unchanged";

  // The same colour again changes nothing.
  const RAMReference second = NewCoupon(fakes::kFakeColorCouponClass, screen, {10, 10, 30, 20});
  fakes::SetCouponColour(second, kRed);
  EXPECT_TRUE(Drop(second, {150, 120}));
  // The drop counts as applied, yet the object is the very same one: no copy is made when the
  // colour is already there.
  EXPECT_EQ(Coupon_CouponObject(lineStyle), after);

  // Any coupon takes a view coupon; no coupon takes another kind.
  const RAMReference viewCoupon = NewCoupon(fakes::kFakeViewCouponClass, screen, {10, 10, 30, 20});
  const RAMReference shadowCoupon = NewCoupon(fakes::kFakeShadowCouponClass, screen, {10, 30, 30, 40});
  // One taker carries a style and the other does not, and both give the same answers, so these two
  // rules don't depend on what the taker holds.
  for (RAMReference taker : {lineStyle, image}) {
    EXPECT_TRUE(Coupon_CanAcceptCoupon(taker, viewCoupon, 1));
    EXPECT_FALSE(Coupon_CanAcceptCoupon(taker, shadowCoupon, 1));
  }
}

TEST_F(CouponTest, ADropOnALockedCardAppliesNothingAndOffersToUnlockTheCard) {
  const RAMReference scene = PlaceView(screen, {0, 0, 480, 320}, fakes::kFakeSceneClass);
  iCurrentScene = scene;
  const RAMReference card = PlaceView(scene, {50, 50, 300, 250}, fakes::kFakeCardClass);
  const RAMReference target = PlaceView(card, {100, 100, 200, 200}, kColourableViewClass);
  // The lock is on the card, while the pen comes down on the view inside it. The refusal thus has
  // to come from the card around the target, since the target itself says yes to coupons.
  fakes::SetLocked(card, true);
  iConfirmationWindowPassBoolean = fakes::NewFakeConfirmation();
  iEditReceivedMailPrompt = NewView();
  iYesNoNames = NewView();
  fakes::NamePlace(iEditReceivedMailPrompt, "the unlock prompt");
  fakes::NamePlace(iYesNoNames, "yes/no");
  fakes::NamePlace(card, "the card");
  // The coupon begins in a window outside the scene, so finding it in the scene afterwards shows
  // that the refused drop moved it there.
  const RAMReference window = PlaceView(screen, {350, 10, 470, 60});
  const RAMReference coupon = NewCoupon(fakes::kFakeColorCouponClass, window, {400, 20, 420, 30});
  fakes::SetCouponColour(coupon, kRed);
  fakes::ClearRecord();

  EXPECT_FALSE(Drop(coupon, {150, 150}));
  EXPECT_NE(Colour(target), kRed) << "nothing applied";
  EXPECT_EQ(Viewable_Superview(coupon), scene) << "the coupon stays in the current scene";
  // An exact match: the offer is made once, and no swallow sound is played for a coupon that was
  // not applied.
  EXPECT_EQ(fakes::Record(),
            (std::vector<std::string>{"asked the unlock prompt to SetLocked(0) on the card with yes/no"}));
  EXPECT_TRUE(fakes::Locked(card)) << "unlocked only when the user says so";

  // The same coupon, pen point and target again, with the lock alone changed. This works because
  // the refused drop left the coupon alive.
  fakes::SetLocked(card, false);
  fakes::ClearRecord();
  EXPECT_TRUE(Drop(coupon, {150, 150}));
  EXPECT_EQ(Colour(target), kRed);
}

// A coupon applied inside a card's form marks the card's form modified;
// a target that takes the change into its form promotes it at once, a
// system form (its prototype an indexical) asks the user first, and a
// form of the card's own stays merely marked. Outside a form nothing of
// the card is touched.
TEST_F(CouponTest, ACouponAppliedInsideACardsFormMarksItAndPromotesItOrAsksForASystemForm) {
  iConfirmationWindow = fakes::NewFakeConfirmation();
  iApplyCouponPrompt = NewView();
  iApplyCouponButtonNames = NewView();
  iOrvikSound = fakes::NewFakeSound("orvik");
  fakes::NamePlace(iApplyCouponPrompt, "the apply prompt");
  fakes::NamePlace(iApplyCouponButtonNames, "the apply choices");
  fakes::NamePlace(iOrvikSound, "orvik");
  // The prototype is reached through an indexical here and directly in ownForm. That is the one
  // difference between the second and third cases, and it decides whether the user is asked.
  const RAMReference systemForm = world.classes.World().NewIndexical(NewView());
  const RAMReference ownForm = NewView();
  struct Case {
    const char* what;
    ClassNumber targetClass;
    bool inForm;
    RAMReference prototype;
    std::vector<std::string> record;  // after the application's own swallow sound
  };
  const Case cases[] = {
      {"taken into the form", kFormTakingViewClass, true, systemForm,
       {"played swallow", "marked the card's form modified(1)", "promoted the card's form"}},
      {"a system form", kColourableViewClass, true, systemForm,
       {"played swallow", "marked the card's form modified(1)",
        "asked the apply prompt to PromoteModifiedForm on the card with the apply choices, sound orvik, always 1"}},
      {"the card's own form", kColourableViewClass, true, ownForm,
       {"played swallow", "marked the card's form modified(1)"}},
      {"outside the form", kFormTakingViewClass, false, systemForm, {"played swallow"}},
  };
  for (const Case& c : cases) {
    const RAMReference card = PlaceView(screen, {50, 50, 300, 250}, fakes::kFakeCardClass);
    fakes::NamePlace(card, "the card");
    fakes::SetPrototypeForm(card, c.prototype);
    // Outside the form the target lies directly on the card, under the same pen point, so just the
    // form around it is missing.
    const RAMReference holder = c.inForm ? PlaceView(card, {60, 60, 290, 240}, fakes::kFakeFormClass) : card;
    const RAMReference target = PlaceView(holder, {100, 100, 200, 200}, c.targetClass);
    const RAMReference coupon = NewCoupon(fakes::kFakeColorCouponClass, screen, {400, 20, 420, 30});
    fakes::SetCouponColour(coupon, kRed);
    fakes::ClearRecord();
    EXPECT_TRUE(Drop(coupon, {150, 150})) << c.what;
    EXPECT_EQ(Colour(target), kRed) << c.what;
    EXPECT_EQ(fakes::Record(), c.record) << c.what;
    // Takes the holder and target along with the card. The coupon needs no unlinking, since an
    // applied coupon that may be deleted is destroyed.
    Viewable_Unlink(card);
  }
}

TEST_F(CouponTest, ACouponInThePaletteWindowIgnoresTapsAndAnyOtherIsAppliedByATap) {
  const RAMReference target = PlaceView(screen, {100, 100, 300, 300}, kColourableViewClass);
  const RAMReference palette = PlaceView(screen, {120, 120, 280, 200}, fakes::kFakeOrvikWindowClass);
  const RAMReference inPalette = NewCoupon(fakes::kFakeColorCouponClass, palette, {150, 150, 170, 160});
  fakes::SetCouponColour(inPalette, kRed);
  // (250, 250) lies on the target but below the palette, which ends at 200. A tap that was not
  // ignored would find a view that takes the coupon, so the unchanged colour is down to the
  // palette.
  Pen({{250, 250}});
  Send(inPalette, operation_Tap, input_.Value());
  EXPECT_NE(Colour(target), kRed);
  EXPECT_FALSE(Gone(inPalette));

  const RAMReference onView = NewCoupon(fakes::kFakeColorCouponClass, target, {240, 240, 260, 260});
  fakes::SetCouponColour(onView, kBlue);
  // The script has a single sample and can't run on, so the second tap finds the pen at (250, 250)
  // again without a new call to Pen.
  Send(onView, operation_Tap, input_.Value());
  EXPECT_EQ(Colour(target), kBlue);
  EXPECT_TRUE(Gone(onView));
}

TEST_F(CouponTest, ABareViewTakesTheCouponsOfItsOwnAttributesOnTheirParts) {
  struct Case {
    const char* what;
    ClassNumber viewClass, couponClass;
    // Which part of the view is asked about; the cases use -2 for the label and 1 for the body.
    // Negative parts travel as unsigned words, -2 as FFFFFFFE.
    int32_t part;
    uint32_t colour;  // colour coupons: the colour object's word (0: no object)
    bool option;
    uint32_t mode;
    bool takes;
  };
  const ClassNumber plain = kViewableClass, color = fakes::kFakeColorCouponClass, text = kFakeTextCouponClass,
                    style = kFakeTextStyleCouponClass;
  // Neighbouring cases differ in one condition where they can. A colour counts as transparent when
  // its top byte is 00: 01000000 is taken, while 00AA0000 needs a view that may be see-through. On
  // the label a text needs the option key or a mode other than 0, and a view that may be renamed.
  // Parts -8, 7 and 8 take their text coupon with neither.
  const Case cases[] = {
      {"a view coupon", plain, fakes::kFakeViewCouponClass, 1, 0, false, 0, true},
      {"a shadow coupon", plain, fakes::kFakeShadowCouponClass, 1, 0, false, 0, true},
      {"an opaque colour", plain, color, 1, kRed, false, 0, true},
      {"a colour barely showing", plain, color, 1, 0x01000000, false, 0, true},
      {"a transparent colour", plain, color, 1, 0x00AA0000, false, 0, false},
      {"a transparent colour on a see-through view", kSeeThroughViewClass, color, 1, 0x00AA0000, false, 0, true},
      {"a colour coupon without a colour", plain, color, 1, 0, false, 0, false},
      {"a line-style coupon", plain, fakes::kFakeLineStyleCouponClass, 1, 0, false, 0, false},
      {"an image coupon", plain, fakes::kFakeImageCouponClass, 1, 0, false, 0, false},
      {"a text style on the label", plain, style, -2, 0, false, 0, true},
      {"a text style on the label of a view that keeps its name", kUnnamedViewClass, style, -2, 0, false, 0, false},
      {"a text on the label", plain, text, -2, 0, false, 0, false},
      {"a text on the label with the option key", plain, text, -2, 0, true, 0, true},
      {"a text with a mode on the label", plain, text, -2, 0, false, 1, true},
      {"a text on the label of a view that keeps its name", kUnnamedViewClass, text, -2, 0, true, 1, false},
      {"a text on the body", plain, text, 1, 0, true, 1, false},
      {"a text style on the body", plain, style, 1, 0, false, 0, false},
      {"a text on part -8", plain, text, -8, 0, false, 0, true},
      {"a text style on part 7", plain, style, 7, 0, false, 0, true},
      {"a text on part 8", plain, text, 8, 0, false, 0, true},
  };
  for (const Case& c : cases) {
    // Neither view is placed on the screen: the question is put directly, with no drop and no
    // drawing.
    const RAMReference view = NewView(c.viewClass);
    const RAMReference coupon = NewView(c.couponClass);
    if (c.colour != 0) {
      const RAMReference colour = Object_NewNear(kFakeColourObjectClass, transientCluster, 0);
      WriteWordField(colour, 0, c.colour);
      WriteReferenceField(coupon, _Coupon_couponObject_fixedOffset_, colour);
    }
    WriteWordField(coupon, _Coupon_selector_fixedOffset_, c.mode);
    // Set for each case, false included, so a pressed key does not carry over into the next one.
    gOptionKeyDown = c.option;
    EXPECT_EQ(ObjectMethod(view.Value(), operation_CanAcceptCoupon, Arguments(coupon.Value(), uint32_t(c.part))) & 0xFF,
              c.takes ? 1u : 0u)
        << c.what;
  }
}

TEST_F(CouponTest, DraggedOntoAViewThatTakesItTheCouponIsAppliedAndOntoAnyOtherItLandsAsAPlainView) {
  const RAMReference target = PlaceView(screen, {300, 100, 400, 200}, kColourableViewClass);
  const RAMReference plain = PlaceView(screen, {300, 220, 400, 300});
  const RAMReference coupon = NewCoupon(fakes::kFakeColorCouponClass, screen, {10, 10, 50, 30});
  fakes::SetCouponColour(coupon, kRed);
  fakes::ClearRecord();
  // The pen goes down in the coupon's centre, crosses empty screen, reaches the target while still
  // down, and is lifted there.
  Pen({{30, 20}, {200, 150}, {350, 150}, {350, 150}});
  // DragTrack answers with the dragged view as a word. For a coupon that was applied and destroyed
  // the answer is nil, so callers have to check it before using it.
  const RAMReference dragged(
      uint32_t(ObjectMethod(coupon.Value(), operation_DragTrack, Arguments(input_.Value(), 1, 0))));
  EXPECT_EQ(Colour(target), kRed);
  EXPECT_TRUE(dragged.IsNil()) << "the coupon went";
  EXPECT_TRUE(Gone(coupon));
  EXPECT_EQ(fakes::RecordCount("played swallow"), 1u);

  // Onto a plain view: the drag ends as for any view, the coupon is moved.
  const RAMReference second = NewCoupon(fakes::kFakeColorCouponClass, screen, {10, 10, 50, 30});
  fakes::SetCouponColour(second, kBlue);
  Pen({{30, 20}, {200, 150}, {350, 260}, {350, 260}});
  ObjectMethod(second.Value(), operation_DragTrack, Arguments(input_.Value(), 1, 0));
  EXPECT_FALSE(Gone(second));
  EXPECT_NE(Colour(plain), kBlue);
  // The pen went from (30, 20) to (350, 260), that is 320 right and 240 down, so left 10 becomes
  // 330 and top 10 becomes 250.
  EXPECT_EQ(ContentBox(second), (Box{330 * P, 250 * P, 370 * P, 270 * P})) << "moved with the pen";

  // A coupon that may not be applied (an automatic copy's original, moved
  // without copying) is not taken: the view keeps its colour.
  const RAMReference original = NewCoupon(fakes::kFakeColorCouponClass, screen, {10, 10, 50, 30});
  fakes::SetCouponColour(original, kBlue);
  Send(original, operation_SetAutoCopy, 1);
  fakes::ClearRecord();
  Pen({{30, 20}, {200, 150}, {350, 150}, {350, 150}});
  ObjectMethod(original.Value(), operation_DragTrack, Arguments(input_.Value(), 1, 0));
  // Still red from the first drop. This coupon is blue, so an application would show.
  EXPECT_EQ(Colour(target), kRed);
  EXPECT_FALSE(Gone(original));
  EXPECT_EQ(fakes::RecordCount("played swallow"), 0u);
}

}  // namespace
