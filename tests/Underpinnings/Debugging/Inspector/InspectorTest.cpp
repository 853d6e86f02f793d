// The inspector of the booted image: its title band's buttons by position,
// the rows under a dot, the target and its history, the once-a-second
// comparison of the target's bytes on the virtual clock, naming a target by
// its hexadecimal reference, the stretch report, and the exact pixels of the
// title band and of the rule between two classes' rows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../../Environments/Windows/MapPixels.h"
#include "../../../Environments/Windows/SimulatorWorld.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "Boot/PlatformSpecification.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "SystemNumbers.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Debugging/Inspector/Inspector.h"
#include "Underpinnings/Debugging/Inspector/InspectorRows.h"
#include "Underpinnings/Debugging/Inspector/InspectorTargetChoicesListView.h"
#include "Environments/Dumping/DebugNames.h"
#include "ViewSystem/Windows/ListWindow.h"
#include "Environments/Dumping/InspectorFields.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Stretching.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace {

uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
RAMReference Ask(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return RAMReference(Send(receiver, operation, arguments));
}
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

TEST(InspectorTitleBandTest, EachZoneActsAsItsButtonAndTheMiddleAsNothing) {
  const Box content{0x2000, 0x1000, 0xE000, 0x9000};
  using B = InspectorTitleButton;
  struct Case {
    int32_t h;
    B button;
  };
  const Case cases[] = {
      {content.left, B::kClose},           {content.left + 0x13FF, B::kClose},
      {content.left + 0x1400, B::kTinker}, {content.left + 0x27FF, B::kTinker},
      {content.left + 0x2800, B::kViewList}, {content.left + 0x3BFF, B::kViewList},
      {content.left + 0x3C00, B::kNone},   {content.right - 0x3C00, B::kNone},
      {content.right - 0x3BFF, B::kValues}, {content.right - 0x2800, B::kValues},
      {content.right - 0x27FF, B::kPop},   {content.right - 0x1400, B::kPop},
      {content.right - 0x13FF, B::kSelectTool}, {content.right, B::kSelectTool},
  };
  for (const Case& c : cases) EXPECT_EQ(InspectorTitleButtonAt(content, c.h), c.button) << std::hex << c.h;
}

TEST(InspectorRowsTest, TheRowUnderADotCountsLinesFromBelowTheTitleBandAndItsMargin) {
  const Box content{0, 0x1000, 0x8000, 0x9000};
  const int32_t rowsTop = 0x2000, line = 0xC00;
  struct Case {
    int32_t scroll, v, row;
  };
  const Case cases[] = {
      {0, rowsTop, 1},                              // the margin belongs to the first row
      {0, rowsTop + 0x400, 1},                      // the first row's line
      {0, rowsTop + 0x400 + line - 1, 1},
      {0, rowsTop + 0x400 + line, 2},
      {0, rowsTop + 0x400 + 5 * line + 3, 6},
      {2 * line, rowsTop + 0x400, 3},               // scrolled down by two lines
  };
  for (const Case& c : cases)
    EXPECT_EQ(InspectorRowAt(content, c.scroll, line, c.v), c.row) << std::hex << c.v << " " << c.scroll;
}

// What the intercepted routines saw: receivers by routine name.
std::map<std::string, std::vector<uint32_t>>& Seen() {
  static std::map<std::string, std::vector<uint32_t>> seen;
  return seen;
}

