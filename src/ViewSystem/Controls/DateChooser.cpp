/*
 * Draws a month as a grid, follows the pen over it and exchanges the marked date with a target
 * object. The packed date in the object's field is the shared state: it is read from the target
 * when the view is shown, retargeted or idle, changed by touches, and written back only by a
 * confirm. Drawing, hit testing and touching all take their layout from one geometry function, so
 * they agree on where the grid lies. Changes mostly dirty the view and leave the painting to the
 * next draw, but sliding over days inverts boxes straight on the screen. The tables at the end
 * bind these functions to the object system.
 */
#include "ViewSystem/Controls/DateChooser.h"

#include <string>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"
#include "ViewSystem/Controls/SpecialButton.h"
#include "ViewSystem/ViewFramework/Control.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"
#include "ViewSystem/ViewFramework/ViewSounds.h"

// BuiltInHeader.h is included once for each name, so the define has to stand directly before its
// include.
#define TAVEL_GENERATED_HEADER "DateChooser.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DateChooser.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Stops the build if the number written in the header and the generated class number ever drift
// apart.
static_assert(kDateChooserClass == DateChooser_);

namespace {

// What is made here for the moment is given back: an ephemeral object goes
// back to its pool with the actor's others, any other is destroyed.
void GiveBack(RAMReference object) {
  // Ephemeral objects must not be destroyed here, since their pool still owns them. Nil is
  // accepted and ignored, so callers need not test first.
  if (!object.IsNil() && !Object_IsEphemeral(object)) Object_Destroy(object);
}

// Coordinates are fixed point with 256 units to a pixel: 2048 below is 8 pixels and 3072 is 12.
constexpr int32_t kPixel = 256;
constexpr uint32_t kIdleAtLatest = 60000;
// Milliseconds between the steps of a held arrow: the first wait, what each wait loses, and the
// floor.
constexpr uint32_t kFirstWait = 500, kWaitStep = 20, kShortestWait = 20;
constexpr uint32_t kHeaderFormat = 12, kFooterFormat = 11, kDayNameFormat = 17;
constexpr uint32_t kTint = 0xff333333, kTintMode = 32, kTodayColour = 0xffaaaaaa, kTodayMode = 37;
constexpr uint32_t kBlack = 0xffffffff;
constexpr uint32_t kHeaderRight = 1, kHeaderLeft = 2, kFooterRight = 3, kFooterLeft = 4;
constexpr ClassNumber kSoundCouponClass{24}, kTextStyleCouponClass{28};
// Bounds the touch loops, so that an input that never reports being done cannot hold the actor
// forever.
constexpr uint32_t kLongestTouchSamples = 1u << 20;

// Passes this class's number, not that of the object's own class, to name the level whose
// inherited method is wanted.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kDateChooserClass, self.Value(), operation, arguments));
}
// A reference that is not nil may still have no object behind it, so both cases count as absent.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

uint8_t Flags(RAMReference self) { return uint8_t(ReadByteField(self, _DateChooser_chooserFlags_fixedOffset_)); }
bool Flag(RAMReference self, uint8_t flag) { return (Flags(self) & flag) != 0; }
RAMReference TargetOf(RAMReference self) { return ReadReferenceField(self, _DateChooser_target_fixedOffset_); }
int32_t DateOf(RAMReference self) { return int32_t(ReadWordField(self, _DateChooser_date_fixedOffset_)); }
// Stores the number as it is. Pinning into the range and dirtying the view are left to the caller.
void SetDate(RAMReference self, int32_t date) { WriteWordField(self, _DateChooser_date_fixedOffset_, uint32_t(date)); }
uint32_t IndexOf(RAMReference self) { return ReadWordField(self, _DateChooser_index_fixedOffset_); }
RAMReference YearStyle(RAMReference self) { return ReadReferenceField(self, _DateChooser_yearStyle_fixedOffset_); }
RAMReference DayStyle(RAMReference self) { return ReadReferenceField(self, _DateChooser_dayStyle_fixedOffset_); }
RAMReference Arrows(RAMReference self) { return ReadReferenceField(self, _DateChooser_arrows_fixedOffset_); }
void SetHighlightArrow(RAMReference self, uint32_t arrow) {
  WriteWordField(self, _DateChooser_highlightArrow_fixedOffset_, arrow);
}

