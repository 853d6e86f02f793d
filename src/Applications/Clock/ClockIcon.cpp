/*
 * Keeps the time a clock icon shows in a field and draws the face from that field alone.
 * UpdateTime, called on showing and on each idle, asks for the city's time, and when it differs
 * enough from the field stores it and dirties the face. Hiding clears the field, and the city
 * reference decides whose time is asked.
 */
#include "Applications/Clock/ClockIcon.h"

#include "Applications/Clock/City.h"
#include "Applications/Clock/ClockAsking.h"
#include "Applications/Clock/ClockCodeWords.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Controls/ClockFace.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "ClockIcon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kClockIconClass == ClockIcon_);

namespace {

using namespace clock_asking;

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kClockIconClass, self.Value(), operation, arguments));
}

RAMReference CityOf(RAMReference self) { return ReadReferenceField(self, _ClockIcon_city_fixedOffset_); }

// The city's time of day now; the local time without a city.
uint32_t CityTime(RAMReference self) {
  const RAMReference city = CityOf(self);
  if (!Exists(city)) return LocalTime();
  return Send(city, operation_IndexedTime, Arguments(0u));
}

}  // namespace

uint32_t ClockIcon_Millisecs(RAMReference self) { return ReadWordField(self, _ClockIcon_millisecs_fixedOffset_); }

// The new time is stored before the face is dirtied, since Draw reads the field and not the clock.
// With 36000000 stored (10:00:00) and a city time of 36030000 (10:00:30), precision 1 finds no
// difference and precision 2 does.
bool ClockIcon_UpdateTime(RAMReference self, uint32_t precision) {
  const uint32_t t = CityTime(self);
  if (!DifferentTimes(ClockIcon_Millisecs(self), t, precision)) return false;
  WriteWordField(self, _ClockIcon_millisecs_fixedOffset_, t);
  Box face{};
  ClockFace_FaceBox(self, &face);
  Send(self, operation_DirtyBox, Arguments(HostWord(&face)));
  return true;
}

// A missing destination settles the answer before the inherited test is asked; of that test's
// answer only the low byte counts.
bool ClockIcon_Untouchable(RAMReference self) {
  const RAMReference destination(Send(self, operation_Destination));
  if (!Exists(destination)) return true;
  return (Inherited(self, operation_Untouchable) & 0xFF) != 0;
}

namespace {

using namespace native_routine_table;
using clock_code_words::ContactMethod;

// In slot order.
const ContactMethod kMethods[] = {
    {operation_Untouchable.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ClockIcon_Untouchable(Ref(s)) ? 1 : 0; },
     "ClockIcon_Untouchable"},
    {operation_AboutToHide.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteWordField(Ref(s), _ClockIcon_millisecs_fixedOffset_, 0);
       return Inherited(Ref(s), operation_AboutToHide, a);
     },
     "ClockIcon_AboutToHide"},
    {operation_City.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CityOf(Ref(s)).Value(); },
     "ClockIcon_City"},
    {operation_SetCity.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the reference changes here; the face follows at the next showing or idle that finds
       // a different time.
       WriteReferenceField(Ref(s), _ClockIcon_city_fixedOffset_, Ref(a.words[0]));
       return 0;
     },
     "ClockIcon_SetCity"},
    {operation_Draw.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Inherited(Ref(s), operation_Draw, a);
       ClockFace_DrawClockFace(Ref(s), ClockIcon_Millisecs(Ref(s)));
       return 0;
     },
     "ClockIcon_Draw"},
    {operation_Idle.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Compared down to the minute, so further idles within the same minute dirty nothing.
       ClockIcon_UpdateTime(Ref(s), 1);
       return SoonerIdle(Inherited(Ref(s), operation_Idle, a), kClockIconIdle);
     },
     "ClockIcon_Idle"},
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The time is taken before the inherited showing, so that the icon does not go into it with
       // the 0 that hiding left.
       ClockIcon_UpdateTime(Ref(s), 2);
       return Inherited(Ref(s), operation_AboutToShow, a);
     },
     "ClockIcon_AboutToShow"},
};

}  // namespace

std::span<const SystemMethod> ClockIconOperations() {
  static constexpr auto entries = clock_code_words::MethodEntries(kMethods, clock_code_words::kClockIconFirst);
  return entries;
}

void InstallClockIconRoutines() { clock_code_words::InstallMethods(kMethods, clock_code_words::kClockIconFirst); }
