/*
 * Shows a day's timed items along a horizontal line of hours and lets a touch change one or begin
 * a new one. Drawing and touching share one geometry and two conversions between time and
 * position. The items come from the task view's list, or without a view from a list the bar makes
 * for itself, and are brought up to date by date and change seed before they are drawn. A touch
 * moves the window of hours, drags a knob or the whole interval, or hands its times to quick
 * entry; during a drag the draggedKnob field tells drawing what to leave out.
 */
#include "Applications/Datebook/ScheduleBar.h"

#include <algorithm>
#include <string>

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/DatebookViewCodeWords.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDatebook.h"
#include "Applications/Datebook/TaskDates.h"
#include "Applications/Datebook/TaskList.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Text/HasTextMeasuring.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/DateTimeFormatter.h"
#include "Platform/Board/SystemGlobals.h"
#include "Input/AcceptsTyping.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "ViewSystem/Controls/StampSounds.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "ScheduleBar.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kScheduleBarClass == ScheduleBar_);

// Both image globals are registered under their names in InstallScheduleBarRoutines.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iScheduleBarKnobImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iScheduleBarEndImages;

namespace {

using namespace datebook_view_asking;

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kScheduleBarClass, self.Value(), operation, arguments));
}

constexpr ClassNumber kTaskProxyClass{48};
constexpr ClassNumber kTaskEditorClass{332};
// The thinnest line, the knob's and the marks' measures.
constexpr int32_t kLine = 0x100, kBarLift = 0x500, kTouchSlack = 0x800;

RAMReference Field(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
uint32_t Word(RAMReference self, uint32_t offset) { return ReadWordField(self, offset); }

// The item's start and end on the bar's day: an item from the day before
// (one crossing midnight) starts at 0, an end before the start is the end
// of the day.
ScheduleBarTimes TimesOnDay(RAMReference task, int32_t viewDate) {
  // An item from 23:00 to 01:00 gives 23:00 to the day's end on its own day. On the next day its
  // start becomes 0 first, so the end of 01:00 is no longer before the start and stays.
  uint32_t start = Task_IndexedTime(task, 1), end = Task_IndexedTime(task, 2);
  if (Task_IndexedDate(task, kDate) == viewDate - 1) start = 0;
  if (end < start) end = kDayInMillisecs;
  return {start, end};
}

void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }

void Observe(RAMReference self, RAMReference observed, bool on) {
  if (Exists(observed)) Send(self, operation_Observe, Arguments(kScheduleBarClass.Value(), observed.Value(), on ? 1u : 0u));
}

// The three objects observed here match the three cases that Notice tells apart. AboutToShow turns
// the observing on and AboutToHide turns it off; a nil list or selection is passed over by
// Observe.
void ObserveAll(RAMReference self, bool on) {
  Observe(self, iDatebook, on);
  Observe(self, ScheduleBar_List(self), on);
  Observe(self, ScheduleBar_UnscheduledSelection(self), on);
}

void RebuildTaskList(RAMReference self) {
  const RAMReference list = ScheduleBar_List(self);
  if (Exists(list) && Exists(iDatebook)) {
    // The list is handed to the datebook to be filled. A selected item that is not scheduled is
    // then added in its sorted place, or it would be missing from the bar; the search for it first
    // keeps it from being listed twice.
    Send(iDatebook, operation_Tasks, Arguments(list.Value()));
    const RAMReference unscheduled = ScheduleBar_UnscheduledSelection(self);
    if (Exists(unscheduled) && list_calls::Search(list, unscheduled) == 0) SortedList_AddSorted(list, unscheduled);
  }
  // The view's content is marked dirty even when there was no list or datebook to rebuild from.
  const RAMReference view = schedule_bar_fields::TaskView(self);
  if (Exists(view)) Send(view, operation_DirtyContent);
}

}  // namespace

