// Exports for tests that look cliques up: one in the main interchange
// table, or one in a package's own export table (made on first use).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ClassWorldFixture/CliqueTableWorld.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageExportTable.h"

namespace package_test {

inline void ExportInMainTable(uint8_t kind, const std::string& text, uint32_t quantity, uint32_t component) {
  std::vector<uint8_t> name = CliqueTableWorld::Name(text);
  ObjectMethod(mainDynamicInterchangeTable.Value(), kAddExportOperation,
               Arguments(uint32_t(kind), HostWord(name.data()), quantity, component, uint32_t(dsExport)));
}

inline void ExportInPackage(RAMReference package, uint8_t kind, const std::string& text, uint32_t quantity,
                            uint32_t component) {
  RAMReference table = ReadReferenceField(package, PackageClusterFields::exportTableOffset);
  if (table.IsNil()) {
    table = RAMReference(uint32_t(ClassMethod(kPackageExportTableClass, kNewClassOperation, Arguments(0u))));
    WriteReferenceField(package, PackageClusterFields::exportTableOffset, table);
  }
  std::vector<uint8_t> name = CliqueTableWorld::Name(text);
  uint8_t entry[kPackageExportEntrySize] = {};
  StoreEntryWord(entry + kPackageExportQuantityOffset, quantity);
  StoreEntryWord(entry + kPackageExportComponentOffset, component);
  ObjectMethod(table.Value(), kAddCliqueEntryOperation, Arguments(uint32_t(kind), HostWord(name.data()), HostWord(entry)));
}

}  // namespace package_test
