// The clock face and the editable clock: the constant tables of the hands
// against the cosines and tangents they stand for, the sector search that
// turns a dot into a sixtieth of a turn, the hands' end points, the hands
// as drawn (exact pixels against boxes worked out by hand), and dragging
// the hands with a scripted pen: the hour carried over twelve both ways,
// a.m. and p.m. switched by the hour hand, the minute step, and the
// touches that do nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/TimeWorld.h"
#include "ControlsWorld.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "TestSupport/PicturePng.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "ViewSystem/Controls/Clock.h"
#include "ViewSystem/Controls/ClockFace.h"
#include "ViewSystem/Controls/DateChooser.h"
#include "ViewSystem/Controls/SpecialButton.h"
#include "ViewSystem/ViewFramework/Control.h"
#include "ViewSystem/Controls/EditableClock.h"
#include "ViewSystem/Controls/TimePicker.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Control.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Clock.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "EditableClock.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TimePicker.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DateChooser.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t P = 256;
constexpr uint32_t kHour = 3600000, kMinute = 60000;
constexpr ClassNumber kTimeTargetClass{2228}, kClockPenClass{2229}, kCityListClass{2230},
                      kPickerFormatterClass{2231}, kPickerStyleClass{2232};
// The datebook stand-in, by the organizer's number of a test class.
constexpr ClassNumber kDatebookClass{2480};
// The target's integer attribute (getter) a digital clock may follow.
constexpr uint32_t kTimeAttribute = 0x4000;
constexpr CodeWord kGetTime = SystemCode(33100), kSetTime = SystemCode(33101), kPenDone = SystemCode(33102),
                   kPenLatest = SystemCode(33103), kPenStart = SystemCode(33104), kPenTime = SystemCode(33105),
                   kSearch = SystemCode(33106), kOption = SystemCode(33107), k24Hour = SystemCode(33108),
                   kBefore = SystemCode(33109), kAscent = SystemCode(33110), kDescent = SystemCode(33111),
                   kNoticeAction = SystemCode(33112), kGetDate = SystemCode(33113), kSetDate = SystemCode(33114),
                   kMinDate = SystemCode(33115), kMaxDate = SystemCode(33116), kHonk = SystemCode(33117),
                   kStartTime = SystemCode(33118);
using native_routine_table::A;
using native_routine_table::W;

uint32_t gSetCalls = 0;
uint32_t gSetIndex = 0;
std::vector<Dot> gPen;
// The pen's sample times (the sample's index when empty) and its option key.
std::vector<uint32_t> gPenTimes;
bool gOption = false;
// What the formatter stand-in says.
bool g24Hour = false, gBefore = false;
uint32_t gActions = 0;
// The datebook's range, the honks, and the dates written to the target.
int32_t gMinDate = 0, gMaxDate = 0;
uint32_t gHonks = 0;
std::vector<std::pair<int32_t, uint32_t>> gDatesSet;
// What the city list stand-in answers, and the keys it was asked with.
uint32_t gMatch = 0;
std::vector<uint32_t> gSearchKeys;
size_t gPenAt = 0;

void StoreDot(ArgumentWord to, const Dot& dot) { *reinterpret_cast<Dot*>(uintptr_t(to)) = dot; }

constexpr uint32_t Oclock(uint32_t h, uint32_t m, uint32_t s = 0, uint32_t ms = 0) {
  return h * kHour + m * kMinute + s * 1000 + ms;
}

