/*
 * Holds a city's map position, GMT offset and daylight saving group, and works out its time from
 * the local clock. The clock runs on the time of the home city, iCurrentCity, so the date and time
 * of another city are converted from there. Daylight saving belongs to the group and not to the
 * city: cities with the same group number share one byte in iDSTGroupSettings, and switching it
 * also moves the clock when the home city is in that group. InstallCityRoutines registers the
 * indexicals that these methods read.
 */
#include "Applications/Clock/City.h"

#include "Applications/Clock/ClockAsking.h"
#include "Applications/Clock/ClockCodeWords.h"
#include "Applications/Clock/WorldClockMap.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "City.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kCityClass == City_);

// The city whose time the local clock shows. While it does not exist, the clock's time is used for
// a city unconverted.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentCity;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDSTGroupSettings;

namespace {

using namespace clock_asking;

constexpr int64_t kDay = kMillisecondsPerDay;

// The byte list's count, when the group's byte lies within it.
bool GroupHasByte(uint16_t group) {
  // Groups are numbered from 1 and 0 means none. With three bytes in the list, groups 1 to 3 pass.
  return group != 0 && Exists(iDSTGroupSettings) && group <= Send(iDSTGroupSettings, operation_Count);
}

}  // namespace

Dot City_WhereOnMap(RAMReference self) {
  return {int32_t(ReadWordField(self, _City_whereOnMap_h_fixedOffset_)),
          int32_t(ReadWordField(self, _City_whereOnMap_v_fixedOffset_))};
}

void City_SetWhereOnMap(RAMReference self, Dot where) {
  WriteWordField(self, _City_whereOnMap_h_fixedOffset_, uint32_t(where.h));
  WriteWordField(self, _City_whereOnMap_v_fixedOffset_, uint32_t(where.v));
}

int32_t City_MinutesFromGMT(RAMReference self) { return int32_t(ReadWordField(self, _City_minutesFromGMT_fixedOffset_)); }

uint16_t City_DaylightSavingsGroup(RAMReference self) {
  return uint16_t(ReadHalfwordField(self, _City_daylightSavingsGroup_fixedOffset_));
}

void City_SetDaylightSavingsGroup(RAMReference self, uint16_t group) {
  WriteHalfwordField(self, _City_daylightSavingsGroup_fixedOffset_, group);
}

// Only the lowest bit of the group's byte is read. A city without a usable group is never on
// daylight saving.
bool City_DaylightSavings(RAMReference self) {
  const uint16_t group = City_DaylightSavingsGroup(self);
  if (!GroupHasByte(group)) return false;
  return (Send(iDSTGroupSettings, operation_ByteAt, Arguments(group)) & 1) != 0;
}

void City_SetDaylightSavings(RAMReference self, bool on) {
  const uint16_t group = City_DaylightSavingsGroup(self);
  // Leaving early when the state is already right matters: a repeated call would otherwise move
  // the clock by another hour.
  if (!GroupHasByte(group) || City_DaylightSavings(self) == on) return;
  Send(iDSTGroupSettings, operation_ReplaceByteAt, Arguments(group, on ? 1u : 0u));
  // The byte is changed for the whole group, but the clock moves only if the home city belongs to
  // it, whichever of its cities was asked.
  if (!Exists(iCurrentCity) || City_DaylightSavingsGroup(iCurrentCity) != group) return;
  // The home city's clock moves with it.
  DateAndTime now = LocalDateAndTime();
  // Signed 64-bit arithmetic lets the time fall below zero before it is put right. Switching on at
  // 23:30 gives 24:30, which becomes 00:30 on the next date.
  int64_t time = int64_t(now.time) + (on ? int64_t(kHourInMilliseconds) : -int64_t(kHourInMilliseconds));
  if (time < 0) {
    time += kDay;
    now.date -= 1;
  } else if (time >= kDay) {
    time -= kDay;
    now.date += 1;
  }
  SetLocalDateAndTime(now.date, uint32_t(time));
}

// What must be added to the time in one city to get the time in the other. From -300 minutes with
// daylight saving to +60 without it: 360 - 60 = 300 minutes, or 18,000,000 milliseconds.
int64_t MillisecondsDifference(RAMReference from, RAMReference to) {
  int64_t minutes = int64_t(City_MinutesFromGMT(to)) - City_MinutesFromGMT(from);
  if (City_DaylightSavings(to)) minutes += 60;
  if (City_DaylightSavings(from)) minutes -= 60;
  return minutes * kMinuteInMilliseconds;
}

// Changes the caller's time in place, and the date too unless its pointer is null. At 01:00 with
// an offset of -3 hours, 3,600,000 - 10,800,000 is below zero, so a day is added, giving
// 79,200,000 (22:00) on the date before. At most one day is carried, which is enough for offsets
// of no more than 24 hours.
void City_ConvertTimeAndDate(RAMReference self, RAMReference to, uint32_t* time, int32_t* date) {
  const int64_t offset = MillisecondsDifference(self, to);
  int64_t t = int64_t(*time) + offset;
  if (offset < 0 && int64_t(*time) < -offset) {
    t += kDay;
    if (date != nullptr) *date -= 1;
  } else if (t >= kDay) {
    t -= kDay;
    if (date != nullptr) *date += 1;
  }
  *time = uint32_t(t);
}