class InspectorWorld : public ::testing::Test {
 protected:
  // A boot of the image is a few tens of milliseconds: each case has its own.
  void SetUp() override {
    if (!kSimulatorBuild) GTEST_SKIP() << "the inspector is the simulator's";
    PowerOnSimulatedDevice();
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
    inspector_ = iInspector;
    ASSERT_TRUE(Exists(inspector_));
    Seen().clear();
    Intercept<0>("Sound_Honk");
    Intercept<1>("Sound_PlaySound");
    Intercept<2>("Window_Hide");
    Intercept<3>("Viewable_Tinker");
    Intercept<4>("ChooseableTool_SetTool");  // the SetTool intrinsic's routine
    Intercept<5>("Window_Show");
    Intercept<6>("ListWindow_SetChoices");
    Intercept<7>("Announcement_Announce");
    // Every case starts with no target, no mode and an empty history.
    Inspector_SetTarget(inspector_, nilObject);
    WriteWordField(inspector_, _Inspector_flags_fixedOffset_, 0);
    const RAMReference history = Inspector_History(inspector_);
    while (Exists(history) && Send(history, operation_Count) > 0) ObjectList_Pop(Object_DirectID(history));
    Seen().clear();
  }
  void TearDown() override {
    for (const auto& [code, routine] : saved_) {
      NativeCodeTable::RegisterSystemRoutine(code, nullptr);
      NativeCodeTable::RegisterSystemRoutine(code, routine);
    }
    saved_.clear();
  }

  // Replaces the routine by one that notes its receiver and does nothing.
  template <int kSlot>
  void Intercept(const char* name) {
    static std::string noted;
    noted = name;
    const CodeWord code = NativeCodeTable::RoutineNames().at(name);
    saved_.push_back({code, NativeCodeTable::Routine(code)});
    NativeCodeTable::RegisterSystemRoutine(code, nullptr);
    NativeCodeTable::RegisterSystemRoutine(code, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      Seen()[noted].push_back(uint32_t(self));
      return 0;
    });
  }
  static size_t Count(const char* name) { return Seen().count(name) ? Seen()[name].size() : 0; }
  static size_t CountFor(const char* name, RAMReference receiver) {
    size_t n = 0;
    for (uint32_t r : Seen()[name]) n += r == Object_DirectID(receiver).Value();
    return n;
  }
  static size_t TouchSounds() {
    size_t n = 0;
    for (uint32_t sound : Seen()["Sound_PlaySound"]) n += sound == Object_DirectID(iInspectorTouchSound).Value();
    return n;
  }

  Box Content() const {
    Box box{};
    Viewable_ContentBox(inspector_, &box);
    return box;
  }
  RAMReference Lines() const { return ReadReferenceField(inspector_, _Inspector_lines_fixedOffset_); }
  uint32_t HistoryCount() const {
    const RAMReference history = Inspector_History(inspector_);
    return Exists(history) ? Send(history, operation_Count) : 0;
  }
  RAMReference HistoryAt(uint32_t i) const { return Ask(Inspector_History(inspector_), operation_At, Arguments(i)); }

  static RAMReference NewTouch(Dot at, bool option) {
    const TouchInputParameters parameters{0, at, uint8_t(option ? 1 : 0), 1};
    return Object_NewTransient(kTouchInputClass, HostWord(&parameters));
  }
  void TapAt(Dot at, bool option = false) { Send(inspector_, operation_Tap, Arguments(NewTouch(at, option).Value())); }

  std::vector<uint32_t> Drawn(int32_t width, int32_t height) const {
    const RAMReference map = map_pixels::NewMap(width, height);
    const RAMReference savedCanvas = CurrentCanvas();
    const RAMReference savedClip = SetCurrentClip(nilObject);
    SetCurrentCanvas(map);
    Send(inspector_, operation_Draw);
    SetCurrentCanvas(savedCanvas);
    SetCurrentClip(savedClip);
    return map_pixels::Pixels(map, width, height);
  }

  SimulatorWorld world_;
  RAMReference inspector_;
  std::vector<std::pair<CodeWord, NativeRoutine>> saved_;
};

RAMReference NewList(uint32_t elements) {
  const RAMReference list = ObjectList_NewNonOwningList();
  for (uint32_t i = 0; i < elements; ++i) Send(list, operation_AddLast, Arguments(iScreen.Value()));
  return list;
}