class ClockTest : public ControlsWorld, public ::testing::Test {
 protected:
  ClockTest() {
    using R = NativeCodeTable;
    gSetCalls = gSetIndex = 0;
    gMatch = 0;
    gSearchKeys.clear();
    gPen.clear();
    gPenTimes.clear();
    gPenAt = 0;
    gOption = g24Hour = gBefore = false;
    gActions = gHonks = 0;
    gDatesSet.clear();
    R::RegisterSystemRoutine(kGetTime, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), 0);
    });
    R::RegisterSystemRoutine(kSetTime, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      ++gSetCalls;
      gSetIndex = W(a.words[1]);
      WriteWordField(RAMReference(uint32_t(s)), 0, W(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kPenDone, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      if (gPenAt + 1 < gPen.size()) ++gPenAt;
      return gPenAt + 1 == gPen.size() ? 1 : 0;
    });
    R::RegisterSystemRoutine(kPenLatest, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      return StoreDot(a.words[0], gPen[gPenAt]), 0;
    });
    R::RegisterSystemRoutine(kPenStart, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      return StoreDot(a.words[0], gPen.front()), 0;
    });
    R::RegisterSystemRoutine(kSearch, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gSearchKeys.push_back(W(a.words[0]));
      return gMatch;
    });
    R::RegisterSystemRoutine(kPenTime, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      return gPenTimes.empty() ? uint32_t(gPenAt) : gPenTimes[gPenAt];
    });
    R::RegisterSystemRoutine(kOption, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOption ? 1 : 0; });
    R::RegisterSystemRoutine(k24Hour, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return g24Hour ? 1 : 0; });
    R::RegisterSystemRoutine(kBefore, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gBefore ? 1 : 0; });
    R::RegisterSystemRoutine(kAscent, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 8 * P; });
    R::RegisterSystemRoutine(kDescent, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 2 * P; });
    R::RegisterSystemRoutine(kGetDate, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), 4);
    });
    R::RegisterSystemRoutine(kSetDate, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gDatesSet.push_back({int32_t(W(a.words[0])), W(a.words[1])});
      WriteWordField(RAMReference(uint32_t(s)), 4, W(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kMinDate, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(gMinDate); });
    R::RegisterSystemRoutine(kMaxDate, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(gMaxDate); });
    R::RegisterSystemRoutine(kHonk, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return ++gHonks, 0; });
    R::RegisterSystemRoutine(kStartTime, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      return gPenTimes.empty() ? 0 : gPenTimes.front();
    });
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{kHonk, 0});
    R::RegisterSystemRoutine(kNoticeAction, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return ++gActions, 0; });
    world.classes.DefineClass(kTimeTargetClass,
                              {.precedence = {1},
                               .operations = Entries({{operation_IndexedTime.Value(), kGetTime},
                                                      {operation_SetIndexedTime.Value(), kSetTime},
                                                      {operation_IndexedDate.Value(), kGetDate},
                                                      {operation_SetIndexedDate.Value(), kSetDate},
                                                      {kTimeAttribute, kGetTime}})});
    world.classes.DefineClass(kCityListClass, {.precedence = {1},
                                               .operations = Entries({{operation_SearchForMatch.Value(), kSearch}})});
    world.SetFixedWords(kCityListClass, 0);
    // Its time of day is its first word, its date the second.
    world.SetFixedWords(kTimeTargetClass, 2);
    world.classes.DefineClass(kDatebookClass, {.precedence = {1},
                                               .operations = Entries({{operation_MinDate.Value(), kMinDate},
                                                                      {operation_MaxDate.Value(), kMaxDate}})});
    world.SetFixedWords(kDatebookClass, 0);
    world.classes.DefineClass(kClockPenClass, {.precedence = {1},
                                               .operations = Entries({{kDoneOperation.Value(), kPenDone},
                                                                      {kInputTimeOperation.Value(), kPenTime},
                                                                      {kLatestPointOperation.Value(), kPenLatest},
                                                                      {kStartPointOperation.Value(), kPenStart},
                                                                      {kStartOptionKeyOperation.Value(), kOption},
                                                                      {kStartTimeOperation.Value(), kStartTime}})});
    world.SetFixedWords(kClockPenClass, 0);
    EnterClockFaceRoutines();
    EnterEditableClockRoutines();
    const uint16_t view = uint16_t(kViewableClass.Value()), stamp = uint16_t(kStampClass.Value()),
                   face = uint16_t(kClockFaceClass.Value());
    world.classes.DefineClass(kClockFaceClass,
                              {.precedence = {view, 1}, .operations = Sorted(Listed(ClockFaceOperations()))});
    world.SetFixedWords(kClockFaceClass, kViewWords);
    world.classes.DefineClass(kEditableClockClass, {.precedence = {stamp, face, view, 1},
                                                    .operations = Sorted(Listed(EditableClockOperations()))});
    world.SetFixedWords(kEditableClockClass, (_EditableClock_fixedOffset_ + _EditableClock_leafSize_) / 4);
    // The digital clock: a control with its own fields before the
    // border's.
    EnterControlRoutines();
    EnterClockRoutines();
    const uint16_t hasBorder = uint16_t(kHasBorderClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()), control = uint16_t(kControlClass.Value());
    constexpr uint32_t controlBytes = _Control_fixedOffset_ + _Control_leafSize_,
                       clockBytes = _Clock_fixedOffset_ + _Clock_leafSize_;
    world.classes.DefineClass(kControlClass, {.precedence = {hasBorder, background, view, 1},
                                              .operations = Sorted(Listed(ControlOperations())),
                                              .mixinOffsets = {{kBackgroundWithBorderClass, controlBytes}}});
    world.SetFixedWords(kControlClass, controlBytes / 4 + 1);
    world.classes.DefineClass(kClockClass, {.precedence = {control, hasBorder, background, view, 1},
                                            .operations = Sorted(Listed(ClockOperations())),
                                            .mixinOffsets = {{kBackgroundWithBorderClass, clockBytes}}});
    world.SetFixedWords(kClockClass, clockBytes / 4 + 1);
    // The time picker: a box with its fields before the border's, whose
    // Action is counted.
    EnterTimePickerRoutines();
    constexpr uint32_t pickerBytes = _TimePicker_fixedOffset_ + _TimePicker_leafSize_;
    std::vector<SystemMethod> pickerMethods = Listed(TimePickerOperations());
    pickerMethods.push_back({operation_Action.Value(), kNativeMethodKind, kNoticeAction});
    world.classes.DefineClass(kTimePickerClass,
                              {.precedence = {uint16_t(kBoxClass.Value()), hasBorder, background, view, 1},
                               .operations = Sorted(pickerMethods),
                               .mixinOffsets = {{kBackgroundWithBorderClass, pickerBytes}}});
    world.SetFixedWords(kTimePickerClass, pickerBytes / 4 + 1);
    world.classes.DefineClass(kPickerFormatterClass,
                              {.precedence = {1},
                               .operations = Entries({{operation_Display24HourTime.Value(), k24Hour},
                                                      {operation_ShowAMPMBeforeTime.Value(), kBefore}})});
    world.SetFixedWords(kPickerFormatterClass, 0);
    world.classes.DefineClass(kPickerStyleClass, {.precedence = {1},
                                                  .operations = Entries({{operation_Ascent.Value(), kAscent},
                                                                         {operation_Descent.Value(), kDescent}})});
    world.SetFixedWords(kPickerStyleClass, 0);
    // The date chooser: a box with its fields before the border's.
    EnterDateChooserRoutines();
    constexpr uint32_t chooserBytes = _DateChooser_fixedOffset_ + _DateChooser_leafSize_;
    std::vector<SystemMethod> chooserMethods = Listed(DateChooserOperations());
    chooserMethods.push_back({operation_Action.Value(), kNativeMethodKind, kNoticeAction});
    world.classes.DefineClass(kDateChooserClass,
                              {.precedence = {uint16_t(kBoxClass.Value()), hasBorder, background, view, 1},
                               .operations = Sorted(chooserMethods),
                               .mixinOffsets = {{kBackgroundWithBorderClass, chooserBytes}}});
    world.SetFixedWords(kDateChooserClass, chooserBytes / 4 + 1);
    target = Object_NewNear(kTimeTargetClass, transientCluster, 0);
    pen = Object_NewNear(kClockPenClass, transientCluster, 0);
    city = Object_NewNear(kTimeTargetClass, transientCluster, 0);
  }
  ~ClockTest() { iCityList = iDefaultDateTimeFormatter = iDatebook = nilObject; }

  // A digital clock on the screen (or off it), its level any time of day.
  RAMReference NewDigital(uint8_t flags, uint32_t format, RAMReference ofCity, bool shown = true) {
    const RAMReference c = shown ? PlaceView(screen, {100, 100, 200, 120}, kClockClass) : NewView(kClockClass);
    WriteWordField(c, _Control_min_fixedOffset_, uint32_t(-1));
    WriteWordField(c, _Control_max_fixedOffset_, 0x7fffffff);
    WriteByteField(c, _Clock_clockFlags_fixedOffset_, flags);
    WriteWordField(c, _Clock_clockTimeFormat_fixedOffset_, format);
    WriteReferenceField(c, _Clock_city_fixedOffset_, ofCity);
    return c;
  }
  // A picker of 200 x 40 pixels at (100, 100) on the target's time 3. Its
  // style is 8 pixels above the baseline and 2 below: number boxes 16
  // pixels wide, the AM/PM box 24 and 24 pixels between them; the hour's
  // centre is 32 pixels from the left, the minutes' 96, AM/PM's 36 from the
  // right (with AM/PM after the time).
  RAMReference NewPicker(uint32_t time, uint32_t unit, uint32_t step = 1, bool before = false, bool use24 = false) {
    gBefore = before;
    g24Hour = use24;
    iDefaultDateTimeFormatter = Object_NewNear(kPickerFormatterClass, transientCluster, 0);
    Hold(time);
    const RAMReference picker = PlaceView(screen, {100, 100, 300, 140}, kTimePickerClass);
    WriteReferenceField(picker, _TimePicker_timeStyle_fixedOffset_,
                        Object_NewNear(kPickerStyleClass, transientCluster, 0));
    WriteWordField(picker, _TimePicker_index_fixedOffset_, 3);
    WriteWordField(picker, _TimePicker_stepMinutes_fixedOffset_, step);
    WriteWordField(picker, _TimePicker_activeUnit_fixedOffset_, unit);
    ObjectMethod(picker.Value(), operation_SetTarget, Arguments(target.Value()));
    gSetCalls = 0;
    return picker;
  }
  // A touch at the pixel, held (one sample a millisecond) to the time.
  void Press(RAMReference picker, Dot pixel, uint32_t until = 0) {
    gPen.assign(until + 1, Dot{pixel.h * P, pixel.v * P});
    gPenTimes.clear();
    for (uint32_t t = 0; t <= until; ++t) gPenTimes.push_back(t);
    gPenAt = 0;
    ObjectMethod(picker.Value(), operation_Touch, Arguments(pen.Value()));
  }
  static uint32_t Unit(RAMReference picker) { return ReadWordField(picker, _TimePicker_activeUnit_fixedOffset_); }

  // A chooser of the content box (pixels) on the target's date 2, the week
  // starting on Sunday; no styles and no arrows: the header and the footer
  // are 8 pixels high.
  RAMReference NewChooser(int32_t date, uint8_t flags, Box pixels = {100, 60, 240, 220}, bool withTarget = true) {
    timeClasses.UseWeekFormatter(1);
    WriteWordField(target, 4, uint32_t(date));
    const RAMReference chooser = PlaceView(screen, pixels, kDateChooserClass);
    WriteByteField(chooser, _DateChooser_chooserFlags_fixedOffset_, flags);
    WriteWordField(chooser, _DateChooser_index_fixedOffset_, 2);
    ObjectMethod(chooser.Value(), operation_SetTarget, Arguments(withTarget ? target.Value() : 0u));
    gDatesSet.clear();
    gActions = 0;
    return chooser;
  }
  static int32_t ChosenDate(RAMReference chooser) {
    return int32_t(ReadWordField(chooser, _DateChooser_date_fixedOffset_));
  }
  // A touch through the pixels at the times.
  void Pen(RAMReference view, std::vector<std::pair<Dot, uint32_t>> samples) {
    gPen.clear();
    gPenTimes.clear();
    for (const auto& [pixel, time] : samples) {
      gPen.push_back({pixel.h * P, pixel.v * P});
      gPenTimes.push_back(time);
    }
    gPenAt = 0;
    ObjectMethod(view.Value(), operation_Touch, Arguments(pen.Value()));
  }

  static int32_t LevelOf(RAMReference c) { return int32_t(ReadWordField(c, _Control_level_fixedOffset_)); }
  void SetCityTime(uint32_t time) const { WriteWordField(city, 0, time); }

  static std::vector<MethodEntry> Entries(std::vector<std::pair<uint32_t, CodeWord>> entries) {
    std::sort(entries.begin(), entries.end());
    std::vector<MethodEntry> sorted;
    for (const auto& [number, code] : entries) sorted.push_back(NativeEntry(number, code));
    return sorted;
  }

  // A clock whose face is a blank picture of the side (pixels) with its
  // top left corner at screen pixel (20, 20), showing the target's time.
  RAMReference NewClock(uint32_t time, int32_t side = 40, bool editable = true, uint32_t interval = 0,
                        int32_t left = 20) {
    Hold(time);
    const Rows rows(size_t(side), std::string(size_t(side), '.'));
    const RAMReference clock = NewStamp(ImageOfRows(rows), screen, OnScreen(left, 20), kEditableClockClass);
    WriteWordField(clock, _EditableClock_dragInterval_fixedOffset_, interval);
    ObjectMethod(clock.Value(), operation_SetTarget, Arguments(target.Value()));
    if (editable) ObjectMethod(clock.Value(), operation_SetEditable, Arguments(1u));
    gSetCalls = 0;
    return clock;
  }
  // The screen dot (units) of a face position at a distance (pixels) from
  // the centre of a 40-pixel clock at (20, 20): its face is 30 pixels
  // across, the minute hand 12 pixels long and the hour hand 9.
  static Dot Position(double sixtieths, double pixels, double centre = 40) {
    const double angle = sixtieths * 6.0 * M_PI / 180.0;
    return {int32_t(std::lround((centre + pixels * std::sin(angle)) * P)),
            int32_t(std::lround((centre - pixels * std::cos(angle)) * P))};
  }
  void Drag(RAMReference clock, const std::vector<Dot>& dots) {
    gPen.clear();
    gPen = dots;
    gPenAt = 0;
    ObjectMethod(clock.Value(), operation_Touch, Arguments(pen.Value()));
  }
  uint32_t Held() const { return ReadWordField(target, 0); }
  void Hold(uint32_t time) const { WriteWordField(target, 0, time); }
  static uint32_t Displayed(RAMReference clock) {
    return ReadWordField(clock, _EditableClock_displayedTime_fixedOffset_);
  }

  RAMReference target, pen, city;
  TimeClasses timeClasses{world};
};

