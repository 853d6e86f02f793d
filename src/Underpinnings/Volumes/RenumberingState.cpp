#include "Underpinnings/Volumes/RenumberingState.h"

#include "Underpinnings/Volumes/IntegrationRAMClusterProxy.h"
#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"

namespace {

uint32_t WriteVolumeRenumberingState(IntegrationVolumeProxy* volume, void*) {
  auto* ram = static_cast<IntegrationRAMVolumeProxy*>(volume);
  ram->WriteImportEntries();
  ram->WriteVolumeBases();
  // A RAM volume makes RAM cluster proxies only.
  EachClusterInVolumeProxy(ram, [](IntegrationClusterProxy* cluster, void*) -> uint32_t {
    static_cast<IntegrationRAMClusterProxy*>(cluster)->WriteComponentBases();
    return 0;
  }, nullptr);
  return 0;
}

}  // namespace

uint32_t WriteRenumberingState(IntegrationVolumeProxy* head) {
  EachRAMVolumeProxy(head, WriteVolumeRenumberingState, nullptr, true);
  return 0;
}
