// The schedule bar and its knob on the booted linked image: taps snapped to
// the nearest quarter hour, the times a drag gives, a tap inside an
// interval, the end zones, overlapping items, an item across midnight on
// both of its days, the hour labels, and a bar with no room or no hours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Environments/Windows/MapPixels.h"
#include "DatebookViewsWorld.h"
#include "Applications/Datebook/Datebook.h"
#include "Applications/Datebook/ScheduleBar.h"
#include "Applications/Datebook/ScheduleBarInterval.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Hardware/Sound/Sound.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "ScheduleBar.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ScheduleBarInterval.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace datebook_views;

// A bar whose content box is 274 by 24 pixels with its top left at (10, 10)
// of a picture of 300 by 40: its active box runs from pixel 17 to 277, its
// time line from 51 to 243 (0xC000 units), the bar from 18 to 26 down with
// the knob centre line at 22.
class ScheduleBarTest : public DatebookViewsWorld {
 protected:
  static constexpr int32_t kWidth = 300, kHeight = 40, kPixel = 256;
  static constexpr int32_t kLineLeft = 51 * kPixel, kLineWidth = 0xC000, kKnobLine = 22 * kPixel;

  RAMReference NewBar(uint32_t startHour, uint32_t endHour, int32_t widthPixels = 274) {
    EXPECT_FALSE(iScheduleBarKnobImage.IsNil());
    EXPECT_FALSE(IndexicalByName("iBook12").IsNil());
    const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
    const RAMReference bar = Object_NewTransient(kScheduleBarClass, HostWord(&parameters));
    const Dot size{widthPixels * kPixel, 24 * kPixel};
    Send(bar, operation_SetContentSize, Arguments(HostWord(&size)));
    Box content{};
    Send(bar, operation_ContentBox, Arguments(HostWord(&content)));
    const Dot delta{10 * kPixel - content.left, 10 * kPixel - content.top};
    Send(bar, operation_MoveBy, Arguments(HostWord(&delta)));
    Send(bar, operation_SetPartColor, Arguments(0xFF000000u, 1u));
    WriteWordField(bar, _ScheduleBar_barHeight_fixedOffset_, 8 * kPixel);
    schedule_bar_fields::SetHours(bar, startHour, endHour);
    WriteWordField(bar, _ScheduleBar_unitsPerHour_fixedOffset_, 4);
    WriteReferenceField(bar, _ScheduleBar_textStyle_fixedOffset_, IndexicalByName("iBook12"));
    WriteReferenceField(bar, _ScheduleBar_endImages_fixedOffset_, iScheduleBarEndImages);
    const NewViewableParameters onBar{bar.Value(), {0, 0}};
    const RAMReference knob = Object_NewTransient(kScheduleBarIntervalClass, HostWord(&onBar));
    WriteReferenceField(knob, _ScheduleBarInterval_image_fixedOffset_, iScheduleBarKnobImage);
    WriteReferenceField(knob, _ScheduleBarInterval_scheduleBar_fixedOffset_, bar);
    Send(knob, operation_SetVisible, Arguments(0u));
    WriteReferenceField(bar, _ScheduleBar_knob_fixedOffset_, knob);
    return bar;
  }

  // The unit position of a time on a bar of 8:00 to 20:00, as the line
  // measures it.
  static int32_t LineUnits(uint32_t time, uint32_t startHour = 8, uint32_t endHour = 20) {
    return kLineLeft + int32_t(int64_t(time) - int64_t(startHour) * kHour) * int64_t(kLineWidth) /
                           (int64_t(endHour - startHour) * kHour);
  }
  // The middle of the pixel in which the time lies.
  static int32_t PixelOf(uint32_t time, uint32_t startHour = 8, uint32_t endHour = 20) {
    return LineUnits(time, startHour, endHour) / kPixel * kPixel + kPixel / 2;
  }