namespace schedule_bar_fields {
RAMReference TaskView(RAMReference self) { return Field(self, _ScheduleBar_taskView_fixedOffset_); }
int32_t ViewDate(RAMReference self) { return int32_t(Word(self, _ScheduleBar_viewDate_fixedOffset_)); }
RAMReference OwnList(RAMReference self) { return Field(self, _ScheduleBar_list_fixedOffset_); }
RAMReference ActiveTask(RAMReference self) { return Field(self, _ScheduleBar_activeTask_fixedOffset_); }
RAMReference Knob(RAMReference self) { return Field(self, _ScheduleBar_knob_fixedOffset_); }
int32_t BarHeight(RAMReference self) { return int32_t(Word(self, _ScheduleBar_barHeight_fixedOffset_)); }
uint32_t StartHour(RAMReference self) { return Word(self, _ScheduleBar_startHour_fixedOffset_); }
uint32_t EndHour(RAMReference self) { return Word(self, _ScheduleBar_endHour_fixedOffset_); }
// No range is checked here. ScheduleBar_BumpOneHour tests the limits of 0 and 24 before it calls
// this.
void SetHours(RAMReference self, uint32_t startHour, uint32_t endHour) {
  WriteWordField(self, _ScheduleBar_startHour_fixedOffset_, startHour);
  WriteWordField(self, _ScheduleBar_endHour_fixedOffset_, endHour);
}
uint32_t UnitsPerHour(RAMReference self) { return Word(self, _ScheduleBar_unitsPerHour_fixedOffset_); }
uint32_t DraggedKnob(RAMReference self) { return Word(self, _ScheduleBar_draggedKnob_fixedOffset_); }
bool Use24HourTime(RAMReference self) {
  return ReadBitField(self, TAVEL_BIT_FIELD(_ScheduleBar_use24HourTime_fixedOffset_)) != 0;
}
void SetUse24HourTime(RAMReference self, bool on) {
  WriteBitField(self, TAVEL_BIT_FIELD(_ScheduleBar_use24HourTime_fixedOffset_), on ? 1 : 0);
}
bool TickExactHour(RAMReference self) {
  return ReadBitField(self, TAVEL_BIT_FIELD(_ScheduleBar_tickExactHour_fixedOffset_)) != 0;
}
}  // namespace schedule_bar_fields

using namespace schedule_bar_fields;

// Worked out anew from the content box on each call, so nothing has to be updated when the bar is
// resized or its hours change.
ScheduleBarGeometry ScheduleBar_Geometry(RAMReference self) {
  ScheduleBarGeometry g;
  Box content{};
  Viewable_ContentBox(self, &content);
  g.active = {content.left + kScheduleBarInsetH, content.top + kScheduleBarInsetV, content.right - kScheduleBarInsetH,
              content.bottom - kScheduleBarInsetV};
  // The time line starts a full end zone inside the active box and the drawn bar half an end zone
  // inside, so the bar reaches half a zone past the line at both ends.
  g.lineLeft = g.active.left + kScheduleBarEndZone;
  g.lineRight = g.active.right - kScheduleBarEndZone;
  const int32_t barHeight = BarHeight(self);
  g.bar.left = g.active.left + kScheduleBarEndZone / 2;
  g.bar.right = g.active.right - kScheduleBarEndZone / 2;
  g.bar.bottom = g.active.bottom - kBarLift;
  g.bar.top = g.bar.bottom - barHeight;
  g.knobCentre = g.active.bottom - kBarLift - barHeight / 2;
  // Both conversions divide by values that this test keeps above zero: the hours shown, and the
  // active width less its two end zones. Callers must look at it before they rely on the line.
  g.usable = g.active.right - g.active.left > 2 * kScheduleBarEndZone && EndHour(self) > StartHour(self);
  return g;
}

int32_t ScheduleBar_KnobVertCenter(RAMReference self) { return ScheduleBar_Geometry(self).knobCentre; }

// The three times are taken in 256 ms steps and the time line's width in
// 128-unit steps, so the product keeps to 32 bits; a bar without a time
// line answers its left end.
int32_t ScheduleBar_TimeToPosition(RAMReference self, uint32_t time) {
  const ScheduleBarGeometry g = ScheduleBar_Geometry(self);
  if (!g.usable) return g.lineLeft;
  const int64_t s = int64_t(StartHour(self)) * kMillisecondsPerHour / 256;
  const int64_t e = int64_t(EndHour(self)) * kMillisecondsPerHour / 256;
  const int64_t t = int64_t(time) / 256;
  const int64_t w = (g.lineRight - g.lineLeft) / 128;
  return g.lineLeft + int32_t((w * (t - s)) / (e - s)) * 128;
}

uint32_t ScheduleBar_PositionToTime(RAMReference self, int32_t position) {
  const ScheduleBarGeometry g = ScheduleBar_Geometry(self);
  const int64_t s = int64_t(StartHour(self)) * kMillisecondsPerHour;
  const int64_t e = int64_t(EndHour(self)) * kMillisecondsPerHour;
  // Without a usable line there is no scale to divide by, so the answer is the window's first
  // hour.
  if (!g.usable) return uint32_t(s);
  // A stored value of 0 units would make the step a division by zero, so at least one step per
  // hour is assumed.
  const uint32_t units = std::max<uint32_t>(UnitsPerHour(self), 1);
  const int64_t unit = kMillisecondsPerHour / units;
  const int64_t perUnit = (e - s) / ((g.active.right - g.active.left) - 2 * kScheduleBarEndZone);
  int64_t t = s + perUnit * (int64_t(position) - g.lineLeft);
  // Half a step is added before the division so that the time goes to the nearest step and not
  // down. The clamp follows the rounding, so a position beyond either end of the line still
  // answers a time within the window.
  t = (t + unit / 2) / unit * unit;
  return uint32_t(std::clamp(t, s, e));
}

