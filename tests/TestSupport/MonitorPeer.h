// The boot monitor at the far end of a serial line, as an end-to-end test of
// a desktop program sees it: the bytes it received and when, what it
// programmed into flash, how the device was left, and every point where the
// program broke the monitor's dialogue.
//
// ScriptedMonitor is one such peer; the real boot monitor, run on the same
// pseudo-terminal, can take its place behind this interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct FlashWrite {
  uint32_t address = 0;
  std::vector<uint8_t> bytes;
};

enum class DeviceEnd { Monitor, Running, Rebooting };

class MonitorPeer {
 public:
  virtual ~MonitorPeer() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;  // the results below are valid once stopped

  virtual const std::string& Received() const = 0;      // every byte the device got, in order
  virtual long long ArrivalMs(size_t offset) const = 0;  // when byte `offset` arrived, ms after Start
  virtual const std::vector<FlashWrite>& Flashed() const = 0;
  virtual DeviceEnd Ending() const = 0;
  // True when the monitor went back to the interrupted system by itself
  // because nobody claimed it with "realbreak" in time.
  virtual bool ResumedByItself() const = 0;
  // Departures from the dialogue: unknown or malformed commands, commands at
  // the wrong line speed, fast-load frames sent too early.
  virtual const std::vector<std::string>& Violations() const = 0;
};

}  // namespace testsupport
