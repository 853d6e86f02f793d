// The stamp cabinet: where its drawers lie as a table of dots and boxes,
// and on the booted linked image the system's cabinet opening drawers by
// touch, moving stamps between its window and the drawers' lists, taking
// package banks and losing them again, and drawn pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "MapPixels.h"
#include "Platform/Board/TouchConverter.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ControlBar/Drawers.h"
#include "ViewSystem/ControlBar/DrawersGeometry.h"
#include "ViewSystem/Scenes/SceneAdditions.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Drawers.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StampBank.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace drawers_geometry;

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

// The system's cabinet: 123 by 196 pixels, five drawers 24 pixels tall,
// margins of 4 pixels at the sides, 20 above and 24 below, the open drawer
// 11 pixels narrower on each side and 6 lower; one-pixel drawer frames,
// the open one with a two-pixel lip below.
CabinetLayout SystemCabinet(uint32_t count = 5) {
  return {{0, 0, Px(123), Px(196)}, count, 6144, 1024, 5120, 6144, {2816, 1536},
          {256, 256, 256, 256},     {256, 256, 256, 512}};
}

TEST(DrawersGeometryTest, EachDrawerTakesOneStepOfTheAreaBetweenTheMargins) {
  EXPECT_EQ(DrawerStep(SystemCabinet()), 7782) << "38,912 units over 5 drawers";
  EXPECT_EQ(DrawerStep(SystemCabinet(0)), 0);
  struct Case {
    int32_t v;
    uint32_t drawer;
  };
  const Case cases[] = {{5120, 1},           {5120 + 7781, 1}, {5120 + 7782, 2}, {5120 + 4 * 7782, 5},
                        {5120 + 5 * 7782, 0}, {Px(196) - 1, 0},
                        // A dot in the top margin less than a step above the
                        // first drawer counts towards it (the division
                        // truncates towards zero); one a step higher does not.
                        {0, 1},              {5120 - 7782 - 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(DrawerAt(SystemCabinet(), {Px(60), c.v}), c.drawer) << c.v;
    EXPECT_EQ(TouchedDrawer(SystemCabinet(), {Px(60), c.v}), c.v >= 0 && c.v < Px(196) ? c.drawer : 0u) << c.v;
  }
  // A touch beside the cabinet is on no drawer, whatever its height.
  EXPECT_EQ(TouchedDrawer(SystemCabinet(), {Px(123), 5120}), 0u);
  EXPECT_EQ(TouchedDrawer(SystemCabinet(), {-1, 5120}), 0u);
  // No drawers: nothing is under any dot.
  EXPECT_EQ(DrawerAt(SystemCabinet(0), {Px(60), 5120}), 0u);
  // One drawer in a tall cabinet: a step past 32,767 units still maps (its
  // low sixteen bits would be negative).
  CabinetLayout tall = SystemCabinet(1);
  tall.content.bottom = Px(300);
  ASSERT_GT(DrawerStep(tall), 32767);
  EXPECT_EQ(DrawerAt(tall, {Px(60), 5120 + 35000}), 1u);
}

TEST(DrawersGeometryTest, FacesAndTouchHighlightsOfClosedAndOpenDrawers) {
  const CabinetLayout c = SystemCabinet();
  // Drawer 2's band starts a step below the area's top, inside its frame.
  EXPECT_EQ(ClosedFace(c, 2), (Box{1280, 5120 + 7782 + 256, Px(123) - 1280, 5120 + 7782 + 6144 - 256}));
  EXPECT_EQ(OpenFace(c, 2),
            (Box{1280 + 2816, 5120 + 7782 + 256 + 1536, Px(123) - 1280 - 2816, 5120 + 7782 + 6144 - 256 + 1536}));
  // The closed highlight: the band less the margins and a pixel off its
  // right end, then a pixel in all round.
  EXPECT_EQ(TouchHighlight(c, 2, false), (Box{1280, 12902 + 256, Px(123) - 1024 - 512, 12902 + 6144 - 512}));
  // The open one: pushed down, in by the open offset and by the difference
  // of the frames' sides, then a pixel in all round.
  EXPECT_EQ(TouchHighlight(c, 2, true),
            (Box{1024 + 2816 + 256, 12902 + 1536 + 256, Px(123) - 1024 - 2816 - 256, 12902 + 6144 - 512 + 1536}));
  // The open drawer narrower than the cabinet leaves the bounds the
  // cabinet's; a wider one would reach out on both sides.
  EXPECT_EQ(ReachOfDrawers(c), (Box{1024 + 2816, 0, Px(123) - 1024 - 2816, Px(196)}));
  CabinetLayout wide = c;
  wide.openOffset.h = -2816;
  EXPECT_EQ(ReachOfDrawers(wide), (Box{1024 - 2816, 0, Px(123) - 1024 + 2816, Px(196)}));
}

// The scripted pen: sample 0 is where the touch starts; each Done moves on
// to the next and says whether it is the last. The cabinet's highlighted
// drawer is noted at every Done.
std::vector<Dot> gPen;
size_t gPenAt = 0;
std::vector<uint32_t> gHighlights;
RAMReference gCabinet;

class LinkedImageStampDrawersTest : public ::testing::Test {
 protected:
  LinkedImageStampDrawersTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageStampDrawersTest() override { PowerOffSimulatedDevice(); }
  void SetUp() override {
    ASSERT_TRUE(Object_Implements(Cabinet(), kDrawersClass));
    gCabinet = Cabinet();
  }

  static RAMReference Cabinet() { return Object_DirectID(iStampDrawers); }
  static uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
    return uint32_t(ObjectMethod(object.Value(), operation, arguments));
  }
  static RAMReference At(RAMReference list, uint32_t k) { return RAMReference(Send(list, operation_At, Arguments(k))); }
  static uint32_t Count(RAMReference list) { return Send(list, operation_Count); }
  static RAMReference Banks() { return ReadReferenceField(Cabinet(), _Drawers_contentList_fixedOffset_); }
  static RAMReference Names() { return ReadReferenceField(Cabinet(), _Drawers_nameList_fixedOffset_); }
  static RAMReference Drawer(uint32_t k, uint32_t bank = 1) { return At(At(Banks(), bank), k); }
  static std::u16string Line(RAMReference text, uint32_t k) {
    return TextCharacters(RAMReference(Send(text, operation_CopyLine, Arguments(k))));
  }
  static RAMReference Text(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }
  static RAMReference NewView(RAMReference superview) {
    const NewViewableParameters parameters{superview.Value(), {0, 0}};
    const RAMReference view = Object_NewTransient(kViewableClass, HostWord(&parameters));
    Viewable_SetContentSize(view, {Px(20), Px(20)});
    WriteWordField(view, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(view) | view_flags::kVisible);
    return view;
  }
  // The cabinet on screen in a window of its own, its content at (10, 10).
  void ShowCabinet() {
    container_ = NewView(nilObject);
    Viewable_SetContentSize(container_, {Px(300), Px(220)});
    Viewable_SwitchContainer(container_, iScreen);
    ASSERT_TRUE(Viewable_OnScreen(container_));
    Viewable_SwitchContainer(Cabinet(), container_);
    Box content{};
    Viewable_ContentBox(Cabinet(), &content);
    Dot origin{};
    Viewable_Origin(Cabinet(), &origin);
    Viewable_SetOrigin(Cabinet(), {origin.h + Px(10) - content.left, origin.v + Px(10) - content.top});
    ASSERT_TRUE(Viewable_OnScreen(Cabinet()));
  }
  static uint32_t ShownStamps(RAMReference container) { return Viewable_Count(container) - 1; }
  static Dot DrawerMiddle(uint32_t k) {
    Box content{};
    Viewable_ContentBox(Cabinet(), &content);
    return {content.left + Px(60), content.top + 5120 + int32_t(k - 1) * 7782 + 3072};
  }

  SimulatorWorld world_;
  RAMReference container_;
};

