// Cities on the booted linked image: converting times and dates between
// cities (the named cases, then every pair of the test cities at every half
// hour in both daylight-saving states against the arithmetic of whole
// milliseconds), daylight saving by group (group 0 and a group beyond the
// settings' bytes never change), the home city's clock moving with its
// group's daylight saving and when another city becomes home, and the city
// list answering a clock with its city.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ClockWorld.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

constexpr uint32_t kHour = 3600000, kMinute = 60000;
constexpr int64_t kDay = 86400000;

class CityTest : public ClockWorld {
 protected:
  RAMReference ByOffset(int32_t minutes) const {
    for (size_t i = 0; i < std::size(kTestCities); ++i)
      if (kTestCities[i].minutes == minutes) return cities[i];
    return nilObject;
  }
  // Through the operation, as other classes convert.
  static std::pair<uint32_t, int32_t> Convert(RAMReference from, RAMReference to, uint32_t time, int32_t date) {
    ObjectMethod(from.Value(), operation_ConvertTimeAndDate, Arguments(to.Value(), HostWord(&time), HostWord(&date)));
    return {time, date};
  }
};

TEST_F(CityTest, TimesPastMidnightMoveTheDate) {
  const RAMReference greenwich = ByOffset(0), east = ByOffset(60);
  struct Case {
    const char* what;
    RAMReference from, to;
    uint32_t time;
    uint32_t expectedTime;
    int32_t dateChange;
  } cases[] = {
      {"23:30 to an hour east", greenwich, east, 23 * kHour + 30 * kMinute, 30 * kMinute, 1},
      {"00:30 to an hour west", east, greenwich, 30 * kMinute, 23 * kHour + 30 * kMinute, -1},
      {"23:00 plus an hour", greenwich, east, 23 * kHour, 0, 1},
      {"22:59 plus an hour", greenwich, east, 22 * kHour + 59 * kMinute, 23 * kHour + 59 * kMinute, 0},
      {"01:00 less an hour", east, greenwich, kHour, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [time, date] = Convert(c.from, c.to, c.time, 50000);
    EXPECT_EQ(time, c.expectedTime);
    EXPECT_EQ(date, 50000 + c.dateChange);
  }
  // Without a date only the time moves.
  uint32_t time = 23 * kHour + 30 * kMinute;
  ObjectMethod(greenwich.Value(), operation_ConvertTimeAndDate, Arguments(east.Value(), HostWord(&time), 0u));
  EXPECT_EQ(time, 30 * kMinute);
}

// The conversion against whole milliseconds, floor-divided into a date and
// a time; converting back restores both.
TEST_F(CityTest, EveryPairOfCitiesAtEveryHalfHourAgreesWithTheArithmetic) {
  for (const bool saving : {false, true}) {
    SetGroup(1, saving);
    SetGroup(2, saving);
    for (size_t a = 0; a < cities.size(); ++a) {
      for (size_t b = 0; b < cities.size(); ++b) {
        const auto shift = [&](size_t i) { return kTestCities[i].group != 0 && saving ? 60 : 0; };
        const int64_t offset =
            int64_t(kTestCities[b].minutes + shift(b) - kTestCities[a].minutes - shift(a)) * kMinute;
        for (uint32_t time = 0; time < kDay; time += 30 * kMinute) {
          const int32_t date = 51000;
          const int64_t total = int64_t(date) * kDay + time + offset;
          const int64_t expectedDate = total >= 0 ? total / kDay : (total - kDay + 1) / kDay;
          const auto [t, d] = Convert(cities[a], cities[b], time, date);
          ASSERT_EQ(d, expectedDate) << a << " to " << b << " at " << time << (saving ? " saving" : "");
          ASSERT_EQ(int64_t(t), total - expectedDate * kDay) << a << " to " << b << " at " << time;
          const auto [backTime, backDate] = Convert(cities[b], cities[a], t, d);
          ASSERT_EQ(backTime, time);
          ASSERT_EQ(backDate, date);
        }
      }
    }
  }
}

TEST_F(CityTest, DaylightSavingFollowsTheGroupsByte) {
  const RAMReference atoll = ByOffset(-600), lindholm = ByOffset(60), greenwich = ByOffset(0);
  EXPECT_FALSE(City_DaylightSavings(atoll));
  ObjectMethod(atoll.Value(), operation_SetDaylightSavings, Arguments(1u));
  EXPECT_EQ(GroupByte(1), 1);
  EXPECT_EQ(GroupByte(2), 0);
  // Every city of the group keeps it.
  EXPECT_NE(ObjectMethod(lindholm.Value(), operation_DaylightSavings) & 0xFF, 0u);
  // Group 0 never observes it, and setting it does nothing.
  ObjectMethod(greenwich.Value(), operation_SetDaylightSavings, Arguments(1u));
  EXPECT_EQ(ObjectMethod(greenwich.Value(), operation_DaylightSavings) & 0xFF, 0u);
  EXPECT_EQ(GroupByte(1), 1);
  EXPECT_EQ(GroupByte(2), 0);
  ObjectMethod(atoll.Value(), operation_SetDaylightSavings, Arguments(0u));
  EXPECT_EQ(GroupByte(1), 0);
}

// A group beyond the settings' two bytes is neither read nor written past
// their end.
TEST_F(CityTest, AGroupBeyondTheSettingsNeverObservesDaylightSaving) {
  const RAMReference city = ByOffset(330);
  City_SetDaylightSavingsGroup(city, 3);
  const uint32_t size = Object_ObjectSize(iDSTGroupSettings);
  EXPECT_FALSE(City_DaylightSavings(city));
  City_SetDaylightSavings(city, true);
  EXPECT_FALSE(City_DaylightSavings(city));
  EXPECT_EQ(Object_ObjectSize(iDSTGroupSettings), size);
  EXPECT_EQ(GroupByte(1), 0);
  EXPECT_EQ(GroupByte(2), 0);
  // Nor does it move the home city's clock.
  iCurrentCity = city;
  SetLocalDateAndTime(50000, 12 * kHour);
  City_SetDaylightSavings(city, true);
  EXPECT_EQ(LocalDate(), 50000);
  EXPECT_LT(LocalTime(), 12 * kHour + kMinute);
}

TEST_F(CityTest, DaylightSavingOfTheHomeGroupMovesTheLocalClock) {
  const RAMReference home = ByOffset(60), other = ByOffset(-300);
  iCurrentCity = home;
  SetLocalDateAndTime(50000, 23 * kHour + 30 * kMinute);
  City_SetDaylightSavings(home, true);
  EXPECT_EQ(LocalDate(), 50001);
  EXPECT_GE(LocalTime(), 30 * kMinute);
  EXPECT_LT(LocalTime(), 31 * kMinute);
  // Turning it off moves it back over midnight.
  City_SetDaylightSavings(home, false);
  EXPECT_EQ(LocalDate(), 50000);
  EXPECT_GE(LocalTime(), 23 * kHour + 30 * kMinute);
  // Another group's change leaves the local clock alone.
  City_SetDaylightSavings(other, true);
  EXPECT_EQ(LocalDate(), 50000);
  EXPECT_LT(LocalTime(), 23 * kHour + 31 * kMinute);
}

// A city's time now is the local time converted from the home city; a
// new home city takes its own time as the local clock's.
TEST_F(CityTest, ANewHomeCityTakesItsOwnTimeAsTheLocalClock) {
  const RAMReference greenwich = ByOffset(0), mandapam = ByOffset(330);
  iCurrentCity = greenwich;
  SetLocalDateAndTime(50000, 20 * kHour);
  EXPECT_EQ(int32_t(ObjectMethod(mandapam.Value(), operation_IndexedDate, Arguments(0u))), 50001);
  const uint32_t there = uint32_t(ObjectMethod(mandapam.Value(), operation_IndexedTime, Arguments(0u)));
  EXPECT_GE(there, 1 * kHour + 30 * kMinute);
  EXPECT_LT(there, 1 * kHour + 31 * kMinute);
  EXPECT_EQ(City_IndexedDate(greenwich, 0), 50000);
  ObjectMethod(mandapam.Value(), operation_SetCurrentCity);
  EXPECT_EQ(iCurrentCity, mandapam);
  EXPECT_EQ(LocalDate(), 50001);
  EXPECT_GE(LocalTime(), 1 * kHour + 30 * kMinute);
  EXPECT_LT(LocalTime(), 1 * kHour + 31 * kMinute);
  EXPECT_EQ(HomeCityMinutesFromGMT(), 330);
  EXPECT_EQ(City_IndexedDate(greenwich, 0), 50000);
}

// The city list answers a key with the city of the same sort name: a clock
// named like a city finds it, and a clock of no city shows local time.
TEST_F(CityTest, AClockFindsItsCityInTheCityList) {
  const RAMReference key = Object_NewTransient(kCityClass, 0);
  Object_SetName(key, NewTextOfCharacters(u"Lindholm"));
  EXPECT_EQ(CityList_SearchForMatch(iCityList, key), ByOffset(60));
  Object_SetName(key, NewTextOfCharacters(u"Nowhere"));
  EXPECT_EQ(uint32_t(ObjectMethod(iCityList.Value(), operation_SearchForMatch, Arguments(key.Value()))), 0u);
  // The list keeps its cities in name order.
  ASSERT_EQ(ObjectMethod(iCityList.Value(), operation_Count), cities.size());
  for (uint32_t i = 1; i <= cities.size(); ++i)
    EXPECT_EQ(uint32_t(ObjectMethod(iCityList.Value(), operation_At, Arguments(i))), cities[i - 1].Value());
  const NewViewableParameters parameters{0, {0, 0}};
  const RAMReference clock = Object_NewTransient(kClockClass, HostWord(&parameters));
  Object_SetName(clock, NewTextOfCharacters(u"Mandapam"));
  EXPECT_EQ(Clock_City(clock), ByOffset(330));
}

// The image's own cities: sorted by name, each group within the settings'
// bytes, every dot on the map (whose origin is its centre), and the universal-time city at offset 0.
TEST_F(CityTest, TheImagesCitiesLieOnTheMapInNameOrder) {
  const uint32_t count = uint32_t(ObjectMethod(imageCities.Value(), operation_Count));
  ASSERT_GE(count, 10u);
  const uint32_t groups = uint32_t(ObjectMethod(imageGroups.Value(), operation_Count));
  std::u16string previous;
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference city(uint32_t(ObjectMethod(imageCities.Value(), operation_At, Arguments(i))));
    const std::u16string name = NameOf(city);
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    EXPECT_LT(previous, name);
    previous = name;
    EXPECT_LE(City_DaylightSavingsGroup(city), groups);
    const Dot where = City_WhereOnMap(city);
    EXPECT_GE(where.h, -48 * 256);
    EXPECT_LT(where.h, 48 * 256);
    EXPECT_GE(where.v, -24 * 256);
    EXPECT_LT(where.v, 24 * 256);
    EXPECT_GE(City_MinutesFromGMT(city), -12 * 60);
    EXPECT_LE(City_MinutesFromGMT(city), 14 * 60);
  }
  ASSERT_FALSE(iUniversalTimeCity.IsNil());
  EXPECT_EQ(City_MinutesFromGMT(iUniversalTimeCity), 0);
  EXPECT_EQ(City_DaylightSavingsGroup(iUniversalTimeCity), 0);
}

