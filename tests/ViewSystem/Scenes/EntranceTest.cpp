// Entrances, icons and the places that hold them, in the scene world: an
// icon class over the entrance mixins, a recording class under the icon
// (what the icon inherits: touch, tap, action, hopping, highlighting) that
// the places and windows also use, and the place class itself.
#include <gtest/gtest.h>

#include "SceneWorld.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "ViewSystem/Scenes/CanContainEntrances.h"
#include "ViewSystem/Scenes/Entrance.h"
#include "ViewSystem/Scenes/HasDestination.h"
#include "ViewSystem/Scenes/Icon.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"

#define TAVEL_GENERATED_HEADER "Icon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace scene_tests {
namespace {

// Adds no operations of its own to the icon class, so its instances run the icon's code through
// inheritance.
constexpr ClassNumber kTestIconClass{1975};
constexpr ClassNumber kRecorderClass{1976};
constexpr ClassNumber kScrollBoxClass{457};

// The icon's words as the compiled class lays them out: the view's, the
// stamp's image, the destination mixin's field, then its home.
constexpr uint32_t kImageOffset = ViewWorld::kViewWords * 4;
// The destination takes the word right after the image. The class definitions below pass this
// offset for the mixin, and the tests read the field there directly.
constexpr uint32_t kDestinationOffset = kImageOffset + 4;
// The vertical home position is the last field, so its word index plus one is the number of words.
constexpr uint32_t kIconWords = _Icon_nativePosition_v_fixedOffset_ / 4 + 1;
// Ties the layout worked out by hand to the generated header: if the icon's fields move, this
// stops the build instead of letting the tests read wrong words.
static_assert(_Icon_nativeContainer_fixedOffset_ == kDestinationOffset + 4);

// What the system object answers for the hop delay; it comes back as "delay 7" in the hop events.
uint32_t gHopDelay = 0;
RAMReference gTouchAnswer;
bool gUntouchable = false;

std::string Said(const std::string& what, RAMReference object) { return what + " " + SceneWorld::NameOf(object); }

// Returns 0 so that a routine with nothing to answer can record and return in one statement.
ArgumentWord Record(const std::string& what, ArgumentWord s) {
  gEvents.push_back(Said(what, RAMReference(uint32_t(s))));
  return 0;
}

// The routines capture nothing, so the tests reach them through the globals above and through
// gEvents.
class EntranceTest : public SceneWorld, public ::testing::Test {
 protected:
  // The globals outlive a single test, so they get their starting values again here. A delay other
  // than 0 makes sure that a hop event shows the value was really asked for.
  EntranceTest() : SceneWorld(0xC0000) {
    gHopDelay = 7;
    gTouchAnswer = nilObject;
    gUntouchable = false;
    using R = NativeCodeTable;
    const auto code = [](uint32_t n) { return SystemCode(22500 + n); };
    // Answers the object the test chose, which need not be the receiver. This lets a test act out
    // a touch that ends with a copy or with an object that is gone.
    R::RegisterSystemRoutine(code(0), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      Record("touched", s);
      return gTouchAnswer.Value();
    });
    R::RegisterSystemRoutine(code(2), [](ArgumentWord s, const ArgumentWords&, uint32_t) { return Record("acted", s); });
    R::RegisterSystemRoutine(code(3), [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The two points arrive as addresses and the delay as a plain word. The numbers are printed
      // as they come, unscaled, so expected texts must use the same units.
      const Dot& to = *reinterpret_cast<const Dot*>(a.words[0]);
      const Dot& by = *reinterpret_cast<const Dot*>(a.words[1]);
      gEvents.push_back(Said("hop", RAMReference(uint32_t(s))) + " to " + std::to_string(to.h) + "," +
                        std::to_string(to.v) + " by " + std::to_string(by.h) + "," + std::to_string(by.v) +
                        " delay " + std::to_string(uint32_t(a.words[2])));
      return 0;
    });
    R::RegisterSystemRoutine(code(4), [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
      // Only the low byte is the boolean; the event's word tells which way the highlight went.
      return Record((a.words[0] & 0xFF) != 0 ? "lit" : "unlit", s);
    });
    R::RegisterSystemRoutine(code(5), [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The container that is told comes first and the object that moved second, as in "moved
      // place icon".
      gEvents.push_back(Said("moved", RAMReference(uint32_t(s))) + " " + NameOf(RAMReference(uint32_t(a.words[0]))));
      return 0;
    });
    R::RegisterSystemRoutine(code(6), [](ArgumentWord s, const ArgumentWords&, uint32_t) { return Record("disappeared", s); });
    R::RegisterSystemRoutine(code(7), [](ArgumentWord s, const ArgumentWords&, uint32_t) { return Record("played", s); });
    R::RegisterSystemRoutine(code(8), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("honk");
      return 0;
    });
    R::RegisterSystemRoutine(code(9), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return gHopDelay; });
    R::RegisterSystemRoutine(code(10), [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gEvents.push_back(Said("installing", RAMReference(uint32_t(s))) + " into " + NameOf(RAMReference(uint32_t(a.words[0]))));
      return 0;
    });
    R::RegisterSystemRoutine(code(11), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Reads the word just past the view's own. Icons have it, but a place is only kViewWords
      // long, so Image and SetImage must not be sent to a place although it inherits them too.
      return ReadReferenceField(RAMReference(uint32_t(s)), kImageOffset).Value();
    });
    R::RegisterSystemRoutine(code(12), [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      WriteReferenceField(RAMReference(uint32_t(s)), kImageOffset, RAMReference(uint32_t(a.words[0])));
      return 0;
    });
    R::RegisterSystemRoutine(code(13), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gUntouchable ? 1 : 0;
    });
    // The honk is an intrinsic, not a method, so it is reached through this list and not through a
    // class.
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{code(8), 0});

    const uint16_t view = uint16_t(kViewableClass.Value()), recorder = uint16_t(kRecorderClass.Value()),
                   icon = uint16_t(kIconClass.Value()), entrance = uint16_t(kEntranceClass.Value()),
                   destination = uint16_t(kHasDestinationClass.Value());
    world.classes.DefineClass(
        kRecorderClass,
        {.precedence = {1},
         .operations = Sorted({{operation_Touch.Value(), kNativeMethodKind, code(0)},
                               {operation_Action.Value(), kNativeMethodKind, code(2)},
                               {operation_HopFancy.Value(), kNativeMethodKind, code(3)},
                               {operation_SetHighlighted.Value(), kNativeMethodKind, code(4)},
                               {operation_MovedContents.Value(), kNativeMethodKind, code(5)},
                               {operation_Disappear.Value(), kNativeMethodKind, code(6)},
                               {system_services::kPlaySoundOperation.Value(), kNativeMethodKind, code(7)},
                               {operation_InstallingInto.Value(), kNativeMethodKind, code(10)},
                               {operation_Image.Value(), kNativeMethodKind, code(11)},
                               {operation_SetImage.Value(), kNativeMethodKind, code(12)},
                               {operation_Untouchable.Value(), kNativeMethodKind, code(13)}})});
    // No fields of its own, so mixing the recorder in does not shift the fields of the classes
    // that inherit it.
    world.SetFixedWords(kRecorderClass, 0);
    world.classes.DefineClass(kHasDestinationClass,
                              {.precedence = {1}, .operations = Sorted(Listed(HasDestinationOperations()))});
    world.SetFixedWords(kHasDestinationClass, 1);
    world.classes.DefineClass(kEntranceClass,
                              {.precedence = {destination, 1}, .operations = Sorted(Listed(EntranceOperations()))});
    world.SetFixedWords(kEntranceClass, 0);
    // Tells the class where the mixin's single word lies inside an icon, so the mixin's code and
    // the tests use the same place.
    const std::vector<MixinFieldsOffset> destinationField = {{kHasDestinationClass, kDestinationOffset}};
    // The recorder stands after the entrance classes and before the view. The icon's own methods
    // therefore run first, and what they pass on to the inherited method ends in the recorder and
    // not in the view.
    world.classes.DefineClass(kIconClass, {.precedence = {entrance, destination, recorder, view, 1},
                                           .operations = Sorted(Listed(IconOperations())),
                                           .mixinOffsets = destinationField});
    world.SetFixedWords(kIconClass, kIconWords);
    world.classes.DefineClass(kTestIconClass, {.precedence = {icon, entrance, destination, recorder, view, 1},
                                               .mixinOffsets = destinationField});
    world.SetFixedWords(kTestIconClass, kIconWords);
    world.classes.DefineClass(kCanContainEntrancesClass, {.precedence = {recorder, view, 1},
                                                          .operations = Sorted(Listed(CanContainEntrancesOperations()))});
    world.SetFixedWords(kCanContainEntrancesClass, kViewWords);
    world.classes.DefineClass(kWindowClass, {.precedence = {recorder, view, 1}});
    // Has no recorder, so a scroll box adds no events of its own.
    world.classes.DefineClass(kScrollBoxClass, {.precedence = {view, 1}});
    world.SetFixedWords(kScrollBoxClass, kViewWords);
    // The system object answers the hop delay.
    world.classes.DefineClass(kSystemObjectClass, {.precedence = {1}, .operations = {NativeEntry(operation_HopDelay.Value(), code(9))}});
    // Cards lead to their stack's scene, contacts to the contact cards.
    world.classes.DefineClass(kCardClass, {.precedence = {view, 1}, .operations = {NativeEntry(operation_Stack.Value(), SystemCode(17904))}});
    // One word more than a view, for the stack that the card's Stack operation answers.
    world.SetFixedWords(kCardClass, kViewWords + 1);
    world.classes.DefineClass(kFullContactClass, {.precedence = {1}});
    world.SetFixedWords(kFullContactClass, kFullContactFixedWords);

    // Several tests count on these being nil until they bind them, as the fallback test does with
    // iGuaranteedInstallLocation.
    iTouchSound = iOrvikWindow = iNameCardsScene = iGameRoomShelf = iPrototypeIcon = iGuaranteedInstallLocation = nilObject;
    place = NewNamed(kCanContainEntrancesClass, "place", screen);
    SetSize(place, {200 * P, 40 * P});
    here = NewScene("here");
    there = NewScene("there");
    // Gives the tests a current scene to leave. Going there may record events, so they are cleared
    // afterwards.
    Go(here);
    gEvents.clear();
  }
  // The indexicals are global and would otherwise name objects of this world in the next test. One
  // that a new test binds belongs both here and in the constructor.
  ~EntranceTest() override {
    iTouchSound = iOrvikWindow = iNameCardsScene = iGameRoomShelf = iPrototypeIcon = iGuaranteedInstallLocation = nilObject;
    gTouchAnswer = nilObject;
  }

  // Without a superview the icon is off the screen. The destination is set through the operation,
  // so the icon's own setter runs even for nil.
  RAMReference NewIcon(const std::string& name, RAMReference superview = nilObject, RAMReference destination = nilObject) {
    const RAMReference icon = NewNamed(kTestIconClass, name, superview);
    SetSize(icon, {16 * P, 16 * P});
    ObjectMethod(icon.Value(), operation_SetDestination, Arguments(destination.Value()));
    return icon;
  }
  // Passes two arguments whatever the operation takes; those it does not use are 0.
  static RAMReference Ask(RAMReference object, OperationNumber operation, ArgumentWord a = 0, ArgumentWord b = 0) {
    return RAMReference(uint32_t(ObjectMethod(object.Value(), operation, Arguments(a, b))));
  }
  // Reads the field itself, because asking through the operation may clear it.
  static RAMReference StoredDestination(RAMReference icon) { return ReadReferenceField(icon, kDestinationOffset); }
  static void SetHome(RAMReference icon, RAMReference container, Dot position) {
    ObjectMethod(icon.Value(), operation_SetNativeContainer, Arguments(container.Value()));
    // The position is passed by address. The parameter is this function's own copy and lives until
    // the call returns.
    ObjectMethod(icon.Value(), operation_SetNativePosition, Arguments(HostWord(&position)));
  }
  // The system's mode as its automatic setter stores it.
  static void Authoring(bool on) { AutomaticBitSet(iSystem, _System_authoringMode_fixedOffset_, on); }

  RAMReference place, here, there;
};