// On the 12-hour clock 0, 12 and 24 all become 12 and 13 becomes 1; on the 24-hour clock the end
// of the day stays 24.
uint32_t ScheduleBarHourLabel(uint32_t hour, bool use24HourTime) {
  if (use24HourTime) return hour;
  const uint32_t h = hour % 12;
  return h == 0 ? 12 : h;
}

// The task view's list wins whenever there is a view, and is not stored in the bar. The bar's own
// list is made at the first call that needs it and kept in its field from then on.
RAMReference ScheduleBar_List(RAMReference self) {
  const RAMReference view = TaskView(self);
  if (Exists(view)) return RAMReference(Send(view, operation_List));
  RAMReference list = OwnList(self);
  if (!Exists(list)) {
    list = TaskList_NewNear(self);
    TaskList_SetIndexedDate(list, ViewDate(self), kStartDate);
    TaskList_SetIndexedDate(list, ViewDate(self), kStopDate);
    // The new list is still empty. The stale seed is meant to differ from the datebook's, so that
    // ScheduleBar_SynchList sees a list in need of filling.
    Send(list, operation_SetChangeSeed, Arguments(kStaleTaskListSeed));
    WriteReferenceField(self, _ScheduleBar_list_fixedOffset_, list);
  }
  return list;
}

RAMReference ScheduleBar_Selected(RAMReference self) { return ActiveTask(self); }

void ScheduleBar_SetSelected(RAMReference self, RAMReference task) {
  const RAMReference old = ActiveTask(self);
  if (old == task) return;
  WriteReferenceField(self, _ScheduleBar_activeTask_fixedOffset_, task);
  // An item without a start time draws neither bar nor knob, so the bar is redrawn just when the
  // old or the new selection has one.
  const auto timed = [](RAMReference t) { return Task_Exists(t) && Task_IndexedTime(t, 1) != kUnspecificTime; };
  if (timed(old) || timed(task)) Send(self, operation_DirtyContent);
}

RAMReference ScheduleBar_UnscheduledSelection(RAMReference self) {
  const RAMReference task = ActiveTask(self);
  if (!Task_Exists(task)) return nilObject;
  // An instance of a repeating item is judged by its master, since it is the master that is looked
  // for in the schedule. The answer is still the instance itself.
  const RAMReference holder = task_fields::RepeatStatus(task) == kRepeatInstance ? task_fields::Master(task) : task;
  return task_datebook::IsScheduled(holder) ? nilObject : task;
}

// Two different objects can stand for the same occurrence of a repeating item. They count as the
// same when both are instances with one date and one master, so the occurrence found in the list
// is drawn as active even if the selection holds another object for it.
bool ScheduleBar_DrawAsActiveTask(RAMReference self, RAMReference task) {
  const RAMReference active = ActiveTask(self);
  if (task == active) return true;
  if (!Task_Exists(task) || !Task_Exists(active)) return false;
  return task_fields::RepeatStatus(task) == kRepeatInstance && task_fields::RepeatStatus(active) == kRepeatInstance &&
         Task_IndexedDate(task, kDate) == Task_IndexedDate(active, kDate) &&
         task_fields::Master(task) == task_fields::Master(active);
}

void ScheduleBar_SetIndexedDate(RAMReference self, int32_t date) {
  if (date == ViewDate(self)) return;
  // The date is stored before the list is asked for, because a list made by that call takes its
  // dates from this field. A list that already exists gets both its start and stop date set below,
  // which keeps it to a single day.
  WriteWordField(self, _ScheduleBar_viewDate_fixedOffset_, uint32_t(date));
  const RAMReference list = ScheduleBar_List(self);
  if (Exists(list)) {
    Send(list, operation_SetIndexedDate, Arguments(uint32_t(date), kStartDate));
    Send(list, operation_SetIndexedDate, Arguments(uint32_t(date), kStopDate));
  }
  RebuildTaskList(self);
}