  // A touch that began and ended at the dot.
  static ScheduleBarTouchOutcome TapAt(RAMReference bar, Dot dot) {
    const TouchInputParameters parameters{Now(), dot, 0, 1};
    const RAMReference input = Object_NewTransient(kTouchInputClass, HostWord(&parameters));
    const RAMReference dispatched = iCurrentTouchInput;
    iCurrentTouchInput = input;
    const ScheduleBarTouchOutcome outcome = ScheduleBar_Touch(bar, input);
    iCurrentTouchInput = dispatched;
    Object_Destroy(input);
    return outcome;
  }

  static std::vector<uint32_t> Drawn(RAMReference bar, const std::string& picture) {
    return DrawnPixels(bar, kWidth, kHeight, picture);
  }
  static uint32_t PixelAt(const std::vector<uint32_t>& pixels, int32_t hUnits, int32_t vUnits) {
    return pixels[size_t(vUnits / kPixel) * kWidth + size_t(hUnits / kPixel)];
  }

};

TEST_F(ScheduleBarTest, ATapOnAnEmptyBarStartsAQuickEntryAtTheNearestQuarterHour) {
  const RAMReference bar = NewBar(8, 20);
  ScheduleBar_SetIndexedDate(bar, kDay);
  struct Tap {
    uint32_t at, start;
  } taps[] = {
      {At(14, 20), At(14, 15)}, {At(14, 25), At(14, 30)}, {At(12, 7), At(12, 0)},
      {At(12, 8), At(12, 15)},  {At(8, 0), At(8, 0)},     {At(19, 59), At(20, 0)},
  };
  for (const Tap& tap : taps) {
    SCOPED_TRACE(tap.at / kMinute);
    const ScheduleBarTouchOutcome outcome = TapAt(bar, {PixelOf(tap.at), kKnobLine});
    EXPECT_TRUE(outcome.handled);
    EXPECT_TRUE(outcome.quickEntry);
    EXPECT_EQ(outcome.kind, kEndKnob);
    EXPECT_EQ(outcome.times.start, tap.start);
    EXPECT_EQ(outcome.times.end, tap.start);
    // The stand-in for the new item is gone again.
    EXPECT_TRUE(ScheduleBar_Selected(bar).IsNil());
  }
}

TEST_F(ScheduleBarTest, ADragGivesTheTimesOfItsKnobAndATapInsideMovesTheNearerEnd) {
  const ScheduleBarTimes ten{At(10), At(11)}, tenToNoon{At(10), At(12)};
  struct Drag {
    const char* what;
    uint32_t kind;
    ScheduleBarTimes old;
    uint32_t t, t2;
    bool moved;
    ScheduleBarTimes times;
  } drags[] = {
      {"the start past the end swaps", kStartKnob, ten, At(10), At(11, 30), true, {At(11), At(11, 30)}},
      {"the start earlier", kStartKnob, ten, At(10), At(9, 30), true, {At(9, 30), At(11)}},
      {"the end before the start swaps", kEndKnob, ten, At(11), At(9), true, {At(9), At(10)}},
      {"the end later", kEndKnob, ten, At(11), At(12), true, {At(10), At(12)}},
      {"the whole interval moves", kWholeInterval, ten, At(10, 30), At(13), true, {At(13), At(14)}},
      {"a tap near the end", kWholeInterval, tenToNoon, At(11, 30), At(10), false, {At(10), At(11, 30)}},
      {"a tap near the start", kWholeInterval, tenToNoon, At(10, 15), At(10), false, {At(10, 15), At(12)}},
  };
  for (const Drag& drag : drags) {
    SCOPED_TRACE(drag.what);
    const ScheduleBarTimes times = ScheduleBarNewTimes(drag.kind, drag.old, drag.t, drag.t2, drag.moved);
    EXPECT_EQ(times.start, drag.times.start);
    EXPECT_EQ(times.end, drag.times.end);
  }
  // The kind of drag by where the touch lands against the two ends.
  struct Kind {
    uint32_t start, end;
    int32_t touch;
    uint32_t kind;
  } kinds[] = {
      {kUnspecificTime, kUnspecificTime, 0x5000, kEndKnob}, {At(10), At(10), 0x5000, kEndKnob},
      {At(10), At(12), 0x1800, kStartKnob},                 {At(10), At(12), 0x4800, kEndKnob},
      {At(10), At(12), 0x3000, kWholeInterval},
  };
  for (const Kind& k : kinds)
    EXPECT_EQ(ScheduleBarDragKind(k.start, k.end, k.touch, 0x1000, 0x5000), k.kind) << k.touch;
}

