// Interrupt-level work made to arrive at one interrupt point of a run. The
// board's observer (Platform/Board/InterruptPoints.h) counts the points, and
// at the chosen one raises the software-low request; the exception server's
// dispatcher takes it at that point, or at the first one after where Status
// admits it, and serves it through its table as the system's handlers are
// served. Nothing else changes: the clock's alarm is taken as without the
// test, and a doze counts the interrupts it delivered as always. A first run
// with no point chosen counts the points; then one run per point.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/ExceptionServerOstra.h"
#include "Platform/Board/InterruptPoints.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace point_interrupt {

inline constexpr CodeWord kPointWorkCode = SystemCode(4272);

struct PointState {
  uint32_t at = 0;  // 0: count only
  uint32_t seen = 0;
  bool raised = false;
  bool ran = false;
  std::function<void()> work;
};
inline PointState& State() {
  static PointState state;
  return state;
}

inline void ObservePoint() {
  PointState& state = State();
  if (++state.seen != state.at || state.raised) return;
  state.raised = true;
  ExceptionServer::SetSWLowInterrupt();
}

inline ArgumentWord ServePoint(ArgumentWord, const ArgumentWords&, uint32_t) {
  PointState& state = State();
  if (state.ran) return 0;
  state.ran = true;
  if (state.work) state.work();
  return 0;
}

// Declare it after the world: it goes first, taking its handler and the
// observer with it.
class PointInterrupt {
 public:
  PointInterrupt() {
    State() = {};
    NativeCodeTable::RegisterSystemRoutine(kPointWorkCode, &ServePoint);
    ExceptionServer::InstallHardwareExceptionVectors();
    ExceptionServer::RegisterSWIntHandler(ExceptionServer::kSoftwareLowInterrupt, kPointWorkCode, 0);
    Board::SetInterruptPointObserver(&ObservePoint);
  }
  ~PointInterrupt() {
    Board::SetInterruptPointObserver(nullptr);
    ExceptionServer::UnregisterSWIntHandler(ExceptionServer::kSoftwareLowInterrupt);
    State() = {};
  }
  PointInterrupt(const PointInterrupt&) = delete;
  PointInterrupt& operator=(const PointInterrupt&) = delete;

  // Before a run: the work for point `at`, counting from here (0: none).
  static void Arm(uint32_t at, std::function<void()> work) {
    State() = {};
    State().at = at;
    State().work = std::move(work);
  }
  static uint32_t Points() { return State().seen; }
  static bool Raised() { return State().raised; }
  static bool Ran() { return State().ran; }
};

}  // namespace point_interrupt
