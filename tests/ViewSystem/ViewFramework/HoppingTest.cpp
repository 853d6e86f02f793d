/*
 * Tests how views hop to a place, onto a gadget or onto an icon, how a container puts its subviews
 * away, and how going to a view brings its surroundings up first. Small classes are defined whose
 * operations are native routines that write events into namespace-scope lists; a test sends one
 * operation to a view and then compares the lists with the expected order. The lists outlive a
 * test, so the fixtures and the loops clear them before the operation under test. Times come from
 * Now() and drawing is followed through the screen's redraw count.
 */
#include "ViewSystem/ViewFramework/Hopping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "ViewSystem/ViewFramework/DragEngine.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "SystemNumbers.h"
#include "ViewWorld.h"

namespace {

constexpr int32_t P = 256;
constexpr ClassNumber kWatchedViewClass{1508};
constexpr CodeWord kWatchSetOrigin = SystemCode(10463), kWatchPutAway = SystemCode(10464);
// A gadget that writes down its highlighting and what it swallows, and an
// announcement that counts how often it is made.
constexpr ClassNumber kWatchedGadgetClass{2202}, kCountedAnnouncementClass{2203};
// These words tie a class's operation to its routine: the fixture registers a routine under the
// word, and NativeEntry names the same word in the class definition.
constexpr CodeWord kWatchHighlight = SystemCode(31100), kWatchSwallow = SystemCode(31101),
                   kCountAnnounce = SystemCode(31102);

// Each place the hop sets: where, when, and how many redraws the screen
// had finished by then.
struct Placed {
  // Taken on entry to SetOrigin, before the view moves, so the redraw count covers the steps
  // before this one and not this one.
  Dot origin;
  uint32_t time;
  uint32_t redraws;
};
std::vector<Placed> gPlaced;
std::vector<RAMReference> gPutAway;
// The recording routines capture nothing and so cannot reach the fixture's screen; the constructor
// copies it here for the redraw count.
RAMReference gScreen;
// "on", "off", or "swallow" with the view, the point, whether really, and
// where the view was then.
struct GadgetEvent {
  std::string what;
  RAMReference view;
  Dot point, viewOrigin;
  bool really;
  // Filled in for highlighting, showing, hiding and sound; a swallow leaves it 0.
  uint32_t time = 0;
};
std::vector<GadgetEvent> gGadget;
uint32_t gAnnounced;

class HoppingTest : public ViewWorld, public ::testing::Test {
 protected:
  HoppingTest() {
    NativeCodeTable::RegisterSystemRoutine(kWatchSetOrigin, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Records first and then passes the same arguments to the inherited SetOrigin, so the view
      // really moves and Origin(view) can be checked afterwards.
      gPlaced.push_back({*reinterpret_cast<const Dot*>(uintptr_t(a.words[0])), Now(), Screen_RedrawCount(gScreen)});
      return InheritedObjectMethod(kWatchedViewClass, s, operation_SetOrigin, a);
    });
    NativeCodeTable::RegisterSystemRoutine(kWatchPutAway, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Records the view and does no more, so the views stay linked and the test sees just the
      // order of the calls.
      gPutAway.push_back(RAMReference(uint32_t(s)));
      return 0;
    });
    world.classes.DefineClass(kWatchedViewClass, {.precedence = {kViewableClass.Value(), 1},
                                                  .operations = {NativeEntry(operation_SetOrigin.Value(), kWatchSetOrigin),
                                                                 NativeEntry(operation_PutAway.Value(), kWatchPutAway)}});
    world.SetFixedWords(kWatchedViewClass, kViewWords);
    NativeCodeTable::RegisterSystemRoutine(kWatchHighlight, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The flag is read from the low byte of its argument word; the higher bits are masked off.
      gGadget.push_back({(a.words[0] & 0xFF) ? "on" : "off", nilObject, {}, {}, false, Now()});
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kWatchSwallow, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const RAMReference view(uint32_t(a.words[0]));
      // The view's origin is read here, before the unlinking below, to show where the view stood
      // when the gadget took it.
      gGadget.push_back({"swallow", view, *reinterpret_cast<const Dot*>(uintptr_t(a.words[1])), Origin(view),
                         (a.words[2] & 0xFF) != 0});
      // Takes the view out of its superview, as the test expects of a swallowed view; the gadget
      // keeps nothing of it.
      Viewable_Unlink(view);
      return 1;
    });
    NativeCodeTable::RegisterSystemRoutine(kCountAnnounce, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gAnnounced;
      return 0;
    });
    world.classes.DefineClass(kWatchedGadgetClass,
                              {.precedence = {kViewableClass.Value(), 1},
                               .operations = {NativeEntry(operation_SetHighlighted.Value(), kWatchHighlight),
                                              NativeEntry(operation_Swallow.Value(), kWatchSwallow)}});
    world.SetFixedWords(kWatchedGadgetClass, kViewWords);
    world.classes.DefineClass(kCountedAnnouncementClass,
                              {.precedence = {1}, .operations = {NativeEntry(kAnnounceOperation.Value(), kCountAnnounce)}});
    // The lists and the counter still hold what an earlier test left, so they are emptied before
    // the new test runs.
    gGadget.clear();
    gAnnounced = 0;
    CentreScreen();
    UseScreenCanvases();
    gScreen = screen;
    gPlaced.clear();
    gPutAway.clear();
  }
  ~HoppingTest() override {
    // A test points these at its own objects; they go back to nil so that no later test finds a
    // gadget, window or announcement it did not set up.
    iTrashGadget = iToteBagGadget = iCantMoveFromHere = iAddressesWindow = iChangedContainer = nilObject;
    screenCanvas = bufferCanvas = dragBufferCanvas = gScreen = nilObject;
    ResetRedrawEngine();
  }
  // Both dots are passed by address. They are this function's own parameters, so they stay valid
  // until ObjectMethod returns.
  void HopFancy(RAMReference view, Dot destination, Dot acceleration, uint32_t milliseconds) {
    ObjectMethod(view.Value(), operation_HopFancy,
                 Arguments(HostWord(&destination), HostWord(&acceleration), milliseconds, 0));
  }
};

