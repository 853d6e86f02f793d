// A package's native code as a host library: methods that send system
// operations through the dispatcher code word the package's script stored
// in its globals (one adds a word of the globals to the answer, two send
// repeatedly for the benchmark), one that sends repeatedly through the
// record's object dispatcher, and one that answers 7.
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

// How a send reaches the system: the dispatch code word read from the
// globals and run through callCode (a library built against the record's
// earlier form), the same word run where it is stored through
// callStoredCode (as compiled package code sends now), or the record's
// object dispatcher.
enum SendWay { kReadAndCallCode, kCallStoredCode, kObjectMethodDispatcher };

// Globals as above; argument 0 the operation, argument 1 a count: the
// operation sent to the receiver that many times, the selector stored
// through the record's plain pointer, each send made the given way; the
// answers summed.
static inline __attribute__((always_inline)) uintptr_t Sends(uintptr_t receiver, const PackageArgumentWords* arguments,
                                                             SendWay way) {
  const uint32_t operation = uint32_t(arguments->words[0]);
  const uintptr_t count = arguments->words[1];
  PackageArgumentWords none = {};
  uintptr_t sum = 0;
  for (uintptr_t i = 0; i < count; ++i) {
    if (way == kObjectMethodDispatcher) {
      pDispatcher->parameters->operationSelector = operation;
      sum += pDispatcher->objectMethodDispatcher(receiver, &none);
    } else if (way == kCallStoredCode) {
      pDispatcher->parameters->operationSelector = operation;
      sum += pDispatcher->callStoredCode(receiver, &none, _specialGlobals_);
    } else {
      const uint32_t dispatch = pDispatcher->loadWord(_specialGlobals_);
      pDispatcher->parameters->operationSelector = operation;
      sum += pDispatcher->callCode(dispatch, receiver, &none);
    }
  }
  return sum;
}

uintptr_t TestPackage_SendRepeatedly(uintptr_t receiver, const PackageArgumentWords* arguments, uint32_t) {
  return Sends(receiver, arguments, kReadAndCallCode);
}
uintptr_t TestPackage_SendThroughTheStoredWord(uintptr_t receiver, const PackageArgumentWords* arguments, uint32_t) {
  return Sends(receiver, arguments, kCallStoredCode);
}
uintptr_t TestPackage_SendThroughTheRecord(uintptr_t receiver, const PackageArgumentWords* arguments, uint32_t) {
  return Sends(receiver, arguments, kObjectMethodDispatcher);
}
}
