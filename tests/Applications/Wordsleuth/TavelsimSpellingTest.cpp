// The spelling check in a headless Tavelsim on the linked image, through
// the pen's and the keyboard's whole way: characters typed into an editable
// field of the current scene, a tap on a start-spelling button, the correct
// window's coupons, its unknown word and its replace button tapped, a
// touch inside the window that keeps the spelling tool and one on the card
// behind that ends the check. The screen is pictured while the window
// shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Environments/Windows/HeadlessTavelsim.h"
#include "Applications/Wordsleuth/CheckingState.h"
#include "Applications/Wordsleuth/CorrectWindow.h"
#include "Applications/Wordsleuth/SpellingTool.h"
#include "Applications/Wordsleuth/StartSpellingButton.h"
#include "BuildingBlocks/Text/HasText.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Input/AcceptsTyping.h"
#include "Input/TouchInput.h"
#include "Platform/Host/HostEventLoop.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "ViewSystem/Controls/Button.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace headless_tavelsim;

struct PixelBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

PixelBox ContentOf(RAMReference view) {
  Box box{};
  ObjectMethod(view.Value(), operation_ContentBox, Arguments(HostWord(&box)));
  return {box.left / 256, box.top / 256, (box.right + 255) / 256, (box.bottom + 255) / 256};
}

uint32_t Send(RAMReference o, OperationNumber op, const ArgumentWords& a = Arguments()) {
  return uint32_t(ObjectMethod(o.Value(), op, a));
}
bool Same(RAMReference a, RAMReference b) {
  return !a.IsNil() && !b.IsNil() && Object_DirectID(a) == Object_DirectID(b);
}
bool OnScreen(RAMReference window) { return Same(RAMReference(Send(window, operation_Superview)), iScreen); }
RAMReference CurrentTool() { return RAMReference(uint32_t(Intrinsic(intrinsic_GetTool))); }

struct Seen {
  RAMReference first, second, readOnly, button, toolBefore;
  uint32_t touches = 0;
  // At the first stop.
  bool windowShown = false, spellingTool = false;
  std::u16string word, replacement, context, firstCoupon;
  int32_t coupons = 0;
  PixelBox window, couponBox;
  Pixels picture, before;
  // After the coupon's tap, the replace button's and the later touches.
  std::u16string replacementAfterCoupon, firstAfterReplace, secondWord, secondCoupon, replacementAfterSecond;
  PixelBox secondCouponBefore, secondCouponAfter;
  bool secondCouponHome = false, unknownCouponGone = false;
  std::u16string replacementAfterRethink;
  RAMReference stoppedIn;
  bool toolKeptInWindow = false, windowAfterBehind = true, checkAfterBehind = true, toolRestored = false;
};
Seen gSeen;

// A tap of the host mouse at the screen's pixel (the window shows the
// screen's row v in its row v + 1).
void TapAt(int32_t h, int32_t v) {
  MainLoop()->Post({Host::MessageKind::kButtonDown, 0, h, v + 1, Host::kLeftButtonFlag});
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, h, v + 1, 0});
}
void TapIn(const PixelBox& b) { TapAt((b.left + b.right) / 2, (b.top + b.bottom) / 2); }
void TypeCharacters(const char* characters) {
  for (const char* c = characters; *c != 0; ++c) MainLoop()->Post({Host::MessageKind::kCharacter, uint32_t(*c)});
}

RAMReference ReplaceButton() {
  struct Find {
    RAMReference found;
  } find;
  Viewable_EachSubview(
      iCorrection,
      [](RAMReference view, void* p) -> uint32_t {
        const RAMReference name(Send(view, operation_Name));
        if (!name.IsNil() && TextCharacters(name) == u"replace") static_cast<Find*>(p)->found = view;
        return 0;
      },
      &find);
  return find.found;
}

