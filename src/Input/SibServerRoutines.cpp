/*
 * Ties the I/O chip's two interrupts to the command engine's handlers through a pair of code
 * words. One function says which adapter a code word runs, the other which exception entry uses
 * that code word, so both must have run before an interrupt can reach its handler.
 */
#include "Input/SibServerRoutines.h"

#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/SibServerCorra.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace {

constexpr CodeWord kSubFrame0Code = SystemCode(13000);
constexpr CodeWord kChipInterruptCode = SystemCode(13001);

ArgumentWord SubFrame0Routine(ArgumentWord, const ArgumentWords&, uint32_t) {
  SibServer::SibSf0InterruptHandler();
  return 0;
}

ArgumentWord ChipInterruptRoutine(ArgumentWord, const ArgumentWords&, uint32_t) {
  SibServer::SibExtInterruptHandler();
  return 0;
}

}  // namespace

void InstallSibServerRoutines() {
  NativeCodeTable::RegisterSystemRoutine(kSubFrame0Code, &SubFrame0Routine);
  NativeCodeTable::RegisterSystemRoutine(kChipInterruptCode, &ChipInterruptRoutine);
}

void ReinitializeSibServer() {
  // The state is reset and both entries are registered first, so the chip's reset comes when their
  // handlers are already in place.
  SibServer::ResetEngineState();
  ExceptionServer::RegisterHandler(SibServer::kSubFrame0Entry, kSubFrame0Code, 0);
  ExceptionServer::RegisterHandler(SibServer::kChipInterruptEntry, kChipInterruptCode, 0);
  SibServer::ForceReset(false);
}
