// The carousel of stamps: which stamp shows as stamps come and go, turning
// every frame delay of the virtual clock (never with one stamp), a tap with
// one stamp or with more, and whether it is in the name bar.
#include <gtest/gtest.h>

#include "AnnouncementWorld.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/Announcements/Carousel.h"

#define TAVEL_GENERATED_HEADER "Carousel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The name-bar test sets this global, and the fixture's destructor clears it.
extern RAMReference iNameBar;

namespace {

using namespace announcement_tests;
using Events = std::vector<std::string>;

constexpr ClassNumber kViewBaseClass{2046};  // what a box answers the carousel
constexpr ClassNumber kListWindowClass{2047};
constexpr uint32_t kCarouselWords = (_Carousel_fixedOffset_ + _Carousel_leafSize_) / 4;
// In milliseconds, the unit SetNow takes, so a turn is due every two seconds.
constexpr uint32_t kFrameDelay = 2000;

// Keyed by direct ID like the maps in the shared header, and global for the same reason: the
// routines that use them capture nothing.
std::map<uint32_t, RAMReference> gSuperviews;
std::map<uint32_t, int32_t> gWidths;

// Whole eighths of a second, which the clock holds exactly.
void SetNow(uint32_t milliseconds) { Board::SetClockTicks(uint64_t(milliseconds) * 4096 / 125); }

// Runs the real carousel over a simple superclass. Count and At read gCarousel, while sizes,
// superviews and visibility go to host maps and gEvents, so a test changes the list, tells the
// carousel, and checks what it asked of its stamps and its list window. AnnouncementWorld is a
// base class, so its world is complete before the constructor below adds to it.
class CarouselTest : public ::testing::Test, public AnnouncementWorld {
 protected:
  CarouselTest() {
    gSuperviews.clear();
    gWidths.clear();
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(SystemCode(23930), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back(std::string((a.words[0] & 0xFF) != 0 ? "visible " : "invisible ") +
                        NameOf(RAMReference(uint32_t(s))));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(23931), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return gSuperviews[Id(s)].Value();
    });
    // The size is returned through the pointer in the first argument, not as the answer. Stamps
    // and the carousel share this routine, with a fixed height and a width from gWidths, which is
    // 0 if never set.
    R::RegisterSystemRoutine(SystemCode(23932), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Dot*>(a.words[0]) = Dot{gWidths[Id(s)], 16 * 256};
      return 0;
    });
    // Keeps only the width, so a test can read what the carousel chose for itself from gWidths.
    R::RegisterSystemRoutine(SystemCode(23933), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gWidths[Id(s)] = reinterpret_cast<const Dot*>(a.words[0])->h;
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(23934), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("tap " + NameOf(RAMReference(uint32_t(s))));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(23935), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("show or hide " + NameOf(RAMReference(uint32_t(s))));
      return 0;
    });
    auto& classes = world.classes;
    // What the carousel reaches for operations it does not define itself or passes on to its
    // superclass. Those tied to 23917 do nothing and answer 0.
    const std::vector<SystemMethod> base = {
        {operation_Count.Value(), kNativeMethodKind, SystemCode(23906)},
        {operation_At.Value(), kNativeMethodKind, SystemCode(23907)},
        {operation_SetVisible.Value(), kNativeMethodKind, SystemCode(23930)},
        {operation_Superview.Value(), kNativeMethodKind, SystemCode(23931)},
        {operation_ContentSize.Value(), kNativeMethodKind, SystemCode(23932)},
        {operation_SetContentSize.Value(), kNativeMethodKind, SystemCode(23933)},
        {operation_Idle.Value(), kNativeMethodKind, SystemCode(23917)},
        {operation_ChangedContents.Value(), kNativeMethodKind, SystemCode(23917)},
        {operation_DirtyShow.Value(), kNativeMethodKind, SystemCode(23917)},
        {operation_Action.Value(), kNativeMethodKind, SystemCode(23917)},
    };
    classes.DefineClass(kViewBaseClass, {.precedence = {1}, .operations = Entries(base)});
    world.SetFixedWords(kViewBaseClass, 0);
    classes.DefineClass(kCarouselClass, {.precedence = {2046, 1}, .operations = Entries({CarouselOperations().begin(),
                                                                                      CarouselOperations().end()})});
    world.SetFixedWords(kCarouselClass, kCarouselWords);
    // Stamps that show and hide, are as wide as set, and are tapped.
    classes.DefineClass(kStampClass, {.precedence = {1},
                                      .operations = Entries({{operation_SetVisible.Value(), kNativeMethodKind,
                                                             SystemCode(23930)},
                                                            {operation_ContentSize.Value(), kNativeMethodKind,
                                                             SystemCode(23932)},
                                                            {operation_Action.Value(), kNativeMethodKind,
                                                             SystemCode(23934)},
                                                            {operation_Count.Value(), kNativeMethodKind,
                                                             SystemCode(23922)}})});
    // Serves both as the list of announcements and as the name bar. Its on-screen state is kept in
    // gWindows, since it shares two routines with the public-address window.
    classes.DefineClass(kListWindowClass,
                        {.precedence = {1},
                         .operations = Entries({{operation_OnScreen.Value(), kNativeMethodKind, SystemCode(23900)},
                                               {operation_Hide.Value(), kNativeMethodKind, SystemCode(23901)},
                                               {operation_ShowOrHide.Value(), kNativeMethodKind, SystemCode(23935)}})});
    world.SetFixedWords(kListWindowClass, 0);
    carousel = Named(Object_NewTransient(kCarouselClass, 0), "carousel");
    // Set directly in the field before any stamp is added, so that the idle times in the tests
    // follow from kFrameDelay.
    WriteWordField(carousel, _Carousel_frameDelay_fixedOffset_, kFrameDelay);
    list = Named(Object_NewTransient(kListWindowClass, 0), "list");
    Carousel_SetTarget(carousel, list);
  }
  // Runs before the world goes away. The base destructor does not know this global, so without
  // this it would still refer to an object of the finished test.
  ~CarouselTest() override { iNameBar = nilObject; }

  // Width and list entry are in place before the carousel is told, because it measures its stamps
  // and looks them up through At while handling the change.
  RAMReference AddStamp(const std::string& name, int32_t width = 20 * 256) {
    const RAMReference stamp = Named(Object_NewTransient(kStampClass, 0), name);
    gWidths[Id(stamp)] = width;
    gCarousel.push_back(stamp);
    Carousel_ChangedContents(carousel, stamp, true);
    return stamp;
  }
  // The stamp leaves the list first, so the carousel picks among those that remain. It is taken by
  // value, which matters when a caller passes gCarousel.front(): a reference would point into the
  // vector being erased from.
  void RemoveStamp(RAMReference stamp) {
    std::erase_if(gCarousel, [&](RAMReference s) { return Id(s) == Id(stamp); });
    Carousel_ChangedContents(carousel, stamp, false);
  }
  // Hides the base class's Shown, which asks about an announcement; here it is the name of the
  // stamp the carousel shows, or "nil".
  std::string Shown() const { return NameOf(Carousel_Cynosure(carousel)); }

  RAMReference carousel, list;
};

