// The system object's repair after a boot: MakeActive puts the tools, the
// current scene, the name bar and the mail label right; MakeValid restores
// the defaults and asks for MakeActive exactly when it has work. The scenes
// and tools are their stand-ins; the rest are recording fakes.
#include "Runtime/System/MakeActive.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Runtime/System/SystemWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "ViewSystem/Scenes/NameBar.h"
#include "Hardware/Telephony/TelephonyRoutines.h"
#include "Hardware/OrvikBus/OrvikBus.h"
#include "Communications/OrvikBus/OrvikBusSCSITargetClient.h"
#include "ViewSystem/ControlBar/ControlBar.h"
#include "ViewSystem/Windows/WindowsRoutines.h"
#include "ViewSystem/Cards/CardsRoutines.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ToolRecordFixture/RecordingTool.h"

namespace {

using namespace system_world;
using namespace system_services;

constexpr ClassNumber kScreenClass{1369};    // answers FirstSubview
constexpr ClassNumber kOnScreenSceneClass{1370};  // a Scene that can be taken off the screen
constexpr ClassNumber kImagedClass{1371};    // a tool or gadget with an image
constexpr ClassNumber kNameBarClass{1372};   // its word is its horizontal origin
constexpr ClassNumber kPlainCardClass{1373};
constexpr ClassNumber kDrawerClass{1374};    // the stamp drawers: MakeValid recorded
// Has no operations of its own here; its objects are told apart by reference and name alone.
constexpr ClassNumber kPlainClass{1375};
// The first of twelve codes in a row. DefineFakes uses slots 0 to 11, and a new fake needs the
// next free slot.
constexpr CodeWord kMakeActiveFirst = SystemCode(4760);

// What the screen fake answers. Showing another scene does not change it; a test that wants the
// screen to follow has to set it.
RAMReference gFirstSubview;
// Answered by the telecard and by the plain card alike, so a label taken from the wrong kind of
// card would show up.
RAMReference gMailLabel;
// Keyed by reference value. New overwrites an entry, so a reference value used again gets its new
// name.
std::map<uint32_t, std::string> gNames;
// Keyed by the tool or gadget. Erasing an entry leaves the object without an image, as one case
// below does with the touch tool.
std::map<uint32_t, RAMReference> gImages;

// Gives "nil" for nil and "?" for an object New did not name, so a wrong reference shows as a
// readable mismatch in the recorded calls.
std::string Name(RAMReference object) {
  if (object.IsNil()) return "nil";
  auto found = gNames.find(object.Value());
  return found == gNames.end() ? "?" : found->second;
}

// Returns 0 so that a fake can record its call and answer in one statement.
ArgumentWord Record(std::string what) {
  Calls().push_back(std::move(what));
  return 0;
}

// The fixture's helpers are public because the cases' functions, which are not members, break the
// world through a reference to it.
class MakeActiveTest : public ::testing::Test, public SystemWorld {
 public:
  MakeActiveTest() {
    gNames.clear();
    gImages.clear();
    gFixingPackageHoles = true;
    EnterSceneRoutines();
    EnterNameBarRoutines();
    EnterWindowsRoutines();
    EnterControlBarRoutines();
    InstallTelephonyRoutines();
    orvik_bus::InstallOrvikBusRoutines();
    InstallOrvikBusSCSITargetClientRoutines();
    EnterCardsRoutines();
    EnterRecordingToolRoutines();
    ResetSceneRecord();
    ResetToolRecord();
    // The classes and their sizes have to be defined before New adds objects of them below.
    DefineFakes();
    // A world in order: every repair below breaks one part of it.
    iScreen = New(kScreenClass, "screen");
    iCurrentScene = New(kOnScreenSceneClass, "scene");
    gFirstSubview = iCurrentScene;
    iDesk = New(boot_services::kSceneClass, "desk");
    iTouchTool = New(boot_services::kChooseableToolClass, "touch tool");
    gImages[iTouchTool.Value()] = New(kPlainClass, "touch image");
    iCurrentTool = iTouchTool;
    pen = New(kImagedClass, "pen");
    iThinBlackPenTool = New(kImagedClass, "thin black pen");
    // A different object from the thin black pen, so falling back to the default drawing tool can
    // be seen by name.
    iLastDrawingTool = pen;
    iToolboxImage = New(kPlainClass, "toolbox image");
    iNameBar = New(kNameBarClass, "name bar");
    // A plain card, so MakeActive has to leave the current mail label nil unless a test puts a
    // telecard here.
    iCurrentCard = New(kPlainCardClass, "card");
    telecard = New(kTelecardClass, "telecard");
    gMailLabel = New(kPlainClass, "mail label");
    iStampDrawers = New(kDrawerClass, "stamp drawers");
    iKeyboard = New(kPlainClass, "keyboard");
    // Kept apart from iKeyboard, as the stationery is from the postcard, so a restored default can
    // be told from one that was left alone.
    iDefaultKeyboard = New(kPlainClass, "default keyboard");
    iKeyboardGadget = New(kImagedClass, "keyboard gadget");
    iKbdGadgetImage = New(kPlainClass, "keyboard image");
    iPostCardStationery = New(kPlainClass, "postcard");
    iDefaultStationery = New(kPlainClass, "stationery");
    // The list MakeValid joins the system object to when MakeActive has work; the tests read it
    // through WaitingForMakeActive.
    iMakeActiveList = Object_NewTransient(kObjectListClass, 0);
    // Comes last, so that nothing recorded while the world was built counts in a test.
    Calls().clear();
  }
  ~MakeActiveTest() override {
    ResetSceneRecord();
    ResetToolRecord();
  }

