/*
 * Finishes the hardware set-up in one straight run, ending with two intrinsics on
 * iProtectionServer that need a working dispatcher.
 */
#include "Boot/DeviceIndependent/HardwareInitialization.h"

#include "Boot/DeviceIndependent/BootLogo.h"

#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Runtime/Protection/ProtectionServer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

void Object_FinishHardwareInitialization(uint32_t shutdownReason) {
  if (gDrawBootLogo != nullptr) gDrawBootLogo(shutdownReason);
  SetCardSlotCompletionFunction(&CardSlotCompletionProc);
  // Only the masked bit changes: the other flags are read and written back.
  SetCardSlotStatusFlags(CardSlotStatusFlags() & ~kCardSlotStatusTopBit);
  ExceptionServer::InitExceptionServer();
  Intrinsic(kInitProtectionIntrinsic, iProtectionServer.Value());
  Intrinsic(kProtectConstantsIntrinsic, iProtectionServer.Value());
}
