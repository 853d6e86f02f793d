// Stamps: a view as big as its image and hit only where the image is; its
// image replaced as a shared copy (not at all when it is the same one); a
// new stamp placed where its parameters ask; the coupons it takes; its
// image part's colour; its drawing, lit while tapped; and a song stamp
// dropped on it with the option key.
#include "ViewSystem/Controls/Stamp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsWorld.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"

#include "SystemNumbers.h"

// Builds stamps in a simulated object world, sends them operations and compares the answers, the
// raw fields and the screen's pixels with small tables of expected values. The fixture registers
// host routines for the option key and for an Action, and defines the coupon, song stamp and
// acting stamp classes the tests create objects from. Routines and tests talk through the globals:
// a test sets the key's state there and reads back what the Action saw. Order matters for drawing,
// so the tests redraw before they read pixels.
#define TAVEL_GENERATED_HEADER "Stamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Coordinates are fixed point with 256 units to a pixel, so 23 * P + 128 is the middle of pixel 23
// and a box 4 pixels wide measures 1024.
constexpr int32_t P = 256;
// The colour coupon class does double duty: the last test also makes a view of it to serve as the
// song, where only the object's identity matters.
constexpr ClassNumber kSoundCouponClass{24}, kColorCouponClass{27}, kOtherCouponClass{1910},
    kImageCouponClass{58}, kSongStampClass{414}, kActingStampClass{1911};
constexpr IntrinsicNumber kOptionKey{0x5b};
constexpr CodeWord kOptionKeyCode = SystemCode(17590), kActionCode = SystemCode(17591),
                   kAcceptCode = SystemCode(17592);
// The option key routine answers with this; a test sets it just before the call that asks.
bool gOptionKeyDown = false;
// What the acting stamp's Action saw: whether it was lit, and the screen.
std::vector<bool> gLitInAction;
std::vector<Rows> gScreenInAction;
// The Action routine is a lambda without captures, so it reaches the running fixture's screen
// through this pointer, which holds only from the constructor to the destructor.
ControlsWorld* gWorld = nullptr;

class StampTest : public ControlsWorld, public ::testing::Test {
 protected:
  StampTest() {
    // The globals outlive a fixture, so they are reset here; otherwise the next test would count
    // this one's Action records as its own.
    gWorld = this;
    gOptionKeyDown = false;
    gLitInAction.clear();
    gScreenInAction.clear();
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kOptionKeyCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gOptionKeyDown ? 1 : 0;
    });
    // Records the state in the middle of a tap, which has passed by the time Tap returns. The area
    // read is 8 x 4 pixels at the screen's top left, so an acting stamp must lie inside it to be
    // seen.
    R::RegisterSystemRoutine(kActionCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gLitInAction.push_back(Viewable_Highlighted(RAMReference(uint32_t(s))));
      gScreenInAction.push_back(gWorld->Drawn({0, 0, 8, 4}));
      return 0;
    });
    // A plain view takes the other coupons: the stamp's own answer is then
    // the inherited one.
    R::RegisterSystemRoutine(kAcceptCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; });
    IntrinsicList().SetEntry(kOptionKey.Value(), TransitionVector{kOptionKeyCode, 0});
    const uint16_t view = uint16_t(kViewableClass.Value()), stamp = uint16_t(kStampClass.Value());
    // None of these classes brings operations of its own, so the class is what sets one coupon
    // apart from another.
    for (ClassNumber k : {kSoundCouponClass, kColorCouponClass, kOtherCouponClass, kImageCouponClass}) {
      world.classes.DefineClass(k, {.precedence = {view, 1}});
      world.SetFixedWords(k, kViewWords);
    }
    world.classes.DefineClass(kSongStampClass, {.precedence = {stamp, view, 1}});
    world.SetFixedWords(kSongStampClass, kStampWords);
    // Only Action is replaced; everything else about a tap still comes from the inherited stamp
    // and view operations.
    world.classes.DefineClass(kActingStampClass, {.precedence = {stamp, view, 1},
                                                  .operations = {NativeEntry(operation_Action.Value(), kActionCode)}});
    world.SetFixedWords(kActingStampClass, kStampWords);
    // A two-pixel square over a blank, its reference point at its top left.
    image = ImageOfRows({"##..", "##..", "....", "...."});
  }
  ~StampTest() override { gWorld = nullptr; }

  // Reads the field itself instead of asking operation_Image, so a test can check that the
  // operation answers the very object held.
  static RAMReference ImageField(RAMReference stamp) { return ReadReferenceField(stamp, _Stamp_image_fixedOffset_); }

  RAMReference image;
};

