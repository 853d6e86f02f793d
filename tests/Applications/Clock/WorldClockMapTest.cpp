// The world clock map, its city clocks, the clock icon and the city chooser
// on the booted linked image: where a connector meets its clock, the
// nearest city or clock, a drag that changes the clock's city only when the
// nearest city changes, a blink of two seconds on the virtual clock, the
// cities a text search finds, the clocks' home and daylight-saving marks,
// an option-tap making the clock's city home, and the clock icon's time.
#include <gtest/gtest.h>

#include "ViewSystem/Controls/Stamp.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Applications/Clock/CityChooserWindow.h"
#include "Applications/Clock/CityClock.h"
#include "Applications/Clock/ClockIcon.h"
#include "Applications/Clock/WorldClockMap.h"
#include "ClockWorld.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "../../Environments/Windows/MapPixels.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "WorldClockMap.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CityClock.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CityChooserWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr uint32_t kHour = 3600000, kMinute = 60000;

class WorldClockMapTest : public ClockWorld {
 protected:
  static RAMReference NewView(ClassNumber kind, RAMReference superview = nilObject) {
    const NewViewableParameters parameters{superview.Value(), {0, 0}};
    return Object_NewTransient(kind, HostWord(&parameters));
  }
  // An icon is a stamp: it is made with a stamp's parameters.
  static RAMReference NewIcon(ClassNumber kind) {
    const NewStampParameters parameters{0, 0, {0, 0}};
    return Object_NewTransient(kind, HostWord(&parameters));
  }
  RAMReference NewMap() {
    const RAMReference map = NewView(kWorldClockMapClass);
    WriteReferenceField(map, _WorldClockMap_cityClocks_fixedOffset_, ObjectList_NewList());
    return map;
  }
  RAMReference NewCityClock(RAMReference city) {
    const RAMReference clock = NewView(kCityClockClass);
    ObjectMethod(clock.Value(), operation_SetCity, Arguments(city.Value()));
    return clock;
  }
  RAMReference City(const char16_t* name) const {
    for (size_t i = 0; i < std::size(kTestCities); ++i)
      if (std::u16string(kTestCities[i].name) == name) return cities[i];
    return nilObject;
  }
  static Dot At(RAMReference city, Dot origin = {0, 0}) { return GetCityDot(city, origin); }
};

TEST_F(WorldClockMapTest, AConnectorMeetsTheClockOnTheThirdAndTheEdgeTowardsItsCity) {
  // Ends 5120 in from the sides at 5120 and 35840, the centre at 20480:
  // the midpoints lie at 12800 and 28160.
  const Box b{0, 10000, 40960, 20000};
  struct Case {
    Dot dot;
    Dot end;
  } cases[] = {
      {{12799, 9999}, {5120, 10000}},    {{12800, 9999}, {20480, 10000}}, {{28160, 10000}, {20480, 20000}},
      {{28161, 10000}, {35840, 20000}},  {{-5000, 30000}, {5120, 20000}}, {{90000, -100}, {35840, 10000}},
      {{20480, 15000}, {20480, 20000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dot.h) + ", " + std::to_string(c.dot.v));
    EXPECT_EQ(ConnectorEnd(c.dot, b), c.end);
  }
}

TEST_F(WorldClockMapTest, TheNearestEntryIsTheFirstOfTheNearest) {
  const Dot origin{1000, -2000};
  const Dot lindholm = At(City(u"Lindholm"), origin), greenwich = At(City(u"Greenwich"), origin);
  EXPECT_EQ(NearestListEntry(origin, {lindholm.h + 256, lindholm.v}, iCityList, true), City(u"Lindholm"));
  EXPECT_EQ(NearestListEntry(origin, greenwich, iCityList, true), City(u"Greenwich"));
  // Halfway between two cities the one listed first wins.
  const Dot half{(lindholm.h + greenwich.h) / 2, (lindholm.v + greenwich.v) / 2};
  EXPECT_EQ(NearestListEntry(origin, half, iCityList, true), City(u"Greenwich"));
  EXPECT_TRUE(NearestListEntry(origin, half, ObjectList_NewList(), true).IsNil());
  // Clocks are compared by their cities' dots.
  const RAMReference clocks = ObjectList_NewList();
  const RAMReference atoll = NewCityClock(City(u"Atoll")), mandapam = NewCityClock(City(u"Mandapam"));
  Send(clocks, operation_AddLast, atoll.Value());
  Send(clocks, operation_AddLast, mandapam.Value());
  EXPECT_EQ(NearestListEntry(origin, At(City(u"Lindholm"), origin), clocks, false), mandapam);
}

