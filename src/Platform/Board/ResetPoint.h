// Named reset points: places in long work where a test (or the simulator's
// debug menu) can force a warm reset, to prove that the work resumes or is
// undone correctly after it.
//
// A point carries a countdown. Each pass decrements a non-zero count; when it
// reaches 0 the point posts a warm reset. The reset is not made at the point:
// the work in progress runs on until control returns to the host, which takes
// the posted reset (TakePostedWarmReset) and reboots. So a point armed with 3
// posts its reset at its third pass.
//
// Points live for the whole process and keep their counts across simulated
// restarts; the list of points is kept in name order (case ignored), a point
// whose name equals an earlier one's going in front of it. Passes count in
// the simulator build and under the board harness; in the device build
// passing a point does nothing.
#pragma once

#include <cstdint>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/StoreHook.h"

class ResetPoint {
 public:
  constexpr ResetPoint() = default;
  ResetPoint(const ResetPoint&) = delete;
  ResetPoint& operator=(const ResetPoint&) = delete;

  // Names the point and links it into the list; the count is left alone.
  void Register(const char* name);
  // Registers the point unless it is already the one FindResetPoint(name)
  // answers. The answer is kept until the list next changes, so a point
  // looked up at every pass of long work costs no walk of the names.
  void RegisterUnlessFound(const char* name);

  void Pass() {
#if TAVEL_BOARD_HARNESS
    if (count_ != 0) CountDown();
#else
    if constexpr (kSimulatorBuild) {
      if (count_ != 0) CountDown();
    }
#endif
  }

  uint32_t Count() const { return count_; }
  void SetCount(uint32_t count) { count_ = count; }
  void Arm() { count_ = 1; }
  const char* Name() const { return name_; }

  // Walks the list in order.
  ResetPoint* Next() const { return next_; }
  static ResetPoint* First();
  // Forgets every registered point (their counts stay).
  static void EmptyList();
  // Moves on whenever the list changes.
  static uint64_t ListVersion();

 private:
  void CountDown();

  const char* name_ = nullptr;
  uint32_t count_ = 0;
  ResetPoint* next_ = nullptr;
  // The list's version at which this point was last found by its name (0:
  // never; the list starts at version 1).
  uint64_t foundAtVersion_ = 0;
};

// The first point in list order with exactly this name, or nullptr.
ResetPoint* FindResetPoint(const char* name);
// The n-th point counting from 1; nullptr for 0 or past the end.
ResetPoint* NthResetPoint(uint32_t n);
// Calls function(point, argument) for every point in list order.
void EachResetPoint(void (*function)(ResetPoint*, void*), void* argument);
// Both do nothing for a name that no point has.
void ArmResetPoint(const char* name);
void SetResetPointCount(const char* name, uint32_t count);

namespace Board {

// A warm reset posted by a reset point and not yet taken by the host.
bool WarmResetPosted();
// Called when a point posts its reset (nullptr: nothing), so that a host
// running the system outside a reboot harness can ask for the restart.
using ResetPostedHook = void (*)();
void SetResetPostedHook(ResetPostedHook hook);
// Takes the posted reset: answers the name of the point that posted it (or
// nullptr when none is posted) and clears it.
const char* TakePostedWarmReset();

}  // namespace Board