void DirtyContent(RAMReference self) { ObjectMethod(self.Value(), operation_DirtyContent); }
void DirtyBox(RAMReference self, Box box) { ObjectMethod(self.Value(), operation_DirtyBox, Arguments(HostWord(&box))); }
void RedrawNow() { IntrinsicIfEntered(intrinsic_RedrawNow); }
void Tint(RAMReference canvas, RAMReference clip, Box box, uint32_t colour, uint32_t mode) {
  ObjectMethod(canvas.Value(), kFillBoxOperation, Arguments(clip.Value(), HostWord(&box), colour, mode));
}

// A missing style measures 0, which lets the layout go on without it.
int32_t Measure(RAMReference style, OperationNumber measure) {
  return Exists(style) ? int32_t(uint32_t(ObjectMethod(style.Value(), measure))) : 0;
}

// Stays all zero when there is no arrow image, so the header height then rests on the text and the
// fixed margin.
Box ArrowThickness(RAMReference self) {
  Box t{};
  const RAMReference arrows = Arrows(self);
  if (Exists(arrows)) ObjectMethod(arrows.Value(), operation_Thickness, Arguments(HostWord(&t)));
  return t;
}

// Left and top belong to the box, right and bottom do not, so a dot on the edge shared by two
// boxes falls in just one of them.
bool Contains(const Box& b, const Dot& p) { return p.h >= b.left && p.h < b.right && p.v >= b.top && p.v < b.bottom; }

// Asks the datebook on each call, so a change of its range takes effect at the next pin.
int32_t DatebookBound(OperationNumber bound, int32_t otherwise) {
  if (!Exists(iDatebook)) return otherwise;
  return int32_t(uint32_t(ObjectMethod(iDatebook.Value(), bound)));
}
int32_t MinDate() { return DatebookBound(operation_MinDate, int32_t(0x80000000u)); }
int32_t MaxDate() { return DatebookBound(operation_MaxDate, kLatestDate); }

// The day of week carried in the argument belongs to its own day, not to the first. Packing the
// date with day 1 and unpacking it again yields the right one, which is then turned into a column
// from 0 to 6.
uint32_t DisplayIndexOfFirst(const DateIntegers& date, DateIntegers* first = nullptr) {
  DateIntegers f = date;
  f.day = 1;
  DateIntegers unpacked{};
  UnpackDate(PackDate(f), unpacked);
  if (first != nullptr) *first = unpacked;
  return DayOfWeekToWeekDisplayIndex(unpacked.dayOfWeek);
}

// The box leaves out the one-pixel grid lines at its left and top and ends where the next lines
// begin. With cells 20 pixels wide, column 2 runs from 41 to 60 pixels right of the grid's left
// edge. Inverting it therefore leaves the lines alone.
Box DayBox(const Box& grid, int32_t w, int32_t h, uint32_t row, uint32_t column) {
  return {grid.left + int32_t(column) * w + kPixel, grid.top + int32_t(row) * h + kPixel,
          grid.left + int32_t(column + 1) * w, grid.top + int32_t(row + 1) * h};
}

// Takes over the text and gives it back after painting, so a caller must not use it again.
void PaintText(RAMReference text, RAMReference style, Dot at) {
  if (text.IsNil()) return;
  Intrinsic(intrinsic_PaintText, text.Value(), Arguments(HostWord(&at), style.Value()));
  GiveBack(text);
}

// The width has to be measured before PaintText, which gives the text away.
void PaintCentred(RAMReference text, RAMReference style, const Box& grid, int32_t baseline) {
  if (text.IsNil()) return;
  const int32_t width = int32_t(uint32_t(Intrinsic(intrinsic_TextWidthInStyle, text.Value(), Arguments(style.Value()))));
  PaintText(text, style, {grid.left + (grid.right - grid.left) / 2 - width / 2, baseline});
}

void DrawArrows(RAMReference self, const Box& grid, int32_t v, uint32_t pressedRight, uint32_t pressedLeft) {
  const RAMReference arrows = Arrows(self);
  if (!Exists(arrows)) return;
  const Box t = ArrowThickness(self);
  const uint32_t lit = ReadWordField(self, _DateChooser_highlightArrow_fixedOffset_);
  auto imageFor = [&](uint32_t which) {
    // Only the pressed arrow takes the next image in the chain. If there is none, the plain image
    // serves for both states.
    if (lit != which) return arrows;
    const RAMReference next{uint32_t(ObjectMethod(arrows.Value(), operation_NextImage))};
    return Exists(next) ? next : arrows;
  };
  // Both arrows sit 8 pixels plus the image's own thickness inside the grid's edges. The left one
  // is the same image, drawn rotated.
  Dot left{grid.left + t.left + 2048, v}, right{grid.right - (t.right + 2048), v};
  ObjectMethod(imageFor(pressedLeft).Value(), operation_DrawImageRotatedColored,
               Arguments(HostWord(&left), 2u, 0u, 0xffffffffu, 0xff000000u));
  ObjectMethod(imageFor(pressedRight).Value(), operation_DrawImage, Arguments(HostWord(&right)));
}

