// Objects leaving a window as copies and entering it: where a dropped copy
// lands (the first view under it that takes it, else the current scene),
// what a refusal on the way undoes, what the option key keeps open, and
// the free cell a window gives an object it is handed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "Underpinnings/ObjectFramework/Destroying.h"
#include "ViewSystem/Windows/Window.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "WindowWorld.h"

namespace window_tests {
namespace {

using ::testing::ElementsAre;

constexpr ClassNumber kAcceptingViewClass{1984};  // answers CanAccept as the test says
constexpr ClassNumber kAnnouncementClass{1985};
inline std::map<uint32_t, uint32_t> gAccepts;  // CanAccept's answer by direct ID (else 0)

class WindowDropTest : public WindowWorld, public ::testing::Test {
 protected:
  WindowDropTest() {
    gAccepts.clear();
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(SystemCode(19800), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("honk");
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(19801), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      const auto found = gAccepts.find(Id(s));
      return found == gAccepts.end() ? 0 : found->second;
    });
    R::RegisterSystemRoutine(SystemCode(19802), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("announce " + NameOf(s));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(19803), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("dropped " + NameOf(s));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(19804), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("moved contents " + NameOf(s) + " " + NameOf(a.words[0]));
      return 0;
    });
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{SystemCode(19800), 0});
    const uint16_t view = uint16_t(kViewableClass.Value());
    world.classes.DefineClass(
        kAcceptingViewClass,
        {.precedence = {view, 1},
         .operations = Sorted({{operation_CanAccept.Value(), kNativeMethodKind, SystemCode(19801)},
                               {operation_DroppedFromWindow.Value(), kNativeMethodKind, SystemCode(19803)},
                               {operation_MovedContents.Value(), kNativeMethodKind, SystemCode(19804)}})});
    world.SetFixedWords(kAcceptingViewClass, kViewWords);
    world.classes.DefineClass(kAnnouncementClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(operation_Announce.Value(), SystemCode(19802))}});
    world.SetFixedWords(kAnnouncementClass, 0);
    iCopySound = Named(Object_NewTransient(kSoundClass, 0), "copy");
    iCantDropThatHere = Named(Object_NewTransient(kAnnouncementClass, 0), "can't drop");
  }
  ~WindowDropTest() override {
    iCopySound = iCantDropThatHere = nilObject;
    SetCurrentScene(nilObject);
  }

  RAMReference Accepting(const std::string& name, RAMReference container, Dot offset, Dot size, uint32_t answer) {
    const RAMReference v = Named(NewView(kAcceptingViewClass, container, offset), name);
    SetSize(v, size);
    if (answer != 0) gAccepts[Id(v.Value())] = answer;
    return v;
  }
  static Dot OriginOf(RAMReference view) { return Origin(view); }
  static void SetOriginOf(RAMReference view, Dot origin) {
    ObjectMethod(view.Value(), operation_SetOrigin, Arguments(HostWord(&origin)));
  }
  static RAMReference DropACopy(RAMReference window, RAMReference item, RAMReference touch) {
    return RAMReference(uint32_t(ObjectMethod(window.Value(), operation_DropACopy, Arguments(item.Value(), touch.Value()))));
  }
  static bool Same(RAMReference a, RAMReference b) { return Object_DirectID(a) == Object_DirectID(b); }
};

