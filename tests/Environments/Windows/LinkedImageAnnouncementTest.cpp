// An announcement end to end in a headless Tavelsim on the linked image:
// made urgent from an actor other than the user's after the boot, it is
// queued, and the user actor's run-soon batch pops up the image's public
// address over the boot scene while its stamp comes into the name bar's
// carousel. The host mouse then taps the balloon's close box (it goes, the
// stamp stays) and the stamp (the announcement comes back), each through
// the pen's whole way. The screen is pictured before, shown, dismissed and
// shown again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Input/TouchInput.h"
#include "HeadlessTavelsim.h"
#include "ImagePictureRows.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Announcements/PublicAddress.h"
#include "ViewSystem/Scenes/NameBar.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/Window.h"

namespace {

using namespace headless_tavelsim;

constexpr ClassNumber kAnnouncementClass{314};

struct PixelBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool Holds(int32_t h, int32_t v) const { return h >= left && h < right && v >= top && v < bottom; }
};
PixelBox InPixels(const Box& box) {
  return {box.left / 256, box.top / 256, (box.right + 255) / 256, (box.bottom + 255) / 256};
}

struct Seen {
  std::vector<Pixels> pictures;  // before, shown, dismissed, shown again
  bool otherActor = false, queued = false, upAtOnce = true;
  bool up[3] = {};                // after the batch, the close-box tap, the stamp tap
  bool current = false, stampInBar[3] = {};
  PixelBox window, bounds, stamp;
  uint32_t touches = 0;
};
Seen gSeen;
RAMReference gAnnouncement;

RAMReference Window() { return Object_DirectID(IndexicalByName("iPublicAddress")); }
RAMReference Carousel() { return Object_DirectID(IndexicalByName("iSystemCarousel")); }
bool StampInBar() {
  const RAMReference carousel = Carousel();
  return (ObjectMethod(carousel.Value(), operation_InNameBar) & 0xFF) != 0 &&
         (ObjectMethod(carousel.Value(), operation_Visible) & 0xFF) != 0;
}

void TapAt(int32_t h, int32_t v) {
  MainLoop()->Post({Host::MessageKind::kButtonDown, 0, h, v + 1, Host::kLeftButtonFlag});
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, h, v + 1, 0});
}
// The boot scene's grey line under the bar takes a tap and does nothing.
void TapNowhere() { TapAt(240, 200); }

void Follow(RAMReference tool, RAMReference target, RAMReference input) {
  const uint32_t n = ++gSeen.touches;
  if (n == 1) {
    // The user actor's round runs its run-soon work after this touch.
    gSeen.queued = !QueuedAnnouncements().IsNil();
    gSeen.upAtOnce = Window_IsOnScreen(Window());
    DispatchTouchTarget(tool, target, input);
    TapNowhere();
    return;
  }
  // What the last touch left: shown by the batch, dismissed, shown again.
  if (n != 3) gSeen.pictures.push_back(WindowPixels(MainWindow()));
  if (n >= 3 && n <= 4) DispatchTouchTarget(tool, target, input);
  if (n <= 4) {
    gSeen.up[n - 2] = Window_IsOnScreen(Window());
    gSeen.stampInBar[n - 2] = StampInBar();
  }
  switch (n) {
    case 2: {  // shown by the batch: the close box in the content's top right corner
      gSeen.current = !iCurrentAnnouncement.IsNil() && Object_DirectID(iCurrentAnnouncement) == gAnnouncement;
      Box content{}, bounds{}, stamp{};
      Viewable_ContentBox(Window(), &content);
      Viewable_BoundsBox(Window(), &bounds);
      Viewable_ContentBox(Announcement_Stamp(gAnnouncement), &stamp);
      gSeen.window = InPixels(content);
      gSeen.bounds = InPixels(bounds);
      gSeen.stamp = InPixels(stamp);
      TapAt(gSeen.window.right - 3, gSeen.window.top + 3);
      return;
    }
    case 3:  // the close box tapped: now the stamp
      TapAt((gSeen.stamp.left + gSeen.stamp.right) / 2, (gSeen.stamp.top + gSeen.stamp.bottom) / 2);
      return;
    case 4:
      TapNowhere();
      return;
    default:
      MainLoop()->Post({Host::MessageKind::kClose});
  }
}

