/*
 * Resets the clock and exception server both after power-on and before the final restart.
 */
#include "ClassWorldFixture/PoweredOnBoard.h"

#include "Hardware/Basics/ExceptionServer.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/SystemControllerClock.h"

PoweredOnBoard::PoweredOnBoard() {
  Board::PowerOnBoard();
  Board::ResetClock();
  ExceptionServer::Reset();
}

PoweredOnBoard::~PoweredOnBoard() {
  // Runs the constructor's steps in reverse, the board last.
  ExceptionServer::Reset();
  Board::ResetClock();
  Board::RestartBoard();
}