void ScheduleBar_SynchList(RAMReference self) {
  const RAMReference view = TaskView(self);
  // The task view decides the date when there is one, otherwise the active item does. With
  // neither, the bar keeps its date and list as they are.
  const RAMReference reference = Exists(view) ? view : ActiveTask(self);
  if (!Exists(reference)) return;
  const int32_t date = int32_t(Send(reference, operation_IndexedDate, Arguments(kDate)));
  // A new date rebuilds the list by itself, so the seed is compared just when the date has stayed
  // the same. Equal seeds mean that the list is still current, which makes this cheap enough to
  // call at each drawing.
  if (date != ViewDate(self)) {
    ScheduleBar_SetIndexedDate(self, date);
    return;
  }
  const RAMReference list = ScheduleBar_List(self);
  if (Exists(list) && Send(list, operation_ChangeSeed) != task_datebook::ChangeSeed()) RebuildTaskList(self);
}

bool ScheduleBar_BumpOneHour(RAMReference self, bool later, bool sound) {
  const uint32_t startHour = StartHour(self), endHour = EndHour(self);
  // Both hours move together, so the window keeps its length: 8 to 18 becomes 9 to 19. The tests
  // stop it at midnight on either side; the hours are unsigned, and taking one from a start of 0
  // would wrap to a huge value.
  if (later ? endHour >= 24 : startHour == 0) {
    if (sound) Honk();
    return false;
  }
  if (sound) stamp_sounds::PlaySound(iTouchSound);
  if (later)
    SetHours(self, startHour + 1, endHour + 1);
  else
    SetHours(self, startHour - 1, endHour - 1);
  Send(self, operation_DirtyContent);
  return true;
}

namespace {

void DrawLabelsAndTicks(RAMReference self, const ScheduleBarGeometry& g) {
  const uint32_t units = std::max<uint32_t>(UnitsPerHour(self), 1);
  const RAMReference style = Field(self, _ScheduleBar_textStyle_fixedOffset_);
  const bool use24 = Use24HourTime(self), exact = TickExactHour(self);
  int32_t digit = 0, descent = 0;
  // The width of one zero stands for that of any digit when labels are centred. The text is
  // temporary and destroyed once measured; if it cannot be made, the width stays 0 and labels
  // begin at their tick.
  const RAMReference zero = NewTextOfCharacters(u"0");
  if (Exists(zero)) {
    const TextRange one{0, 1};
    digit = TextToTotalWidth(zero, &one, style);
    Object_Destroy(zero);
  }
  if (Exists(style)) descent = TextStyle_Descent(style);
  // The loop counts steps and not hours, and includes the last hour. Hours 8 to 18 with two steps
  // an hour run from 16 to 36: 21 positions, of which 11 are whole hours with a label.
  for (uint32_t u = StartHour(self) * units; u <= EndHour(self) * units; ++u) {
    const int32_t x = ScheduleBar_TimeToPosition(self, u * (kMillisecondsPerHour / units));
    const bool whole = u % units == 0;
    if (whole) {
      const std::string digits = std::to_string(ScheduleBarHourLabel(u / units, use24));
      const RAMReference text = NewTextOfCharacters(std::u16string(digits.begin(), digits.end()));
      if (Exists(text)) {
        const TextRange range{0, uint32_t(digits.size())};
        // One digit starts half a digit width left of the hour's position and two digits a full
        // width left, which centres both.
        const Dot pen{x - (digits.size() == 1 ? digit / 2 : digit), g.bar.top - descent - kBarLift};
        TextDraw(text, &range, style, &pen);
        Object_Destroy(text);
      }
    }
    // With tickExactHour on, the ticks stand at the whole hours; with it off, they stand at the
    // steps between them.
    if (whole == exact) FillBar({x, g.bar.top - kBarLift, x + kLine, g.bar.top - 0x300}, kBlackColour);
  }
}

}  // namespace

