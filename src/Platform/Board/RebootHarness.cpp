/*
 * Sorts the ways software can stop (a thrown reset or power loss, a posted reset, a plain return)
 * into one BoardStop value, and restarts and boots until a boot returns with no reset. PowerOn,
 * Reboot and a Run whose work was stopped finish in that boot loop.
 */
#include "Platform/Board/RebootHarness.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "Platform/Board/BoardReset.h"
#include "Platform/Board/ResetPoint.h"
#include "Platform/Board/StoreHook.h"

namespace Board {

namespace {

// A loss that came due while another exception unwound turned the power off
// without being thrown: whatever the software did after it, it stopped there.
bool PowerIsOff() {
#if TAVEL_BOARD_HARNESS
  return PowerLost();
#else
  return false;
#endif
}

}  // namespace

BoardStop RunUntilStopped(const std::function<void()>& software) {
  try {
    software();
  } catch (const WarmReset&) {
    return PowerIsOff() ? BoardStop::kPowerLoss : BoardStop::kWarmReset;
  } catch (const PowerLoss&) {
    return BoardStop::kPowerLoss;
  } catch (...) {
    if (PowerIsOff()) return BoardStop::kPowerLoss;
    // Any other exception goes on to the caller, so Run neither restarts the board nor boots after
    // it.
    throw;
  }
  if (PowerIsOff()) return BoardStop::kPowerLoss;
  if (WarmResetPosted()) return BoardStop::kWarmReset;
  return BoardStop::kReturned;
}

RebootHarness::RebootHarness(std::function<void()> boot, uint32_t bootLimit)
    : boot_(std::move(boot)), bootLimit_(bootLimit) {}

void RebootHarness::PowerOn() {
  PowerOnBoard();
  BootUntilUp();
}

BoardStop RebootHarness::Run(const std::function<void()>& work) {
  BoardStop stop = RunUntilStopped(work);
  if (stop != BoardStop::kReturned) Reboot();
  return stop;
}

void RebootHarness::Reboot() {
  RestartBoard();
  BootUntilUp();
}

void RebootHarness::BootUntilUp() {
  for (uint32_t attempt = 0;; ++attempt) {
    // Tested before the boot, so a limit of 8 runs eight boots and throws instead of a ninth; a
    // limit of 0 throws without booting.
    if (attempt == bootLimit_)
      throw BootKeepsResetting("the boot ended in a reset " + std::to_string(bootLimit_) + " times in a row");
    ++bootCount_;
    if (RunUntilStopped(boot_) == BoardStop::kReturned) return;
    RestartBoard();
  }
}

}  // namespace Board
