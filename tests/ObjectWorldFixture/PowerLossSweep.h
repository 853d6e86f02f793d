// Cuts a piece of work off at each of its stores in turn, to test that what
// survives a power loss at any point is consistent.
//
// `prepare` sets the starting state (it runs before every run and its stores
// are not cut); `work` is run once to count its stores, then once for each n
// from 0 to that count with the power failing after n stores; `check` is
// told n and whether the work finished, and looks at what survived. From the
// loss on no store of the work reaches memory; the power is back for
// `check`, and a check of the system that fails while `check` runs (a
// failed check in the debug log, however the log was cleared since) fails
// the sweep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Board/Address.h"

// Under the sanitizers a cut of long work costs several times what it
// costs elsewhere: the sweeps of the whole boot (cold, warm and full) and
// of the restarted commit's reboot cut there at every kLongSweepStride-th
// store (a fixed, evenly spread subset), and at every store in the other
// configurations.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr uint32_t kLongSweepStride = 10;
#else
inline constexpr uint32_t kLongSweepStride = 1;
#endif

void SweepPowerLosses(const std::function<void()>& prepare, const std::function<void()>& work,
                      const std::function<void(uint64_t storesMade, bool finished)>& check);

// The system's failed checks from its making on. A sweep makes one when the
// power comes back after a cut, then reboots and checks what survived, then
// expects none: a boot after a cut that fails a check of the system is a
// fault even where the state it leaves looks right.
class FailedChecksSince {
 public:
  FailedChecksSince();
  // The failed checks since, one a line ("" when none).
  std::string Reported() const;
  // Adds a test failure listing them, headed by `what`.
  void ExpectNone(const std::string& what = "after the reboot") const;

 private:
  size_t mark_;
};

// The bytes of low memory, the system globals block (but the fastened-object
// stack, which every walk of a cluster writes and every boot empties) and the
// committed main RAM outside [begin, begin + length), kept when made: what a
// piece of work confined to one heap must leave as it was, whatever survived
// the loss.
class SimulatedBytesOutside {
 public:
  SimulatedBytesOutside(Address begin, uint32_t length);
  // Whether every byte kept still reads as it did.
  bool Unchanged() const;

 private:
  std::vector<std::pair<Address, uint32_t>> ranges_;
  std::vector<std::byte> bytes_;
};
