// A test's own handler at one entry of the exception server's table, run
// the way every source runs: its bit latched in the controller, taken at an
// interrupt point through the dispatcher. The handler's bit is acknowledged
// before the handler runs, as the system's handlers do. The entry gets its
// initial handler back when the test's handler goes.
#pragma once

#include <cstdint>
#include <functional>

#include "Hardware/Basics/ExceptionServer.h"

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
