/*
 * Tests the cache, the date packing and the timers, each through the interface its ordinary
 * callers use. The cache test runs one set of 100 keys through successive phases, so each phase
 * depends on the state the one before left behind. The timer tests count semaphore accesses
 * against a deadline: a timer that fires allows one more access, and a missing one shows as a
 * timeout. The routines that timers and actors run are named by code words, so
 * InstallUnitTestsFunctionsRoutines has to run before TestTimers.
 */
#include "TestSite/UnitTestsFoundations.h"

#include <array>

#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "Platform/Board/SystemGlobals.h"
#include "TestSite/CachableObject.h"
#include "TestSite/FunctionActor.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/Cache.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "SystemNumbers.h"

namespace {

using test_site_code_words::kUnitTestsFunctionsFirst;
// These code words must agree with the entries of kRoutines below, which tie them to the
// functions.
constexpr CodeWord kTimerTestRelease = kUnitTestsFunctionsFirst + 0;
constexpr CodeWord kTimerTestActorMain = kUnitTestsFunctionsFirst + 1;

// The caller passes the number and the condition text to be reported, so a helper shared by
// several phases can still say which phase failed.
void Check(bool holds, uint32_t line, const char* condition) {
  if (!holds) ReportFailedCheck("UnitTests", line, condition);
}

// --- the cache test --------------------------------------------------------------------------

constexpr uint32_t kEntries = 100;

// The cache's operations go through dispatch, as any caller's would.
void NewEntry(RAMReference cache, RAMReference key, uint32_t subkey, RAMReference value) {
  ObjectMethod(cache.Value(), kNewCacheEntryOperation, Arguments(key.Value(), subkey, value.Value()));
}
RAMReference GetEntry(RAMReference cache, RAMReference key, uint32_t subkey) {
  return RAMReference(uint32_t(ObjectMethod(cache.Value(), kGetCacheEntryOperation, Arguments(key.Value(), subkey))));
}
void ReleaseEntry(RAMReference cache, RAMReference key, uint32_t subkey, RAMReference value) {
  ObjectMethod(cache.Value(), kReleaseCacheEntryOperation, Arguments(key.Value(), subkey, value.Value()));
}

// Each lookup locks its entry, so every one is released again.
void CheckEveryEntryFound(RAMReference cache, const std::array<RAMReference, kEntries>& keys,
                          const std::array<RAMReference, kEntries>& values, uint32_t line) {
  // Entry i is found by key i together with subkey i, the same pair it was added under.
  for (uint32_t i = 0; i < kEntries; ++i) {
    Check(GetEntry(cache, keys[i], i) == values[i], line, "GetCacheEntry(cache, keys[i], i) == cachedObjects[i]");
    ReleaseEntry(cache, keys[i], i, values[i]);
  }
}

}  // namespace

void TestCaches() {
  // The 5 gives the 32 slots as a power of two, 1 << 5 = 32. The 100 entries stay below the
  // capacity of 128, so the test expects to find every one of them.
  NewCacheParameters parameters{5, 128};
  const RAMReference cache = Object_NewTransient(kCacheClass, HostWord(&parameters));
  // The cache is made the purgeable owner before the objects to be cached are created, and stays
  // so until it is destroyed.
  localPurgeableOwner = cache;
  std::array<RAMReference, kEntries> keys;
  std::array<RAMReference, kEntries> values;
  for (uint32_t i = 0; i < kEntries; ++i) {
    keys[i] = Object_NewTransient(kBufferClass, 0);
    values[i] = Object_NewTransient(kCachableObjectClass, 0);
  }
  for (uint32_t i = 0; i < kEntries; ++i) NewEntry(cache, keys[i], i, values[i]);
  CheckEveryEntryFound(cache, keys, values, 862);

  // Finishing a renumbering must lose nothing: the same keys and subkeys have to lead to the same
  // objects as before.
  ObjectMethod(cache.Value(), kFinishRenumberingOperation);
  CheckEveryEntryFound(cache, keys, values, 870);

  // After a clear every lookup must answer nil. Nothing was found, so nothing is released in this
  // loop.
  ObjectMethod(cache.Value(), operation_Clear);
  for (uint32_t i = 0; i < kEntries; ++i)
    Check(GetEntry(cache, keys[i], i).IsNil(), 876, "GetCacheEntry(cache, keys[i], i) == ((Reference)0)");

  // The cache is empty now, so it is filled again with new objects under the old keys, ready for
  // the flushes.
  for (uint32_t i = 0; i < kEntries; ++i) {
    values[i] = Object_NewTransient(kCachableObjectClass, 0);
    NewEntry(cache, keys[i], i, values[i]);
  }
  // Flushing key i must remove its entry and no other. After the flush for i = 2, entries 0 to 2
  // answer nil and 3 to 99 are still found. Looking up all 100 after each flush makes 10,000
  // lookups in total.
  for (uint32_t i = 0; i < kEntries; ++i) {
    ObjectMethod(cache.Value(), kFlushByKeyOperation, Arguments(keys[i].Value()));
    for (uint32_t j = 0; j < kEntries; ++j) {
      const RAMReference object = GetEntry(cache, keys[j], j);
      if (j <= i) {
        Check(object.IsNil(), 889, "object == ((Reference)0)");
      } else {
        Check(object == values[j], 891, "object == cachedObjects[j]");
        // The release undoes the lock of this lookup, so the entry is not still locked by the test
        // when its own key is flushed.
        ReleaseEntry(cache, keys[j], j, values[j]);
      }
    }
  }

  // The cache goes before the keys its entries were added under, and the global is reset so that
  // it does not go on naming a destroyed cache.
  Object_Destroy(cache);
  localPurgeableOwner = nilObject;
  for (const RAMReference key : keys) Object_Destroy(key);
}

