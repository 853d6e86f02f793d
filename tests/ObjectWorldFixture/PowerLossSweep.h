// Cuts a piece of work off at each of its stores in turn, to test that what
// survives a power loss at any point is consistent.
//
// `prepare` sets the starting state (it runs before every run and its stores
// are not cut); `work` is run once to count its stores, then once for each n
// from 0 to that count with the power failing after n stores; `check` is
// told n and whether the work finished, and looks at what survived.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Platform/Board/Address.h"

void SweepPowerLosses(const std::function<void()>& prepare, const std::function<void()>& work,
                      const std::function<void(uint64_t storesMade, bool finished)>& check);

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