void TrackTheTouch(RAMReference tool, RAMReference target, RAMReference input) {
  const uint32_t touch = ++gSeen.touches;
  switch (touch) {
    case 1:  // the start-spelling button
      DispatchTouchTarget(tool, target, input);
      gSeen.windowShown = OnScreen(iCorrection);
      gSeen.spellingTool = Same(CurrentTool(), iTouchMe);
      gSeen.word = TextCharacters(iUnknownWord);
      gSeen.replacement = TextCharacters(iReplaceWord);
      gSeen.context = TextCharacters(iContextField);
      gSeen.coupons = ReadChecking(iChecking).couponCount;
      if (list_calls::Count(iCorrectionList) > 0)
        gSeen.firstCoupon = TextCharacters(RAMReference(Send(list_calls::At(iCorrectionList, 1), operation_Name)));
      gSeen.window = ContentOf(iCorrection);
      gSeen.couponBox = ContentOf(iCouponBox);
      // Once the window is drawn, the second coupon, then the first.
      TapIn(ContentOf(list_calls::At(iCorrectionList, 2)));
      return;
    case 2:  // the second coupon
      gSeen.picture = WindowPixels(MainWindow());
      gSeen.secondCoupon = TextCharacters(RAMReference(Send(list_calls::At(iCorrectionList, 2), operation_Name)));
      gSeen.secondCouponBefore = ContentOf(list_calls::At(iCorrectionList, 2));
      DispatchTouchTarget(tool, target, input);
      gSeen.replacementAfterSecond = TextCharacters(iReplaceWord);
      gSeen.secondCouponAfter = ContentOf(list_calls::At(iCorrectionList, 2));
      gSeen.secondCouponHome = Same(RAMReference(Send(list_calls::At(iCorrectionList, 2), operation_Superview)), iCouponBox);
      TapIn(ContentOf(iUnknownWord));
      return;
    case 3:  // the unknown word: back into the replacement
      DispatchTouchTarget(tool, target, input);
      gSeen.replacementAfterRethink = TextCharacters(iReplaceWord);
      gSeen.unknownCouponGone = RAMReference(Send(iUnknownCoupon, operation_Superview)).IsNil();
      TapIn(ContentOf(list_calls::At(iCorrectionList, 1)));
      return;
    case 4:  // the first coupon
      DispatchTouchTarget(tool, target, input);
      gSeen.replacementAfterCoupon = TextCharacters(iReplaceWord);
      TapIn(ContentOf(ReplaceButton()));
      return;
    case 5:  // the replace button
      DispatchTouchTarget(tool, target, input);
      gSeen.firstAfterReplace = TextCharacters(gSeen.first);
      gSeen.secondWord = TextCharacters(iUnknownWord);
      gSeen.stoppedIn = ReadChecking(iChecking).targetText;
      TapIn(ContentOf(iContextField));
      return;
    case 6:  // inside the window
      DispatchTouchTarget(tool, target, input);
      gSeen.toolKeptInWindow = Same(CurrentTool(), iTouchMe) && OnScreen(iCorrection);
      // The card behind, left of the window.
      TapAt(12, 200);
      return;
    default:  // the card behind
      DispatchTouchTarget(tool, target, input);
      gSeen.windowAfterBehind = OnScreen(iCorrection);
      gSeen.checkAfterBehind = !ReadChecking(iChecking).checkList.IsNil();
      gSeen.toolRestored = Same(CurrentTool(), gSeen.toolBefore);
      MainLoop()->Post({Host::MessageKind::kClose});
  }
}

RAMReference NewField(RAMReference superview, Dot origin, const std::u16string& text, bool editable) {
  const NewViewableParameters parameters{superview.Value(), {origin.h * 256, origin.v * 256}};
  const RAMReference field = Object_NewTransient(kTextFieldClass, HostWord(&parameters));
  Viewable_SetContentSize(field, {200 * 256, 18 * 256});
  Send(field, operation_SetTextStyle, Arguments(iBook12.Value(), uint32_t(kTextPart)));
  Send(field, system_services::kReplaceTextOperation, Arguments(NewTextOfCharacters(text).Value()));
  Send(field, operation_SetEditable, Arguments(editable ? 1u : 0u));
  Send(field, operation_DirtyShow);
  return field;
}