// The digits are plain ASCII, so widening them one by one gives valid UTF-16.
RAMReference NumeralText(uint32_t n) {
  const std::string digits = std::to_string(n);
  return NewTextOfCharacters(std::u16string(digits.begin(), digits.end()));
}

}  // namespace

// Counts the blank cells before the first day as used. 31 days from index 5 make 36 cells and need
// 6 rows, 30 days from index 5 make 35 and fit in 5, and 28 days from index 0 fill exactly 4.
uint32_t IntersectedWeeks(uint32_t days, uint32_t firstIndex) {
  const uint32_t s = days + firstIndex;
  return s >= 36 ? 6 : s >= 29 ? 5 : 4;
}

// The tight border is a negative inset of one pixel, which pushes the grid's outer lines just
// outside the content box. Otherwise the margin is 12 pixels.
int32_t DateChooser_GetHorizInset(RAMReference self) { return Flag(self, kChooserTightBorderBit) ? -256 : 3072; }

// The header is as high as the larger of two needs: the arrow's thickness plus 8 pixels, or the
// year style's height plus a quarter. The same height is kept free at the bottom even when no year
// is drawn. The row of day names is then taken off the top of the grid, so the grid itself holds
// only weeks.
DateChooserGeometry DateChooser_Geometry(RAMReference self) {
  DateChooserGeometry g;
  ObjectMethod(self.Value(), operation_ContentBox, Arguments(HostWord(&g.content)));
  const Box t = ArrowThickness(self);
  const uint32_t byArrow = uint32_t(t.top + t.bottom + 2048);
  const uint32_t height = uint32_t(Measure(YearStyle(self), operation_Height));
  const uint32_t byText = height + (height >> 2);
  g.headerHeight = int32_t(byArrow > byText ? byArrow : byText);
  const int32_t inset = DateChooser_GetHorizInset(self);
  g.grid = {g.content.left + inset, g.content.top + g.headerHeight, g.content.right - inset,
            g.content.bottom - g.headerHeight};
  g.grid.top += Measure(DayStyle(self), operation_Height);
  return g;
}

int32_t DateChooser_PinDate(int32_t date) { return math::PinLong(date, MinDate(), MaxDate()); }

// Overwrites the current date, including a choice not yet confirmed. The view is dirtied only if
// the pinned date differs, which keeps repeated idle calls from redrawing an unchanged month.
void DateChooser_GetDateFromTarget(RAMReference self) {
  const RAMReference target = TargetOf(self);
  int32_t date = Exists(target)
                     ? int32_t(uint32_t(ObjectMethod(target.Value(), operation_IndexedDate, Arguments(IndexOf(self)))))
                     : LocalDate();
  date = DateChooser_PinDate(date);
  if (date != DateOf(self)) {
    SetDate(self, date);
    DirtyContent(self);
  }
}

// Without a target there is nowhere to store the date, and it simply stays in the field.
void DateChooser_Confirm(RAMReference self) {
  const RAMReference target = TargetOf(self);
  if (!Exists(target)) return;
  ObjectMethod(target.Value(), operation_SetIndexedDate, Arguments(uint32_t(DateOf(self)), IndexOf(self)));
}

void DateChooser_SetEditable(RAMReference self, bool on) {
  if (Flag(self, kChooserEditableBit) == on) return;
  // The date is written to the target before the flag goes off, because once the chooser is not
  // editable, idling rereads the target and would replace an unsaved choice.
  if (!on) DateChooser_Confirm(self);
  const uint8_t flags = Flags(self);
  WriteByteField(self, _DateChooser_chooserFlags_fixedOffset_,
                 on ? flags | kChooserEditableBit : flags & ~kChooserEditableBit);
  DirtyContent(self);
}

// The bands are tested first and span the full content width. The row of day names is not part of
// this header, although a touch there steps the month. The footer band answers as such whether or
// not the year is drawn.
int32_t DateChooser_CalcInsidePart(RAMReference self, const Dot& dot) {
  const DateChooserGeometry g = DateChooser_Geometry(self);
  const Box header{g.content.left, g.content.top, g.content.right, g.content.top + g.headerHeight};
  const Box footer{g.content.left, g.content.bottom - g.headerHeight, g.content.right, g.content.bottom};
  if (Contains(header, dot)) return kChooserHeaderPart;
  if (Contains(footer, dot)) return kChooserFooterPart;
  Dot d = dot;
  return int32_t(Inherited(self, operation_CalcInsidePart, Arguments(HostWord(&d))));
}

