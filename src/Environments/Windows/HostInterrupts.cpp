/*
 * Keeps a linked list of periodic functions and counts them down on a timer thread, or on a
 * main-loop timer when no thread can be had. AddHostTimer starts the ticking with the first entry,
 * and RemoveHostTimer stops it with the last. The recursive timer section guards the list between
 * threads, while the mask count turns away a tick on a thread that already holds the section. The
 * two kernel sections are separate locks, which the board code reaches through a hook.
 */
#include "Environments/Windows/HostInterrupts.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Platform/Board/HostSections.h"
#include "Platform/Host/HostClock.h"
#include "Underpinnings/Debugging/DebugLog.h"

// Both counts are in ticks, not milliseconds: countdown falls by one a tick, and at 0 the function
// runs and countdown starts again from reload.
struct HostTimerEntry {
  HostTimerEntry* next = nullptr;
  HostTimerEntry* previous = nullptr;
  uint32_t reload = 1;
  uint32_t countdown = 1;
  HostTimerFunction function = nullptr;
};

namespace {

constexpr uint32_t kShortestPeriod = 55;
constexpr uint32_t kHostMinimumPeriod = 1;

// Host state: the timer thread is the host's, not the system's.
std::recursive_mutex gTimerSection;
// Recursive: a kernel section may open inside another of its kind.
std::recursive_mutex gRunQueueSection;
std::recursive_mutex gPendingSemaphoreSection;
HostTimerEntry* gHead = nullptr;
uint32_t gPeriod = 0;
int32_t gMaskCount = 0;
bool gThreadRefused = false;
Host::EventLoop* gLoop = nullptr;
uint32_t gFallbackId = 0;

// The timer thread: ticks every two periods until its run is over. Each
// start is a new run, so that a thread left to end by itself (its handler
// removed the last entry) never takes a later run's place.
std::thread gThread;
std::mutex gThreadMutex;
std::condition_variable gThreadWake;
uint64_t gThreadRun = 0;

void TimerThread(uint32_t milliseconds, uint64_t run) {
  auto next = std::chrono::steady_clock::now();
  std::unique_lock lock(gThreadMutex);
  for (;;) {
    // The deadline advances from the previous deadline, not from the present time, so the time
    // handlers take does not add up as drift.
    next += std::chrono::milliseconds(milliseconds);
    if (gThreadWake.wait_until(lock, next, [run] { return gThreadRun != run; })) return;
    // The mutex must be free during the tick: a handler that removes the last entry reaches
    // StopTimer on this same thread, which locks it again.
    lock.unlock();
    HostTimerTick();
    lock.lock();
    if (gThreadRun != run) return;
  }
}

void StartTimer() {
  if (!gThreadRefused) {
    try {
      uint64_t run;
      {
        std::lock_guard lock(gThreadMutex);
        // The number is taken before the thread exists, so the thread starts with the run that is
        // current.
        run = ++gThreadRun;
      }
      gThread = std::thread(TimerThread, 2 * gPeriod, run);
      return;
    } catch (const std::system_error&) {
    }
  }
  // Reached when the thread is refused, by the flag or by the host; the loop's timer then runs at
  // 2 × 55 = 110 ms.
  gPeriod = kShortestPeriod;
  if (gLoop) gFallbackId = gLoop->SetTimer(2 * kShortestPeriod);
}

// Called with the timer section held. A handler that removes the last entry
// runs on the thread itself, which then only detaches from it.
void StopTimer() {
  if (gThread.joinable()) {
    {
      std::lock_guard lock(gThreadMutex);
      // Changed under the mutex so that the thread cannot miss the wake between testing the run
      // and going to sleep.
      ++gThreadRun;
    }
    gThreadWake.notify_all();
    // A thread cannot join itself. Once detached, it sees the new run number after its tick and
    // returns.
    if (gThread.get_id() == std::this_thread::get_id())
      gThread.detach();
    else {
      // The thread may be waiting for the section this thread holds.
      gTimerSection.unlock();
      gThread.join();
      gTimerSection.lock();
    }
  }
  if (gFallbackId != 0 && gLoop) gLoop->KillTimer(gFallbackId);
  gFallbackId = 0;
}

bool TimerRuns() { return gThread.joinable() || gFallbackId != 0; }

void TakeKernelSection(Board::HostSection section, bool enter) {
  switch (section) {
    case Board::HostSection::kRunQueue: enter ? EnterRunQueueSection() : LeaveRunQueueSection(); break;
    case Board::HostSection::kPendingSemaphores:
      enter ? EnterPendingSemaphoreSection() : LeavePendingSemaphoreSection();
      break;
    case Board::HostSection::kNone: break;
  }
}

}  // namespace

