// The name bar's layout arithmetic: what is shown, the order in which the
// pieces give way when the bar is narrow, the cut of the two names, where
// the areas lie, which area a tap falls in, the idle delay and the gauge.
#include "ViewSystem/Scenes/NameBarLayout.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using F = NameBarDateFormat;

// Handed to the layout as its way to measure a date format. The shorter formats are each 0x1000
// narrower than the last, so the width found tells which step was taken; the two full formats
// share a width, and no date measures 0.
int32_t DateWidth(F format) {
  switch (format) {
    case F::kFullDate:
    case F::kForceFullDate:
      return 0x6000;
    case F::kNoYearDate:
      return 0x5000;
    case F::kAbbrevDate:
      return 0x4000;
    case F::kNumbersDate:
      return 0x3000;
    default:
      return 0;
  }
}

// A bar with a name, a step back, the date, the time, the battery and the
// wireless view: 0xE000 units in all with the full date.
struct Narrowing {
  NameBarShow show;
  NameBarWidths widths;
  NameBarMeasures measures;
  Narrowing(F date = F::kFullDate) {
    show.date = date;
    show.time = show.battery = show.wireless = show.stepBack = true;
    widths.sceneName = 0x2000;
    widths.stepBack = 0x2000;
    widths.date = DateWidth(date);
    widths.time = 0x2000;
    widths.battery = 0x1000;
    widths.wireless = 0x1000;
    measures.dateWidth = DateWidth;
  }
  NameBarLayoutResult LayOut(int32_t contentWidth) const {
    return LayOutNameBar(show, widths, measures, 0, contentWidth, contentWidth, false, false);
  }
};

// The pieces take 0xE000 and the layout keeps 0x800 more, so 0xE800 is the narrowest bar that
// loses nothing. One unit less costs the date a step, which brings the need down to 0xD800. Each
// later row sits one unit below what the state before it needs, and so forces exactly one further
// step. In the last, the excess of 1 comes off the step back alone.
TEST(NameBarLayoutTest, ANarrowBarStepsTheDateDownThenDropsTimeBatteryAndWirelessThenCutsTheNames) {
  struct Case {
    int32_t contentWidth;
    F date;
    bool time, battery, wireless;
    int32_t sceneName, stepBack;
  } cases[] = {
      {0xE800, F::kFullDate, true, true, true, 0x2000, 0x2000},  // exactly fits
      {0xE7FF, F::kNoYearDate, true, true, true, 0x2000, 0x2000},
      {0xD800, F::kNoYearDate, true, true, true, 0x2000, 0x2000},
      {0xD7FF, F::kAbbrevDate, true, true, true, 0x2000, 0x2000},
      {0xC7FF, F::kNumbersDate, true, true, true, 0x2000, 0x2000},
      {0xB7FF, F::kNoDate, true, true, true, 0x2000, 0x2000},
      {0x87FF, F::kNoDate, false, true, true, 0x2000, 0x2000},
      {0x67FF, F::kNoDate, false, false, true, 0x2000, 0x2000},
      {0x57FF, F::kNoDate, false, false, false, 0x2000, 0x2000},
      {0x47FF, F::kNoDate, false, false, false, 0x2000, 0x1FFF},  // one unit off the step back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "content width " << std::hex << c.contentWidth);
    const NameBarLayoutResult r = Narrowing().LayOut(c.contentWidth);
    EXPECT_EQ(r.show.date, c.date);
    EXPECT_EQ(r.widths.date, DateWidth(c.date));
    EXPECT_EQ(r.show.time, c.time);
    // A dropped piece must give up its width as well as its flag, or it would go on taking room in
    // the sum.
    EXPECT_EQ(r.widths.time, c.time ? 0x2000 : 0);
    EXPECT_EQ(r.show.battery, c.battery);
    EXPECT_EQ(r.widths.battery, c.battery ? 0x1000 : 0);
    EXPECT_EQ(r.show.wireless, c.wireless);
    EXPECT_EQ(r.widths.sceneName, c.sceneName);
    EXPECT_EQ(r.widths.stepBack, c.stepBack);
    EXPECT_EQ(r.stepBackTooLong, c.stepBack != 0x2000);
    EXPECT_FALSE(r.sceneNameTooLong);
    EXPECT_LE(NameBarSpaceNeeded(r.widths, c.contentWidth), 0);
  }
}

