#include "Underpinnings/Volumes/RenumberingPasses2And3.h"

#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"

#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Volumes/ImportRenumberingEntry.h"
#include "Underpinnings/Volumes/IntegrationRAMClusterProxy.h"
#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"
#include "Underpinnings/Volumes/Renumbering.h"
#include "Underpinnings/Volumes/RenumberingState.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"

namespace {

// Interim address ranges start on a page boundary.
constexpr uint8_t kInterimAddressAlignment = 12;

// One side of an import: a first piece of `count` components and maybe a
// second one of the rest.
struct ImportPieces {
  uint32_t first = 0;
  uint32_t second = 0;
  uint32_t count = 0;

  bool operator==(const ImportPieces&) const = default;
};

// The numbers the objects hold now: the single range, or its pieces.
ImportPieces OldPieces(const ImportRenumberingEntry& entry) {
  ImportPieces old{entry.component, entry.component2, entry.quantity};
  if (entry.component == 0) {
    old.first = entry.component1;
    old.count = entry.quantity1;
    if (old.first == 0 && entry.component2 != 0) {
      old.first = entry.component2;
      old.count = entry.quantity - entry.quantity1;
      old.second = 0;
    }
  }
  return old;
}

ImportPieces NewPieces(const ImportRenumberingEntry& entry) {
  return {entry.newComponent1, entry.newComponent2, entry.newQuantity1};
}

// Whether the set holds any component of either piece.
bool SetMeets(const ComponentRangeSet& set, const ImportRenumberingEntry& entry, const ImportPieces& pieces) {
  const auto kind = DynamicInterchangeKind(entry.kind);
  if (pieces.first != 0 && set.TestRange(kind, pieces.first, pieces.count)) return true;
  return pieces.second != 0 && set.TestRange(kind, pieces.second, entry.quantity - pieces.count);
}

void StorePieces(ImportRenumberingEntry& entry, const ImportPieces& pieces) {
  entry.component1 = pieces.first;
  entry.component2 = pieces.second;
  entry.quantity1 = pieces.count;
}

// Raised with the interchange kind as the reason, for the integration to
// end on.
[[noreturn]] void FailVolumeConflict(uint8_t kind) {
  Actor_SetCurrentExceptionReason(kind);
  Fail(iVolumeConflict);
}

// Sets up one import; true when it is to move.
bool SetUpImportForPass2(ImportRenumberingEntry& entry, const ComponentRangeSet& oldSet,
                         const ComponentRangeSet& newSet, ComponentRangeMap& interimMap,
                         ComponentRangeSet& combinedSet) {
  const ImportPieces old = OldPieces(entry);
  const ImportPieces wanted = NewPieces(entry);
  if (old == wanted) return false;
  const auto kind = DynamicInterchangeKind(entry.kind);
  bool collides = (old.first != 0 && old.second != 0 && wanted.first != 0 && wanted.second != 0) ||
                  SetMeets(newSet, entry, old) || SetMeets(oldSet, entry, wanted);
  if (collides) {
    const uint32_t step = entry.kind == dkLocator ? 8 : 1;
    const uint32_t firstCount = wanted.second == 0 ? entry.quantity : wanted.count;
    uint32_t interim = InterimRangeFor(interimMap, kind, wanted.first, firstCount, step);
    if (interim != 0 && wanted.second != 0 &&
        InterimRangeFor(interimMap, kind, wanted.second, entry.quantity - firstCount, step) !=
            entry.Advance(interim, firstCount))
      interim = 0;
    if (interim == 0) {
      if (!CanRenumber(kind, old.first)) FailVolumeConflict(entry.kind);
      interim = combinedSet.AddNewRange(kind, entry.quantity, 0);
      // Each new piece is entered alone: the numbers between the pieces of
      // a split import belong to other ranges.
      interimMap.AddRange(kind, wanted.first, firstCount, interim);
      if (wanted.second != 0)
        interimMap.AddRange(kind, wanted.second, entry.quantity - firstCount, entry.Advance(interim, firstCount));
    }
    entry.component = interim;
    entry.pass2Direction = rdTwoToOne;
    entry.pass3Direction = rdOneToTwo;
    StorePieces(entry, old);
  } else if (wanted.second == 0) {
    entry.component = wanted.first;
    entry.pass2Direction = rdTwoToOne;
    StorePieces(entry, old);
  } else {
    // A split without collision: the old side is one range.
    entry.component = old.first;
    entry.pass2Direction = rdOneToTwo;
    StorePieces(entry, wanted);
  }
  return true;
}

template <class Function>
void EachRAMCluster(IntegrationRAMVolumeProxy& volume, Function function) {
  for (uint32_t i = 0; i < volume.NClusterProxies(); ++i)
    function(*static_cast<IntegrationRAMClusterProxy*>(volume.ClusterProxy(i)));
}

}  // namespace