  // Four bytes are the one fixed word that DefineFakes sets for these classes. The name bar keeps
  // its origin in that word.
  RAMReference New(ClassNumber k, const char* name) {
    const RAMReference object = world.AddObject(gCurrentCluster, 4, k);
    gNames[object.Value()] = name;
    return object;
  }
  // A reference whose object is gone, as one into a package that was
  // removed.
  RAMReference Vanished() {
    const RAMReference object = New(kPlainClass, "gone");
    // The reference stays non-nil while its object is gone. The repairs have to notice this apart
    // from plain nil, so the cases try both.
    DestroyClusterObject(object);
    return object;
  }
  uint32_t Origin() { return Board::Load32(Locator::Of(iNameBar).BlockPointer()); }
  // Writes the word directly, not through the operation, so that breaking the origin records no
  // call.
  void SetOrigin(uint32_t h) { Board::Store32(Locator::Of(iNameBar).BlockPointer(), h); }
  // Counts from 1, as the list's At does. An object listed twice would give two names, so
  // comparing with a single "system" also rules out duplicates.
  std::vector<std::string> WaitingForMakeActive() {
    std::vector<std::string> names;
    const uint32_t count = uint32_t(ObjectMethod(iMakeActiveList.Value(), kCountOperation));
    for (uint32_t i = 1; i <= count; ++i)
      names.push_back(RAMReference(uint32_t(ObjectMethod(iMakeActiveList.Value(), kAtOperation, Arguments(i)))) ==
                              system
                          ? "system"
                          : "other");
    return names;
  }

  RAMReference pen, telecard;