void ScheduleBar_Draw(RAMReference self) {
  Inherited(self, operation_Draw);
  const ScheduleBarGeometry g = ScheduleBar_Geometry(self);
  const RAMReference canvas = CurrentCanvas();
  if (Exists(canvas)) {
    // The empty bar and its frame are drawn even when no time line fits; everything after the test
    // below needs a usable geometry.
    Canvas_EraseBox(canvas, CurrentClip(), &g.bar);
    Canvas_FrameBox(canvas, CurrentClip(), &g.bar, kLine, kBlackColour, kDitheredMode);
  }
  if (!g.usable) return;
  // This has to come before the list is read below, since it may change the bar's date and refill
  // the list.
  ScheduleBar_SynchList(self);
  const RAMReference ends = Field(self, _ScheduleBar_endImages_fixedOffset_);
  // The first image goes to the left end and the last to the right, so a list of one image shows
  // it at both.
  if (Exists(ends) && list_calls::Count(ends) > 0) {
    const int32_t middle = (g.bar.top + g.bar.bottom) / 2;
    DrawImageAt(list_calls::At(ends, 1), {g.bar.left, middle});
    DrawImageAt(list_calls::At(ends, list_calls::Count(ends)), {g.bar.right, middle});
  }
  DrawLabelsAndTicks(self, g);

  const int32_t viewDate = ViewDate(self);
  const uint32_t windowStart = StartHour(self) * kMillisecondsPerHour, windowEnd = EndHour(self) * kMillisecondsPerHour;
  const uint32_t dragged = DraggedKnob(self);
  // An item may begin before the window or end after it, and its positions then lie outside the
  // line. The box is cut to the line's ends and kept one line inside the frame above and below.
  const auto clipped = [&](uint32_t from, uint32_t to) {
    return Box{std::max(ScheduleBar_TimeToPosition(self, from), g.lineLeft), g.bar.top + kLine,
               std::min(ScheduleBar_TimeToPosition(self, to), g.lineRight), g.bar.bottom - kLine};
  };
  RAMReference active = nilObject;
  uint32_t latestEnd = 0;
  bool anyDrawn = false;
  const RAMReference list = ScheduleBar_List(self);
  for (uint32_t i = 1, n = Exists(list) ? list_calls::Count(list) : 0; i <= n; ++i) {
    const RAMReference task = list_calls::At(list, i);
    if (!Task_Exists(task) || Task_IndexedTime(task, 1) == kUnspecificTime) continue;
    // The first match alone is taken as active; later ones are drawn as ordinary items.
    const bool isActive = active.IsNil() && ScheduleBar_DrawAsActiveTask(self, task);
    if (isActive) active = task;
    // While the whole interval is dragged, the knob view is stretched to stand for it, so the
    // item's bar is left out.
    if (isActive && dragged == kWholeInterval) continue;
    const ScheduleBarTimes times = TimesOnDay(task, viewDate);
    if (times.end < windowStart || times.start > windowEnd) continue;
    FillBar(clipped(times.start, times.end), kScheduleBarGray);
    // The part shared with earlier items is painted black over the grey. With 9:00 to 11:00 and
    // then 10:00 to 12:00, the second is grey from 10:00 to 12:00 and black from 10:00 to 11:00,
    // and latestEnd moves on to 12:00. This counts on the list being in order of start time.
    if (anyDrawn && times.start < latestEnd) FillBar(clipped(times.start, std::min(times.end, latestEnd)), kBlackColour);
    latestEnd = anyDrawn ? std::max(latestEnd, times.end) : times.end;
    anyDrawn = true;
    // The active item gets knobs instead of this mark, and an item carried over from the day
    // before did not start on this day.
    if (!isActive && Task_IndexedDate(task, kDate) == viewDate) {
      const int32_t x = ScheduleBar_TimeToPosition(self, times.start);
      FillBar({x - kLine, g.bar.top - kBarLift, x + kLine, g.bar.bottom + kBarLift}, kBlackColour);
    }
  }

  if (dragged == kWholeInterval) return;
  // The object found in the list is preferred; the selection itself serves when the list holds no
  // match for it.
  if (active.IsNil()) active = ActiveTask(self);
  if (!Task_Exists(active) || Task_IndexedTime(active, 1) == kUnspecificTime) return;
  const RAMReference image = Exists(Knob(self)) ? RAMReference(Send(Knob(self), operation_Image)) : nilObject;
  const int32_t date = Task_IndexedDate(active, kDate);
  const bool crosses = Task_CrossesMidnight(active);
  const uint32_t start = Task_IndexedTime(active, 1), end = Task_IndexedTime(active, 2);
  const bool fromDayBefore = date == viewDate - 1;
  const auto within = [&](uint32_t t) { return t >= windowStart && t <= windowEnd; };
  // An item crossing midnight shows its start knob on its own day and its
  // end knob on the next.
  if (dragged != kStartKnob && !fromDayBefore && within(start))
    DrawImageAt(image, {ScheduleBar_TimeToPosition(self, start), g.knobCentre});
  // When start and end are equal the start knob alone is drawn, as both would fall on the same
  // place. The knob being dragged is left out because the knob view shows it.
  if (dragged != kEndKnob && end != start && (!crosses || fromDayBefore) && within(end))
    DrawImageAt(image, {ScheduleBar_TimeToPosition(self, end), g.knobCentre});
}

// Holds a dragged knob to the bar's centre line and moves it in whole time steps, by turning its
// position into a time and back.
void ScheduleBar_ConstrainInterval(RAMReference self, int32_t width, Dot* dot) {
  const ScheduleBarGeometry g = ScheduleBar_Geometry(self);
  dot->v = g.knobCentre;
  if (!g.usable) return;
  // The position is the interval's left end, so it may go no further right than leaves room for
  // the width. The left limit comes from the clamp in ScheduleBar_PositionToTime.
  if (DraggedKnob(self) == kWholeInterval) dot->h = std::min(dot->h, g.lineRight - width);
  dot->h = ScheduleBar_TimeToPosition(self, ScheduleBar_PositionToTime(self, dot->h));
}

