// A button in the running Tavelsim, end to end: a standard square action
// button on the screen view, aimed at a text field's DeleteSelection, is
// pressed and released through the window's mouse (pen, input queue, user
// actor, hit test, tool, Touch). While the pen is down it is lit (the
// window's pixels read between the press and the release). Lifted inside,
// its action runs once and deletes the field's selected text; dragged out
// before the lift, nothing runs. Either way it ends unlit, drawn from the
// image's standard picture as before the press.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/HostTick.h"
#include "HeadlessTavelsim.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Input/AcceptsTyping.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Controls/ActionButtons.h"
#include "ViewSystem/Controls/Button.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "TextField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SimpleActionButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
using namespace headless_tavelsim;

Pixels WindowPixels() { return headless_tavelsim::WindowPixels(MainWindow()); }

// Where the pen is lifted, as pixels from the button's content box's
// top left.
struct Lift {
  const char* name;
  int32_t h, v;
  std::u16string text;  // the field's text afterwards
  uint32_t actions;      // how often the button's action ran
};

struct Seen {
  Pixels drawn, after;  // the window before the press and after the release
  Pixels down;          // the window at the first poll of the pen, still down
  Box button{}, field{};
  Box pressed{};  // the button's border box while lit (the pressed border)
  std::u16string text;
  bool lit = true;
  bool litWhileDown = false;
  uint32_t polls = 0, actions = 0;
};
Seen gSeen;
const Lift* gLift = nullptr;

std::u16string TextOf(RAMReference field) {
  std::u16string s;
  for (uint32_t i = 0; i < HasText_TextLength(field); ++i)
    s += char16_t(ObjectMethod(field.Value(), operation_CharacterAfter, Arguments(i)));
  return s;
}

RAMReference gField, gButton;

// The system's own routines, watched: the pen's poll and the button's
// action each call through to what the image binds them to.
struct Watched {
  const char* name;
  NativeRoutine watcher;
  CodeWord code{};
  NativeRoutine saved = nullptr;
};
Watched gDone{"WindowsMouseInput_Done", nullptr}, gAction{"SimpleActionButton_Action", nullptr};

ArgumentWord WatchThePoll(ArgumentWord self, const ArgumentWords& arguments, uint32_t count) {
  if (gSeen.polls++ == 0) {
    // A bordered button keeps its lit state in the view's flag and answers
    // Highlighted false; while it tracks it is the current button.
    gSeen.litWhileDown = (Viewable_ViewFlags(gButton) & view_flags::kHighlighted) != 0 &&
                         Object_DirectID(iCurrentButton) == Object_DirectID(gButton);
    Viewable_BorderBox(gButton, &gSeen.pressed);
    gSeen.down = headless_tavelsim::WindowPixels(MainWindow());
  }
  return gDone.saved(self, arguments, count);
}

ArgumentWord CountTheAction(ArgumentWord self, const ArgumentWords& arguments, uint32_t count) {
  ++gSeen.actions;
  return gAction.saved(self, arguments, count);
}

void Watch(Watched& w, NativeRoutine watcher) {
  w.code = NativeCodeTable::RoutineNames().at(w.name);
  w.saved = NativeCodeTable::Routine(w.code);
  NativeCodeTable::RegisterSystemRoutine(w.code, nullptr);
  NativeCodeTable::RegisterSystemRoutine(w.code, watcher);
}

void Unwatch(Watched& w) {
  NativeCodeTable::RegisterSystemRoutine(w.code, nullptr);
  NativeCodeTable::RegisterSystemRoutine(w.code, w.saved);
}

void PutTheButtonOnTheScreenAndPressIt() {
  {
    SimulatorEntry entry(true);
    const NewViewableParameters fieldAt{iScreen.Value(), {Px(-60), Px(-110)}};
    gField = Object_NewTransient(kTextFieldClass, HostWord(&fieldAt));
    Viewable_SetContentSize(gField, {Px(140), Px(20)});
    ObjectMethod(gField.Value(), operation_SetFieldFlags, Arguments(2u));
    ObjectMethod(gField.Value(), operation_SetTextStyle, Arguments(iBook12.Value(), uint32_t(kTextPart)));
    const std::u16string hello = u"Hello world";
    ObjectMethod(gField.Value(), system_services::kReplaceTextOperation,
                 Arguments(NewTextFromCharacters(hello.data(), uint32_t(hello.size())).Value()));
    ObjectMethod(gField.Value(), operation_DirtyShow);
    SetCurrentTypingTarget(gField);
    const TextRange hello6{0, 6};
    ObjectMethod(gField.Value(), operation_SelectTextRange, Arguments(HostWord(&hello6)));
    Viewable_ContentBox(gField, &gSeen.field);

    // The standard square button, its origin (the screen's origin is its
    // centre) half a pixel down so that its 43 rows lie on whole pixels.
    const NewStampParameters buttonAt{0, iScreen.Value(), {Px(60), Px(40) + 128}};
    gButton = Object_NewTransient(kSimpleActionButtonClass, HostWord(&buttonAt));
    Viewable_SetContentSize(gButton, kSquareButtonSize);
    ObjectMethod(gButton.Value(), operation_SetBorder, Arguments(iSquareButtonBorderUp.Value()));
    WriteWordField(gButton, _Viewable_color_fixedOffset_, kStandardButtonColour);
    ObjectMethod(gButton.Value(), operation_SetTarget, Arguments(gField.Value()));
    WriteWordField(gButton, _SimpleActionButton_selector_fixedOffset_, operation_DeleteSelection.Value());
    ObjectMethod(gButton.Value(), operation_DirtyShow);
    Viewable_ContentBox(gButton, &gSeen.button);
  }
  HandleInputs();
  gSeen.drawn = WindowPixels();

  // The screen's row r is the window's r + 1. The press runs the system at
  // once, which takes the moves and the release from the window's messages
  // while the button tracks the pen.
  const int32_t h = gSeen.button.left / 256 + 10, v = gSeen.button.top / 256 + 10 + 1;
  const int32_t liftH = gSeen.button.left / 256 + gLift->h, liftV = gSeen.button.top / 256 + gLift->v + 1;
  MainLoop()->Post({Host::MessageKind::kMouseMove, 0, liftH, liftV, Host::kLeftButtonFlag});
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, liftH, liftV, 0});
  Watch(gDone, &WatchThePoll);
  Watch(gAction, &CountTheAction);
  WindowButtonDown(h, v, Host::kLeftButtonFlag);
  HandleInputs();
  Unwatch(gDone);
  Unwatch(gAction);
  {
    SimulatorEntry entry(true);
    gSeen.text = TextOf(gField);
    gSeen.lit = (ObjectMethod(gButton.Value(), operation_Highlighted) & 0xFF) != 0;
  }
  gSeen.after = WindowPixels();
  MainLoop()->Post({Host::MessageKind::kClose});
}

