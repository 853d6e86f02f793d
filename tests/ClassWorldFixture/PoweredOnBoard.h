// The board powered on before a test's world is made and restarted when the
// world goes: every system global starts from its load-time value, RAM and
// the clock read 0, and nothing the test leaves in a system global reaches
// the next test. Declare it before the world, so that it outlives it.
#pragma once

struct PoweredOnBoard {
  PoweredOnBoard();
  ~PoweredOnBoard();
  PoweredOnBoard(const PoweredOnBoard&) = delete;
  PoweredOnBoard& operator=(const PoweredOnBoard&) = delete;
};