TEST_F(ScheduleBarTest, ATapInsideTheSelectedIntervalSetsItsNearerEndInTheTask) {
  // Six hours over the line: the knobs' reach of 0x800 is a quarter hour.
  const RAMReference bar = NewBar(8, 14);
  const RAMReference task = NewAppointment(kDay, At(10), At(12));
  ScheduleBar_SetSelected(bar, task);
  ScheduleBar_SynchList(bar);
  EXPECT_EQ(schedule_bar_fields::ViewDate(bar), kDay);
  const ScheduleBarTouchOutcome outcome = TapAt(bar, {PixelOf(At(11, 30), 8, 14), kKnobLine});
  EXPECT_EQ(outcome.kind, kWholeInterval);
  EXPECT_FALSE(outcome.quickEntry);
  EXPECT_EQ(Task_IndexedTime(task, 1), At(10));
  EXPECT_EQ(Task_IndexedTime(task, 2), At(11, 30));
  // A tap on the start knob with no drag leaves the item as it was.
  EXPECT_EQ(TapAt(bar, {PixelOf(At(10), 8, 14), kKnobLine}).kind, kStartKnob);
  EXPECT_EQ(Task_IndexedTime(task, 1), At(10));
  EXPECT_EQ(Task_IndexedTime(task, 2), At(11, 30));
  EXPECT_EQ(schedule_bar_fields::DraggedKnob(bar), kNoKnob);
}

TEST_F(ScheduleBarTest, TheEndZonesShiftTheWindowByAnHourAndHonkAtTheDaysEnds) {
  struct Bump {
    uint32_t startHour, endHour;
    bool right;
    uint32_t honks, newStart, newEnd;
  } bumps[] = {
      {0, 12, false, 1, 0, 12}, {0, 12, true, 0, 1, 13}, {12, 24, true, 1, 12, 24}, {12, 24, false, 0, 11, 23},
  };
  for (const Bump& bump : bumps) {
    SCOPED_TRACE(std::to_string(bump.startHour) + (bump.right ? " right" : " left"));
    const RAMReference bar = NewBar(bump.startHour, bump.endHour);
    const uint32_t honks = HonkCount();
    const int32_t h = bump.right ? 260 * kPixel : 30 * kPixel;
    const ScheduleBarTouchOutcome outcome = TapAt(bar, {h, kKnobLine});
    EXPECT_TRUE(outcome.bumped);
    EXPECT_EQ(HonkCount() - honks, bump.honks);
    EXPECT_EQ(schedule_bar_fields::StartHour(bar), bump.newStart);
    EXPECT_EQ(schedule_bar_fields::EndHour(bar), bump.newEnd);
    EXPECT_TRUE(ScheduleBar_Selected(bar).IsNil()) << "no item is made";
  }
}

TEST_F(ScheduleBarTest, HourLabelsRunOneToTwelveWithoutTwentyFourHourTime) {
  struct Label {
    uint32_t hour, twelve, twentyFour;
  } labels[] = {{0, 12, 0}, {1, 1, 1}, {11, 11, 11}, {12, 12, 12}, {13, 1, 13}, {23, 11, 23}, {24, 12, 24}};
  for (const Label& l : labels) {
    EXPECT_EQ(ScheduleBarHourLabel(l.hour, false), l.twelve) << l.hour;
    EXPECT_EQ(ScheduleBarHourLabel(l.hour, true), l.twentyFour) << l.hour;
  }
}

