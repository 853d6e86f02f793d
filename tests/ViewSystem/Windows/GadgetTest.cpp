// Gadgets and their windows: what a tap does to the window (show, hide, or
// re-target it for another gadget sharing it), where the window comes up
// beside its gadget, which dropped objects a gadget swallows, refuses or
// lets pass, and what a press pulls out of the window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/ViewFramework/BalloonSpout.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/Windows/Gadget.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "ViewSystem/Windows/TitledWindow.h"
#include "WindowWorld.h"

// The include right below reads this macro to learn which generated header to bring in, so each
// define must stay directly above its include.
#define TAVEL_GENERATED_HEADER "TitledWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Gadget.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "GadgetWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace window_tests {
namespace {

using ::testing::ElementsAre;

// The test decides this class's answers through the global sets below: an object whose id is in a
// set gets the answer 0, any other gets 1.
constexpr ClassNumber kMorselClass{1985};  // a view whose answers the test sets
constexpr ClassNumber kStorageBoxClass{319};
constexpr ClassNumber kContainerWindowClass{239};
constexpr ClassNumber kMarkedTargetClass{1986};
constexpr ClassNumber kUnmarkedTargetClass{1987};
constexpr ClassNumber kControlClass{61};
// A leaf's byte offset plus its byte size is the whole object's size; dividing by 4 gives the
// 32-bit words that SetFixedWords takes. The division rounds down, so a sum that is no multiple of
// 4 would lose its last bytes.
constexpr uint32_t kTitledWindowWords = (_TitledWindow_fixedOffset_ + _TitledWindow_leafSize_) / 4;
constexpr uint32_t kGadgetWindowWords = (_GadgetWindow_fixedOffset_ + _GadgetWindow_leafSize_) / 4;
constexpr uint32_t kGadgetWords = (_Gadget_fixedOffset_ + _Gadget_leafSize_) / 4;

// Read by the native routines registered in the constructor. Those are lambdas without captures,
// so what a test wants them to answer has to live in globals like these.
inline bool gVerticalBar = false;
inline std::set<uint32_t> gStaysInScene;  // morsels that may not leave their scene
inline std::set<uint32_t> gCannotMove;
// Consulted for operation_CanDelete: an object whose id is listed here answers 0.
inline std::set<uint32_t> gCannotDeleteDeep;

// Each test gets a new fixture, and with it a new world, since GoogleTest constructs the class
// afresh for every TEST_F. WindowWorld is the first base, so the world stands before this
// constructor defines classes in it.
class GadgetTest : public WindowWorld, public ::testing::Test {
 protected:
  GadgetTest() {
    // Globals outlive a fixture, so whatever an earlier test set or inserted must be dropped
    // before the next one runs.
    gVerticalBar = false;
    gStaysInScene.clear();
    gCannotMove.clear();
    gCannotDeleteDeep.clear();
    EnterTitledWindowRoutines();
    EnterGadgetRoutines();
    EnterGadgetWindowRoutines();
    using R = NativeCodeTable;
    // Records the honk as an event instead of making a sound, which lets a test check both that it
    // came and where it stands among the other events.
    R::RegisterSystemRoutine(SystemCode(19806), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("honk");
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(19807),
                             [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gVerticalBar ? 1 : 0; });
    // The set lists the exceptions, so the answer is inverted: a morsel found in it may not leave
    // its scene and gets 0. A morsel no test mentions is free to leave.
    R::RegisterSystemRoutine(SystemCode(19808), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return gStaysInScene.contains(Id(s)) ? 0 : 1;
    });
    R::RegisterSystemRoutine(SystemCode(19809), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return gCannotMove.contains(Id(s)) ? 0 : 1;
    });
    R::RegisterSystemRoutine(SystemCode(19810), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return gCannotDeleteDeep.contains(Id(s)) ? 0 : 1;
    });
    // The receiver is the announcement object itself, so the event carries the name given to it
    // below, as in "announce can't leave storeroom".
    R::RegisterSystemRoutine(SystemCode(19811), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("announce " + NameOf(s));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(19812), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("gadget sound " + NameOf(s));
      return 0;
    });
    // Reads the flag at the time of the call, so a test can press or release the option key
    // between two presses on one gadget.
    R::RegisterSystemRoutine(SystemCode(19813),
                             [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOptionKey ? 1 : 0; });
    // Intrinsics are reached by number through this list, so replacing the two entries makes
    // native code that honks or asks for the option key arrive at the routines above.
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{SystemCode(19806), 0});
    IntrinsicList().SetEntry(kOptionKeyIntrinsic.Value(), TransitionVector{SystemCode(19813), 0});

    // Precedence lists hold 16-bit class numbers, and a braced list accepts no silent narrowing,
    // hence the explicit casts.
    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), tool = uint16_t(kToolClass.Value()),
                   window = uint16_t(kWindowClass.Value()), titled = uint16_t(kTitledWindowClass.Value()),
                   spout = uint16_t(kBalloonSpoutClass.Value()), stamp = uint16_t(kStampClass.Value()),
                   mark = uint16_t(kCanBeWindowTargetClass.Value());
    // The border mixin's fields start right after the view's own words. The offset is in bytes
    // while kViewWords counts words, so it is multiplied by 4. Both window classes below place the
    // border there.
    const std::vector<MixinFieldsOffset> borderField = {{kBackgroundWithBorderClass, kViewWords * 4}};
    // A container window that is empty while it has no subviews. It holds
    // the highest operation number and comes first, so that the dispatch
    // list, as long as that number, grows once: the fixture's room is small.
    R::RegisterSystemRoutine(SystemCode(19818), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return Viewable_Count(RAMReference(uint32_t(s))) == 0 ? 1 : 0;
    });
    world.classes.DefineClass(kContainerWindowClass,
                              {.precedence = {view, 1},
                               .operations = {NativeEntry(operation_Empty.Value(), SystemCode(19818))}});
    // The class adds a method but no fields, so its objects are exactly as large as a plain view.
    world.SetFixedWords(kContainerWindowClass, kViewWords);
    // One class serves as the control bar, the objects in the windows and
    // the announcements.
    const std::vector<MethodEntry> morselMethods =
        Sorted({{operation_AllowedToLeaveScene.Value(), kNativeMethodKind, SystemCode(19808)},
                {operation_CanMove.Value(), kNativeMethodKind, SystemCode(19809)},
                {operation_CanDelete.Value(), kNativeMethodKind, SystemCode(19810)},
                {operation_VerticalControlBar.Value(), kNativeMethodKind, SystemCode(19807)},
                {operation_Announce.Value(), kNativeMethodKind, SystemCode(19811)}});
    // Announce and VerticalControlBar sit beside the three permission questions so that a single
    // class can play several parts, which spares dispatch entries.
    world.classes.DefineClass(kMorselClass, {.precedence = {view, 1}, .operations = morselMethods});
    world.SetFixedWords(kMorselClass, kViewWords);
    // A storage box has no methods of its own. Its precedence starts with the morsel class, so it
    // inherits the morsel's answers and the same id sets govern it; what differs is the class
    // number that gadgets look at.
    world.classes.DefineClass(kStorageBoxClass, {.precedence = {uint16_t(kMorselClass.Value()), view, 1}});
    // Targets that hear of their window's changes, one carrying the mark
    // and one without it; a control that records its new target.
    R::RegisterSystemRoutine(SystemCode(19819), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("told " + NameOf(s));
      return 0;
    });
    // The first argument word is the new target, so the event names both the control and what it
    // was aimed at.
    R::RegisterSystemRoutine(SystemCode(19950), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("control " + NameOf(s) + " aims at " + NameOf(a.words[0]));
      return 0;
    });
    // This class and the next implement TargetChanged alike and differ in the mark in their
    // precedence alone. If one is told and the other is not, the mark decides it and not the
    // presence of the method.
    world.classes.DefineClass(kMarkedTargetClass,
                              {.precedence = {view, mark, 1},
                               .operations = {NativeEntry(operation_TargetChanged.Value(), SystemCode(19819))}});
    world.SetFixedWords(kMarkedTargetClass, kViewWords);
    world.classes.DefineClass(kUnmarkedTargetClass,
                              {.precedence = {view, 1},
                               .operations = {NativeEntry(operation_TargetChanged.Value(), SystemCode(19819))}});
    world.SetFixedWords(kUnmarkedTargetClass, kViewWords);
    world.classes.DefineClass(kControlClass,
                              {.precedence = {view, 1},
                               .operations = {NativeEntry(operation_SetTarget.Value(), SystemCode(19950))}});
    world.SetFixedWords(kControlClass, kViewWords);
    world.SetFixedWords(kStorageBoxClass, kViewWords);
    world.classes.DefineClass(kTitledWindowClass,
                              {.precedence = {window, box, hasBorder, background, view, tool, 1},
                               .operations = Sorted(Listed(TitledWindowOperations())),
                               .mixinOffsets = borderField});
    world.SetFixedWords(kTitledWindowClass, kTitledWindowWords);
    // The spout class is defined before the gadget window class, which names it in its precedence
    // and gives its fields a place.
    world.classes.DefineClass(kBalloonSpoutClass,
                              {.precedence = {view, 1}, .operations = Sorted(ToMethods(BalloonSpoutOperations()))});
    world.SetFixedWords(kBalloonSpoutClass, kViewWords);
    // Two mixins bring fields. The border's keep the place they have in a titled window, so
    // routines shared by both classes find them; the spout's come after the gadget window's own
    // last word.
    world.classes.DefineClass(
        kGadgetWindowClass,
        {.precedence = {titled, window, box, hasBorder, spout, background, view, tool, 1},
         .operations = Sorted(Listed(GadgetWindowOperations())),
         .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4}, {kBalloonSpoutClass, kGadgetWindowWords * 4}}});
    // The two words added here are the room for the spout's fields, which the mixin offset above
    // places at byte kGadgetWindowWords * 4. Without them those fields would lie beyond the
    // object.
    world.SetFixedWords(kGadgetWindowClass, kGadgetWindowWords + 2);
    // A mark and nothing more: no operations and no fields. Classes that list it in their
    // precedence can be told apart from those that do not.
    world.classes.DefineClass(kCanBeWindowTargetClass, {.precedence = {1}});
    world.SetFixedWords(kCanBeWindowTargetClass, 0);
    std::vector<SystemMethod> gadgetMethods = Listed(GadgetOperations());
    // Added to the gadget's own methods before sorting, so that this entry takes its place by
    // number like the rest. Through it a gadget's sound shows up as an event.
    gadgetMethods.push_back({operation_PlaySound.Value(), kNativeMethodKind, SystemCode(19812)});
    world.classes.DefineClass(kGadgetClass,
                              {.precedence = {stamp, view, mark, 1}, .operations = Sorted(gadgetMethods)});
    world.SetFixedWords(kGadgetClass, kGadgetWords);
    // The announcements are morsels because that class has the recording Announce method. Their
    // names are what the expected events spell out.
    iCantLeaveStoreroom = Named(Object_NewTransient(kMorselClass, 0), "can't leave storeroom");
    iCantMoveFromHere = Named(Object_NewTransient(kMorselClass, 0), "can't move from here");
    iCopySound = Named(Object_NewTransient(kSoundClass, 0), "copy");
    iChangedContainer = Named(Object_NewTransient(kSoundClass, 0), "changed container");
    // The picture is 8 by 4 pixels with its middle at 4, 2, so a gadget's bounds reach 4 pixels to
    // either side of its position and 2 above and below. The placement test counts on these
    // measures.
    gadgetImage = ImageOfRows({"########", "########", "########", "########"}, 2, {4, 2});
  }
  // These globals refer to objects of this fixture's world, which the base class takes down after
  // this body has run. They are set to nil first, so that the next test does not start with
  // references into a world that is gone.
  ~GadgetTest() override {
    iCantLeaveStoreroom = iCantMoveFromHere = iCopySound = iChangedContainer = iControlBar = nilObject;
    // Tests set some of these and the gadget code may set the spit-out announcement, so all are
    // cleared here whichever test ran.
    iTrashGadget = iToteBagGadget = iDeskAccessoryWindow = iAnnouncementForSpitOut = nilObject;
  }

  // Of the spout only the box it dirties: the fixture's room for dispatch
  // entries is small.
  static std::vector<SystemMethod> ToMethods(std::span<const GraphicsRoutine> routines) {
    // Spout operations other than BalloonBox are dropped here, so calling another one on a class
    // built from this list finds no spout method.
    std::vector<SystemMethod> methods;
    for (const GraphicsRoutine& r : routines)
      if (r.number == operation_BalloonBox.Value()) methods.push_back({r.number, kNativeMethodKind, r.code});
    return methods;
  }

  // A gadget whose picture's middle lies at the screen pixel, in the view
  // (the screen unless another is given).
  RAMReference NewGadget(const std::string& name, int32_t h, int32_t v, RAMReference window,
                         RAMReference in = nilObject) {
    // Without a parent the gadget goes on the screen, at the position given to NewStamp. With one,
    // that position is corrected below.
    const RAMReference gadget = Named(NewStamp(gadgetImage, in.IsNil() ? screen : in, OnScreen(h, v), kGadgetClass), name);
    if (in.IsNil() == false) {
      const Dot base = Origin(in);
      // A position inside a parent is relative to the parent's origin. With an origin at pixel
      // 240, 160, a gadget wanted at 100, 300 gets -140, 140.
      const Dot at{h * P - base.h, v * P - base.v};
      ObjectMethod(gadget.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&at)));
    }
    // The target is written straight into the field, so setting up a gadget runs none of the
    // notices that changing a target through an operation might send.
    WriteReferenceField(gadget, _Gadget_target_fixedOffset_, window);
    Gadget_SetFlag(gadget, GadgetFlag::kSetTarget, true);
    return gadget;
  }
  RAMReference NewGadgetWindow(const std::string& name, Box pixels) {
    const RAMReference window = NewWindow(name, pixels, kGadgetWindowClass);
    // Heights are kept in units, not pixels, hence the multiplication by P. The pixel box passed
    // to NewWindow describes the content, and the bar stands above it.
    WriteWordField(window, _TitledWindow_titleHeight_fixedOffset_, uint32_t(16 * P));
    Window_SetFlag(window, WindowFlag::kCanCoexist, true);
    return window;
  }
  // Sends the tap directly to the view. No search for the view under the touch takes place, so the
  // touch needs no position of its own.
  void Tap(RAMReference view) {
    const RAMReference touch = Object_NewTransient(kTouchClass, 0);
    ObjectMethod(view.Value(), operation_Tap, Arguments(touch.Value()));
  }
  static RAMReference TargetOf(RAMReference window) { return GadgetWindow_Target(window); }
  // Two references may differ in value and still lead to one object, so their direct ids are
  // compared and not the references themselves.
  static bool Same(RAMReference a, RAMReference b) { return Object_DirectID(a) == Object_DirectID(b); }

  RAMReference gadgetImage;
};

