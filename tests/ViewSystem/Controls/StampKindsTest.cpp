// The time stamp and the seasonal stamp: the quarter's picture for a table
// of months, shown without a new copy while it stays up; an undated time
// stamp's idle time to the next minute boundary and its redraw there, a
// dated one's moment; where the face puts the date and the time; and which
// pictures may lie on a locked card.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "ControlsWorld.h"
#include "BuildingBlocks/Time/TimeWorld.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/Controls/SeasonalStamp.h"
#include "ViewSystem/Controls/TimeStamp.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TimeStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SeasonalStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t P = 256;
constexpr uint32_t kMinute = 60000;
constexpr ClassNumber kFaceFormatterClass{1971}, kFaceStyleClass{1972}, kFaceTextClass{1973};
constexpr CodeWord kCode = SystemCode(20460);
using native_routine_table::A;
using native_routine_table::W;

// What the face painted: its text's label, where, and in which style.
struct Painted {
  std::string text;
  Dot at;
  uint32_t style;
  bool operator==(const Painted&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Painted& p) {
    return out << "\"" << p.text << "\" at (" << p.at.h << ", " << p.at.v << ") in " << p.style;
  }
};
std::vector<Painted> gPainted;
// The label of each text the formatter stand-in made, by object.
std::vector<std::pair<uint32_t, std::string>> gTexts;

// A text of the formatter stand-in's, labelled.
ArgumentWord MakeText(const std::string& label) {
  const RAMReference t = Object_NewNear(kFaceTextClass, iDefaultDateTimeFormatter, 0);
  gTexts.emplace_back(t.Value(), label);
  return t.Value();
}

std::string LabelOf(uint32_t text) {
  for (const auto& [object, label] : gTexts)
    if (object == text) return label;
  return "?";
}

class StampKindsTest : public ControlsWorld, public ::testing::Test {
 protected:
  StampKindsTest() {
    gPainted.clear();
    gTexts.clear();
    timeClasses.BindOffset();
    const uint16_t view = uint16_t(kViewableClass.Value()), stamp = uint16_t(kStampClass.Value());
    EnterTimeStampRoutines();
    EnterSeasonalStampRoutines();
    world.classes.DefineClass(kTimeStampClass, {.precedence = {stamp, view, 1},
                                                .operations = Sorted(Listed(TimeStampOperations()))});
    world.SetFixedWords(kTimeStampClass, kStampWords + 2);
    world.classes.DefineClass(kSeasonalStampClass, {.precedence = {stamp, view, 1},
                                                    .operations = Sorted(Listed(SeasonalStampOperations()))});
    world.SetFixedWords(kSeasonalStampClass, kStampWords + 7);

    // A formatter that answers a text labelled with what it was asked, and
    // styles of 3 and 2 pixels' descent whose text is 7 pixels a letter.
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kCode + 0, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      return MakeText("date " + std::to_string(int32_t(W(a.words[0]))) + " format " + std::to_string(W(a.words[1])));
    });
    R::RegisterSystemRoutine(kCode + 1, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      return MakeText("time " + std::to_string(W(a.words[0])) + " format " + std::to_string(W(a.words[1])));
    });
    world.classes.DefineClass(kFaceFormatterClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(kFormatDateOperation.Value(), kCode + 0),
                                              NativeEntry(kFormatTimeOperation.Value(), kCode + 1)}});
    world.SetFixedWords(kFaceFormatterClass, 0);
    world.classes.DefineClass(kFaceTextClass, {.precedence = {1}});
    world.SetFixedWords(kFaceTextClass, 0);
    R::RegisterSystemRoutine(kCode + 2, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return RAMReference(uint32_t(s)) == iBook12Bold ? 3 * P : 2 * P;
    });
    world.classes.DefineClass(kFaceStyleClass, {.precedence = {1},
                                                .operations = {NativeEntry(operation_Descent.Value(), kCode + 2)}});
    world.SetFixedWords(kFaceStyleClass, 0);
    R::RegisterSystemRoutine(kCode + 3, [](ArgumentWord t, A, uint32_t) -> ArgumentWord {
      return uint32_t(int32_t(LabelOf(W(t)).size()) * 7 * P);
    });
    R::RegisterSystemRoutine(kCode + 4, [](ArgumentWord t, A a, uint32_t) -> ArgumentWord {
      gPainted.push_back({LabelOf(W(t)), *HostPointer<const Dot*>(a.words[0]), W(a.words[1])});
      return 0;
    });
    IntrinsicList().SetEntry(intrinsic_TextWidthInStyle.Value(), TransitionVector{kCode + 3, 0});
    IntrinsicList().SetEntry(intrinsic_PaintText.Value(), TransitionVector{kCode + 4, 0});
    iDefaultDateTimeFormatter = Object_NewNear(kFaceFormatterClass, transientCluster, 0);
    iBook12 = Object_NewNear(kFaceStyleClass, transientCluster, 0);
    iBook12Bold = Object_NewNear(kFaceStyleClass, transientCluster, 0);
  }
  ~StampKindsTest() override {
    iDefaultDateTimeFormatter = iBook12 = iBook12Bold = iSentStampImage = nilObject;
  }

  TimeClasses timeClasses{world};

  static RAMReference Shared(RAMReference image, RAMReference near) { return Object_MakeSharedNear(image, near); }
  static int32_t Pack(uint32_t day, uint32_t month, uint32_t year) { return TimeClasses::Pack(day, month, year); }
  static void SetNow(uint32_t day, uint32_t month, uint32_t year, uint32_t time) {
    SetLocalDateAndTime(Pack(day, month, year), time);
  }
  static int32_t Date(RAMReference stamp) { return int32_t(ReadWordField(stamp, _TimeStamp_date_fixedOffset_)); }
  static uint32_t Time(RAMReference stamp) { return ReadWordField(stamp, _TimeStamp_time_fixedOffset_); }
  static uint32_t Idle(RAMReference view) { return uint32_t(ObjectMethod(view.Value(), operation_Idle)); }
};

