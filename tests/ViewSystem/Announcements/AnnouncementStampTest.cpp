// A tap on an announcement's stamp: it shows the announcement, a second tap
// hides it again (the stamp stays), and a stamp whose announcement is gone
// destroys itself.
#include <gtest/gtest.h>

#include "AnnouncementWorld.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "ViewSystem/Announcements/AnnouncementStamp.h"

#define TAVEL_GENERATED_HEADER "AnnouncementStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

extern RAMReference iTouchSound;

namespace {

using namespace announcement_tests;
using Events = std::vector<std::string>;

constexpr ClassNumber kStampBaseClass{2048};  // what the stamp inherits its tap from
// The stamp's own fields begin at the fixed offset and take the leaf size, so their sum is the end
// of the object in bytes; divided by 4 it is the count of fixed words.
constexpr uint32_t kStampWords = (_AnnouncementStamp_fixedOffset_ + _AnnouncementStamp_leafSize_) / 4;

class AnnouncementStampTest : public ::testing::Test, public AnnouncementWorld {
 protected:
  AnnouncementStampTest() {
    using R = NativeCodeTable;
    // The stamp's announcement as its field holds it; the inherited tap.
    R::RegisterSystemRoutine(SystemCode(23940), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), _AnnouncementStamp_announcement_fixedOffset_);
    });
    R::RegisterSystemRoutine(SystemCode(23941), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      WriteWordField(RAMReference(uint32_t(s)), _AnnouncementStamp_announcement_fixedOffset_, uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(23942), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("inherited tap");
      return 0;
    });
    auto& classes = world.classes;
    // Defined before the stamp's class, which names 2048 in its precedence and so finds its
    // inherited tap here.
    classes.DefineClass(kStampBaseClass,
                        {.precedence = {1},
                         .operations = {MethodEntry::Make(kNativeMethodKind, operation_Action.Value(), SystemCode(23942))}});
    world.SetFixedWords(kStampBaseClass, 0);
    // The stamp's real operations are copied so that the two accessors above can be added to them.
    std::vector<SystemMethod> methods(AnnouncementStampOperations().begin(), AnnouncementStampOperations().end());
    methods.push_back({operation_Announcement.Value(), kNativeMethodKind, SystemCode(23940)});
    methods.push_back({operation_SetAnnouncement.Value(), kNativeMethodKind, SystemCode(23941)});
    classes.DefineClass(kStampClass, {.precedence = {2048, 1}, .operations = Entries(methods)});
    world.SetFixedWords(kStampClass, kStampWords);
    // The name is what the event log shows, as "sound touch".
    iTouchSound = Named(Object_NewTransient(kSoundClass, 0), "touch");
  }
  ~AnnouncementStampTest() override { iTouchSound = nilObject; }
};

TEST_F(AnnouncementStampTest, ATapShowsItsAnnouncementASecondHidesItAndTheStampStays) {
  const RAMReference a = NewAnnouncement("a");
  const RAMReference stamp = Object_NewTransient(kStampClass, 0);
  Send(stamp, operation_SetAnnouncement, a.Value());
  // The link is made in both directions: the stamp knows what to show, and the announcement
  // already has a stamp.
  Announcement_SetStamp(a, stamp);
  // An ordinary announcement is installed without being shown, so the first tap below is the one
  // that shows it.
  Send(a, operation_Announce);
  ASSERT_FALSE(Shown(a));
  struct Tap {
    bool shown;
    Events events;
  };
  // The taps alternate, and the third proves that hiding leaves the stamp able to show again. The
  // inherited tap comes last each time.
  const Tap taps[] = {
      {true, {"sound touch", "show a", "inherited tap"}},
      {false, {"sound touch", "hide a's window", "inherited tap"}},
      {true, {"sound touch", "show a", "inherited tap"}},
  };
  for (const Tap& t : taps) {
    gEvents.clear();
    Send(stamp, operation_Action);
    EXPECT_EQ(Shown(a), t.shown);
    EXPECT_EQ(gEvents, t.events);
    EXPECT_TRUE(Object_HasObject(stamp.Value()));
  }
  // Its announcement gone, a tap destroys the stamp and does nothing else.
  Object_Destroy(a);
  // Cleared after the destruction, so that the empty log below speaks of the tap alone: no sound
  // and no inherited tap.
  gEvents.clear();
  Send(stamp, operation_Action);
  EXPECT_FALSE(Object_HasObject(stamp.Value()));
  EXPECT_TRUE(gEvents.empty());
}

}  // namespace