TEST_F(HoppingTest, AHopRisesFallsAndLandsOnTheDestinationDrawingNineStepsEachHeldForItsMilliseconds) {
  // With 0 ms the steps must still be drawn one by one, though no time passes between them; with
  // 100 ms each is held that long.
  for (uint32_t milliseconds : {0u, 100u}) {
    const RAMReference view = NewView(screen, {0, 0}, {40 * P, 30 * P}, kWatchedViewClass);
    const Dot start = Origin(view);
    const Dot destination{start.h + 100 * P, start.v};
    // From here on the list holds just what the hop sets, which lets the size below be exact.
    gPlaced.clear();
    HopFancy(view, destination, kHopAcceleration, milliseconds);
    // Nine steps in the air and the landing make ten. Stopping here on a mismatch also keeps the
    // indexing below within the list.
    ASSERT_EQ(gPlaced.size(), 10u);
    // The steps: 2560 units to the right each; upwards by 7371 units, less
    // 1638 each step after.
    Dot expected = start;
    // This is -7371. The nine rises run -7371, -5733, -4095, -2457, -819, 819, 2457, 4095, 5733;
    // the last eight cancel out, so step nine still hangs 7371 units above the destination and the
    // landing covers the rest.
    int32_t rise = -(9 * 1638 / 2);
    for (uint32_t i = 0; i < 9; ++i) {
      // The 100 pixels are 25600 units, and a tenth of that is 2560. Nine steps cover 23040, which
      // leaves one more such stretch for the landing.
      expected.h += 2560;
      expected.v += rise;
      rise += 1638;
      EXPECT_EQ(gPlaced[i].origin, expected) << "step " << i << " at " << milliseconds << " ms";
      if (i > 0) {
        // The count was taken before each move, so a rise of exactly one means that the previous
        // step was drawn once before the next was set.
        EXPECT_EQ(gPlaced[i].redraws, gPlaced[i - 1].redraws + 1) << "each step drawn on its own";
        EXPECT_EQ(gPlaced[i].time - gPlaced[i - 1].time, milliseconds) << "step " << i;
      }
    }
    // Smaller v is higher on the screen. The fifth step is the top of the hop, 20475 units above
    // the start, against 7371 for the first and the ninth.
    EXPECT_LT(gPlaced[4].origin.v, gPlaced[0].origin.v) << "it rises";
    EXPECT_GT(gPlaced[8].origin.v, gPlaced[4].origin.v) << "and falls";
    EXPECT_EQ(gPlaced[9].origin, destination);
    EXPECT_EQ(gPlaced[9].redraws, gPlaced[8].redraws + 1);
    EXPECT_EQ(Origin(view), destination);
    EXPECT_TRUE(DragEngine().dragged.IsNil()) << "the engine is stopped";
    // Takes the landed view off the screen, so the second duration starts with a new view and no
    // leftover.
    Viewable_Unlink(view);
  }
}