// Made from another actor than the user's: the action waits for the user
// actor's run-soon work.
void AnnounceFromAnotherActor() {
  {
    SimulatorEntry entry(true);
    gSeen.pictures.push_back(WindowPixels(MainWindow()));
    gAnnouncement = Object_NewTransient(kAnnouncementClass, 0);
    const std::u16string info(u"Low battery\nPlug in the charger.");
    Announcement_SetInfo(gAnnouncement, NewTextFromCharacters(info.data(), uint32_t(info.size())));
    Announcement_SetFlag(gAnnouncement, AnnouncementFlag::kUrgent, true);
    Announcement_SetFlag(gAnnouncement, AnnouncementFlag::kHasCloseBox, true);
    Announcement_SetPublicAddress(gAnnouncement, Window());
    // Another actor than the user's for the moment the announcement is
    // made: it only asks who is making it. (Before the scheduler starts
    // actors the simulator's calls count as the user's.)
    const RAMReference user = currentActor;
    const RAMReference other = Object_NewTransient(kActorClass, 0);
    gSeen.otherActor = (user.IsNil() || Actor(user).ForUser()) && !other.IsNil();
    if (gSeen.otherActor) {
      Actor(other).SetForUser(false);
      currentActor = other;
      ObjectMethod(gAnnouncement.Value(), kAnnounceOperation);
      currentActor = user;
    }
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &Follow});
  }
  TapNowhere();
}

Pixels::value_type At(const Pixels& pixels, int32_t h, int32_t v) {
  return pixels[size_t((v + 1) * kWindowWidth + h)] & 0xFFFFFF;
}

class LinkedImageAnnouncementTest : public ::testing::Test {
 protected:
  LinkedImageAnnouncementTest() { gSeen = {}; }
  ~LinkedImageAnnouncementTest() override {
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &DispatchTouchTarget});
    gAnnouncement = nilObject;
  }

  Folder folder;
};

TEST_F(LinkedImageAnnouncementTest, AnUrgentAnnouncementFromAnotherActorPopsUpAndItsStampBringsItBack) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  const TavelsimStart start = HeadlessStart(folder.dir, &AnnounceFromAnotherActor);
  ASSERT_EQ(RunTavelsim(start), 0);
  const char* names[] = {"announcement-before", "announcement-shown", "announcement-dismissed",
                         "announcement-shown-again"};
  for (size_t i = 0; i < gSeen.pictures.size() && i < 4; ++i) Picture(names[i], gSeen.pictures[i]);
  ASSERT_TRUE(gSeen.otherActor) << "the hook runs as the user";
  ASSERT_EQ(gSeen.pictures.size(), 4u);

  EXPECT_TRUE(gSeen.queued) << "made from another actor, the announcement waits";
  EXPECT_FALSE(gSeen.upAtOnce);
  EXPECT_TRUE(gSeen.up[0]);
  EXPECT_TRUE(gSeen.current);
  EXPECT_FALSE(gSeen.up[1]) << "the close box dismisses it";
  EXPECT_TRUE(gSeen.up[2]) << "the stamp presents it again";
  for (const bool inBar : gSeen.stampInBar) EXPECT_TRUE(inBar);

  const Pixels &before = gSeen.pictures[0], &shown = gSeen.pictures[1], &dismissed = gSeen.pictures[2],
               &again = gSeen.pictures[3];
  // The stamp's picture at its place in the bar: ink black, its inside white.
  const picture_rows::Picture stamp =
      picture_rows::Read("ViewSystem/Announcements/AnnouncementObjects.odef", "announcementStampPicture");
  ASSERT_EQ(stamp.rows.size(), 11u);
  const PixelBox s = gSeen.stamp;
  EXPECT_EQ(s.right - s.left, 11);
  EXPECT_EQ(s.bottom - s.top, 11);
  EXPECT_LT(s.bottom, 17) << "the stamp stands in the name bar";
  size_t stampWrong = 0;
  for (const Pixels* picture : {&shown, &dismissed, &again})
    for (int32_t y = 0; y < 11; ++y)
      for (int32_t x = 0; x < 11; ++x) {
        const bool ink = stamp.rows[size_t(y)][size_t(x)] == '#';
        if (At(*picture, s.left + x, s.top + y) != (ink ? 0u : kWhite) && stampWrong++ < 5)
          ADD_FAILURE() << "stamp pixel " << x << ", " << y << " of the stamp at " << s.left << ", " << s.top;
      }
  EXPECT_EQ(stampWrong, 0u);

  // Shown, the balloon changed the scene inside its bounds only, and the
  // carousel the bar; dismissed, the scene is back; shown again, the same.
  size_t outside = 0, inside = 0, sceneAfter = 0;
  for (int32_t v = 17; v < kWindowHeight - 1; ++v)
    for (int32_t h = 0; h < kWindowWidth; ++h) {
      if (At(shown, h, v) != At(before, h, v)) (gSeen.bounds.Holds(h, v) ? inside : outside)++;
      if (At(dismissed, h, v) != At(before, h, v)) ++sceneAfter;
    }
  EXPECT_EQ(outside, 0u);
  EXPECT_GT(inside, 100u);
  EXPECT_EQ(sceneAfter, 0u);
  EXPECT_EQ(again, shown);
}

}  // namespace