TEST_F(CarouselTest, TheStampAddedLastShowsAndTheCarouselIsAsWideAsItsWidestStamp) {
  const RAMReference a = AddStamp("a", 20 * 256);
  EXPECT_EQ(gEvents, (Events{"visible a", "visible carousel"}));
  gEvents.clear();
  AddStamp("b", 30 * 256);
  // The new stamp is made visible before the old one is hidden, and the carousel itself is not
  // told again, since it became visible with the first stamp.
  EXPECT_EQ(gEvents, (Events{"visible b", "invisible a"}));
  EXPECT_EQ(Shown(), "b");
  EXPECT_EQ(gWidths[Id(carousel)], 30 * 256);
  // The shown one goes: the first left shows; the last goes: none, hidden.
  const RAMReference c = AddStamp("c", 10 * 256);
  // The list is a, b, c with c showing, although c is the narrowest. Removing c goes back to the
  // front of the list, a, and removing a then leaves b.
  RemoveStamp(c);
  EXPECT_EQ(Shown(), "a");
  RemoveStamp(a);
  EXPECT_EQ(Shown(), "b");
  gEvents.clear();
  RemoveStamp(gCarousel.front());
  EXPECT_TRUE(Carousel_Cynosure(carousel).IsNil());
  EXPECT_EQ(gEvents, (Events{"invisible carousel"}));
  EXPECT_EQ(gWidths[Id(carousel)], 0);
}

