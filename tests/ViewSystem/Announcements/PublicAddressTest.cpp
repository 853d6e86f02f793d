// The public address: showing an announcement gives it the announcement's
// close box and shows it; dismissing it hands the shown one back and
// retracts it when it is shown only once, while any other keeps its stamp.
#include <gtest/gtest.h>

#include "AnnouncementWorld.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/Announcements/PublicAddress.h"

#define TAVEL_GENERATED_HEADER "PublicAddress.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace announcement_tests;
using Events = std::vector<std::string>;

// The number 2049 is written out again in the precedence lists below, so the two must change
// together.
constexpr ClassNumber kWindowBaseClass{2049};  // what the window inherits
// Bytes turned into words of four. The info window class is given this same size further down.
constexpr uint32_t kPublicAddressWords = (_PublicAddress_fixedOffset_ + _PublicAddress_leafSize_) / 4;

// Adds the window classes to the announcement world. The window's own code runs for real, while
// the operations it inherits are recorded in gEvents.
class PublicAddressTest : public ::testing::Test, public AnnouncementWorld {
 protected:
  PublicAddressTest() {
    using R = NativeCodeTable;
    // Lets the operation CurrentAnnouncement answer from the window's real field, through the same
    // function the tests read it with.
    R::RegisterSystemRoutine(SystemCode(23952), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return PublicAddress_CurrentAnnouncement(RAMReference(uint32_t(s))).Value();
    });
    // Besides the event it sets the window's on-screen mark, which the disappearing routine below
    // takes away again.
    R::RegisterSystemRoutine(SystemCode(23953), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gWindows[Id(s)].onScreen = true;
      gEvents.push_back("show window");
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(23954), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gWindows[Id(s)].onScreen = false;
      gEvents.push_back("disappear");
      return 0;
    });
    // The Boolean travels in the low byte of the word, so the upper bits are masked off: 0x100
    // would count as no close box.
    R::RegisterSystemRoutine(SystemCode(23955), [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back((a.words[0] & 0xFF) != 0 ? "close box" : "no close box");
      return 0;
    });
    auto& classes = world.classes;
    classes.DefineClass(kWindowBaseClass,
                        {.precedence = {1},
                         .operations = Entries({M(operation_OnScreen, 23900), M(operation_OnScreenNotAboutToHide, 23900),
                                                M(operation_Hide, 23901), M(operation_Show, 23953),
                                                M(operation_Disappear, 23954), M(operation_SetHasCloseBox, 23955),
                                                M(operation_Count, 23904), M(operation_At, 23905)})});
    world.SetFixedWords(kWindowBaseClass, 0);
    // The operations are copied so that CurrentAnnouncement can be added to them before the class
    // is defined.
    std::vector<SystemMethod> methods(PublicAddressOperations().begin(), PublicAddressOperations().end());
    methods.push_back(M(operation_CurrentAnnouncement, 23952));
    classes.DefineClass(kPublicAddressClass, {.precedence = {215, 2049, 1}, .operations = Entries(methods)});
    world.SetFixedWords(kPublicAddressClass, kPublicAddressWords);
    classes.DefineClass(kInfoWindowClass, {.precedence = {2049, 1}, .operations = Entries({InfoWindowOperations().begin(),
                                                                                           InfoWindowOperations().end()})});
    world.SetFixedWords(kInfoWindowClass, kPublicAddressWords);
  }
  // Writes the window straight into the announcement's field, and WindowOf finds it there. Naming
  // the announcement "once" names its window "once's window".
  RAMReference AnnouncementInAPublicAddress(const std::string& name) {
    const RAMReference a = NewAnnouncement(name);
    const RAMReference window = Named(Object_NewTransient(kPublicAddressClass, 0), name + "'s window");
    WriteReferenceField(a, _Announcement_publicAddress_fixedOffset_, window);
    return a;
  }
};

