/*
 * Supplies the renumbering of clusters in a RAM volume: locator ranges for any cluster, script
 * class numbers for persistent ones and base ranges for code packages, with subclasses calling
 * their parent's methods for the parts it knows. SecondaryInit loads the script class numbers into
 * two parallel arrays, and AssignDefinedSelectors gives them their new run. The pass set-ups then
 * shift base 1 into base 2, the map methods turn both into old-to-new entries, and
 * WriteComponentBases stores them in the cluster. A base of 0 means that there is no such number.
 */
#include "Underpinnings/Volumes/IntegrationRAMClusterProxy.h"

#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"

namespace {

// Class-number lists keep their elements behind the list header.
constexpr uint32_t kClassListFixedSize = 0;

struct RangeMapWalk {
  IntegrationVolumeProxy* volume;
  ComponentRangeMap* map;
  uint32_t direction;
};

bool AddLocatorRangeToMap(RAMReference first, uint32_t count, void* p) {
  RangeMapWalk& walk = *static_cast<RangeMapWalk*>(p);
  // In this direction the volume proxy enters the mappings itself; the code below serves the move
  // to the new numbers.
  if (walk.direction == kMapBases1And2ToBase1) {
    walk.volume->AddLocatorsToMapBases1And2ToBase1(*walk.map, first, count);
    return true;
  }
  EarlyGeneralReference d1, d2;
  walk.volume->EarlyMakeDomesticReference(first, d1, d2);
  // Both domestic forms lead to the reference the walk passed in, so an object ends up with the
  // same value whichever form it holds.
  walk.map->AddRange(dkLocator, d1.Value(), count, first.Value());
  if (d2.Value() != 0) walk.map->AddRange(dkLocator, d2.Value(), count, first.Value());
  return true;
}

}  // namespace

// ---- IntegrationRAMClusterProxy ------------------------------------------------------------

void IntegrationRAMClusterProxy::UpdateClusterTransientFields() {
  volumeProxy->EarlyWritePointerField(cluster, BlockClusterFields::sourceRosterOffset, volumeProxy->GetVolumeRoster());
}

void IntegrationRAMClusterProxy::AddDefinedComponentsToRangeMap(ComponentRangeMap& map, uint32_t direction) {
  RangeMapWalk walk{volumeProxy, &map, direction};
  volumeProxy->EarlyEachClusterLocatorRange(cluster, AddLocatorRangeToMap, &walk);
}

// ---- IntegrationRAMPersistentClusterProxy --------------------------------------------------

RAMReference IntegrationRAMPersistentClusterProxy::ScriptClassList(uint32_t offset) {
  // The stored word is a general reference and has to be made usable before it can be followed.
  // The result may still be unusable, so callers test it first.
  RAMReference list = volumeProxy->EarlyMakeSlowUsableReference(
      EarlyGeneralReference(volumeProxy->EarlyReadWordField(cluster, offset)));
  return volumeProxy->ResolveIfEarlyDeleted(list, cluster);
}

void IntegrationRAMPersistentClusterProxy::SecondaryInit() {
  IntegrationRAMClusterProxy::SecondaryInit();
  // Emptied first, so that a repeated call does not append the numbers a second time.
  scriptClassesBase1.clear();
  scriptClassesBase2.clear();
  RAMReference numbers = ScriptClassList(ObjectClusterFields::scriptClassNumbersOffset);
  // Without a list both arrays stay empty, and the loops over them do nothing.
  if (!IsUsableReference(numbers)) return;
  RAMReference renumbering = ScriptClassList(ObjectClusterFields::scriptClassNumbersForRenumberingOffset);
  ObjectExtraListFormat format;
  EarlyExtraListFormat(*volumeProxy, numbers, kClassListFixedSize, format);
  // List elements count from 1 and the arrays from 0, so element 1 lands at index 0;
  // WriteComponentBases adds the 1 back.
  for (uint32_t i = 1; i <= format.numElements; ++i) {
    scriptClassesBase1.push_back(EarlyRawClassNumberAt(*volumeProxy, numbers, kClassListFixedSize, i));
    // A missing renumbering list still yields a 0 per class, which keeps the two arrays equally
    // long for the loops that index both.
    scriptClassesBase2.push_back(IsUsableReference(renumbering)
                                     ? EarlyRawClassNumberAt(*volumeProxy, renumbering, kClassListFixedSize, i)
                                     : 0);
  }
}

void IntegrationRAMPersistentClusterProxy::AssignDefinedSelectors() {
  // The old numbers may be scattered, but the new ones are one run in list order: 310, 305 and 322
  // with a new base of 400 become 400, 401 and 402.
  if (NumScriptClasses() > 0) scriptClassesNewBase = AllocateComponentNumberRange(ckClass, NumScriptClasses()).Value();
  IntegrationRAMClusterProxy::AssignDefinedSelectors();
}

