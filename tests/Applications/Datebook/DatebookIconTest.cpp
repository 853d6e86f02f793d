// The datebook's desk icon on the booted linked image: the year drawn as
// an apostrophe and two digits, a 4 kept at its distance, the day taken
// again on the first showing after midnight, and a dropped task proxy.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../../Environments/Windows/MapPixels.h"
#include "Applications/Datebook/DatebookIcon.h"
#include "Applications/Datebook/TaskProxy.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "DatebookViewsWorld.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "DatebookIcon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace datebook_views;

class DatebookIconTest : public DatebookViewsWorld {
 protected:
  static constexpr int32_t kWidth = 40, kHeight = 20;
  // An icon without a picture of its own, its content box's left and middle
  // at pixel (10, 10).
  static RAMReference NewIcon() {
    EXPECT_FALSE(iDatebookIconNumbers.IsNil());
    const NewStampParameters parameters{0, 0, {0, 0}};
    const RAMReference icon = Object_NewTransient(kDatebookDeskIconClass, HostWord(&parameters));
    WriteReferenceField(icon, _DatebookIcon_numbers_fixedOffset_, iDatebookIconNumbers);
    WriteReferenceField(icon, _DatebookIcon_apostrophe_fixedOffset_, iDatebookIconApostrophe);
    Viewable_SetOrigin(icon, {10 * 256, 10 * 256});
    return icon;
  }
  // The drawing's pixels, and a PNG of them.
  static std::vector<uint32_t> Drawn(RAMReference icon, const std::string& picture) {
    return DrawnPixels(icon, kWidth, kHeight, picture);
  }
  // The columns with ink.
  static std::set<int32_t> InkColumns(RAMReference icon, const std::string& picture) {
    const std::vector<uint32_t> pixels = Drawn(icon, picture);
    std::set<int32_t> columns;
    for (int32_t v = 0; v < kHeight; ++v)
      for (int32_t h = 0; h < kWidth; ++h)
        if (pixels[size_t(v) * kWidth + size_t(h)] != 0) columns.insert(h);
    return columns;
  }
  static std::set<int32_t> Span(int32_t from, int32_t to) {
    std::set<int32_t> s;
    for (int32_t h = from; h <= to; ++h) s.insert(h);
    return s;
  }
};

// The apostrophe in columns 10 and 11; 0x200 on, the tens digit's picture
// (two blank columns either side) from 14, its ink 16 to 20; the units
// digit 0x200 closer (ink 23 to 27), a 4 not (ink 25 to 29).
TEST_F(DatebookIconTest, TheYearIsAnApostropheAndTwoDigitsWithAFourKeptAtItsDistance) {
  const RAMReference icon = NewIcon();
  struct Year {
    uint32_t year;
    int32_t unitsFrom;
  } years[] = {{2027, 23}, {2024, 25}, {2031, 23}};
  for (const Year& y : years) {
    SCOPED_TRACE(y.year);
    SetLocalDate(Date(y.year, 6, 1));
    std::set<int32_t> wanted = Span(10, 11);
    for (int32_t h : Span(16, 20)) wanted.insert(h);
    for (int32_t h : Span(y.unitsFrom, y.unitsFrom + 4)) wanted.insert(h);
    // A 1 has ink in three columns only.
    std::set<int32_t> drawn = InkColumns(icon, "datebook-icon-" + std::to_string(y.year));
    if (y.year == 2031) {
      wanted.erase(y.unitsFrom);
      wanted.erase(y.unitsFrom + 4);
    }
    EXPECT_EQ(drawn, wanted);
  }
}

TEST_F(DatebookIconTest, TheIconTakesTheNewDayOnItsFirstShowingAfterMidnight) {
  const RAMReference icon = NewIcon();
  SetLocalDateAndTime(Date(2027, 12, 31), At(23, 59));
  EXPECT_TRUE(DatebookIcon_AboutToShow(icon));
  EXPECT_EQ(DatebookIcon_Date(icon), Date(2027, 12, 31));
  EXPECT_FALSE(DatebookIcon_AboutToShow(icon)) << "the same day";
  const std::vector<uint32_t> before = Drawn(icon, "datebook-icon-before-midnight");
  SimulatorWorld::PassMilliseconds(2 * kMinute);
  EXPECT_EQ(LocalDate(), Date(2028, 1, 1));
  EXPECT_TRUE(DatebookIcon_AboutToShow(icon));
  EXPECT_EQ(DatebookIcon_Date(icon), Date(2028, 1, 1));
  EXPECT_NE(Drawn(icon, "datebook-icon-after-midnight"), before);
}

// Only a task proxy really dropped is taken: its item is scheduled and the
// proxy goes.
TEST_F(DatebookIconTest, ATaskProxyDroppedOnTheIconSchedulesItsItemAndGoes) {
  const RAMReference icon = NewIcon();
  const RAMReference task = NewItem(kDay, false);
  tasks_.push_back(task);
  const NewStampParameters parameters{0, 0, {0, 0}};
  const RAMReference proxy = Object_NewTransient(kTaskProxyClassNumber, HostWord(&parameters));
  TaskProxy_SetTarget(proxy, task);
  EXPECT_FALSE(DatebookIcon_Swallow(icon, proxy, false)) << "only passing over";
  EXPECT_FALSE(Datebook_IsScheduled(iDatebook, task));
  EXPECT_FALSE(DatebookIcon_Swallow(icon, NewIcon(), true)) << "not a proxy";
  EXPECT_TRUE(DatebookIcon_Swallow(icon, proxy, true));
  EXPECT_TRUE(Datebook_IsScheduled(iDatebook, task));
  EXPECT_FALSE(Object_HasObject(proxy.Value()));
  EXPECT_TRUE(Task_Exists(task)) << "the item stays";
}

}  // namespace