// The image's own settings and map take changes: daylight saving for a
// group of the image's cities, and the map's connectors hidden and shown.
TEST_F(CityTest, TheImagesSettingsAndMapTakeChanges) {
  iCityList = imageCities;
  iDSTGroupSettings = imageGroups;
  const RAMReference london(uint32_t(ObjectMethod(imageCities.Value(), operation_FindByName,
                                                  Arguments(NewTextOfCharacters(u"London").Value()))));
  ASSERT_FALSE(london.IsNil());
  const RAMReference paris(uint32_t(ObjectMethod(imageCities.Value(), operation_FindByName,
                                                 Arguments(NewTextOfCharacters(u"Paris").Value()))));
  ASSERT_FALSE(paris.IsNil());
  EXPECT_FALSE(City_DaylightSavings(london));
  City_SetDaylightSavings(london, true);
  EXPECT_TRUE(City_DaylightSavings(paris)) << "one group";
  EXPECT_EQ(MillisecondsDifference(iUniversalTimeCity, paris), int64_t(2 * kHour));
  City_SetDaylightSavings(paris, false);
  EXPECT_FALSE(City_DaylightSavings(london));
  ASSERT_FALSE(iWorldClockMap.IsNil());
  const bool shown = (ObjectMethod(iWorldClockMap.Value(), operation_ShowCities) & 0xFF) != 0;
  ObjectMethod(iWorldClockMap.Value(), operation_SetShowCities, Arguments(shown ? 0u : 1u));
  EXPECT_EQ((ObjectMethod(iWorldClockMap.Value(), operation_ShowCities) & 0xFF) != 0, !shown);
  ObjectMethod(iWorldClockMap.Value(), operation_SetShowCities, Arguments(shown ? 1u : 0u));
}

}  // namespace
