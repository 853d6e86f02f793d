// The cost of the way into a handler: the clock's alarm latched and taken
// at an interrupt point (the exception, the dispatcher's pass over the five
// status registers, the table entry and its call through the handler
// caller) beside a direct call of the same handler. Both sides do the
// handler's work, clearing the alarm bit, so the ratio is what dispatching
// adds to it.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "Common/SideBySide.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/ExceptionServerOstra.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/SystemControllerClock.h"

namespace {

constexpr uint32_t kAlarmHandlerCode = ExceptionServer::kSystemRoutineCodeBit | 8041;
constexpr uint32_t kAlarmEntry = 129;
constexpr uint32_t kInterruptsPerRound = 100;
uint32_t gHandled = 0;

void ClearAlarm() {
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + Board::kInterrupt5StatusRegister, Board::kClockAlarmBit);
  ++gHandled;
}

void Caller(uint32_t code, uint32_t) {
  if (code == kAlarmHandlerCode) ClearAlarm();
}

void BM_InterruptDispatch(benchmark::State& state) {
  Board::PowerOnBoard();
  ExceptionServer::Reset();
  ExceptionServer::SetHandlerCaller(&Caller);
  ExceptionServer::InstallHardwareExceptionVectors();
  ExceptionServer::RegisterHandler(kAlarmEntry, kAlarmHandlerCode, kAlarmEntry);
  Board::WriteStatus(0x80105301);
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + Board::kInterrupt5EnableRegister,
                       Board::kClockAlarmBit);
  gHandled = 0;
  bench::SideBySide(
      state, kInterruptsPerRound, 0,
      [] {
        for (uint32_t i = 0; i < kInterruptsPerRound; ++i) {
          Board::LatchInterrupt(Board::kInterrupt5StatusRegister, Board::kClockAlarmBit);
          ClearAlarm();
        }
      },
      [] {
        for (uint32_t i = 0; i < kInterruptsPerRound; ++i) {
          Board::LatchInterrupt(Board::kInterrupt5StatusRegister, Board::kClockAlarmBit);
          Board::TakeAdmittedInterrupts();
        }
      });
  if (gHandled % (2 * kInterruptsPerRound) != 0) state.SkipWithError("an interrupt was not handled once");
  ExceptionServer::SetHandlerCaller(nullptr);
  Board::PowerOnBoard();
}
BENCHMARK(BM_InterruptDispatch);

}  // namespace

TAVEL_BENCHMARK_MAIN();