// The nine flags follow the target from the most significant bit of their
// first byte, in order, where the object compiler packs them and the
// automatic accessors reach them.
TEST_F(GadgetTest, TheNineFlagsFollowTheTargetFromTheTopBit) {
  // The same nine flags are described twice: byte and bit give the expected layout by hand, while
  // the header's constant supplies at and headerBit. Comparing both ways of access keeps the two
  // descriptions in step.
  struct Case {
    GadgetFlag flag;
    uint32_t byte;
    uint8_t bit;
    uint32_t at, headerBit;  // the header's place
  } cases[] = {
      {GadgetFlag::kCanSwallow, 0, 0x80, _Gadget_canSwallow_fixedOffset_},
      {GadgetFlag::kPullOut, 0, 0x40, _Gadget_pullOut_fixedOffset_},
      {GadgetFlag::kPullOutCopy, 0, 0x20, _Gadget_pullOutCopy_fixedOffset_},
      {GadgetFlag::kShowOccupied, 0, 0x10, _Gadget_showOccupied_fixedOffset_},
      {GadgetFlag::kUseStarburst, 0, 0x08, _Gadget_useStarburst_fixedOffset_},
      {GadgetFlag::kSetTarget, 0, 0x04, _Gadget_setTarget_fixedOffset_},
      {GadgetFlag::kUseScaledText, 0, 0x02, _Gadget_useScaledText_fixedOffset_},
      {GadgetFlag::kAcceptTools, 0, 0x01, _Gadget_acceptTools_fixedOffset_},
      {GadgetFlag::kAcceptStationery, 1, 0x80, _Gadget_acceptStationery_fixedOffset_},
  };
  // The byte that holds the first flag. Eight flags fill it and the ninth spills into the next,
  // which is why the loops below go over two bytes.
  const uint32_t flags = TAVEL_FIELD_BYTE(_Gadget_canSwallow_fixedOffset_);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.flag));
    const RAMReference gadget = NewStamp(gadgetImage, screen, OnScreen(40, 40), kGadgetClass);
    // Both bytes start at zero, so any bit found afterwards was put there by the one SetFlag call.
    for (uint32_t i = 0; i < 2; ++i) WriteByteField(gadget, flags + i, 0);
    Gadget_SetFlag(gadget, c.flag, true);
    // Exact values are wanted, so a flag that also touched a neighbour would show. For
    // kAcceptStationery the first byte must stay 0 and the second must read 0x80.
    for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(ReadByteField(gadget, flags + i), i == c.byte ? c.bit : 0u) << i;
    for (const Case& other : cases) EXPECT_EQ(AutomaticBitGet(gadget, other.at, other.headerBit), other.flag == c.flag);
    // Now the other direction: the flag is cleared through one accessor and set through the other,
    // then all nine are read back. The clearing is checked too, since a flag left standing would
    // hide a write that missed.
    Gadget_SetFlag(gadget, c.flag, false);
    AutomaticBitSet(gadget, c.at, c.headerBit, true);
    for (const Case& other : cases) EXPECT_EQ(Gadget_Flag(gadget, other.flag), other.flag == c.flag);
  }
}