// The box starts at the origin less the reference point and spans the image's 4 x 4 pixels: origin
// (10, 20) with reference point (2, 1) gives left 10 - 2 = 8, top 20 - 1 = 19, right 12 and bottom
// 23. The size does not depend on the reference point.
TEST_F(StampTest, TheContentBoxIsTheImageAtTheOriginAndAnEmptyBoxAtTheOriginWithoutOne) {
  struct Case {
    const char* name;
    bool withImage;
    PixelDot center;
    Dot origin;
    Box box;
  } cases[] = {
      {"no image", false, {0, 0}, {10 * P, 20 * P}, {10 * P, 20 * P, 10 * P, 20 * P}},
      {"reference point at the top left", true, {0, 0}, {10 * P, 20 * P}, {10 * P, 20 * P, 14 * P, 24 * P}},
      {"reference point in the middle", true, {2, 1}, {10 * P, 20 * P}, {8 * P, 19 * P, 12 * P, 23 * P}},
  };
  for (const Case& c : cases) {
    const RAMReference picture = c.withImage ? ImageOfRows({"##..", "##..", "....", "...."}, 1, c.center) : nilObject;
    const RAMReference stamp = NewStamp(picture, screen, OnScreen(c.origin.h / P, c.origin.v / P));
    EXPECT_EQ(ContentBox(stamp), c.box) << c.name;
    // Starts at an impossible size: the case without an image expects (0, 0), which a call that
    // stored nothing could otherwise pass.
    Dot size{-1, -1};
    ObjectMethod(stamp.Value(), operation_ContentSize, Arguments(HostWord(&size)));
    EXPECT_EQ(size, (Dot{c.box.right - c.box.left, c.box.bottom - c.box.top})) << c.name;
    EXPECT_EQ(Origin(stamp), c.origin) << c.name << ": the stamp lies where its parameters put it";
    EXPECT_EQ(Viewable_Superview(stamp), screen) << c.name;
  }
}

TEST_F(StampTest, ANewStampHoldsASharedCopyOfItsImageNearIt) {
  const RAMReference stamp = NewStamp(image);
  const RAMReference held = ImageField(stamp);
  ASSERT_FALSE(held.IsNil());
  EXPECT_EQ(ObjectMethod(stamp.Value(), operation_Image), held.Value());
  EXPECT_NE(Object_SharedState(held), SharedStateType(0)) << "the image is kept shared";
  // Without parameters a stamp has no image and lies nowhere.
  const RAMReference bare = Object_NewNear(kStampClass, transientCluster, 0);
  EXPECT_TRUE(ImageField(bare).IsNil());
  EXPECT_TRUE(Viewable_Superview(bare).IsNil());
}

TEST_F(StampTest, SettingItsOwnImageDoesNothingAndAnotherImageIsCopiedResizedAndRedrawn) {
  const RAMReference stamp = NewStamp(image, screen, OnScreen(20, 20));
  RedrawAll();
  const RAMReference held = ImageField(stamp);
  // Cleared after the redraw, so that the count of 0 below speaks for SetImage alone and not for
  // placing the stamp.
  ClearDirtyBoxes();
  ObjectMethod(stamp.Value(), operation_SetImage, Arguments(held.Value()));
  EXPECT_EQ(NumDirtyBoxes(), 0u) << "no dirtying";
  EXPECT_EQ(ImageField(stamp), held) << "no copy";

  // A bigger image that asks for fine pointing.
  const RAMReference wide = ImageOfRows({"########", "########"});
  ObjectMethod(wide.Value(), kSetFinePointingOperation, Arguments(1u));
  ObjectMethod(stamp.Value(), operation_SetImage, Arguments(wide.Value()));
  EXPECT_FALSE(ImageField(stamp) == held);
  // The origin stays at (20, 20) while the image goes from 4 x 4 to 8 x 2 pixels, so the box must
  // grow to 28 on the right and shrink from 24 to 22 at the bottom.
  EXPECT_EQ(ContentBox(stamp), (Box{20 * P, 20 * P, 28 * P, 22 * P}));
  // A boolean answer comes back in a whole word; the tests mask it and judge by the low byte.
  EXPECT_NE(ObjectMethod(stamp.Value(), operation_FinePointing) & 0xFF, 0u) << "fine pointing follows the image";
  EXPECT_GT(NumDirtyBoxes(), 0u);
  // The dirty boxes are counted before this call and the pixels read after it. The strip read is
  // two pixels wider than the image, to show that nothing is painted past its right edge.
  Intrinsic(intrinsic_RedrawNow);
  EXPECT_EQ(Drawn({20, 20, 30, 22}), (Rows{"33333333..", "33333333.."}));
  Picture("Stamp with a new image", screenCanvas);
}