TEST_F(LinkedImageStampDrawersTest, TheSystemsCabinetHasOneBankOfFiveDrawersTheLastNamedLocal) {
  EXPECT_EQ(Count(Banks()), 1u);
  EXPECT_EQ(Intrinsic(intrinsic_NumberOfDrawers, Cabinet().Value()), 5u);
  EXPECT_EQ(RAMReference(Intrinsic(intrinsic_GetCurrentList, Cabinet().Value())), At(Banks(), 1));
  EXPECT_EQ(Send(Cabinet(), operation_Index), 1u);
  EXPECT_EQ(Send(Cabinet(), operation_ActiveDrawer), 0u);
  Box content{};
  Viewable_ContentBox(Cabinet(), &content);
  EXPECT_EQ(content.right - content.left, Px(123));
  EXPECT_EQ(content.bottom - content.top, Px(196));
  for (uint32_t k = 1; k <= 4; ++k) EXPECT_EQ(Line(At(Names(), 1), k), u"") << k;
  EXPECT_EQ(Line(At(Names(), 1), 5), u"local");
  // A bank a package installs goes to the cabinet.
  const RAMReference bank = Object_NewTransient(kStampBankClass, 0);
  EXPECT_EQ(Object_DirectID(RAMReference(Send(bank, operation_DefaultReceiverForSelf))), Cabinet());
}