// Samples that stay nearest one city change nothing; each change of the
// nearest city moves the clock once.
TEST_F(WorldClockMapTest, ADragMovesTheClockOncePerChangeOfTheNearestCity) {
  const RAMReference map = NewMap(), clock = NewCityClock(City(u"Greenwich"));
  const Dot g = At(City(u"Greenwich")), l = At(City(u"Lindholm")), m = At(City(u"Mandapam"));
  struct Drag {
    const char* what;
    std::vector<Dot> points;
    uint32_t changes;
    const char16_t* city;
  } drags[] = {
      {"around its own city", {g, {g.h + 300, g.v}, {g.h, g.v - 300}, g}, 0, u"Greenwich"},
      {"on to the next city", {g, {l.h - 200, l.v}, l, l, l}, 1, u"Lindholm"},
      {"over two cities and back", {l, m, m, {m.h + 10, m.v}, g}, 2, u"Greenwich"},
  };
  for (const Drag& drag : drags) {
    SCOPED_TRACE(drag.what);
    struct Samples {
      const std::vector<Dot>* points;
      size_t next = 0;
    } samples{&drag.points};
    const uint32_t changes = MoveClockAlongDrag(map, clock, {0, 0}, [](void* context) {
      auto* s = static_cast<Samples*>(context);
      const Dot p = (*s->points)[s->next++];
      return DragSample{s->next == s->points->size(), p};
    }, &samples);
    EXPECT_EQ(changes, drag.changes);
    EXPECT_EQ(samples.next, drag.points.size());
    EXPECT_EQ(Clock_City(clock), City(drag.city));
    EXPECT_EQ(NameOf(clock), drag.city);
  }
  // A map without city clocks ignores a touch.
  EXPECT_EQ(WorldClockMap_Touch(map, nilObject), map);
}

TEST_F(WorldClockMapTest, ABlinkTakesTwoSecondsAndLeavesNoCityBlinking) {
  const RAMReference map = NewMap();
  const uint64_t before = NowMilliseconds64();
  ObjectMethod(map.Value(), operation_BlinkCity, Arguments(City(u"Bayport").Value()));
  const uint64_t took = NowMilliseconds64() - before;
  EXPECT_GE(took, 2000u);
  EXPECT_LT(took, 2050u);
  EXPECT_EQ(ReadBitField(map, TAVEL_BIT_FIELD(_WorldClockMap_blinkingCity_fixedOffset_)), 0u);
  EXPECT_TRUE(ReadReferenceField(map, _WorldClockMap_cityToBlink_fixedOffset_).IsNil());
}

TEST_F(WorldClockMapTest, ATextSearchFindsEachMatchingCityOnceInListOrder) {
  struct Case {
    const char16_t* text;
    std::vector<const char16_t*> found;
  } cases[] = {
      {u"a", {u"Atoll", u"Bayport", u"Mandapam"}},
      {u"wich", {u"Greenwich"}},
      {u"zz", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::u16string(c.text).size()));
    std::vector<std::u16string> names;
    for (const RAMReference city : CitiesMatching(NewTextOfCharacters(c.text))) names.push_back(NameOf(city));
    std::vector<std::u16string> expected(c.found.begin(), c.found.end());
    EXPECT_EQ(names, expected);
  }
  EXPECT_TRUE(CitiesMatching(City(u"Atoll")).empty()) << "a city is no text to search for";
}

TEST_F(WorldClockMapTest, ShowingCitiesIsOneBitThatTheChooserTurnsOffWhileOpen) {
  const RAMReference map = NewMap();
  EXPECT_EQ(ObjectMethod(map.Value(), operation_ShowCities) & 0xFF, 0u);
  ObjectMethod(map.Value(), operation_SetShowCities, Arguments(1u));
  EXPECT_TRUE(WorldClockMap_ShowCities(map));
  const RAMReference chooser = NewView(kCityChooserWindowClass);
  WriteReferenceField(chooser, _CityChooserWindow_worldClockMap_fixedOffset_, map);
  ObjectMethod(chooser.Value(), operation_AboutToShow);
  EXPECT_FALSE(WorldClockMap_ShowCities(map));
  ObjectMethod(chooser.Value(), operation_AboutToHide);
  EXPECT_TRUE(WorldClockMap_ShowCities(map));
}