TEST_F(GadgetTest, TappingShowsAndHidesTheWindowAndAnotherGadgetSharingItRetargetsIt) {
  const RAMReference window = NewGadgetWindow("drawer", {200, 100, 300, 200});
  const RAMReference first = NewGadget("first", 40, 40, window);
  const RAMReference second = NewGadget("second", 40, 120, window);

  // The first tap finds the window hidden, so it shows it and makes the tapped gadget its target.
  Tap(first);
  EXPECT_TRUE(Window_IsOnScreen(window));
  EXPECT_TRUE(Same(TargetOf(window), first));
  // The gadget's sound has to be the very first event, ahead of any that come from showing the
  // window.
  EXPECT_EQ(gEvents.front(), "gadget sound first");

  // The other gadget takes the window over: it stays up, in front, its
  // content to be drawn again.
  const RAMReference other = NewWindow("other", {0, 0, 10, 10});
  Window_SetFlag(other, WindowFlag::kCanCoexist, true);
  // Shown after the drawer, this window lies in front of it. The drawer standing last in the stack
  // after the second tap therefore proves that the tap brought it forward.
  Show(other);
  // Showing the windows has dirtied boxes of its own; they are dropped so that those found below
  // come from the second tap.
  ClearDirtyBoxes();
  gEvents.clear();
  Tap(second);
  EXPECT_TRUE(Window_IsOnScreen(window));
  EXPECT_TRUE(Same(TargetOf(window), second));
  EXPECT_EQ(Stack().back(), "drawer");
  bool contentDirtied = false;
  const Box content = ContentBox(window);
  // At least one dirty box must cover the whole content by itself. Several boxes that cover it
  // between them would not satisfy the test.
  for (uint32_t i = 0; i < NumDirtyBoxes(); ++i) {
    const Box dirty = DirtyBoxAt(i).box;
    contentDirtied = contentDirtied || (dirty.left <= content.left && dirty.top <= content.top &&
                                        dirty.right >= content.right && dirty.bottom >= content.bottom);
  }
  EXPECT_TRUE(contentDirtied);

  // Tapped again by the gadget it is up for, it goes.
  Tap(second);
  EXPECT_FALSE(Window_IsOnScreen(window));
}

