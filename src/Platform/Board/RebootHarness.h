// The host's top level for a system that must survive resets: it runs the
// boot, runs work in the world the boot brought up, and when a warm reset
// (WellKnownReset), a power loss or a reset posted by a reset point ends
// that world, it restarts the board (BoardReset.h: system globals rebuilt,
// RAM kept) and boots again, as often as the boot itself is reset.
//
//     RebootHarness harness([] { BootTheSystem(); });
//     harness.PowerOn();                     // RAM cleared, first boot
//     Board::ArmPowerLoss(12);
//     harness.Run([] { DoPowerSafeWork(); }); // cut off; the next boot finishes it
//
// A boot that keeps ending in a reset is a fault of the system: after the
// boot limit the harness gives up with BootKeepsResetting.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace Board {

// The harness's giving up: the boot ended in a reset as often as its limit.
class BootKeepsResetting : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a piece of software running on the board stopped.
enum class BoardStop : uint8_t { kReturned, kWarmReset, kPowerLoss };

// Runs the software and answers how it stopped; a warm reset posted by a
// reset point while it ran counts as a warm reset when it returns. The board
// is not restarted.
BoardStop RunUntilStopped(const std::function<void()>& software);

class RebootHarness {
 public:
  explicit RebootHarness(std::function<void()> boot, uint32_t bootLimit = 8);

  // Power-on: RAM cleared, then the boot (and the reboots it causes).
  void PowerOn();
  // Runs the work; when it ends the world the board restarts and boots
  // again before this returns. Answers how the work stopped.
  BoardStop Run(const std::function<void()>& work);
  // A warm restart with nothing running: globals rebuilt, RAM kept, boot.
  void Reboot();

  // Boots run since the harness was made (the reboots of a boot included).
  uint32_t BootCount() const { return bootCount_; }

 private:
  void BootUntilUp();

  std::function<void()> boot_;
  uint32_t bootLimit_;
  uint32_t bootCount_ = 0;
};

}  // namespace Board