TEST_F(StampKindsTest, TheSeasonalStampShowsItsQuartersPictureAndLooksAgainWithinTenSeconds) {
  const RAMReference stamp = NewStamp(nilObject, screen, OnScreen(20, 20), kSeasonalStampClass);
  // The system's pictures are shared: the stamp shows each as it is.
  const RAMReference quarters[] = {Shared(ImageOfRows({"#..."}), stamp), Shared(ImageOfRows({".#.."}), stamp),
                                   Shared(ImageOfRows({"..#."}), stamp), Shared(ImageOfRows({"...#"}), stamp)};
  const uint32_t fields[] = {_SeasonalStamp_firstQuarter_fixedOffset_, _SeasonalStamp_secondQuarter_fixedOffset_,
                             _SeasonalStamp_thirdQuarter_fixedOffset_, _SeasonalStamp_fourthQuarter_fixedOffset_};
  for (int q = 0; q < 4; ++q) WriteReferenceField(stamp, fields[q], quarters[q]);
  const uint32_t plainIdle = Idle(NewStamp(nilObject));
  struct Case {
    uint32_t month;
    int quarter;
  };
  const Case cases[] = {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 2}, {9, 2}, {10, 3}, {12, 3}, {2, 0}};
  for (const Case& c : cases) {
    SetNow(15, c.month, 2027, 12 * 3600000);
    EXPECT_EQ(Idle(stamp), SoonerIdle(plainIdle, kSeasonalStampIdleMilliseconds)) << c.month;
    const RAMReference shown = Stamp_Image(stamp);
    ASSERT_FALSE(shown.IsNil()) << c.month;
    EXPECT_EQ(Object_DirectID(shown), Object_DirectID(quarters[c.quarter])) << c.month;
    // Idling again in the same quarter keeps the picture that is up.
    Idle(stamp);
    EXPECT_EQ(Stamp_Image(stamp), shown) << c.month;
  }
}

TEST_F(StampKindsTest, AnUndatedTimeStampRedrawsAtEachNewMinuteAndIdlesUntilTheNext) {
  const RAMReference stamp = NewStamp(ImageOfRows({"##", "##"}), screen, OnScreen(20, 20), kTimeStampClass);
  const uint32_t plainIdle = Idle(NewStamp(nilObject));
  struct Case {
    uint32_t now;
    uint32_t minute;  // what the stamp keeps as the minute it shows
    uint32_t wait;
  };
  const Case cases[] = {
      {10 * 3600000 + 30250, 10 * 3600000, 29750},          // half way through a minute
      {10 * 3600000 + 30250 + 5000, 10 * 3600000, 24750},   // the same minute again
      {10 * 3600000 + kMinute, 10 * 3600000 + kMinute, kMinute},  // exactly on a boundary: a whole minute
      {0, 0, kMinute},
      {86399999, 86340000, 1},                              // the day's last millisecond
  };
  for (const Case& c : cases) {
    SetNow(2, 1, 2027, c.now);
    EXPECT_EQ(Idle(stamp), SoonerIdle(plainIdle, c.wait)) << c.now;
    EXPECT_EQ(Time(stamp), c.minute) << c.now;
    EXPECT_EQ(Date(stamp), 0) << c.now;
  }

  // Dated, it keeps its moment and asks nothing of its own.
  SetNow(3, 4, 2027, 9 * 3600000 + 1234);
  ObjectMethod(stamp.Value(), operation_RecordCurrentTime);
  EXPECT_EQ(Date(stamp), Pack(3, 4, 2027));
  EXPECT_EQ(Time(stamp), 9u * 3600000 + 1234);
  SetNow(3, 4, 2027, 9 * 3600000 + 61234);
  EXPECT_EQ(Idle(stamp), plainIdle);
  EXPECT_EQ(Time(stamp), 9u * 3600000 + 1234);
}