TEST_F(GadgetTest, TheWindowComesUpAboveABarGadgetAndBesideOthersTowardTheMiddle) {
  // The window's content is 100 x 60 pixels: half its width and height and
  // the gaps give the offsets.
  struct Case {
    const char* name;
    bool inBar, verticalBar;
    int32_t h, v;     // the gadget's middle, in screen pixels
    Dot expected;     // the window's origin
  };
  // These are the measures of gadgetImage, 8 by 4 pixels around its middle. The expected origins
  // are built on them, so a change of the picture means a change here.
  const Box g{-4 * P, -2 * P, 4 * P, 2 * P};  // the gadget's bounds around its middle
  // With 256 units to a pixel, 7168 is a gap of 28 pixels and 5120 one of 20. The bar gadget's
  // window has its middle at 300 - 2 - 30 - 28 = 240 down, the left-hand scene gadget's at 60 + 4
  // + 50 + 20 = 134 across. The right-hand one gives 400 - 4 - 70 = 326. A gadget exactly on the
  // middle line, 240, is treated as in the right half and its window goes left, to 166.
  const Case cases[] = {
      {"horizontal bar", true, false, 100, 300, {100 * P, 300 * P + g.top - 30 * P - 7168}},
      {"vertical bar, left half", true, true, 20, 100, {20 * P + g.right + 50 * P + 5120, 100 * P}},
      {"scene, left half", false, false, 60, 80, {60 * P + g.right + 50 * P + 5120, 80 * P}},
      {"scene, right half", false, false, 400, 80, {400 * P + g.left - (50 * P + 5120), 80 * P}},
      {"scene, on the middle line", false, false, 240, 200, {240 * P + g.left - (50 * P + 5120), 200 * P}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (Viewable_Count(screen) > 0) Viewable_Unlink(Viewable_At(screen, 1));
    gVerticalBar = c.verticalBar;
    // The control bar exists in every case, also where the gadget lies in the scene. What tells
    // the cases apart is therefore whether the gadget is inside the bar, not whether there is a
    // bar.
    iControlBar = PlaceView(screen, {0, 0, 480, 320}, kMorselClass);
    const RAMReference window = NewGadgetWindow("drawer", {0, 0, 100, 60});
    // The window starts at the screen's top left, with its origin at none of the expected dots, so
    // reaching one of them must be the work of the placing.
    Window_SetFlag(window, WindowFlag::kAutoPosition, true);
    const RAMReference gadget = NewGadget("gadget", c.h, c.v, window, c.inBar ? iControlBar : nilObject);
    // Checked before anything else, and fatal if wrong, because the expected origins are computed
    // from these bounds. It also covers the relative position that a gadget gets inside the bar.
    ASSERT_EQ(BoundsBox(gadget), (Box{c.h * P + g.left, c.v * P + g.top, c.h * P + g.right, c.v * P + g.bottom}));
    // The calculation is tested by itself first; then a real tap must bring the window to the same
    // dot.
    EXPECT_EQ(GadgetWindow_PlaceBeside(window, gadget), c.expected);
    gEvents.clear();
    Tap(gadget);
    EXPECT_TRUE(Window_IsOnScreen(window));
    EXPECT_EQ(Origin(window), c.expected);
    // Placing has to be followed by the request to keep the window on the screen, even though the
    // expected dots leave the content well inside it.
    EXPECT_THAT(gEvents, ::testing::Contains("keep on screen drawer"));
  }
}

TEST_F(GadgetTest, ASwallowTakesWhatMayLeaveItsSceneAndRefusesTheRestWithAnAnnouncement) {
  const RAMReference drawer = NewGadgetWindow("drawer", {200, 100, 300, 200});
  const RAMReference desk = NewGadgetWindow("desk", {200, 100, 300, 200});
  // The gadget code compares a gadget's window with this global, so aiming the desk gadget at this
  // window is what makes it the desk accessory's gadget.
  iDeskAccessoryWindow = desk;
  const RAMReference trash = NewGadget("trash", 40, 40, drawer);
  const RAMReference tote = NewGadget("tote", 40, 80, drawer);
  const RAMReference plain = NewGadget("plain", 40, 120, drawer);
  const RAMReference deskGadget = NewGadget("desk gadget", 40, 160, desk);
  const RAMReference cannotSwallow = NewGadget("cannot swallow", 40, 200, drawer);
  iTrashGadget = trash;
  iToteBagGadget = tote;
  // The gadget called "cannot swallow" is left out on purpose: it keeps the flag as a new gadget
  // has it, which must be off.
  for (const RAMReference g : {trash, tote, plain, deskGadget}) Gadget_SetFlag(g, GadgetFlag::kCanSwallow, true);

  // The answers are 0 when the gadget lets the item pass, 1 when it swallows it and 2 when it
  // refuses it. The last member says whether a refusal must also leave the "can't move from here"
  // announcement.
  struct Case {
    const char* name;
    RAMReference gadget;
    ClassNumber itemClass;
    bool staysInScene, cannotDeleteDeep;
    uint32_t answer;
    bool announced;
  };
  // Staying in its scene gets a morsel refused by the plain gadget and the trash, but not by the
  // desk accessory's gadget. A storage box on the trash is judged by whether it can be deleted: it
  // is taken although it may not leave its scene, and refused without this announcement when it
  // cannot be deleted. The tote bag takes a storage box with both restrictions set.
  const Case cases[] = {
      {"an item free to leave its scene", plain, kMorselClass, false, false, 1, false},
      {"a gadget that does not swallow", cannotSwallow, kMorselClass, false, false, 0, false},
      {"an item kept in its scene, on a plain gadget", plain, kMorselClass, true, false, 2, true},
      {"an item kept in its scene, on the desk accessory's gadget", deskGadget, kMorselClass, true, false, 1, false},
      {"a storage box on the tote bag", tote, kStorageBoxClass, true, true, 1, false},
      {"a storage box on the trash", trash, kStorageBoxClass, true, false, 1, false},
      {"a storage box the trash cannot delete", trash, kStorageBoxClass, true, true, 2, false},
      {"an item kept in its scene, on the trash", trash, kMorselClass, true, false, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference item = Named(NewView(c.itemClass, screen), "item");
    if (c.staysInScene) gStaysInScene.insert(Id(item.Value()));
    if (c.cannotDeleteDeep) gCannotDeleteDeep.insert(Id(item.Value()));
    // An announcement left by an earlier case would pass for one made in this case, so it is
    // cleared each time.
    iAnnouncementForSpitOut = nilObject;
    const Dot dot{};
    // With the last argument false the gadget gives its answer and does nothing else, which the
    // check of the superview below confirms.
    EXPECT_EQ(Gadget_Swallow(c.gadget, item, dot, false), c.answer);
    EXPECT_EQ(!iAnnouncementForSpitOut.IsNil() && Same(iAnnouncementForSpitOut, iCantMoveFromHere), c.announced);
    EXPECT_TRUE(Same(Viewable_Superview(item), screen)) << "asking alone moves nothing";
  }

  // Taking it for real puts it into the window in its first free cell.
  const RAMReference item = Named(NewView(kMorselClass, screen), "item");
  const Dot dot{};
  // The same question through the object's operation, this time with 1 as the last argument, so
  // the item really changes its container.
  EXPECT_EQ(ObjectMethod(plain.Value(), operation_Swallow, Arguments(item.Value(), HostWord(&dot), 1u)), 1u);
  EXPECT_TRUE(Same(Viewable_Superview(item), drawer));
  const Box content = ContentBox(drawer);
  // The first cell puts the item's origin 60 pixels right of the content's left edge and 32 below
  // its top.
  EXPECT_EQ(Origin(item), (Dot{content.left + 15360, content.top + 8192}));
}

TEST_F(GadgetTest, APressPullsTheLastMovableObjectOutOrACopyOfItAndPassesStorageBoxes) {
  const RAMReference drawer = NewGadgetWindow("drawer", {200, 100, 300, 200});
  const RAMReference gadget = NewGadget("gadget", 40, 40, drawer);
  // Both ways of pulling out are allowed, so it is the option key alone that chooses between
  // moving the object and copying it.
  Gadget_SetFlag(gadget, GadgetFlag::kPullOut, true);
  Gadget_SetFlag(gadget, GadgetFlag::kPullOutCopy, true);
  // New views are added at the end, so a search from the last one meets the storage box, then the
  // fixed object, and then this one. That makes it the last movable object although it was put in
  // first.
  const RAMReference first = Named(NewView(kMorselClass, drawer), "first");
  const RAMReference fixed = Named(NewView(kMorselClass, drawer), "fixed");
  const RAMReference storage = Named(NewView(kStorageBoxClass, drawer), "storage");
  gCannotMove.insert(Id(fixed.Value()));
  gTouchPoint = {20 * P, 20 * P};
  const RAMReference touch = Object_NewTransient(kTouchClass, 0);

  // With the option key a copy of the last movable object comes out; the
  // object stays.
  gOptionKey = true;
  // Counted just before the press, so that the one extra view on the screen must be what came out
  // of the window.
  const uint32_t before = Viewable_Count(screen);
  EXPECT_EQ(ObjectMethod(gadget.Value(), operation_Press, Arguments(touch.Value())), gadget.Value());
  EXPECT_EQ(Viewable_Count(drawer), 3u);
  ASSERT_EQ(Viewable_Count(screen), before + 1);
  // What has been added last stands last among the subviews, and there it is looked up. It must be
  // another object than the original but of the same class.
  const RAMReference copy = Viewable_At(screen, Viewable_Count(screen));
  EXPECT_FALSE(Same(copy, first));
  EXPECT_EQ(Object_ClassNumberOfObject(Object_DirectID(copy)), kMorselClass);
  EXPECT_THAT(gEvents, ::testing::Contains("sound copy"));

  // Without it the object itself moves out.
  gOptionKey = false;
  gEvents.clear();
  ObjectMethod(gadget.Value(), operation_Press, Arguments(touch.Value()));
  EXPECT_TRUE(Same(Viewable_Superview(first), screen));
  EXPECT_THAT(gEvents, ::testing::Contains("sound changed container"));

  // Only a storage box and an object that cannot move are left: nothing
  // comes out, and the storage box is why.
  gEvents.clear();
  ObjectMethod(gadget.Value(), operation_Press, Arguments(touch.Value()));
  // ElementsAre wants exactly these events in this order, so an extra sound would fail the test as
  // surely as a missing one. With the storage box unlinked, the same press gives the honk without
  // an announcement.
  EXPECT_THAT(gEvents, ElementsAre("announce can't leave storeroom", "honk"));
  EXPECT_EQ(Viewable_Count(drawer), 2u);
  Viewable_Unlink(storage);
  gEvents.clear();
  ObjectMethod(gadget.Value(), operation_Press, Arguments(touch.Value()));
  EXPECT_THAT(gEvents, ElementsAre("honk"));
}

TEST_F(GadgetTest, AGadgetWindowTellsAMarkedTargetOfItsChangesAndZoomsOutOfIt) {
  const RAMReference marked = Named(PlaceView(screen, {40, 40, 60, 60}, kMarkedTargetClass), "marked");
  const RAMReference unmarked = Named(PlaceView(screen, {40, 100, 60, 120}, kUnmarkedTargetClass), "unmarked");
  // The mark matters for the notices alone: the zooms, the refusal of the target and the noZoom
  // flag are expected to work alike for both targets.
  for (const RAMReference target : {marked, unmarked}) {
    SCOPED_TRACE(NameOf(target.Value()));
    const RAMReference window = NewGadgetWindow("drawer", {200, 100, 300, 200});
    // Set before the events are cleared, so a notice caused by setting the target is not counted
    // with those for showing and hiding.
    GadgetWindow_SetTarget(window, target);
    gEvents.clear();
    gZooms.clear();
    Show(window);
    Hide(window);
    const bool told = Same(target, marked);
    // Two notices for the marked target, one when the window shows and one when it hides; none for
    // the other, although its class has the method too.
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "told " + NameOf(target.Value())), told ? 2 : 0);
    // Out of the target's balloon dot, a point, and back into it.
    ASSERT_EQ(gZooms.size(), 2u);
    for (const ZoomCall& zoom : gZooms) {
      EXPECT_EQ(zoom.from.left, zoom.from.right);
      EXPECT_EQ(zoom.from.top, zoom.from.bottom);
      // Both calls give the point as from and the window as to. The direction is carried by
      // zoomIn, checked below, and not by swapping the boxes.
      EXPECT_EQ(zoom.to, BorderBox(window));
    }
    EXPECT_TRUE(gZooms[0].zoomIn);
    EXPECT_FALSE(gZooms[1].zoomIn);
    // The window does not take its own target; with noZoom it does not zoom.
    const Dot dot{};
    // The answer is a truth value in the lowest byte of the returned word, so the rest is masked
    // off before comparing.
    EXPECT_EQ(ObjectMethod(window.Value(), operation_CanAccept, Arguments(target.Value(), HostWord(&dot))) & 0xFF, 0u);
    Window_SetFlag(window, WindowFlag::kNoZoom, true);
    Box box{};
    EXPECT_FALSE(GadgetWindow_ZoomFromWhere(window, &box));
  }
}