void DateChooser_Draw(RAMReference self) {
  ObjectMethod(self.Value(), operation_DrawBackground);
  const RAMReference canvas = CurrentCanvas(), clip = CurrentClip();
  const int32_t pw = kPixel, ph = kPixel;
  DateChooserGeometry g = DateChooser_Geometry(self);
  const Box& cb = g.content;
  const int32_t hh = g.headerHeight;
  Box grid = g.grid;
  const RAMReference yearStyle = YearStyle(self), dayStyle = DayStyle(self);
  // Ascent and descent centre a line in its band. For a band of 20 pixels, an ascent of 10 and a
  // descent of 4, the baseline lies (20 - 14) / 2 + 10 = 13 pixels below the top.
  const int32_t a = Measure(yearStyle, operation_Ascent), d = Measure(yearStyle, operation_Descent);
  DateIntegers date{};
  UnpackDate(DateOf(self), date);
  const uint32_t selected = date.day;
  const bool editable = Flag(self, kChooserEditableBit), drawYear = Flag(self, kChooserDrawYearBit),
             drawGrid = Flag(self, kChooserDrawGridBit);
  DateIntegers first{};
  const uint32_t i1 = DisplayIndexOfFirst(date, &first);
  const int32_t firstDate = PackDate(first);
  // The header, and its arrows.
  PaintCentred(DateAsTextWithFormat(firstDate, kHeaderFormat), yearStyle, grid, cb.top + (hh - (a + d)) / 2 + a);
  if (editable) DrawArrows(self, grid, cb.top + hh / 2, kHeaderRight, kHeaderLeft);
  uint32_t year = date.year;
  if (drawYear) {
    PaintCentred(DateAsTextWithFormat(firstDate, kFooterFormat), yearStyle, grid, grid.bottom + (hh - (a + d)) / 2 + a);
    if (editable) DrawArrows(self, grid, cb.bottom - hh / 2, kFooterRight, kFooterLeft);
  } else {
    // With no year on show, the days of the month are counted for year 0 instead of the date's own
    // year. The touch code allows for this when it counts rows.
    year = 0;
  }
  const uint32_t days = DaysInMonth(date.month, year);
  const uint32_t rows = IntersectedWeeks(days, i1);
  // Division drops the remainder, so the grid is trimmed below to whole cells. Otherwise the last
  // lines would miss the cell edges.
  const int32_t h = (grid.bottom - grid.top) / int32_t(rows), w = (grid.right - grid.left) / 7;
  grid.right = grid.left + 7 * w;
  grid.bottom = grid.top + int32_t(rows) * h;
  // Frames, lines and tints are given the canvas as an argument, so the drawing ends here without
  // one.
  if (canvas.IsNil()) return;
  // The band of day names.
  Box band{grid.left, drawGrid ? cb.top + hh : grid.top, grid.right + pw, grid.top + ph};
  Canvas_FrameBox(canvas, clip, &band, pw, kBlack, 0);
  if (drawGrid) {
    const Box inner{band.left + pw, band.top + ph, band.right - pw, band.bottom - ph};
    Tint(canvas, clip, inner, kTint, kTintMode);
  }
  const uint32_t firstColumnDay = WeekDisplayIndexToDayOfWeek(0);
  // Seven columns need eight lines, hence the extra pass, which draws no name. A name comes from
  // formatting a date known to fall on that weekday: if the week starts on Sunday, day 1, column 2
  // formats 50137 + 1 + 2 = 50140, a Tuesday.
  for (int32_t k = 0; k <= 7; ++k) {
    const int32_t x = grid.left + k * w;
    if (drawGrid) {
      const Box line{x, grid.top, x + pw, grid.bottom};
      Canvas_PaintBox(canvas, clip, &line);
    }
    if (k < 7)
      PaintText(DateAsTextWithFormat(kChooserDayNamesBase + int32_t(firstColumnDay) + k, kDayNameFormat), dayStyle,
                {x + 4 * pw, grid.top - Measure(dayStyle, operation_Descent)});
  }
  if (drawGrid) {
    // One line more than there are rows closes the grid. Each reaches a pixel past the right edge
    // to cover the corner with the last vertical line.
    for (uint32_t r = 0; r <= rows; ++r) {
      const Box line{grid.left, grid.top + int32_t(r) * h, grid.right + pw, grid.top + int32_t(r) * h + ph};
      Canvas_PaintBox(canvas, clip, &line);
    }
    if (i1 > 0) {
      const Box blank{grid.left + pw, grid.top + ph, grid.left + int32_t(i1) * w, grid.top + h};
      Tint(canvas, clip, blank, kTint, kTintMode);
    }
    // This is the first column after the last day. With 30 days from index 3, 33 % 7 = 5, so
    // columns 5 and 6 of the last row are tinted. A result of 0 means that the last row is full.
    const uint32_t c = (i1 + days) % 7;
    if (c != 0) {
      const Box blank{grid.left + int32_t(c) * w + pw, grid.bottom - h + ph, grid.right, grid.bottom};
      Tint(canvas, clip, blank, kTint, kTintMode);
    }
  }
  DateIntegers today{};
  UnpackDate(LocalDate(), today);
  const bool markToday = Flag(self, kChooserHighlightTodayBit) && today.month == date.month && today.year == year;
  for (uint32_t day = 1; day <= days; ++day) {
    // With the first day at index 3, day 10 is cell 12, which is row 1, column 5.
    const uint32_t cell = day - 1 + i1, row = cell / 7, column = cell % 7;
    const Box box = DayBox(grid, w, h, row, column);
    // DayBox begins one pixel inside the cell, so that pixel is taken off again before the text
    // margins of 4 and 2 pixels are added.
    PaintText(NumeralText(day), dayStyle, {box.left - kPixel + 1024, box.top - kPixel + Measure(dayStyle, operation_Ascent) + 512});
    if (markToday && day == today.day) Canvas_FrameBox(canvas, clip, &box, 2 * pw, kTodayColour, kTodayMode);
    // Inverting comes after the number is painted, so the number is inverted with its box.
    // TrackDay relies on the chosen day already being inverted on the screen.
    if (day == selected) Canvas_InvertBox(canvas, clip, &box);
  }
}

