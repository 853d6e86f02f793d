#include "ObjectWorldFixture/PowerLossSweep.h"

#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/StoreHook.h"

void SweepPowerLosses(const std::function<void()>& prepare, const std::function<void()>& work,
                      const std::function<void(uint64_t storesMade, bool finished)>& check) {
  prepare();
  Board::StartCountingStores();
  work();
  uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  for (uint64_t n = 0; n <= total; ++n) {
    prepare();
    Board::ResetProcessorMode();
    Board::ArmPowerLoss(n);
    bool finished = true;
    try {
      work();
    } catch (const Board::PowerLoss&) {
      finished = false;
    }
    Board::DisarmPowerLoss();
    Board::ResetProcessorMode();
    check(n, finished);
  }
}
