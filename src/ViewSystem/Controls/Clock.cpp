/*
 * Keeps a control's level equal to a time and turns that level into text. Idle, Stop, SetCity and
 * AboutToShow all send UpdateLevel, which picks the source of the time, compares it with the
 * stored level and sets and dirties the control only on a visible difference. The city supplies
 * both time and date, with the system's local ones as fallback. The flags byte decides whether
 * updates happen at all and which source is used, so Start must come before any update can take
 * effect.
 */
#include "ViewSystem/Controls/Clock.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"

#define TAVEL_GENERATED_HEADER "Control.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Clock.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Clock.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kClockClass == Clock_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCityList;

namespace {

// What is made here for the moment is given back: an ephemeral object goes
// back to its pool with the actor's others, any other is destroyed.
void GiveBack(RAMReference object) {
  if (!object.IsNil() && !Object_IsEphemeral(object)) Object_Destroy(object);
}

// The city's current time and date are its indexed time and date 0.
constexpr uint32_t kNowIndex = 0;
constexpr uint32_t kDayFormat = 15;
constexpr uint32_t kSecondsIdle = 1000, kMinutesIdle = 60000;

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kClockClass, self.Value(), operation, arguments));
}

uint8_t Flags(RAMReference self) { return uint8_t(ReadByteField(self, _Clock_clockFlags_fixedOffset_)); }
void SetFlag(RAMReference self, uint8_t flag, bool on) {
  const uint8_t flags = Flags(self);
  // The other flags share this byte, so it is read, changed in one bit and written back whole.
  WriteByteField(self, _Clock_clockFlags_fixedOffset_, on ? flags | flag : flags & ~flag);
}
uint32_t Format(RAMReference self) { return ReadWordField(self, _Clock_clockTimeFormat_fixedOffset_); }
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The current time of the clock's city; the local time without one.
uint32_t CityTime(RAMReference self) {
  const RAMReference city = Clock_City(self);
  // Clock_City may answer a reference whose object is gone, so existence is tested here and not
  // just nil.
  if (!Exists(city)) return LocalTime();
  return uint32_t(ObjectMethod(city.Value(), operation_IndexedTime, Arguments(kNowIndex)));
}

int32_t CityDate(RAMReference self) {
  const RAMReference city = Clock_City(self);
  if (!Exists(city)) return LocalDate();
  return int32_t(uint32_t(ObjectMethod(city.Value(), kCityIndexedDateOperation, Arguments(kNowIndex))));
}

}  // namespace

RAMReference Clock_City(RAMReference self) {
  RAMReference city = ReadReferenceField(self, _Clock_city_fixedOffset_);
  // A city already stored is answered as it stands, without a search and without checking that its
  // object still exists.
  if (!city.IsNil() || !Exists(iCityList)) return city;
  city = RAMReference(uint32_t(ObjectMethod(iCityList.Value(), operation_SearchForMatch, Arguments(self.Value()))));
  // Only a match is stored. A failed search leaves the field nil, so the next call searches again
  // and can find a city added in the meantime.
  if (!city.IsNil()) WriteReferenceField(self, _Clock_city_fixedOffset_, city);
  return city;
}

// Setting nil drops the stored city, and the next Clock_City searches the list again.
void Clock_SetCity(RAMReference self, RAMReference city) {
  WriteReferenceField(self, _Clock_city_fixedOffset_, city);
  ObjectMethod(self.Value(), operation_UpdateLevel);
}

// The start time is written for every clock, but UpdateLevel subtracts it only when the timer flag
// is set. The level itself does not change until the next update.
void Clock_Start(RAMReference self) {
  WriteWordField(self, _Clock_clockData_fixedOffset_, CityTime(self));
  SetFlag(self, kClockIsEnabledBit, true);
}

void Clock_Stop(RAMReference self) {
  // This must come before the flag is cleared: UpdateLevel does nothing on a clock that is not
  // enabled, so in the other order the final time would not reach the level.
  ObjectMethod(self.Value(), operation_UpdateLevel);
  SetFlag(self, kClockIsEnabledBit, false);
}

