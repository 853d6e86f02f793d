// The image's confirmation dialog end to end in a headless Tavelsim on the
// linked image: asked on the boot scene with confirmations wanted, it comes
// up over the scene, and the host mouse answers it through the pen's whole
// way (the real tools, the button's touch and action): "Yes" runs the
// operation, "No" only takes the dialog away. The screen is pictured
// before, while asking each time and after.
//
// The pixels: outside the dialog the scene stays as it was; the dialog is
// its white body inside the rounded two-pixel frame its border draws, and
// each button is a white box framed by the square border's cut-corner
// outline one pixel out, with its name inside; asking again draws the same
// pixels; once answered the scene is back pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "HeadlessTavelsim.h"
#include "SimulatorWorld.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Input/TouchInput.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/ConfirmationDialog.h"
#include "ViewSystem/Windows/Window.h"

#define TAVEL_GENERATED_HEADER "ConfirmationDialog.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace headless_tavelsim;

// A box in screen pixels.
struct PixelBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool Holds(int32_t h, int32_t v) const { return h >= left && h < right && v >= top && v < bottom; }
};

struct Seen {
  std::vector<Pixels> pictures;  // before, asked, asked again, after
  PixelBox dialog, dialogBounds, prompt, yes, no, yesLabel, noLabel;
  bool upAfterAsking = false, upAfterYes = true, upAfterNo = true;
  uint32_t firstLength = 99, secondLength = 99;  // the targets' texts once answered
  uint32_t touches = 0;
};
Seen gSeen;
RAMReference gFirst, gSecond;  // the targets: texts the operation empties

PixelBox InPixels(const Box& box) {
  return {box.left / 256, box.top / 256, (box.right + 255) / 256, (box.bottom + 255) / 256};
}
PixelBox ContentOf(RAMReference view) {
  Box box{};
  Viewable_ContentBox(view, &box);
  return InPixels(box);
}
PixelBox LabelOf(RAMReference view) {
  Box box{};
  ObjectMethod(view.Value(), operation_LabelBox, Arguments(HostWord(&box)));
  return InPixels(box);
}
RAMReference Dialog() { return Object_DirectID(iConfirmationWindow); }
RAMReference Button(uint32_t offset) { return ReadReferenceField(Dialog(), offset); }

// A tap of the host mouse at the screen's pixel (the window shows the
// screen's row v in its row v + 1).
void TapAt(int32_t h, int32_t v) {
  MainLoop()->Post({Host::MessageKind::kButtonDown, 0, h, v + 1, Host::kLeftButtonFlag});
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, h, v + 1, 0});
}
void TapCentreOf(const PixelBox& box) { TapAt((box.left + box.right) / 2, (box.top + box.bottom) / 2); }
// Where no view of the boot scene takes a tap: the name bar's name.
void TapNowhere() { TapAt(20, 8); }

void Ask(RAMReference target, const char16_t* prompt) {
  const std::u16string text(prompt);
  ObjectMethod(Dialog().Value(), operation_PerformWithConfirmationFancy,
               Arguments(NewTextFromCharacters(text.data(), uint32_t(text.size())).Value(), target.Value(),
                         operation_DeleteText.Value(), 0u, 0u, 0u, 0u));
}

