/*
 * Serves both power-good transitions with one routine, in which interrupt5's lost bit alone
 * decides between shutting down and acknowledging.
 */
#include "Hardware/Power/PowerGoodTransition.h"

#include "Hardware/Power/CommonShutdown.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SystemControllerClock.h"

namespace {

Address Interrupt5() { return Board::kSystemControllerRegisterBlock + Board::kInterrupt5StatusRegister; }

}  // namespace

void HandlePowerGoodTransition(void (*shutDown)()) {
  const ProcessorModeBits mode = SetSupervisorMode();
  MaskAllInterrupts();
  // Loss is tested first, so with both bits set (0x03000000) the device still goes off.
  if ((Board::LoadRegister(Interrupt5()) & kPowerLostBit) != 0) {
    Board::StoreRegister(Interrupt5(), kPowerGoodTransitionBits);
    shutDown();
  }
  // Acknowledges bit 25 only, then the caller's processor mode comes back.
  Board::StoreRegister(Interrupt5(), kPowerCameGoodBit);
  RestoreMode(mode);
}

void EarlyPwrOKTransition(uint32_t) { HandlePowerGoodTransition(&CallCommonShutdown); }

void EarlyPwrOKTransitionFromMonitor() { EarlyPwrOKTransition(0); }
