#include "Underpinnings/FrozenObjects/FrozenFixUps.h"

#include <algorithm>
#include <map>

#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EarlyComponentWalk.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectMap.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RenumberingSensitive.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"

namespace {

bool Attached(RAMReference object) {
  return Object_HasObject(object.Value()) && Locator::Of(object).Kind() == Locator::kFastDispatchedRAM;
}

uint32_t Send(RAMReference object, OperationNumber operation, uint32_t argument) {
  return uint32_t(ObjectMethod(object.Value(), operation, Arguments(argument)));
}

using Replacements = std::map<uint32_t, uint32_t>;

// One more sharing reference for each strong reference to a replacement.
uint32_t CountStrongReference(WordFormat format, DynamicInterchangeKind, uint32_t* component, void* parameters) {
  auto* replacements = static_cast<const std::vector<uint32_t>*>(parameters);
  if (format == strongObjectWord && std::binary_search(replacements->begin(), replacements->end(), *component))
    BumpReferenceCount(RAMReference(*component), 1);
  return 0;
}

void CountStrongReferences(RAMReference object, const std::vector<uint32_t>& replacements) {
  ObjectFixedFormat fixedFormat;
  Object_FixedFormat(Object_ClassNumberOfObject(object), fixedFormat);
  ObjectExtraFormat extraFormat;
  if (!Object_ExtraFormatChecked(object, extraFormat)) return;
  EarlyEachComponentInBlock(fixedFormat, extraFormat, PeekFlavor(object), false, nullptr, &CountStrongReference,
                            const_cast<std::vector<uint32_t>*>(&replacements));
}

}  // namespace

void InstallFrozenScriptClasses(RAMReference classNumbers, RAMReference classes) {
  if (!Attached(classNumbers) || !Attached(classes)) return;
  uint32_t count = std::min(uint32_t(ObjectMethod(classNumbers.Value(), kCountOperation)),
                            uint32_t(ObjectMethod(classes.Value(), kCountOperation)));
  RAMReference cluster = Object_Cluster(classes);
  // List positions count from 1.
  for (uint32_t i = 1; i <= count; ++i) {
    ClassNumber number(Send(classNumbers, kClassNumberAtOperation, i));
    RAMReference unlinked(Send(classes, kAtOperation, i));
    if (number.IsZero() || !Attached(unlinked)) continue;
    ObjectCluster_AddUnlinkedClass(cluster, number, unlinked);
  }
}

void FinishFrozenRenumbering(const std::vector<RAMReference>& objects) {
  for (RAMReference object : objects)
    if (Attached(object) && Object_Implements(object, kRenumberingSensitiveClass))
      ObjectMethod(object.Value(), kFinishRenumberingOperation);
}

void FixUpFrozenSharedObjects(const std::vector<RAMReference>& shared, const std::vector<RAMReference>& objects,
                              RAMReference objectsList) {
  if (shared.empty()) return;
  // Only object clusters keep sharing tables: read into a plain block
  // cluster, objects sent as shared stay ordinary modifiable ones.
  for (RAMReference object : shared)
    if (Attached(object) && !Object_Implements(Object_Cluster(object), kObjectClusterClass)) return;
  Replacements replaced;
  ComponentRangeMap map(false);
  for (RAMReference old : shared) {
    if (replaced.count(old.Value()) != 0 || !Attached(old)) continue;
    RAMReference answer = Object_MakeShared(old);
    replaced[old.Value()] = answer.Value();
    if (answer != old) map.AddRange(dkLocator, old.Value(), 1, answer.Value());
    // The count grows again by one for each reference rewritten below.
    BumpReferenceCount(answer, -1);
  }
  std::vector<uint32_t> replacements;
  for (const auto& [old, answer] : replaced) replacements.push_back(answer);
  std::sort(replacements.begin(), replacements.end());
  replacements.erase(std::unique(replacements.begin(), replacements.end()), replacements.end());

  std::vector<RAMReference> holders;
  for (RAMReference object : objects)
    if (Attached(object) && replaced.count(object.Value()) == 0 && Object_SharedState(object) == objectIsModifiable)
      holders.push_back(object);
  if (!objectsList.IsNil()) holders.push_back(objectsList);
  for (RAMReference holder : holders) {
    Object_ObjectMap(holder, map);
    CountStrongReferences(holder, replacements);
  }
}