void TrackTheTouch(RAMReference tool, RAMReference target, RAMReference input) {
  gSeen.pictures.push_back(WindowPixels(MainWindow()));
  switch (++gSeen.touches) {
    case 1:  // the scene as it was; then the question
      Ask(gFirst, u"Empty the first text?");
      gSeen.upAfterAsking = Window_IsOnScreen(Dialog());
      gSeen.dialog = ContentOf(Dialog());
      {
        Box bounds{};
        Viewable_BoundsBox(Dialog(), &bounds);
        gSeen.dialogBounds = InPixels(bounds);
      }
      gSeen.prompt = ContentOf(Button(_ConfirmationDialog_promptField_fixedOffset_));
      gSeen.yes = ContentOf(Button(_ConfirmationDialog_yesButton_fixedOffset_));
      gSeen.no = ContentOf(Button(_ConfirmationDialog_noButton_fixedOffset_));
      gSeen.yesLabel = LabelOf(Button(_ConfirmationDialog_yesButton_fixedOffset_));
      gSeen.noLabel = LabelOf(Button(_ConfirmationDialog_noButton_fixedOffset_));
      TapCentreOf(gSeen.yes);
      return;
    case 2:  // the tap on "Yes"
      DispatchTouchTarget(tool, target, input);
      gSeen.upAfterYes = Window_IsOnScreen(Dialog());
      gSeen.firstLength = HasText_TextLength(gFirst);
      Ask(gSecond, u"Empty the first text?");
      TapCentreOf(gSeen.no);
      return;
    case 3:  // the tap on "No"
      DispatchTouchTarget(tool, target, input);
      gSeen.upAfterNo = Window_IsOnScreen(Dialog());
      gSeen.secondLength = HasText_TextLength(gSecond);
      TapNowhere();
      return;
    default:  // the scene again
      MainLoop()->Post({Host::MessageKind::kClose});
  }
}

void AskOnTheBootScene() {
  {
    SimulatorEntry entry(true);
    System_SetHighConfirmMode(iSystem, true);
    const std::u16string first(u"first"), second(u"second");
    gFirst = NewTextFromCharacters(first.data(), uint32_t(first.size()));
    gSecond = NewTextFromCharacters(second.data(), uint32_t(second.size()));
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &TrackTheTouch});
  }
  TapNowhere();
}

Pixels::value_type At(const Pixels& pixels, int32_t h, int32_t v) {
  return pixels[size_t((v + 1) * kWindowWidth + h)] & 0xFFFFFF;
}

class LinkedImageConfirmationTest : public ::testing::Test {
 protected:
  LinkedImageConfirmationTest() { gSeen = {}; }
  ~LinkedImageConfirmationTest() override {
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &DispatchTouchTarget});
    gFirst = gSecond = nilObject;
  }

  Folder folder;
};

