// The views that swallow views dropped on them: which views a doorway, a
// mini card and a snapshot take (coupons only with the option key down,
// other views only with it up; no doorway into a doorway; nothing through
// a locked doorway; a view that may not leave its scene is refused), and
// where the view lands (the destination's centre, the folder, or the
// place of the snapshot's scene that matches the dot).
#include "ViewSystem/ViewFramework/Swallower.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Fakes/FakeCoupons.h"
#include "ViewSystem/Fakes/FakePlaces.h"
#include "ViewSystem/Fakes/FakeRecorder.h"
#include "ViewSystem/Fakes/FakeWindows.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewWorld.h"

namespace {

// Units to a pixel: dots and sizes are written in pixels here and multiplied by this before they
// reach a view.
constexpr int32_t P = 256;
constexpr ClassNumber kCopyToolClass{182};
constexpr IntrinsicNumber kOptionKey{0x5b};
constexpr IntrinsicNumber kGetTool{0x70};
constexpr CodeWord kOptionKeyCode = SystemCode(16390), kGetToolCode = SystemCode(16391);

// The key state and the tool live outside the fixture because the routines that report them are
// lambdas without captures, reached through code words. The fixture resets both before and after
// each test.
bool gOptionKeyDown = false;
RAMReference gTool;

// Sets up a doorway on the screen that leads to a scene off it, which in turn shows a card. A view
// the doorway takes therefore passes through two references and ends up in the card.
class SwallowerTest : public ViewWorld, public ::testing::Test {
 protected:
  SwallowerTest() {
    NativeCodeTable::RegisterSystemRoutine(kOptionKeyCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gOptionKeyDown ? 1 : 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kGetToolCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gTool.Value();
    });
    // Pointing these intrinsic numbers at the routines above lets a test choose what the
    // swallowing code sees when it asks for the option key or the tool.
    IntrinsicList().SetEntry(kOptionKey.Value(), TransitionVector{kOptionKeyCode, 0});
    IntrinsicList().SetEntry(kGetTool.Value(), TransitionVector{kGetToolCode, 0});
    // The tool needs no fields or operations, as its class is all that marks it as a copy tool.
    world.classes.DefineClass(kCopyToolClass, {.precedence = {1}});
    world.SetFixedWords(kCopyToolClass, 0);
    fakes::EnterFakeRecorder(world);
    fakes::EnterFakeWindows(world, kViewWords);
    fakes::EnterFakePlaces(world, kViewWords);
    fakes::EnterFakeCoupons(world, kViewWords);
    CentreScreen();
    iCantMoveFromHere = fakes::NewFakeAnnouncement("can't move from here");
    gOptionKeyDown = false;
    gTool = nilObject;
    // The place the doorway leads to: a scene off the screen showing a card.
    scene = NewView(fakes::kFakeSceneClass);
    SetSize(scene, {200 * P, 100 * P});
    // The card has the scene's size and sits at its origin, so a place worked out in the scene's
    // content box is the same place in the card's.
    card = NewView(fakes::kFakeCardClass, scene, {0, 0});
    SetSize(card, {200 * P, 100 * P});
    fakes::SetPlaceReference(scene, card);
    // The name is what the record shows when this scene is refreshed.
    fakes::NamePlace(scene, "the scene");
    // The doorway runs from 10 to 60 both ways, so the tests drop at (30, 30) to hit it and at
    // (70, 30) to miss it.
    doorway = PlaceView(screen, {10, 10, 60, 60}, fakes::kFakeDoorwayClass);
    fakes::SetPlaceReference(doorway, scene);
  }
  ~SwallowerTest() override {
    gOptionKeyDown = false;
    gTool = nilObject;
    iCantMoveFromHere = iAnnouncementForSpitOut = nilObject;
  }

  // Sends the operation with the dot in units and answers its low byte, so each expected answer,
  // kRefusesToSwallow included, has to fit in one byte. With really false the swallower is just
  // asked and the view stays where it is.
  static uint32_t Swallow(RAMReference swallower, RAMReference view, Dot pixel, bool really) {
    const Dot dot{pixel.h * P, pixel.v * P};
    return uint32_t(ObjectMethod(swallower.Value(), operation_Swallow,
                                 Arguments(view.Value(), HostWord(&dot), really ? 1 : 0))) &
           0xFF;
  }

  RAMReference scene, card, doorway;
};