TEST_F(InspectorWorld, PushingTheShownTargetNeitherRedrawsNorGrowsTheHistory) {
  const RAMReference first = NewList(1), second = NewList(2);
  Inspector_PushTarget(inspector_, first);
  EXPECT_EQ(Inspector_Target(inspector_), first);
  EXPECT_EQ(Send(inspector_, operation_TargetCRC), Inspector_CRCOf(first));
  EXPECT_NE(Inspector_CRCOf(first), 0u);
  EXPECT_EQ(HistoryCount(), 0u);  // there was no target to remember
  Drawn(1, 1);
  ASSERT_TRUE(Exists(Lines()));
  Inspector_PushTarget(inspector_, first);
  EXPECT_TRUE(Exists(Lines())) << "the same target again redrew";
  EXPECT_EQ(HistoryCount(), 0u);
  Inspector_PushTarget(inspector_, second);
  EXPECT_FALSE(Exists(Lines()));
  ASSERT_EQ(HistoryCount(), 1u);
  EXPECT_EQ(HistoryAt(1), first);
  Inspector_PopTarget(inspector_);
  EXPECT_EQ(Inspector_Target(inspector_), first);
  EXPECT_EQ(HistoryCount(), 0u);
  Inspector_PopTarget(inspector_);  // nothing to go back to
  EXPECT_EQ(Inspector_Target(inspector_), first);
}

TEST_F(InspectorWorld, TheTwentyFirstPushDropsTheOldestAndAMissingObjectIsRefused) {
  std::vector<RAMReference> targets;
  for (int i = 0; i < 22; ++i) targets.push_back(NewList(uint32_t(i)));
  for (RAMReference t : targets) Inspector_PushTarget(inspector_, t);
  ASSERT_EQ(HistoryCount(), kInspectorHistoryLimit);
  EXPECT_EQ(HistoryAt(1), targets[1]) << "the oldest goes first";
  EXPECT_EQ(HistoryAt(20), targets[20]);
  EXPECT_EQ(Inspector_Target(inspector_), targets[21]);

  const RAMReference gone = NewList(0);
  Object_Destroy(gone);
  Inspector_PushTarget(inspector_, gone);
  EXPECT_EQ(Count("Sound_Honk"), 1u);
  EXPECT_EQ(Inspector_Target(inspector_), targets[21]);
  EXPECT_EQ(HistoryAt(20), targets[20]) << "a refused target changed the history";
}

TEST_F(InspectorWorld, TheTargetsBytesAreComparedAtEachIdleAndAVanishedTargetFallsBackToTheScreen) {
  const RAMReference kept = NewList(1), target = NewList(1);
  Inspector_PushTarget(inspector_, kept);
  Inspector_PushTarget(inspector_, target);
  const RAMReference dead = NewList(3);
  Send(Inspector_History(inspector_), kAddFirstOperation, Arguments(dead.Value()));
  Drawn(1, 1);
  ASSERT_TRUE(Exists(Lines()));

  EXPECT_LE(Send(inspector_, operation_Idle), kInspectorPollInterval);
  EXPECT_TRUE(Exists(Lines())) << "an unchanged target was redrawn";

  Send(target, operation_ReplaceAt, Arguments(1u, kept.Value()));
  const uint32_t changed = Inspector_CRCOf(target);
  Send(inspector_, operation_Idle);
  EXPECT_FALSE(Exists(Lines()));
  EXPECT_EQ(Send(inspector_, operation_TargetCRC), changed);

  Object_Destroy(dead);
  Object_Destroy(target);
  Send(inspector_, operation_Idle);
  EXPECT_EQ(Inspector_Target(inspector_), Object_DirectID(iScreen));
  // The dead entry is pruned; the kept one stays, the vanished target never
  // entered.
  ASSERT_EQ(HistoryCount(), 1u);
  EXPECT_EQ(HistoryAt(1), kept);
}

