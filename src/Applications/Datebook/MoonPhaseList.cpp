/*
 * Finds the first moon phase on or after a date by walking a packed table of events from its
 * start. The table holds days but no months, so each call rebuilds month, year and phase number
 * from the first event onwards. The home city's offset, read through an installed function, can
 * then move an event to a neighbouring day.
 */
#include "Applications/Datebook/MoonPhaseList.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "Applications/Datebook/DatebookMethods.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

#define TAVEL_GENERATED_HEADER "MoonPhaseList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iMoonPhases;

namespace {

// Host state: the reader the cities install; none reads Greenwich time.
TAVEL_SYSTEM_GLOBAL constinit HomeCityMinutesReader gHomeCityMinutes = nullptr;

constexpr uint32_t kYearOffset = _MoonPhaseList_year_fixedOffset_;
constexpr uint32_t kPhaseOffset = _MoonPhaseList_phase_fixedOffset_;
constexpr uint32_t kEventsOffset = _MoonPhaseList_fixedOffset_ + _MoonPhaseList_leafSize_;
// Two fixed words put the first event byte at offset 8. A field added to the class without raising
// the header's count stops the build.
static_assert(kEventsOffset == 4 * kMoonPhaseListFixedWords);

}  // namespace

void SetHomeCityMinutesReader(HomeCityMinutesReader reader) { gHomeCityMinutes = reader; }

ClassNumber MoonPhaseListClass() { return MoonPhaseList_; }

int32_t MoonPhaseList_FindNextPhase(RAMReference self, int32_t date, int32_t* phase) {
  // Read once, so one offset holds for the whole walk: 330 minutes give 5 hours, -210 give -3.
  const int32_t offset = (gHomeCityMinutes != nullptr ? gHomeCityMinutes() : 0) / 60;
  // The events are read into a working copy first: the walk asks the
  // calendar, which may move the table.
  const uint32_t size = Object_ObjectSize(self);
  std::vector<uint8_t> events;
  for (uint32_t at = kEventsOffset; at < size; ++at) events.push_back(uint8_t(ReadByteField(self, at)));
  int32_t year = int32_t(ReadWordField(self, kYearOffset));
  int32_t current = int32_t(ReadWordField(self, kPhaseOffset)) & 3;
  uint32_t month = 1, previousDay = 0;
  for (const uint8_t event : events) {
    const uint32_t day = event >> 3;
    // previousDay starts at 0, so the first event stays in month 1. Days 29 then 5 move on a
    // month, and from month 12 into the next year.
    if (day < previousDay && ++month > 12) {
      month = 1;
      ++year;
    }
    previousDay = day;
    DateIntegers parts{day, month, uint32_t(year), 0};
    int32_t eventDate = PackDate(parts);
    // Time value 0 is hour 2, and an offset of -3 makes it -1, the day before. Value 5 is hour 22,
    // and an offset of 5 makes it 27, the day after.
    const int32_t hour = 4 * int32_t(event & 7) + 2 + offset;
    if (hour < 0) eventDate -= 1;
    if (hour > 24) eventDate += 1;
    if (eventDate >= date) {
      if (phase != nullptr) *phase = current;
      return eventDate;
    }
    // Events before the date must be counted too, or the phase would no longer match the event; 3
    // wraps to 0.
    current = (current + 1) & 3;
  }
  return 0;
}

namespace {

using namespace native_routine_table;

// The moon phase list's code words: 39280 on.
constexpr CodeWord MoonCode(uint32_t slot) { return SystemCode(39280) + slot; }

constexpr datebook_methods::NamedMethod kOperations[] = {
    {operation_FindNextPhase,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       int32_t phase = 0;
       const int32_t found = MoonPhaseList_FindNextPhase(Ref(s), int32_t(W(a.words[0])), &phase);
       // The caller may pass 0 to leave the phase out. When the table ends first, phase 0 is
       // stored with date 0, so only the date tells whether an event was found.
       if (a.words[1] != 0) *P<int32_t>(a.words[1]) = phase;
       return uint32_t(found);
     },
     "MoonPhaseList_FindNextPhase"},
};

const ImageIndexical kIndexicals[] = {{"iMoonPhases", &iMoonPhases}};

}  // namespace

std::span<const SystemMethod> MoonPhaseListOperations() {
  static constexpr auto entries = datebook_methods::Entries(kOperations, MoonCode(0));
  return entries;
}

void InstallMoonPhaseListRoutines() {
  datebook_methods::Register(kOperations, MoonCode(0));
  RegisterImageIndexicals(kIndexicals);
}
