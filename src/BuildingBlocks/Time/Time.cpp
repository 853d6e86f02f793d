/*
 * Stores a moment in an object as two words, a day number and milliseconds, and reads, sets and
 * compares such moments. The accessors are the one place that touches the fields, and the clock
 * setter, the ordering and the factory are built on them. One table of operations feeds both the
 * method entries and the registered routines, with the row number as the link between them.
 */
#include "BuildingBlocks/Time/Time.h"

#include <array>

#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/TimeCodeWords.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {
// Byte offsets of the two 32-bit words, so the second follows the first at 4.
constexpr uint32_t kDaysOffset = 0;
constexpr uint32_t kMillisecondsOffset = 4;
}  // namespace

// A nil time reads as day 0 and millisecond 0, and the setters ignore nil.
int32_t Time_Days(RAMReference self) { return self.IsNil() ? 0 : int32_t(ReadWordField(self, kDaysOffset)); }
uint32_t Time_Milliseconds(RAMReference self) { return self.IsNil() ? 0 : ReadWordField(self, kMillisecondsOffset); }
void Time_SetDays(RAMReference self, int32_t days) {
  if (!self.IsNil()) WriteWordField(self, kDaysOffset, uint32_t(days));
}
void Time_SetMilliseconds(RAMReference self, uint32_t milliseconds) {
  if (!self.IsNil()) WriteWordField(self, kMillisecondsOffset, milliseconds);
}

void Time_SetToNow(RAMReference self) {
  // One reading: two separate ones could pair the old date with the new
  // time when midnight passes between them.
  const DateAndTime now = LocalDateAndTime();
  Time_SetDays(self, now.date);
  Time_SetMilliseconds(self, now.time);
}

// Milliseconds matter only on the same day: day 5 at 100 is later than day 4 at 900. A nil time
// takes part as day 0, millisecond 0.
int32_t Time_Order(RAMReference self, RAMReference other) {
  const int32_t days = Time_Days(self), otherDays = Time_Days(other);
  if (days != otherDays) return days > otherDays ? 1 : -1;
  // Compared unsigned, so kNoTime sorts after every real time of the same day.
  const uint32_t ms = Time_Milliseconds(self), otherMs = Time_Milliseconds(other);
  if (ms != otherMs) return ms > otherMs ? 1 : -1;
  return 0;
}

RAMReference NewTimeNear(RAMReference near, int32_t days, uint32_t milliseconds) {
  RAMReference time = near.IsNil() ? Object_New(kTimeClass, 0) : Object_NewNear(kTimeClass, near, 0);
  Time_SetDays(time, days);
  Time_SetMilliseconds(time, milliseconds);
  return time;
}

namespace {

using namespace native_routine_table;

struct Operation {
  OperationNumber number;
  NativeRoutine routine;
};

// The row number fixes the code word and the name in kRoutineNames. Rows also stay in ascending
// operation number, because TimeOperations copies them without sorting.
const Operation kOperations[] = {
    {kMillisecondsOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Time_Milliseconds(Ref(s)); }},
    {kSetMillisecondsOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Time_SetMilliseconds(Ref(s), W(a.words[0]));
       return 0;
     }},
    {kDaysOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(Time_Days(Ref(s))); }},
    {kSetDaysOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The day travels as an unsigned word, and the cast gives back the sign of a day before 0.
       Time_SetDays(Ref(s), int32_t(W(a.words[0])));
       return 0;
     }},
    {kSetToNowOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Time_SetToNow(Ref(s));
       return 0;
     }},
    {kOrderOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return uint32_t(Time_Order(Ref(s), Ref(a.words[0]))); }},
};
constexpr uint32_t kOperationCount = std::size(kOperations);

}  // namespace

std::span<const SystemMethod> TimeOperations() {
  // Built once, on the first call; being static, the array outlives the span that is returned.
  static const auto entries = [] {
    std::array<SystemMethod, kOperationCount> made{};
    for (uint32_t i = 0; i < kOperationCount; ++i)
      made[i] = {kOperations[i].number.Value(), kNativeMethodKind, time_code_words::TimeCode(i)};
    return made;
  }();
  return entries;
}

namespace {
// The system image's methods of Time are bound by these names.
constexpr const char* kRoutineNames[kOperationCount] = {"Time_Milliseconds", "Time_SetMilliseconds", "Time_Days",
                                                       "Time_SetDays",      "Time_SetToNow",        "Time_Order"};
}  // namespace

void InstallTimeRoutines() {
  // Routine and name are entered under the same code word, so an image method bound by name
  // reaches the routine of that row.
  for (uint32_t i = 0; i < kOperationCount; ++i) {
    NativeCodeTable::RegisterSystemRoutine(time_code_words::TimeCode(i), kOperations[i].routine);
    NativeCodeTable::RegisterRoutineName(kRoutineNames[i], time_code_words::TimeCode(i));
  }
}