// Follows the pen and keeps the date field up to date as it moves. The marking is done by
// inversion, which undoes itself: each change inverts the old box back and then inverts the new
// one. `days` is the true length of the month, while `rows` must match the rows drawn.
void DateChooser_TrackDay(RAMReference self, const Box& grid, uint32_t rows, uint32_t columns, uint32_t days,
                          uint32_t firstDayOfWeek, RAMReference input) {
  if (rows == 0 || columns == 0) return;
  const int32_t h = (grid.bottom - grid.top) / int32_t(rows), w = (grid.right - grid.left) / int32_t(columns);
  if (h <= 0 || w <= 0) return;
  const int32_t i1 = int32_t(DayOfWeekToWeekDisplayIndex(firstDayOfWeek));
  DateIntegers date{};
  UnpackDate(DateOf(self), date);
  uint32_t current = date.day;
  auto boxOf = [&](uint32_t day) {
    const uint32_t cell = day - 1 + uint32_t(i1);
    return DayBox(grid, w, h, cell / columns, cell % columns);
  };
  const Box start = boxOf(current);
  Box last = start;
  const RAMReference screen = ScreenCanvas();
  const RAMReference clip = NewBoxPath(&grid);
  for (uint32_t samples = 0; samples < kLongestTouchSamples; ++samples) {
    // Read before the point, so the last position of a lifted pen is still handled before the loop
    // ends.
    const bool done = (ObjectMethod(input.Value(), kDoneOperation) & 0xFF) != 0;
    Dot q{};
    ObjectMethod(input.Value(), kLatestPointOperation, Arguments(HostWord(&q)));
    if (Contains(grid, q)) {
      const int32_t row = (q.v - grid.top) / h, column = (q.h - grid.left) / w;
      // The inverse of boxOf: with the first day at index 3, row 1 and column 5 give 7 + 5 - 3 + 1
      // = 10. Blank cells give numbers below 1 or above the month's length. The test for 1 stands
      // first because a negative day would turn huge when made unsigned.
      const int32_t day = int32_t(columns) * row + column - i1 + 1;
      if (day >= 1 && uint32_t(day) <= days && uint32_t(day) != current) {
        Viewable_PlaySound(self);
        date.day = uint32_t(day);
        SetDate(self, PackDate(date));
        const Box next = boxOf(uint32_t(day));
        if (!screen.IsNil()) {
          // The clip keeps these strokes inside the grid, since they go to the screen and not
          // through Draw.
          Canvas_InvertBox(screen, clip, &last);
          Canvas_InvertBox(screen, clip, &next);
        }
        last = next;
        current = uint32_t(day);
      }
    }
    if (done) break;
    ObjectMethod(self.Value(), operation_Touching);
    IntrinsicIfEntered(intrinsic_IdleNow);
  }
  GiveBack(clip);
  // Boxes passed on the way were inverted twice and look as before. Only the first and the last
  // differ from what was drawn, and neither does if the pen came back to where it began.
  if (last.left != start.left || last.top != start.top || last.right != start.right || last.bottom != start.bottom) {
    DirtyBox(self, start);
    DirtyBox(self, last);
  }
}