void Clock_UpdateLevel(RAMReference self) {
  const uint8_t flags = Flags(self);
  if ((flags & kClockIsEnabledBit) == 0) return;
  // The yes-or-no answer is taken from the low byte alone, so the upper bits are masked off.
  if ((ObjectMethod(self.Value(), operation_OnScreen) & 0xFF) == 0) return;
  uint32_t t = 0;
  // The target takes precedence over the timer flag: a time read from a target never has the start
  // time subtracted.
  if (flags & kClockTimeFromTargetBit) {
    const RAMReference target{uint32_t(ObjectMethod(self.Value(), operation_Target))};
    const uint32_t attribute = ReadOperationSelectorField(self, _Control_targetAttribute_fixedOffset_).Value();
    // Without a target or a chosen attribute the old level stays and nothing is redrawn.
    if (!Exists(target) || attribute == 0) return;
    t = Object_IntegerAttribute(target, attribute);
  } else {
    t = CityTime(self);
    // A timer started at 36000000 (ten o'clock in milliseconds) and read at 36090000 gets the
    // level 90000, a minute and a half.
    if (flags & kClockIsTimerBit) t -= ReadWordField(self, _Clock_clockData_fixedOffset_);
  }
  const uint32_t level = ReadWordField(self, _Control_level_fixedOffset_);
  // The last argument chooses the precision of the comparison, 2 when the format shows seconds and
  // 1 when it does not, so a clock showing minutes is not redrawn for each passing second.
  if (!DifferentTimes(t, level, (Format(self) & kClockShowsSeconds) ? 2 : 1)) return;
  ObjectMethod(self.Value(), operation_SetLevel, Arguments(t));
  ObjectMethod(self.Value(), operation_DirtyContent);
}

RAMReference Clock_ValueAsText(RAMReference self, int32_t level) {
  const RAMReference time = TimeAsTextWithFormat(uint32_t(level), Format(self));
  if ((Flags(self) & kClockIncludeDayBit) == 0 || time.IsNil()) return time;
  // The date is the city's current one and does not depend on the level passed in.
  const RAMReference day = DateAsTextWithFormat(CityDate(self), kDayFormat);
  if (day.IsNil()) return time;
  // The joined text is made before its two parts are given back, since their characters are read
  // here. On the earlier returns the time text itself is the answer and so must not be given back.
  const RAMReference text = NewTextOfCharacters(TextCharacters(day) + u" " + TextCharacters(time));
  GiveBack(day);
  GiveBack(time);
  return text;
}

uint32_t Clock_Idle(RAMReference self) {
  ObjectMethod(self.Value(), operation_UpdateLevel);
  // The inherited idle still runs, and its answer is weighed against the clock's own interval so
  // that neither waits longer than it asked to.
  return SoonerIdle(Inherited(self, operation_Idle), (Format(self) & kClockShowsSeconds) ? kSecondsIdle : kMinutesIdle);
}

void Clock_AboutToShow(RAMReference self) {
  Inherited(self, operation_AboutToShow);
  // The next update always redraws.
  if ((Flags(self) & kClockIsTimerBit) == 0) WriteWordField(self, _Control_level_fixedOffset_, 0xFFFFFFFFu);
  ObjectMethod(self.Value(), operation_UpdateLevel);
}

namespace {

using namespace graphics_routines;
using controls_code_words::ClockCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_ValueAsText.Value(), ClockCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Clock_ValueAsText(Ref(s), I(a.words[0])).Value(); }},
    {operation_UpdateLevel.Value(), ClockCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Clock_UpdateLevel(Ref(s)), 0; }},
    {operation_Start.Value(), ClockCode(2), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Clock_Start(Ref(s)), 0; }},
    {operation_Stop.Value(), ClockCode(3), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Clock_Stop(Ref(s)), 0; }},
    {operation_City.Value(), ClockCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Clock_City(Ref(s)).Value(); }},
    {operation_SetCity.Value(), ClockCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Clock_SetCity(Ref(s), Ref(a.words[0])), 0; }},
    {operation_Idle.Value(), ClockCode(6), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Clock_Idle(Ref(s)); }},
    {operation_AboutToShow.Value(), ClockCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Clock_AboutToShow(Ref(s)), 0; }},
};

// Each name must carry the same code as its routine in kOperations, as the code is what ties the
// two tables together.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Clock_ValueAsText", ClockCode(0)}, {"Clock_UpdateLevel", ClockCode(1)}, {"Clock_Start", ClockCode(2)},
    {"Clock_Stop", ClockCode(3)},        {"Clock_City", ClockCode(4)},        {"Clock_SetCity", ClockCode(5)},
    {"Clock_Idle", ClockCode(6)},        {"Clock_AboutToShow", ClockCode(7)},
};

// The entry holds the variable's address and not its value, so a list put there later is seen
// through it.
const ImageIndexical kIndexicals[] = {{"iCityList", &iCityList}};

constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> ClockOperations() { return kOperationMethods; }

void EnterClockRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
