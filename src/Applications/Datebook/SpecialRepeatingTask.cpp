/*
 * Finds the yearly day of a series whose date follows an equinox formula instead of a fixed day.
 * The search takes the month from the anchor date and the day from the formula, then picks the
 * year by comparing that day with the end of the range where the search starts. Tasks with another
 * repeat mode go on to the general Task search. Tasks made from such a prototype are set to repeat
 * mode 0 straight after the inherited creation.
 */
#include "Applications/Datebook/SpecialRepeatingTask.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#define TAVEL_GENERATED_HEADER "SpecialRepeatingTask.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr uint32_t kModeOffset = _SpecialRepeatingTask_specialRepeatMode_fixedOffset_;

// The anchor supplies only the month. Mode 1 forward from 1 October 2023 with a September anchor:
// the day for 2023 is 23, already past, so the year becomes 2024 and the answer is 22 September
// 2024.
int32_t FindNearestEquinoxDate(uint32_t mode, int32_t low, int32_t high, bool forward, int32_t anchor) {
  DateIntegers start{}, anchored{};
  UnpackDate(forward ? low : high, start);
  UnpackDate(anchor, anchored);
  int32_t year = int32_t(start.year);
  const int32_t day = SpecialDayOfMonth(mode, year);
  // A range that starts on the computed day answers that very day, in either direction.
  if (start.month == anchored.month && int32_t(start.day) == day) return forward ? low : high;
  const bool past = start.month > anchored.month || (start.month == anchored.month && int32_t(start.day) > day);
  if (past && forward) ++year;
  if (!past && !forward) --year;
  // The day is computed again because the year may have changed, and the formula's day varies from
  // year to year.
  DateIntegers found{uint32_t(SpecialDayOfMonth(mode, year)), anchored.month, uint32_t(year), 0};
  return PackDate(found);
}

}  // namespace

ClassNumber SpecialRepeatingTaskClass() { return SpecialRepeatingTask_; }
uint32_t SpecialRepeatingTaskFixedWords() {
  // Rounds bytes up to whole words: 9 bytes take 3 words.
  return (_SpecialRepeatingTask_fixedOffset_ + _SpecialRepeatingTask_leafSize_ + 3) / 4;
}

int32_t SpecialDayOfMonth(uint32_t mode, int32_t year) {
  if (mode < 1 || mode > 4) return 0;
  const bool september = mode == 1 || mode == 4;
  const int32_t constant = september ? (year < 2000 ? 2525 : 2395) : (year < 2000 ? 2213 : 2089);
  const int32_t shift = mode >= 3 ? -3 : 0;
  // Each division truncates by itself, so the terms must not be merged. Mode 1 in 2023: (62713 +
  // 2395) / 128 = 508, less 505, plus 20, gives 23.
  return (31 * year + constant) / 128 - year / 4 + year / 100 + shift;
}

uint32_t SpecialRepeatingTask_SpecialRepeatMode(RAMReference self) { return ReadHalfwordField(self, kModeOffset); }
void SpecialRepeatingTask_SetSpecialRepeatMode(RAMReference self, uint32_t mode) {
  // Only the low 16 bits are kept and the range is not checked; the search handles modes outside 1
  // to 4.
  WriteHalfwordField(self, kModeOffset, uint16_t(mode));
}

int32_t SpecialRepeatingTask_NearestMatchingTaskDate(RAMReference self, int32_t low, int32_t high, bool forward,
                                                     int32_t anchor, bool clamp) {
  // This is the only path that uses clamp; the equinox search ignores it.
  if (task_fields::RepeatModeField(self) != kSpecialRepeatMode) return Task_NearestMatchingTaskDate(self, low, high, forward, anchor, clamp);
  if (low > high) return kNoDate;
  const uint32_t mode = SpecialRepeatingTask_SpecialRepeatMode(self);
  // With a mode outside 1 to 4 the start date is the one candidate, still subject to the range
  // test below.
  const int32_t found = mode >= 1 && mode <= 4 ? FindNearestEquinoxDate(mode, low, high, forward, anchor)
                                               : Task_IndexedDate(self, kStartDate);
  // Outside the range there is no day: a series past its stop date has
  // no next one, and cancelling its last day ends it.
  return found < low || found > high ? kNoDate : found;
}

namespace {

using namespace native_routine_table;

// The special series' code words: 39250 on.
constexpr CodeWord SpecialCode(uint32_t slot) { return SystemCode(39250) + slot; }

using datebook_methods::NamedMethod;
constexpr NamedMethod kOperations[] = {
    {operation_SpecialRepeatMode,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SpecialRepeatingTask_SpecialRepeatMode(Ref(s)); },
     "SpecialRepeatingTask_SpecialRepeatMode"},
    {operation_SetSpecialRepeatMode,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SpecialRepeatingTask_SetSpecialRepeatMode(Ref(s), W(a.words[0])), ArgumentWord(0);
     },
     "SpecialRepeatingTask_SetSpecialRepeatMode"},
    {operation_NearestMatchingTaskDate,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(SpecialRepeatingTask_NearestMatchingTaskDate(Ref(s), int32_t(W(a.words[0])), int32_t(W(a.words[1])),
                                                                    W(a.words[2]) != 0, int32_t(W(a.words[3])),
                                                                    W(a.words[4]) != 0));
     },
     "SpecialRepeatingTask_NearestMatchingTaskDate"},
    {operation_NewTask,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const ArgumentWord made =
           InheritedObjectMethod(SpecialRepeatingTask_, s, operation_NewTask, Arguments(W(a.words[0]), W(a.words[1])));
       // Creation may answer nil, so the mode is set only on a task that was made.
       if (W(made) != 0) ObjectMethod(W(made), operation_SetRepeatMode, Arguments(0u));
       return made;
     },
     "SpecialRepeatingTask_NewTask"},
};

}  // namespace

std::span<const SystemMethod> SpecialRepeatingTaskOperations() {
  static constexpr auto entries = datebook_methods::Entries(kOperations, SpecialCode(0));
  return entries;
}

void InstallSpecialRepeatingTaskRoutines() {
  datebook_methods::Register(kOperations, SpecialCode(0));
}