TEST_F(PublicAddressTest, DismissedItRetractsAnAnnouncementShownOnceAndLeavesAnyOtherWithItsStamp) {
  struct Case {
    bool displayOnce, hasCloseBox;
    Events shown;
    bool stampAfter, presentedAfter;
  };
  // Shown once, the announcement gets no stamp and is no longer presented after dismissal.
  // Otherwise the stamp comes before the window appears, and both the stamp and the presented flag
  // survive the dismissal.
  const Case cases[] = {
      {true, true, {"sound once's sound", "close box", "show window"}, false, false},
      {false, false, {"sound once's sound", "stamp of once", "no close box", "show window"}, true, true},
  };
  for (const Case& c : cases) {
    const RAMReference a = AnnouncementInAPublicAddress("once");
    const RAMReference window = WindowOf(a);
    // The flags are set before Announce, since the events compared below already depend on them.
    Announcement_SetFlag(a, AnnouncementFlag::kUrgent, true);
    Announcement_SetFlag(a, AnnouncementFlag::kDisplayOnce, c.displayOnce);
    Announcement_SetFlag(a, AnnouncementFlag::kHasCloseBox, c.hasCloseBox);
    gEvents.clear();
    Send(a, operation_Announce);
    EXPECT_EQ(gEvents, c.shown) << c.displayOnce;
    ASSERT_TRUE(Announcement_OnScreen(a));
    ASSERT_TRUE(IsCurrent(a));
    EXPECT_EQ(Id(PublicAddress_CurrentAnnouncement(window)), Id(a));
    EXPECT_EQ(Id(InfoWindow_CurrentTopic(window)), 0u) << "an announcement without info shows no topic";
    // The message goes to the window, not to the announcement, so it is the window's code that
    // must clear the current announcement.
    Send(window, operation_Disappear);
    EXPECT_TRUE(iCurrentAnnouncement.IsNil()) << c.displayOnce;
    EXPECT_EQ(HasStampInCarousel(a), c.stampAfter) << c.displayOnce;
    EXPECT_EQ(Announcement_Flag(a, AnnouncementFlag::kPresented), c.presentedAfter) << c.displayOnce;
    // The recorder sits in the inherited class, so being last shows that the announcement was
    // dealt with before the window passed the call on.
    EXPECT_EQ(gEvents.back(), "disappear") << "the window's own disappearing follows";
    // Takes away the stamp the second case leaves, so nothing stays behind in the carousel. In the
    // first case the dismissal has already retracted the announcement.
    Send(a, operation_Retract);
  }
}

TEST_F(PublicAddressTest, ItIsPersistentAndInFrontAsItsAnnouncementAsksAndNeverZooms) {
  const RAMReference a = AnnouncementInAPublicAddress("a");
  const RAMReference window = WindowOf(a);
  // Asked before Announce, when the window has no announcement to consult, it must still answer,
  // and with false.
  EXPECT_FALSE(PublicAddress_KeepFrontmost(window)) << "no announcement";
  Announcement_SetFlag(a, AnnouncementFlag::kUrgent, true);
  Send(a, operation_Announce);
  // Both values are tried with the announcement already showing, so the window has to look the
  // flags up at the time of the call. A fixed answer would fail one of the two rounds.
  for (bool on : {false, true}) {
    Announcement_SetFlag(a, AnnouncementFlag::kKeepFrontmost, on);
    Announcement_SetFlag(a, AnnouncementFlag::kPersistent, on);
    EXPECT_EQ(ObjectMethod(window.Value(), operation_KeepFrontmost) & 0xFF, on ? 1u : 0u);
    EXPECT_EQ(ObjectMethod(window.Value(), operation_PersistentWindow) & 0xFF, on ? 1u : 0u);
  }
  Box box{};
  // The box is passed by its host address for the method to fill. Only the answer is checked,
  // where 0 means that there is no place to zoom from.
  EXPECT_EQ(ObjectMethod(window.Value(), operation_ZoomFromWhere, Arguments(HostWord(&box))) & 0xFF, 0u);
}

}  // namespace
