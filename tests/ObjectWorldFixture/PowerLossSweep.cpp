#include "ObjectWorldFixture/PowerLossSweep.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/StoreHook.h"
#include "Underpinnings/Debugging/DebugLog.h"

FailedChecksSince::FailedChecksSince() : mark_(FailedChecksReported().size()) {}

std::string FailedChecksSince::Reported() const {
  const std::vector<std::string>& checks = FailedChecksReported();
  std::string text;
  for (size_t i = mark_; i < checks.size(); ++i) text += checks[i] + "\n";
  return text;
}

void FailedChecksSince::ExpectNone(const std::string& what) const {
  const std::string reported = Reported();
  EXPECT_TRUE(reported.empty()) << "failed checks " << what << ":\n" << reported;
}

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
    } catch (...) {
      // A loss met while another failure unwound is not thrown: that failure
      // arrives, with the power off.
      if (!Board::PowerLost()) throw;
    }
    if (Board::PowerLost()) finished = false;
    Board::DisarmPowerLoss();
    Board::ResetProcessorMode();
    const FailedChecksSince checks;
    check(n, finished);
    checks.ExpectNone("after the cut at store " + std::to_string(n) + " of " + std::to_string(total));
  }
}