// Written out by hand from round(65536 cos 6i) and round(65536 tan(87 - 6i)).
TEST_F(ClockTest, TheHandTablesAreTheCosinesAndTangentsOfTheSixtieths) {
  const uint8_t sineBytes[16][4] = {
      {0x00, 0x01, 0x00, 0x00}, {0x00, 0x00, 0xfe, 0x99}, {0x00, 0x00, 0xfa, 0x68}, {0x00, 0x00, 0xf3, 0x78},
      {0x00, 0x00, 0xe9, 0xde}, {0x00, 0x00, 0xdd, 0xb4}, {0x00, 0x00, 0xcf, 0x1c}, {0x00, 0x00, 0xbe, 0x3f},
      {0x00, 0x00, 0xab, 0x4c}, {0x00, 0x00, 0x96, 0x79}, {0x00, 0x00, 0x80, 0x00}, {0x00, 0x00, 0x68, 0x20},
      {0x00, 0x00, 0x4f, 0x1c}, {0x00, 0x00, 0x35, 0x3a}, {0x00, 0x00, 0x1a, 0xc2}, {0x00, 0x00, 0x00, 0x00}};
  const uint8_t tanBytes[16][4] = {
      {0x00, 0x13, 0x14, 0xc5}, {0x00, 0x06, 0x50, 0x52}, {0x00, 0x03, 0xbb, 0x68}, {0x00, 0x02, 0x9a, 0xe7},
      {0x00, 0x01, 0xf6, 0x6e}, {0x00, 0x01, 0x8a, 0x35}, {0x00, 0x01, 0x3c, 0x22}, {0x00, 0x01, 0x00, 0x00},
      {0x00, 0x00, 0xcf, 0x4e}, {0x00, 0x00, 0xa6, 0x40}, {0x00, 0x00, 0x82, 0x70}, {0x00, 0x00, 0x62, 0x45},
      {0x00, 0x00, 0x44, 0x98}, {0x00, 0x00, 0x28, 0x8c}, {0x00, 0x00, 0x0d, 0x6b}, {0x00, 0x00, 0x00, 0x00}};
  auto word = [](const uint8_t (&b)[4]) { return int32_t(uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]); };
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(gSineTable[i], word(sineBytes[i]));
    EXPECT_EQ(gTan15Table[i], word(tanBytes[i]));
    EXPECT_EQ(gSineTable[i], std::lround(65536.0 * std::cos(6.0 * i * M_PI / 180.0)));
    if (i < 15) {
      EXPECT_EQ(gTan15Table[i], std::lround(65536.0 * std::tan((87.0 - 6.0 * i) * M_PI / 180.0)));
    }
  }
}

TEST_F(ClockTest, ADotFallsInTheSixtiethWhoseThreeDegreesEitherSideHoldIt) {
  const Dot c{10000, 10000};
  auto at = [&](double degrees) {
    const double a = degrees * M_PI / 180.0;
    return Dot{c.h + int32_t(std::lround(20000 * std::sin(a))), c.v - int32_t(std::lround(20000 * std::cos(a)))};
  };
  for (uint32_t p = 0; p < 60; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(DotsToSixtieths(c, at(6.0 * p)), p);
    EXPECT_EQ(DotsToSixtieths(c, at(6.0 * p + 2.8)), p);
    EXPECT_EQ(DotsToSixtieths(c, at(6.0 * p - 2.8)), p);
    EXPECT_EQ(DotsToSixtieths(c, at(6.0 * p + 3.2)), (p + 1) % 60);
  }
  struct Case {
    Dot dot;
    uint32_t position;
  } cases[] = {{{c.h, c.v - 5}, 0}, {{c.h, c.v}, 0}, {{c.h, c.v + 5}, 30}, {{c.h + 5, c.v}, 15}, {{c.h - 5, c.v}, 45}};
  for (const Case& k : cases) EXPECT_EQ(DotsToSixtieths(c, k.dot), k.position) << k.dot.h << "," << k.dot.v;
}

TEST_F(ClockTest, HandsEndWhereTheirPositionAndLengthPutThem) {
  const RAMReference clock = NewClock(0);
  const Dot c{1000, 2000};
  struct Case {
    uint32_t time, hand;
    int32_t length, tail;
    Dot base, tip;
  } cases[] = {
      // Three o'clock: the hour hand (3/5 of the length) points right.
      {Oclock(3, 0), kHourHand, 1000, 0, c, {c.h + 600, c.v}},
      {Oclock(15, 0), kHourHand, 1000, 100, {c.h - 100, c.v}, {c.h + 600, c.v}},
      // Half past six: 5 * 6 + 30 / 12 = 32 sixtieths.
      // Half past six: 5 * 6 + 30 / 12 = 32 sixtieths, 192 degrees:
      // 600 sin 12 = 124.7 left, 600 cos 12 = 586.9 down.
      {Oclock(6, 30), kHourHand, 1000, 0, c, {c.h - 125, c.v + 587}},
      // The minute hand is 4/5 long; a tail reaches back through the centre.
      {Oclock(9, 0), kMinuteHand, 1000, 100, {c.h, c.v + 100}, {c.h, c.v - 800}},
      {Oclock(9, 45), kMinuteHand, 1000, 0, c, {c.h - 800, c.v}},
      {Oclock(9, 30), kMinuteHand, 1000, 0, c, {c.h, c.v + 800}},
      // Any other hand shows the seconds.
      {Oclock(9, 0, 15), kSecondHand, 1000, 0, c, {c.h + 800, c.v}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.time << " hand " << k.hand);
    Dot base{}, tip{};
    ObjectMethod(clock.Value(), operation_ClockHandEndPoints,
                 Arguments(k.time, k.hand, uint32_t(k.length), uint32_t(k.tail), HostWord(&c), HostWord(&base),
                           HostWord(&tip)));
    EXPECT_EQ(base.h, k.base.h);
    EXPECT_EQ(base.v, k.base.v);
    EXPECT_EQ(tip.h, k.tip.h);
    EXPECT_EQ(tip.v, k.tip.v);
  }
}


