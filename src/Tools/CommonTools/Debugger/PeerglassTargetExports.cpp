// The Target family of the library's C interface: thin entries over
// PeerglassTarget, so that no C++ type or exception crosses to the host.
#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"

extern "C" {

// Takes the host's callbacks as separate C arguments and bundles them for the C++ factory. The
// caller owns the target that comes back and must end it with PeerglassTargetDelete, not with a
// free of its own.
PeerglassTarget* PeerglassTargetConstruct(int kind, PeerglassSymbolAddressMethod symbolAddress,
                                          PeerglassSymbolNameMethod symbolName, PeerglassEvaluateMethod evaluate,
                                          PeerglassReadMemoryMethod readMemory,
                                          PeerglassWriteMemoryMethod writeMemory,
                                          PeerglassRegisterMethod readRegister, PeerglassReservedMethod reserved,
                                          PeerglassPrintMethod printMethod, PeerglassPrintMethod errorMethod,
                                          PeerglassStopPollMethod stopPoll) {
  // Values are matched to members by position alone. printMethod and errorMethod share one type,
  // so swapping them here would still compile and send complaints to the print channel.
  PeerglassCallbacks callbacks{symbolAddress, symbolName,  evaluate,    readMemory,  writeMemory,
                               readRegister,  reserved,    printMethod, errorMethod, stopPoll};
  return PeerglassTarget::construct(kind, callbacks);
}

// The virtual destructor lets a target of a derived kind be ended through this base pointer; a
// null target is a no-op, as delete defines it.
void PeerglassTargetDelete(PeerglassTarget* target) { delete target; }

PeerglassPrintMethod PeerglassTargetSetPrintMethod(PeerglassTarget* target, PeerglassPrintMethod method) {
  // A null target is answered with a null method, which the host must not call.
  return target ? target->SetPrintMethod(method) : nullptr;
}

PeerglassPrintMethod PeerglassTargetSetErrorMethod(PeerglassTarget* target, PeerglassPrintMethod method) {
  return target ? target->SetErrorMethod(method) : nullptr;
}

PeerglassAddress PeerglassTargetSkipDispatcher(PeerglassTarget* target, PeerglassAddress address) {
  // The 0 for a null target reads the same as an address outside the dispatcher.
  return target ? target->SkipDispatcher(address) : 0;
}

int PeerglassTargetNewSystemSymbolFile(PeerglassTarget* target) {
  // The method returns nothing, so the answer is 0 whether or not there was a target to reset.
  if (target) target->NewSystemSymbolFile();
  return 0;
}

int PeerglassTargetLoadSystemXFile(PeerglassTarget* target, const char* path) {
  // Here -1 stands for a null target; with a target, the loader's own result passes through
  // unchanged.
  return target ? target->LoadSystemXFile(path) : -1;
}

int PeerglassTargetLoadPackageXFile(PeerglassTarget* target, const char* path, PeerglassUint32 packageReference) {
  return target ? target->LoadPackageXFile(path, packageReference) : -1;
}

// Answers 0 in every case, so the host learns nothing here about whether the reference had a
// package file.
int PeerglassTargetRemovePackageXFile(PeerglassTarget* target, PeerglassUint32 packageReference) {
  if (target) target->RemovePackageXFile(packageReference);
  return 0;
}

int PeerglassTargetClassNameFromNumber(PeerglassTarget* target, PeerglassUint32 classNumber, char* name,
                                       char* package) {
  // With a null target neither buffer is written, so the caller has to check for -1 before reading
  // the name or the package.
  return target ? target->symbolFiles().ClassNameFromNumber(classNumber, name, package) : -1;
}

PeerglassUint32 PeerglassTargetClassNumberFromName(PeerglassTarget* target, const char* name, char* package) {
  // The unsigned result leaves no room for -1, which would arrive as 0xFFFFFFFF and look like a
  // number; a null target gives 0 instead.
  return target ? target->symbolFiles().ClassNumberFromName(name, package) : 0;
}

int PeerglassTargetOperationFromNumber(PeerglassTarget* target, PeerglassUint32 number, int kind, char* name,
                                       char* kindText, char* package) {
  // All three text buffers stay untouched when the target is null.
  return target ? target->symbolFiles().OperationFromNumber(number, kind, name, kindText, package) : -1;
}

PeerglassUint32 PeerglassTargetNumberFromOperation(PeerglassTarget* target, const char* name, char* kindText,
                                                   char* package) {
  // Follows the number convention, 0 for a null target, and leaves kindText and package unwritten
  // then.
  return target ? target->symbolFiles().NumberFromOperation(name, kindText, package) : 0;
}

PeerglassUint32 PeerglassTargetReferenceOfIndexical(PeerglassTarget* target, const char* name, char* package) {
  return target ? target->objectNames().ReferenceOfIndexical(name, package) : 0;
}

int PeerglassTargetIndexicalName(PeerglassTarget* target, PeerglassUint32 reference, char* name, char* package) {
  // The inverse query of the one above; it answers a status, hence -1 rather than 0 for a null
  // target.
  return target ? target->objectNames().IndexicalName(reference, name, package) : -1;
}

PeerglassUint32 PeerglassTargetReferenceOfObject(PeerglassTarget* target, const char* name, char* package) {
  return target ? target->objectNames().ReferenceOfObject(name, package) : 0;
}

int PeerglassTargetObjectName(PeerglassTarget* target, PeerglassUint32 reference, char* name, char* className) {
  return target ? target->objectNames().ObjectName(reference, name, className) : -1;
}

int PeerglassTargetEachClassInPackage(PeerglassTarget* target, PeerglassUint32 packageReference,
                                      PeerglassEachClassMethod callback, void* userData) {
  // userData is handed on without being looked at. With a null target the callback is never called
  // and the answer is -1.
  return target ? target->symbolFiles().EachClassInPackage(packageReference, callback, userData) : -1;
}

int PeerglassTargetEachObjectInPackage(PeerglassTarget* target, PeerglassUint32 packageReference,
                                       PeerglassEachObjectMethod callback, void* userData) {
  return target ? target->symbolFiles().EachObjectInPackage(packageReference, callback, userData) : -1;
}
}
