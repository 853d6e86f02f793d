// The Interface family of the library's C interface.
#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassContext.h"
#include "Tools/CommonTools/Debugger/PeerglassInterface.h"

#include <cstdio>
#include <new>

extern "C" {

PeerglassInterface* PeerglassInterfaceConstruct(PeerglassTarget* target) {
  return target ? new (std::nothrow) PeerglassInterface(target) : nullptr;
}

void PeerglassInterfaceDelete(PeerglassInterface* interface) { delete interface; }

void PeerglassInterfaceDumpObject(PeerglassInterface* interface, PeerglassUint32 reference, int flags) {
  if (interface) interface->DumpObject(reference, flags);
}

void PeerglassInterfaceDumpLocator(PeerglassInterface* interface, PeerglassUint32 reference, int flags) {
  if (interface) interface->DumpLocator(reference, flags);
}

int PeerglassInterfaceListClusters(PeerglassInterface* interface) { return interface ? interface->ListClusters() : -1; }

void PeerglassInterfaceDumpCluster(PeerglassInterface* interface, PeerglassUint32 cluster, PeerglassAddress lowest,
                                   const char* pattern, PeerglassUint32 classNumber, int lockedOnly,
                                   int purgeableOnly) {
  if (interface) interface->DumpCluster(cluster, lowest, pattern, classNumber, lockedOnly != 0, purgeableOnly != 0);
}

int PeerglassInterfaceDumpHeap(PeerglassInterface* interface, PeerglassAddress address, const char* letters,
                               const char* unused, const char* range, const char* pattern, const char* sizeExpression,
                               int showDataAddress, int enterSubheaps) {
  (void)unused;
  if (interface)
    interface->DumpHeap(address, letters, range, pattern, sizeExpression, showDataAddress != 0, enterSubheaps != 0);
  return 0;
}

const char* PeerglassInterfaceFormatExpression(const char* package, const char* name) {
  char* text = PeerglassContext::process().expression;
  if (!name)
    text[0] = 0;
  else if (package)
    std::snprintf(text, sizeof PeerglassContext::process().expression, "<%.255s>.%.255s", package, name);
  else
    std::snprintf(text, sizeof PeerglassContext::process().expression, "%.255s", name);
  return text;
}

int PeerglassInterfaceSeparateExpression(PeerglassInterface* interface, const char* text, char* package, char* name) {
  return interface ? interface->SeparateExpression(text, package, name) : -1;
}

int PeerglassInterfaceEvaluateExpression(PeerglassInterface* interface, const char* text, PeerglassUint32* value) {
  return interface ? interface->EvaluateExpression(text, value) : -1;
}

int PeerglassInterfaceSetObjectField(PeerglassInterface* interface, PeerglassUint32 reference, const char* fieldName,
                                     const char* text) {
  return interface ? interface->SetObjectField(reference, fieldName, text) : -1;
}
}