// --- the date and time test ------------------------------------------------------------------

void TestDatesAndTimes() {
  // The integers are given as day, month and year. The loop relies on packed dates being
  // consecutive, one number for each day, since it steps by one and stops only on exact equality
  // with the last.
  const int32_t first = PackDate(DateIntegers{1, 1, 1, 0});
  const int32_t last = PackDate(DateIntegers{31, 12, 3000, 0});
  for (int32_t d = first; d != last; ++d) {
    DateIntegers integers;
    UnpackDate(d, integers);
    const int32_t p = PackDate(integers);
    // A mismatch is reported with both values and the loop goes on, so several bad dates give
    // several complaints.
    if (p != d) ReportComplaint("UnitTests", 812, "After unpacking and packing %d, it came out as %d", int(d), int(p));
  }
  struct MonthLength {
    uint32_t month, year, days, line;
    const char* check;
  };
  // The last three rows cover the leap year rule: 1992 divides by 4 and has 29 days in February,
  // 1900 divides by 100 but not by 400 and has 28, and 2000 divides by 400 and has 29.
  static constexpr MonthLength kLengths[] = {
      {1, 1993, 31, 821, "DaysInMonth(1, 1993) == 31"},   {2, 1993, 28, 822, "DaysInMonth(2, 1993) == 28"},
      {3, 1993, 31, 823, "DaysInMonth(3, 1993) == 31"},   {4, 1993, 30, 824, "DaysInMonth(4, 1993) == 30"},
      {5, 1993, 31, 825, "DaysInMonth(5, 1993) == 31"},   {6, 1993, 30, 826, "DaysInMonth(6, 1993) == 30"},
      {7, 1993, 31, 827, "DaysInMonth(7, 1993) == 31"},   {8, 1993, 31, 828, "DaysInMonth(8, 1993) == 31"},
      {9, 1993, 30, 829, "DaysInMonth(9, 1993) == 30"},   {10, 1993, 31, 830, "DaysInMonth(10, 1993) == 31"},
      {11, 1993, 30, 831, "DaysInMonth(11, 1993) == 30"}, {12, 1993, 31, 832, "DaysInMonth(12, 1993) == 31"},
      {2, 1992, 29, 835, "DaysInMonth(2, 1992) == 29"},   {2, 1900, 28, 836, "DaysInMonth(2, 1900) == 28"},
      {2, 2000, 29, 837, "DaysInMonth(2, 2000) == 29"},
  };
  for (const MonthLength& length : kLengths)
    Check((DaysInMonth(length.month, length.year) & 0xFFFF) == length.days, length.line, length.check);
}

// --- the timer test --------------------------------------------------------------------------