TEST_F(HoppingTest, AHopToWhereTheViewIsDoesNothing) {
  const RAMReference view = NewView(screen, {0, 0}, {40 * P, 30 * P}, kWatchedViewClass);
  HopFancy(view, Origin(view), kHopAcceleration, 100);
  // Not even the landing is set: a hop of no distance must make no call to SetOrigin at all.
  EXPECT_TRUE(gPlaced.empty());
}

TEST_F(HoppingTest, PutAwayPutsAwayTheSubviewsFrontFirstAndWithoutSubviewsNothing) {
  // The container is not of the watched class, so its own PutAway runs and the recorded calls are
  // those it makes on its subviews.
  const RAMReference container = NewView(screen, {0, 0}, {200 * P, 200 * P});
  ObjectMethod(container.Value(), operation_PutAway);
  EXPECT_TRUE(gPutAway.empty());
  const RAMReference a = NewView(container, {0, 0}, {10 * P, 10 * P}, kWatchedViewClass);
  const RAMReference b = NewView(container, {0, 0}, {10 * P, 10 * P}, kWatchedViewClass);
  const RAMReference c = NewView(container, {0, 0}, {10 * P, 10 * P}, kWatchedViewClass);
  ObjectMethod(container.Value(), operation_PutAway);
  // A view added later lies in front of the earlier ones, so the order is the reverse of their
  // creation.
  EXPECT_EQ(gPutAway, (std::vector<RAMReference>{c, b, a}));
}