// Handles a whole touch before returning: a day is tracked in the grid, while a band above or
// below it steps the date. The margins beside the grid change nothing. A chooser that is not
// editable skips all of this, yet Action is still sent.
RAMReference DateChooser_Touch(RAMReference self, RAMReference input) {
  if (Flag(self, kChooserEditableBit)) {
    const DateChooserGeometry g = DateChooser_Geometry(self);
    // Reaches down to the grid, so the row of day names counts as header for the pen.
    const Box upper{g.content.left, g.content.top, g.content.right, g.grid.top};
    const Box lower{g.content.left, g.grid.bottom, g.content.right, g.content.bottom};
    DateIntegers date{};
    UnpackDate(DateOf(self), date);
    Dot p{};
    ObjectMethod(input.Value(), kStartPointOperation, Arguments(HostWord(&p)));
    IntrinsicIfEntered(intrinsic_HideFingerprintNow);
    const bool drawYear = Flag(self, kChooserDrawYearBit);
    bool touched = false;
    if (Contains(g.grid, p)) {
      DateIntegers first{};
      const uint32_t i1 = DisplayIndexOfFirst(date, &first);
      const uint32_t days = DaysInMonth(date.month, date.year);
      // Makes the rows agree with Draw when no year is shown. It matters only if the first day has
      // index 0: 28 cells would make 4 rows, but 29 make 5. The true number of days is still
      // passed on to limit the choice.
      const uint32_t counted = days == 28 && !drawYear ? 29 : days;
      DateChooser_TrackDay(self, g.grid, IntersectedWeeks(counted, i1), 7, days, first.dayOfWeek, input);
      touched = true;
    } else {
      // Each half of the band acts as its arrow, so the pen need not hit the image. The direction
      // is fixed by the start point for the whole touch.
      const bool forward = p.h > upper.left + (upper.right - upper.left) / 2;
      bool month = false;
      uint32_t step = 1;
      if (Contains(upper, p)) {
        month = true;
        SetHighlightArrow(self, forward ? kHeaderRight : kHeaderLeft);
        DirtyBox(self, upper);
        touched = true;
      } else if (Contains(lower, p) && drawYear) {
        SetHighlightArrow(self, forward ? kFooterRight : kFooterLeft);
        DirtyBox(self, lower);
        if ((ObjectMethod(input.Value(), kStartOptionKeyOperation) & 0xFF) != 0) step = 10;
        touched = true;
      }
      if (touched) {
        // Shows the lit arrow before the first step, as the loop below holds on until the touch
        // ends.
        RedrawNow();
        // Starting from the touch's own start time makes the first step due at once. A tap already
        // over at the first sample still gets it, because `done` is tested only at the end of the
        // pass.
        uint32_t next = uint32_t(ObjectMethod(input.Value(), kStartTimeOperation));
        uint32_t wait = kFirstWait;
        for (uint32_t samples = 0; samples < kLongestTouchSamples; ++samples) {
          const bool done = (ObjectMethod(input.Value(), kDoneOperation) & 0xFF) != 0;
          const uint32_t now = uint32_t(ObjectMethod(input.Value(), kInputTimeOperation));
          // Tested on every pass, even between steps, so a held arrow honks and stops soon after
          // it reaches the edge.
          if (DateOf(self) == (forward ? MaxDate() : MinDate())) {
            IntrinsicIfEntered(system_services::kHonkIntrinsic);
            break;
          }
          // The signed difference stays right when the 32-bit clock wraps between the two times.
          if (int32_t(now - next) >= 0) {
            // Counted from now, not from the time missed, so a slow redraw is not followed by a
            // burst of steps. The waits run 500, 480, 460 and so on. From 40 the next is 20, where
            // they stay.
            next = now + wait;
            if (wait > kShortestWait) wait = wait - kWaitStep > kShortestWait ? wait - kWaitStep : kShortestWait;
            if (month) {
              int32_t m = int32_t(date.month) + (forward ? 1 : -1);
              // The month wraps from 12 to 1 or from 1 to 12, and the year is left alone here.
              if (m == 13) m = 1;
              if (m == 0) m = 12;
              date.month = uint32_t(m);
            } else {
              // Going back stops at year 1, as the year is unsigned: from year 5 a step of 10
              // gives 1, not a huge number.
              date.year = forward ? date.year + step : (date.year > step ? date.year - step : 1);
            }
            Viewable_PlaySound(self);
            // Days up to 28 exist in every month, so only later ones are checked. January 31
            // becomes February 28 in a common year, and the next step goes on from 28.
            if (date.day >= 29) {
              const uint32_t last = DaysInMonth(date.month, date.year);
              if (date.day > last) date.day = last;
            }
            int32_t packed = DateChooser_PinDate(PackDate(date));
            if (month) {
              // The notice gets the address of the packed date and the direction, 0 forward and 1
              // back. An override may change the date in place, which is why it is pinned again
              // afterwards. The routine of this class does nothing.
              ObjectMethod(self.Value(), operation_NoticeMonthChanged,
                           Arguments(HostWord(&packed), forward ? 0u : 1u));
            }
            packed = DateChooser_PinDate(packed);
            SetDate(self, packed);
            // The next step must start from the date really stored, which pinning or the notice
            // may have moved.
            UnpackDate(packed, date);
            DirtyContent(self);
          }
          ObjectMethod(self.Value(), operation_Touching);
          if (done) break;
          IntrinsicIfEntered(intrinsic_IdleNow);
        }
        SetHighlightArrow(self, 0);
        DirtyContent(self);
      }
    }
    // Waits for the end of the touch, so the target sees one final date and not each step on the
    // way.
    if (touched && Flag(self, kChooserConfirmOnTouchBit)) DateChooser_Confirm(self);
  }
  ObjectMethod(self.Value(), operation_Action);
  return self;
}

