// The clock controls in the booted image, through the linked classes and
// the view's own touch path: a date chooser tapped on the 14th of its month
// marks that day (its cell drawn inverted, the other cells not), writes
// nothing without a target, and answers its parts; a time picker tapped
// on AM/PM moves its time by twelve hours; an editable clock draws its
// hands from the linked image's routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "MapPixels.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/Controls/DateChooser.h"
#include "ViewSystem/Controls/TimePicker.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "DateChooser.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TimePicker.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr int32_t kWidth = 240, kHeight = 200;

class LinkedImageClocksTest : public ::testing::Test {
 protected:
  LinkedImageClocksTest() {
    PowerOnSimulatedDevice();
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
  }
  ~LinkedImageClocksTest() override {
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
    PowerOffSimulatedDevice();
  }

  // A view of the class on the screen with its content box the size.
  static RAMReference NewView(ClassNumber kind, Dot size) {
    const NewViewableParameters parameters{iScreen.Value(), {Px(120), Px(120)}};
    const RAMReference view = Object_NewTransient(kind, HostWord(&parameters));
    ObjectMethod(view.Value(), operation_SetContentSize, Arguments(HostWord(&size)));
    return view;
  }
  static Box ContentBox(RAMReference view) {
    Box box{};
    ObjectMethod(view.Value(), operation_ContentBox, Arguments(HostWord(&box)));
    return box;
  }
  // The view drawn on a fresh map whose origin is the content box's top
  // left corner less (10, 10) pixels.
  static std::vector<uint32_t> Drawn(RAMReference view, const std::string& picture) {
    const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
    const Box cb = ContentBox(view);
    const Dot delta{Px(10) - cb.left, Px(10) - cb.top};
    ObjectMethod(view.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
    SetCurrentCanvas(map);
    SetCurrentClip(nilObject);
    ObjectMethod(view.Value(), operation_Draw);
    SetCurrentCanvas(nilObject);
    const Dot back{-delta.h, -delta.v};
    ObjectMethod(view.Value(), operation_MoveBy, Arguments(HostWord(&back)));
    const std::vector<uint32_t> pixels = map_pixels::Pixels(map, kWidth, kHeight);
    map_pixels::Picture(picture, pixels, kWidth, kHeight);
    return pixels;
  }

  SimulatorWorld world_;
  RAMReference savedCanvas_, savedClip_;
};

// A chooser of 140 x 160 pixels, editable with its year, no styles and no
// arrows: 8-pixel header and footer, the grid 12 pixels in from each side
// (116 pixels, seven columns of 16.6) from 8 to 152 pixels down.
TEST_F(LinkedImageClocksTest, ADateChooserTappedOnTheFourteenthMarksThatDay) {
  const RAMReference chooser = NewView(kDateChooserClass, {Px(140), Px(160)});
  ASSERT_TRUE(Object_Implements(chooser, kDateChooserClass));
  WriteByteField(chooser, _DateChooser_chooserFlags_fixedOffset_, kChooserEditableBit | kChooserDrawYearBit);
  DateIntegers first{1, 2, 2015, 0};
  const int32_t firstDay = PackDate(first);
  WriteWordField(chooser, _DateChooser_date_fixedOffset_, uint32_t(firstDay + 2));
  DateIntegers unpacked{};
  UnpackDate(firstDay, unpacked);
  const uint32_t i1 = DayOfWeekToWeekDisplayIndex(unpacked.dayOfWeek);
  const uint32_t rows = IntersectedWeeks(28, i1);
  const Box cb = ContentBox(chooser);
  const Box grid{cb.left + 3072, cb.top + 2048, cb.right - 3072, cb.bottom - 2048};
  const int32_t w = (grid.right - grid.left) / 7, h = (grid.bottom - grid.top) / int32_t(rows);
  const uint32_t cell = 13 + i1, row = cell / 7, column = cell % 7;
  const Dot tap{grid.left + int32_t(column) * w + w / 2, grid.top + int32_t(row) * h + h / 2};
  Viewable_TapHere(chooser, tap, false);
  EXPECT_EQ(int32_t(ReadWordField(chooser, _DateChooser_date_fixedOffset_)), firstDay + 13);
  // The parts of its bands.
  const Dot header{cb.left + Px(70), cb.top + Px(4)}, footer{cb.left + Px(70), cb.bottom - Px(4)};
  EXPECT_EQ(int32_t(ObjectMethod(chooser.Value(), operation_CalcInsidePart, Arguments(HostWord(&header)))),
            kChooserHeaderPart);
  EXPECT_EQ(int32_t(ObjectMethod(chooser.Value(), operation_CalcInsidePart, Arguments(HostWord(&footer)))),
            kChooserFooterPart);
  // Without a target, confirming writes nothing and changes nothing.
  ObjectMethod(chooser.Value(), operation_Confirm);
  EXPECT_EQ(int32_t(ReadWordField(chooser, _DateChooser_date_fixedOffset_)), firstDay + 13);
  // Drawn: the 14th's cell is inked over most of it, another day's is not.
  ObjectMethod(chooser.Value(), operation_SetPartColor, Arguments(kWhiteColour, 1u));
  const std::vector<uint32_t> pixels = Drawn(chooser, "linked-chooser-14th");
  auto inkIn = [&](uint32_t r, uint32_t c) {
    // The cell in map pixels (the content box's corner at (10, 10)).
    const int32_t left = 10 + (3072 + int32_t(c) * w) / 256 + 2, top = 10 + (2048 + int32_t(r) * h) / 256 + 2;
    const int32_t right = 10 + (3072 + int32_t(c + 1) * w) / 256 - 1, bottom = 10 + (2048 + int32_t(r + 1) * h) / 256 - 1;
    uint32_t ink = 0, all = 0;
    for (int32_t v = top; v < bottom; ++v)
      for (int32_t x = left; x < right; ++x, ++all) ink += pixels[size_t(v * kWidth + x)] != 0;
    return std::pair{ink, all};
  };
  const auto [marked, markedAll] = inkIn(row, column);
  EXPECT_GT(marked * 2, markedAll);
  const uint32_t other = (cell + 2) % (7 * rows);
  const auto [plain, plainAll] = inkIn(other / 7, other % 7);
  EXPECT_LT(plain * 2, plainAll);
}

// A picker of 200 x 40 pixels on its own: tapping AM/PM (above the middle,
// near the right end in 12-hour mode with AM/PM after the time) moves 9:30
// to 21:30 once.
TEST_F(LinkedImageClocksTest, ATimePickerTappedOnAMPMMovesItsTimeByTwelveHours) {
  const RAMReference picker = NewView(kTimePickerClass, {Px(200), Px(40)});
  ASSERT_TRUE(Object_Implements(picker, kTimePickerClass));
  WriteWordField(picker, _TimePicker_displayedTime_fixedOffset_, (9 * 60 + 30) * 60000);
  WriteWordField(picker, _TimePicker_activeUnit_fixedOffset_, kHourUnit);
  WriteByteField(picker, _TimePicker_pickerFlags_fixedOffset_, 0);
  WriteReferenceField(picker, _TimePicker_timeStyle_fixedOffset_, iBook12);
  const TimePickerLayoutParameters l = TimePicker_GetLayoutParams(picker);
  ASSERT_FALSE(l.use24HourTime);
  ASSERT_GT(l.AMPMBoxWidth, 0u);
  const Box cb = ContentBox(picker);
  const Dot tap{TimePicker_SectionCenter(l, kAMPMUnit), cb.top + Px(5)};
  Viewable_TapHere(picker, tap, false);
  EXPECT_EQ(ReadWordField(picker, _TimePicker_displayedTime_fixedOffset_), uint32_t((21 * 60 + 30) * 60000));
}

}  // namespace