// The map's and the city clock's flags fill their byte from the most
// significant bit in declaration order, as the object compiler packs them:
// each accessor reads its own bit of a byte packed by hand and no other,
// as the automatic getter at the header's place does.
TEST_F(WorldClockMapTest, TheFlagsAreReadFromTheBitsTheObjectCompilerPacks) {
  const RAMReference map = NewMap(), clock = NewCityClock(City(u"Atoll"));
  struct Case {
    const char* name;
    RAMReference object;
    uint32_t byte, bit;  // as the header gives them
    uint8_t packed;
    bool (*read)(RAMReference);
  } cases[] = {
      {"showCities", map, _WorldClockMap_showCities_fixedOffset_, 0x80, WorldClockMap_ShowCities},
      {"isLocalTimeZone", clock, _CityClock_isLocalTimeZone_fixedOffset_, 0x80, CityClock_IsLocalTimeZone},
      {"daylightSavings", clock, _CityClock_daylightSavings_fixedOffset_, 0x40, CityClock_DaylightSavings},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t saved = ReadByteField(c.object, c.byte);
    for (const uint8_t byte : {c.packed, uint8_t(~c.packed)}) {
      WriteByteField(c.object, c.byte, byte);
      EXPECT_EQ(c.read(c.object), byte == c.packed);
      EXPECT_EQ(AutomaticBitGet(c.object, c.byte, c.bit), byte == c.packed);
    }
    WriteByteField(c.object, c.byte, saved);
  }
  // The setters and the blink store those bits.
  const uint32_t flags = TAVEL_FIELD_BYTE(_WorldClockMap_showCities_fixedOffset_);
  static_assert(TAVEL_FIELD_BYTE(_WorldClockMap_blinkingCity_fixedOffset_) ==
                TAVEL_FIELD_BYTE(_WorldClockMap_showCities_fixedOffset_));
  WriteByteField(map, flags, 0);
  ObjectMethod(map.Value(), operation_SetShowCities, Arguments(1u));
  EXPECT_EQ(ReadByteField(map, flags), 0x80u);
  WriteByteField(map, flags, 0x40);  // a blink under way
  ObjectMethod(map.Value(), operation_BlinkCity, Arguments(City(u"Bayport").Value()));
  EXPECT_EQ(ReadByteField(map, flags), 0u) << "the blink clears its own bit";
}

// A clock joins the map's list when put into it and leaves it when taken
// out.
TEST_F(WorldClockMapTest, CityClocksJoinAndLeaveTheMapsList) {
  const RAMReference map = NewMap(), clock = NewCityClock(City(u"Atoll")), other = NewView(kViewableClass);
  const RAMReference clocks = ReadReferenceField(map, _WorldClockMap_cityClocks_fixedOffset_);
  ObjectMethod(map.Value(), operation_ChangedContents, Arguments(clock.Value(), 1u));
  ObjectMethod(map.Value(), operation_ChangedContents, Arguments(other.Value(), 1u));
  ASSERT_EQ(Send(clocks, operation_Count), 1u);
  EXPECT_EQ(ObjectList_At(clocks, 1), clock);
  ObjectMethod(map.Value(), operation_ChangedContents, Arguments(clock.Value(), 0u));
  EXPECT_EQ(Send(clocks, operation_Count), 0u);
}

TEST_F(WorldClockMapTest, ACityClockMarksTheHomeCityAndDaylightSaving) {
  const RAMReference lindholm = City(u"Lindholm"), clock = NewCityClock(lindholm);
  EXPECT_EQ(NameOf(clock), u"Lindholm");
  EXPECT_FALSE(CityClock_IsLocalTimeZone(clock));
  EXPECT_FALSE(CityClock_DaylightSavings(clock));
  iCurrentCity = lindholm;
  SetGroup(1, true);
  // The group settings' notice brings both bits up to date.
  ObjectMethod(clock.Value(), operation_Notice, Arguments(iDSTGroupSettings.Value(), 0u));
  EXPECT_TRUE(CityClock_IsLocalTimeZone(clock));
  EXPECT_TRUE(CityClock_DaylightSavings(clock));
  // Turning it off through the clock turns it off for the city's group.
  ObjectMethod(clock.Value(), operation_SetDaylightSavings, Arguments(0u));
  EXPECT_EQ(GroupByte(1), 0);
  EXPECT_EQ(ObjectMethod(clock.Value(), operation_DaylightSavings) & 0xFF, 0u);
  // Another city: the home mark goes.
  ObjectMethod(clock.Value(), operation_SetCity, Arguments(City(u"Bayport").Value()));
  EXPECT_FALSE(CityClock_IsLocalTimeZone(clock));
  EXPECT_EQ(NameOf(clock), u"Bayport");
}