// The screen pixels a box in units covers: its edges fall to the nearest
// pixel boundary.
Rows Covered(const std::vector<Box>& boxes, Box area) {
  Rows rows(size_t(area.bottom - area.top), std::string(size_t(area.right - area.left), '.'));
  for (const Box& b : boxes)
    for (int32_t v = (b.top + 128) >> 8; v < (b.bottom + 128) >> 8; ++v)
      for (int32_t h = (b.left + 128) >> 8; h < (b.right + 128) >> 8; ++h)
        rows[size_t(v - area.top)][size_t(h - area.left)] = '#';
  return rows;
}

Rows Inked(Rows rows) {
  for (std::string& row : rows)
    for (char& p : row) p = p == '.' ? '.' : '#';
  return rows;
}

void SavePicture(const std::string& name, const Rows& rows) {
  if (!testsupport::PicturesWanted()) return;
  std::vector<uint8_t> ink;
  for (const std::string& row : rows)
    for (char p : row) ink.push_back(p == '.' ? 0 : 255);
  testsupport::WritePicturePng(name, uint32_t(rows.front().size()), uint32_t(rows.size()), ink);
}

// A plain picture has no content box of its own: the face is the view's
// content box inset by an eighth each side. A 40-pixel clock at (20, 20):
// face (25, 25) to (55, 55), centre c = (40, 40), radius 15 pixels (3,840
// units): tails of 384, 512-unit pens, no shadows; the hour hand 2,304
// units long, the minute hand 3,072. Each line is a box from base to tip
// with the pen's half width (256) round it.
TEST_F(ClockTest, TheHandsAreDrawnAsBoxesWorkedOutByHand) {
  constexpr int32_t c = 40 * P;
  struct Case {
    const char* name;
    uint32_t time;
    std::vector<Box> hands;  // units
  } cases[] = {
      {"clock-3-00",
       Oclock(3, 0),
       {{c - 384 - 256, c - 256, c + 2304 + 256, c + 256}, {c - 256, c - 3072 - 256, c + 256, c + 384 + 256}}},
      {"clock-6-00",
       Oclock(6, 0),
       {{c - 256, c - 384 - 256, c + 256, c + 2304 + 256}, {c - 256, c - 3072 - 256, c + 256, c + 384 + 256}}},
      {"clock-9-45",
       Oclock(9, 45),
       // The hour hand at 5 * 9 + 45 / 12 = 48: not on an axis, checked
       // only where the minute hand points left.
       {}},
      // A time above one day draws no hands.
      {"clock-no-time", kOneDay + 1, {}},
  };
  int32_t left = 20;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each clock has a place of its own on the screen.
    NewClock(k.time, 40, false, 0, left);
    RedrawAll();
    const Rows seen = Inked(Drawn({left, 20, left + 40, 60}));
    left += 50;
    SavePicture(k.name, seen);
    if (k.time == Oclock(9, 45)) {
      // The minute hand: from the tail 384 right of the centre to 3,072 left.
      const Rows line = Covered({{c - 3072 - 256, c - 256, c + 384 + 256, c + 256}}, {20, 39, 60, 41});
      Rows row = Rows(seen.begin() + 19, seen.begin() + 21);
      for (size_t v = 0; v < 2; ++v)
        for (size_t h = 0; h < 40; ++h)
          if (line[v][h] == '#' && !(v == 1 && h == 20)) {
            EXPECT_EQ(row[v][h], '#') << h;
          }
      EXPECT_EQ(row[0].substr(0, 7), ".......");
      continue;
    }
    Rows expected = Covered(k.hands, {20, 20, 60, 60});
    if (!k.hands.empty()) expected[20][20] = '.';  // the hub
    EXPECT_EQ(seen, expected);
  }
}

// A 32-pixel clock at (20, 20): face (24, 24) to (52, 52), centre (36, 36),
// radius 12 pixels (3,072 units), below 15: no tails, 256-unit pens.
TEST_F(ClockTest, ASmallFaceDrawsThinHandsWithoutTails) {
  const RAMReference clock = NewClock(Oclock(3, 0), 32, false);
  RedrawAll();
  constexpr int32_t c = 36 * P;
  // Hour hand 1,843 units, minute hand 2,457.
  Rows expected = Covered({{c - 128, c - 128, c + 1843 + 128, c + 128}, {c - 128, c - 2457 - 128, c + 128, c + 128}},
                          {20, 20, 52, 52});
  expected[16][16] = '.';
  const Rows seen = Inked(Drawn({20, 20, 52, 52}));
  SavePicture("clock-small", seen);
  EXPECT_EQ(seen, expected);
  (void)clock;
}