// Discarding: the view is moved into the screen, hops onto the gadget
// (which is lit meanwhile) and is swallowed there; the gadget's origin is
// taken before the hop. A view holding anything that may not be deleted
// is announced and stays where it was; a missing gadget leaves the view
// alone.
TEST_F(HoppingTest, ADiscardedViewHopsOntoItsGadgetWhichIsLitAndSwallowsItUnlessItMayNotBeDeleted) {
  // The two gadgets stand 40 pixels apart, so a view that hopped to the wrong one would show a
  // wrong landing point.
  const RAMReference trash = NewView(screen, {300 * P, 200 * P}, {20 * P, 20 * P}, kWatchedGadgetClass);
  const RAMReference toteBag = NewView(screen, {260 * P, 200 * P}, {20 * P, 20 * P}, kWatchedGadgetClass);
  iCantMoveFromHere = world.classes.World().NewObject(kCountedAnnouncementClass, 4);
  struct Case {
    // The gadget field names the one expected to swallow the view, and is nil where nothing may be
    // swallowed.
    const char* name;
    OperationNumber operation;
    bool withGadgets, undeletableInside, swallowed;
    RAMReference gadget;
  };
  // The undeletable rows differ by operation: the trash refuses such a view, while the tote bag
  // takes it like any other, since nothing is deleted there.
  const Case cases[] = {
      {"to the trash", operation_HopToTrash, true, false, true, trash},
      {"to the tote bag", operation_HopToToteBag, true, false, true, toteBag},
      {"undeletable to the trash", operation_HopToTrash, true, true, false, trash},
      {"undeletable to the tote bag", operation_HopToToteBag, true, true, true, toteBag},
      {"without a trash", operation_HopToTrash, false, false, false, nilObject},
      {"without a tote bag", operation_HopToToteBag, false, false, false, nilObject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    iTrashGadget = c.withGadgets ? trash : nilObject;
    iToteBagGadget = c.withGadgets ? toteBag : nilObject;
    const RAMReference card = NewView(screen, {0, 0}, {200 * P, 200 * P});
    const RAMReference view = NewView(card, {10 * P, 10 * P}, {40 * P, 30 * P}, kWatchedViewClass);
    if (c.undeletableInside) {
      // The view itself stays deletable and only something inside it is marked, so a refusal
      // proves that the contents were looked at too.
      const RAMReference inside = NewView(view, {0, 0}, {5 * P, 5 * P});
      ObjectMethod(inside.Value(), operation_SetCanDelete, Arguments(0));
    }
    // Kept to show that a refused view has not moved at all, not merely that it was brought back
    // into its card.
    const Dot before = Origin(view);
    gGadget.clear();
    gPlaced.clear();
    gAnnounced = 0;
    ObjectMethod(view.Value(), c.operation);
    if (c.swallowed) {
      const Dot gadgetOrigin = Origin(c.gadget);
      // Exactly on, swallow and off: the light goes on once, stays on while the view is swallowed,
      // and goes off afterwards.
      ASSERT_EQ(gGadget.size(), 3u);
      EXPECT_EQ(gGadget[0].what, "on");
      EXPECT_EQ(gGadget[1].what, "swallow");
      EXPECT_EQ(gGadget[1].view, view);
      EXPECT_EQ(gGadget[1].point, gadgetOrigin);
      EXPECT_EQ(gGadget[1].viewOrigin, gadgetOrigin) << "it landed on the gadget before being swallowed";
      EXPECT_TRUE(gGadget[1].really);
      EXPECT_EQ(gGadget[2].what, "off");
      // The same ten as for a plain hop, so moving the view from its card into the screen may not
      // add a SetOrigin call of its own.
      EXPECT_EQ(gPlaced.size(), 10u) << "it hopped";
      EXPECT_FALSE(Viewable_IsSubviewOf(view, card));
      EXPECT_EQ(gAnnounced, 0u);
    } else {
      EXPECT_TRUE(gGadget.empty());
      EXPECT_TRUE(gPlaced.empty());
      EXPECT_EQ(Viewable_Superview(view), card);
      EXPECT_EQ(Origin(view), before);
      // Just the undeletable view is announced; when the gadget is nil the operation ends without
      // a word.
      EXPECT_EQ(gAnnounced, c.undeletableInside ? 1u : 0u);
    }
    // In the refused rows this takes the view away along with its card; a swallowed view was
    // already unlinked by the gadget.
    Viewable_Unlink(card);
  }
}

// The addresses window: shown and hidden around the hop onto its
// name-cards icon, which is lit for a second of the clock after the view
// has gone with the container sound; without an icon the view just goes,
// with the sound.
constexpr ClassNumber kNameCardsIconClass{563}, kWatchedWindowClass{2204}, kCountedSoundClass{2205};
// The routines for these write into gGadget as well, so that window, icon and sound events fall
// into one list whose order can be compared.
constexpr CodeWord kWatchShow = SystemCode(31103), kWatchHide = SystemCode(31104), kCountSound = SystemCode(31105);

TEST_F(HoppingTest, AViewHopsOntoTheAddressesWindowsNameCardsIconOrWithoutOneJustGoes) {
  NativeCodeTable::RegisterSystemRoutine(kWatchShow, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    gGadget.push_back({"show", nilObject, {}, {}, false, Now()});
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kWatchHide, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    gGadget.push_back({"hide", nilObject, {}, {}, false, Now()});
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kCountSound, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    gGadget.push_back({"sound", nilObject, {}, {}, false, Now()});
    return 0;
  });
  world.classes.DefineClass(kWatchedWindowClass, {.precedence = {kViewableClass.Value(), 1},
                                                  .operations = {NativeEntry(operation_Show.Value(), kWatchShow),
                                                                 NativeEntry(operation_Hide.Value(), kWatchHide)}});
  world.SetFixedWords(kWatchedWindowClass, kViewWords);
  // The icon reuses the highlighting routine that the fixture's constructor registered, so its
  // light shows up as "on" and "off" like a gadget's.
  world.classes.DefineClass(kNameCardsIconClass,
                            {.precedence = {kViewableClass.Value(), 1},
                             .operations = {NativeEntry(operation_SetHighlighted.Value(), kWatchHighlight)}});
  world.SetFixedWords(kNameCardsIconClass, kViewWords);
  world.classes.DefineClass(kCountedSoundClass,
                            {.precedence = {1}, .operations = {NativeEntry(system_services::kPlaySoundOperation.Value(),
                                                                           kCountSound)}});
  // The object answers the play-sound operation by recording "sound", which stands for the
  // container sound in the expected events.
  iChangedContainer = world.classes.World().NewObject(kCountedSoundClass, 4);
  for (const bool withIcon : {true, false}) {
    SCOPED_TRACE(withIcon ? "with the icon" : "without one");
    const RAMReference window = NewView(screen, {300 * P, 20 * P}, {100 * P, 100 * P}, kWatchedWindowClass);
    // In the second pass this is the window's one subview, so a window that holds something but no
    // icon still counts as having none.
    NewView(window, {310 * P, 30 * P}, {10 * P, 10 * P});  // another view first
    const RAMReference icon =
        withIcon ? NewView(window, {340 * P, 60 * P}, {20 * P, 20 * P}, kNameCardsIconClass) : nilObject;
    // Set in both passes: without an icon the window is there all the same, yet it must be neither
    // shown nor hidden.
    iAddressesWindow = window;
    const RAMReference card = NewView(screen, {0, 0}, {200 * P, 200 * P});
    const RAMReference view = NewView(card, {10 * P, 10 * P}, {40 * P, 30 * P}, kWatchedViewClass);
    gGadget.clear();
    gPlaced.clear();
    ObjectMethod(view.Value(), operation_HopToAddressesWindow);
    EXPECT_TRUE(Viewable_Superview(view).IsNil()) << "the view has gone";
    std::vector<std::string> events;
    for (const GadgetEvent& e : gGadget) events.push_back(e.what);
    if (withIcon) {
      // The sound comes before the light, because the view goes first and the icon is lit
      // afterwards; the window is hidden last.
      EXPECT_EQ(events, (std::vector<std::string>{"show", "sound", "on", "off", "hide"}));
      ASSERT_EQ(gGadget.size(), 5u);
      EXPECT_EQ(gGadget[3].time - gGadget[2].time, 1000u) << "lit for a second";
      ASSERT_EQ(gPlaced.size(), 10u) << "it hopped";
      // The last origin set is the landing, and it must be the icon's own origin, (340, 60) in
      // pixels, not the window's.
      EXPECT_EQ(gPlaced.back().origin, Origin(icon)) << "onto the icon";
    } else {
      EXPECT_EQ(events, (std::vector<std::string>{"sound"}));
      EXPECT_TRUE(gPlaced.empty()) << "no hop";
    }
    Viewable_Unlink(window);
    Viewable_Unlink(card);
  }
}

}  // namespace

