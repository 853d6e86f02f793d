// The rule book's drawing on the linked image: each listed rule gets its
// check box (ticked when enabled) 8 pixels in from the content's left, its
// number ending where the descriptions begin and its description wrapped
// between them; the positions the drawing keeps are what a tap finds its
// rule by. A list too long for the view stops drawing and opens the down
// arrow; the highlighted rule is framed; an opened rule is drawn alone over
// a gray rule across the view. The rule coupon shows its rule's check mark
// and description, and the rule book's help is the current scene's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Rules/Rules.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "MapPixels.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Applications/Datebook/TaskViewDayPage.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/RuleEditing/RuleBookWindow.h"
#include "ViewSystem/RuleEditing/RuleCoupon.h"
#include "ViewSystem/RuleEditing/RuleView.h"
#include "ViewSystem/Scenes/SceneAdditions.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "RuleView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Rules.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Coupon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
// The pixel a picture's origin falls in: units round to the nearest.
constexpr int32_t Pixel(int32_t units) { return (units + 128) / 256; }
constexpr int32_t kWidth = 200;

// The date book's check marks as the image has them, 9 pixels square.
const char* const kTicked[] = {"#########", "#.......#", "#......##", "#.....#.#", "##...#..#",
                               "#.#.#...#", "#..#....#", "#.......#", "#########"};

class LinkedImageRuleViewTest : public ::testing::Test {
 protected:
  LinkedImageRuleViewTest() {
    PowerOnSimulatedDevice();
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
    TextStyle_LineMetrics(iBook12, &ascent_, &descent_, &line_);
    // The view's check box: the unticked mark, whose next picture is the
    // ticked one.
    check_ = Object_CopyTransient(iCheckMarkOff);
    ObjectMethod(check_.Value(), operation_SetNextImage, Arguments(iCheckMarkOn.Value()));
  }
  ~LinkedImageRuleViewTest() override {
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
    PowerOffSimulatedDevice();
  }

  static RAMReference TextOf(const std::string& s) {
    const std::u16string characters(s.begin(), s.end());
    return NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
  }
  static RAMReference NewRule(const std::string& description, bool enabled) {
    const RAMReference rule = Object_NewTransient(kRuleClass, 0);
    WriteWordField(rule, _Rule_flags_fixedOffset_, enabled ? 1u : 0u);
    WriteReferenceField(rule, _Rule_description_fixedOffset_, TextOf(description));
    return rule;
  }
  // A view of the height with its content's top left at (0, 0), listing
  // the rules.
  RAMReference NewView(int32_t height, const std::vector<RAMReference>& rules) {
    const NewViewableParameters parameters{0, {0, 0}};
    const RAMReference view = Object_NewTransient(kRuleViewClass, HostWord(&parameters));
    Viewable_SetContentSize(view, {Px(kWidth), Px(height)});
    // The content box lies centred on the origin; its background white.
    const Dot origin{Px(kWidth / 2), Px(height / 2)};
    ObjectMethod(view.Value(), operation_SetOrigin, Arguments(HostWord(&origin)));
    WriteWordField(view, _Viewable_color_fixedOffset_, 0xFF000000);
    WriteReferenceField(view, _RuleView_ruleStyle_fixedOffset_, iBook12);
    WriteReferenceField(view, _RuleView_checkImage_fixedOffset_, check_);
    WriteWordField(view, _RuleView_rightMargin_fixedOffset_, uint32_t(Px(4)));
    const RAMReference list = Object_NewTransient(kObjectListClass, 0);
    for (const RAMReference rule : rules) list_calls::AddLast(list, rule);
    RuleView_SetRuleList(view, list);
    InvalViewCache();
    return view;
  }
  static Box ContentBox(RAMReference view) {
    Box box{};
    Viewable_ContentBox(view, &box);
    return box;
  }
  // The view drawn into a map as large as its content box's bottom right.
  static std::vector<uint32_t> Drawn(RAMReference view, int32_t height) {
    const RAMReference map = map_pixels::NewMap(kWidth, height);
    SetCurrentCanvas(map);
    ObjectMethod(view.Value(), operation_Draw);
    SetCurrentCanvas(nilObject);
    return map_pixels::Pixels(map, kWidth, height);
  }
  static std::vector<int32_t> Positions(RAMReference view) {
    std::vector<int32_t> positions;
    const RAMReference list = ReadReferenceField(view, _RuleView_vertPosList_fixedOffset_);
    for (uint32_t i = 1, n = list_calls::Count(list); i <= n; ++i)
      positions.push_back(int32_t(list_calls::IntegerAt(list, i)));
    return positions;
  }
  // The 9-pixel mark whose top left lies at the pixel, as rows of '#'.
  static std::vector<std::string> MarkAt(const std::vector<uint32_t>& pixels, int32_t h, int32_t v) {
    std::vector<std::string> rows;
    for (int32_t y = v; y < v + 9; ++y) {
      std::string row;
      for (int32_t x = h; x < h + 9; ++x) row += pixels[size_t(y * kWidth + x)] != 0 ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }
  static bool InkIn(const std::vector<uint32_t>& pixels, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x)
        if (pixels[size_t(y * kWidth + x)] != 0) return true;
    return false;
  }
  // The rightmost inked column of the rows, -1 when none.
  static int32_t RightmostInk(const std::vector<uint32_t>& pixels, int32_t top, int32_t bottom, int32_t before) {
    int32_t right = -1;
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = 0; x < before; ++x)
        if (pixels[size_t(y * kWidth + x)] != 0) right = std::max(right, x);
    return right;
  }

  SimulatorWorld world_;
  RAMReference savedCanvas_, savedClip_, check_;
  int32_t ascent_ = 0, descent_ = 0, line_ = 0;
};

