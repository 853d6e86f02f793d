// The Target family of the library's C interface: thin entries over
// PeerglassTarget, so that no C++ type or exception crosses to the host.
#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"

extern "C" {

PeerglassTarget* PeerglassTargetConstruct(int kind, PeerglassSymbolAddressMethod symbolAddress,
                                          PeerglassSymbolNameMethod symbolName, PeerglassEvaluateMethod evaluate,
                                          PeerglassReadMemoryMethod readMemory,
                                          PeerglassWriteMemoryMethod writeMemory,
                                          PeerglassRegisterMethod readRegister, PeerglassReservedMethod reserved,
                                          PeerglassPrintMethod printMethod, PeerglassPrintMethod errorMethod,
                                          PeerglassStopPollMethod stopPoll) {
  PeerglassCallbacks callbacks{symbolAddress, symbolName,  evaluate,    readMemory,  writeMemory,
                               readRegister,  reserved,    printMethod, errorMethod, stopPoll};
  return PeerglassTarget::construct(kind, callbacks);
}

void PeerglassTargetDelete(PeerglassTarget* target) { delete target; }

PeerglassPrintMethod PeerglassTargetSetPrintMethod(PeerglassTarget* target, PeerglassPrintMethod method) {
  return target ? target->SetPrintMethod(method) : nullptr;
}

PeerglassPrintMethod PeerglassTargetSetErrorMethod(PeerglassTarget* target, PeerglassPrintMethod method) {
  return target ? target->SetErrorMethod(method) : nullptr;
}

PeerglassAddress PeerglassTargetSkipDispatcher(PeerglassTarget* target, PeerglassAddress address) {
  return target ? target->SkipDispatcher(address) : 0;
}
}
