// The desk's drawer gadget on small recording classes: a gadget it inherits
// from (taps, presses and swallows recorded), a window of plain views,
// cards, mini cards, stationery pads and icons. Presses honk when nothing
// can be pulled out or a tool drawer is pressed outside authoring mode; a
// pad pulled out becomes its card's mini card; a card's mini card dropped
// on a stationery drawer becomes a pad, a telecard's only in authoring mode
// or with the option key; the drawer's frames follow its highlight and its
// window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "Applications/Desk/DeskScene.h"
#include "Applications/Desk/DrawerGadget.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Input/TouchInput.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Cards/CardOutBox.h"
#include "ViewSystem/Cards/MiniCard.h"
#include "ViewSystem/Scenes/Icon.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/Gadget.h"
#include "../../ViewSystem/ViewFramework/ViewWorld.h"

// The macro is set again before each include of BuiltInHeader.h, so the same header can be
// included three times, each time for a different generated one.
#define TAVEL_GENERATED_HEADER "DrawerGadget.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Gadget.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "MiniCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using system_services::kTelecardClass;
constexpr ClassNumber kCardClass{2370}, kDraggableClass{2387}, kFrameClass{2388}, kSystemClass{2389}, kWindowClass{2390};
// Byte offset to words: the inherited gadget's part ends where the drawer's image field begins.
// The fixture gives the drawer class one word more, for that field.
constexpr uint32_t kGadgetWords = _DrawerGadget_drawerImage_fixedOffset_ / 4;
// Adding 3 before dividing rounds up to whole words: 41 bytes give 44 / 4 = 11, where plain
// division would give 10 and cut off the last byte.
constexpr uint32_t kMiniCardWords = (_MiniCard_fixedOffset_ + _MiniCard_leafSize_ + 3) / 4;

std::vector<std::string> gEvents;
// Read by the authoring mode and option key routines at the moment of the call, so a test can flip
// them between two presses.
bool gAuthoring = false, gOption = false;

ArgumentWord Record(std::string what, ArgumentWord answer = 0) {
  gEvents.push_back(std::move(what));
  return answer;
}
std::string Named(const char* what, uint32_t object) { return std::string(what) + " " + std::to_string(object); }

