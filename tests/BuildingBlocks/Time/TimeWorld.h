// Test support: a cluster world with the time module's classes entered
// (Time, GregorianCalendar) and its intrinsics, a formatter stand-in that
// answers only its first day of the week, the exception that warnings
// raise, and the clock and vault reset. The world's globals are cleared
// when it ends.
#pragma once

#include <vector>

#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "BuildingBlocks/Time/Time.h"
#include "BuildingBlocks/Time/TimedEvents.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The time classes entered in a world.
class TimeClasses {
 public:
  static constexpr ClassNumber kExceptionClass{600};
  static constexpr ClassNumber kWeekFormatterClass{1384};  // answers firstDay
  static inline uint32_t firstDay = 1;

  explicit TimeClasses(ClusterWorld& world) : world(world) {
    InstallTimeRoutines();
    InstallGregorianCalendarRoutines();
    InstallDateTimeRoutines();
    EnterDateTimeIntrinsics(IntrinsicList());
    DefineClass(kTimeClass, TimeOperations(), kTimeFixedWords);
    DefineClass(kGregorianCalendarClass, GregorianCalendarOperations(), 0);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4610), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return firstDay;
    });
    world.classes.DefineClass(kWeekFormatterClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(kFirstDayOfFormattedWeekOperation.Value(), SystemCode(4610))}});
    world.SetFixedWords(kWeekFormatterClass, 0);
    world.classes.DefineClass(kExceptionClass, {.precedence = {1}});
    if (gCurrentCluster.IsNil()) gCurrentCluster = transientCluster = world.NewCluster();
    iCannotUseParameters = world.classes.World().NewObject(kExceptionClass, 8);
    iDefaultCalendar = Object_New(kGregorianCalendarClass, 0);
    TheVault().SetDebuggingFlags(0);
  }
  ~TimeClasses() { TheVault().SetDebuggingFlags(0); }

  void DefineClass(ClassNumber number, std::span<const SystemMethod> methods, uint32_t words) {
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : methods) operations.push_back(m.Entry());
    world.classes.DefineClass(number, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(number, words);
  }
  // The offset object, holding the offset.
  void BindOffset(int64_t offset = 0) {
    iCurrentTimeDateOffset = NewTimeNear(nilObject, int32_t(uint64_t(offset) >> 32), uint32_t(offset));
  }
  void UseWeekFormatter(uint32_t first) {
    firstDay = first;
    iDefaultDateTimeFormatter = Object_New(kWeekFormatterClass, 0);
  }
  static int32_t Pack(uint32_t day, uint32_t month, uint32_t year) {
    DateIntegers date{day, month, year, 0};
    return int32_t(uint32_t(Intrinsic(kPackDateIntrinsic, ArgumentWord(&date))));
  }
  static DateIntegers Unpack(int32_t date) {
    DateIntegers out{99, 99, 99, 99};
    Intrinsic(kUnpackDateIntrinsic, uint32_t(date), Arguments(&out));
    return out;
  }

  ClusterWorld& world;
};

// The timed events' classes (and the timer's size) entered in a world.
inline void EnterTimedEventClasses(ClusterWorld& world) {
  InstallTimedEventRoutines();
  world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
  auto define = [&](ClassNumber number, std::vector<uint32_t> precedence, std::span<const SystemMethod> methods,
                    std::span<const SystemMethod> classMethods, uint32_t words) {
    std::vector<MethodEntry> operations, classOperations;
    for (const SystemMethod& m : methods) operations.push_back(m.Entry());
    for (const SystemMethod& m : classMethods) classOperations.push_back(m.Entry());
    world.classes.DefineClass(number,
                              {.precedence = precedence, .operations = operations, .classOperations = classOperations});
    world.SetFixedWords(number, words);
  };
  define(kHasTimedActionClass, {1}, {}, {}, 0);
  define(kTimedEventClass, {kHasTimedActionClass.Value(), 1}, TimedEventOperations(), {}, kTimedEventFixedWords);
  define(kPeriodicEventClass, {kTimedEventClass.Value(), kHasTimedActionClass.Value(), 1}, PeriodicEventOperations(), {},
         kPeriodicEventFixedWords);
  // A sorted object list (SortedList, ObjectList and the list mixins).
  define(kTimedEventListClass, {143, 20, 81, 65, 486, 1}, TimedEventListOperations(), TimedEventListClassOperations(),
         kTimedEventListFixedWords);
}

// A cluster world of its own (made first, as the base before the classes)
// with the time classes.
struct OwnClusterWorld {
  ClusterWorld ownWorld;
};
class TimeWorld : private OwnClusterWorld, public TimeClasses {
 protected:
  TimeWorld() : TimeClasses(ownWorld) { Board::ResetClock(); }
};