TEST_F(CarouselTest, ItTurnsEveryFrameDelayOfTheClockAndNeverWithOneStamp) {
  // Without a stamp it neither turns nor notes a turn (the image's carousel
  // is written only when it has something to show).
  SetNow(99000);
  EXPECT_EQ(Carousel_Idle(carousel), 0u);
  EXPECT_EQ(Carousel_LastTurn(carousel), 0u);
  AddStamp("a");
  SetNow(100000);
  struct Step {
    uint32_t now;
    std::string shown;
    uint32_t request;
  };
  // With one stamp the time of the turn is kept, but nothing turns.
  for (const Step& s : {Step{100000, "a", 0}, Step{102000, "a", 0}, Step{104000, "a", 0}}) {
    SetNow(s.now);
    EXPECT_EQ(Carousel_Idle(carousel), s.request) << s.now;
    EXPECT_EQ(Shown(), s.shown) << s.now;
  }
  AddStamp("b");
  AddStamp("c");
  // Each request is the time left until the next turn. At 105000, 1000 of the 2000 ms have passed,
  // so c stays and 1000 remain. At 106000 the turn is due: c is last, so it wraps to a and asks
  // for the full delay. At 107875, 1875 ms have passed and 125 remain, and at 108000 b follows.
  const Step steps[] = {
      {105000, "c", 1000},  // the last turn was at 104000
      {106000, "a", kFrameDelay}, {107875, "a", 125}, {108000, "b", kFrameDelay}, {110000, "c", kFrameDelay},
      {112000, "a", kFrameDelay},
  };
  for (const Step& s : steps) {
    SetNow(s.now);
    EXPECT_EQ(Carousel_Idle(carousel), s.request) << s.now;
    EXPECT_EQ(Shown(), s.shown) << s.now;
  }
}

TEST_F(CarouselTest, ATapWithOneStampTapsItAndWithMoreShowsOrHidesTheListOfAnnouncements) {
  Carousel_Action(carousel);
  EXPECT_TRUE(gEvents.empty()) << "no stamps: nothing";
  AddStamp("a");
  // The list has to be on screen for its Hide to leave an event; with it hidden, the tap alone
  // would be logged.
  gWindows[Id(list)].onScreen = true;
  gEvents.clear();
  Carousel_Action(carousel);
  EXPECT_EQ(gEvents, (Events{"hide list", "tap a"}));
  AddStamp("b");
  gEvents.clear();
  Carousel_Action(carousel);
  // With two stamps neither is tapped, and the choice between showing and hiding is left to the
  // list window.
  EXPECT_EQ(gEvents, (Events{"show or hide list"}));
}

TEST_F(CarouselTest, ItIsInTheNameBarOnlyWithAStampThere) {
  iNameBar = Named(Object_NewTransient(kListWindowClass, 0), "name bar");
  struct Case {
    bool inBar, withStamp, answer;
  };
  // The order of cases matters, since they share one carousel: the first adds a stamp, the second
  // empties the list, and the third adds one again.
  for (const Case& c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
    gSuperviews[Id(carousel)] = c.inBar ? iNameBar : nilObject;
    if (c.withStamp && gCarousel.empty()) AddStamp("a");
    // The list is emptied without telling the carousel, so the expected false depends on its
    // asking for its stamps afresh rather than on what it last showed.
    if (!c.withStamp) gCarousel.clear();
    EXPECT_EQ(Carousel_InNameBar(carousel), c.answer) << c.inBar << c.withStamp;
  }
}

}  // namespace