// The bar is 0x2001 units short here. With the date fixed, dropping the time frees 0x2000 and
// leaves 1 unit over, so the battery goes too; that is enough, and the wireless view stays.
TEST(NameBarLayoutTest, TheForcedFullDateIsNeverSteppedDown) {
  Narrowing bar(F::kForceFullDate);
  const NameBarLayoutResult r = bar.LayOut(0xC7FF);
  EXPECT_EQ(r.show.date, F::kForceFullDate);
  EXPECT_EQ(r.widths.date, 0x6000);
  EXPECT_FALSE(r.show.time);
  EXPECT_FALSE(r.show.battery);
  EXPECT_TRUE(r.show.wireless);
}

// The short caption comes after the date unless the full caption is
// preferred; then only after the time, battery and wireless view are gone.
TEST(NameBarLayoutTest, TheShortCaptionIsTakenBeforeOrAfterTheDropsAsTheScenePrefers) {
  // The bar is 0x5400 over. Taken first, the short caption settles that alone, and time and
  // battery stay. If the full caption is preferred, dropping those two frees only 0x3000, so the
  // short one is taken after all, and the dropped pieces do not come back although there would now
  // be room.
  for (bool preferred : {false, true}) {
    SCOPED_TRACE(preferred ? "full caption preferred" : "short caption allowed");
    NameBarShow show;
    show.caption = show.leftArrow = show.rightArrow = show.time = show.battery = show.stepBack = true;
    show.fullCaptionPreferred = preferred;
    NameBarWidths widths;
    widths.sceneName = 0x2000;
    widths.stepBack = 0x2000;
    widths.leftArrow = widths.rightArrow = 0x1A00;
    widths.caption = 0x8000;
    widths.time = 0x2000;
    widths.battery = 0x1000;
    int asked = 0;
    NameBarMeasures measures;
    measures.arrowWidth = 0x1A00;
    measures.shortCaption = [&] {
      ++asked;
      // The short caption brings its own arrows: here the left one goes and the right one stays.
      // That makes the saving 0x4400 of caption plus 0x1A00 of arrow.
      return NameBarCaption{0x3C00, false, true};
    };
    // 0x12400 in all for 0xD000 of room; the short caption saves 0x5E00.
    const NameBarLayoutResult r = LayOutNameBar(show, widths, measures, 0, 0xD800, 0xD800, false, false);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r.widths.caption, 0x3C00);
    EXPECT_FALSE(r.show.leftArrow);
    EXPECT_EQ(r.widths.leftArrow, 0);
    EXPECT_EQ(r.areas.leftArrow, (Dot{0, 0}));
    EXPECT_EQ(r.widths.rightArrow, 0x1A00);
    EXPECT_EQ(r.show.time, !preferred);
    EXPECT_EQ(r.show.battery, !preferred);
  }
}