TEST_F(WorldClockMapTest, AnOptionTapMakesTheClocksCityHome) {
  const RAMReference greenwich = City(u"Greenwich"), mandapam = City(u"Mandapam");
  iCurrentCity = greenwich;
  SetLocalDateAndTime(50000, 20 * kHour);
  const RAMReference clock = NewCityClock(mandapam);
  CityClock_MakeItsCityHome(clock);
  EXPECT_EQ(iCurrentCity, mandapam);
  EXPECT_EQ(LocalDate(), 50001);
  EXPECT_GE(LocalTime(), 1 * kHour + 30 * kMinute);
  EXPECT_LT(LocalTime(), 1 * kHour + 31 * kMinute);
}

TEST_F(WorldClockMapTest, TheClockIconShowsItsCitysTimeAndIsUntouchableWithoutADestination) {
  iCurrentCity = City(u"Greenwich");
  SetLocalDateAndTime(50000, 10 * kHour + 15 * kMinute);
  const RAMReference icon = NewIcon(kClockIconClass);
  ObjectMethod(icon.Value(), operation_SetCity, Arguments(City(u"Bayport").Value()));
  EXPECT_NE(ObjectMethod(icon.Value(), operation_Untouchable) & 0xFF, 0u);
  EXPECT_TRUE(ClockIcon_UpdateTime(icon, 2));
  const uint32_t shown = ClockIcon_Millisecs(icon);
  EXPECT_GE(shown, 5 * kHour + 15 * kMinute);
  EXPECT_LT(shown, 5 * kHour + 16 * kMinute);
  // Within the same minute the idle refresh changes nothing; a new minute
  // does.
  EXPECT_FALSE(ClockIcon_UpdateTime(icon, 1));
  SimulatorWorld::PassMilliseconds(kMinute);
  const uint32_t idle = uint32_t(ObjectMethod(icon.Value(), operation_Idle));
  EXPECT_LE(idle, 60000u);
  EXPECT_GE(ClockIcon_Millisecs(icon), shown + kMinute);
  ObjectMethod(icon.Value(), operation_AboutToHide);
  EXPECT_EQ(ClockIcon_Millisecs(icon), 0u);
}

// The map drawn on a picture of 120 by 72 pixels, its content box's top
// left at (10, 10): the image alone while the cities are hidden; shown, a
// connector and a marker for the clock's city, and the ring of the home
// city only once there is one.
class WorldClockMapDrawingTest : public WorldClockMapTest {
 protected:
  static constexpr int32_t kWidth = 120, kHeight = 72;
  WorldClockMapDrawingTest() {
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
  }
  ~WorldClockMapDrawingTest() override {
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
  }
  static std::vector<uint32_t> Drawn(RAMReference map, const std::string& picture) {
    const RAMReference canvas = map_pixels::NewMap(kWidth, kHeight);
    SetCurrentCanvas(canvas);
    SetCurrentClip(nilObject);
    ObjectMethod(map.Value(), operation_Draw);
    SetCurrentCanvas(nilObject);
    const std::vector<uint32_t> pixels = map_pixels::Pixels(canvas, kWidth, kHeight);
    map_pixels::Picture(picture, pixels, kWidth, kHeight);
    return pixels;
  }
  static uint32_t PixelAt(const std::vector<uint32_t>& pixels, Dot units) {
    return pixels[size_t(units.v / 256) * kWidth + size_t(units.h / 256)];
  }
  // Every pixel that differs between the two drawings lies in the box
  // (pixels).
  static bool DifferOnlyWithin(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, Box box) {
    for (int32_t v = 0; v < kHeight; ++v)
      for (int32_t h = 0; h < kWidth; ++h)
        if (a[size_t(v) * kWidth + size_t(h)] != b[size_t(v) * kWidth + size_t(h)] &&
            (h < box.left || h >= box.right || v < box.top || v >= box.bottom))
          return false;
    return true;
  }
  RAMReference savedCanvas_, savedClip_;
};