TEST_F(LinkedImageStampDrawersTest, OpeningADrawerStoresTheShownStampsInTheOpenOneAndShowsItsOwn) {
  ShowCabinet();
  const RAMReference a = NewView(nilObject), b = NewView(nilObject);
  Send(Drawer(2), operation_AddLast, Arguments(a.Value()));
  Send(Drawer(2), operation_AddLast, Arguments(b.Value()));
  Send(Cabinet(), operation_SetActiveDrawer, Arguments(2u));
  EXPECT_EQ(Viewable_Superview(a), container_);
  EXPECT_EQ(Viewable_Superview(b), container_);
  EXPECT_EQ(ShownStamps(container_), 2u);
  // A stamp dropped into the window belongs to the open drawer once another
  // drawer opens.
  const RAMReference c = NewView(container_);
  Send(Cabinet(), operation_SetActiveDrawer, Arguments(3u));
  EXPECT_EQ(Count(Drawer(2)), 3u);
  EXPECT_EQ(ShownStamps(container_), 0u);
  for (RAMReference stamp : {a, b, c}) EXPECT_TRUE(Viewable_Superview(stamp).IsNil());
  EXPECT_EQ(Viewable_Superview(Cabinet()), container_) << "the cabinet itself is no stamp";
  // A stamp destroyed while stored is dropped when its drawer shows again.
  Object_Destroy(b);
  Send(Cabinet(), operation_SetActiveDrawer, Arguments(2u));
  EXPECT_EQ(Count(Drawer(2)), 2u);
  EXPECT_EQ(ShownStamps(container_), 2u);
  // Another bank opens at its first drawer.
  Send(Cabinet(), operation_SetIndex, Arguments(1u));
  EXPECT_EQ(Send(Cabinet(), operation_ActiveDrawer), 2u) << "the same bank changes nothing";
  // Hiding stores the shown stamps.
  Send(Cabinet(), operation_AboutToHide);
  EXPECT_EQ(ShownStamps(container_), 0u);
  EXPECT_EQ(Count(Drawer(2)), 2u);
}

TEST_F(LinkedImageStampDrawersTest, ShowingOpensTheDefaultDrawerUnlessTheOptionKeyKeepsTheOpenOne) {
  ShowCabinet();
  const RAMReference a = NewView(nilObject);
  Send(Drawer(3), operation_AddLast, Arguments(a.Value()));
  Send(Cabinet(), operation_SetActiveDrawer, Arguments(3u));
  Send(Cabinet(), operation_AboutToHide);
  ASSERT_TRUE(Viewable_Superview(a).IsNil());
  // Shown again, the cabinet opens at its default: drawer 1 of bank 1,
  // the scene having no stamps of its own.
  Send(Cabinet(), operation_AboutToShow);
  EXPECT_EQ(Send(Cabinet(), operation_ActiveDrawer), 1u);
  EXPECT_EQ(Line(At(Names(), 1), 5), u"local");
  // With the option key down the drawer open before stays open.
  Send(Cabinet(), operation_SetActiveDrawer, Arguments(3u));
  Send(Cabinet(), operation_AboutToHide);
  Board::SetHardwareOptionButton(true);
  Send(Cabinet(), operation_AboutToShow);
  Board::SetHardwareOptionButton(false);
  EXPECT_EQ(Send(Cabinet(), operation_ActiveDrawer), 3u);
  EXPECT_EQ(Viewable_Superview(a), container_);
}