TEST_F(LinkedImageRuleViewTest, EachRuleHasItsCheckBoxNumberAndDescriptionAndATapFindsItByTheKeptPositions) {
  constexpr int32_t kHeight = 120;
  const RAMReference view =
      NewView(kHeight, {NewRule("Sound the alarm", true), NewRule("Beep twice", false), NewRule("Ring", false)});
  const Box c = ContentBox(view);
  ASSERT_EQ(c, (Box{0, 0, Px(kWidth), Px(kHeight)}));
  const std::vector<uint32_t> pixels = Drawn(view, kHeight);
  map_pixels::Picture("rule-view-list", pixels, kWidth, kHeight);

  // One line each, a line apart: the check box's top is half a line below
  // the rule's top; the last entry is the line below the last rule.
  const Box t = [&] {
    Box b{};
    Image_Thickness(check_, &b);
    return b;
  }();
  ASSERT_EQ(t, (Box{0, 0, Px(9), Px(9)}));
  const auto top = [&](int32_t i) { return Px(6) + (i - 1) * 2 * line_; };
  EXPECT_EQ(Positions(view), (std::vector<int32_t>{top(1) + line_ / 2, top(2) + line_ / 2, top(3) + line_ / 2,
                                                   top(3) + 2 * line_}));
  EXPECT_FALSE(RuleView_Flag(view, RuleViewFlag::kRulesOffBottom));
  EXPECT_EQ(RuleView_ArrowState(view), 0u);

  // The boxes: ticked for the enabled rule only, 8 pixels in.
  const std::vector<std::string> ticked(std::begin(kTicked), std::end(kTicked));
  const std::vector<std::string> unticked = MarkAt(pixels, 8, Pixel(top(2) + line_ / 2));
  EXPECT_EQ(MarkAt(pixels, 8, Pixel(top(1) + line_ / 2)), ticked);
  EXPECT_NE(unticked, ticked);
  EXPECT_EQ(unticked.front(), "#########");
  EXPECT_EQ(MarkAt(pixels, 8, Pixel(top(3) + line_ / 2)), unticked);

  // The number lies between the box and the text's left edge (49 pixels
  // in: the box's 9, then 40), the descriptions between that edge and the
  // margin and the room kept right of them.
  const int32_t textLeft = 49, textRight = kWidth - 4 - 20;
  for (int32_t i = 1; i <= 3; ++i) {
    const int32_t rowTop = top(i) / 256, rowBottom = (top(i) + line_) / 256;
    const int32_t numberEnd = RightmostInk(pixels, rowTop, rowBottom, textLeft);
    EXPECT_GT(numberEnd, 17) << "rule " << i << " has its number right of the box";
    EXPECT_LT(numberEnd, textLeft) << "rule " << i;
    EXPECT_TRUE(InkIn(pixels, textLeft, rowTop, textRight, rowBottom)) << "rule " << i;
    EXPECT_FALSE(InkIn(pixels, textRight, rowTop, kWidth, rowBottom)) << "rule " << i;
  }
  EXPECT_FALSE(InkIn(pixels, 0, (top(3) + 2 * line_) / 256, kWidth, kHeight)) << "nothing below the last rule";

  // A tap is the rule whose box starts below it: one table of heights.
  const struct {
    int32_t v;
    uint32_t rule;
  } taps[] = {{-1, 0},
              {0, 1},
              {top(2) + line_ / 2 - 1, 1},
              {top(2) + line_ / 2, 2},
              {top(3) + line_ / 2, 3},
              {top(3) + 2 * line_ - 1, 3},
              {top(3) + 2 * line_, 0}};
  for (const auto& tap : taps) EXPECT_EQ(RuleView_PositionToIndex(view, tap.v), tap.rule) << tap.v;
  EXPECT_EQ(RuleView_DotToStatement(view, {Px(60), top(2) + line_}), list_calls::At(RuleView_RuleList(view), 2));
}