TEST_F(SwallowerTest, ACouponIsTakenOnlyWithTheOptionKeyDownAndAnyOtherViewOnlyWithItUp) {
  struct Case {
    const char* what;
    bool coupon;
    bool option;
    uint32_t probe;  // asked without moving the view
    uint32_t taken;  // asked to take it
  };
  // The second row is the one where the two answers differ: a plain view with the key down passes
  // the probe but is not taken, so a probe's 1 does not promise that the view will be swallowed.
  const Case cases[] = {
      {"a plain view, option key up", false, false, 1, 1},
      {"a plain view, option key down", false, true, 1, 0},
      {"a coupon, option key up", true, false, 0, 0},
      {"a coupon, option key down", true, true, 1, 1},
  };
  for (const Case& c : cases) {
    const RAMReference view =
        c.coupon ? PlaceView(screen, {100, 100, 120, 110}, fakes::kFakeColorCouponClass) : PlaceView(screen, {100, 100, 140, 140});
    gOptionKeyDown = c.option;
    // The probe goes first, while the view is still on the screen. After a successful take its
    // superview would already be the card.
    EXPECT_EQ(Swallow(doorway, view, {30, 30}, false), c.probe) << c.what;
    EXPECT_EQ(Viewable_Superview(view), screen) << c.what << ": a probe moves nothing";
    EXPECT_EQ(Swallow(doorway, view, {30, 30}, true), c.taken) << c.what;
    if (c.taken == 1) {
      EXPECT_EQ(Viewable_Superview(view), card) << c.what << ": into the scene's current card";
      EXPECT_EQ(Origin(view), Origin(card)) << c.what << ": at its centre";
    } else {
      EXPECT_EQ(Viewable_Superview(view), screen) << c.what;
    }
    // Each case makes its own view, so this one is unlinked from whichever superview it ended in,
    // the screen or the card.
    Viewable_Unlink(view);
  }
}

TEST_F(SwallowerTest, WhatADoorwayNeverTakes) {
  // The option key stays up in this test, so it is not the reason for any refusal below.
  const RAMReference other = PlaceView(screen, {100, 100, 140, 140}, fakes::kFakeDoorwayClass);
  const RAMReference window = PlaceView(screen, {200, 100, 240, 140}, fakes::kFakeWindowClass);
  const RAMReference plain = PlaceView(screen, {300, 100, 340, 140});
  EXPECT_EQ(Swallow(doorway, doorway, {30, 30}, true), 0u) << "itself";
  EXPECT_EQ(Swallow(doorway, other, {30, 30}, true), 0u) << "another doorway";
  EXPECT_EQ(Swallow(doorway, window, {30, 30}, true), 0u) << "a window";
  EXPECT_EQ(Swallow(doorway, plain, {70, 30}, true), 0u) << "dropped outside the doorway";
  fakes::SetPlaceReference(doorway, nilObject);
  EXPECT_EQ(Swallow(doorway, plain, {30, 30}, true), 0u) << "a doorway to nowhere";
  // The way to the scene is restored before the lock goes on, so that the next refusal can come
  // from the lock alone.
  fakes::SetPlaceReference(doorway, scene);
  // Any view serves as the lock here; what counts is that the doorway has one.
  fakes::SetLock(doorway, NewView());
  EXPECT_EQ(Swallow(doorway, plain, {30, 30}, true), 0u) << "a locked doorway";
  fakes::SetLock(doorway, nilObject);
  // The same plain view that was refused three times is now taken at the same dot, which shows
  // that the refusals came from the doorway's state or the dot and not from the view.
  EXPECT_EQ(Swallow(doorway, plain, {30, 30}, true), 1u) << "the doorway unlocked";
}

TEST_F(SwallowerTest, AViewThatMayNotLeaveItsSceneIsRefusedWithTheAnnouncement) {
  const RAMReference view = PlaceView(screen, {100, 100, 140, 140});
  Send(view, operation_SetCanDelete, 0);
  // Cleared first, so that finding the announcement afterwards proves this call put it there.
  iAnnouncementForSpitOut = nilObject;
  EXPECT_EQ(Swallow(doorway, view, {30, 30}, true), kRefusesToSwallow);
  EXPECT_EQ(iAnnouncementForSpitOut, iCantMoveFromHere);
  EXPECT_EQ(Viewable_Superview(view), screen);
}