namespace {

using namespace graphics_routines;
using controls_code_words::DateChooserCode;

bool IsDayPart(int32_t part) { return part == 1 || part == 7; }
bool IsYearPart(int32_t part) { return part == kChooserHeaderPart || part == kChooserFooterPart; }

// Chooses the field by part number and leaves other parts to the inherited method. The part tests
// are shared with the TextStyle routine, so setting and reading a part reach the same style.
void SetTextStyle(RAMReference self, RAMReference style, int32_t part) {
  uint32_t offset = 0;
  if (IsDayPart(part)) {
    offset = _DateChooser_dayStyle_fixedOffset_;
  } else if (IsYearPart(part)) {
    offset = _DateChooser_yearStyle_fixedOffset_;
  } else {
    Inherited(self, operation_SetTextStyle, Arguments(style.Value(), uint32_t(part)));
    return;
  }
  if (Control_ReplaceShared(self, offset, style)) DirtyContent(self);
}

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_NoticeMonthChanged.Value(), DateChooserCode(0), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_AboutToHide.Value(), DateChooserCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Sent as an operation, not called directly, so an override of Confirm is honoured when the
       // view goes away.
       if (Flag(Ref(s), kChooserEditableBit)) ObjectMethod(Ref(s).Value(), operation_Confirm);
       return Inherited(Ref(s), operation_AboutToHide), 0;
     }},
    {operation_Index.Value(), DateChooserCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IndexOf(Ref(s)); }},
    {operation_SetIndex.Value(), DateChooserCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteWordField(Ref(s), _DateChooser_index_fixedOffset_, W(a.words[0]));
       // The same index means nothing without its date, so the new one is fetched at once.
       return DateChooser_GetDateFromTarget(Ref(s)), 0;
     }},
    {operation_Confirm.Value(), DateChooserCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DateChooser_Confirm(Ref(s)), 0; }},
    {operation_CanAcceptCoupon.Value(), DateChooserCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the answer is the truth value. Coupons refused by the inherited
       // method are then accepted if they implement the text style or the sound coupon class.
       if ((Inherited(Ref(s), operation_CanAcceptCoupon, Arguments(W(a.words[0]), W(a.words[1]))) & 0xFF) != 0) return 1;
       const RAMReference coupon = Ref(a.words[0]);
       return Exists(coupon) && (Object_Implements(coupon, kTextStyleCouponClass) ||
                                 Object_Implements(coupon, kSoundCouponClass))
                  ? 1
                  : 0;
     }},
    {operation_Draw.Value(), DateChooserCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DateChooser_Draw(Ref(s)), 0; }},
    {operation_CalcInsidePart.Value(), DateChooserCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(DateChooser_CalcInsidePart(Ref(s), *P<const Dot>(a.words[0])));
     }},
    {operation_Editable.Value(), DateChooserCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Flag(Ref(s), kChooserEditableBit) ? 1 : 0; }},
    {operation_SetEditable.Value(), DateChooserCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DateChooser_SetEditable(Ref(s), (W(a.words[0]) & 0xFF) != 0), 0;
     }},
    {operation_Idle.Value(), DateChooserCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const uint32_t inherited = Inherited(Ref(s), operation_Idle);
       // While the chooser is editable the target is not reread, or a choice in progress would be
       // lost.
       if (Flag(Ref(s), kChooserEditableBit)) return inherited;
       DateChooser_GetDateFromTarget(Ref(s));
       // Asks for another idle within a minute, so a chooser without a target moves on to the new
       // day soon after midnight.
       return SoonerIdle(inherited, kIdleAtLatest);
     }},
    {operation_Touch.Value(), DateChooserCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return DateChooser_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_Target.Value(), DateChooserCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TargetOf(Ref(s)).Value(); }},
    {operation_SetTarget.Value(), DateChooserCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), _DateChooser_target_fixedOffset_, Ref(a.words[0]));
       return DateChooser_GetDateFromTarget(Ref(s)), 0;
     }},
    {operation_AboutToShow.Value(), DateChooserCode(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Done before the inherited method, so the view already holds the target's date when it
       // comes to be shown.
       DateChooser_GetDateFromTarget(Ref(s));
       return Inherited(Ref(s), operation_AboutToShow), 0;
     }},
    {operation_TextStyle.Value(), DateChooserCode(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const int32_t part = I(a.words[0]);
       if (IsDayPart(part)) return DayStyle(Ref(s)).Value();
       if (IsYearPart(part)) return YearStyle(Ref(s)).Value();
       return Inherited(Ref(s), operation_TextStyle, Arguments(W(a.words[0])));
     }},
    {operation_SetTextStyle.Value(), DateChooserCode(16),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetTextStyle(Ref(s), Ref(a.words[0]), I(a.words[1])), 0; }},
};

