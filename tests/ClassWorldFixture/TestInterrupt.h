// A test's own handler at one entry of the exception server's table, run
// the way every source runs: its bit latched in the controller, taken at an
// interrupt point through the dispatcher. The handler's bit is acknowledged
// before the handler runs, as the system's handlers do. The entry gets its
// initial handler back when the test's handler goes.
#pragma once

#include <cstdint>
#include <functional>

#include "Hardware/Basics/ExceptionServer.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/Processor.h"

class TestInterrupt {
 public:
  using Handler = std::function<void(uint32_t parameter)>;

  TestInterrupt(uint32_t entry, Handler handler, uint32_t parameter = 0);
  ~TestInterrupt();
  TestInterrupt(const TestInterrupt&) = delete;
  TestInterrupt& operator=(const TestInterrupt&) = delete;

  // Latches the entry's source and enables it: the store to the enable
  // register is an interrupt point, where it is taken unless interrupts
  // are masked (then at the next point).
  void Raise();
  uint32_t Runs() const;

 private:
  uint32_t entry_;
  ExceptionServer::VectorEntry previous_;
};

// Interrupt points one after the other until nothing is admitted: a point
// takes at most Board::kMaximumInterruptsPerPoint, and a source whose
// handler raises it again at once (a touch sampling step asking for its
// next reading) may need more. Bounded, so that a storm fails the test.
inline void TakeInterrupts() {
  for (int point = 0; point < 64 && Board::InterruptAdmitted(); ++point) Board::TakeAdmittedInterrupts();
}