// A name gives up the whole excess if it is still the wider one afterwards: 0x6000 less 0x1000 is
// 0x5000, above 0x2000. Failing that, an excess under a third of a name comes off that name, as
// 0x1000 is below a third of 0x3600. Otherwise they share by width: with 0x3000 each and 0x2001
// over, the scene name gives 0x1000, rounded down, and the step back the remaining 0x1001, so no
// unit is left over.
TEST(NameBarLayoutTest, WhatIsLeftComesOffTheNamesInTheFixedOrder) {
  struct Case {
    const char* name;
    int32_t scene, back, excess, sceneAfter, backAfter;
  } cases[] = {
      {"the step back stays the wider", 0x2000, 0x6000, 0x1000, 0x2000, 0x5000},
      {"the scene name stays the wider", 0x6000, 0x2000, 0x1000, 0x5000, 0x2000},
      {"less than a third of the step back", 0x3000, 0x3600, 0x1000, 0x3000, 0x2600},
      {"less than a third of the scene name", 0x3600, 0x3000, 0x1000, 0x2600, 0x3000},
      {"shared by width", 0x4000, 0x4000, 0x2000, 0x3000, 0x3000},
      {"shared, the rest off the step back", 0x3000, 0x3000, 0x2001, 0x2000, 0x1FFF},
      {"no step back", 0x4000, 0, 0x1000, 0x3000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NameBarWidths widths;
    widths.sceneName = c.scene;
    widths.stepBack = c.back;
    // Works back from the excess wanted: both names plus the inset the layout keeps free, less
    // that excess.
    const int32_t contentWidth = c.scene + c.back - c.excess + kNameBarTextInset;
    const NameBarLayoutResult r = LayOutNameBar({}, widths, {}, 0, contentWidth, contentWidth, false, false);
    EXPECT_EQ(r.widths.sceneName, c.sceneAfter);
    EXPECT_EQ(r.widths.stepBack, c.backAfter);
    EXPECT_EQ(r.sceneNameTooLong, c.sceneAfter != c.scene);
    EXPECT_EQ(r.stepBackTooLong, c.backAfter != c.back);
  }
}

// A caption wider than the whole bar leaves more excess than both names
// hold, and excess times width passes 32 bits: both names shrink to
// nothing, never below.
TEST(NameBarLayoutTest, ACaptionWiderThanTheBarCutsBothNamesToNothingAndNoFurther) {
  NameBarShow show;
  show.caption = show.fullCaptionPreferred = show.stepBack = true;
  NameBarWidths widths;
  widths.sceneName = 0xF000;
  widths.stepBack = 0xC000;
  widths.caption = 0x40000000;
  const NameBarLayoutResult r = LayOutNameBar(show, widths, {}, 0, 0x1E000, 0x1E000, false, false);
  EXPECT_EQ(r.widths.sceneName, 0);
  EXPECT_EQ(r.widths.stepBack, 0);
  EXPECT_TRUE(r.sceneNameTooLong);
  EXPECT_TRUE(r.stepBackTooLong);
  // An emptied name keeps its place: the scene name closes up at the left end of the bar, the step
  // back at the right end.
  EXPECT_EQ(r.areas.sceneName, (Dot{0, 0}));
  EXPECT_EQ(r.areas.stepBack, (Dot{0x1E000, 0x1E000}));
}

// The 0xF000 passed in is already half the bar. It limits the whole piece, not the text alone:
// text of 0xE000 with 0x1000 around it just fits, and one unit more is cut and flagged.
TEST(NameBarLayoutTest, ANameWiderThanHalfTheBarIsCutToHalf) {
  struct Case {
    bool help;
    int32_t text, width;
    bool tooLong;
  } cases[] = {
      {false, 0x1000, 0x2000, false},
      {true, 0x1000, 0x1400 + 0x900 + 0x800 + 0x1000, false},
      {false, 0xE000, 0xF000, false},  // exactly half
      {false, 0xE001, 0xF000, true},
      {true, 0x10000, 0xF000, true},
  };
  for (const Case& c : cases) {
    bool tooLong = false;
    EXPECT_EQ(NameBarSceneNameWidth(c.help, 0x1400, c.text, 0xF000, &tooLong), c.width) << std::hex << c.text;
    EXPECT_EQ(tooLong, c.tooLong);
  }
  bool tooLong = false;
  EXPECT_EQ(NameBarStepBackWidth(0x1200, 0x1000, 0xF000, &tooLong), 0x1200 + 0x800 + 0x1000 + 0xE00);
  EXPECT_FALSE(tooLong);
  EXPECT_EQ(NameBarStepBackWidth(0x1200, 0xE000, 0xF000, &tooLong), 0xF000);
  EXPECT_TRUE(tooLong);
}

// The section is centred in the room left over, not in the bar: the midpoint lies between 0x3000,
// where the package ends, and 0x1B000, where the step back starts. Its pieces then follow from
// 0xB500 without gaps.
TEST(NameBarLayoutTest, TheMiddleSectionIsCentredBetweenThePackageAndTheStepBack) {
  NameBarShow show;
  show.package = show.caption = show.leftArrow = show.stepBack = true;
  show.date = F::kFullDate;
  NameBarWidths widths;
  widths.sceneName = 0x2000;
  widths.package = 0x1000;
  widths.stepBack = 0x3000;
  widths.leftArrow = 0x1A00;
  widths.caption = 0x3C00;
  // The odd width shows the rounding: its half counts as 0x1000, so the spare unit falls on the
  // right, ending the date at 0x12B01.
  widths.date = 0x2001;
  const NameBarLayoutResult r = LayOutNameBar(show, widths, {}, 0, 0x1E000, 0x1E000, false, false);
  const NameBarAreas& a = r.areas;
  EXPECT_EQ(a.sceneName, (Dot{0, 0x2000}));
  EXPECT_EQ(a.package, (Dot{0x2000, 0x3000}));
  EXPECT_EQ(a.stepBack, (Dot{0x1B000, 0x1E000}));
  // Midpoint 0xF000 less the halves 0xD00 + 0x1E00 + 0x1000.
  EXPECT_EQ(a.leftArrow, (Dot{0xB500, 0xCF00}));
  EXPECT_EQ(a.caption, (Dot{0xCF00, 0x10B00}));
  // A hidden arrow gets the area {0, 0}, while the time and status, also without width, close up
  // where the date ends.
  EXPECT_EQ(a.rightArrow, (Dot{0, 0}));
  EXPECT_EQ(a.date, (Dot{0x10B00, 0x12B01}));
  EXPECT_EQ(a.time, (Dot{0x12B01, 0x12B01}));
  EXPECT_EQ(a.status, (Dot{0x12B01, 0x12B01}));
}

// The rows start from everything enabled. A password scene keeps only the time, unless suppressed,
// and a date in the forced format, which narrowing cannot shorten. A caption takes the place of
// both date and time but leaves battery and wireless view.
TEST(NameBarLayoutTest, WhatIsShownFollowsTheSettingsTheSceneAndTheCaption) {
  NameBarSettings all;
  all.showDate = all.showTime = all.showBattery = all.showWireless = all.showHelpIcon = true;
  all.hasInfo = all.hasMemoryImage = all.wirelessExists = all.carouselInNameBar = true;
  struct Case {
    const char* name;
    void (*change)(NameBarSettings&);
    bool help, package, time, battery, wireless, carousel, caption, stepBack;
    F date;
  } cases[] = {
      {"everything", [](NameBarSettings&) {}, true, true, true, true, true, true, false, true, F::kFullDate},
      {"password scene", [](NameBarSettings& s) { s.passwordScene = true; }, false, false, true, false, false, false,
       false, false, F::kForceFullDate},
      {"password scene without time", [](NameBarSettings& s) { s.passwordScene = s.suppressTime = true; }, false,
       false, false, false, false, false, false, false, F::kForceFullDate},
      {"a caption", [](NameBarSettings& s) { s.captionHasCharacters = true; }, true, true, false, true, true, true,
       true, true, F::kNoDate},
      {"no info topic", [](NameBarSettings& s) { s.hasInfo = false; }, false, true, true, true, true, true, false,
       true, F::kFullDate},
      {"no wireless view", [](NameBarSettings& s) { s.wirelessExists = false; }, true, true, true, true, false, true,
       false, true, F::kFullDate},
      {"date and time suppressed", [](NameBarSettings& s) { s.suppressDate = s.suppressTime = true; }, true, true,
       false, true, true, true, false, true, F::kNoDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NameBarSettings settings = all;
    c.change(settings);
    const NameBarShow s = DecideNameBarShow(settings);
    EXPECT_EQ(s.help, c.help);
    EXPECT_EQ(s.package, c.package);
    EXPECT_EQ(s.time, c.time);
    EXPECT_EQ(s.battery, c.battery);
    EXPECT_EQ(s.wireless, c.wireless);
    EXPECT_EQ(s.carousel, c.carousel);
    EXPECT_EQ(s.caption, c.caption);
    EXPECT_EQ(s.stepBack, c.stepBack);
    EXPECT_EQ(s.date, c.date);
  }
}

TEST(NameBarLayoutTest, ATapGoesToTheFirstAreaInTheBarsOrderThatStrictlyHoldsIt) {
  NameBarAreas all;
  // With all six areas on the same span, only the order of testing decides which one takes the
  // tap.
  for (Dot* d : {&all.leftArrow, &all.rightArrow, &all.package, &all.stepBack, &all.battery, &all.sceneName})
    *d = {0x1000, 0x2000};
  using T = NameBarTapArea;
  // Each row empties one more area, in the order they are tested.
  const struct {
    Dot NameBarAreas::*area;
    T next;
  } order[] = {{&NameBarAreas::leftArrow, T::kRightArrow}, {&NameBarAreas::rightArrow, T::kPackage},
               {&NameBarAreas::package, T::kStepBack},     {&NameBarAreas::stepBack, T::kBattery},
               {&NameBarAreas::battery, T::kSceneName},     {&NameBarAreas::sceneName, T::kNone}};
  EXPECT_EQ(NameBarAreaAt(all, 0x1800), T::kLeftArrow);
  for (const auto& o : order) {
    // Areas emptied earlier stay empty, so each pass uncovers the next in line and the last leaves
    // none. {0, 0} can hold no tap, as a position would have to lie both above and below 0.
    all.*o.area = {0, 0};
    EXPECT_EQ(NameBarAreaAt(all, 0x1800), o.next);
  }
  NameBarAreas edges;
  edges.sceneName = {0, 0x2000};
  edges.stepBack = {0x2000, 0x3000};
  EXPECT_EQ(NameBarAreaAt(edges, 0), T::kNone);
  EXPECT_EQ(NameBarAreaAt(edges, 1), T::kSceneName);
  EXPECT_EQ(NameBarAreaAt(edges, 0x2000), T::kNone) << "an edge belongs to neither area";
  EXPECT_EQ(NameBarAreaAt(edges, 0x2001), T::kStepBack);
  EXPECT_EQ(NameBarAreaAt(edges, 0x3000), T::kNone);
}

// The delay is in milliseconds and runs to the nearest change in what is shown. With both shown at
// 5 minutes and 2000, the next minute is 58000 away and midnight far later, so 58000 wins. With
// neither shown there is nothing to wait for and the delay is 0; at the exact start of a day the
// date waits the full 86400000.
TEST(NameBarLayoutTest, IdleWakesAtMidnightOrTheNextMinuteTheSooner) {
  constexpr int32_t day = 9000;
  constexpr uint32_t minute = 60000;
  struct Case {
    const char* name;
    int32_t lastDate;
    // Only the whole minute counts for staleness: 100 and 30000 into the same minute still agree,
    // while 59999 of minute 4 is stale at 1 of minute 5, just 2 milliseconds later.
    uint32_t lastTime;
    int32_t date;
    uint32_t time;
    uint32_t delay;
    bool stale;
  } cases[] = {
      {"neither shown", kNoDateShown, kNoTimeShown, day, 5 * minute, 0, false},
      {"date at the day's start", day, kNoTimeShown, day, 0, 86400000, false},
      {"date a moment before midnight", day, kNoTimeShown, day, 86399999, 1, false},
      {"date of yesterday", day - 1, kNoTimeShown, day, 1000, 86399000, true},
      {"time within its minute", kNoDateShown, 5 * minute + 100, day, 5 * minute + 30000, 30000, false},
      {"time of the minute before", kNoDateShown, 4 * minute + 59999, day, 5 * minute + 1, 59999, true},
      {"both shown", day, 5 * minute, day, 5 * minute + 2000, 58000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool stale = false;
    EXPECT_EQ(NameBarIdleDelay(c.lastDate, c.lastTime, c.date, c.time, &stale), c.delay);
    EXPECT_EQ(stale, c.stale);
  }
}

// The level is held to 0 to 100, which keeps the edge between 0x1000 and 0x2400. The product comes
// before the division: for level 33, 5120 times 33 over 100 gives 1689, rounded down, whereas
// dividing 33 by 100 first would give 0.
TEST(NameBarLayoutTest, TheGaugeEndsAtTheLevelsShareOfTheImage) {
  struct Case {
    int32_t level, edge;
  } cases[] = {{0, 0x1000}, {50, 0x1A00}, {100, 0x2400}, {150, 0x2400}, {-5, 0x1000}, {33, 0x1000 + 0x1400 * 33 / 100}};
  for (const Case& c : cases) EXPECT_EQ(BatteryGaugeEdge(0x1000, 0x1400, c.level), c.edge) << c.level;
}

}  // namespace