TEST_F(LinkedImageRuleViewTest, AListLongerThanTheViewStopsAndOpensTheDownArrowAndScrolledItStartsAtTheFirstShownRule) {
  constexpr int32_t kHeight = 48;
  std::vector<RAMReference> rules;
  for (int i = 1; i <= 5; ++i) rules.push_back(NewRule("Rule " + std::to_string(i), false));
  const RAMReference view = NewView(kHeight, rules);
  const std::vector<uint32_t> full = Drawn(view, kHeight);
  const std::vector<int32_t> positions = Positions(view);
  // Rules are drawn while the next line still fits above the bottom.
  const int32_t bottom = Px(kHeight);
  uint32_t drawn = 0;
  for (int32_t y = Px(6); drawn < 5;) {
    ++drawn;
    y += 2 * line_;
    if (bottom - line_ < y) break;
  }
  ASSERT_LT(drawn, 5u);
  EXPECT_EQ(positions.size(), drawn + 1);
  EXPECT_TRUE(RuleView_Flag(view, RuleViewFlag::kRulesOffBottom));
  EXPECT_EQ(RuleView_ArrowState(view), kRulesBelowArrow);
  EXPECT_TRUE(InkIn(full, kWidth - 20, kHeight - 8, kWidth, kHeight)) << "the down arrow";

  // Two rules on: rule 3 is drawn where rule 1 was, the entries before it
  // are 0, and both arrows show.
  ObjectMethod(view.Value(), operation_PageUp);
  ASSERT_EQ(RuleView_ScrollIndex(view), 2u);
  const std::vector<uint32_t> scrolled = Drawn(view, kHeight);
  map_pixels::Picture("rule-view-scrolled", scrolled, kWidth, kHeight);
  const std::vector<int32_t> after = Positions(view);
  ASSERT_GE(after.size(), 4u);
  EXPECT_EQ(after[0], 0);
  EXPECT_EQ(after[1], 0);
  EXPECT_EQ(after[2], positions[0]);
  EXPECT_EQ(RuleView_PositionToIndex(view, positions[0]), 3u);
  EXPECT_EQ(RuleView_ArrowState(view) & kRulesAboveArrow, kRulesAboveArrow);
  EXPECT_NE(scrolled, full) << "other numbers and texts";
}