 private:
  // Binds a routine to a code in the range. Nothing calls it until a class's operation or an
  // intrinsic's entry names that code.
  void Enter(uint32_t slot, NativeRoutine routine) {
    NativeCodeTable::RegisterSystemRoutine(kMakeActiveFirst + slot, routine);
  }
  // Enters the routine and then points the intrinsic's list entry at its code, so a call through
  // the intrinsic reaches the fake.
  void EnterIntrinsic(IntrinsicNumber number, uint32_t slot, NativeRoutine routine) {
    Enter(slot, routine);
    IntrinsicList().SetEntry(number.Value(), TransitionVector{kMakeActiveFirst + slot, 0});
  }
  // The fakes capture nothing, so what they answer and change lives in the globals above or in the
  // object's own word.
  void DefineFakes() {
    using A = const ArgumentWords&;
    Enter(0, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gFirstSubview.Value(); });
    world.classes.DefineClass(kScreenClass, {.precedence = {1},
                                             .operations = {NativeEntry(kFirstSubviewOperation.Value(), kMakeActiveFirst)}});
    // Only recorded: the scene stays the answer to FirstSubview.
    Enter(1, [](ArgumentWord s, A, uint32_t) { return Record("unlink " + Name(Ref(s))); });
    world.classes.DefineClass(kOnScreenSceneClass,
                              {.precedence = {boot_services::kSceneClass.Value(), 1},
                               .operations = {NativeEntry(kUnlinkOperation.Value(), kMakeActiveFirst + 1)}});
    // Images: the touch tool is a ChooseableTool here, so its class gets the
    // image operations too.
    Enter(2, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gImages[uint32_t(s)].Value(); });
    // Stores the image as well as recording the call, so a later read of the image finds the
    // repaired one.
    Enter(3, [](ArgumentWord s, A a, uint32_t) {
      gImages[uint32_t(s)] = Ref(a.words[0]);
      return Record(Name(Ref(s)) + " image " + Name(Ref(a.words[0])));
    });
    // Both classes share the two routines, which works because the images are looked up by
    // receiver.
    for (ClassNumber k : {kImagedClass, boot_services::kChooseableToolClass})
      world.classes.DefineClass(k, {.precedence = {1},
                                    .operations = {NativeEntry(kImageOperation.Value(), kMakeActiveFirst + 2),
                                                   NativeEntry(kSetImageOperation.Value(), kMakeActiveFirst + 3)}});
    Enter(4, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Board::Load32(Locator::Of(Ref(s)).BlockPointer()); });
    // Changes the word that slot 4 reads, so MakeValid finds the origin in order after MakeActive
    // has set it.
    Enter(5, [](ArgumentWord s, A a, uint32_t) {
      Board::Store32(Locator::Of(Ref(s)).BlockPointer(), uint32_t(a.words[0]));
      return Record("name bar origin " + std::to_string(uint32_t(a.words[0])));
    });
    world.classes.DefineClass(kNameBarClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(kHorizontalOriginOperation.Value(), kMakeActiveFirst + 4),
                                              NativeEntry(kSetHorizontalOriginOperation.Value(), kMakeActiveFirst + 5)}});
    Enter(6, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gMailLabel.Value(); });
    world.classes.DefineClass(kTelecardClass,
                              {.precedence = {1}, .operations = {NativeEntry(kMailLabelOperation.Value(), kMakeActiveFirst + 6)}});
    // A plain card has a mail label too: only a telecard's counts.
    world.classes.DefineClass(kPlainCardClass,
                              {.precedence = {1}, .operations = {NativeEntry(kMailLabelOperation.Value(), kMakeActiveFirst + 6)}});
    // Records and does nothing more, so the single "busy cursor" expected from MakeValid comes
    // from the system object and not from the drawers.
    Enter(7, [](ArgumentWord s, A, uint32_t) { return Record("make valid " + Name(Ref(s))); });
    world.classes.DefineClass(kDrawerClass,
                              {.precedence = {1}, .operations = {NativeEntry(kMakeValidOperation.Value(), kMakeActiveFirst + 7)}});
    // These two names show in the recorded calls that showing the desk is enclosed by a
    // don't-dirty and do-dirty pair.
    EnterIntrinsic(kDontDirtyIntrinsic, 8, [](ArgumentWord, A, uint32_t) { return Record("dont dirty"); });
    EnterIntrinsic(kDoDirtyIntrinsic, 9, [](ArgumentWord, A, uint32_t) { return Record("do dirty"); });
    EnterIntrinsic(kFixHolesInPackagesWithStartupItemsListIntrinsic, 10,
                   [](ArgumentWord, A, uint32_t) { return Record("fix start-up lists"); });
    // The inherited MakeActive and MakeValid of Object drive the busy cursor.
    EnterIntrinsic(kDriveBusyCursorIntrinsic, 11, [](ArgumentWord, A, uint32_t) { return Record("busy cursor"); });
    // One word for every class used with New, to match the four bytes it asks for.
    for (ClassNumber k : {kScreenClass, kOnScreenSceneClass, kImagedClass, kNameBarClass, kTelecardClass,
                          kPlainCardClass, kDrawerClass, kPlainClass, boot_services::kSceneClass,
                          boot_services::kChooseableToolClass})
      world.SetFixedWords(k, 1);
  }
};

// Each case breaks one part of a world in order; MakeActive repairs it and
// MakeValid asks for MakeActive exactly when there is such a part.
struct Breakage {
  // Shown when a check fails, and also compared below to single out the case of the missing
  // drawing tool, so the two texts must stay the same.
  const char* what;
  std::function<void(MakeActiveTest&)> breakIt;
  // Whether MakeValid must put the system object on the list. It is false for the touch tool
  // without an image, which MakeActive repairs all the same.
  bool needsMakeActive;
  std::vector<std::string> makeActiveCalls;  // before the name bar and the busy cursor
};