// An item without length answers the end knob, so that a drag can stretch it. The start is tested
// before the end and wins where the two overlap: with a start at 0x5000 and an end at 0x5800, a
// touch at 0x5600 is within 0x800 of both and takes the start knob.
uint32_t ScheduleBarDragKind(uint32_t start, uint32_t end, int32_t touch, int32_t startPosition, int32_t endPosition) {
  if (start == kUnspecificTime || start == end) return kEndKnob;
  if (touch <= startPosition + kTouchSlack) return kStartKnob;
  if (touch >= endPosition - kTouchSlack) return kEndKnob;
  return kWholeInterval;
}

ScheduleBarTimes ScheduleBarNewTimes(uint32_t kind, ScheduleBarTimes old, uint32_t t, uint32_t t2, bool moved) {
  switch (kind) {
    case kEndKnob:
      // A knob dragged past the other one trades places with it, so start stays no later than end.
      // Moving the end of 10:00 to 12:00 to 9:00 gives 9:00 to 10:00.
      return t2 < old.start ? ScheduleBarTimes{t2, old.start} : ScheduleBarTimes{old.start, t2};
    case kStartKnob:
      return t2 > old.end ? ScheduleBarTimes{old.end, t2} : ScheduleBarTimes{t2, old.end};
    case kWholeInterval: {
      // Tapped at 11:00, an item from 10:00 to 14:00 becomes 11:00 to 14:00. At 12:00 both ends
      // are equally near and the end moves, giving 10:00 to 12:00.
      if (!moved) {
        // A tap inside the interval: its nearer end comes to the tap.
        if (int64_t(t) - old.start < int64_t(old.end) - t) return {t, old.end};
        return {old.start, t};
      }
      // Here t2 is where the interval's left end was released, not where the finger was, so the
      // shift is measured from the old start. Moving 10:00 to 12:00 so that it starts at 13:00
      // gives 13:00 to 15:00. The difference is signed because the move may be to an earlier time.
      const int64_t delta = int64_t(t2) - old.start;
      return {uint32_t(int64_t(old.start) + delta), uint32_t(int64_t(old.end) + delta)};
    }
    default:
      return old;
  }
}