namespace {

// This city's date and time now: the local clock converted from the home
// city.
DateAndTime CityNow(RAMReference self) {
  DateAndTime now = LocalDateAndTime();
  // The home city needs no conversion, as the clock already shows its time.
  if (Exists(iCurrentCity) && iCurrentCity != self) City_ConvertTimeAndDate(iCurrentCity, self, &now.time, &now.date);
  return now;
}

}  // namespace

// The index is ignored: the answer is always the city's present date.
int32_t City_IndexedDate(RAMReference self, uint32_t) { return CityNow(self).date; }

uint32_t City_IndexedTime(RAMReference self, uint32_t) { return CityNow(self).time; }

void City_DisplaySearchResult(RAMReference self) {
  if (Exists(iWorldClockMap)) Send(iWorldClockMap, operation_BlinkCity, Arguments(self.Value()));
}

void City_SetCurrentCity(RAMReference self) {
  // Must be worked out while iCurrentCity is still the old home city, because the conversion
  // starts from it. If the clock shows 12:00 and the new city is an hour ahead, the clock is set
  // to 13:00. Changing the home city first would leave it at 12:00.
  const DateAndTime now = CityNow(self);
  SetLocalDateAndTime(now.date, now.time);
  const RAMReference previous = iCurrentCity;
  // Set before the notices go out, so that an observer that looks at once finds the new home city.
  iCurrentCity = self;
  // The clocks and maps that watch the old or the new home city mark it
  // again.
  if (Exists(previous) && previous != self) Object_NoticeChange(previous);
  Object_NoticeChange(self);
}

// The offset leaves out the daylight saving hour, and is 0 when there is no home city.
int32_t HomeCityMinutesFromGMT() { return Exists(iCurrentCity) ? City_MinutesFromGMT(iCurrentCity) : 0; }

namespace {

using namespace native_routine_table;
using clock_code_words::ContactMethod;

// In slot order.
const ContactMethod kCityMethods[] = {
    {operation_IndexedDate.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return uint32_t(City_IndexedDate(Ref(s), W(a.words[0]))); },
     "City_IndexedDate"},
    {operation_IndexedTime.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return City_IndexedTime(Ref(s), W(a.words[0])); },
     "City_IndexedTime"},
    {operation_DaylightSavings.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return City_DaylightSavings(Ref(s)) ? 1 : 0; },
     "City_DaylightSavings"},
    {operation_SetDaylightSavings.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return City_SetDaylightSavings(Ref(s), (W(a.words[0]) & 0xFF) != 0), 0;
     },
     "City_SetDaylightSavings"},
    {operation_WhereOnMap.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Out<Dot>(a.words[0]) = City_WhereOnMap(Ref(s)), 0; },
     "City_WhereOnMap"},
    {operation_SetWhereOnMap.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return City_SetWhereOnMap(Ref(s), Out<Dot>(a.words[0])), 0; },
     "City_SetWhereOnMap"},
    {operation_ConvertTimeAndDate.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A zero third word means the caller wants no date. The time word has no such check and
       // must be given.
       return City_ConvertTimeAndDate(Ref(s), Ref(a.words[0]), &Out<uint32_t>(a.words[1]),
                                      a.words[2] == 0 ? nullptr : P<int32_t>(a.words[2])),
              0;
     },
     "City_ConvertTimeAndDate"},
    {operation_DaylightSavingsGroup.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return City_DaylightSavingsGroup(Ref(s)); },
     "City_DaylightSavingsGroup"},
    {operation_SetDaylightSavingsGroup.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The group is cut to its low 16 bits to match the halfword field.
       return City_SetDaylightSavingsGroup(Ref(s), uint16_t(W(a.words[0]))), 0;
     },
     "City_SetDaylightSavingsGroup"},
    {operation_DisplaySearchResult.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return City_DisplaySearchResult(Ref(s)), 0; },
     "City_DisplaySearchResult"},
    {operation_SetCurrentCity.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return City_SetCurrentCity(Ref(s)), 0; }, "City_SetCurrentCity"},
};

// Pairs each indexical's name with the variable that holds it, so the names must match those used
// by the image.
const ImageIndexical kIndexicals[] = {
    {"iCurrentCity", &iCurrentCity},
    {"iDSTGroupSettings", &iDSTGroupSettings},
    {"iUniversalTimeCity", &iUniversalTimeCity},
};

}  // namespace

std::span<const SystemMethod> CityOperations() {
  static constexpr auto entries = clock_code_words::MethodEntries(kCityMethods, clock_code_words::kCityFirst);
  return entries;
}

void InstallCityRoutines() {
  clock_code_words::InstallMethods(kCityMethods, clock_code_words::kCityFirst);
  RegisterImageIndexicals(kIndexicals);
}