TEST_F(ClockTest, DraggingTheMinuteHandCarriesTheHourOverTwelve) {
  struct Case {
    const char* name;
    uint32_t from;
    std::vector<double> positions;  // the pen's path, in sixtieths
    uint32_t interval;
    uint32_t to;
  } cases[] = {
      {"50 past to 5 past", Oclock(9, 50), {50, 55, 59, 2, 5}, 0, Oclock(10, 5)},
      {"5 past back to 50 past", Oclock(10, 5), {5, 2, 59, 55, 50}, 0, Oclock(9, 50)},
      {"11 p.m. forward", Oclock(23, 50), {50, 56, 1, 5}, 0, Oclock(0, 5)},
      {"midnight back", Oclock(0, 5), {5, 1, 57, 50}, 0, Oclock(23, 50)},
      {"round the face and back", Oclock(9, 50), {50, 55, 59, 2, 5, 2, 59, 55}, 0, Oclock(9, 55)},
      {"steps of 5: 58 is 0", Oclock(9, 40), {40, 45, 50, 55, 58}, 5, Oclock(10, 0)},
      {"steps of 5: 57 is 55", Oclock(9, 40), {40, 57}, 5, Oclock(9, 55)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const RAMReference clock = NewClock(k.from, 40, true, k.interval);
    std::vector<Dot> dots;
    // The pen comes down on the minute hand's tip.
    for (double p : k.positions) dots.push_back(Position(p, 12));
    Drag(clock, dots);
    EXPECT_EQ(Held(), k.to);
    // The target is written once, at the end.
    EXPECT_EQ(gSetCalls, 1u);
    EXPECT_EQ(gSetIndex, 1u);
    EXPECT_EQ(ReadByteField(clock, _EditableClock_draggingHand_fixedOffset_), 0u);
  }
}

TEST_F(ClockTest, DraggingTheHourHandAcrossTwelveSwitchesHalfDays) {
  struct Case {
    const char* name;
    uint32_t from;
    std::vector<double> positions;
    uint32_t to;
  } cases[] = {
      {"11 a.m. forward past twelve", Oclock(11, 0), {55, 58, 0, 3, 5}, Oclock(13, 0)},
      {"1 p.m. back past twelve", Oclock(13, 0), {5, 2, 0, 57, 55}, Oclock(11, 0)},
      {"11 p.m. forward", Oclock(23, 0), {55, 59, 5}, Oclock(1, 0)},
      {"9 a.m. to 3 a.m. the short way", Oclock(9, 0), {45, 40, 30, 20, 15}, Oclock(3, 0)},
      {"within the half day", Oclock(14, 0), {10, 15, 20}, Oclock(16, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const RAMReference clock = NewClock(k.from);
    std::vector<Dot> dots;
    // The pen comes down on the hour hand's tip.
    for (double p : k.positions) dots.push_back(Position(p, 9));
    Drag(clock, dots);
    EXPECT_EQ(Held(), k.to);
  }
}

TEST_F(ClockTest, TouchesThatMoveNoHand) {
  struct Case {
    const char* name;
    bool editable;
    int32_t side;
    Dot start;  // screen units
  } cases[] = {
      {"not editable", false, 40, Position(0, 12)},
      {"outside the face", true, 40, {24 * P, 24 * P}},
      // A 160-pixel clock: centre (100, 100), the hour tip 36 pixels right
      // of it and the minute tip 48 above; the dot 55 pixels out to the
      // lower left is more than 40 pixels from both.
      {"far from both tips", true, 160, Position(37.5, 55, 100)},
      // At three the tips lie 2,304 units right of the centre and 3,072
      // above it: 672 above the centre is as far from both.
      {"as near to both", true, 40, {40 * P, 40 * P - 672}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const RAMReference clock = NewClock(Oclock(3, 0), k.side, k.editable);
    Drag(clock, {k.start, Position(20, 12), Position(25, 12)});
    EXPECT_EQ(Held(), Oclock(3, 0));
    EXPECT_EQ(Displayed(clock), Oclock(3, 0));
    EXPECT_EQ(gSetCalls, 0u);
  }
  // Just inside reach the same clock moves its minute hand.
  const RAMReference clock = NewClock(Oclock(3, 0), 40, true);
  Drag(clock, {{40 * P, 40 * P - 680}, Position(20, 12)});
  EXPECT_EQ(Held(), Oclock(3, 20));
}

TEST_F(ClockTest, TurningEditingOffDropsTheSecondsOfTheTarget) {
  const RAMReference clock = NewClock(Oclock(10, 37, 25, 500));
  ObjectMethod(clock.Value(), operation_SetEditable, Arguments(0u));
  EXPECT_EQ(Held(), Oclock(10, 37));
  EXPECT_EQ(gSetCalls, 1u);
  // Off again changes nothing.
  Hold(Oclock(10, 37, 5));
  ObjectMethod(clock.Value(), operation_SetEditable, Arguments(0u));
  EXPECT_EQ(Held(), Oclock(10, 37, 5));
}

TEST_F(ClockTest, TheClockFollowsItsTargetAtThePrecisionItShows) {
  const RAMReference clock = NewClock(Oclock(8, 0), 40, false);
  struct Case {
    bool seconds;
    uint32_t target, shown, idle;
  } cases[] = {
      {false, Oclock(8, 0, 30), Oclock(8, 0), 55000},
      {false, Oclock(8, 1, 30), Oclock(8, 1, 30), 55000},
      {true, Oclock(8, 1, 31), Oclock(8, 1, 31), 900},
  };
  for (const Case& k : cases) {
    ObjectMethod(clock.Value(), operation_SetHasSecondHand, Arguments(k.seconds ? 1u : 0u));
    Hold(k.target);
    const uint32_t idle = uint32_t(ObjectMethod(clock.Value(), operation_Idle));
    EXPECT_EQ(Displayed(clock), k.shown);
    EXPECT_EQ(uint32_t(ObjectMethod(clock.Value(), operation_IndexedTime, Arguments(1u))), k.shown);
    EXPECT_LE(idle, k.idle);
    EXPECT_GT(idle, 0u);
  }
}

// A running clock takes its city's time at the precision its format shows
// and asks to idle again within a second or a minute.
TEST_F(ClockTest, ADigitalClockShowsItsCitysTimeAtThePrecisionOfItsFormat) {
  struct Case {
    const char* name;
    uint8_t flags;
    uint32_t format;
    bool shown;
    uint32_t start, now;
    int32_t level;
    uint32_t idle;
  } cases[] = {
      {"minutes", kClockIsEnabledBit, 0, true, Oclock(8, 0), Oclock(8, 0, 40), int32_t(Oclock(8, 0)), 60000},
      {"the next minute", kClockIsEnabledBit, 0, true, Oclock(8, 0), Oclock(8, 1, 5), int32_t(Oclock(8, 1, 5)), 60000},
      {"seconds", kClockIsEnabledBit, kClockShowsSeconds, true, Oclock(8, 0), Oclock(8, 0, 40),
       int32_t(Oclock(8, 0, 40)), 1000},
      {"not enabled", 0, 0, true, Oclock(8, 0), Oclock(9, 0), int32_t(Oclock(8, 0)), 60000},
      {"not on screen", kClockIsEnabledBit, 0, false, Oclock(8, 0), Oclock(9, 0), int32_t(Oclock(8, 0)), 60000},
      {"a timer", kClockIsEnabledBit | kClockIsTimerBit, kClockShowsSeconds, true, Oclock(8, 0), Oclock(8, 5, 30),
       int32_t(Oclock(0, 5, 30)), 1000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const RAMReference clock = NewDigital(k.flags, k.format, city, k.shown);
    SetCityTime(k.start);
    WriteWordField(clock, _Control_level_fixedOffset_, k.start);
    if (k.flags & kClockIsTimerBit) {
      ObjectMethod(clock.Value(), operation_Start);
      WriteWordField(clock, _Control_level_fixedOffset_, 0);
    }
    SetCityTime(k.now);
    const uint32_t idle = uint32_t(ObjectMethod(clock.Value(), operation_Idle));
    EXPECT_EQ(LevelOf(clock), k.level);
    EXPECT_GT(idle, 0u);
    EXPECT_LE(idle, k.idle);
  }
}

TEST_F(ClockTest, ADigitalClockFollowsItsTargetsTimeAttribute) {
  const RAMReference clock = NewDigital(kClockIsEnabledBit | kClockTimeFromTargetBit, kClockShowsSeconds, city);
  WriteReferenceField(clock, _Control_target_fixedOffset_, target);
  WriteOperationSelectorField(clock, _Control_targetAttribute_fixedOffset_, OperationNumber(kTimeAttribute));
  SetCityTime(Oclock(1, 0));
  Hold(Oclock(17, 45, 12));
  ObjectMethod(clock.Value(), operation_UpdateLevel);
  EXPECT_EQ(LevelOf(clock), int32_t(Oclock(17, 45, 12)));
  // Stopping takes the last time, then the clock stands still.
  Hold(Oclock(17, 45, 13));
  ObjectMethod(clock.Value(), operation_Stop);
  EXPECT_EQ(LevelOf(clock), int32_t(Oclock(17, 45, 13)));
  Hold(Oclock(18, 0));
  ObjectMethod(clock.Value(), operation_Idle);
  EXPECT_EQ(LevelOf(clock), int32_t(Oclock(17, 45, 13)));
}

// A clock without a city asks the city list once, with itself as the key,
// and keeps what it found; one that no city matches shows the local time.
TEST_F(ClockTest, AClockFindsItsCityInTheCityListOrShowsTheLocalTime) {
  SetCityTime(Oclock(4, 4));
  const RAMReference list = Object_NewNear(kCityListClass, transientCluster, 0);
  struct Case {
    const char* name;
    RAMReference cities;
    uint32_t match;
    bool local;
  } cases[] = {
      {"no city list", nilObject, 0, true},
      {"no city matches", list, 0, true},
      {"a city matches", list, city.Value(), false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    iCityList = k.cities;
    gMatch = k.match;
    gSearchKeys.clear();
    const RAMReference clock = NewDigital(kClockIsEnabledBit, kClockShowsSeconds, nilObject);
    ObjectMethod(clock.Value(), operation_AboutToShow);
    EXPECT_EQ(LevelOf(clock), int32_t(k.local ? LocalTime() : Oclock(4, 4)));
    // Shown, the clock asked (placing it on the screen showed it too).
    const size_t asked = gSearchKeys.size();
    EXPECT_EQ(asked == 0, k.cities.IsNil());
    if (k.match != 0) {
      EXPECT_EQ(asked, 1u);
    }
    for (uint32_t key : gSearchKeys) EXPECT_EQ(key, clock.Value());
    // A city once found is kept: no second search; without one each use
    // asks again.
    ObjectMethod(clock.Value(), operation_City);
    EXPECT_EQ(uint32_t(ObjectMethod(clock.Value(), operation_City)), k.match);
    EXPECT_EQ(gSearchKeys.size(), asked + (k.match != 0 || k.cities.IsNil() ? 0 : 2));
  }
}

// Shown again, a clock redraws even when its time is what it showed; a
// timer keeps its count.
TEST_F(ClockTest, ShowingAClockAgainRedrawsItUnlessItIsATimer) {
  for (const bool timer : {false, true}) {
    SCOPED_TRACE(timer);
    const uint8_t flags = kClockIsEnabledBit | (timer ? kClockIsTimerBit : 0);
    const RAMReference clock = NewDigital(flags, 0, city);
    SetCityTime(Oclock(6, 30));
    WriteWordField(clock, _Clock_clockData_fixedOffset_, Oclock(6, 0));
    WriteWordField(clock, _Control_level_fixedOffset_, timer ? Oclock(0, 30) : Oclock(6, 30));
    ObjectMethod(clock.Value(), operation_AboutToShow);
    EXPECT_EQ(LevelOf(clock), int32_t(timer ? Oclock(0, 30) : Oclock(6, 30)));
  }
}

TEST_F(ClockTest, ATimePickerStepWrapsWithinItsUnitsRange) {
  struct Case {
    const char* name;
    uint32_t time, unit;
    bool up;
    uint32_t step;
    bool halfDay;
    uint32_t to;
  } cases[] = {
      {"to the next multiple up", Oclock(8, 7), kMinutesUnit, true, 5, false, Oclock(8, 10)},
      {"then by the step", Oclock(8, 10), kMinutesUnit, true, 5, false, Oclock(8, 15)},
      {"to the multiple below", Oclock(8, 7), kMinutesUnit, false, 5, false, Oclock(8, 5)},
      {"down to the hour", Oclock(8, 5), kMinutesUnit, false, 5, false, Oclock(8, 0)},
      {"below the hour, same hour", Oclock(8, 0), kMinutesUnit, false, 5, false, Oclock(8, 55)},
      {"past the hour, same hour", Oclock(8, 58), kMinutesUnit, true, 5, false, Oclock(8, 0)},
      {"seconds go", Oclock(8, 7, 30, 5), kMinutesUnit, true, 1, false, Oclock(8, 8)},
      {"11 a.m. up", Oclock(11, 0), kHourUnit, true, 1, false, Oclock(12, 0)},
      {"23 up", Oclock(23, 30), kHourUnit, true, 1, false, Oclock(0, 30)},
      {"0 down", Oclock(0, 30), kHourUnit, false, 1, false, Oclock(23, 30)},
      {"11 a.m. up within the half day", Oclock(11, 0), kHourUnit, true, 1, true, Oclock(0, 0)},
      {"11 p.m. up within the half day", Oclock(23, 0), kHourUnit, true, 1, true, Oclock(12, 0)},
      {"noon down within the half day", Oclock(12, 0), kHourUnit, false, 1, true, Oclock(23, 0)},
      {"AM/PM", Oclock(9, 30), kAMPMUnit, true, 1, false, Oclock(21, 30)},
      {"AM/PM back", Oclock(21, 30), kAMPMUnit, false, 1, false, Oclock(9, 30)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(TimePicker_Step(k.time, k.unit, k.up, k.step, k.halfDay), k.to);
  }
}

// The layout of a 200-pixel picker, worked out by hand (see NewPicker).
TEST_F(ClockTest, ATimePickersSectionsLieAtTheirSpacings) {
  struct Case {
    bool before, use24;
    int32_t hour, minutes, ampm;  // pixels from the left
  } cases[] = {
      {false, false, 132, 196, 264},
      // AM/PM first: it is 24 + 12 from the left, the minutes 24 + 8 from
      // the right, the hour three half-sections further.
      {true, false, 204, 268, 136},
      // 24 hours: (200 - 32) / 4 = 42 pixels between the boxes.
      {false, true, 100 + 42 + 8, 100 + 3 * 50, 300 - 42},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.before << k.use24);
    const RAMReference picker = NewPicker(Oclock(9, 30), kHourUnit, 1, k.before, k.use24);
    const TimePickerLayoutParameters l = TimePicker_GetLayoutParams(picker);
    EXPECT_EQ(l.use24HourTime, k.use24);
    EXPECT_EQ(TimePicker_SectionCenter(l, kHourUnit), k.hour * P);
    EXPECT_EQ(TimePicker_SectionCenter(l, kMinutesUnit), k.minutes * P);
    EXPECT_EQ(TimePicker_SectionCenter(l, kAMPMUnit), k.ampm * P);
  }
}

TEST_F(ClockTest, TappingATimePickerSelectsAUnitOrStepsItWithTheArrows) {
  struct Case {
    const char* name;
    uint32_t time, unit, step;
    bool before, option;
    Dot pixel;
    uint32_t to, unitAfter, sets;
  } cases[] = {
      {"the minutes box", Oclock(9, 30), kHourUnit, 5, false, false, {196, 110}, Oclock(9, 30), kMinutesUnit, 0},
      {"the active box", Oclock(9, 30), kHourUnit, 5, false, false, {132, 110}, Oclock(9, 30), kHourUnit, 0},
      {"between the boxes", Oclock(9, 30), kHourUnit, 5, false, false, {164, 110}, Oclock(9, 30), kHourUnit, 0},
      {"minutes up by 5 from 07", Oclock(9, 7), kMinutesUnit, 5, false, false, {200, 130}, Oclock(9, 10),
       kMinutesUnit, 1},
      {"minutes down by 5 from 07", Oclock(9, 7), kMinutesUnit, 5, false, false, {190, 130}, Oclock(9, 5),
       kMinutesUnit, 1},
      {"option: by 10 when the step is 1", Oclock(9, 10), kMinutesUnit, 1, false, true, {200, 130}, Oclock(9, 20),
       kMinutesUnit, 1},
      {"option: to the next ten", Oclock(9, 7), kMinutesUnit, 1, false, true, {200, 130}, Oclock(9, 10),
       kMinutesUnit, 1},
      {"option: by 1 otherwise", Oclock(9, 7), kMinutesUnit, 5, false, true, {200, 130}, Oclock(9, 8),
       kMinutesUnit, 1},
      {"hour up, AM/PM after", Oclock(11, 0), kHourUnit, 1, false, false, {140, 130}, Oclock(12, 0), kHourUnit, 1},
      {"hour up, AM/PM before", Oclock(11, 0), kHourUnit, 1, true, false, {210, 130}, Oclock(0, 0), kHourUnit, 1},
      {"AM/PM", Oclock(9, 30), kHourUnit, 1, false, false, {264, 110}, Oclock(21, 30), kHourUnit, 1},
      {"outside the arrows", Oclock(9, 30), kHourUnit, 1, false, false, {190, 130}, Oclock(9, 30), kHourUnit, 0},
      {"a time beyond a day", kOneDay + 1, kHourUnit, 1, false, false, {140, 130}, kOneDay + 1, kHourUnit, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const RAMReference picker = NewPicker(k.time, k.unit, k.step, k.before);
    gOption = k.option;
    gActions = 0;
    Press(picker, k.pixel);
    EXPECT_EQ(Held(), k.to);
    EXPECT_EQ(Unit(picker), k.unitAfter);
    EXPECT_EQ(gSetCalls, k.sets);
    if (k.sets != 0) {
      EXPECT_EQ(gSetIndex, 3u);
    }
    EXPECT_EQ(ReadWordField(picker, _TimePicker_highlightArrow_fixedOffset_), 0u);
    // Every touch but one on a time beyond a day ends in the action.
    EXPECT_EQ(gActions, k.time > kOneDay ? 0u : 1u);
  }
}

// Held down, an arrow steps at once, after 500 ms, then 20 ms sooner each
// time (at 980, 1,440, 1,880 ...): the sample times are the input's own.
TEST_F(ClockTest, AHeldTimePickerArrowRepeatsFasterAndAMPMChangesOncePerTouch) {
  struct Case {
    uint32_t until;
    uint32_t minutes;
  } cases[] = {{0, 1}, {499, 1}, {500, 2}, {979, 2}, {980, 3}, {1439, 3}, {1440, 4}, {1880, 5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.until);
    const RAMReference picker = NewPicker(Oclock(9, 0), kMinutesUnit, 1);
    Press(picker, {200, 130}, k.until);
    EXPECT_EQ(Held(), Oclock(9, k.minutes));
    EXPECT_EQ(gSetCalls, 1u);
  }
  // The waits never fall below 20 ms: after 24 steps they stay at 20.
  {
    const RAMReference picker = NewPicker(Oclock(9, 0), kHourUnit, 1, false, true);
    // Steps at 0, then 500, 980, ... the 25th after a wait of 20.
    uint32_t at = 0, wait = 500, steps = 1;
    while (steps < 30) {
      at += wait;
      wait = wait > 40 ? wait - 20 : 20;
      ++steps;
    }
    // In 24 hours the hour's centre is 150 pixels from the left.
    Press(picker, {160, 130}, at);
    EXPECT_EQ(Held(), Oclock((9 + 30) % 24, 0));
    Press(picker, {160, 130}, at - 1);
    EXPECT_EQ(Held(), Oclock((15 + 29) % 24, 0));
  }
  // AM/PM held for two seconds changes once.
  const RAMReference picker = NewPicker(Oclock(9, 30), kHourUnit, 1);
  Press(picker, {264, 110}, 2000);
  EXPECT_EQ(Held(), Oclock(21, 30));
  Press(picker, {264, 110});
  EXPECT_EQ(Held(), Oclock(9, 30));
}

TEST_F(ClockTest, ATimePickerFollowsItsTargetAndTheFormattersHours) {
  const RAMReference picker = NewPicker(Oclock(7, 15), kHourUnit);
  EXPECT_EQ(ReadWordField(picker, _TimePicker_displayedTime_fixedOffset_), Oclock(7, 15));
  EXPECT_EQ(ReadByteField(picker, _TimePicker_pickerFlags_fixedOffset_) & kPickerUse24HourBit, 0u);
  Hold(Oclock(7, 15, 40));
  g24Hour = true;
  const uint32_t idle = uint32_t(ObjectMethod(picker.Value(), operation_Idle));
  EXPECT_GT(idle, 0u);
  EXPECT_LE(idle, 55000u);
  // Seconds alone do not count; the formatter's 24 hours do.
  EXPECT_EQ(ReadWordField(picker, _TimePicker_displayedTime_fixedOffset_), Oclock(7, 15));
  EXPECT_NE(ReadByteField(picker, _TimePicker_pickerFlags_fixedOffset_) & kPickerUse24HourBit, 0u);
  Hold(Oclock(7, 16));
  ObjectMethod(picker.Value(), operation_SetIndex, Arguments(4u));
  EXPECT_EQ(ReadWordField(picker, _TimePicker_displayedTime_fixedOffset_), Oclock(7, 16));
  EXPECT_EQ(uint32_t(ObjectMethod(picker.Value(), operation_Index)), 4u);
}

int32_t Day(uint32_t day, uint32_t month, uint32_t year) { return TimeClasses::Pack(day, month, year); }

TEST_F(ClockTest, AMonthTakesTheWeekRowsItsFirstDayAndLengthNeed) {
  struct Case {
    uint32_t days, first, rows;
  } cases[] = {{28, 0, 4}, {28, 1, 5}, {29, 0, 5}, {30, 5, 5}, {31, 5, 6}, {31, 4, 5}, {30, 6, 6}};
  for (const Case& k : cases) EXPECT_EQ(IntersectedWeeks(k.days, k.first), k.rows) << k.days << " from " << k.first;
  // The day names' base date: 50137 + k falls on day of week k (Sunday 1).
  for (int32_t k = 0; k < 14; ++k) {
    EXPECT_EQ(TimeClasses::Unpack(kChooserDayNamesBase + k).dayOfWeek % 7, uint32_t(k % 7)) << k;
  }
  // February 2015 starts on a Sunday, January 2016 on a Friday.
  timeClasses.UseWeekFormatter(1);
  EXPECT_EQ(DayOfWeekToWeekDisplayIndex(TimeClasses::Unpack(Day(1, 2, 2015)).dayOfWeek), 0u);
  EXPECT_EQ(DayOfWeekToWeekDisplayIndex(TimeClasses::Unpack(Day(1, 1, 2016)).dayOfWeek), 5u);
}

// The header arrows step the month (December forward is January of the
// same year), the footer's the year (ten with the option key); a late day
// keeps to the shorter months for the rest of the touch; a step at the
// datebook's edge honks and changes nothing.
TEST_F(ClockTest, TheDateChoosersArrowsStepTheMonthOrTheYearWithinTheRange) {
  constexpr uint8_t editable = kChooserEditableBit | kChooserDrawYearBit;
  // The header band is 60 to 68, the footer 212 to 220; the middle 170.
  struct Case {
    const char* name;
    int32_t from;
    Dot pixel;
    bool option;
    uint32_t until;  // held to this time (ms)
    int32_t to;
    uint32_t honks;
  } cases[] = {
      {"December forward", Day(10, 12, 2015), {200, 64}, false, 0, Day(10, 1, 2015), 0},
      {"January back", Day(10, 1, 2015), {120, 64}, false, 0, Day(10, 12, 2015), 0},
      // The first step comes with the first sample (1 ms), the next 500 ms
      // after it.
      {"31 January held: February", Day(31, 1, 2016), {200, 64}, false, 500, Day(29, 2, 2016), 0},
      {"31 January held: then 29 March", Day(31, 1, 2016), {200, 64}, false, 501, Day(29, 3, 2016), 0},
      {"31 January 2015 held", Day(31, 1, 2015), {200, 64}, false, 501, Day(28, 3, 2015), 0},
      {"then 28 April", Day(31, 1, 2015), {200, 64}, false, 981, Day(28, 4, 2015), 0},
      {"the year forward", Day(29, 2, 2016), {200, 216}, false, 0, Day(28, 2, 2017), 0},
      {"ten years with the option key", Day(5, 6, 2015), {200, 216}, true, 0, Day(5, 6, 2025), 0},
      {"ten years back", Day(5, 6, 2015), {120, 216}, true, 0, Day(5, 6, 2005), 0},
      {"at the latest date", Day(20, 6, 2030), {200, 64}, false, 2000, Day(20, 6, 2030), 1},
      {"a step pinned to the latest", Day(1, 6, 2030), {200, 64}, false, 0, Day(20, 6, 2030), 0},
      {"at the earliest date", Day(1, 1, 2000), {120, 216}, false, 0, Day(1, 1, 2000), 1},
  };
  iDatebook = Object_NewNear(kDatebookClass, transientCluster, 0);
  gMinDate = Day(1, 1, 2000);
  gMaxDate = Day(20, 6, 2030);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const RAMReference chooser = NewChooser(k.from, editable);
    ASSERT_EQ(ChosenDate(chooser), k.from);
    gOption = k.option;
    gHonks = 0;
    std::vector<std::pair<Dot, uint32_t>> samples;
    for (uint32_t t = 0; t <= k.until; t += 1) samples.push_back({k.pixel, t});
    Pen(chooser, samples);
    EXPECT_EQ(ChosenDate(chooser), k.to);
    EXPECT_EQ(gHonks, k.honks);
    EXPECT_EQ(ReadWordField(chooser, _DateChooser_highlightArrow_fixedOffset_), 0u);
    EXPECT_EQ(gActions, 1u);
    // Nothing is written before the chooser confirms.
    EXPECT_TRUE(gDatesSet.empty());
  }
  // A date read from the target is pinned into the range.
  const RAMReference chooser = NewChooser(Day(1, 1, 1990), kChooserEditableBit);
  EXPECT_EQ(ChosenDate(chooser), Day(1, 1, 2000));
}

// The grid of a 140 x 160 chooser at (100, 60): the day names' row is empty
// (no style), the grid runs from 68 to 212 and from 112 to 228 (12 pixels
// in), seven columns of 16.6 pixels.
TEST_F(ClockTest, TheDateChoosersPenPicksADayOfTheShownMonth) {
  struct Case {
    const char* name;
    int32_t from;
    uint8_t flags;
    std::vector<Dot> path;
    int32_t to;
    size_t written;
  } cases[] = {
      // February 2015: Sunday first, 4 rows of 36 pixels; day 14 is row 1,
      // column 6.
      {"slide to the 14th", Day(3, 2, 2015), kChooserEditableBit | kChooserDrawYearBit,
       {{115, 80}, {150, 110}, {220, 110}}, Day(14, 2, 2015), 0},
      {"and confirm on touch", Day(3, 2, 2015),
       kChooserEditableBit | kChooserDrawYearBit | kChooserConfirmOnTouchBit, {{115, 80}, {220, 110}},
       Day(14, 2, 2015), 1},
      // Without the year the grid counts 29 days (5 rows of 28.8 pixels):
      // row 4, column 0 would be day 29, which a common February lacks.
      {"no 29 February 2015", Day(3, 2, 2015), kChooserEditableBit, {{115, 80}, {115, 200}}, Day(3, 2, 2015), 0},
      {"but the 28th", Day(3, 2, 2015), kChooserEditableBit, {{115, 80}, {220, 180}}, Day(28, 2, 2015), 0},
      {"not editable", Day(3, 2, 2015), kChooserDrawYearBit, {{115, 80}, {220, 110}}, Day(3, 2, 2015), 0},
      // Without the year the footer band does nothing.
      {"no footer", Day(3, 2, 2015), kChooserEditableBit, {{200, 216}}, Day(3, 2, 2015), 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const RAMReference chooser = NewChooser(k.from, k.flags);
    std::vector<std::pair<Dot, uint32_t>> samples;
    uint32_t t = 0;
    for (const Dot& d : k.path) samples.push_back({d, t++});
    Pen(chooser, samples);
    EXPECT_EQ(ChosenDate(chooser), k.to);
    EXPECT_EQ(gDatesSet.size(), k.written);
    EXPECT_EQ(gActions, 1u);
  }
}

TEST_F(ClockTest, TheDateChooserWritesItsTargetOnlyWhenItConfirms) {
  const RAMReference chooser = NewChooser(Day(3, 2, 2015), kChooserEditableBit | kChooserDrawYearBit);
  WriteWordField(chooser, _DateChooser_date_fixedOffset_, uint32_t(Day(14, 2, 2015)));
  ObjectMethod(chooser.Value(), operation_Confirm);
  ASSERT_EQ(gDatesSet.size(), 1u);
  EXPECT_EQ(gDatesSet[0].first, Day(14, 2, 2015));
  EXPECT_EQ(gDatesSet[0].second, 2u);
  // Switching editing off confirms; on again does not.
  ObjectMethod(chooser.Value(), operation_SetEditable, Arguments(0u));
  EXPECT_EQ(gDatesSet.size(), 2u);
  ObjectMethod(chooser.Value(), operation_SetEditable, Arguments(1u));
  EXPECT_EQ(gDatesSet.size(), 2u);
  // Without a target the chooser shows today and writes nothing.
  timeClasses.BindOffset();
  const RAMReference alone = NewChooser(0, kChooserEditableBit, {100, 60, 240, 220}, false);
  EXPECT_EQ(ChosenDate(alone), LocalDate());
  ObjectMethod(alone.Value(), operation_Confirm);
  EXPECT_TRUE(gDatesSet.empty());
  // Not editable, it follows its target on idle.
  const RAMReference follower = NewChooser(Day(1, 3, 2015), 0);
  WriteWordField(target, 4, uint32_t(Day(2, 3, 2015)));
  const uint32_t idle = uint32_t(ObjectMethod(follower.Value(), operation_Idle));
  EXPECT_EQ(ChosenDate(follower), Day(2, 3, 2015));
  EXPECT_GT(idle, 0u);
  EXPECT_LE(idle, 60000u);
}

// A tight, gridded chooser of 138 x 160 pixels at (100, 60): the grid
// reaches one pixel beyond the content box on each side (99 to 239), seven
// columns of 20 pixels; February 2015 in 4 rows of 36 from 68; the 14th's
// cell (row 1, column 6) inverted one pixel inside its lines.
TEST_F(ClockTest, ATightGridReachesAPixelBeyondTheContent) {
  const RAMReference chooser = NewChooser(Day(14, 2, 2015), kChooserTightBorderBit | kChooserDrawGridBit |
                                                                 kChooserDrawYearBit, {100, 60, 238, 220});
  // A white body (the world's views default to black).
  ObjectMethod(chooser.Value(), operation_SetPartColor, Arguments(0xFF000000u, 1u));
  RedrawAll();
  const Box area{96, 56, 244, 224};
  Rows expected(size_t(area.bottom - area.top), std::string(size_t(area.right - area.left), '.'));
  auto paint = [&](Box b) {
    for (int32_t v = b.top; v < b.bottom; ++v)
      for (int32_t h = b.left; h < b.right; ++h) {
        char& c = expected[size_t(v - area.top)][size_t(h - area.left)];
        c = c == '.' ? '#' : '.';
      }
  };
  std::vector<Box> ink;
  // The day-name band is one row high: its frame is the line at 68.
  ink.push_back({99, 68, 240, 69});
  for (int32_t k = 0; k <= 7; ++k) ink.push_back({99 + 20 * k, 68, 100 + 20 * k, 212});
  for (int32_t r = 0; r <= 4; ++r) ink.push_back({99, 68 + 36 * r, 240, 69 + 36 * r});
  for (const Box& b : ink)
    for (int32_t v = b.top; v < b.bottom; ++v)
      for (int32_t h = b.left; h < b.right; ++h) expected[size_t(v - area.top)][size_t(h - area.left)] = '#';
  paint({99 + 6 * 20 + 1, 68 + 36 + 1, 99 + 7 * 20, 68 + 2 * 36});
  Rows seen = Drawn(area);
  for (std::string& row : seen)
    for (char& p : row) p = p == '.' ? '.' : '#';
  SavePicture("chooser-tight-grid", seen);
  EXPECT_EQ(seen, expected);
  for (size_t v = 0; v < seen.size(); ++v) {
    if (seen[v] != expected[v]) ADD_FAILURE() << v + 56 << "\n" << seen[v] << "\n" << expected[v];
  }
  (void)chooser;
}

// The text parts: a picker's digits are part 1; a chooser's day style
// parts 1 and 7, its year style the header's and the footer's parts. A
// new style is kept as a shared copy near the view; the same one again
// changes nothing.
TEST_F(ClockTest, ThePickerAndTheChooserKeepTheirStylesByPart) {
  const RAMReference picker = NewPicker(Oclock(9, 30), kHourUnit);
  const RAMReference chooser = NewChooser(Day(3, 2, 2015), 0);
  struct Case {
    RAMReference view;
    int32_t part;
    uint32_t offset;
  } cases[] = {
      {picker, 1, _TimePicker_timeStyle_fixedOffset_},
      {chooser, 1, _DateChooser_dayStyle_fixedOffset_},
      {chooser, 7, _DateChooser_dayStyle_fixedOffset_},
      {chooser, kChooserHeaderPart, _DateChooser_yearStyle_fixedOffset_},
      {chooser, kChooserFooterPart, _DateChooser_yearStyle_fixedOffset_},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.part);
    const RAMReference style = Object_NewNear(kPickerStyleClass, transientCluster, 0);
    ObjectMethod(k.view.Value(), operation_SetTextStyle, Arguments(style.Value(), uint32_t(k.part)));
    const RAMReference kept = ReadReferenceField(k.view, k.offset);
    EXPECT_FALSE(kept.IsNil());
    EXPECT_EQ(uint32_t(ObjectMethod(k.view.Value(), operation_TextStyle, Arguments(uint32_t(k.part)))), kept.Value());
    ObjectMethod(k.view.Value(), operation_SetTextStyle, Arguments(kept.Value(), uint32_t(k.part)));
    EXPECT_EQ(ReadReferenceField(k.view, k.offset), kept);
  }
  // The chooser's day and year styles stay apart.
  EXPECT_NE(ReadReferenceField(chooser, _DateChooser_dayStyle_fixedOffset_),
            ReadReferenceField(chooser, _DateChooser_yearStyle_fixedOffset_));
}

}  // namespace