TEST_F(StampKindsTest, TheFaceShowsTheDateAboveTheMiddleAndTheTimeNearTheBottom) {
  // A 20 x 10 picture at screen pixel (100, 50) whose content is the 16 x 8
  // pixels inside its frame: the face is laid out in that box.
  Rows rows(10, std::string(20, '#'));
  const RAMReference stamp =
      NewStamp(BorderImageOfRows(rows, {2, 1, 18, 9}, 1), screen, OnScreen(100, 50), kTimeStampClass);
  Dot origin{};
  Viewable_Origin(stamp, &origin);
  Box box{};
  ObjectMethod(Stamp_Image(stamp).Value(), kImageContentBoxOperation, Arguments(&origin, &box));
  ASSERT_EQ(box.right - box.left, 16 * P);
  ASSERT_EQ(box.bottom - box.top, 8 * P);
  auto centred = [&](const std::string& label) { return (box.left + box.right - int32_t(label.size()) * 7 * P) >> 1; };

  SetNow(2, 1, 2027, 8 * 3600000 + 5 * kMinute);
  const std::string today = "date " + std::to_string(Pack(2, 1, 2027)) + " format 4";
  const std::string nowText = "time " + std::to_string(8 * 3600000 + 5 * kMinute) + " format 257";
  ObjectMethod(stamp.Value(), operation_Draw);
  const std::vector<Painted> undated = {
      {today, {centred(today), ((box.top + box.bottom) >> 1) - 3 * P - 2 * P}, iBook12Bold.Value()},
      {nowText, {centred(nowText), box.bottom - 2 * P - 6 * P}, iBook12.Value()}};
  EXPECT_EQ(gPainted, undated);

  // A dated stamp shows its own moment, whatever the clock says.
  ObjectMethod(stamp.Value(), operation_RecordCurrentTime);
  SetNow(9, 9, 2029, 1);
  gPainted.clear();
  ObjectMethod(stamp.Value(), operation_Draw);
  ASSERT_EQ(gPainted.size(), 2u);
  EXPECT_EQ(gPainted[0].text, today);
  EXPECT_EQ(gPainted[1].text, nowText);
}

TEST_F(StampKindsTest, OnlyATimeStampShowingTheSentPictureMayLieOnALockedCard) {
  const RAMReference stamp = NewStamp(nilObject, nilObject, {0, 0}, kTimeStampClass);
  const RAMReference sent = Shared(ImageOfRows({"#.#", ".#."}), stamp);
  ObjectMethod(stamp.Value(), operation_SetImage, Arguments(sent.Value()));
  auto answer = [&] { return ObjectMethod(stamp.Value(), operation_CanPlaceOnLockedCard) & 0xFF; };
  EXPECT_EQ(answer(), 0u);  // no sent picture in the system
  iSentStampImage = sent;
  EXPECT_EQ(answer(), 1u);  // its shared copy is the same picture
  ObjectMethod(stamp.Value(), operation_SetImage, Arguments(ImageOfRows({"##"}).Value()));
  EXPECT_EQ(answer(), 0u);
}

}  // namespace

namespace {

TEST_F(StampKindsTest, ATimeStampDroppedOutOfAWindowIsDatedAtTheDrop) {
  const RAMReference stamp = NewStamp(ImageOfRows({"##"}), screen, OnScreen(20, 20), kTimeStampClass);
  SetNow(7, 5, 2027, 14 * 3600000 + 4321);
  ObjectMethod(stamp.Value(), operation_DroppedFromWindow, Arguments(screen.Value()));
  EXPECT_EQ(Date(stamp), Pack(7, 5, 2027));
  EXPECT_EQ(Time(stamp), 14u * 3600000 + 4321);
  EXPECT_EQ(Viewable_Superview(stamp), screen) << "not on a locked card: it stays where it was dropped";
}

}  // namespace
