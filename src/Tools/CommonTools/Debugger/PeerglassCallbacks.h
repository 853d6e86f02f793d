// The ten host callbacks a target keeps, in construction order.
#pragma once

#include "Tools/CommonTools/Debugger/Peerglass.h"

struct PeerglassCallbacks {
  PeerglassSymbolAddressMethod symbolAddress = nullptr;
  PeerglassSymbolNameMethod symbolName = nullptr;  // kept, never called
  PeerglassEvaluateMethod evaluate = nullptr;
  PeerglassReadMemoryMethod readMemory = nullptr;
  PeerglassWriteMemoryMethod writeMemory = nullptr;
  PeerglassRegisterMethod readRegister = nullptr;
  PeerglassReservedMethod reserved = nullptr;  // kept, never called
  PeerglassPrintMethod printMethod = nullptr;
  PeerglassPrintMethod errorMethod = nullptr;
  PeerglassStopPollMethod stopPoll = nullptr;
};
