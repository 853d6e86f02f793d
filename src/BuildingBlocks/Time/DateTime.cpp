#include "BuildingBlocks/Time/DateTime.h"

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iUniversalTimeCity;

namespace {

constexpr uint32_t kClockFrozenFlag = 0x01;

bool ClockFrozen() { return (TheVault().DebuggingFlags() & kClockFrozenFlag) != 0; }

int64_t Offset() {
  if (iCurrentTimeDateOffset.IsNil()) return 0;
  const uint64_t high = ReadWordField(iCurrentTimeDateOffset, 0);
  const uint64_t low = ReadWordField(iCurrentTimeDateOffset, 4);
  return int64_t(high << 32 | low);
}

}  // namespace

DateAndTime DateAndTimeFromClock(int64_t milliseconds, int64_t offset) {
  // Wrapping subtraction: both are 64-bit words of the clock.
  const int64_t local = int64_t(uint64_t(milliseconds) - uint64_t(offset));
  int64_t date = local / kMillisecondsPerDay;
  int64_t time = local % kMillisecondsPerDay;
  if (time < 0) {
    time += kMillisecondsPerDay;
    --date;
  }
  return {int32_t(date), uint32_t(time)};
}

DateAndTime LocalDateAndTime() {
  if (ClockFrozen()) return {kFrozenDate, 0};
  return DateAndTimeFromClock(int64_t(NowMilliseconds64()), Offset());
}

int32_t LocalDate() { return LocalDateAndTime().date; }
uint32_t LocalTime() { return LocalDateAndTime().time; }

int32_t UniversalDate() {
  if (iUniversalTimeCity.IsNil()) return LocalDate();
  return int32_t(uint32_t(ObjectMethod(iUniversalTimeCity.Value(), kCityIndexedDateOperation, Arguments(0u))));
}

uint32_t UniversalTime() {
  if (iUniversalTimeCity.IsNil()) return LocalTime();
  return uint32_t(ObjectMethod(iUniversalTimeCity.Value(), kCityIndexedTimeOperation, Arguments(0u)));
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

struct Entry {
  IntrinsicNumber number;
  SystemRestSlot slot;
};
constexpr Entry kIntrinsics[] = {
    {system_services::kLocalTimeIntrinsic, kDateTimeLocalTimeSlot},
    {kUniversalDateIntrinsic, kDateTimeUniversalDateSlot},
    {kUniversalTimeIntrinsic, kDateTimeUniversalTimeSlot},
    {system_services::kLocalDateIntrinsic, kDateTimeLocalDateSlot},
};

const Routine kRoutines[] = {
    {SystemRestCode(kDateTimeLocalTimeSlot), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return LocalTime(); }},
    {SystemRestCode(kDateTimeUniversalDateSlot),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(UniversalDate()); }},
    {SystemRestCode(kDateTimeUniversalTimeSlot),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return UniversalTime(); }},
    {SystemRestCode(kDateTimeLocalDateSlot),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(LocalDate()); }},
};

}  // namespace

void InstallDateTimeRoutines() { RegisterSystemRoutines(kRoutines); }

void EnterDateTimeIntrinsics(IntrinsicTable table) {
  for (const Entry& entry : kIntrinsics) {
    const CodeWord code = SystemRestCode(entry.slot);
    if (table.IsNil() || entry.number.Value() > table.Count()) continue;
    table.SetEntry(entry.number.Value(), TransitionVector{code, CachedRegisterForCodeMethod(code)});
  }
}