TEST_F(LinkedImageConfirmationTest, AQuestionOnTheBootSceneIsAnsweredByTapsOnItsButtons) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  const TavelsimStart start = headless_tavelsim::HeadlessStart(folder.dir, &AskOnTheBootScene);
  ASSERT_EQ(RunTavelsim(start), 0);
  const char* names[] = {"confirmation-before", "confirmation-asked", "confirmation-asked-again",
                         "confirmation-after"};
  for (size_t i = 0; i < gSeen.pictures.size() && i < 4; ++i) Picture(names[i], gSeen.pictures[i]);
  ASSERT_EQ(gSeen.pictures.size(), 4u);

  EXPECT_TRUE(gSeen.upAfterAsking);
  EXPECT_FALSE(gSeen.upAfterYes);
  EXPECT_EQ(gSeen.firstLength, 0u) << "yes runs the operation";
  EXPECT_FALSE(gSeen.upAfterNo);
  EXPECT_EQ(gSeen.secondLength, 6u) << "no leaves the target alone";

  const Pixels &before = gSeen.pictures[0], &asked = gSeen.pictures[1], &again = gSeen.pictures[2],
               &after = gSeen.pictures[3];
  EXPECT_EQ(asked, again) << "the same question draws the same dialog";
  EXPECT_EQ(after, before) << "answered, the scene is back as it was";

  // Outside the dialog nothing changed.
  size_t changedOutside = 0;
  for (int32_t v = 0; v < kWindowHeight - 1; ++v)
    for (int32_t h = 0; h < kWindowWidth; ++h)
      if (!gSeen.dialogBounds.Holds(h, v) && At(asked, h, v) != At(before, h, v)) ++changedOutside;
  EXPECT_EQ(changedOutside, 0u);

  // The dialog's frame, from its border's picture (7 x 7 around a 1 x 1
  // middle, symmetric): '#' black, '.' between the outline and the body
  // white, the cut corners outside it the scene's.
  const PixelBox d = gSeen.dialog;
  ASSERT_LT(d.left, d.right);
  static const char* const kCorner[] = {"..###", ".#...", "#....", "#...."};
  const int kFirstInk[] = {2, 1, 0, 0};
  size_t frameWrong = 0, bodyWrong = 0;
  for (int32_t v = d.top - 3; v < d.bottom + 3; ++v)
    for (int32_t h = d.left - 3; h < d.right + 3; ++h) {
      const uint32_t pixel = At(asked, h, v);
      const int32_t dh = h < d.left ? d.left - h : (h >= d.right ? h - d.right + 1 : 0);
      const int32_t dv = v < d.top ? d.top - v : (v >= d.bottom ? v - d.bottom + 1 : 0);
      if (dh == 0 && dv == 0) {
        // The body: white but for the prompt and the buttons in their
        // outlines.
        bool inside = gSeen.prompt.Holds(h, v);
        for (const PixelBox& b : {gSeen.yes, gSeen.no})
          inside = inside || (h >= b.left - 2 && h < b.right + 2 && v >= b.top - 2 && v < b.bottom + 2);
        if (!inside && pixel != kWhite) ++bodyWrong;
        continue;
      }
      const int r = std::min(3 - dv, 3 - dh), c = std::max(3 - dv, 3 - dh);
      if (kCorner[r][c] == '#')
        frameWrong += pixel != 0;
      else if (c > kFirstInk[r])
        frameWrong += pixel != kWhite;
      else
        frameWrong += pixel != At(before, h, v);
    }
  EXPECT_EQ(frameWrong, 0u);
  EXPECT_EQ(bodyWrong, 0u);
  size_t promptInk = 0;
  for (int32_t v = gSeen.prompt.top; v < gSeen.prompt.bottom; ++v)
    for (int32_t h = gSeen.prompt.left; h < gSeen.prompt.right; ++h) promptInk += At(asked, h, v) == 0;
  EXPECT_GT(promptInk, 40u) << "the prompt is written";

  // Each button: black, a white ring one pixel out and the square border's
  // outline a pixel further, its corners cut; its name in a white box
  // framed black inside it.
  for (const auto& [b, label] : {std::pair{gSeen.yes, gSeen.yesLabel}, std::pair{gSeen.no, gSeen.noLabel}}) {
    SCOPED_TRACE(b.left == gSeen.yes.left ? "yes" : "no");
    ASSERT_LT(label.left, label.right);
    EXPECT_TRUE(label.left >= b.left && label.right <= b.right && label.top >= b.top && label.bottom <= b.bottom);
    size_t wrong = 0, labelInk = 0, labelPaper = 0;
    for (int32_t v = b.top - 2; v < b.bottom + 2; ++v)
      for (int32_t h = b.left - 2; h < b.right + 2; ++h) {
        const uint32_t pixel = At(asked, h, v);
        const int32_t dh = h < b.left ? b.left - h : (h >= b.right ? h - b.right + 1 : 0);
        const int32_t dv = v < b.top ? b.top - v : (v >= b.bottom ? v - b.bottom + 1 : 0);
        if (label.Holds(h, v)) {
          const bool edge = h == label.left || h == label.right - 1 || v == label.top || v == label.bottom - 1;
          if (edge) wrong += pixel != 0;
          labelInk += !edge && pixel == 0;
          labelPaper += !edge && pixel == kWhite;
        } else if (dh == 0 && dv == 0) {
          wrong += pixel != 0;
        } else if (std::max(dh, dv) == 1 || (dh == 2 && dv == 2)) {
          wrong += pixel != kWhite;
        } else {
          wrong += pixel != 0;
        }
      }
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(labelInk, 8u) << "the name is written";
    EXPECT_GT(labelPaper, labelInk);
  }
}