TEST_F(WorldClockMapDrawingTest, ConnectorsMarkersAndTheHomeRingAppearOnlyWhenCitiesAreShown) {
  const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
  const RAMReference map = Object_NewTransient(kWorldClockMapClass, HostWord(&parameters));
  const Dot size{96 * 256, 48 * 256};
  ObjectMethod(map.Value(), operation_SetContentSize, Arguments(HostWord(&size)));
  Box content{};
  ObjectMethod(map.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  const Dot delta{10 * 256 - content.left, 10 * 256 - content.top};
  ObjectMethod(map.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
  // White, as the image's own map.
  ObjectMethod(map.Value(), operation_SetPartColor, Arguments(0xFF000000u, 1u));
  for (const uint32_t offset : {uint32_t(_WorldClockMap_image_fixedOffset_), uint32_t(_WorldClockMap_cityMarker_fixedOffset_)})
    WriteReferenceField(map, offset, ReadReferenceField(iWorldClockMap, offset));
  WriteReferenceField(map, _WorldClockMap_cityClocks_fixedOffset_, ObjectList_NewList());
  const Dot origin = WorldClockMap_Origin(map);
  // The map's origin is its content's centre.
  ASSERT_EQ(origin, (Dot{58 * 256, 34 * 256}));
  // A clock below and right of Lindholm's dot.
  const NewViewableParameters inMap{map.Value(), {20 * 256, 14 * 256}};
  const RAMReference clock = Object_NewTransient(kCityClockClass, HostWord(&inMap));
  const Dot clockSize{24 * 256, 8 * 256};
  ObjectMethod(clock.Value(), operation_SetContentSize, Arguments(HostWord(&clockSize)));
  ObjectMethod(clock.Value(), operation_SetCity, Arguments(City(u"Lindholm").Value()));
  const RAMReference clocks = ReadReferenceField(map, _WorldClockMap_cityClocks_fixedOffset_);
  if (Send(clocks, operation_Count) == 0) Send(clocks, operation_AddLast, clock.Value());
  ASSERT_EQ(Send(clocks, operation_Count), 1u);

  const std::vector<uint32_t> hidden = Drawn(map, "world-clock-map-hidden");
  ObjectMethod(map.Value(), operation_SetShowCities, Arguments(1u));
  const std::vector<uint32_t> shown = Drawn(map, "world-clock-map-shown");
  const Dot d = At(City(u"Lindholm"), origin);
  Box bounds{};
  ObjectMethod(clock.Value(), operation_BoundsBox, Arguments(HostWord(&bounds)));
  const Dot end = ConnectorEnd(d, bounds);
  EXPECT_EQ(end.v, bounds.top) << "the city lies above the clock";
  // The marker at the dot and the line halfway to the clock, in ink.
  EXPECT_EQ(PixelAt(shown, d), 3u);
  const Dot middle{(d.h + end.h) / 2, (d.v + end.v) / 2};
  EXPECT_EQ(PixelAt(hidden, middle), 0u) << "the sea";
  EXPECT_EQ(PixelAt(shown, middle), 3u);
  const Box around{std::min(d.h, end.h) / 256 - 3, std::min(d.v, end.v) / 256 - 3,
                   std::max(d.h, end.h) / 256 + 4, std::max(d.v, end.v) / 256 + 4};
  EXPECT_TRUE(DifferOnlyWithin(hidden, shown, around));
  EXPECT_NE(hidden, shown);
  // With a home city its ring is drawn round its dot, and only there.
  iCurrentCity = City(u"Mandapam");
  const std::vector<uint32_t> home = Drawn(map, "world-clock-map-home");
  const Dot m = At(City(u"Mandapam"), origin);
  EXPECT_TRUE(DifferOnlyWithin(shown, home, {m.h / 256 - 3, m.v / 256 - 3, m.h / 256 + 4, m.v / 256 + 4}));
  EXPECT_EQ(PixelAt(home, {m.h + 3 * 256, m.v}), 3u);
  EXPECT_EQ(PixelAt(home, {m.h, m.v - 3 * 256}), 3u);
  EXPECT_EQ(PixelAt(home, {m.h + 256, m.v}), 0u) << "inside the ring";
  // Hidden again, only the image is drawn, whatever the home city.
  ObjectMethod(map.Value(), operation_SetShowCities, Arguments(0u));
  EXPECT_EQ(Drawn(map, "world-clock-map-hidden-again"), hidden);
}

// A city clock draws the daylight-saving badge 18 pixels in from its
// content's right and the home ring 18 pixels in from its left, on the
// level of its origin, and nothing else changes.
TEST_F(WorldClockMapDrawingTest, ACityClockDrawsItsBadgeAndItsHomeRingInsideItsContent) {
  const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
  const RAMReference clock = Object_NewTransient(kCityClockClass, HostWord(&parameters));
  ObjectMethod(clock.Value(), operation_SetPartColor, Arguments(0xFF000000u, 1u));
  const Dot size{80 * 256, 20 * 256};
  ObjectMethod(clock.Value(), operation_SetContentSize, Arguments(HostWord(&size)));
  Box content{};
  ObjectMethod(clock.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  const Dot delta{10 * 256 - content.left, 10 * 256 - content.top};
  ObjectMethod(clock.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
  ObjectMethod(clock.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  Dot origin{};
  ObjectMethod(clock.Value(), operation_Origin, Arguments(HostWord(&origin)));
  const RAMReference lindholm = City(u"Lindholm");
  ObjectMethod(clock.Value(), operation_SetCity, Arguments(lindholm.Value()));
  const std::vector<uint32_t> plain = Drawn(clock, "city-clock-plain");
  SetGroup(1, true);
  iCurrentCity = lindholm;
  CityClock_Refresh(clock);
  ASSERT_TRUE(CityClock_DaylightSavings(clock));
  ASSERT_TRUE(CityClock_IsLocalTimeZone(clock));
  const std::vector<uint32_t> marked = Drawn(clock, "city-clock-marked");
  const Dot badge{content.right - kCityClockMarkInset, origin.v}, ring{content.left + kCityClockMarkInset, origin.v};
  EXPECT_EQ(PixelAt(marked, {badge.h, badge.v - 256}), 3u);
  EXPECT_EQ(PixelAt(marked, {ring.h + 3 * 256, ring.v}), 3u);
  EXPECT_EQ(PixelAt(marked, {ring.h, ring.v - 3 * 256}), 3u);
  for (int32_t v = 0; v < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h) {
      const size_t i = size_t(v) * kWidth + size_t(h);
      if (plain[i] == marked[i]) continue;
      const bool nearBadge = std::abs(h - badge.h / 256) <= 2 && std::abs(v - badge.v / 256) <= 2;
      const bool nearRing = std::abs(h - ring.h / 256) <= 3 && std::abs(v - ring.v / 256) <= 3;
      EXPECT_TRUE(nearBadge || nearRing) << h << ", " << v;
    }
}

// With the label below (location 0) the clock's label sits at the bottom
// of its content and its value above the label; elsewhere the value has
// the whole content box.
TEST_F(WorldClockMapTest, ACityClocksLabelBelowSitsInsideItsContentUnderTheValue) {
  const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
  const RAMReference clock = Object_NewTransient(kCityClockClass, HostWord(&parameters));
  const Dot size{80 * 256, 30 * 256};
  ObjectMethod(clock.Value(), operation_SetContentSize, Arguments(HostWord(&size)));
  ObjectMethod(clock.Value(), operation_SetCity, Arguments(City(u"Bayport").Value()));
  ObjectMethod(clock.Value(), operation_SetShowLabel, Arguments(1u));
  ASSERT_EQ(Send(clock, operation_LabelLoc), 0u);
  Box content{}, label{}, value{};
  ObjectMethod(clock.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  ObjectMethod(clock.Value(), operation_CalcLabelBox, Arguments(HostWord(&label)));
  ObjectMethod(clock.Value(), operation_ValueBox, Arguments(HostWord(&value)));
  EXPECT_EQ(label.bottom, content.bottom);
  EXPECT_GT(label.bottom - label.top, 0);
  EXPECT_LT(label.bottom - label.top, content.bottom - content.top);
  EXPECT_EQ(value, (Box{content.left, content.top, content.right, label.top}));
  ObjectMethod(clock.Value(), operation_SetLabelLoc, Arguments(1u));
  ObjectMethod(clock.Value(), operation_ValueBox, Arguments(HostWord(&value)));
  EXPECT_EQ(value, content);
}

}  // namespace
