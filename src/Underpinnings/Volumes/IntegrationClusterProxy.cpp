/*
 * Keeps a code package's ranges of component numbers, gives them new numbers and steps the stored
 * bases towards those in at most two moves. The constructor fills the bases through the volume
 * proxy, and AssignDefinedSelectors has to settle newBase before numbers are translated or a pass
 * is set up. Pass 2 takes a range straight to its new base or, where numbers collide, to an
 * interim one that pass 3 leaves again. Those steps change only this host record, while the
 * package flag methods at the end write to the cluster itself.
 */
#include "Underpinnings/Volumes/IntegrationClusterProxy.h"

#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"
#include "Underpinnings/Volumes/RenumberingPasses2And3.h"

namespace {

bool IsCodePackageClass(ClassSelector selector) {
  uint32_t c = selector.Value();
  return c == kCodePackageClusterClass.Value() || c == kSystemPackageClusterClass.Value() ||
         c == kPatchPackageClusterClass.Value();
}

// Bit numbers (from the least significant) of the flags bytes.
constexpr uint32_t kActiveBit = 7;
constexpr uint32_t kActivateFailedBit = 6;
constexpr uint32_t kActiveUncommittedBit = 5;

}  // namespace

IntegrationClusterProxy::IntegrationClusterProxy(IntegrationVolumeProxy* volume, RAMReference cluster)
    : volumeProxy(volume) {
  ClassSelector selector = volume->EarlyClassSelectorOfObject(cluster);
  if (IsCodePackageClass(selector)) {
    for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k) {
      CodeComponentKind kind = CodeComponentKind(k);
      ComponentBases& bases = componentBases[k];
      bases.count = volume->EarlyReadWordField(cluster, CodePackageClusterFields::CountOffset(kind));
      bases.base1 = volume->EarlyReadWordField(cluster, CodePackageClusterFields::Base1Offset(kind));
      bases.base2 = volume->EarlyReadWordField(cluster, CodePackageClusterFields::Base2Offset(kind));
      bases.newBase = 0;
      // An interrupted renumbering may have left the live numbering in base 2.
      if (bases.count == 0) {
        // Zero bases mark a kind without components, and the pass set-ups skip it on that.
        bases.base1 = bases.base2 = 0;
      } else if (bases.base1 == 0 || bases.base1 == bases.base2) {
        // From here on base 1 holds the live numbering. Stored bases 0 and 500 become 500 and 0,
        // and so do 500 and 500, since an equal second base would only report the range twice.
        // Bases 500 and 700 both stay, because objects may hold either.
        bases.base1 = bases.base2;
        bases.base2 = 0;
      }
    }
  } else if (selector.Value() != kPackageClusterClass.Value() && selector.Value() != kObjectClusterClass.Value()) {
    initOK = false;
  }
}

bool IntegrationClusterProxy::IsSystemClusterProxy() {
  return volumeProxy->EarlyClassSelectorOfObject(SlowCluster()).Value() == kSystemPackageClusterClass.Value();
}

namespace {

struct LocatorRangeWalk {
  IntegrationVolumeProxy* volume;
  DefinedComponentFunction function;
  void* parameters;
};

bool EachDefinedLocatorRange(RAMReference first, uint32_t count, void* p) {
  LocatorRangeWalk& walk = *static_cast<LocatorRangeWalk*>(p);
  EarlyGeneralReference d1, d2;
  walk.volume->EarlyMakeDomesticReference(first, d1, d2);
  if (!walk.function(dkLocator, d1.Value(), count, walk.parameters)) return false;
  // A range can have a second domestic form, and objects may use either, so both are reported; 0
  // means there is none.
  if (d2.Value() != 0 && !walk.function(dkLocator, d2.Value(), count, walk.parameters)) return false;
  return true;
}

}  // namespace

bool IntegrationClusterProxy::EarlyEachDefinedComponentSelector(DefinedComponentFunction function,
                                                                void* parameters) {
  RAMReference cluster = SlowCluster();
  ClassSelector selector = volumeProxy->EarlyClassSelectorOfObject(cluster);
  bool code = IsCodePackageClass(selector);
  if (code) {
    for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k) {
      const ComponentBases& bases = componentBases[k];
      if (bases.count == 0) continue;
      // Index k stands for interchange kind k + 2; NewValueForNonObjectComponent takes the same 2
      // off again.
      DynamicInterchangeKind kind = DynamicInterchangeKind(k + 2);
      if (!function(kind, bases.base1, bases.count, parameters)) return false;
      if (bases.base2 != 0 && !function(kind, bases.base2, bases.count, parameters)) return false;
    }
  }
  // Clusters of other classes define nothing here, and true tells the caller that the walk was not
  // cut short.
  if (!code && selector.Value() != kPackageClusterClass.Value() && selector.Value() != kObjectClusterClass.Value())
    return true;
  LocatorRangeWalk walk{volumeProxy, function, parameters};
  return volumeProxy->EarlyEachClusterLocatorRange(cluster, EachDefinedLocatorRange, &walk);
}