class TavelsimButtonTest : public headless_tavelsim::Folder, public ::testing::Test {
 protected:
  TavelsimButtonTest() { gSeen = {}; }
  ~TavelsimButtonTest() override { gField = gButton = nilObject; }
};

bool Inside(const Box& b, int32_t h, int32_t v) {
  return h >= b.left / 256 && h < b.right / 256 && v >= b.top / 256 && v < b.bottom / 256;
}

TEST_F(TavelsimButtonTest, AButtonActsWhenThePenIsLiftedInsideItAndNotWhenDraggedOut) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  const Lift lifts[] = {
      {"lifted inside", 30, 20, u"world", 1},
      {"dragged out first", 30, 80, u"Hello world", 0},
  };
  for (const Lift& lift : lifts) {
    SCOPED_TRACE(lift.name);
    gSeen = {};
    gLift = &lift;
    fs::remove_all(dir / "registry");
    const TavelsimStart start = headless_tavelsim::HeadlessStart(dir, &PutTheButtonOnTheScreenAndPressIt);
    ASSERT_EQ(RunTavelsim(start), 0);
    const std::string name = std::string("tavelsim-button-") + (lift.text.size() < 11 ? "acted" : "dragged-out");
    Picture(name, gSeen.after);
    Picture(name + "-pen-down", gSeen.down);

    EXPECT_EQ(gSeen.text, lift.text);
    EXPECT_EQ(gSeen.actions, lift.actions);
    EXPECT_TRUE(gSeen.litWhileDown);
    EXPECT_GT(gSeen.polls, 1u) << "the pen was polled while down and again when lifted";
    EXPECT_FALSE(gSeen.lit);
    ASSERT_EQ(gSeen.after.size(), size_t(480 * 320));
    ASSERT_EQ(gSeen.down.size(), size_t(480 * 320));

    // While the pen was down the button showed lit: the pixels within its
    // pressed border differed from the unlit picture, and nothing outside
    // had changed.
    size_t litChanged = 0, outsideChanged = 0;
    for (int32_t v = 0; v < 319; ++v)
      for (int32_t h = 0; h < 480; ++h) {
        const size_t at = size_t(v + 1) * 480 + size_t(h);
        (Inside(gSeen.pressed, h, v) ? litChanged : outsideChanged) += gSeen.down[at] != gSeen.drawn[at];
      }
    EXPECT_GT(litChanged, 100u);
    EXPECT_EQ(outsideChanged, 0u);

    // The button is its standard picture, unlit, as before the press: black
    // and white and some of each.
    size_t black = 0, white = 0, changed = 0;
    for (int32_t v = 0; v < 319; ++v)
      for (int32_t h = 0; h < 480; ++h) {
        if (!Inside(gSeen.button, h, v)) continue;
        const size_t at = size_t(v + 1) * 480 + size_t(h);
        black += gSeen.after[at] == 0;
        white += gSeen.after[at] == kWhite;
        changed += gSeen.after[at] != gSeen.drawn[at];
      }
    EXPECT_EQ(changed, 0u);
    EXPECT_GT(black, 100u);
    EXPECT_GT(white, 100u);

    // Outside the field and the button nothing moved.
    size_t elsewhere = 0;
    for (int32_t v = 0; v < 319; ++v)
      for (int32_t h = 0; h < 480; ++h) {
        if (Inside(gSeen.button, h, v)) continue;
        if (h >= gSeen.field.left / 256 - 4 && h < gSeen.field.right / 256 + 4 && v >= gSeen.field.top / 256 - 4 &&
            v < gSeen.field.bottom / 256 + 4)
          continue;
        const size_t at = size_t(v + 1) * 480 + size_t(h);
        elsewhere += gSeen.after[at] != gSeen.drawn[at];
      }
    EXPECT_EQ(elsewhere, 0u);

    // The field's pixels changed exactly when its text did.
    size_t fieldChanged = 0;
    for (int32_t v = 0; v < 319; ++v)
      for (int32_t h = 0; h < 480; ++h) {
        if (!Inside(gSeen.field, h, v)) continue;
        const size_t at = size_t(v + 1) * 480 + size_t(h);
        fieldChanged += gSeen.after[at] != gSeen.drawn[at];
      }
    EXPECT_EQ(fieldChanged > 0, lift.text != u"Hello world");
  }
}

}  // namespace