HostTimerEntry* AddHostTimer(uint32_t intervalMilliseconds, HostTimerFunction function) {
  std::lock_guard section(gTimerSection);
  ++gMaskCount;
  if (!gHead && !TimerRuns()) {
    if (gPeriod == 0) gPeriod = std::max(kHostMinimumPeriod, kShortestPeriod);
    StartTimer();
  }
  // Rounds to the nearest number of ticks. With a period of 55, 1000 ms gives 1055 / 110 = 9
  // ticks, or 990 ms; 50 ms gives 0, raised to 1.
  const uint32_t ticks = std::max<uint32_t>(1, (intervalMilliseconds + gPeriod) / (2 * gPeriod));
  auto* entry = new HostTimerEntry{gHead, nullptr, ticks, ticks, function};
  if (gHead) gHead->previous = entry;
  gHead = entry;
  --gMaskCount;
  return entry;
}

void RemoveHostTimer(HostTimerEntry* entry) {
  std::lock_guard section(gTimerSection);
  ++gMaskCount;
  if (entry == kAllHostTimers) {
    while (gHead) {
      HostTimerEntry* next = gHead->next;
      delete gHead;
      gHead = next;
    }
  } else if (entry) {
    if (entry->previous) entry->previous->next = entry->next;
    else gHead = entry->next;
    if (entry->next) entry->next->previous = entry->previous;
    delete entry;
  }
  if (!gHead && TimerRuns()) StopTimer();
  --gMaskCount;
}

void HostTimerTick() {
  // A tick never waits for the section, so it cannot hold up the thread that is changing the list.
  std::unique_lock section(gTimerSection, std::try_to_lock);
  // The section is recursive, so a nested tick on the owning thread gets the lock; the count is
  // what stops it.
  if (!section.owns_lock() || gMaskCount != 0) return;
  ++gMaskCount;
  for (HostTimerEntry* entry = gHead; entry;) {
    // Read before the call, since a handler may remove its own entry and so delete it.
    HostTimerEntry* next = entry->next;
    if (entry->countdown != 0) --entry->countdown;
    if (entry->countdown == 0) {
      // Reloaded before the call for the same reason: afterwards the entry may be gone.
      entry->countdown = entry->reload;
      entry->function();
      // A handler must leave the mask count as it found it, with only this tick's own raise.
      TAVEL_CHECK(gMaskCount == 1);
    }
    entry = next;
  }
  --gMaskCount;
}

void RaiseHostTimerMask() {
  std::lock_guard section(gTimerSection);
  ++gMaskCount;
}

void LowerHostTimerMask() {
  std::lock_guard section(gTimerSection);
  --gMaskCount;
}

int32_t HostTimerMaskCount() {
  std::lock_guard section(gTimerSection);
  return gMaskCount;
}

uint32_t HostTimerPeriod() { return gPeriod; }
uint32_t HostTimerReload(const HostTimerEntry* entry) { return entry ? entry->reload : 0; }

bool HostTimerThreadRunning() {
  std::lock_guard section(gTimerSection);
  return gThread.joinable();
}

void SetHostTimerLoop(Host::EventLoop* loop) { gLoop = loop; }
uint32_t HostTimerFallbackId() { return gFallbackId; }
void SetHostTimerThreadRefused(bool refused) { gThreadRefused = refused; }

void InitHostCriticalSections() { Board::SetHostSectionHook(&TakeKernelSection); }
void CloseHostCriticalSections() { Board::SetHostSectionHook(nullptr); }
void EnterRunQueueSection() { gRunQueueSection.lock(); }
void LeaveRunQueueSection() { gRunQueueSection.unlock(); }
void EnterPendingSemaphoreSection() { gPendingSemaphoreSection.lock(); }
void LeavePendingSemaphoreSection() { gPendingSemaphoreSection.unlock(); }

uint32_t HostTickCount() { return Host::TickCount(); }

void ResetHostTimers() {
  RemoveHostTimer(kAllHostTimers);
  std::lock_guard section(gTimerSection);
  // A period of 0 makes the next first AddHostTimer choose it again.
  gPeriod = 0;
  gMaskCount = 0;
  gThreadRefused = false;
}
