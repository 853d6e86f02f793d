/*
 * Reads the steady clock, which setting the system time does not move, and sleeps through the
 * standard library.
 */
#include "Platform/Host/HostClock.h"

#include <chrono>
#include <thread>

namespace Host {

uint32_t TickCount() {
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  // The cast keeps the low 32 bits: readings 0xFFFFFFF0 and then 0x10 differ by 32 milliseconds in
  // unsigned arithmetic.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SleepMilliseconds(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace Host