// A dangling destination is cleared the first time it is asked for; an
// indexical stays even when it names nothing now, since it may be bound
// again.
TEST_F(EntranceTest, ADestinationThatIsGoneIsClearedButAnIndexicalIsKept) {
  const RAMReference gone = NewView();
  const RAMReference indexical = world.classes.World().NewIndexical(NewView());
  Object_SetIndexical(indexical, nilObject);
  struct Case {
    const char* name;
    RAMReference destination;
    bool kept;
  } cases[] = {
      {"a live scene", there, true},
      {"an object that was destroyed", gone, false},
      {"an indexical naming nothing", indexical, true},
      {"nil", nilObject, true},
  };
  // Destroyed only after the table has taken the reference, which from now on names nothing.
  Object_Destroy(gone);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference icon = NewIcon("icon", nilObject, c.destination);
    const RAMReference expected = c.kept ? c.destination : nilObject;
    EXPECT_EQ(Ask(icon, operation_Destination), expected);
    // Checked after the operation, because asking is what clears the field: a stale reference must
    // be gone from the icon and not merely hidden in the answer.
    EXPECT_EQ(StoredDestination(icon), expected);
  }
}

TEST_F(EntranceTest, AContactLeadsToTheContactCardsAndACardToItsStacksScene) {
  iNameCardsScene = NewScene("contact cards");
  const RAMReference contact = Object_NewTransient(kFullContactClass, 0);
  const RAMReference stack = Object_NewTransient(kTestStackClass, 0);
  const RAMReference stackScene = NewScene("stack scene");
  // The test stack keeps its scene in its first word, and the card below keeps the stack in the
  // word after the view's. Following both leads from card to stack to "stack scene".
  WriteReferenceField(stack, 0, stackScene);
  const RAMReference card = NewView(kCardClass);
  WriteReferenceField(card, kViewWords * 4, stack);
  struct Case {
    const char* name;
    RAMReference destination, scene;
  } cases[] = {
      {"a contact", contact, iNameCardsScene},
      {"a card", card, stackScene},
      {"a scene", there, there},
      {"nothing", nilObject, nilObject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Ask(NewIcon("icon", nilObject, c.destination), operation_DestinationScene), c.scene);
  }
}