TEST_F(WindowDropTest, ACopyLandsInTheFirstViewThatTakesItAndARefusalOnTheWayUndoesIt) {
  // Under the item, back to front: the screen, the scene, a shelf on it, a
  // tray on the shelf. Each case says what the tray, the shelf and the
  // scene answer; the screen takes whatever reaches it.
  struct Case {
    const char* name;
    uint32_t tray, shelf, scene;
    const char* lands;  // nil: the drop is undone
  };
  const Case cases[] = {
      {"only the scene takes it", 0, 0, 1, "scene"},
      {"the tray takes it", 1, 2, 2, "tray"},
      {"the tray does not, the shelf does", 0, 1, 0, "shelf"},
      {"nothing below the screen takes it", 0, 0, 0, "screen"},
      {"the tray refuses, the scene takes it", 2, 0, 1, nullptr},
      {"the tray refuses, the shelf would take it", 2, 1, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (Viewable_Count(screen) > 0) Viewable_Unlink(Viewable_At(screen, 1));
    gEvents.clear();
    gAccepts.clear();
    const RAMReference scene = Accepting("scene", screen, {0, 0}, {480 * P, 320 * P}, c.scene);
    SetCurrentScene(scene);
    const RAMReference shelf = Accepting("shelf", scene, {0, 0}, {200 * P, 200 * P}, c.shelf);
    const RAMReference tray = Accepting("tray", shelf, {0, 0}, {100 * P, 100 * P}, c.tray);
    const RAMReference window = NewWindow("window", {190, 110, 290, 210});
    Show(window);
    const RAMReference item = Accepting("item", window, {0, 0}, {10 * P, 10 * P}, 0);
    const Dot at = OriginOf(item);
    const RAMReference touch = Object_NewTransient(kTouchClass, 0);
    gEvents.clear();

    const RAMReference copy = DropACopy(window, item, touch);
    EXPECT_FALSE(Window_IsOnScreen(window));
    EXPECT_TRUE(Same(Viewable_Superview(item), window)) << "the original stays in the window";
    if (c.lands == nullptr) {
      EXPECT_TRUE(copy.IsNil());
      EXPECT_THAT(gEvents, ElementsAre("sound copy", "honk", "announce can't drop"));
      EXPECT_EQ(Viewable_Count(tray) + Viewable_Count(shelf) + Viewable_Count(scene), 2u) << "the copy is gone";
      EXPECT_EQ(Viewable_Count(screen), 1u);
      continue;
    }
    ASSERT_FALSE(copy.IsNil());
    EXPECT_FALSE(Same(copy, item));
    const std::string where = c.lands;
    const RAMReference lands = where == "scene" ? scene : where == "tray" ? tray : where == "shelf" ? shelf : screen;
    EXPECT_TRUE(Same(Viewable_Superview(copy), lands));
    EXPECT_EQ(OriginOf(copy).h, at.h);
    EXPECT_EQ(OriginOf(copy).v, at.v);
    EXPECT_THAT(gEvents, ElementsAre("sound copy", "dropped ?"));
  }
}

TEST_F(WindowDropTest, WithTheOptionKeyTheWindowStaysOpenAndACopyOutsideItsDestinationGoesToItsOrigin) {
  // Nothing lies under the item, so the copy falls back to the current
  // scene; the scene lies away from it, so the copy is put at the scene's
  // origin. The item then moves over the shelf, which takes the next copy.
  const RAMReference scene = Accepting("scene", screen, {-100 * P, -80 * P}, {40 * P, 40 * P}, 0);
  SetCurrentScene(scene);
  const RAMReference shelf = Accepting("shelf", screen, {0, 100 * P}, {100 * P, 100 * P}, 1);
  const RAMReference window = NewWindow("window", {300, 140, 400, 200});
  Show(window);
  const RAMReference item = Accepting("item", window, {0, 0}, {10 * P, 10 * P}, 0);
  const RAMReference touch = Object_NewTransient(kTouchClass, 0);
  gOptionKey = true;

  const RAMReference first = DropACopy(window, item, touch);
  ASSERT_FALSE(first.IsNil());
  EXPECT_TRUE(Window_IsOnScreen(window));
  EXPECT_TRUE(Same(Viewable_Superview(first), scene));
  EXPECT_EQ(OriginOf(first).h, OriginOf(scene).h);
  EXPECT_EQ(OriginOf(first).v, OriginOf(scene).v);

  SetOriginOf(item, {OriginOf(shelf).h, OriginOf(shelf).v});
  ObjectMethod(window.Value(), operation_BringToFront, Arguments());
  const RAMReference second = DropACopy(window, item, touch);
  ASSERT_FALSE(second.IsNil());
  EXPECT_TRUE(Window_IsOnScreen(window));
  EXPECT_TRUE(Same(Viewable_Superview(second), shelf));
  EXPECT_EQ(OriginOf(second).h, OriginOf(shelf).h);
}

TEST_F(WindowDropTest, AnObjectHandedToAWindowTakesTheFirstFreeCell) {
  const RAMReference window = Accepting("window", screen, {0, 0}, {240 * P, 100 * P}, 0);
  Box content{};
  content = ContentBox(window);
  // The first cell (60 x 32 pixels in from the top-left corner) is taken.
  const RAMReference taken = Accepting("taken", window, {0, 0}, {8 * P, 8 * P}, 0);
  SetOriginOf(taken, {content.left + 15360, content.top + 8192});
  const RAMReference morsel = Accepting("morsel", screen, {100 * P, 100 * P}, {8 * P, 8 * P}, 0);
  Viewable_Unlink(morsel);
  gEvents.clear();

  Window_AcceptMorsel(window, morsel);
  EXPECT_TRUE(Same(Viewable_Superview(morsel), window));
  EXPECT_EQ(OriginOf(morsel).h, content.left + 2 * 15360);
  EXPECT_EQ(OriginOf(morsel).v, content.top + 8192);
  EXPECT_THAT(gEvents, ElementsAre("moved contents window morsel"));
}

}  // namespace
}  // namespace window_tests
