// Cuts a piece of work off at each of its stores in turn, to test that what
// survives a power loss at any point is consistent.
//
// `prepare` sets the starting state (it runs before every run and its stores
// are not cut); `work` is run once to count its stores, then once for each n
// from 0 to that count with the power failing after n stores; `check` is
// told n and whether the work finished, and looks at what survived.
#pragma once

#include <cstdint>
#include <functional>

void SweepPowerLosses(const std::function<void()>& prepare, const std::function<void()>& work,
                      const std::function<void(uint64_t storesMade, bool finished)>& check);