class DrawerGadgetTest : public ViewWorld, public ::testing::Test {
 protected:
  // The drawer's own methods run as they are, while its superclass, its window, the cards and the
  // system are small classes made of recorders, so a test sees which calls leave the drawer and in
  // what order. The body goes from routines to classes to objects to the links between objects,
  // each step using what came before.
  DrawerGadgetTest() : ViewWorld(0x80000) {
    EnterDeskRoutines();
    gEvents.clear();
    gAuthoring = gOption = false;
    using R = NativeCodeTable;
    const auto code = [](uint32_t n) { return SystemCode(45260 + n); };
    using W = const ArgumentWords&;
    R::RegisterSystemRoutine(code(0), [](ArgumentWord, W, uint32_t) { return Record("tap"); });
    // Answers the receiver, which lets a test check that the inherited result comes back through
    // the drawer's own press.
    R::RegisterSystemRoutine(code(1), [](ArgumentWord s, W, uint32_t) { return Record("press", s); });
    // The third argument is a truth value in the low byte: 0 only asks whether the object would be
    // taken, anything else drops it. The answer is 1 in both cases, so a 0 from the drawer is its
    // own refusal and not the gadget's.
    R::RegisterSystemRoutine(code(2), [](ArgumentWord, W a, uint32_t) {
      return Record(Named((a.words[2] & 0xFF) ? "swallow" : "may swallow", uint32_t(a.words[0])), 1);
    });
    // The gadget's image in the first word after the view's.
    R::RegisterSystemRoutine(code(3), [](ArgumentWord s, W, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), kViewWords * 4);
    });
    R::RegisterSystemRoutine(code(4), [](ArgumentWord s, W a, uint32_t) -> ArgumentWord {
      WriteWordField(RAMReference(uint32_t(s)), kViewWords * 4, uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(code(5), [](ArgumentWord s, W, uint32_t) { return Record(Named("drag", uint32_t(s))); });
    R::RegisterSystemRoutine(code(6), [](ArgumentWord s, W a, uint32_t) -> ArgumentWord {
      WriteWordField(RAMReference(uint32_t(s)), 0, uint32_t(a.words[0]) & 0xFF);
      return Record(std::string("stationery ") + ((a.words[0] & 0xFF) ? "on" : "off"));
    });
    R::RegisterSystemRoutine(code(7), [](ArgumentWord s, W, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), kViewWords * 4);
    });
    // Serves both SetTarget and SetCard of the pad class, so whichever the drawer calls, the card
    // lands in the word that Target reads back.
    R::RegisterSystemRoutine(code(8), [](ArgumentWord s, W a, uint32_t) -> ArgumentWord {
      WriteWordField(RAMReference(uint32_t(s)), kViewWords * 4, uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(code(9), [](ArgumentWord, W, uint32_t) -> ArgumentWord { return gAuthoring ? 1 : 0; });
    R::RegisterSystemRoutine(code(10), [](ArgumentWord, W, uint32_t) -> ArgumentWord { return gOption ? 1 : 0; });
    R::RegisterSystemRoutine(code(11), [](ArgumentWord, W, uint32_t) { return Record("honk"); });
    R::RegisterSystemRoutine(code(12), [](ArgumentWord, W, uint32_t) -> ArgumentWord { return 0; });
    R::RegisterSystemRoutine(code(13), [](ArgumentWord s, W, uint32_t) {
      Viewable_Unlink(RAMReference(uint32_t(s)));
      return Record("hide");
    });
    // Honking and the option key are reached through the intrinsic table and not by dispatch to an
    // object, so their recorders are put into its entries.
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{code(11), 0});
    IntrinsicList().SetEntry(kOptionKeyIntrinsic.Value(), TransitionVector{code(10), 0});

    const auto entry = [](OperationNumber op, CodeWord c) { return SystemMethod{op.Value(), kNativeMethodKind, c}; };
    const uint32_t view = kViewableClass.Value();
    const auto define = [&](ClassNumber k, std::vector<uint32_t> precedence, std::vector<SystemMethod> methods,
                            uint32_t words) {
      world.classes.DefineClass(k, {.precedence = precedence, .operations = Sorted(methods)});
      world.SetFixedWords(k, words);
    };
    define(kGadgetClass, {view, 1},
           {entry(operation_Tap, code(0)), entry(operation_Press, code(1)), entry(operation_Swallow, code(2)),
            entry(operation_Image, code(3)), entry(operation_SetImage, code(4))},
           kGadgetWords);
    std::vector<SystemMethod> drawer = Listed(DrawerGadgetOperations());
    // With kGadgetClass next in the precedence, a tap, press or swallow that the drawer passes on
    // ends in codes 0 to 2, and its frame is read and set through codes 3 and 4.
    define(kDrawerGadgetClass, {uint32_t(kGadgetClass.Value()), view, 1}, drawer, kGadgetWords + 1);
    // Things a drawer's window holds and the pen drags: they record the drag.
    define(kDraggableClass, {view, 1}, {entry(operation_DragTrack, code(5))}, kViewWords);
    define(kStationeryPadClass, {view, 1},
           {entry(operation_DragTrack, code(5)), entry(operation_Target, code(7)), entry(operation_SetTarget, code(8)),
            entry(operation_SetCard, code(8))},
           kViewWords + 1);
    define(kMiniCardClass, {view, 1}, {entry(operation_DragTrack, code(5)), entry(operation_Label, code(12))},
           kMiniCardWords);
    define(kIconClass, {view, 1}, {}, kViewWords);
    // Neither card class inherits from the other, so a telecard and a card differ by class alone
    // although both answer the same operations.
    for (ClassNumber card : {kCardClass, kTelecardClass})
      define(card, {1}, {entry(operation_SetIsStationery, code(6)), entry(operation_Label, code(12))}, 1);
    define(kFrameClass, {1}, {}, 6);
    define(kSystemClass, {1}, {entry(operation_AuthoringMode, code(9))}, 1);
    define(kWindowClass, {view, 1}, {entry(operation_Hide, code(13))}, kViewWords);
    iSystem = New(kSystemClass);

    // Made without a container, the window starts off the screen, which to the drawer is a closed
    // window. Tests open it by moving it to the screen. Sizes are in 256ths of a pixel.
    window_ = NewView(kWindowClass);
    SetSize(window_, {100 * 256, 60 * 256});
    gadget_ = NewView(kDrawerGadgetClass, screen, {20 * 256, 20 * 256});
    SetSize(gadget_, {40 * 256, 20 * 256});
    WriteReferenceField(gadget_, _Gadget_target_fixedOffset_, window_);
    closed_ = New(kFrameClass);
    open_ = New(kFrameClass);
    // The two frames form a chain: next from closed_ leads to open_, previous from open_ leads
    // back, so either can be reached from the other. The gadget starts on the closed one.
    ImageRecord first{}, last{};
    first.nextImage = open_;
    last.previousImage = closed_;
    WriteImageFields(closed_, first);
    WriteImageFields(open_, last);
    WriteWordField(gadget_, kViewWords * 4, closed_.Value());
    iPrototypeMiniCard = NewView(kMiniCardClass);
    touch_ = New(kFrameClass);  // a touch whose start point nothing asks for
  }
  // Cleared for the tests that follow. iNewStationery is set by one test only, but clearing it
  // here also covers that test ending early on a failed assertion.
  ~DrawerGadgetTest() override { iSystem = iPrototypeMiniCard = iNewStationery = nilObject; }

  RAMReference New(ClassNumber k) { return Object_NewNear(k, transientCluster, 0); }
  RAMReference Frame() { return RAMReference(ReadWordField(gadget_, kViewWords * 4)); }
  // The two flags are set as opposites, so after this call the drawer takes either stationery or
  // tools, never both or neither.
  void Holds(bool stationery) {
    Gadget_SetFlag(gadget_, GadgetFlag::kAcceptStationery, stationery);
    Gadget_SetFlag(gadget_, GadgetFlag::kAcceptTools, !stationery);
  }
  RAMReference MiniCardOf(RAMReference card) {
    const RAMReference mini = NewView(kMiniCardClass);
    WriteReferenceField(mini, _MiniCard_target_fixedOffset_, card);
    return mini;
  }
  uint32_t Press() { return uint32_t(ObjectMethod(gadget_.Value(), operation_Press, Arguments(touch_.Value()))); }
  uint32_t Swallow(RAMReference dragged, bool really) {
    const Dot dot{0, 0};
    return uint32_t(ObjectMethod(gadget_.Value(), operation_Swallow,
                                 Arguments(dragged.Value(), HostWord(&dot), really ? 1u : 0u)));
  }

  RAMReference window_, gadget_, closed_, open_, touch_;
};

using Events = std::vector<std::string>;

TEST_F(DrawerGadgetTest, PressesHonkWhenNothingCanBePulledOutOrToolsAreLockedAway) {
  Holds(true);
  Press();
  EXPECT_EQ(gEvents, Events{"honk"}) << "an empty stationery drawer";
  gEvents.clear();
  const RAMReference fixed = NewView(kDraggableClass, window_);
  WriteWordField(fixed, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(fixed) & ~view_flags::kCanMove);
  Press();
  EXPECT_EQ(gEvents, Events{"honk"}) << "a stationery drawer holding nothing movable";

  Holds(false);
  gEvents.clear();
  Press();
  EXPECT_EQ(gEvents, Events{"honk"}) << "a tool drawer outside authoring mode";
  gAuthoring = true;
  gEvents.clear();
  // The window still holds the fixed view, and that does not matter here: a tool drawer in
  // authoring mode hands the press to the gadget.
  EXPECT_EQ(Press(), gadget_.Value());
  EXPECT_EQ(gEvents, Events{"press"}) << "a tool drawer in authoring mode presses as a gadget";
}

TEST_F(DrawerGadgetTest, APressPullsOutTheLastMovableViewAndAPadAsItsCardsMiniCard) {
  Holds(true);
  const RAMReference card = New(kCardClass);
  const RAMReference pad = NewView(kStationeryPadClass, window_);
  WriteWordField(pad, kViewWords * 4, card.Value());
  // Added after the pad, so it is the last view but not a movable one. The press has to step back
  // over it to the pad; taking the last view outright would fail here.
  const RAMReference fixed = NewView(kDraggableClass, window_);
  WriteWordField(fixed, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(fixed) & ~view_flags::kCanMove);
  Press();
  ASSERT_EQ(gEvents.size(), 2u);
  EXPECT_EQ(gEvents[0], "stationery off");
  // Views are counted from 1, so the index equal to the count is the last view, the one just put
  // on the screen.
  const RAMReference mini = Viewable_At(screen, Viewable_Count(screen));
  EXPECT_EQ(gEvents[1], Named("drag", mini.Value()));
  ASSERT_TRUE(Object_Implements(mini, kMiniCardClass));
  EXPECT_EQ(MiniCard_Target(mini), card);
  EXPECT_FALSE(Object_HasObject(pad.Value())) << "the pad goes";
  EXPECT_EQ(Viewable_Count(window_), 1u);

  // Anything else is pulled out as it is.
  const RAMReference note = NewView(kDraggableClass, window_);
  gEvents.clear();
  Press();
  EXPECT_EQ(gEvents, Events{Named("drag", note.Value())});
  EXPECT_EQ(Viewable_Superview(note), screen);
}

TEST_F(DrawerGadgetTest, WhatADrawerSwallows) {
  const RAMReference card = New(kCardClass), telecard = New(kTelecardClass);
  const RAMReference icon = NewView(kIconClass), plain = NewView(kDraggableClass);
  struct Case {
    const char* what;
    bool stationery, authoring, option;
    RAMReference dragged;
    uint32_t answer;
  } const cases[] = {
      {"a card's mini card on a stationery drawer", true, false, false, MiniCardOf(card), 1},
      {"a telecard's mini card outside authoring mode", true, false, false, MiniCardOf(telecard), 0},
      {"a telecard's mini card with the option key", true, false, true, MiniCardOf(telecard), 1},
      {"a telecard's mini card in authoring mode", true, true, false, MiniCardOf(telecard), 1},
      {"a stationery pad", true, false, false, NewView(kStationeryPadClass), 1},
      {"a plain view on a stationery drawer", true, false, false, plain, 0},
      {"an icon on a tool drawer", false, false, false, icon, 1},
      {"a mini card on a tool drawer", false, false, false, MiniCardOf(card), 0},
  };
  for (const Case& c : cases) {
    Holds(c.stationery);
    gAuthoring = c.authoring;
    gOption = c.option;
    gEvents.clear();
    EXPECT_EQ(Swallow(c.dragged, false), c.answer) << c.what;
    // A yes is passed on to the gadget's own swallow and so leaves one event; a no is given by the
    // drawer before the gadget is asked and leaves none.
    const Events asked = c.answer ? Events{Named("may swallow", c.dragged.Value())} : Events{};
    EXPECT_EQ(gEvents, asked) << c.what << ": a question changes nothing";
  }
}

TEST_F(DrawerGadgetTest, ATelecardDroppedInAuthoringModeBecomesAStationeryPad) {
  Holds(true);
  const RAMReference telecard = New(kTelecardClass);
  const RAMReference mini = MiniCardOf(telecard);
  iNewStationery = NewView(kStationeryPadClass);
  // Refused outside authoring mode without the option key: nothing made.
  EXPECT_EQ(Swallow(mini, true), 0u);
  EXPECT_TRUE(gEvents.empty());
  EXPECT_TRUE(Object_HasObject(mini.Value()));

  gAuthoring = true;
  NewView(kViewableClass, screen);  // nothing to do with the drawer
  Viewable_SwitchContainer(window_, screen);
  EXPECT_EQ(Swallow(mini, true), 1u);
  ASSERT_EQ(gEvents.size(), 3u);
  EXPECT_EQ(gEvents[0], "stationery on");
  EXPECT_EQ(gEvents[1], "hide") << "the drawer's window is put away";
  // A search backwards from position 0 can only match at the start, so this asks whether the event
  // begins with "swallow "; a "may swallow" event does not pass.
  EXPECT_EQ(gEvents[2].rfind("swallow ", 0), 0u);
  // Skips the 8 characters of "swallow " and reads the number: "swallow 57" gives object 57. That
  // is the new pad, not the mini card that was dropped, because the drawer hands the gadget the
  // replacement.
  const RAMReference pad(uint32_t(std::stoul(gEvents[2].substr(8))));
  EXPECT_TRUE(Object_Implements(pad, kStationeryPadClass));
  EXPECT_NE(Object_DirectID(pad), Object_DirectID(iNewStationery)) << "the prototype is copied";
  EXPECT_EQ(Object_DirectID(RAMReference(ReadWordField(pad, kViewWords * 4))), Object_DirectID(telecard));
  EXPECT_FALSE(Object_HasObject(mini.Value())) << "the mini card goes";
}

TEST_F(DrawerGadgetTest, TheDrawerOpensWhileHighlightedOrItsWindowIsUp) {
  EXPECT_EQ(ObjectMethod(gadget_.Value(), operation_Highlighted) & 0xFF, 0u);
  ObjectMethod(gadget_.Value(), operation_SetHighlighted, Arguments(1u));
  EXPECT_EQ(Frame(), open_);
  EXPECT_EQ(ObjectMethod(gadget_.Value(), operation_Highlighted) & 0xFF, 0u) << "shown only by the frame";
  ObjectMethod(gadget_.Value(), operation_SetHighlighted, Arguments(0u));
  EXPECT_EQ(Frame(), closed_);
  // A tap opens a closed window's drawer before the gadget's own tap.
  ObjectMethod(gadget_.Value(), operation_Tap, Arguments(touch_.Value()));
  EXPECT_EQ(Frame(), open_);
  EXPECT_EQ(gEvents, Events{"tap"});
  // The frame is already open from the tap, so TargetChanged with the window up has to leave it as
  // it is and not step it on.
  Viewable_SwitchContainer(window_, screen);
  ObjectMethod(gadget_.Value(), operation_TargetChanged);
  EXPECT_EQ(Frame(), open_);
  ObjectMethod(gadget_.Value(), operation_Tap, Arguments(touch_.Value()));
  EXPECT_EQ(Frame(), closed_) << "its window is about to close";
}

TEST_F(DrawerGadgetTest, TheSmallPictureLiesInsideTheEdgeOfWhatTheDrawerHolds) {
  // The third argument picks the edge. With true the dot lies in from the left, 1000 + 1024 + 300
  // = 2324; with false it lies in from the right, 21000 - 1024 - 700 = 19276. The height is the
  // middle of the content, (2000 + 7000) / 2 = 4500, and the unequal top and bottom thickness of
  // 400 and 500 does not move it.
  const Box content{1000, 2000, 21000, 7000};
  const Box thickness{300, 400, 700, 500};  // left, top, right, bottom about the centre
  EXPECT_EQ(DrawerImageDot(content, thickness, true), (Dot{1000 + 1024 + 300, 4500}));
  EXPECT_EQ(DrawerImageDot(content, thickness, false), (Dot{21000 - 1024 - 700, 4500}));
}

}  // namespace