TEST_F(LinkedImageStampDrawersTest, ATouchOpensTheDrawerItIsReleasedOnAndNothingElse) {
  ShowCabinet();
  const CodeWord done = NativeCodeTable::RoutineNames().at("Input_Done");
  const CodeWord latest = NativeCodeTable::RoutineNames().at("TouchInput_LatestPoint");
  const NativeRoutine savedDone = NativeCodeTable::Routine(done), savedLatest = NativeCodeTable::Routine(latest);
  NativeCodeTable::RegisterSystemRoutine(done, nullptr);
  NativeCodeTable::RegisterSystemRoutine(done, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    gHighlights.push_back(Drawers_HighlightIndex(gCabinet));
    if (gPenAt + 1 < gPen.size()) ++gPenAt;
    return gPenAt + 1 == gPen.size() ? 1 : 0;
  });
  NativeCodeTable::RegisterSystemRoutine(latest, nullptr);
  NativeCodeTable::RegisterSystemRoutine(latest, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = gPen[gPenAt];
    return 0;
  });
  struct Case {
    const char* name;
    uint32_t openBefore;
    std::vector<uint32_t> drawers;  // 0: off the cabinet, to its right
    std::vector<uint32_t> lit;
    uint32_t openAfter;
  } cases[] = {
      {"released on another drawer", 1, {2, 4, 3}, {0, 2, 4}, 3},
      {"released on the open drawer", 3, {2, 3}, {0, 2}, 3},
      {"released outside every drawer", 2, {4, 0}, {0, 4}, 2},
  };
  const RAMReference stamp = NewView(nilObject);
  Send(Drawer(3), operation_AddLast, Arguments(stamp.Value()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Send(Cabinet(), operation_SetActiveDrawer, Arguments(c.openBefore));
    gPen.clear();
    gHighlights.clear();
    gPenAt = 0;
    Box content{};
    Viewable_ContentBox(Cabinet(), &content);
    for (uint32_t d : c.drawers) gPen.push_back(d == 0 ? Dot{content.right + Px(5), DrawerMiddle(2).v} : DrawerMiddle(d));
    gPen.insert(gPen.begin(), gPen.front());
    const TouchInputParameters parameters{0, gPen.front(), 0, 0};
    const RAMReference input = Object_NewTransient(kTouchInputClass, HostWord(&parameters));
    EXPECT_EQ(RAMReference(Send(Cabinet(), operation_Touch, Arguments(input.Value()))), Cabinet());
    EXPECT_EQ(gHighlights, c.lit);
    EXPECT_EQ(Send(Cabinet(), operation_ActiveDrawer), c.openAfter);
    EXPECT_EQ(Drawers_HighlightIndex(Cabinet()), 0u);
    EXPECT_FALSE(Viewable_Highlighted(Cabinet()));
    EXPECT_EQ(Viewable_Superview(stamp) == container_, c.openAfter == 3);
  }
  NativeCodeTable::RegisterSystemRoutine(done, nullptr);
  NativeCodeTable::RegisterSystemRoutine(done, savedDone);
  NativeCodeTable::RegisterSystemRoutine(latest, nullptr);
  NativeCodeTable::RegisterSystemRoutine(latest, savedLatest);
}