uint32_t InterimRangeFor(const ComponentRangeMap& interimMap, DynamicInterchangeKind kind, uint32_t first,
                         uint32_t count, uint32_t step) {
  const uint32_t interim = interimMap.Map(kind, first);
  if (interim == 0) return 0;
  for (uint32_t i = 1; i < count; ++i)
    if (interimMap.Map(kind, first + i * step) != interim + i * step) return 0;
  return interim;
}

bool CanRenumber(DynamicInterchangeKind kind, uint32_t component) {
  if (systemCluster.IsNil() || kind == dkLocator) return true;
  if (kind < dkClass || kind > dkIntrinsic) return false;
  uint32_t count =
      ReadWordField(systemCluster, CodePackageClusterFields::CountOffset(CodeComponentKind(kind - dkClass)));
  return component > count;
}

// ---- Per RAM volume ------------------------------------------------------------------------

void IntegrationRAMVolumeProxy::AnalyzeRenumberingPass2(ComponentRangeSet& oldSet, ComponentRangeSet& newSet) {
  if (volumeBase1 != volumeImage) {
    // Inclusive bounds: the image is one byte longer than its size.
    oldSet.AddAddressRange(volumeBase1.Value(), volumeSize + 1);
    newSet.AddAddressRange(volumeImage.Value(), volumeSize + 1);
  }
  for (IntegrationClusterProxy* cluster : clusterProxies) cluster->AddOldAndNewComponentsToRangeSets(oldSet, newSet);
  for (const ImportRenumberingEntry& entry : importEntries) {
    if (entry.kind == dkLocator) continue;
    const auto kind = DynamicInterchangeKind(entry.kind);
    const uint32_t rest = entry.quantity - entry.quantity1;
    if (entry.component != 0) oldSet.AddRange(kind, entry.component, entry.quantity);
    if (entry.component1 != 0) oldSet.AddRange(kind, entry.component1, entry.quantity1);
    if (entry.component2 != 0) oldSet.AddRange(kind, entry.component2, rest);
    if (entry.newComponent1 != 0) newSet.AddRange(kind, entry.newComponent1, entry.newQuantity1);
    if (entry.newComponent2 != 0) newSet.AddRange(kind, entry.newComponent2, entry.quantity - entry.newQuantity1);
  }
}

bool IntegrationRAMVolumeProxy::SetUpRenumberingPass2ForPackages(const ComponentRangeSet& oldSet,
                                                                 const ComponentRangeSet& newSet,
                                                                 ComponentRangeMap& interimMap,
                                                                 ComponentRangeSet& combinedSet) {
  bool changed = false;
  if (volumeBase1 != volumeImage) {
    const uint32_t length = volumeSize + 1;
    bool collides = newSet.TestAddressRange(volumeBase1.Value(), length) ||
                    oldSet.TestAddressRange(volumeImage.Value(), length);
    Address target =
        collides ? Address(combinedSet.AddNewAddressRange(length, kInterimAddressAlignment)) : volumeImage;
    SetRelocationBase1(target);
    changed = true;
  }
  for (IntegrationClusterProxy* cluster : clusterProxies)
    if (cluster->SetUpComponentBasesForPass2(oldSet, newSet, interimMap, combinedSet)) changed = true;
  return changed;
}