namespace {

// A semaphore available once, whose accesses can give up at a deadline.
RAMReference NewBoundedSemaphore() { return Object_NewTransient(kTimeoutSemaphoreClass, 0); }

// Takes the semaphore, or answers false once the virtual clock has passed
// the deadline; any other failure goes on up.
bool AccessBefore(RAMReference semaphore, uint32_t deadline) {
  // Try answers the exception that ended the call, or nil when the access succeeded. Only the
  // semaphore's own timeout becomes false.
  const RAMReference failure =
      Try([&] { ObjectMethod(semaphore.Value(), kAccessUntilOperation, Arguments(deadline)); });
  if (failure.IsNil()) return true;
  if (failure != iSemaphoreTimeout) Fail(failure);
  return false;
}

// Each solo timer's action is handed the semaphore itself (its parameter
// word is 32 bits); it only asks for the release, which is safe at timer
// time.
bool TestTimersSolo() {
  // The delays are not in rising order, so timers started later have to fire before those started
  // earlier.
  static constexpr uint32_t kDelays[] = {5000, 2000, 1000, 100, 25, 15};
  std::array<RAMReference, std::size(kDelays)> timers;
  const RAMReference semaphore = NewBoundedSemaphore();
  // The timers are handed the address of this local vector, and they are destroyed before the
  // function returns.
  const TransitionVector release{kTimerTestRelease, 0};
  for (size_t i = 0; i < timers.size(); ++i) {
    timers[i] = Object_NewTransient(kTimerClass, 0);
    ObjectMethod(timers[i].Value(), kRunInOperation, Arguments(kDelays[i], HostWord(&release), semaphore.Value()));
  }
  const uint32_t deadline = Now() + kSoloTimersBound;
  bool passed = true;
  // This makes seven accesses for six timers: the first takes the semaphore as it was created,
  // available once, and each of the other six needs a release by a timer. The first timeout ends
  // the loop.
  for (size_t i = 0; i <= timers.size() && passed; ++i) passed = AccessBefore(semaphore, deadline);
  // The timers go before the semaphore, so that one still pending after a timeout cannot release a
  // semaphore that is gone.
  for (const RAMReference timer : timers) Object_Destroy(timer);
  Object_Destroy(semaphore);
  return passed;
}

// What one actor needs: the semaphore to release, how long to block, and which bit of the shared
// mask to set when it has finished.
struct ActorRecord {
  RAMReference semaphore;
  uint32_t delay = 0;
  uint32_t index = 0;
  uint32_t* finished = nullptr;
};
constexpr uint32_t kActors = 10;
// The actors' records outlive the test's frame, so that an actor left
// blocked when the wait gave up never writes into a frame that is gone.
TAVEL_SYSTEM_GLOBAL constinit std::array<ActorRecord, kActors> actorRecords;
// Bit k is set by actor k. The mask is cleared at the start of each run, before an actor is
// created.
TAVEL_SYSTEM_GLOBAL constinit uint32_t finishedMask = 0;

// Blocks four times, covering the edge cases as well as the real delay: until a time already
// reached, for the record's delay, for nothing at all, and for a single millisecond.
void TimerTestActorMain(const ActorRecord* record) {
  const RAMReference timer = Object_NewTransient(kTimerClass, 0);
  ObjectMethod(timer.Value(), kBlockUntilOperation, Arguments(Now()));
  ObjectMethod(timer.Value(), kBlockForOperation, Arguments(record->delay));
  ObjectMethod(timer.Value(), kBlockForOperation, Arguments(0u));
  ObjectMethod(timer.Value(), kBlockForOperation, Arguments(1u));
  Object_Destroy(timer);
  *record->finished |= 1u << record->index;
  // The release follows the setting of the bit, so by the time the test has been let through for
  // this actor, its bit is in the mask.
  Semaphore_ReleaseSoon(record->semaphore);
}

bool TestTimersWithActors() {
  const RAMReference semaphore = NewBoundedSemaphore();
  finishedMask = 0;
  std::array<RAMReference, kActors> actors;
  for (uint32_t k = 0; k < kActors; ++k) {
    // The delays halve from 512 for actor 0 to 1 for actor 9, so the actors created last are due
    // first. The wait's bound of 5120 is ten times the longest.
    actorRecords[k] = {semaphore, 512u >> k, k, &finishedMask};
    actors[k] = NewFunctionActor(kTimerTestActorMain, HostWord(&actorRecords[k]));
  }
  const uint32_t deadline = Now() + kActorTimersBound;
  bool passed = true;
  // As in the solo test there is one access more than there are releases to wait for: eleven
  // accesses for ten actors.
  for (uint32_t i = 0; i <= kActors && passed; ++i) passed = AccessBefore(semaphore, deadline);
  // An actor still waiting for its timer would release a semaphore that is
  // gone: it ends with the test.
  for (const RAMReference actor : actors)
    if (ActorExists(actor) && Actor(actor).Status() != kDead) Actor_DestroyActor(actor);
  Object_Destroy(semaphore);
  // Counting accesses shows that enough releases came; the mask shows that each actor got to its
  // end. With ten actors the full mask is (1 << 10) - 1 = 1023.
  return passed && finishedMask == (1u << kActors) - 1;
}

}  // namespace

void TestTimers() {
  // Both tests run before either result is checked, so a failure with the solo timers does not
  // keep the actors from being tried.
  const bool passedTimersSolo = TestTimersSolo();
  const bool passedTimersWithActors = TestTimersWithActors();
  Check(passedTimersWithActors, 1024, "passedTimersWithActors");
  Check(passedTimersSolo, 1025, "passedTimersSolo");
}

namespace {

using namespace native_routine_table;

const Routine kRoutines[] = {
    // A timer calls its function with its parameter word as the receiver;
    // 0 answered: the timer does not run again.
    {kTimerTestRelease, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Semaphore_ReleaseSoon(Ref(s)), 0; }},
    {kTimerTestActorMain,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The record's address, given to NewFunctionActor as a host word, arrives as the first
       // argument word.
       return TimerTestActorMain(HostPointer<const ActorRecord*>(a.words[0])), 0;
     }},
};
const RoutineName kRoutineNames[] = {
    {"UnitTests_TimerTestRelease", kTimerTestRelease},
    {"UnitTests_TimerTestActorMain", kTimerTestActorMain},
};

}  // namespace

void InstallUnitTestsFunctionsRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