TEST_F(LinkedImageStampDrawersTest, PackageBanksReplaceTheMainDrawersButTheScenesOrJoinAndLeaveAsBanks) {
  ShowCabinet();
  Send(Cabinet(), operation_SetActiveDrawer, Arguments(1u));
  const auto newBank = [](bool replace, const std::u16string& names, uint32_t drawers) {
    const RAMReference bank = Object_NewTransient(kStampBankClass, 0);
    for (uint32_t k = 0; k < drawers; ++k)
      ObjectMethod(bank.Value(), operation_AddLast, Arguments(ObjectList_NewList().Value()));
    WriteBitField(bank, TAVEL_BIT_FIELD(_StampBank_replaceMainBank_fixedOffset_), replace ? 1 : 0);
    WriteReferenceField(bank, _StampBank_drawerNames_fixedOffset_, Text(names));
    return bank;
  };
  const RAMReference oldLast = Drawer(5);
  const RAMReference replacing = newBank(true, u"Shapes\nPeople\nThings\nSigns\nNever", 5);
  const RAMReference shape = NewView(nilObject);
  Send(At(replacing, 1), operation_AddLast, Arguments(shape.Value()));
  Send(Cabinet(), operation_InstallInto, Arguments(replacing.Value()));
  EXPECT_EQ(Count(Banks()), 1u);
  for (uint32_t k = 1; k <= 4; ++k) EXPECT_EQ(Drawer(k), At(replacing, k)) << k;
  EXPECT_EQ(Drawer(5), oldLast) << "the scene's drawer stays";
  EXPECT_EQ(Line(At(Names(), 1), 1), u"Shapes");
  EXPECT_EQ(Line(At(Names(), 1), 4), u"Signs");
  EXPECT_EQ(Line(At(Names(), 1), 5), u"local");
  EXPECT_EQ(Viewable_Superview(shape), container_) << "the open drawer's new stamps show at once";

  // Another bank is added after the main one; while it is current its
  // package goes, and the next MakeActive falls back to the default bank
  // and drawer before the bank's entries are removed.
  const RAMReference added = newBank(false, u"Extra\nMore", 2);
  Send(Cabinet(), operation_InstallInto, Arguments(added.Value()));
  ASSERT_EQ(Count(Banks()), 2u);
  EXPECT_EQ(Line(At(Names(), 2), 2), u"More");
  Send(Cabinet(), operation_SetIndex, Arguments(2u));
  EXPECT_EQ(Send(Cabinet(), operation_ActiveDrawer), 1u);
  Send(Banks(), operation_ReplaceAt, Arguments(2u, 0u));
  const uint32_t waiting = Count(iMakeActiveList);
  Send(Cabinet(), operation_MakeValid);
  EXPECT_EQ(Count(iMakeActiveList), waiting + 1);
  Send(Cabinet(), operation_MakeActive);
  EXPECT_EQ(Count(Banks()), 1u);
  EXPECT_EQ(Count(Names()), 1u);
  EXPECT_EQ(Send(Cabinet(), operation_Index), 1u);
  EXPECT_EQ(Send(Cabinet(), operation_ActiveDrawer), 1u);
  Send(iMakeActiveList, operation_Remove, Arguments(Cabinet().Value()));

  // A text dropped on a drawer renames it; a dot on no drawer does nothing.
  const Dot onFour = DrawerMiddle(4);
  Drawers_ApplyText(Cabinet(), Text(u"Frames"), onFour);
  EXPECT_EQ(Line(At(Names(), 1), 4), u"Frames");
  Drawers_ApplyText(Cabinet(), Text(u"Lost"), {onFour.h, onFour.v + Px(200)});
  EXPECT_EQ(Line(At(Names(), 1), 5), u"local");
}

