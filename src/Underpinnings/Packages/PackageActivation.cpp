#include "Underpinnings/Packages/PackageActivation.h"

#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
#include "Underpinnings/Packages/PackageReinitialization.h"

namespace {

PackageClusterRecord Record(RAMReference cluster) { return PackageClusterRecord(Locator::Of(cluster).BlockPointer()); }

void SetAutoActivate(RAMReference cluster, bool flag) {
  const RAMReference contents(Record(cluster).PackageContents());
  if (contents.IsNil()) return;
  constexpr uint32_t offset = 4 * PackageContentsFields::autoActivateField;
  const uint32_t word = ReadWordField(contents, offset);
  WriteWordField(contents, offset,
                 flag ? word | PackageContentsFields::kAutoActivateBit : word & ~PackageContentsFields::kAutoActivateBit);
}

}  // namespace

void PackageCluster_SetActive(RAMReference cluster, bool flag) {
  if (cluster.IsNil() || PackageCluster_Active(cluster) == flag) return;
  if (flag) {
    PackageCluster_ActivatePackage(cluster);
  } else {
    PackageClusterRecord record = Record(cluster);
    record.SetPackageFlags(record.PackageFlags() &
                           ~(PackageClusterFields::kActive | PackageClusterFields::kActiveUncommitted));
  }
  SetAutoActivate(cluster, flag);
}