void IntegrationRAMPersistentClusterProxy::UpdateClusterTransientFields() {
  IntegrationRAMClusterProxy::UpdateClusterTransientFields();
  volumeProxy->EarlyWritePointerField(cluster, PersistentClusterFields::shadowRosterOffset,
                                      volumeProxy->GetVolumeRoster());
}

uint32_t IntegrationRAMPersistentClusterProxy::NewValueForNonObjectComponent(DynamicInterchangeKind kind,
                                                                            uint32_t component) {
  if (kind == dkClass) {
    // All of base 1 is searched before any of base 2, because one class's old number can be
    // another's current one. With base 1 of 401 and 400 and base 2 of 400 and 0, component 400 is
    // the second class, not the first.
    for (uint32_t i = 0; i < NumScriptClasses(); ++i)
      if (scriptClassesBase1[i] == component) return scriptClassesNewBase + i;
    for (uint32_t i = 0; i < NumScriptClasses(); ++i)
      if (scriptClassesBase2[i] != 0 && scriptClassesBase2[i] == component) return scriptClassesNewBase + i;
  }
  // A class number not found among the script classes may still lie in the class range of a code
  // package.
  return IntegrationRAMClusterProxy::NewValueForNonObjectComponent(kind, component);
}

bool IntegrationRAMPersistentClusterProxy::EarlyEachDefinedComponentSelector(DefinedComponentFunction function,
                                                                             void* parameters) {
  // Script class numbers need not be consecutive, so each is reported as a range of one.
  for (uint32_t base1 : scriptClassesBase1)
    if (!function(dkClass, base1, 1, parameters)) return false;
  for (uint32_t base2 : scriptClassesBase2)
    if (base2 != 0 && !function(dkClass, base2, 1, parameters)) return false;
  return IntegrationRAMClusterProxy::EarlyEachDefinedComponentSelector(function, parameters);
}

void IntegrationRAMPersistentClusterProxy::AddOldAndNewComponentsToRangeSets(ComponentRangeSet& oldSet,
                                                                             ComponentRangeSet& newSet) {
  // Without script classes no new base was allocated, so there is nothing to enter.
  if (NumScriptClasses() == 0) return;
  for (uint32_t base1 : scriptClassesBase1) oldSet.AddRange(dkClass, base1, 1);
  newSet.AddRange(dkClass, scriptClassesNewBase, NumScriptClasses());
}

void IntegrationRAMPersistentClusterProxy::AddDefinedComponentsToRangeMap(ComponentRangeMap& map,
                                                                          uint32_t direction) {
  for (uint32_t i = 0; i < NumScriptClasses(); ++i) {
    if (direction != kMapBases1And2ToBase1) {
      map.AddRange(dkClass, scriptClassesBase1[i], 1, scriptClassesNewBase + i);
    } else {
      // With base 2 at 305 and base 1 at 400, both 305 and 400 map to 400. The entry of base 1
      // onto itself lets a number that was already moved be found and stay as it is.
      if (scriptClassesBase2[i] != 0) map.AddRange(dkClass, scriptClassesBase2[i], 1, scriptClassesBase1[i]);
      if (scriptClassesBase1[i] != 0) map.AddRange(dkClass, scriptClassesBase1[i], 1, scriptClassesBase1[i]);
    }
  }
  IntegrationRAMClusterProxy::AddDefinedComponentsToRangeMap(map, direction);
}

bool IntegrationRAMPersistentClusterProxy::SetUpComponentBasesForPass2(const ComponentRangeSet& oldSet,
                                                                       const ComponentRangeSet& newSet,
                                                                       ComponentRangeMap& interimMap,
                                                                       ComponentRangeSet& combinedSet) {
  bool changed = false;
  for (uint32_t i = 0; i < NumScriptClasses(); ++i) {
    uint32_t old = scriptClassesBase1[i];
    uint32_t wanted = scriptClassesNewBase + i;
    if (old == 0 || old == wanted) continue;
    uint32_t target = wanted;
    // Example: classes stored as 401 and 400 are to become 400 and 401. Each old number is also a
    // new one, so both go to interim numbers, say 900 and 901, leaving base 2 as 401 and 400.
    if (newSet.TestRange(dkClass, old, 1) || oldSet.TestRange(dkClass, wanted, 1)) {
      target = interimMap.Map(dkClass, wanted);
      if (target == 0) {
        target = combinedSet.AddNewRange(dkClass, 1, 0);
        interimMap.AddRange(dkClass, wanted, 1, target);
      }
    }
    scriptClassesBase2[i] = old;
    scriptClassesBase1[i] = target;
    changed = true;
  }
  // The parent's call needs its own statement: written as the right side of ||, it would be
  // skipped whenever a script class had changed, and the code package's ranges would not be set
  // up.
  bool baseChanged = IntegrationRAMClusterProxy::SetUpComponentBasesForPass2(oldSet, newSet, interimMap, combinedSet);
  return changed || baseChanged;
}