// Every pixel of the cabinet drawn alone into a map of its size, with
// drawer 2 open and drawer 4 lit, against rectangles written out from the
// cabinet's numbers (the bottom margin made 26 pixels, so that each drawer
// starts a whole 30 pixels below the one above): the body's two-pixel
// frame, each closed drawer's one-pixel frame 24 pixels tall with its
// knobs ten pixels in, the open drawer 11 pixels narrower each side and 6
// lower with its two-pixel lip and knobs shifted out by 11, drawer 4's
// face inverted. Drawer 5's name is checked for ink centred on its face.
TEST_F(LinkedImageStampDrawersTest, TheCabinetDrawsItsBodyDrawersKnobsAndTheLitDrawerExactly) {
  constexpr int32_t kWidth = 123, kHeight = 196;
  const RAMReference savedCanvas = CurrentCanvas(), savedClip = SetCurrentClip(nilObject);
  const uint32_t savedBottom = ReadWordField(Cabinet(), _Drawers_bottomMargin_fixedOffset_);
  WriteWordField(Cabinet(), _Drawers_bottomMargin_fixedOffset_, uint32_t(Px(26)));
  WriteWordField(Cabinet(), _Drawers_activeDrawer_fixedOffset_, 2);
  WriteWordField(Cabinet(), _Drawers_highlightIndex_fixedOffset_, 4);
  Box content{};
  Viewable_ContentBox(Cabinet(), &content);
  Dot origin{};
  Viewable_Origin(Cabinet(), &origin);
  Viewable_SetOrigin(Cabinet(), {origin.h - content.left, origin.v - content.top});
  {
    DirtyingSuspended quiet;
    Viewable_SetHighlighted(Cabinet(), true);
  }
  const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
  SetCurrentCanvas(map);
  ObjectMethod(Cabinet().Value(), operation_Draw);
  SetCurrentCanvas(savedCanvas);
  SetCurrentClip(savedClip);
  {
    DirtyingSuspended quiet;
    Viewable_SetHighlighted(Cabinet(), false);
  }
  Viewable_SetOrigin(Cabinet(), origin);
  WriteWordField(Cabinet(), _Drawers_bottomMargin_fixedOffset_, savedBottom);
  WriteWordField(Cabinet(), _Drawers_activeDrawer_fixedOffset_, 0);
  WriteWordField(Cabinet(), _Drawers_highlightIndex_fixedOffset_, 0);
  const std::vector<uint32_t> pixels = map_pixels::Pixels(map, kWidth, kHeight);
  map_pixels::Picture("stamp-drawers", pixels, kWidth, kHeight);

  // The oracle, ink 3 on paper 0; boxes are [left, right) × [top, bottom).
  std::vector<uint32_t> expected(size_t(kWidth * kHeight), 0);
  const auto paint = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
    for (int32_t v = t; v < b; ++v)
      for (int32_t h = l; h < r; ++h) expected[size_t(v * kWidth + h)] = 3;
  };
  const auto frame = [&](int32_t l, int32_t t, int32_t r, int32_t b, int32_t bottomLip) {
    paint(l, t, r, t + 1);
    paint(l, b - bottomLip, r, b);
    paint(l, t, l + 1, b);
    paint(r - 1, t, r, b);
  };
  const auto knobs = [&](int32_t left, int32_t right, int32_t middle) {
    paint(left - 1, middle - 1, left + 2, middle + 2);
    paint(right - 1, middle - 1, right + 2, middle + 2);
  };
  // The body.
  paint(0, 0, 123, 2);
  paint(0, 194, 123, 196);
  paint(0, 0, 2, 196);
  paint(121, 0, 123, 196);
  // Closed drawers 1, 3, 4 and 5: frames at [4, 119) × [T, T + 24), faces
  // [5, 118) × [T + 1, T + 23), knobs at 15 and 108 on the face's middle row.
  for (int32_t k : {1, 3, 4, 5}) {
    const int32_t top = 20 + 30 * (k - 1);
    frame(4, top, 119, top + 24, 1);
    knobs(15, 108, top + 12);
  }
  // The open drawer 2: face [16, 107) × [57, 79), its frame one pixel round
  // with two below, knobs at 15 and 108 on row 68.
  frame(15, 56, 108, 81, 2);
  knobs(15, 108, 68);
  // Drawer 4's face inverted.
  for (int32_t v = 111; v < 133; ++v)
    for (int32_t h = 5; h < 118; ++h) expected[size_t(v * kWidth + h)] ^= 3;

  // Drawer 5's name, "local", lies inside its face between the knobs.
  const auto inName = [](int32_t h, int32_t v) { return h >= 17 && h < 106 && v >= 141 && v < 163; };
  int32_t nameInk = 0, nameLeft = kWidth, nameRight = 0, mismatches = 0;
  for (int32_t v = 0; v < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h) {
      const uint32_t got = pixels[size_t(v * kWidth + h)];
      if (inName(h, v)) {
        if (got != 0) {
          ++nameInk;
          nameLeft = std::min(nameLeft, h);
          nameRight = std::max(nameRight, h + 1);
        }
        continue;
      }
      if (got != expected[size_t(v * kWidth + h)] && ++mismatches <= 8)
        ADD_FAILURE() << "pixel (" << h << ", " << v << ") is " << got << ", not "
                      << expected[size_t(v * kWidth + h)];
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(nameInk, 20);
  // Centred on the face [5, 118): equal room on both sides, give or take a
  // pixel of the glyphs' side bearings.
  EXPECT_LE(std::abs((nameLeft - 5) - (118 - nameRight)), 2) << nameLeft << " to " << nameRight;
}

}  // namespace