TEST_F(GadgetTest, SettingUpATargetWindowAimsItsControlsAndShowsOrHidesIt) {
  const RAMReference window = NewGadgetWindow("drawer", {200, 100, 300, 200});
  // The two controls have a label between them that lacks SetTarget. Aiming must pass over it and
  // still reach the control behind it.
  Named(NewView(kControlClass, window), "slider");
  Named(NewView(kViewableClass, window), "label");
  Named(NewView(kControlClass, window), "switch");
  const RAMReference owner = Named(PlaceView(screen, {40, 40, 60, 60}, kMarkedTargetClass), "owner");
  const RAMReference edited = Named(NewView(kViewableClass, screen), "edited");
  gEvents.clear();
  // The two arguments go to different places: the window takes owner as its own target, while its
  // controls are aimed at edited.
  ObjectMethod(window.Value(), operation_SetUpTargetWindow, Arguments(owner.Value(), edited.Value()));
  EXPECT_TRUE(Same(GadgetWindow_Target(window), owner));
  // Only the first two events are compared, because showing the window adds others after them,
  // such as the notice to its marked target. So the controls must be aimed before the window
  // shows.
  EXPECT_THAT(std::vector<std::string>(gEvents.begin(), gEvents.begin() + 2),
              ElementsAre("control slider aims at edited", "control switch aims at edited"));
  EXPECT_TRUE(Window_IsOnScreen(window));
  // The same call again finds the window up for the same owner and therefore hides it, much as a
  // second tap on a gadget does.
  ObjectMethod(window.Value(), operation_SetUpTargetWindow, Arguments(owner.Value(), edited.Value()));
  EXPECT_FALSE(Window_IsOnScreen(window));
}