// A drag moves the icon unless it sits at home (then it is copied).
TEST_F(EntranceTest, ADragMovesTheIconEverywhereButAtHome) {
  const RAMReference window = NewNamed(kWindowClass, "window", screen);
  const RAMReference scrollBox = NewNamed(kScrollBoxClass, "scroll box", screen);
  const RAMReference other = NewNamed(kCanContainEntrancesClass, "other place", screen);
  // The first and fifth cases differ only in the authoring mode, so the mode alone makes an icon
  // at home move. In the last case superview and home are both nil, which are equal and so count
  // as being at home.
  struct Case {
    const char* name;
    bool authoring;
    RAMReference superview, home;
    bool moves;
  } cases[] = {
      {"authoring mode, at home", true, place, place, true},
      {"in a window that is its home", false, window, window, true},
      {"away from home", false, other, place, true},
      {"in a scroll box that is its home", false, scrollBox, scrollBox, true},
      {"at home", false, place, place, false},
      {"no home, in no view", false, nilObject, nilObject, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Authoring(c.authoring);
    // Confirms that the automatic setter reaches the same bit that the system's field constants
    // name; otherwise the authoring case would test nothing.
    EXPECT_EQ((ReadByteField(iSystem, SystemFields::flagsOffset) & SystemFields::kAuthoringModeBit) != 0, c.authoring);
    const RAMReference icon = NewIcon("icon", c.superview);
    SetHome(icon, c.home, {0, 0});
    EXPECT_EQ(ObjectMethod(icon.Value(), operation_AutoMove) & 0xFF, c.moves ? 1u : 0u);
  }
  // Leaves the mode off whichever case ran last.
  Authoring(false);
}

// Home is the container's origin plus the home position. On screen the icon
// hops there unless it is there already; off screen it is placed at once.
// Either way the container is told, so that it aligns the icon.
TEST_F(EntranceTest, PuttingAnIconAwayHopsOrPlacesItAtHomeAndAlwaysTellsTheContainer) {
  const RAMReference offScreen = NewNamed(kCanContainEntrancesClass, "off-screen place");
  const RAMReference other = NewNamed(kCanContainEntrancesClass, "other place", screen);
  // A negative offset, so home may lie to the left of the container's origin.
  const Dot position{-20 * P, 4 * P};
  struct Case {
    const char* name;
    RAMReference container, from;
    bool inPlace;
    // TARGET is replaced in the loop, as the real numbers depend on where the container's origin
    // lies.
    std::vector<std::string> events;
    // The hop is only recorded here and moves nothing, so an icon that hops is not at home
    // afterwards. One that is placed at once is.
    bool placed;  // at home afterwards
  } cases[] = {
      {"at home and in place", place, place, true, {"moved place icon"}, true},
      {"at home, elsewhere in it", place, place, false, {"hop icon to TARGET by 0,0 delay 7", "moved place icon"}, false},
      {"in another container", place, other, false, {"hop icon to TARGET by 0,0 delay 7", "moved place icon"}, false},
      {"home off screen", offScreen, other, false, {"moved off-screen place icon"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference icon = NewIcon("icon", c.from);
    SetHome(icon, c.container, position);
    const Dot home = Origin(c.container);
    const Dot target{home.h + position.h, home.v + position.v};
    // Moves the icon onto its target beforehand, so no hop is due. The events are cleared only
    // after this.
    if (c.inPlace) ObjectMethod(icon.Value(), operation_SetOrigin, Arguments(HostWord(&target)));
    gEvents.clear();
    ObjectMethod(icon.Value(), operation_PutAway);
    std::vector<std::string> expected = c.events;
    for (std::string& e : expected)
      if (auto at = e.find("TARGET"); at != std::string::npos)
        e.replace(at, 6, std::to_string(target.h) + "," + std::to_string(target.v));
    EXPECT_EQ(gEvents, expected);
    // The icon is in its home container at the end in all four cases, even where the hop has not
    // taken it to its position.
    EXPECT_EQ(Viewable_Superview(icon), Object_DirectID(c.container));
    const Dot now = Origin(icon);
    EXPECT_EQ(now.h == target.h && now.v == target.v, c.placed);
  }
}

// Using an entrance zooms and goes there with the entrance as the way in;
// without a destination it honks and stays; in the gadget window an icon
// keeps its inherited action.
TEST_F(EntranceTest, AnIconGoesToItsDestinationViaItselfOrHonksWithoutOne) {
  const RAMReference window = NewNamed(kWindowClass, "window", screen);
  const RAMReference gadgets = NewNamed(kWindowClass, "gadget window", screen);
  iOrvikWindow = gadgets;
  struct Case {
    const char* name;
    RAMReference superview;
    bool withDestination;
    std::vector<std::string> events;
    bool goes;
  } cases[] = {
      {"on a place", place, true, {}, true},
      {"in a window", window, true, {"disappeared window"}, true},
      {"in the gadget window", gadgets, true, {"acted icon"}, false},
      {"without a destination", place, false, {"honk"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have left the current scene at `there`, so each one starts from `here`
    // again.
    Go(here);
    const RAMReference icon = NewIcon("icon", c.superview, c.withDestination ? there : nilObject);
    gEvents.clear();
    ObjectMethod(icon.Value(), operation_Action);
    // Going closes the windows and the scenes after what the entrance does.
    std::vector<std::string> events = gEvents;
    // When the icon goes, only as many events as the case expects are compared, so the first case
    // checks none. When it stays, the list must match exactly.
    if (c.goes) events.resize(std::min(events.size(), c.events.size()));
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(Object_DirectID(CurrentScene()), Object_DirectID(c.goes ? there : here));
    // Checked only when the icon goes, since `there` can still hold the spot an earlier case left
    // in it.
    if (c.goes) {
      EXPECT_EQ(ReadReferenceField(there, _Scene_stepBackSpot_fixedOffset_), icon);
    }
  }
}

// A touchable icon is lit for the touch and what the touch answers is unlit.
TEST_F(EntranceTest, ATouchLightsTheIconAndUnlightsWhatItAnswers) {
  const RAMReference copy = NewNamed(kTestIconClass, "copy");
  // A reference to an object that no longer exists. It is still what the touch answers, but it
  // must not be sent the unlight.
  const RAMReference gone = NewView();
  Object_Destroy(gone);
  struct Case {
    const char* name;
    bool untouchable;
    RAMReference answer;
    std::vector<std::string> events;
  } cases[] = {
      {"answering itself", false, nilObject, {"lit icon", "touched icon", "unlit icon"}},
      {"answering a copy", false, copy, {"lit icon", "touched icon", "unlit copy"}},
      {"answering an object that is gone", false, gone, {"lit icon", "touched icon"}},
      {"untouchable", true, nilObject, {"touched icon"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference icon = NewIcon("icon", place);
    gUntouchable = c.untouchable;
    // Nil in the table stands for the icon itself, which does not exist before the loop makes it.
    gTouchAnswer = c.answer.IsNil() ? icon : c.answer;
    gEvents.clear();
    // The icon passes the inherited answer on unchanged, whether it is a copy or a stale
    // reference.
    EXPECT_EQ(Ask(icon, operation_Touch), gTouchAnswer);
    EXPECT_EQ(gEvents, c.events);
  }
}

// A tap plays the touch sound unless the icon has a sound of its own (which
// the view's tap plays), then takes the icon to its destination.
TEST_F(EntranceTest, ATapPlaysTheTouchSoundUnlessTheIconHasOneAndGoesToTheDestination) {
  iTouchSound = NewNamed(kRecorderClass, "touch sound");
  // A recorder like the touch sound, so the event's name tells which of the two was played.
  const RAMReference own = NewNamed(kRecorderClass, "own sound");
  struct Case {
    const char* name;
    RAMReference sound;
    std::vector<std::string> events;
  } cases[] = {
      {"without a sound", nilObject, {"played touch sound"}},
      {"with its own sound", own, {"played own sound"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each tap ends in `there`, so the next case has to be brought back first.
    Go(here);
    const RAMReference icon = NewIcon("icon", place, there);
    WriteReferenceField(icon, _Viewable_sound_fixedOffset_, c.sound);
    gEvents.clear();
    ObjectMethod(icon.Value(), operation_Tap);
    std::vector<std::string> events = gEvents;
    // Going to the scene may record more events after the sound, so only the first one is
    // compared.
    events.resize(std::min(events.size(), c.events.size()));
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(Object_DirectID(CurrentScene()), Object_DirectID(there));
    EXPECT_EQ(ReadReferenceField(there, _Scene_stepBackSpot_fixedOffset_), icon);
  }
}

TEST_F(EntranceTest, TheDefaultReceiverIsTheHomeOrElseTheGameRoomShelf) {
  iGameRoomShelf = NewNamed(kCanContainEntrancesClass, "game room shelf");
  // Made without a home, so the first question has to fall back to the shelf.
  const RAMReference icon = NewIcon("icon");
  EXPECT_EQ(Ask(icon, operation_DefaultReceiverForSelf), iGameRoomShelf);
  SetHome(icon, place, {0, 0});
  EXPECT_EQ(Ask(icon, operation_DefaultReceiverForSelf), place);
}

// Only the place's own subviews are looked at, and only entrances among
// them; the first that leads to the destination is the answer.
TEST_F(EntranceTest, TheEntranceForADestinationIsFoundAmongDirectSubviewsOnly) {
  // Puts an icon with the right destination one level too deep, inside a plain view. The first
  // question must answer nil although such an icon exists.
  const RAMReference holder = NewView(kViewableClass, place);
  NewIcon("nested", holder, there);
  EXPECT_EQ(Ask(place, operation_FindEntranceFromDestination, there.Value()), nilObject);
  // A subview that is no entrance, which the search has to pass over.
  const RAMReference plain = NewView(kViewableClass, place);
  (void)plain;
  NewIcon("elsewhere", place, here);
  const RAMReference first = NewIcon("first", place, there);
  // Leads to the same destination as "first" but was added later, so it must not be the answer.
  NewIcon("second", place, there);
  EXPECT_EQ(Ask(place, operation_FindEntranceFromDestination, there.Value()), first);
  // A destination that no entrance leads to answers nil.
  EXPECT_EQ(Ask(place, operation_FindEntranceFromDestination, NewView().Value()), nilObject);
}

// A new entrance is a copy of the prototype icon with the destination and
// this place as its home, not yet inside the place; a nil image keeps the
// prototype's picture.
TEST_F(EntranceTest, ANewEntranceCopiesThePrototypeAndKeepsItsPictureForANilImage) {
  // Plain views serve as pictures, since only their identity is compared.
  const RAMReference picture = NewView(), otherPicture = NewView();
  iPrototypeIcon = NewIcon("prototype");
  WriteReferenceField(iPrototypeIcon, kImageOffset, picture);
  struct Case {
    const char* name;
    RAMReference image, expected;
  } cases[] = {{"nil image", nilObject, picture}, {"an image", otherPicture, otherPicture}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference icon = Ask(place, operation_CreateEntrance, there.Value(), c.image.Value());
    // Ends the test here if nothing was made, because the checks below send operations to the
    // icon.
    ASSERT_FALSE(icon.IsNil());
    // The direct IDs are compared, so a mere reference to the prototype through its indexical
    // would not pass as a copy.
    EXPECT_NE(Object_DirectID(icon), Object_DirectID(iPrototypeIcon));
    EXPECT_TRUE(Object_Implements(icon, kIconClass));
    EXPECT_EQ(Ask(icon, operation_Destination), there);
    EXPECT_EQ(Ask(icon, operation_Image), c.expected);
    EXPECT_EQ(Ask(icon, operation_NativeContainer), place);
    EXPECT_TRUE(Viewable_Superview(icon).IsNil());
  }
  // Asked after both cases: giving a copy its own image must not have changed the prototype's.
  EXPECT_EQ(ReadReferenceField(iPrototypeIcon, kImageOffset), picture);
}

TEST_F(EntranceTest, AnInstalledEntranceMovesIntoThePlaceWhichIsToldOfIt) {
  const RAMReference icon = NewIcon("icon", nilObject, there);
  ObjectMethod(place.Value(), operation_InstallInto, Arguments(icon.Value()));
  EXPECT_EQ(Viewable_Superview(icon), Object_DirectID(place));
  // The order matters: the place hears of the icon first and the icon is told of the installation
  // after that, when it is already inside.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"moved place icon", "installing icon into place"}));
}

// The fallback lands in the guaranteed place, but not a second time for a
// destination that already has an entrance there, and not at all without
// the place.
TEST_F(EntranceTest, TheFallbackInstallsIntoTheGuaranteedPlaceOnceAndNeedsThePlace) {
  const RAMReference icon = NewIcon("icon", nilObject, there);
  // iGuaranteedInstallLocation is still nil here, so this call must do nothing.
  ObjectMethod(icon.Value(), operation_InstallFallback);
  EXPECT_TRUE(Viewable_Superview(icon).IsNil());
  iGuaranteedInstallLocation = place;
  // Leads to the same destination as the icon, so the second call has to leave the icon out
  // although the place is now bound.
  NewIcon("already there", place, there);
  ObjectMethod(icon.Value(), operation_InstallFallback);
  EXPECT_TRUE(Viewable_Superview(icon).IsNil());
  // Neither call moved or announced anything, so not even a passing move into the place took
  // place.
  EXPECT_TRUE(gEvents.empty());
}

// At installation a destination scene whose step-back scene is gone is
// mended: in a window it stops being a place and steps back nowhere; in a
// scene that scene is its step-back scene and the entrance its spot.
TEST_F(EntranceTest, InstallingMendsADestinationWhoseStepBackSceneIsGone) {
  const RAMReference window = NewNamed(kWindowClass, "window", screen);
  const RAMReference gone = NewView();
  Object_Destroy(gone);
  // `back` is what the step-back field must hold afterwards. In the third case that is still the
  // stale reference, because with neither a window nor a scene around it the destination is left
  // alone.
  struct Case {
    const char* name;
    RAMReference superview;
    bool stepBackGone;
    RAMReference back;
    bool isPlace;
  } cases[] = {
      {"in a window", window, true, nilObject, false},
      {"in a scene", here, true, here, true},
      {"in neither", place, true, gone, true},
      {"step-back scene still there", window, false, here, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference destination = NewScene("destination");
    // Set beforehand, so that its clearing in the window case can be seen.
    Flag(destination, SceneFlag::kIsPlace);
    SetStepBack(destination, c.stepBackGone ? gone : here);
    // A plain view lies between the entrance and the case's superview, so the window or scene must
    // be found further up and not just as the direct superview.
    const RAMReference entrance = NewIcon("entrance", NewView(kViewableClass, c.superview), destination);
    ObjectMethod(entrance.Value(), operation_FinishInstallingSelf);
    EXPECT_EQ(ReadReferenceField(destination, _Scene_stepBackScene_fixedOffset_), c.back);
    EXPECT_EQ(Scene_Flag(destination, SceneFlag::kIsPlace), c.isPlace);
    // Converted to a string because comparing two char pointers would compare addresses. Only this
    // case makes the entrance the step-back spot.
    if (c.name == std::string("in a scene")) {
      EXPECT_EQ(ReadReferenceField(destination, _Scene_stepBackSpot_fixedOffset_), entrance);
    }
  }
}

}  // namespace
}  // namespace scene_tests
