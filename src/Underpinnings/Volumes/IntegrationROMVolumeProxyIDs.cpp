// The last step of a ROM volume's renumbering: its roster learns what the
// IDs its objects store stand for.
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"

namespace {

// The stored forms of IDs: a class ID is a negative class selector; an
// operation, class-operation or intrinsic ID has its top two bits set; a
// foreign reference has 011 in its low three bits.
bool IsClassID(uint32_t stored) { return (stored & 0x80000000u) != 0; }
bool IsSimpleComponentID(uint32_t stored) { return (stored & 0xC0000000u) == 0xC0000000u; }
bool IsForeignReferenceID(uint32_t stored) { return (stored & 7) == 3; }

}  // namespace

void IntegrationROMVolumeProxy::SetUpComponentIDs() {
  ROMVolumeRoster roster(GetVolumeRoster());
  if (roster.IsNil()) return;
  for (const ImportRenumberingEntry& entry : importEntries) {
    const uint32_t id = entry.component;
    switch (entry.kind) {
      case dkClass:
        if (IsClassID(id))
          roster.AddClassImport(ClassID(id), ClassNumber(entry.newComponent1), entry.quantity, entry.validQuantity);
        break;
      case dkOperation:
      case dkClassOperation:
      case dkIntrinsic:
        if (IsSimpleComponentID(id))
          roster.AddSimpleComponentImport(DynamicInterchangeKind(entry.kind), ComponentID(id),
                                          ComponentNumber(entry.newComponent1), entry.quantity, entry.validQuantity);
        break;
      case dkLocator:
        if (IsForeignReferenceID(id))
          roster.AddReferenceImport(ROMReference(id), RAMReference(entry.newComponent1), entry.quantity,
                                    entry.validQuantity);
        break;
      default:
        break;
    }
  }
  for (IntegrationClusterProxy* cluster : clusterProxies) {
    const ComponentBases& classes = cluster->Bases(ckClass);
    if (classes.count != 0 && IsClassID(classes.base1))
      roster.AddDomesticClass(ClassID(classes.base1), ClassNumber(classes.newBase), classes.count);
  }
}