namespace {

// Going to a view: places that record being gone to, a gadget window that
// records being shown, and a view that records being pointed out.
constexpr ClassNumber kRecordingSceneClass{2352}, kRecordingGadgetWindowClass{2355}, kPointedViewClass{2357};
// The first three record a call by name; kTargetField records nothing and answers operation_Target
// from a field of the window.
constexpr CodeWord kRecordGoTo = SystemCode(45570), kRecordShow = SystemCode(45571),
                   kRecordAttention = SystemCode(45572), kTargetField = SystemCode(45573);
// The recording classes list these in their precedence, so that an object of theirs counts as a
// scene, a gadget window or a window.
constexpr ClassNumber kSceneKind{277}, kGadgetWindowKind{120}, kWindowKind{178};
std::vector<std::string> gWent;
std::vector<std::pair<RAMReference, std::string>> gNamed;
// Looks an object up by its reference. One that the test did not name gives "?", so an unexpected
// call shows up in the events instead of passing unnoticed.
std::string NameOf(RAMReference object) {
  for (const auto& [o, name] : gNamed)
    if (o == RAMReference(uint32_t(object.Value()))) return name;
  return "?";
}

class GoToAndRevealTest : public ViewWorld, public ::testing::Test {
 protected:
  GoToAndRevealTest() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kRecordGoTo, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gWent.push_back("went to " + NameOf(RAMReference(uint32_t(s))));
      return 0;
    });
    R::RegisterSystemRoutine(kRecordShow, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gWent.push_back("showed " + NameOf(RAMReference(uint32_t(s))));
      return 0;
    });
    R::RegisterSystemRoutine(kRecordAttention, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gWent.push_back("pointed out " + NameOf(RAMReference(uint32_t(s))));
      return 0;
    });
    R::RegisterSystemRoutine(kTargetField, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // The target lies in the word after the view's own words, at byte offset kViewWords * 4. The
      // test writes it at the same offset, and the class sizes below leave room for it; the three
      // must change together.
      return ReadReferenceField(RAMReference(uint32_t(s)), kViewWords * 4).Value();
    });
    const uint16_t view = uint16_t(kViewableClass.Value());
    // A scene and a gadget window (a window with a target) as far as going
    // to a view asks them.
    world.classes.DefineClass(kSceneKind, {.precedence = {view, 1}});
    world.classes.DefineClass(kWindowKind, {.precedence = {view, 1}});
    // Nearest ancestor first: a gadget window is a window, then a view. The recording class below
    // repeats the whole chain after its own kind.
    world.classes.DefineClass(kGadgetWindowKind,
                              {.precedence = {uint16_t(kWindowKind.Value()), view, 1},
                               .operations = {NativeEntry(operation_Target.Value(), kTargetField)}});
    world.classes.DefineClass(kRecordingSceneClass,
                              {.precedence = {uint16_t(kSceneKind.Value()), view, 1},
                               .operations = {NativeEntry(system_services::kGoToOperation.Value(), kRecordGoTo)}});
    world.classes.DefineClass(kRecordingGadgetWindowClass,
                              {.precedence = {uint16_t(kGadgetWindowKind.Value()), uint16_t(kWindowKind.Value()), view, 1},
                               .operations = {NativeEntry(operation_Show.Value(), kRecordShow)}});
    world.classes.DefineClass(kPointedViewClass, {.precedence = {view, 1},
                                                  .operations = {NativeEntry(operation_DrawAttentionTo.Value(), kRecordAttention)}});
    for (ClassNumber k : {kSceneKind, kWindowKind, kRecordingSceneClass, kPointedViewClass})
      world.SetFixedWords(k, kViewWords);
    // One word more than a plain view, for the target reference.
    for (ClassNumber k : {kGadgetWindowKind, kRecordingGadgetWindowClass}) world.SetFixedWords(k, kViewWords + 1);
    CentreScreen();
    gWent.clear();
    gNamed.clear();
  }
};