// Part 6 is a hit and 0 a miss. The box runs from 20 to 24 both ways, so pixel (23, 23) is inside
// it, but it is column 3, row 3 of the image, a blank: coarse pointing hits there and fine
// pointing does not.
TEST_F(StampTest, WithFinePointingOnlyTheImagesPixelsAreInside) {
  const RAMReference stamp = NewStamp(image, screen, OnScreen(20, 20));
  struct Case {
    const char* name;
    bool fine;
    Dot dot;
    int32_t part;
  } cases[] = {
      {"coarse: anywhere in the box", false, {23 * P + 128, 23 * P + 128}, 6},
      {"fine: on the pixels", true, {20 * P + 128, 20 * P + 128}, 6},
      {"fine: on the blank corner", true, {23 * P + 128, 23 * P + 128}, 0},
      {"outside the box", false, {30 * P, 30 * P}, 0},
  };
  for (const Case& c : cases) {
    // One stamp serves the whole table, so a mode left over from the case before would decide this
    // answer.
    ObjectMethod(stamp.Value(), operation_SetFinePointing, Arguments(c.fine ? 1u : 0u));
    EXPECT_EQ(int32_t(ObjectMethod(stamp.Value(), operation_InsidePart, Arguments(HostWord(&c.dot)))), c.part)
        << c.name;
  }
}

// The answer is a position in the same coordinates as the origin, not an offset: for reference
// point (1, 3) and a stamp at (10, 10) it is (10 + 1, 10 - 1) = (11, 9).
TEST_F(StampTest, TheHighlightOriginLiesAtTheMiddleOfTheImagesExtent) {
  struct Case {
    const char* name;
    PixelDot center;
    Dot expected;  // from the origin
  } cases[] = {
      // Extent 0 left, 4 right: 4 - 2 = 2 pixels right of the origin; the
      // same downwards.
      {"reference point at the top left", {0, 0}, {2 * P, 2 * P}},
      // Extent 1 left, 3 right: 3 - 2 = 1; 3 up, 1 down: 1 - 2 = -1.
      {"reference point off centre", {1, 3}, {1 * P, -1 * P}},
      // Extent 2 and 2: the reference point is the middle.
      {"reference point in the middle", {2, 2}, {0, 0}},
  };
  for (const Case& c : cases) {
    const RAMReference stamp = NewStamp(ImageOfRows({"##..", "##..", "....", "...."}, 1, c.center), screen,
                                        OnScreen(10, 10));
    Dot dot{};
    ObjectMethod(stamp.Value(), operation_HighlightOrigin, Arguments(HostWord(&dot)));
    EXPECT_EQ(dot, (Dot{10 * P + c.expected.h, 10 * P + c.expected.v})) << c.name;
  }
  // Begins at (0, 0), away from the expected (10, 10), so the call has to store the origin even
  // without an image.
  Dot dot{};
  const RAMReference bare = NewStamp(nilObject, screen, OnScreen(10, 10));
  ObjectMethod(bare.Value(), operation_HighlightOrigin, Arguments(HostWord(&dot)));
  EXPECT_EQ(dot, (Dot{10 * P, 10 * P})) << "without an image, the origin";
}

TEST_F(StampTest, ItTakesImageAndSoundCouponsNeverColourCouponsAndOthersAsAView) {
  const RAMReference stamp = NewStamp(image, screen);
  struct Case {
    const char* name;
    ClassNumber coupon;
    bool taken;
  } cases[] = {
      {"colour coupon", kColorCouponClass, false},
      {"image coupon", kImageCouponClass, true},
      {"sound coupon", kSoundCouponClass, true},
      {"another coupon: as a view", kOtherCouponClass, false},
  };
  for (const Case& c : cases) {
    const RAMReference coupon = NewView(c.coupon);
    EXPECT_EQ(ObjectMethod(stamp.Value(), operation_CanAcceptCoupon, Arguments(coupon.Value(), 1u)) & 0xFF,
              c.taken ? 1u : 0u)
        << c.name;
  }
}

