// What a package's host library compiles against: the record the simulator
// hands it through its `pDispatcher` variable when its code is activated.
//
// A library exports, with C names: `pDispatcher` (a pointer to this
// record, const), "_specialGlobals_" (a 32-bit variable that receives the
// simulated address of the package's globals, which its script fills),
// the eight-byte markers firstInitializedGlobal, lastInitializedGlobal,
// firstUninitializedGlobal and lastUninitializedGlobal around its own data,
// and each method as a function of the routine signature below.
//
// The header stands alone, for C and C++ alike: libraries link nothing of
// the simulator. The build copies it into its include folder for the
// developer.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The dispatcher's record of a call: the operation and the starting class.
typedef struct PackageDispatcherParameters {
  uint32_t operationSelector;
  uint32_t startingClass;
} PackageDispatcherParameters;

typedef struct PackageArgumentWords {
  uintptr_t words[10];
} PackageArgumentWords;

// A method's routine: receiver, further arguments, the cached register.
typedef uintptr_t (*PackageRoutine)(uintptr_t receiver, const PackageArgumentWords* arguments,
                                    uint32_t cachedRegister);

typedef struct PackageLibraryRecord {
  // The record of the call being made, which a call through callCode reads.
  PackageDispatcherParameters* (*dispatcher)(void);
  // Runs the code word (a dispatcher entry, a method's code) as the system
  // runs it.
  uintptr_t (*callCode)(uint32_t code, uintptr_t receiver, const PackageArgumentWords* arguments);
  // Words of the simulated memory, big-endian there.
  uint32_t (*loadWord)(uint32_t address);
  void (*storeWord)(uint32_t address, uint32_t value);
  // Later entries come after these, so that a library built against an
  // earlier form of the record still finds the entries it knows.
  //
  // The record `dispatcher` answers, as a plain pointer: a send stores its
  // selector without a call.
  PackageDispatcherParameters* parameters;
  // Object dispatch, as the dispatch code word of a package's globals runs
  // it (the dispatch vector's object entry): a send reads the selector from
  // the record above.
  uintptr_t (*objectMethodDispatcher)(uintptr_t receiver, const PackageArgumentWords* arguments);
  // Runs the code word stored at a simulated address (a word of the
  // package's globals, read as loadWord reads it) as callCode runs it: a
  // send through the dispatch code word of the globals is one call, not a
  // read and a call. The receiver and the arguments come first, where the
  // dispatch wants them.
  uintptr_t (*callStoredCode)(uintptr_t receiver, const PackageArgumentWords* arguments, uint32_t address);
} PackageLibraryRecord;

typedef struct EightBytes {
  uint32_t words[2];
} EightBytes;

#ifdef __cplusplus
}
#endif
