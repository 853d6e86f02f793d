#include "Underpinnings/Packages/PackageExports.h"

#include <cstdint>
#include <cstring>

#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageExportTable.h"
#include "Underpinnings/Packages/PackageWalks.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"

namespace {

struct ConflictSearch {
  RAMReference package;
  RAMReference conflicts;
};

uint32_t NoteConflict(uint8_t kind, const uint8_t* name, uint32_t, uint32_t, void* parameters) {
  auto* search = static_cast<ConflictSearch*>(parameters);
  uint32_t quantity = 0, first = 0;
  if (MainFindExport(kind, name, quantity, first) != dsExport) return 1;
  const RAMReference owner = FindPackageByComponent(DynamicInterchangeKind(kind), first);
  if (owner.IsNil() || owner == search->package) return 1;
  if (search->conflicts.IsNil()) search->conflicts = ObjectList_NewNonOwningList();
  ObjectMethod(search->conflicts.Value(), kAddUniqueOperation, Arguments(owner.Value()));
  return 1;
}

bool SameName(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

// An import of the clique that other objects already use may give way to
// the export only when the export covers the imported run in the same
// numbering.
bool ExportTakesOverImport(uint8_t kind, const uint8_t* name, uint32_t quantity, uint32_t first,
                           const uint8_t* importName, uint32_t importQuantity, uint32_t importIndex,
                           uint32_t importBase) {
  return SameName(name, importName) && uint64_t(quantity) >= uint64_t(importIndex) + importQuantity &&
         importBase == NthComponent(DynamicInterchangeKind(kind), first, importIndex);
}

uint32_t RegisterExport(uint8_t kind, const uint8_t* name, uint32_t quantity, uint32_t first, void*) {
  uint8_t cliqueName[256] = {};
  uint32_t cliqueQuantity = 0, index = 0, base = 0;
  switch (MainFindClique(kind, first, cliqueName, cliqueQuantity, index, base)) {
    case dsImport:
      if (!ExportTakesOverImport(kind, name, quantity, first, cliqueName, cliqueQuantity, index, base))
        Fail(iCannotActivate);
      MainDeleteImport(kind, cliqueName, index, cliqueQuantity, base);
      break;
    case dsExport:
    case dsTentative: Fail(iCannotActivate);
    case dsNone: break;
  }
  MainAddExport(kind, name, quantity, first, dsExport);
  return 1;
}

}  // namespace

RAMReference PackageCluster_CheckForExportConflicts(RAMReference package) {
  ConflictSearch search{package, nilObject};
  EachPackageExport(package, &NoteConflict, &search);
  if (!search.conflicts.IsNil() && list_calls::Count(search.conflicts) == 0) {
    Object_Destroy(search.conflicts);
    return nilObject;
  }
  return search.conflicts;
}

void PackageCluster_AddExportsToMainDynamicInterchangeTable(RAMReference package) {
  EachPackageExport(package, &RegisterExport, nullptr);
}