TEST_F(GadgetTest, AGadgetShowingOccupancyShowsTheLastImageWhileItsContainerHoldsSomething) {
  const RAMReference container = NewView(kContainerWindowClass, nilObject);
  const RAMReference plainWindow = NewGadgetWindow("plain", {200, 100, 300, 200});
  // Measures the image the gadget shows now, in pixels. The images of a chain differ in width
  // alone, so the width identifies the one shown; a missing image gives -1, which matches no case.
  const auto shownWidth = [](RAMReference gadget) {
    const RAMReference image(uint32_t(ObjectMethod(gadget.Value(), operation_Image)));
    if (image.IsNil()) return -1;
    Box bounds{};
    const Dot origin{0, 0};
    ObjectMethod(image.Value(), kImageBoundsBoxOperation, Arguments(HostWord(&origin), HostWord(&bounds)));
    return (bounds.right - bounds.left) / P;
  };
  struct Case {
    const char* name;
    bool showOccupied, containerTarget, occupied;
    int32_t width;
  };
  // A width of 2 means the first image of the chain and 4 the last; the middle one, 3 wide, must
  // not remain. When the target is no container window the gadget shows the first image. Without
  // showOccupied the image is left as it was, although the container is empty.
  const Case cases[] = {
      {"empty container", true, true, false, 2},
      {"occupied container", true, true, true, 4},
      {"not a container window", true, false, true, 2},
      {"without showOccupied", false, true, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A chain of its own for each gadget, its images 2, 3 and 4 pixels wide.
    const RAMReference first = ImageOfRows({"##"}, 2), middle = ImageOfRows({"###"}, 2), last = ImageOfRows({"####"}, 2);
    // The chain is linked both ways. The gadget starts on the last image, so finding the first one
    // takes the links that lead back through the middle.
    ObjectMethod(first.Value(), kSetNextImageOperation, Arguments(middle.Value()));
    ObjectMethod(middle.Value(), kSetPreviousImageOperation, Arguments(first.Value()));
    ObjectMethod(middle.Value(), kSetNextImageOperation, Arguments(last.Value()));
    ObjectMethod(last.Value(), kSetPreviousImageOperation, Arguments(middle.Value()));
    // Starting on the last image means that an expected width of 2 can come about only if
    // TargetChanged really changed the image.
    const RAMReference gadget = NewStamp(last, screen, OnScreen(40, 40), kGadgetClass);
    WriteReferenceField(gadget, _Gadget_target_fixedOffset_, c.containerTarget ? container : plainWindow);
    Gadget_SetFlag(gadget, GadgetFlag::kShowOccupied, c.showOccupied);
    while (Viewable_Count(container) > 0) Viewable_Unlink(Viewable_At(container, 1));
    if (c.occupied) NewView(kViewableClass, container);
    // Sent directly, so the image is tested without showing or hiding a window to cause the
    // notice.
    ObjectMethod(gadget.Value(), operation_TargetChanged);
    EXPECT_EQ(shownWidth(gadget), c.width);
  }
}

}  // namespace
}  // namespace window_tests