// Two items of 9:00 to 11:00 and 10:00 to 12:00: gray stretches, solid
// where they overlap, nothing past them, and a start mark at each start;
// the hour labels of 12-hour time over the bar.
TEST_F(ScheduleBarTest, OverlappingItemsAreSolidWhereTheyOverlapAndGrayElsewhere) {
  const RAMReference bar = NewBar(8, 20);
  NewAppointment(kDay, At(9), At(11));
  NewAppointment(kDay, At(10), At(12));
  ScheduleBar_SetIndexedDate(bar, kDay);
  ASSERT_EQ(Send(ScheduleBar_List(bar), operation_Count), 2u);
  const std::vector<uint32_t> pixels = Drawn(bar, "schedule-bar-overlap");
  const int32_t v = kKnobLine;
  const auto at = [&](uint32_t time) { return PixelAt(pixels, LineUnits(time), v); };
  // The gray is one level between paper and ink, the same on both stretches.
  const uint32_t gray = at(At(9, 30));
  EXPECT_NE(gray, 0u);
  EXPECT_NE(gray, 3u);
  for (uint32_t m = 10; m < 60; m += 10) {
    EXPECT_EQ(at(At(9, m)), gray) << m;
    EXPECT_EQ(at(At(11, m)), gray) << m;
  }
  for (uint32_t m = 10; m < 50; m += 5) EXPECT_EQ(at(At(10, m)), 3u) << m;
  for (uint32_t hour : {8u, 13u, 17u}) EXPECT_EQ(at(At(hour, 30)), 0u) << hour;
  // The start marks reach above the bar.
  EXPECT_EQ(PixelAt(pixels, LineUnits(At(9)), 15 * kPixel), 3u);
  EXPECT_EQ(PixelAt(pixels, LineUnits(At(10)), 15 * kPixel), 3u);
  EXPECT_EQ(PixelAt(pixels, LineUnits(At(11)), 15 * kPixel), 0u);
}

// 23:00 to 01:00 selected: on the next day (its task view there) a stretch
// from 0:00 to 1:00 with only the end knob; on its own day a stretch from
// 23:00 to 24:00 with only the start knob.
TEST_F(ScheduleBarTest, AnItemAcrossMidnightShowsItsStartKnobOnItsDayAndItsEndKnobOnTheNext) {
  const RAMReference task = NewAppointment(kDay, At(23), At(1));
  ASSERT_TRUE(Task_CrossesMidnight(task));
  struct Day {
    const char* what;
    int32_t date;
    uint32_t startHour, endHour, stretchFrom, stretchTo;
    bool startKnob, endKnob;
  } days[] = {
      {"the next day", kDay + 1, 0, 12, At(0), At(1), false, true},
      {"its own day", kDay, 12, 24, At(23), At(24), true, false},
  };
  for (const Day& day : days) {
    SCOPED_TRACE(day.what);
    // A second bar stands for the task view: it answers the date and the list.
    const RAMReference view = NewBar(day.startHour, day.endHour);
    ScheduleBar_SetIndexedDate(view, day.date);
    const RAMReference bar = NewBar(day.startHour, day.endHour);
    WriteReferenceField(bar, _ScheduleBar_taskView_fixedOffset_, view);
    ScheduleBar_SetSelected(bar, task);
    const std::vector<uint32_t> pixels = Drawn(bar, std::string("schedule-bar-midnight-") + (day.startKnob ? "own" : "next"));
    EXPECT_EQ(schedule_bar_fields::ViewDate(bar), day.date);
    const auto units = [&](uint32_t time) { return LineUnits(time, day.startHour, day.endHour); };
    uint32_t ink = 0;
    for (int32_t h = units(day.stretchFrom) / kPixel + 6; h < units(day.stretchTo) / kPixel - 6; ++h)
      ink += PixelAt(pixels, h * kPixel, kKnobLine) != 0;
    EXPECT_GT(ink, 0u);
    // The knob's outer corner, a little past either end of the stretch.
    const uint32_t atStart = PixelAt(pixels, units(day.stretchFrom) - 4 * kPixel, kKnobLine);
    const uint32_t atEnd = PixelAt(pixels, units(day.stretchTo) + 4 * kPixel, kKnobLine);
    EXPECT_EQ(atStart != 0, day.startKnob);
    EXPECT_EQ(atEnd != 0, day.endKnob);
  }
}