TEST_F(GoToAndRevealTest, AViewOfAGadgetWindowGoesToItsTargetsSceneFirstThenShowsTheWindow) {
  // The scene off the screen that holds the target; the gadget window on
  // the screen with the view.
  const RAMReference targetScene = NewView(kRecordingSceneClass);
  // The target sits in a scene that was never placed on the screen, which is what makes going
  // there necessary.
  const RAMReference target = PlaceView(targetScene, {10, 10, 50, 50});
  const RAMReference window = PlaceView(screen, {200, 100, 400, 300}, kRecordingGadgetWindowClass);
  WriteReferenceField(window, kViewWords * 4, target);
  const RAMReference view = PlaceView(window, {220, 120, 260, 160}, kPointedViewClass);
  gNamed = {{targetScene, "the target's scene"}, {window, "the gadget window"}, {view, "the view"}};
  ObjectMethod(view.Value(), operation_GoToAndReveal);
  // The order matters: the scene is gone to first, then the window shown, and the view is pointed
  // out last, once it can be seen.
  EXPECT_EQ(gWent, (std::vector<std::string>{"went to the target's scene", "showed the gadget window",
                                             "pointed out the view"}));

  // A view in a scene of its own goes there; one on a shown scene goes
  // nowhere.
  const RAMReference ownScene = NewView(kRecordingSceneClass);
  const RAMReference inScene = PlaceView(ownScene, {10, 10, 30, 30}, kPointedViewClass);
  const RAMReference shownScene = PlaceView(screen, {0, 0, 100, 100}, kRecordingSceneClass);
  const RAMReference onScreen = PlaceView(shownScene, {10, 10, 30, 30}, kPointedViewClass);
  // The shown scene is left unnamed, so going to it by mistake would record "went to ?" and fail
  // the comparison.
  gNamed = {{ownScene, "its scene"}, {inScene, "the scene's view"}, {onScreen, "the shown view"}};
  gWent.clear();
  ObjectMethod(inScene.Value(), operation_GoToAndReveal);
  ObjectMethod(onScreen.Value(), operation_GoToAndReveal);
  // A view already on the screen is still pointed out; just the going is left out.
  EXPECT_EQ(gWent, (std::vector<std::string>{"went to its scene", "pointed out the scene's view", "pointed out the shown view"}));
}

}  // namespace
