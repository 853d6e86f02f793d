// Packages for tests of a booted system: a package read from its frozen
// bytes into a heap, an export of its contents in an export table of its
// own beside it, and what the main interchange table holds of a clique.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/FrozenObjects/MemoryInput.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageExportTable.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"
#include "../../Boot/DeviceIndependent/CardPackageBytes.h"

namespace package_on_volume {

// A package with contents, as the frozen writer sends a persistent
// cluster's: the contents of the latest generation.
inline Bytes PlainPackageBytes() {
  return card_package_bytes::PackageBytes(kDataPackageContentsClass, false, kPackageClusterClass,
                                          kFrozenLatestGeneration);
}

// The package the bytes hold, read into the heap (not yet committed).
inline RAMReference ReadPackageInto(RAMHeap heap, const Bytes& bytes) {
  const Address buffer = Native::New(uint32_t(bytes.size()));
  Board::WriteBytes(buffer, bytes.data(), uint32_t(bytes.size()));
  MemoryInput input(buffer, uint32_t(bytes.size()));
  const RAMReference package = Flattener_ReadFrozenPackage(input, heap);
  Native::Delete(buffer);
  return package;
}

inline RAMReference ContentsOf(RAMReference package) {
  return ReadReferenceField(package, PackageClusterFields::packageContentsOffset);
}

// The package exports its contents object under the clique (a length byte,
// then the characters), in an export table of its own made beside it.
inline void ExportContents(RAMReference package, const std::vector<uint8_t>& clique) {
  const RAMReference table = Object_NewNear(kPackageExportTableClass, package, 0);
  WriteReferenceField(package, PackageClusterFields::exportTableOffset, table);
  uint8_t entry[kPackageExportEntrySize] = {};
  StoreEntryWord(entry + kPackageExportQuantityOffset, 1);
  StoreEntryWord(entry + kPackageExportComponentOffset, ContentsOf(package).Value());
  ObjectMethod(table.Value(), kAddCliqueEntryOperation,
               Arguments(uint32_t(dkLocator), HostWord(clique.data()), HostWord(entry)));
}

// The main interchange table's export of the clique: its state and first
// component.
inline std::pair<DynamicInterchangeState, uint32_t> MainExport(const std::vector<uint8_t>& clique) {
  uint32_t quantity = 0, first = 0;
  const DynamicInterchangeState state = MainFindExport(dkLocator, clique.data(), quantity, first);
  return {state, first};
}

}  // namespace package_on_volume