// Intrinsics have no receiver here: the chooser arrives as the first argument word, and the others
// follow it.
constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_GetHorizInset.Value(), DateChooserCode(17),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return uint32_t(DateChooser_GetHorizInset(Ref(a.words[0]))); }},
    {intrinsic_TrackDay.Value(), DateChooserCode(18),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       DateChooser_TrackDay(Ref(a.words[0]), *P<const Box>(a.words[1]), W(a.words[2]), W(a.words[3]), W(a.words[4]),
                            W(a.words[5]), Ref(a.words[6]));
       return 0;
     }},
};

// Each name must carry the slot its routine has in the tables above: 0 to 16 are operations, 17
// and 18 intrinsics. A routine added there needs its name here under the same slot.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"DateChooser_NoticeMonthChanged", DateChooserCode(0)}, {"DateChooser_AboutToHide", DateChooserCode(1)},
    {"DateChooser_Index", DateChooserCode(2)},              {"DateChooser_SetIndex", DateChooserCode(3)},
    {"DateChooser_Confirm", DateChooserCode(4)},            {"DateChooser_CanAcceptCoupon", DateChooserCode(5)},
    {"DateChooser_Draw", DateChooserCode(6)},               {"DateChooser_CalcInsidePart", DateChooserCode(7)},
    {"DateChooser_Editable", DateChooserCode(8)},           {"DateChooser_SetEditable", DateChooserCode(9)},
    {"DateChooser_Idle", DateChooserCode(10)},              {"DateChooser_Touch", DateChooserCode(11)},
    {"DateChooser_Target", DateChooserCode(12)},            {"DateChooser_SetTarget", DateChooserCode(13)},
    {"DateChooser_AboutToShow", DateChooserCode(14)},       {"DateChooser_TextStyle", DateChooserCode(15)},
    {"DateChooser_SetTextStyle", DateChooserCode(16)},      {"DateChooser_GetHorizInset", DateChooserCode(17)},
    {"DateChooser_TrackDay", DateChooserCode(18)},
};

// Built from the operations alone, since intrinsics are not methods of the class.
constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> DateChooserOperations() { return kOperationMethods; }

// Enters both tables of routines and then the names that refer to their code words.
void EnterDateChooserRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