void TypeAndSpell() {
  {
    SimulatorEntry entry(true);
    const RAMReference scene = iCurrentScene;
    gSeen.first = NewField(scene, {-100, -130}, u"", true);
    gSeen.readOnly = NewField(scene, {-100, -108}, u"a wierd one", false);
    gSeen.second = NewField(scene, {-100, -86}, u"my wiht hat", true);
    const NewStampParameters at{0, scene.Value(), {150 * 256, -120 * 256}};
    gSeen.button = Object_NewTransient(kStartSpellingButtonClass, HostWord(&at));
    Viewable_SetContentSize(gSeen.button, {50 * 256, 20 * 256});
    WriteWordField(gSeen.button, _Viewable_viewFlags_fixedOffset_, 0x50109200);
    WriteReferenceField(gSeen.button, _Viewable_labelStyle_fixedOffset_, iBook12);
    WriteWordField(gSeen.button, _Viewable_color_fixedOffset_, 0xFFFFFFFF);
    WriteWordField(gSeen.button, _Viewable_altColor_fixedOffset_, 0xFF000000);
    Send(gSeen.button, operation_SetBorder, Arguments(iSquareButtonBorderUp.Value()));
    Object_SetName(gSeen.button, NewTextOfCharacters(u"spell"));
    Send(gSeen.button, operation_DirtyShow);
    // No introduction: this is not the device's first check.
    CheckingFields state = ReadChecking(iChecking);
    state.firstTimeEver = false;
    WriteChecking(iChecking, state);
    SetCurrentTypingTarget(gSeen.first);
    gSeen.toolBefore = CurrentTool();
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &TrackTheTouch});
  }
  TypeCharacters("I saw teh cat");
  TapIn(ContentOf(gSeen.button));
}

class TavelsimSpellingTest : public ::testing::Test {
 protected:
  TavelsimSpellingTest() { gSeen = {}; }
  ~TavelsimSpellingTest() override {
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &DispatchTouchTarget});
    gSeen = {};
  }

  Folder folder;
};

TEST_F(TavelsimSpellingTest, ATypedMisspellingIsShownCorrectedAndReplacedByTaps) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  const TavelsimStart start = HeadlessStart(folder.dir, &TypeAndSpell);
  ASSERT_EQ(RunTavelsim(start), 0);
  Picture("spelling-correct-window", gSeen.picture);
  ASSERT_EQ(gSeen.touches, 7u);

  EXPECT_TRUE(gSeen.windowShown);
  EXPECT_TRUE(gSeen.spellingTool);
  EXPECT_EQ(gSeen.word, u"teh");
  EXPECT_EQ(gSeen.replacement, u"the");
  EXPECT_EQ(gSeen.context, u"...I saw teh...");
  EXPECT_EQ(gSeen.firstCoupon, u"the");
  EXPECT_GT(gSeen.coupons, 1);

  // A tapped coupon puts its word in the replacement field and goes back
  // where it was in the box.
  EXPECT_FALSE(gSeen.secondCoupon.empty());
  EXPECT_NE(gSeen.secondCoupon, u"the");
  EXPECT_EQ(gSeen.replacementAfterSecond, gSeen.secondCoupon);
  EXPECT_TRUE(gSeen.secondCouponHome);
  EXPECT_EQ(gSeen.secondCouponAfter.left, gSeen.secondCouponBefore.left);
  EXPECT_EQ(gSeen.secondCouponAfter.top, gSeen.secondCouponBefore.top);
  // The unknown word tapped hops back into the replacement field on the
  // spare coupon, which leaves the screen again.
  EXPECT_EQ(gSeen.replacementAfterRethink, u"teh");
  EXPECT_TRUE(gSeen.unknownCouponGone);
  EXPECT_EQ(gSeen.replacementAfterCoupon, u"the");
  EXPECT_EQ(gSeen.firstAfterReplace, u"I saw the cat");
  // The read-only field is passed over; the second editable one is next.
  EXPECT_EQ(gSeen.secondWord, u"wiht");
  EXPECT_TRUE(Same(gSeen.stoppedIn, gSeen.second));

  EXPECT_TRUE(gSeen.toolKeptInWindow);
  EXPECT_FALSE(gSeen.windowAfterBehind);
  EXPECT_FALSE(gSeen.checkAfterBehind);
  EXPECT_TRUE(gSeen.toolRestored);

  // The window is drawn: ink in its coupon box and white around it.
  ASSERT_EQ(gSeen.picture.size(), size_t(kWindowWidth * kWindowHeight));
  size_t ink = 0, white = 0;
  for (int32_t v = gSeen.couponBox.top; v < gSeen.couponBox.bottom; ++v)
    for (int32_t h = gSeen.couponBox.left; h < gSeen.couponBox.right; ++h) {
      const uint32_t p = gSeen.picture[size_t(v + 1) * kWindowWidth + size_t(h)] & 0xFFFFFF;
      ink += p == 0;
      white += p == kWhite;
    }
  EXPECT_GT(ink, 50u);
  EXPECT_GT(white, ink);
}

}  // namespace