ScheduleBarTouchOutcome ScheduleBar_Touch(RAMReference self, RAMReference touchInput) {
  ScheduleBarTouchOutcome outcome;
  const ScheduleBarGeometry g = ScheduleBar_Geometry(self);
  if (!g.usable) return outcome;
  Dot point{};
  TouchInput_StartPoint(touchInput, &point);
  outcome.handled = true;
  // A touch in either end zone moves the hours shown and leaves the items alone.
  if (point.h < g.lineLeft || point.h >= g.lineRight) {
    ScheduleBar_BumpOneHour(self, point.h >= g.lineRight, true);
    outcome.bumped = true;
    return outcome;
  }
  if (Exists(iCurrentCard) && Object_Implements(iCurrentCard, kTaskEditorClass)) SetCurrentTypingTarget(nilObject);
  stamp_sounds::PlaySound(iTouchSound);
  const uint32_t t = ScheduleBar_PositionToTime(self, point.h);
  // The knob starts at the rounded time's position and not at the touch itself, so that a release
  // without movement can be told from a drag.
  Dot snapped{ScheduleBar_TimeToPosition(self, t), g.knobCentre};

  RAMReference task = ActiveTask(self);
  bool transient = false;
  if (!Task_Exists(task)) {
    // It stands for the item being made until the quick entry makes it.
    task = Object_NewTransient(kTaskClass, 0);
    task_fields::SetStartDate(task, ViewDate(self));
    task_fields::SetStopDate(task, ViewDate(self));
    task_fields::SetStartTime(task, kUnspecificTime);
    WriteReferenceField(self, _ScheduleBar_activeTask_fixedOffset_, task);
    transient = true;
  }
  // An item without a time begins and ends at the touched time, and the drag then pulls its end.
  // Setting the kind here keeps the choice below from being made.
  if (Task_IndexedTime(task, 1) == kUnspecificTime) {
    outcome.kind = kEndKnob;
    Task_SetIndexedTime(task, t, 1);
    Task_SetIndexedTime(task, t, 2);
  }
  ScheduleBarTimes old{Task_IndexedTime(task, 1), Task_IndexedTime(task, 2)};
  if (Task_CrossesMidnight(task)) old = TimesOnDay(task, ViewDate(self));
  const int32_t startPosition = ScheduleBar_TimeToPosition(self, old.start);
  const int32_t endPosition = ScheduleBar_TimeToPosition(self, old.end);
  if (outcome.kind == kNoKnob) outcome.kind = ScheduleBarDragKind(old.start, old.end, snapped.h, startPosition, endPosition);
  Dot size{0, 0};
  // To drag the whole interval, the knob is placed at its start and made as wide as the item. For
  // a single knob the size stays zero.
  if (outcome.kind == kWholeInterval) {
    snapped.h = startPosition;
    size.h = endPosition - startPosition;
  }

  const RAMReference knob = Knob(self);
  Dot released = snapped;
  // Set before the redraw so that ScheduleBar_Draw leaves out the part in motion, and cleared once
  // the press is over so that later drawing shows it again.
  WriteWordField(self, _ScheduleBar_draggedKnob_fixedOffset_, outcome.kind);
  if (Exists(knob)) {
    Viewable_SetOrigin(knob, snapped);
    Viewable_SetContentSize(knob, size);
    Send(self, operation_DirtyContent);
    Send(knob, operation_SetVisible, Arguments(1u));
    RedrawNow();
    Send(knob, operation_Press, Arguments(touchInput.Value()));
    Send(knob, operation_SetVisible, Arguments(0u));
    // Read after the press, this is where the knob was let go. Without a knob the released place
    // stays equal to the snapped one, and the touch counts as a tap.
    Viewable_Origin(knob, &released);
  }
  WriteWordField(self, _ScheduleBar_draggedKnob_fixedOffset_, kNoKnob);
  const uint32_t t2 = ScheduleBar_PositionToTime(self, released.h);
  outcome.times = ScheduleBarNewTimes(outcome.kind, old, t, t2, released.h != snapped.h);

  const RAMReference view = TaskView(self);
  if (transient) {
    WriteReferenceField(self, _ScheduleBar_activeTask_fixedOffset_, nilObject);
    Object_Destroy(task);
    outcome.quickEntry = true;
    if (Exists(view)) Send(view, operation_StartQuickEntry, Arguments(outcome.times.start, outcome.times.end));
  } else if (outcome.times.start <= outcome.times.end && outcome.times.end <= kDayInMillisecs) {
    // Times are written just when they are in order and end within the day; others are dropped.
    // They go through the item's own operation here, unlike the provisional times set directly
    // above.
    Send(task, operation_SetIndexedTime, Arguments(outcome.times.start, 1u));
    Send(task, operation_SetIndexedTime, Arguments(outcome.times.end, 2u));
  }
  Send(self, operation_DirtyContent);
  if (Exists(view)) {
    Send(view, operation_DirtyContent);
    Send(view, operation_PositionQuickEntry);
  }
  return outcome;
}