// A range that keeps its numbers gets newBase equal to base 1, which is what makes both pass
// set-ups leave it alone.
void IntegrationClusterProxy::AssignDefinedSelectors() {
  if (!volumeProxy->IsCodePackage(SlowCluster())) return;
  for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k) {
    ComponentBases& bases = componentBases[k];
    if (bases.count == 0) continue;
    NonObjectComponentKind kind = NonObjectComponentKind(k);
    // Numbers within the main ROM's fixed range are kept.
    if (volumeProxy->RangeAboveFixedCutoffPoint(kind, bases.base1, bases.count))
      volumeProxy->AllocateDomesticComponentNumbers(kind, bases);
    else
      bases.newBase = bases.base1;
  }
}

uint32_t IntegrationClusterProxy::NewValueForNonObjectComponent(DynamicInterchangeKind kind, uint32_t component) {
  // Keeps the index below within componentBases; 0 is the answer for a component this cluster does
  // not define.
  if (kind < dkClass || kind > dkIntrinsic) return 0;
  const ComponentBases& bases = componentBases[kind - 2];
  // The unsigned difference checks both ends at once. With base 1 at 100 and a count of 4, 102
  // gives 2 and becomes newBase + 2, while 99 wraps to a huge number and fails. A count of 0
  // matches nothing.
  if (component - bases.base1 < bases.count) return bases.newBase + (component - bases.base1);
  if (bases.base2 != 0 && component - bases.base2 < bases.count) return bases.newBase + (component - bases.base2);
  return 0;
}

bool IntegrationClusterProxy::SetUpComponentBasesForPass2(const ComponentRangeSet& oldSet,
                                                          const ComponentRangeSet& newSet,
                                                          ComponentRangeMap& interimMap,
                                                          ComponentRangeSet& combinedSet) {
  bool changed = false;
  for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k) {
    ComponentBases& bases = componentBases[k];
    DynamicInterchangeKind kind = DynamicInterchangeKind(k + 2);
    if (bases.base1 == 0 || bases.base1 == bases.newBase) {
      bases.newBase = bases.base1;
      continue;
    }
    // A direct move is possible only if no old number is also a new one. If one range goes from
    // 100 to 104 and another from 104 to 100, 104 would mean two components while objects are
    // being rewritten, so both take an interim range.
    bool collides = newSet.TestRange(kind, bases.base1, bases.count) || oldSet.TestRange(kind, bases.newBase, bases.count);
    uint32_t target = bases.newBase;
    if (collides) {
      // The interim map is keyed by the final number. An answer of 0 means that none was set aside
      // yet, so a range is taken from the combined set and recorded for later lookups.
      target = InterimRangeFor(interimMap, kind, bases.newBase, bases.count);
      if (target == 0) {
        target = combinedSet.AddNewRange(kind, bases.count, 0);
        interimMap.AddRange(kind, bases.newBase, bases.count, target);
      }
    }
    // Base 2 keeps what the objects still hold and base 1 becomes what they are to hold, so base 1
    // has to be saved before it is overwritten.
    bases.base2 = bases.base1;
    bases.base1 = target;
    changed = true;
  }
  return changed;
}

bool IntegrationClusterProxy::SetUpComponentBasesForPass3() {
  bool changed = false;
  for (ComponentBases& bases : componentBases) {
    // After pass 2 only a range parked on an interim base still differs from newBase. One going
    // from 100 by way of 900 to 104 gets base 2 = 900 and base 1 = 104 here.
    if (bases.base1 == 0 || bases.base1 == bases.newBase) continue;
    bases.base2 = bases.base1;
    bases.base1 = bases.newBase;
    changed = true;
  }
  return changed;
}

bool IntegrationClusterProxy::FastPackageIsActive() {
  RAMReference cluster = FastCluster();
  // This test has to come first, because the flags offset is that of a package and the next step
  // writes there.
  if (!volumeProxy->IsPackage(cluster)) return false;
  // An activation that was never committed does not count.
  volumeProxy->EarlyWriteBitFieldLSB0(cluster, PackageClusterFields::flagsOffset, kActiveUncommittedBit, 0);
  return volumeProxy->EarlyReadBitFieldLSB0(cluster, PackageClusterFields::flagsOffset, kActiveBit) != 0;
}

bool IntegrationClusterProxy::DontDeactivatePackage() {
  // TryResolveImports leaves a package with this bit open whatever its imports are.
  return volumeProxy->EarlyReadBitFieldLSB0(FastCluster(), BlockClusterFields::flagsOffset, BlockClusterFields::kIsROMClusterBit) != 0;
}

void IntegrationClusterProxy::ClearPackageActive() {
  RAMReference cluster = FastCluster();
  volumeProxy->EarlyWriteBitFieldLSB0(cluster, PackageClusterFields::flagsOffset, kActiveBit, 0);
  volumeProxy->EarlyWriteBitFieldLSB0(cluster, PackageClusterFields::flagsOffset, kActiveUncommittedBit, 0);
}

void IntegrationClusterProxy::SetPackageActivationFailed() {
  // The active bits go first, so that the flags never show a package as active and failed at once.
  ClearPackageActive();
  volumeProxy->EarlyWriteBitFieldLSB0(FastCluster(), PackageClusterFields::flagsOffset, kActivateFailedBit, 1);
}
