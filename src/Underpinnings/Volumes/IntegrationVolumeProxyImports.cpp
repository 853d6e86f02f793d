// The import entries of the volume proxies: read from the volume import
// table (and resolved), and for a RAM volume written back to it.
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/ObjectFramework/CliqueTable.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/Volumes/ImportChecks.h"
#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"

namespace {

// The defined components of every closed package of the volume, base 1
// to new, unmapped ones giving 0.
void AddClosedPackagesComponents(IntegrationVolumeProxy* volume, ComponentRangeMap& map) {
  EachClusterInVolumeProxy(
      volume,
      [](IntegrationClusterProxy* cluster, void* p) -> uint32_t {
        if (!cluster->FastPackageIsActive())
          cluster->AddDefinedComponentsToRangeMap(*static_cast<ComponentRangeMap*>(p), kMapBase1ToNew);
        return 0;
      },
      &map, true, false);
}

}  // namespace

namespace {

// Cuts the fastened stack back to its height at construction, however the
// walk ends.
class FastenedHeight {
 public:
  FastenedHeight() : depth(FastenedObjects().NRefs()) {}
  // The cut-back stores: a power loss there must reach the caller as a
  // reset, not end the program.
  ~FastenedHeight() noexcept(false) {
    if (FastenedObjects().NRefs() > depth) UnfastenObject(depth);
  }
  FastenedHeight(const FastenedHeight&) = delete;
  FastenedHeight& operator=(const FastenedHeight&) = delete;

 private:
  uint32_t depth;
};

}  // namespace

void IntegrationVolumeProxy::GetImportEntries(bool resolveImaginary) {
  ComponentRangeMap closedPackages(true);
  if (resolveImaginary) AddClosedPackagesComponents(this, closedPackages);
  std::vector<ImportRenumberingEntry> entries;
  {
    FastenedHeight fastened;
    if (!volumeImportTable.IsNil()) FastenObject(volumeImportTable);
    entries.resize(EarlyCliqueTableCount(this, volumeImportTable));
    ScanImportParameters scan{&entries, 0, resolveImaginary ? &closedPackages : nullptr};
    EarlyEachVolumeImportTableImport(*this, storageVolumeCluster, volumeImportTable, true, &ScanImport, &scan);
    // Fewer live entries than the count claims leave no empty entries behind.
    entries.resize(scan.next);
  }
  importEntries = std::move(entries);
}

namespace {

struct WriteImportParameters {
  const std::vector<ImportRenumberingEntry>* entries;
  uint32_t next = 0;
};

uint32_t WriteImport(uint8_t, const uint8_t*, uint32_t, uint32_t*, uint32_t* quantity1, uint32_t* component,
                     uint32_t* component1, uint32_t* component2, uint32_t*, uint32_t*, void* parameters) {
  auto& write = *static_cast<WriteImportParameters*>(parameters);
  // The table no longer matches the entries read from it.
  if (write.next >= write.entries->size()) Fail(iCannotIntegrateVolume);
  const ImportRenumberingEntry& entry = (*write.entries)[write.next++];
  *quantity1 = entry.quantity1;
  *component = entry.component;
  *component1 = entry.component1;
  *component2 = entry.component2;
  return erContinue;
}

}  // namespace

void IntegrationRAMVolumeProxy::WriteImportEntries() {
  WriteImportParameters write{&importEntries};
  EarlyModifyEachVolumeImportTableImport(*this, targetHeap.AtomicWriteStateRecord(), storageVolumeCluster,
                                         volumeImportTable, false, &WriteImport, &write);
}