TEST_F(InspectorWorld, ShowingWithoutATargetListsTheScreensViewsAndHidingForgetsTheTarget) {
  Send(inspector_, operation_AboutToShow);
  EXPECT_EQ(Inspector_Target(inspector_), Object_DirectID(iScreen));
  EXPECT_NE(Inspector_Flags(inspector_) & kInspectorViewListMode, 0u);
  // The view list: the screen's line, then every view under it.
  const Box b = Content();
  const int32_t line = TextStyle_Height(Inspector_RowStyle(inspector_));
  const int32_t rowsTop = b.top + kInspectorTitleBand + 0x400;
  const Dot second{b.left + 0x800, rowsTop + line + line / 2};
  RAMReference firstView;
  Viewable_EachSubview(
      iScreen,
      [](RAMReference view, void* p) -> uint32_t {
        *static_cast<RAMReference*>(p) = view;
        return 1;
      },
      &firstView);
  ASSERT_TRUE(Exists(firstView));
  EXPECT_EQ(Inspector_DotToTarget(inspector_, second), firstView);
  // "x" leaves the list for the screen's own rows: the second is its size.
  TapAt({b.left + 0x2800, b.top + 0x800});
  EXPECT_EQ(Inspector_Flags(inspector_) & kInspectorViewListMode, 0u);
  EXPECT_EQ(Inspector_Target(inspector_), Object_DirectID(iScreen));
  EXPECT_TRUE(Inspector_DotToTarget(inspector_, second).IsNil());
  Send(inspector_, operation_AboutToHide);
  EXPECT_TRUE(Inspector_Target(inspector_).IsNil());
  EXPECT_EQ(Inspector_Flags(inspector_) & kInspectorViewListMode, 0u);
}