// Part 6 sets the view's main colour field and part 3 its alternate one. The closing check catches
// a call for part 3 that also overwrites the colour set before it.
TEST_F(StampTest, TheImagePartsColourIsTheStampsBodyColour) {
  const RAMReference stamp = NewStamp(image, screen);
  ObjectMethod(stamp.Value(), operation_SetPartColor, Arguments(0xFFAAAAAAu, 6u));
  EXPECT_EQ(ReadWordField(stamp, _Viewable_color_fixedOffset_), 0xFFAAAAAAu);
  ObjectMethod(stamp.Value(), operation_SetPartColor, Arguments(0xFF555555u, 3u));
  EXPECT_EQ(ReadWordField(stamp, _Viewable_altColor_fixedOffset_), 0xFF555555u);
  EXPECT_EQ(ReadWordField(stamp, _Viewable_color_fixedOffset_), 0xFFAAAAAAu);
}

TEST_F(StampTest, ATappedStampIsLitAndDrawnSoWhileItActsAndUnlitAfter) {
  const RAMReference stamp = NewStamp(image, screen, OnScreen(2, 1), kActingStampClass);
  RedrawAll();
  // The stamp lies at (2, 1) and its square fills the image's first two columns and rows, so the
  // ink covers columns 2 and 3 of rows 1 and 2.
  const Rows unlit{"........", "..33....", "..33....", "........"};
  EXPECT_EQ(Drawn({0, 0, 8, 4}), unlit);
  Picture("Stamp unlit", screenCanvas);
  ObjectMethod(stamp.Value(), operation_Tap, Arguments(0u));
  // Asserted, not just expected, because the lines below index the records and would read past the
  // end had the Action not run.
  ASSERT_EQ(gLitInAction.size(), 1u) << "the action runs once";
  EXPECT_TRUE(gLitInAction[0]);
  EXPECT_NE(gScreenInAction[0], unlit) << "the lit stamp was on the screen while it acted";
  EXPECT_FALSE(Viewable_Highlighted(stamp));
  // The flag is checked as soon as Tap returns, the pixels only once any pending redraw is done.
  Intrinsic(intrinsic_RedrawNow);
  EXPECT_EQ(Drawn({0, 0, 8, 4}), unlit);
}

// Swallow's last argument tells asking from doing. With 0 the stamp answers 1 but leaves the song
// and the song stamp alone; with 1 it takes the song and the song stamp is destroyed.
TEST_F(StampTest, ASongStampDroppedWithTheOptionKeyGivesItsSongAndGoes) {
  const RAMReference stamp = NewStamp(image, screen, OnScreen(10, 10));
  const RAMReference song = NewView(kColorCouponClass);
  const Dot dot{10 * P, 10 * P};
  struct Case {
    const char* name;
    bool option, really;
    uint32_t answer;
    bool given;
  } cases[] = {
      {"option key up: as a view", false, true, 0, false},
      {"option key down, only asked", true, false, 1, false},
      {"option key down, really", true, true, 1, true},
  };
  for (const Case& c : cases) {
    // Made afresh for each case, since a song stamp that gave its song no longer exists.
    const RAMReference songStamp = NewStamp(image, screen, OnScreen(40, 40), kSongStampClass);
    WriteReferenceField(songStamp, _Viewable_sound_fixedOffset_, song);
    // Emptied so that a song found afterwards can only have come from this case's drop.
    WriteReferenceField(stamp, _Viewable_sound_fixedOffset_, nilObject);
    gOptionKeyDown = c.option;
    EXPECT_EQ(ObjectMethod(stamp.Value(), operation_Swallow, Arguments(songStamp.Value(), HostWord(&dot), c.really ? 1u : 0u)) & 0xFF,
              c.answer)
        << c.name;
    EXPECT_EQ(ReadReferenceField(stamp, _Viewable_sound_fixedOffset_) == song, c.given) << c.name;
    EXPECT_EQ(Object_HasObject(songStamp.Value()), !c.given) << c.name << ": the song stamp goes once it gave";
  }
}

}  // namespace