namespace {

void AboutToShow(RAMReference self) {
  bool use24 = false;
  if (Exists(iDefaultDateTimeFormatter))
    use24 = (Send(iDefaultDateTimeFormatter, kDisplay24HourTimeOperation) & 0xFF) != 0;
  // Labels are drawn from the bar's own copy of the 24-hour setting. It is compared with the
  // formatter's each time the bar is about to be shown, and a redraw is asked for when it differs.
  if (use24 != Use24HourTime(self)) {
    SetUse24HourTime(self, use24);
    Send(self, operation_DirtyContent);
  }
  ObserveAll(self, true);
  ScheduleBar_SynchList(self);
  if (Exists(TaskView(self)) || Exists(ActiveTask(self))) Send(self, operation_DirtyContent);
  Inherited(self, operation_AboutToShow);
}

// A change to the list needs a redraw, and a change to the unscheduled selection needs the list
// rebuilt. A notice from the datebook goes through ScheduleBar_SynchList, which does nothing more
// if date and seed still agree. The nil test matters because ScheduleBar_UnscheduledSelection
// often answers nil, which a nil sender would match. The inherited method is called in every case.
void Notice(RAMReference self, RAMReference observed, bool flag) {
  if (observed == ScheduleBar_List(self)) {
    Send(self, operation_DirtyContent);
  } else if (!observed.IsNil() && observed == ScheduleBar_UnscheduledSelection(self)) {
    RebuildTaskList(self);
  } else if (!flag && Exists(observed) && Object_Implements(observed, kDatebookClass)) {
    ScheduleBar_SynchList(self);
  }
  Inherited(self, operation_Notice, Arguments(observed.Value(), flag ? 1u : 0u));
}

using namespace native_routine_table;
using datebook_methods::NamedMethod;

constexpr CodeWord ScheduleBarCode(uint32_t slot) { return datebook_view_code_words::kScheduleBar.Word(slot); }

// In slot order.
constexpr NamedMethod kOperations[] = {
    {operation_Notice,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Notice(Ref(s), Ref(a.words[0]), (W(a.words[1]) & 0xFF) != 0), 0;
     },
     "ScheduleBar_Notice"},
    {operation_ConstrainInterval,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ScheduleBar_ConstrainInterval(Ref(s), int32_t(W(a.words[0])), P<Dot>(a.words[1])), 0;
     },
     "ScheduleBar_ConstrainInterval"},
    {operation_List, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ScheduleBar_List(Ref(s)).Value(); },
     "ScheduleBar_List"},
    {operation_IndexedDate, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(ViewDate(Ref(s))); },
     "ScheduleBar_IndexedDate"},
    {operation_SetIndexedDate,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ScheduleBar_SetIndexedDate(Ref(s), int32_t(W(a.words[0]))), 0;
     },
     "ScheduleBar_SetIndexedDate"},
    {operation_AboutToHide,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ObserveAll(Ref(s), false);
       return Inherited(Ref(s), operation_AboutToHide, a);
     },
     "ScheduleBar_AboutToHide"},
    {operation_Selected, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ScheduleBar_Selected(Ref(s)).Value(); },
     "ScheduleBar_Selected"},
    {operation_SetSelected,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ScheduleBar_SetSelected(Ref(s), Ref(a.words[0])), 0; },
     "ScheduleBar_SetSelected"},
    {operation_BumpOneHour,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Truth values are read from the low byte of their argument word.
       return ScheduleBar_BumpOneHour(Ref(s), (W(a.words[0]) & 0xFF) != 0, (W(a.words[1]) & 0xFF) != 0), 0;
     },
     "ScheduleBar_BumpOneHour"},
    {operation_Draw, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ScheduleBar_Draw(Ref(s)), 0; },
     "ScheduleBar_Draw"},
    {operation_Swallow,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference view = TaskView(Ref(s)), object = Ref(a.words[0]);
       // Without a task view to pass it to, or for anything but the one accepted class, the answer
       // is 0 and the object is not taken.
       if (!Exists(view) || !Exists(object) || !Object_Implements(object, kTaskProxyClass)) return 0;
       return Send(view, operation_Swallow, a);
     },
     "ScheduleBar_Swallow"},
    {operation_CanDrawIn, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "ScheduleBar_CanDrawIn"},
    {operation_Touch,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ScheduleBar_Touch(Ref(s), Ref(a.words[0])), s; },
     "ScheduleBar_Touch"},
    {operation_AboutToShow, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AboutToShow(Ref(s)), 0; },
     "ScheduleBar_AboutToShow"},
};
// Each operation takes a code word by its place in the table, so the table must not outgrow the
// range set aside for the class.
static_assert(std::size(kOperations) <= datebook_view_code_words::kScheduleBar.Size());

}  // namespace

std::span<const SystemMethod> ScheduleBarOperations() {
  // The same base word is used here and in InstallScheduleBarRoutines; changing one without the
  // other would part the methods from their routines.
  static constexpr auto entries = datebook_methods::Entries(kOperations, ScheduleBarCode(0));
  return entries;
}

void InstallScheduleBarRoutines() {
  datebook_methods::Register(kOperations, ScheduleBarCode(0));
  // The two conversions are not operations of the class, so they are registered one by one under a
  // separate range of code words, and their names are given in calls of their own.
  NativeCodeTable::RegisterSystemRoutine(datebook_view_code_words::kScheduleBarIntrinsics.Word(0), [](ArgumentWord b, A a, uint32_t) -> ArgumentWord {
    return uint32_t(ScheduleBar_TimeToPosition(Ref(b), W(a.words[0])));
  });
  NativeCodeTable::RegisterSystemRoutine(datebook_view_code_words::kScheduleBarIntrinsics.Word(1), [](ArgumentWord b, A a, uint32_t) -> ArgumentWord {
    return ScheduleBar_PositionToTime(Ref(b), int32_t(W(a.words[0])));
  });
  NativeCodeTable::RegisterRoutineName("ScheduleBar_TimeToPosition", datebook_view_code_words::kScheduleBarIntrinsics.Word(0));
  NativeCodeTable::RegisterRoutineName("ScheduleBar_PositionToTime", datebook_view_code_words::kScheduleBarIntrinsics.Word(1));
  static const ImageIndexical kIndexicals[] = {{"iScheduleBarKnobImage", &iScheduleBarKnobImage},
                                               {"iScheduleBarEndImages", &iScheduleBarEndImages}};
  RegisterImageIndexicals(kIndexicals);
}