TEST_F(InspectorWorld, TitleBandTapsActByPosition) {
  const Box b = Content();
  const int32_t v = b.top + 0x800;
  const RAMReference earlier = NewList(1), list = NewList(2);
  struct Case {
    const char* what;
    int32_t h;
    bool option;
    uint32_t flagsAfter;
    const char* called;
    size_t touchSounds;
  };
  const Case cases[] = {
      {"close", b.left + 0x13FF, false, 0, "Window_Hide", 1},
      {"o on no view", b.left + 0x1400, false, 0, "Sound_Honk", 0},
      {"x", b.left + 0x3BFF, false, kInspectorViewListMode, nullptr, 1},
      {"?", b.right - 0x13FF, false, 0, "ChooseableTool_SetTool", 1},
      {"$", b.right - 0x3BFF, false, kInspectorHexValues, nullptr, 1},
      {"$ with option", b.right - 0x2800, true, kInspectorQualifiedNames, nullptr, 1},
      {"middle", (b.left + b.right) / 2, false, 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Inspector_PushTarget(inspector_, list);
    WriteWordField(inspector_, _Inspector_flags_fixedOffset_, 0);
    Seen().clear();
    TapAt({c.h, v}, c.option);
    EXPECT_EQ(Inspector_Flags(inspector_), c.flagsAfter);
    if (c.called != nullptr) {
      EXPECT_EQ(Count(c.called), 1u);
    }
    EXPECT_EQ(TouchSounds(), c.touchSounds);
  }
  // "<" goes back; "o" on a view tinkers with it.
  Inspector_SetTarget(inspector_, nilObject);
  Inspector_PushTarget(inspector_, earlier);
  Inspector_PushTarget(inspector_, list);
  TapAt({b.right - 0x1400, v});
  EXPECT_EQ(Inspector_Target(inspector_), earlier);
  Inspector_PushTarget(inspector_, iScreen);
  Seen().clear();
  TapAt({b.left + 0x27FF, v});
  EXPECT_EQ(Count("Viewable_Tinker"), 1u);
  EXPECT_EQ(Count("Sound_Honk"), 0u);
}

TEST_F(InspectorWorld, RowTapsFollowReferencesAndTheFirstRowLeadsToTheClass) {
  const RAMReference element = NewList(0);
  const RAMReference list = ObjectList_NewNonOwningList();
  Send(list, operation_AddLast, Arguments(element.Value()));
  Inspector_PushTarget(inspector_, list);
  const Box b = Content();
  const int32_t line = TextStyle_Height(Inspector_RowStyle(inspector_));
  const int32_t rowsTop = b.top + kInspectorTitleBand + 0x400;
  const auto rowDot = [&](int32_t row) { return Dot{b.left + 0x800, rowsTop + (row - 1) * line + line / 2}; };

  // The rows of a list: id, size, state, its fixed fields, then its one
  // element.
  struct Rows {
    int32_t count = 0, element = 0;
  } rows;
  EachInspectorField(
      list,
      [](ClassNumber, const uint8_t*, uint32_t, uint32_t, RAMReference name, RAMReference, void* p) -> uint32_t {
        Rows& r = *static_cast<Rows*>(p);
        ++r.count;
        if (r.element == 0 && TextCharacters(name) == u"element") r.element = r.count;
        return 0;
      },
      &rows);
  const int32_t elementRow = rows.element;
  ASSERT_GT(elementRow, 3);
  EXPECT_EQ(Inspector_DotToTarget(inspector_, rowDot(1)), list);
  EXPECT_EQ(Inspector_DotToTarget(inspector_, rowDot(elementRow)), element);
  EXPECT_TRUE(Inspector_DotToTarget(inspector_, rowDot(2)).IsNil()) << "the size row names no object";
  EXPECT_TRUE(Inspector_DotToTarget(inspector_, {b.left - 1, rowsTop}).IsNil());

  TapAt(rowDot(2));
  EXPECT_EQ(Count("Sound_Honk"), 1u);
  TapAt(rowDot(elementRow));
  EXPECT_EQ(Inspector_Target(inspector_), element);
  EXPECT_EQ(TouchSounds(), 1u);
  TapAt(rowDot(1));
  EXPECT_EQ(Inspector_Target(inspector_), Object_DirectID(Object_Class(element)));
  // With the option key the first row leads to the cluster of an object in
  // a heap.
  Inspector_PushTarget(inspector_, list);
  TapAt(rowDot(1), true);
  EXPECT_EQ(Inspector_Target(inspector_), Object_DirectID(Object_Cluster(list)));
}

TEST_F(InspectorWorld, AHexadecimalReferenceNamesAnExistingTargetAndAnythingElseHonks) {
  const RAMReference list = NewList(1);
  const std::u16string hex = math::HexNumeral(list.Value(), 8);
  const RAMReference gone = NewList(1);
  const uint32_t goneValue = gone.Value();
  Object_Destroy(gone);
  struct Case {
    std::u16string text;
    bool pushed;
  };
  const Case cases[] = {
      {u"$" + hex, true},
      {u"0x" + hex, true},
      {u"$" + math::HexNumeral(goneValue, 8), false},
      {u"$", false},
  };
  for (const Case& c : cases) {
    Inspector_SetTarget(inspector_, nilObject);
    Seen().clear();
    Send(inspector_, operation_ApplyText, Arguments(NewTextOfCharacters(c.text).Value(), 0u, 0u));
    EXPECT_EQ(Inspector_Target(inspector_) == list, c.pushed);
    EXPECT_EQ(Count("Sound_Honk"), c.pushed ? 0u : 1u);
    EXPECT_EQ(TouchSounds(), c.pushed ? 1u : 0u);
  }
}

TEST_F(InspectorWorld, ANewRowStyleIsKeptAsItsOwnCopyAndTheSystemsStyleOutlivesIt) {
  const uint32_t field = _Inspector_textStyle_fixedOffset_;
  const RAMReference system = ReadReferenceField(inspector_, field);
  ASSERT_TRUE(Exists(system));
  EXPECT_EQ(Ask(inspector_, operation_TextStyle, Arguments(1u)), system);
  const RAMReference style = Object_CopySharedNear(system, NewList(0));
  Drawn(1, 1);
  Send(inspector_, operation_SetTextStyle, Arguments(style.Value(), 1u));
  const RAMReference copy = ReadReferenceField(inspector_, field);
  EXPECT_TRUE(Exists(system)) << "the image's style was thrown away";
  EXPECT_TRUE(Exists(copy));
  EXPECT_NE(copy, style);
  EXPECT_FALSE(Exists(Lines()));
  // The same style again shares the copy in use, which stays.
  Send(inspector_, operation_SetTextStyle, Arguments(style.Value(), 1u));
  EXPECT_EQ(ReadReferenceField(inspector_, field), copy);
  EXPECT_TRUE(Exists(copy)) << "the style in use was thrown away";
  EXPECT_TRUE(Exists(style));
  Send(inspector_, operation_SetTextStyle, Arguments(system.Value(), 1u));
}

TEST_F(InspectorWorld, TheStretchReportOfAViewNeverStretched) {
  Send(inspector_, operation_DumpTargetSizeAndOrigin);
  EXPECT_EQ(Count("Sound_Honk"), 1u) << "no target";
  ClearDebugLog();
  Inspector_PushTarget(inspector_, iScreen);
  Send(inspector_, operation_DumpTargetSizeAndOrigin);
  std::string written;
  for (const std::string& line : DebugLogLines()) written += line + "\n";
  EXPECT_NE(written.find("# The object "), std::string::npos) << written;
  EXPECT_NE(written.find(" was not stretched"), std::string::npos) << written;
}

TEST_F(InspectorWorld, TheStretchReportGivesTheFirstGeometryAndTheWholeChangeSinceThen) {
  const NewViewableParameters parameters{0, {10 * 256, 20 * 256}};
  const RAMReference view = Object_NewTransient(ClassNumber(Box_), HostWord(&parameters));
  const auto set = [&](OperationNumber operation, Dot dot) { Send(view, operation, Arguments(HostWord(&dot))); };
  set(operation_SetContentSize, {30 * 256, 40 * 256});
  // Two stretches: only the first records the geometry.
  RecordFirstStretch(view);
  set(operation_SetContentSize, {50 * 256, 45 * 256});
  RecordFirstStretch(view);
  set(operation_SetContentSize, {60 * 256, 35 * 256});
  set(operation_SetRelativeOrigin, {12 * 256, 18 * 256});
  Inspector_PushTarget(inspector_, view);
  ClearDebugLog();
  Send(inspector_, operation_DumpTargetSizeAndOrigin);
  std::string written;
  for (const std::string& line : DebugLogLines()) written += line + "\n";
  for (const char* expected : {"% relativeOrigin: <10.0,20.0>;", "+ relativeOrigin: <2.0,-2.0>;",
                               "% contentSize: <30.0,40.0>;", "+ contentSize: <30.0,-5.0>;"})
    EXPECT_NE(written.find(expected), std::string::npos) << expected << "\n" << written;
  EXPECT_LT(written.find("relativeOrigin"), written.find("contentSize"));
}

// The title band as drawn: two rules across the content, the framed close
// box with its white inside, the marks at their places and the title in the
// middle; a grey rule between the header rows and the first class's rows.
TEST_F(InspectorWorld, TheTitleBandAndTheClassRuleInExactPixels) {
  const RAMReference list = NewList(1);
  Inspector_PushTarget(inspector_, list);
  const Box b = Content();
  ASSERT_GE(b.left, 0);
  ASSERT_GE(b.top, 0);
  ASSERT_EQ(b.left % 256, 0);
  ASSERT_EQ(b.top % 256, 0);
  const int32_t width = b.right / 256 + 1, height = b.bottom / 256 + 1;
  const std::vector<uint32_t> pixels = Drawn(width, height);
  map_pixels::Picture("inspector-target", pixels, width, height);
  const auto at = [&](int32_t x, int32_t y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; };
  const int32_t l = b.left / 256, t = b.top / 256, r = b.right / 256;
  const uint32_t black = 3, white = 0;
  for (int32_t x = l; x < r; ++x) {
    EXPECT_EQ(at(x, t + 13), black) << x;
    EXPECT_EQ(at(x, t + 14), white) << x;
    EXPECT_EQ(at(x, t + 15), black) << x;
  }
  // The close box: 0x300 to 0xC00 across, 0x200 to 0xB00 down.
  for (int32_t y = t + 2; y < t + 11; ++y)
    for (int32_t x = l + 3; x < l + 12; ++x) {
      const bool edge = y == t + 2 || y == t + 10 || x == l + 3 || x == l + 11;
      EXPECT_EQ(at(x, y), edge ? black : white) << x << "," << y;
    }
  const auto inkIn = [&](int32_t x0, int32_t x1) {
    uint32_t ink = 0;
    for (int32_t y = t; y < t + 13; ++y)
      for (int32_t x = x0; x < x1; ++x) ink += at(x, y) != white;
    return ink;
  };
  // Each mark's ink starts at its place.
  for (const int32_t mark : {l + 0x19, l + 0x2D, r - 0x37, r - 0x23, r - 0xF}) {
    EXPECT_GT(inkIn(mark, mark + 8), 0u) << mark;
    EXPECT_EQ(inkIn(mark - 3, mark), 0u) << mark;
  }
  // The title's ink is centred within a pixel.
  int32_t first = -1, last = -1;
  for (int32_t x = l + 0x3C; x < r - 0x3C; ++x)
    if (inkIn(x, x + 1) > 0) {
      if (first < 0) first = x;
      last = x;
    }
  ASSERT_GE(first, 0);
  EXPECT_LE(std::abs((first + last + 1) - (l + r)), 2) << first << " " << last;

  // The rule above the list's own fields: its bottom at the fourth row's
  // baseline minus the ascent.
  const RAMReference style = Inspector_RowStyle(inspector_);
  const int32_t ruleBottom = b.top + kInspectorTitleBand + 0x400 + 3 * TextStyle_Height(style);
  const int32_t y = ruleBottom / 256 - 1;
  uint32_t grey = 0;
  for (int32_t x = l; x < r; ++x) grey += at(x, y) != white && at(x, y) != black;
  EXPECT_EQ(grey, uint32_t(r - l)) << "row " << y;
}

// The names database's search as a test gives it: it answers a new list of
// the hits and notes how it was asked.
struct NameSearch {
  std::vector<RAMReference> hits;
  uint32_t exact = 2, most = 0, asked = 0;
};
NameSearch& Search() {
  static NameSearch search;
  return search;
}
ArgumentWord AnswerSearch(ArgumentWord, const ArgumentWords& arguments, uint32_t) {
  Search().exact = uint32_t(arguments.words[1]);
  Search().most = uint32_t(arguments.words[2]);
  ++Search().asked;
  const RAMReference list = ObjectList_NewNonOwningList();
  for (RAMReference hit : Search().hits) Send(list, operation_AddLast, Arguments(hit.Value()));
  return list.Value();
}

class InspectorChoicesWorld : public InspectorWorld {
 protected:
  void SetUp() override {
    InspectorWorld::SetUp();
    if (IsSkipped()) return;
    ASSERT_FALSE(BindDebugNamesLibrarian().IsNil());
    Search() = {};
    const CodeWord code = NativeCodeTable::RoutineNames().at("DebugNamesLibrarian_FindObjectOrIndexicalByName");
    saved_.push_back({code, NativeCodeTable::Routine(code)});
    NativeCodeTable::RegisterSystemRoutine(code, nullptr);
    NativeCodeTable::RegisterSystemRoutine(code, AnswerSearch);
    window_ = Object_NewTransient(kListWindowClass, 0);
    ipTargetChoiceWindow = window_;
  }
  void TearDown() override {
    ipTargetChoiceWindow = nilObject;
    ipTooManyStringsMatch = nilObject;
    InspectorWorld::TearDown();
  }
  static RAMReference Words(const std::u16string& s) { return NewTextOfCharacters(s); }
  void Type(const std::u16string& s) {
    Send(inspector_, operation_ApplyText, Arguments(Words(s).Value(), 0u, 0u));
  }
  RAMReference window_;
};

TEST_F(InspectorChoicesWorld, ATypedNameShowsItsOneMatchOrOffersSeveralAndHonks) {
  const RAMReference only = NewList(1);
  Search().hits = {only};
  Type(u"sendMail");
  EXPECT_EQ(Search().exact, 0u);
  EXPECT_EQ(Search().most, 30u);
  EXPECT_EQ(Inspector_Target(inspector_), only);
  EXPECT_EQ(TouchSounds(), 1u);
  EXPECT_EQ(Count("ListWindow_SetChoices"), 0u);

  Seen().clear();
  Search().hits = {Words(u"Main.a"), Words(u"Main.b"), Words(u"Main.c")};
  Type(u"Main");
  EXPECT_EQ(CountFor("ListWindow_SetChoices", window_), 1u);
  EXPECT_EQ(CountFor("Window_Show", window_), 1u);
  EXPECT_EQ(Count("Announcement_Announce"), 0u);
  EXPECT_EQ(Count("Sound_Honk"), 1u);
  EXPECT_EQ(Inspector_Target(inspector_), only) << "several matches changed the target";

  // Thirty matches are announced as too many.
  Seen().clear();
  const RAMReference announcement = Object_NewTransient(ClassNumber(Announcement_), 0);
  ipTooManyStringsMatch = announcement;
  Search().hits.assign(30, Words(u"Main.x"));
  Type(u"x");
  EXPECT_EQ(Count("ListWindow_SetChoices"), 1u);
  EXPECT_EQ(CountFor("Announcement_Announce", announcement), 1u);
  EXPECT_EQ(Count("Sound_Honk"), 1u);
  EXPECT_EQ(Search().asked, 3u);

  // No database search for a number.
  Type(u"$0");
  EXPECT_EQ(Search().asked, 3u);
}

TEST_F(InspectorChoicesWorld, TouchingAChoiceShowsTheHiddenInspectorWithItsObjectAndClosesTheChoices) {
  const NewViewableParameters parameters{0, {0, 0}};
  const RAMReference view = Object_NewTransient(kInspectorTargetChoicesListViewClass, HostWord(&parameters));
  const RAMReference object = NewList(2);
  struct Case {
    std::vector<RAMReference> hits;
    RAMReference target;
    size_t honks, touchSounds;
  };
  const Case cases[] = {
      {{object}, object, 0, 1},
      {{}, nilObject, 1, 0},  // the name names nothing any more
  };
  for (const Case& c : cases) {
    Inspector_SetTarget(inspector_, nilObject);
    Seen().clear();
    Search().hits = c.hits;
    const RAMReference touch = NewTouch({0, 0}, false);
    Send(view, operation_TouchedObject, Arguments(touch.Value(), Words(u"Main.object").Value(), 0u, 1u));
    EXPECT_EQ(Search().exact, 1u);
    EXPECT_EQ(Search().most, 1u);
    EXPECT_EQ(CountFor("Window_Show", inspector_), 1u) << "the hidden inspector was not shown";
    EXPECT_EQ(Inspector_Target(inspector_), c.target);
    EXPECT_EQ(Count("Sound_Honk"), c.honks);
    EXPECT_EQ(TouchSounds(), c.touchSounds);
    EXPECT_EQ(CountFor("Window_Hide", window_), 1u);
  }
}

}  // namespace
