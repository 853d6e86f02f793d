#include "Underpinnings/Packages/PackageReinitialization.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContentsFields.h"

namespace {

TAVEL_SYSTEM_GLOBAL constinit PackageLayerRecord gRecord;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gFailure;

PackageClusterRecord Record(RAMReference cluster) { return PackageClusterRecord(Locator::Of(cluster).BlockPointer()); }

}  // namespace

void PackageCluster_ReinitializeAllActivePackages() {
  ++gRecord.reinitializations;
  if (!gFailure.IsNil()) Fail(gFailure);
}

void PackageCluster_ReportReactivationFailures() { ++gRecord.failureReports; }

bool PackageCluster_Active(RAMReference cluster) {
  if (cluster.IsNil()) return false;
  return (Record(cluster).PackageFlags() & (PackageClusterFields::kActive | PackageClusterFields::kActiveUncommitted)) !=
         0;
}

bool PackageCluster_AutoActivate(RAMReference cluster) {
  if (cluster.IsNil()) return false;
  const RAMReference contents(Record(cluster).PackageContents());
  return !contents.IsNil() &&
         (ReadWordField(contents, 4 * PackageContentsFields::autoActivateField) & PackageContentsFields::kAutoActivateBit) != 0;
}

PackageLayerRecord PackageLayerCalls() { return gRecord; }
void SetReinitializationFailure(RAMReference exception) { gFailure = exception; }

void ResetPackageLayerRecord() {
  gRecord = {};
  gFailure = nilObject;
}