// Without room for the end zones, or with equal hours, there is no time
// line: the bar draws its frame, ignores touches and converts nothing.
TEST_F(ScheduleBarTest, ABarWithoutATimeLineDrawsItsFrameOnlyAndIgnoresTouches) {
  NewAppointment(kDay, At(9), At(11));
  struct Case {
    const char* what;
    uint32_t startHour, endHour;
    int32_t width;
  } cases[] = {{"narrower than its end zones", 8, 20, 70}, {"equal hours", 9, 9, 274}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference bar = NewBar(c.startHour, c.endHour, c.width);
    ScheduleBar_SetIndexedDate(bar, kDay);
    EXPECT_FALSE(ScheduleBar_Geometry(bar).usable);
    EXPECT_EQ(ScheduleBar_PositionToTime(bar, 40 * kPixel), c.startHour * kHour);
    (void)ScheduleBar_TimeToPosition(bar, At(10));
    const uint32_t honks = HonkCount();
    const ScheduleBarTouchOutcome outcome = TapAt(bar, {30 * kPixel, kKnobLine});
    EXPECT_FALSE(outcome.handled);
    EXPECT_EQ(HonkCount(), honks);
    EXPECT_EQ(schedule_bar_fields::StartHour(bar), c.startHour);
    const std::vector<uint32_t> pixels = Drawn(bar, std::string("schedule-bar-no-line-") + std::to_string(c.width));
    // Inside the frame nothing is drawn.
    const Box box = ScheduleBar_Geometry(bar).bar;
    for (int32_t h = box.left / kPixel + 1; h < box.right / kPixel - 1; ++h)
      for (int32_t vv = box.top / kPixel + 1; vv < box.bottom / kPixel - 1; ++vv)
        EXPECT_EQ(pixels[size_t(vv) * kWidth + size_t(h)], 0u) << h << ", " << vv;
  }
}

// The knob keeps to the knob line and to the units; a whole interval's
// right end keeps to the time line.
TEST_F(ScheduleBarTest, TheKnobIsKeptOnTheKnobLineAtAUnitAndWithinTheTimeLine) {
  const RAMReference bar = NewBar(8, 20);
  const RAMReference knob = schedule_bar_fields::Knob(bar);
  Dot dot{PixelOf(At(14, 20)), 3 * kPixel};
  Send(knob, operation_ConstrainMove, Arguments(HostWord(&dot)));
  EXPECT_EQ(dot.v, kKnobLine);
  EXPECT_EQ(dot.h, ScheduleBar_TimeToPosition(bar, At(14, 15)));
  WriteWordField(bar, _ScheduleBar_draggedKnob_fixedOffset_, kWholeInterval);
  const Dot width{32 * kPixel, 0};
  Viewable_SetContentSize(knob, width);
  dot = {240 * kPixel, kKnobLine};
  Send(knob, operation_ConstrainMove, Arguments(HostWord(&dot)));
  EXPECT_LE(dot.h + width.h, kLineLeft + kLineWidth);
  EXPECT_EQ(ScheduleBar_PositionToTime(bar, dot.h), At(18));
}

}  // namespace