bool IntegrationRAMVolumeProxy::SetUpRenumberingPass2ForInterfaces(const ComponentRangeSet& oldSet,
                                                                   const ComponentRangeSet& newSet,
                                                                   ComponentRangeMap& interimMap,
                                                                   ComponentRangeSet& combinedSet) {
  bool changed = false;
  for (ImportRenumberingEntry& entry : importEntries)
    if (SetUpImportForPass2(entry, oldSet, newSet, interimMap, combinedSet)) changed = true;
  return changed;
}

// ---- Over every volume ---------------------------------------------------------------------

namespace {

using SetUpStep = bool (IntegrationRAMVolumeProxy::*)(const ComponentRangeSet&, const ComponentRangeSet&,
                                                      ComponentRangeMap&, ComponentRangeSet&);

struct SetUpPass2Parameters {
  ComponentRangeSet oldSet;
  ComponentRangeSet newSet;
  ComponentRangeMap interimMap{true};
  ComponentRangeSet combinedSet;
  bool needPass2 = false;
  SetUpStep step = nullptr;
};

IntegrationRAMVolumeProxy& RAMVolume(IntegrationVolumeProxy* volume) {
  return *static_cast<IntegrationRAMVolumeProxy*>(volume);
}

// Interim ranges come from above what the combined set holds. Old and new
// numbers are not all the numbers objects hold while the passes run: the
// main ROM's fixed numbers, every number handed out in this integration,
// and the addresses of volumes that did not move are in use too. An
// interim range on one of them would be moved on in pass 3 together with
// the objects that hold it for what it is.
void ReserveNumbersInUse(IntegrationVolumeProxy* head, ComponentRangeSet& combinedSet) {
  for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k)
    if (nextAvailableComponentNumbers[k] > 1)
      combinedSet.AddRange(DynamicInterchangeKind(dkClass + k), 1, nextAvailableComponentNumbers[k] - 1);
  for (IntegrationVolumeProxy* volume = head; volume != nullptr; volume = volume->Next())
    if (volume->InitOK()) combinedSet.AddAddressRange(volume->VolumeImage().Value(), volume->VolumeSize() + 1);
}

}  // namespace

bool SetUpRenumberingPass2(IntegrationVolumeProxy* head) {
  SetUpPass2Parameters parameters;
  EachRAMVolumeProxy(
      head,
      [](IntegrationVolumeProxy* volume, void* p) -> uint32_t {
        auto& params = *static_cast<SetUpPass2Parameters*>(p);
        RAMVolume(volume).AnalyzeRenumberingPass2(params.oldSet, params.newSet);
        return 0;
      },
      &parameters, true);
  parameters.combinedSet.Merge(parameters.oldSet);
  parameters.combinedSet.Merge(parameters.newSet);
  ReserveNumbersInUse(head, parameters.combinedSet);
  // The interfaces in a second walk, once every volume's packages chose.
  for (SetUpStep step : {&IntegrationRAMVolumeProxy::SetUpRenumberingPass2ForPackages,
                         &IntegrationRAMVolumeProxy::SetUpRenumberingPass2ForInterfaces}) {
    parameters.step = step;
    EachRAMVolumeProxy(
        head,
        [](IntegrationVolumeProxy* volume, void* p) -> uint32_t {
          auto& params = *static_cast<SetUpPass2Parameters*>(p);
          if ((RAMVolume(volume).*params.step)(params.oldSet, params.newSet, params.interimMap, params.combinedSet))
            params.needPass2 = true;
          return 0;
        },
        &parameters, true);
  }
  return parameters.needPass2;
}

namespace {

// Steps 1 to 4 of passes 2 and 3: the volume's objects renumbered with the
// moves the direction of each import names and with the clusters' base 2
// to base 1.
void RenumberVolumeForPass(IntegrationRAMVolumeProxy& volume, IntegrationVolumeProxy* mainROM,
                           const ComponentRangeMap& activeMap, uint8_t ImportRenumberingEntry::*direction) {
  ComponentRangeMap activeCopy = activeMap;
  ComponentRangeMap volumeMap(false);
  for (const ImportRenumberingEntry& entry : volume.ImportEntries()) {
    entry.AddRenumberRange(volumeMap, entry.*direction);
    entry.AddRenumberRange(activeCopy, entry.*direction);
  }
  EachClusterInVolumeProxy(&volume, AddDefinedComponentsToMap, &volumeMap);
  volume.RenumberCommon(mainROM, activeCopy, volumeMap, volumeMap);
}

}  // namespace