TEST_F(SwallowerTest, ADropOnASnapshotLandsAtTheMatchingPlaceOfItsScene) {
  // The snapshot covers (100, 100) to (200, 150): half the scene's size.
  const RAMReference snapshot = PlaceView(screen, {100, 100, 200, 150}, fakes::kFakeSnapshotClass);
  fakes::SetPlaceReference(snapshot, scene);
  const RAMReference view = PlaceView(screen, {300, 200, 320, 220});
  // The record is emptied after the setup, because the whole of it is compared below.
  fakes::ClearRecord();
  // The dot is 25 of 100 pixels across and 40 of 50 down, a quarter and four fifths. In the card
  // of 200 by 100 pixels that is 50 across and 80 down.
  EXPECT_EQ(Swallow(snapshot, view, {125, 140}, true), 1u);
  EXPECT_EQ(Viewable_Superview(view), card);
  // A quarter across and four fifths down the snapshot: the same in the
  // card, whose content box is the scene's.
  const Box box = ContentBox(card);
  // The height is multiplied by 4 before the division by 5, which keeps the integer result exact:
  // 25600 * 4 / 5 is 20480 units, or 80 pixels.
  EXPECT_EQ(Origin(view), (Dot{box.left + (box.right - box.left) / 4, box.top + (box.bottom - box.top) * 4 / 5}));
  EXPECT_EQ(fakes::Record(), (std::vector<std::string>{"refreshed the scene"}));

  // A snapshot of a card refreshes the scene of the card's stack.
  const RAMReference other = NewView(fakes::kFakeSceneClass);
  fakes::NamePlace(other, "the stack's scene");
  // The card now refers to a stack that leads to another scene, though it still lies inside the
  // first one. The refresh recorded below must follow the stack and not the card's superview.
  fakes::SetPlaceReference(card, fakes::NewFakeStack(other));
  fakes::SetPlaceReference(snapshot, card);
  const RAMReference second = PlaceView(screen, {300, 200, 320, 220});
  fakes::ClearRecord();
  EXPECT_EQ(Swallow(snapshot, second, {150, 125}, true), 1u);
  EXPECT_EQ(Origin(second), Origin(card)) << "the middle of the snapshot is the middle of the card";
  EXPECT_EQ(fakes::Record(), (std::vector<std::string>{"refreshed the stack's scene"}));

  // A snapshot is not copied into the place it shows.
  const RAMReference picture = PlaceView(screen, {300, 200, 320, 220}, fakes::kFakeSnapshotClass);
  // The picture shows the same card as the snapshot it is dropped on, so copying it there would
  // put a snapshot of the card inside that card.
  fakes::SetPlaceReference(picture, card);
  gTool = Object_NewNear(kCopyToolClass, transientCluster, 0);
  EXPECT_EQ(Swallow(snapshot, picture, {150, 125}, true), 0u);
  gTool = nilObject;
  // This call is only a probe, made with no tool, so it shows that the copy tool caused the
  // refusal without moving the picture.
  EXPECT_EQ(Swallow(snapshot, picture, {150, 125}, false), 1u) << "moved, it is taken";
}

TEST_F(SwallowerTest, AMiniCardFilesAViewIntoTheFolderItStandsFor) {
  const RAMReference folder = NewView(fakes::kFakeFolderClass);
  SetSize(folder, {80 * P, 60 * P});
  // The mini card spans 100 to 140 across and 100 to 130 down, so every drop at (120, 115) hits
  // its centre and the dot plays no part in the refusals.
  const RAMReference mini = PlaceView(screen, {100, 100, 140, 130}, fakes::kFakeMiniCardClass);
  const RAMReference view = PlaceView(screen, {300, 200, 320, 220});

  fakes::SetPlaceReference(mini, scene);
  EXPECT_EQ(Swallow(mini, view, {120, 115}, true), 0u) << "a mini card standing for something else";
  fakes::SetPlaceReference(mini, folder);
  gOptionKeyDown = true;
  EXPECT_EQ(Swallow(mini, view, {120, 115}, true), 0u) << "with the option key the card itself is meant";
  gOptionKeyDown = false;
  // Emptied after the two refused drops, so the single entry expected below belongs to the drop
  // that succeeds.
  fakes::ClearRecord();
  EXPECT_EQ(Swallow(mini, view, {120, 115}, true), 1u);
  EXPECT_EQ(Viewable_Superview(view), folder);
  // The view lands at the folder's centre, not at a place matching the dot as it does with a
  // snapshot.
  EXPECT_EQ(Origin(view), Origin(folder));
  EXPECT_EQ(fakes::Record(), (std::vector<std::string>{"folder swallowed"}));
}

}  // namespace
