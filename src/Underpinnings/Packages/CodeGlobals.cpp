#include "Underpinnings/Packages/CodeGlobals.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/DataInitializationScript.h"

namespace {

void RunScript(RAMReference package, Address globals, uint32_t regionMask) {
  DataInitializationRun run;
  run.regionMask = regionMask;
  run.globalsBase = globals;
  run.codeBase = Address(ReadWordField(package, CodePackageClusterFields::codeBaseAddress1Offset));
  if (!InterpretDataInitializationScript(package, run)) Fail(iCannotActivate);
}

}  // namespace

uint32_t GlobalDataSize(RAMReference package) { return DataInitializationScriptGlobalDataSize(package); }

Address NewCodeGlobals(RAMReference package) {
  const uint32_t size = GlobalDataSize(package);
  if (size == 0) return kNilAddress;
  // The block holds no references the collector must follow by itself: the
  // handler's walk over the globals hands their words over.
  const Address globals = Native::NewBlock(size, 0);
  if (globals.IsNil()) Fail(iCannotAllocateMemory);
  for (uint32_t offset = 0; offset < size; ++offset) Board::Store8(globals + offset, 0);
  return globals;
}

void DisposeCodeGlobals(Address globals) { Native::Delete(globals); }

void InitializeCodeGlobals(RAMReference package, Address globals) {
  RunScript(package, globals, kRegionMaskActivation);
}

bool InitializeGlobalsForPatchPass(RAMReference package, Address globals, uint32_t regionMask) {
  RunScript(package, globals, regionMask);
  return true;
}

uint32_t EachPotentialObjectInCodeGlobals(RAMReference package, Address globals,
                                          PotentialObjectScanFunction function, void* parameters) {
  if (globals.IsNil()) return 0;
  const uint32_t size = GlobalDataSize(package) & ~3u;
  return EachPotentialObjectInMemoryRange(globals, globals + size, function, parameters);
}
