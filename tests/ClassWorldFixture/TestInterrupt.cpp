/*
 * Runs a test's callback from an entry of the exception server's table. The constructor keeps the
 * entry's vector, puts callback and entry number into file-wide variables and registers Routine;
 * Raise latches and enables the entry's bit, and Routine acknowledges it, counts the run and calls
 * the callback. Since those variables are shared, a second TestInterrupt alive at the same time
 * would take over the first one's callback and count.
 */
#include "ClassWorldFixture/TestInterrupt.h"

#include "Hardware/Basics/ExceptionServerOstra.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace {

// The test routine's code word (provisional, from the test range).
constexpr CodeWord kTestInterruptCode = SystemCode(8360);

TestInterrupt::Handler gHandler;
uint32_t gEntry = 0;
uint32_t gRuns = 0;

Address StatusRegister(uint32_t entry) {
  return Board::kSystemControllerRegisterBlock + Board::kInterrupt1Register + 4 * (entry / 32);
}
Address EnableRegister(uint32_t entry) { return StatusRegister(entry) + Board::kInterruptEnableDistance; }
// Bits count from the most significant end: entry 35 uses the register at offset 4 and bit 31 - 3
// = 28, 0x10000000.
uint32_t Bit(uint32_t entry) { return 1u << (31 - entry % 32); }

ArgumentWord Routine(ArgumentWord parameter, const ArgumentWords&, uint32_t) {
  Board::StoreRegister(StatusRegister(gEntry), Bit(gEntry));
  ++gRuns;
  if (gHandler) gHandler(uint32_t(parameter));
  return 0;
}

}  // namespace

TestInterrupt::TestInterrupt(uint32_t entry, Handler handler, uint32_t parameter)
    : entry_(entry), previous_(ExceptionServer::InterruptVector(entry)) {
  gHandler = std::move(handler);
  gEntry = entry;
  gRuns = 0;
  NativeCodeTable::RegisterSystemRoutine(kTestInterruptCode, &Routine);
  ExceptionServer::InstallHardwareExceptionVectors();
  ExceptionServer::RegisterHandler(entry, kTestInterruptCode, parameter);
}

TestInterrupt::~TestInterrupt() {
  ExceptionServer::RegisterHandler(entry_, previous_.code, previous_.parameter);
  gHandler = nullptr;
}

void TestInterrupt::Raise() {
  Board::LatchInterrupt(Board::kInterrupt1Register + 4 * (entry_ / 32), Bit(entry_));
  // Or-ing into the loaded value keeps the other entries of this register enabled.
  Board::StoreRegister(EnableRegister(entry_), Board::LoadRegister(EnableRegister(entry_)) | Bit(entry_));
}

uint32_t TestInterrupt::Runs() const { return gRuns; }