bool IntegrationRAMPersistentClusterProxy::SetUpComponentBasesForPass3() {
  bool changed = false;
  for (uint32_t i = 0; i < NumScriptClasses(); ++i) {
    uint32_t wanted = scriptClassesNewBase + i;
    // Only classes that pass 2 left on an interim number differ here; one at 900 that wants 400
    // gets base 2 = 900 and base 1 = 400.
    if (scriptClassesBase1[i] == 0 || scriptClassesBase1[i] == wanted) continue;
    scriptClassesBase2[i] = scriptClassesBase1[i];
    scriptClassesBase1[i] = wanted;
    changed = true;
  }
  // Called separately for the same reason as in pass 2.
  bool baseChanged = IntegrationRAMClusterProxy::SetUpComponentBasesForPass3();
  return changed || baseChanged;
}

void IntegrationRAMPersistentClusterProxy::WriteComponentBases() {
  RAMReference numbers = ScriptClassList(ObjectClusterFields::scriptClassNumbersOffset);
  if (!IsUsableReference(numbers)) return;
  RAMReference renumbering = ScriptClassList(ObjectClusterFields::scriptClassNumbersForRenumberingOffset);
  // Base 2 first, so that a reset between the two leaves a numbering the
  // next integration can finish from.
  for (uint32_t i = 0; i < NumScriptClasses(); ++i) {
    // The renumbering list can be absent; the current numbers are written all the same.
    if (IsUsableReference(renumbering))
      EarlyReplaceExistingRawClassNumberAt(*volumeProxy, renumbering, kClassListFixedSize, i + 1,
                                           scriptClassesBase2[i]);
    EarlyReplaceExistingRawClassNumberAt(*volumeProxy, numbers, kClassListFixedSize, i + 1, scriptClassesBase1[i]);
  }
}

void IntegrationRAMPersistentClusterProxy::ForgetComponentBase2() {
  // Only the arrays change here; the lists in the cluster keep the old numbers until
  // WriteComponentBases runs again.
  for (uint32_t& base2 : scriptClassesBase2) base2 = 0;
}

// ---- IntegrationRAMCodePackageClusterProxy -------------------------------------------------

void IntegrationRAMCodePackageClusterProxy::AddOldAndNewComponentsToRangeSets(ComponentRangeSet& oldSet,
                                                                              ComponentRangeSet& newSet) {
  for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k) {
    const ComponentBases& bases = componentBases[k];
    DynamicInterchangeKind kind = DynamicInterchangeKind(k + 2);
    // A base of 0 is no number, and entering it would make the collision tests see components that
    // do not exist.
    if (bases.base1 != 0) oldSet.AddRange(kind, bases.base1, bases.count);
    if (bases.newBase != 0) newSet.AddRange(kind, bases.newBase, bases.count);
  }
  IntegrationRAMPersistentClusterProxy::AddOldAndNewComponentsToRangeSets(oldSet, newSet);
}

void IntegrationRAMCodePackageClusterProxy::AddDefinedComponentsToRangeMap(ComponentRangeMap& map,
                                                                           uint32_t direction) {
  for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k) {
    const ComponentBases& bases = componentBases[k];
    if (bases.count == 0) continue;
    DynamicInterchangeKind kind = DynamicInterchangeKind(k + 2);
    if (direction != kMapBases1And2ToBase1) {
      map.AddRange(kind, bases.base1, bases.count, bases.newBase);
    } else {
      // As for script classes, base 2 leads to base 1 and base 1 to itself, so objects on either
      // numbering end up on base 1.
      if (bases.base2 != 0) map.AddRange(kind, bases.base2, bases.count, bases.base1);
      if (bases.base1 != 0) map.AddRange(kind, bases.base1, bases.count, bases.base1);
    }
  }
  IntegrationRAMPersistentClusterProxy::AddDefinedComponentsToRangeMap(map, direction);
}

void IntegrationRAMCodePackageClusterProxy::WriteComponentBases() {
  // Base 2 first, as for the script classes: a reset between the two
  // words then leaves both naming what the objects hold.
  for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k) {
    CodeComponentKind kind = CodeComponentKind(k);
    // Moving 100 to 104 takes the stored bases 1 and 2 from 100 and 0 to 100 and 100, then to 104
    // and 100. After a reset in between, the proxy's constructor reads the equal pair as 100
    // alone. Writing base 1 first could leave 104 and 0, with the number the objects still hold
    // lost.
    volumeProxy->EarlyWriteWordField(cluster, CodePackageClusterFields::Base2Offset(kind), componentBases[k].base2);
    volumeProxy->EarlyWriteWordField(cluster, CodePackageClusterFields::Base1Offset(kind), componentBases[k].base1);
  }
  IntegrationRAMPersistentClusterProxy::WriteComponentBases();
}

void IntegrationRAMCodePackageClusterProxy::ForgetComponentBase2() {
  // Until this is done, EarlyEachDefinedComponentSelector goes on reporting the old ranges as
  // defined.
  for (ComponentBases& bases : componentBases) bases.base2 = 0;
  IntegrationRAMPersistentClusterProxy::ForgetComponentBase2();
}