// The image's dialog on the booted image: a long prompt grows it by whole
// steps with its buttons moved down by as much, and a second question
// while it asks comes up in a copy whose own buttons answer it.
class LinkedImageConfirmationWorldTest : public ::testing::Test {
 protected:
  LinkedImageConfirmationWorldTest() {
    PowerOnSimulatedDevice();
    System_SetHighConfirmMode(iSystem, true);
  }
  ~LinkedImageConfirmationWorldTest() override { PowerOffSimulatedDevice(); }

  static RAMReference NewText(const std::u16string& s) {
    return NewTextFromCharacters(s.data(), uint32_t(s.size()));
  }
  static void Ask(RAMReference dialog, RAMReference target, const std::u16string& prompt) {
    ObjectMethod(dialog.Value(), operation_PerformWithConfirmationFancy,
                 Arguments(NewText(prompt).Value(), target.Value(), operation_DeleteText.Value(), 0u, 0u, 0u, 0u));
  }
  static Box ContentBox(RAMReference view) {
    Box box{};
    Viewable_ContentBox(view, &box);
    return box;
  }

  SimulatorWorld world_;
};

TEST_F(LinkedImageConfirmationWorldTest, ALongPromptGrowsTheDialogByStepsAndMovesItsButtons) {
  const RAMReference dialog = Dialog();
  const RAMReference yes = Button(_ConfirmationDialog_yesButton_fixedOffset_);
  const Box dialogBefore = ContentBox(dialog), yesBefore = ContentBox(yes);
  Ask(dialog, NewText(u"x"), u"Empty this text? It is a long question, which needs three lines or more to be read whole.");
  ASSERT_TRUE(Window_IsOnScreen(dialog));
  const int32_t grown = ContentBox(dialog).bottom - dialogBefore.bottom;
  EXPECT_GT(grown, 0);
  EXPECT_EQ(grown % kConfirmationStep, 0);
  EXPECT_EQ(ContentBox(dialog).top, dialogBefore.top);
  EXPECT_EQ(ContentBox(yes).top - yesBefore.top, grown);
  ObjectMethod(dialog.Value(), operation_Hide);
  EXPECT_EQ(ContentBox(dialog).bottom, dialogBefore.bottom) << "emptied, it is as small as before";
  EXPECT_EQ(ContentBox(yes).top, yesBefore.top);
}

TEST_F(LinkedImageConfirmationWorldTest, ASecondQuestionIsAskedInACopyThatItsOwnButtonsAnswer) {
  const RAMReference dialog = Dialog();
  const RAMReference first = NewText(u"first"), second = NewText(u"second");
  Ask(dialog, first, u"Empty the first?");
  Ask(dialog, second, u"Empty the second?");
  RAMReference copy;
  for (uint32_t i = 1; i <= Viewable_Count(iScreen); ++i) {
    const RAMReference view = Viewable_At(iScreen, i);
    if (Object_DirectID(view) != dialog && Object_Implements(view, kConfirmationDialogClass)) copy = view;
  }
  ASSERT_FALSE(copy.IsNil());
  EXPECT_TRUE(Window_IsOnScreen(dialog));
  const RAMReference copiedYes = ReadReferenceField(copy, _ConfirmationDialog_yesButton_fixedOffset_);
  ASSERT_NE(Object_DirectID(copiedYes), Button(_ConfirmationDialog_yesButton_fixedOffset_));
  EXPECT_EQ(Object_DirectID(Viewable_Superview(copiedYes)), Object_DirectID(copy));
  ObjectMethod(copiedYes.Value(), operation_TapCenter);
  EXPECT_FALSE(Object_HasObject(copy.Value())) << "answered, the copy goes";
  EXPECT_EQ(HasText_TextLength(second), 0u);
  EXPECT_EQ(HasText_TextLength(first), 5u);
  EXPECT_TRUE(Window_IsOnScreen(dialog)) << "the first question is still asked";
  ObjectMethod(Button(_ConfirmationDialog_noButton_fixedOffset_).Value(), operation_TapCenter);
  EXPECT_FALSE(Window_IsOnScreen(dialog));
  EXPECT_EQ(HasText_TextLength(first), 5u);
}

}  // namespace