// Each breakage goes through MakeValid first and MakeActive second. This works because MakeValid
// leaves the screen's parts as they are, so MakeActive still finds the damage.
TEST_F(MakeActiveTest, EachBrokenPartIsRepairedAndAsksForMakeActive) {
  const Breakage cases[] = {
      {"nothing", [](MakeActiveTest&) {}, false, {}},
      {"no current tool", [](MakeActiveTest&) { iCurrentTool = nilObject; }, true, {}},
      {"the current tool is gone", [](MakeActiveTest& t) { iCurrentTool = t.Vanished(); }, true, {}},
      {"a touch tool without an image", [](MakeActiveTest&) { gImages.erase(iTouchTool.Value()); }, false,
       {"touch tool image toolbox image"}},
      {"no last drawing tool", [](MakeActiveTest&) { iLastDrawingTool = nilObject; }, true, {}},
      {"a mail label is current", [](MakeActiveTest&) { iCurrentMailLabel = gMailLabel; }, true, {}},
      {"the current scene is not the screen's first subview",
       [](MakeActiveTest& t) { gFirstSubview = t.New(kOnScreenSceneClass, "window"); }, true,
       {"unlink scene", "dont dirty", "do dirty"}},
      {"no current scene", [](MakeActiveTest&) { iCurrentScene = nilObject; }, true, {"dont dirty", "do dirty"}},
      {"the name bar is off its origin", [](MakeActiveTest& t) { t.SetOrigin(40); }, true, {}},
  };
  for (const Breakage& c : cases) {
    SCOPED_TRACE(c.what);
    MakeActiveTest& self = *this;
    // MakeValid, on a fresh list.
    ObjectMethod(iMakeActiveList.Value(), kClearOperation);
    c.breakIt(self);
    // Read after the breakage, so it is nil or a vanished tool in the two cases that break it.
    const RAMReference toolBefore = iCurrentTool;
    Calls().clear();
    ObjectMethod(system.Value(), kMakeValidOperation);
    EXPECT_EQ(WaitingForMakeActive(), c.needsMakeActive ? std::vector<std::string>{"system"}
                                                        : std::vector<std::string>{});
    EXPECT_EQ(iCurrentTool, toolBefore) << "MakeValid repairs nothing of the screen itself";
    // MakeActive.
    Calls().clear();
    // The count runs on through all cases, so each one compares with its own start.
    const uint32_t goTos = SceneGoToCount();
    ObjectMethod(system.Value(), kMakeActiveOperation);
    // The origin is set and the cursor driven even when nothing is broken. The case without a
    // current scene, for example, expects "dont dirty", "do dirty", "name bar origin 0", "busy
    // cursor".
    std::vector<std::string> expected = c.makeActiveCalls;
    expected.push_back("name bar origin 0");
    expected.push_back("busy cursor");
    EXPECT_EQ(Calls(), expected);
    // Nil is tested first, so Object_HasObject is asked only about a real reference. A tool that
    // still exists must be kept; nil or a vanished one gives way to the touch tool.
    EXPECT_EQ(iCurrentTool, toolBefore.IsNil() || !Object_HasObject(toolBefore.Value()) ? iTouchTool : toolBefore);
    EXPECT_EQ(Name(iLastDrawingTool), c.what == std::string("no last drawing tool") ? "thin black pen" : "pen");
    EXPECT_TRUE(iCurrentMailLabel.IsNil()) << "the current card is no telecard";
    // Read off the expected calls: the two cases with a wrong or missing scene are the ones whose
    // list ends in "do dirty".
    const bool deskShown = !c.makeActiveCalls.empty() && c.makeActiveCalls.back() == "do dirty";
    EXPECT_EQ(SceneGoToCount() - goTos, deskShown ? 1u : 0u);
    if (deskShown) {
      EXPECT_EQ(iCurrentScene, iDesk) << "the desk is the current scene";
    }
    EXPECT_EQ(Origin(), 0u);
    // Repaired: MakeValid has nothing more to ask for, unless the desk is
    // not the screen's first subview (the screen stand-in does not change).
    if (!deskShown) {
      // The list still holds the request from before the repair, so it is emptied before asking
      // again.
      ObjectMethod(iMakeActiveList.Value(), kClearOperation);
      ObjectMethod(system.Value(), kMakeValidOperation);
      EXPECT_EQ(WaitingForMakeActive(), std::vector<std::string>{}) << "after the repair";
    }
    // Back in order for the next case.
    iCurrentScene = gFirstSubview = New(kOnScreenSceneClass, "scene");
    // The current tool, the touch tool's image and the origin need no reset here, since MakeActive
    // has just repaired them.
    iCurrentMailLabel = nilObject;
    iLastDrawingTool = pen;
  }
}