TEST_F(LinkedImageRuleViewTest, TheHighlightedRuleIsFramedAndAnOpenedRuleIsDrawnAloneOverAGrayRule) {
  constexpr int32_t kHeight = 100;
  const RAMReference first = NewRule("Sound the alarm", true);
  const RAMReference view = NewView(kHeight, {first, NewRule("Beep twice", false)});
  const std::vector<uint32_t> plain = Drawn(view, kHeight);
  WriteWordField(view, _RuleView_highlightIndex_fixedOffset_, 2);
  const std::vector<uint32_t> framed = Drawn(view, kHeight);
  map_pixels::Picture("rule-view-highlight", framed, kWidth, kHeight);
  // The frame, 2 pixels thick, round the second rule's text from its top
  // to its bottom; nothing else changes.
  const Box frame{49, (Px(6) + 2 * line_) / 256, kWidth - 24, (Px(6) + 3 * line_) / 256};
  uint32_t changed = 0;
  for (int32_t v = 0; v < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h) {
      const size_t i = size_t(v * kWidth + h);
      if (plain[i] == framed[i]) continue;
      ++changed;
      const bool onFrame = h >= frame.left && h < frame.right && v >= frame.top && v < frame.bottom &&
                           (h < frame.left + 2 || h >= frame.right - 2 || v < frame.top + 2 || v >= frame.bottom - 2);
      EXPECT_TRUE(onFrame) << h << ", " << v;
    }
  EXPECT_GT(changed, 0u);

  // Opened: only the working copy's description, no boxes or numbers, and
  // the gray rule a pixel high 6 pixels below the text, across the view.
  WriteWordField(view, _RuleView_highlightIndex_fixedOffset_, 0);
  SetAnnouncementIndexical(iCurrentRule, NewRule("Beep twice", false));
  RuleView_SetSelectIndex(view, 1);
  const std::vector<uint32_t> opened = Drawn(view, kHeight);
  map_pixels::Picture("rule-view-opened", opened, kWidth, kHeight);
  SetAnnouncementIndexical(iCurrentRule, nilObject);
  const int32_t under = (Px(6) + line_ + Px(6)) / 256;
  EXPECT_FALSE(InkIn(opened, 0, 0, 4, under)) << "the left margin";
  EXPECT_TRUE(InkIn(opened, 4, Px(6) / 256, kWidth - 4, (Px(6) + line_) / 256)) << "the description";
  EXPECT_TRUE(InkIn(opened, 0, under, 2, under + 1)) << "the gray rule's left end";
  EXPECT_TRUE(InkIn(opened, kWidth - 2, under, kWidth, under + 1)) << "its right end";
  EXPECT_FALSE(InkIn(opened, 0, under - 1 - Px(5) / 256, kWidth, under)) << "a gap above it";
  EXPECT_FALSE(InkIn(opened, 0, under + 1, kWidth, kHeight)) << "nothing below it";
  EXPECT_EQ(RuleView_ArrowState(view), 0u);
}

TEST_F(LinkedImageRuleViewTest, TheRuleCouponShowsItsRulesMarkAndDescriptionAndTheRuleBookAnswersTheScenesRulesHelp) {
  ASSERT_TRUE(Object_HasObject(iRuleCoupon.Value())) << "the image's rule coupon";
  const RAMReference coupon = Object_CopyTransient(iRuleCoupon);
  WriteReferenceField(coupon, _Coupon_couponObject_fixedOffset_, NewRule("Beep", true));
  const Dot origin{Px(70), Px(16)};
  ObjectMethod(coupon.Value(), operation_SetOrigin, Arguments(HostWord(&origin)));
  InvalViewCache();
  Box c{};
  Viewable_ContentBox(coupon, &c);
  ASSERT_GE(c.left, 0);
  constexpr int32_t kHeight = 40;
  const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
  SetCurrentCanvas(map);
  ObjectMethod(coupon.Value(), operation_Draw);
  SetCurrentCanvas(nilObject);
  const std::vector<uint32_t> pixels = map_pixels::Pixels(map, kWidth, kHeight);
  map_pixels::Picture("rule-coupon", pixels, kWidth, kHeight);
  // The mark's origin 18 pixels in and at the middle; the date book's mark
  // has no ticked picture after it, so it is drawn as it is.
  const int32_t markLeft = Pixel(c.left + Px(18)), markTop = Pixel((c.top + c.bottom) / 2);
  const std::vector<std::string> mark = MarkAt(pixels, markLeft, markTop);
  EXPECT_EQ(mark.front(), "#########");
  EXPECT_EQ(mark.back(), "#########");
  EXPECT_NE(mark, std::vector<std::string>(std::begin(kTicked), std::end(kTicked)));
  const int32_t textLeft = (c.left + Px(36)) / 256;
  EXPECT_TRUE(InkIn(pixels, textLeft, c.top / 256, c.right / 256, c.bottom / 256)) << "the description";
  EXPECT_FALSE(InkIn(pixels, markLeft + 9, c.top / 256, textLeft, c.bottom / 256)) << "nothing between them";

  // The rule book's help: the scene's rules help when it has one.
  const NewViewableParameters parameters{0, {0, 0}};
  const RAMReference window = Object_NewTransient(kRuleBookWindowClass, HostWord(&parameters));
  const RAMReference before(uint32_t(ObjectMethod(window.Value(), operation_Info)));
  const RAMReference help = TextOf("Rules say what happens by itself.");
  ASSERT_NE(before, help);
  const RAMReference additions = Scene_GetOrMakeAdditions(Object_DirectID(iCurrentScene));
  ASSERT_TRUE(Object_HasObject(additions.Value()));
  SceneAdditions_SetField(additions, AdditionsField::kRulesHelp, help);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(window.Value(), operation_Info))), help);
  SceneAdditions_SetField(additions, AdditionsField::kRulesHelp, nilObject);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(window.Value(), operation_Info))), before);
}

}  // namespace
