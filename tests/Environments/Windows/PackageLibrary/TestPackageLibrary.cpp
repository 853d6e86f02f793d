// A package's native code as a host library: one method that adds a word
// of the package's globals to what a system operation answers, dispatching
// it through the dispatcher code word the package's script stored in its
// globals.
#include "Environments/Windows/PackageLibrary.h"

extern "C" {

const PackageLibraryRecord* pDispatcher = nullptr;
uint32_t _specialGlobals_ = 0;
EightBytes firstInitializedGlobal = {{1, 1}};
uint32_t keptReference = 0x00200004;  // a word of the library's data that looks like a reference
EightBytes lastInitializedGlobal = {{1, 1}};
EightBytes firstUninitializedGlobal;
EightBytes lastUninitializedGlobal;

// Globals: +0 the code word of object dispatch, +4 the addend; argument 0
// the operation to send to the receiver.
uintptr_t TestPackage_AddToOperation(uintptr_t receiver, const PackageArgumentWords* arguments, uint32_t) {
  const uint32_t dispatch = pDispatcher->loadWord(_specialGlobals_);
  const uint32_t addend = pDispatcher->loadWord(_specialGlobals_ + 4);
  pDispatcher->dispatcher()->operationSelector = uint32_t(arguments->words[0]);
  PackageArgumentWords none = {};
  return pDispatcher->callCode(dispatch, receiver, &none) + addend;
}

uintptr_t TestPackage_Seven(uintptr_t, const PackageArgumentWords*, uint32_t) { return 7; }
}