bool IntegrationRAMVolumeProxy::RenumberPass2(IntegrationVolumeProxy* mainROM, const ComponentRangeMap& activeMap) {
  RenumberVolumeForPass(*this, mainROM, activeMap, &ImportRenumberingEntry::pass2Direction);
  bool needPass3 = false;
  EachRAMCluster(*this, [&](IntegrationRAMClusterProxy& cluster) {
    cluster.ForgetComponentBase2();
    if (cluster.SetUpComponentBasesForPass3()) needPass3 = true;
  });
  for (ImportRenumberingEntry& entry : importEntries) {
    entry.CleanUpImportRenumberInfo(entry.pass2Direction);
    if (entry.pass3Direction == rdOneToTwo) {
      // From the interim range on to the resolved pieces.
      entry.quantity1 = entry.newQuantity1;
      entry.component1 = entry.newComponent1;
      entry.component2 = entry.newComponent2;
      needPass3 = true;
    }
  }
  ForgetRelocationBase2();
  if (volumeBase1 != volumeImage) {
    // The volume went to an interim range.
    SetRelocationBase1(volumeImage);
    needPass3 = true;
  }
  return needPass3;
}

void IntegrationRAMVolumeProxy::RenumberPass3(IntegrationVolumeProxy* mainROM, const ComponentRangeMap& activeMap) {
  RenumberVolumeForPass(*this, mainROM, activeMap, &ImportRenumberingEntry::pass3Direction);
  for (ImportRenumberingEntry& entry : importEntries) entry.CleanUpImportRenumberInfo(entry.pass3Direction);
  EachRAMCluster(*this, [](IntegrationRAMClusterProxy& cluster) { cluster.ForgetComponentBase2(); });
  ForgetRelocationBase2();
}

namespace {

struct RenumberPass2And3Parameters {
  IntegrationVolumeProxy* mainROM;
  ComponentRangeMap activePackagesComponents{false};
  bool needRenumberingPass3 = false;
};

// Every active cluster's base 2 onto base 1, numbers unmapped kept.
void MapActiveComponents(IntegrationVolumeProxy* head, RenumberPass2And3Parameters& parameters) {
  parameters.activePackagesComponents = ComponentRangeMap(false);
  EachActiveClusterProxy(head, AddDefinedComponentsToMap, &parameters.activePackagesComponents);
}

}  // namespace

void RenumberPass2And3(IntegrationVolumeProxy* mainROM, IntegrationVolumeProxy* head) {
  if (SetUpRenumberingPass2(head)) {
    RenumberPass2And3Parameters parameters{mainROM};
    WriteRenumberingState(head);
    MapActiveComponents(head, parameters);
    EachRAMVolumeProxy(
        head,
        [](IntegrationVolumeProxy* volume, void* p) -> uint32_t {
          auto& params = *static_cast<RenumberPass2And3Parameters*>(p);
          if (RAMVolume(volume).RenumberPass2(params.mainROM, params.activePackagesComponents))
            params.needRenumberingPass3 = true;
          return 0;
        },
        &parameters, true);
    WriteRenumberingState(head);
    if (parameters.needRenumberingPass3) {
      MapActiveComponents(head, parameters);
      EachRAMVolumeProxy(
          head,
          [](IntegrationVolumeProxy* volume, void* p) -> uint32_t {
            auto& params = *static_cast<RenumberPass2And3Parameters*>(p);
            RAMVolume(volume).RenumberPass3(params.mainROM, params.activePackagesComponents);
            return 0;
          },
          &parameters, true);
      WriteRenumberingState(head);
    }
  }
  // Whether or not anything moved, each ROM volume's roster learns the
  // numbers its imports and domestic classes were given.
  EachROMVolumeProxy(
      head,
      [](IntegrationVolumeProxy* volume, void*) -> uint32_t {
        static_cast<IntegrationROMVolumeProxy*>(volume)->SetUpComponentIDs();
        return 0;
      },
      nullptr, true);
}