TEST_F(MakeActiveTest, TheMailLabelIsTheCurrentTelecardsAndNilForAnyOtherCard) {
  struct Case {
    const char* what;
    RAMReference card;
    RAMReference label;
  };
  // The plain card is copied into the table before the loop overwrites iCurrentCard, so the second
  // case still gets the fixture's card.
  const Case cases[] = {
      {"a telecard", telecard, gMailLabel},
      {"another card", iCurrentCard, nilObject},
      {"no card", nilObject, nilObject},
      {"a card that is gone", Vanished(), nilObject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    iCurrentCard = c.card;
    // A fresh label before each case: MakeActive has to write nil itself, and a nil left by the
    // case before cannot pass for it.
    iCurrentMailLabel = New(kPlainClass, "old label");
    ObjectMethod(system.Value(), kMakeActiveOperation);
    EXPECT_EQ(iCurrentMailLabel, c.label);
  }
}

// The calls are compared in order: the stamp drawers first, then the keyboard gadget's image if
// the default keyboard was replaced, then the start-up lists, and the inherited MakeValid's cursor
// last.
TEST_F(MakeActiveTest, MakeValidRestoresTheDefaultsFixesTheListsAndEndsInTheInheritedMakeValid) {
  struct Case {
    const char* what;
    std::function<void(MakeActiveTest&)> setUp;
    std::vector<std::string> calls;
    // The names expected afterwards: "keyboard" and "postcard" mean that the default was replaced,
    // the other names that it was kept.
    const char* keyboard;
    const char* stationery;
  };
  const Case cases[] = {
      {"all there", [](MakeActiveTest&) {},
       {"make valid stamp drawers", "fix start-up lists", "busy cursor"}, "default keyboard", "stationery"},
      {"no default keyboard", [](MakeActiveTest&) { iDefaultKeyboard = nilObject; },
       {"make valid stamp drawers", "keyboard gadget image keyboard image", "fix start-up lists", "busy cursor"},
       "keyboard", "stationery"},
      {"the default keyboard is gone, no gadget",
       [](MakeActiveTest& t) {
         iDefaultKeyboard = t.Vanished();
         // Without the gadget no image call is expected, yet the default keyboard still has to be
         // replaced.
         iKeyboardGadget = nilObject;
       },
       {"make valid stamp drawers", "fix start-up lists", "busy cursor"}, "keyboard", "stationery"},
      {"no default stationery, no stamp drawers",
       [](MakeActiveTest&) {
         iDefaultStationery = nilObject;
         // With no drawers their MakeValid call drops out, and the steps after it still run.
         iStampDrawers = nilObject;
       },
       {"fix start-up lists", "busy cursor"}, "default keyboard", "postcard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp(*this);
    Calls().clear();
    ObjectMethod(system.Value(), kMakeValidOperation);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(Name(iDefaultKeyboard), c.keyboard);
    EXPECT_EQ(Name(iDefaultStationery), c.stationery);
    // All four parts are made anew, so the next case starts whole and breaks just its own.
    iStampDrawers = New(kDrawerClass, "stamp drawers");
    iKeyboardGadget = New(kImagedClass, "keyboard gadget");
    iDefaultKeyboard = New(kPlainClass, "default keyboard");
    iDefaultStationery = New(kPlainClass, "stationery");
  }
  // Without the packages' start-up lists' intrinsic the rest still runs;
  // without a list to join, MakeValid asks for nothing.
  IntrinsicList().SetEntry(kFixHolesInPackagesWithStartupItemsListIntrinsic.Value(),
                           TransitionVector{DispatcherCode::kMethodNotFound, 0});
  iMakeActiveList = nilObject;
  // A missing tool would otherwise put the system object on the list; here there is work to ask
  // for and no list to take it.
  iCurrentTool = nilObject;
  Calls().clear();
  ObjectMethod(system.Value(), kMakeValidOperation);
  // The cursor at the end shows that MakeValid got as far as the inherited routine despite the
  // missing intrinsic and list.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"make valid stamp drawers", "busy cursor"}));
}

}  // namespace
