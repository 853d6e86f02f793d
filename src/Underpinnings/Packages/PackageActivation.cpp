#include "Underpinnings/Packages/PackageActivation.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
#include "Underpinnings/Packages/PackageReinitialization.h"

namespace {

PackageClusterRecord Record(RAMReference cluster) { return PackageClusterRecord(Locator::Of(cluster).BlockPointer()); }

RAMReference ContentsOf(RAMReference cluster) { return RAMReference(Record(cluster).PackageContents()); }

void SetAutoActivate(RAMReference cluster, bool flag) {
  const RAMReference contents = ContentsOf(cluster);
  if (contents.IsNil()) return;
  constexpr uint32_t offset = 4 * PackageContentsFields::autoActivateField;
  const uint32_t word = ReadWordField(contents, offset);
  WriteWordField(contents, offset,
                 flag ? word | PackageContentsFields::kAutoActivateBit : word & ~PackageContentsFields::kAutoActivateBit);
}

// Packing up: ROM packages and those that refuse stay open.
bool PackUp(RAMReference cluster) {
  if (PackageCluster_IsROMPackage(cluster) || PackageCluster_DontDeactivate(cluster)) return false;
  const RAMReference contents = ContentsOf(cluster);
  if (!contents.IsNil()) ObjectMethod(contents.Value(), kDeactivatingOperation);
  PackageClusterRecord record = Record(cluster);
  record.SetPackageFlags(record.PackageFlags() &
                         ~(PackageClusterFields::kActive | PackageClusterFields::kActiveUncommitted));
  return true;
}

}  // namespace

void PackageCluster_SetActive(RAMReference cluster, bool flag) {
  if (cluster.IsNil() || PackageCluster_Active(cluster) == flag) return;
  if (flag) {
    PackageCluster_ActivatePackage(cluster);
    // The choice is kept only for a package that did open.
    if (!PackageCluster_Active(cluster)) return;
  } else if (!PackUp(cluster)) {
    return;
  }
  SetAutoActivate(cluster, flag);
}
