/* The native code of the package Garden built for the simulator's host, as
   a host library: the same methods as Grow.c, each taking its receiver, the
   further arguments and the cached register as a host library's routine
   does, with the words the simulator looks for around the library's data. */
#include "PackageLibrary.h"

const PackageLibraryRecord* pDispatcher = 0;
uint32_t _specialGlobals_ = 0;

EightBytes firstInitializedGlobal = {{1, 1}};
uint32_t grown = 100;
EightBytes lastInitializedGlobal = {{1, 1}};
EightBytes firstUninitializedGlobal;
EightBytes lastUninitializedGlobal;

uintptr_t Plant_Grow(uintptr_t plant, const PackageArgumentWords* arguments, uint32_t cachedRegister) {
  (void)plant;
  (void)cachedRegister;
  grown += (uint32_t)arguments->words[0];
  return grown;
}

uintptr_t Plant_Petals(uintptr_t plant, const PackageArgumentWords* arguments, uint32_t cachedRegister) {
  (void)plant;
  (void)arguments;
  (void)cachedRegister;
  return 0;
}
