/*
 * Finishes a set of decoded objects: adds script classes to their cluster, tells
 * renumbering-sensitive objects that renumbering is over, and merges shared objects with equal
 * ones the cluster may already hold, redirecting the references to them. Installing and sharing
 * write what they did into records owned by the caller while they work, and the matching undo
 * functions take those records to reverse it. The object lists are copied into host vectors, which
 * later steps walk by position.
 */
#include "Underpinnings/FrozenObjects/FrozenFixUps.h"

#include <algorithm>
#include <map>
#include <set>

#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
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
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RenumberingSensitive.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"

namespace {

bool Attached(RAMReference object) {
  // The locator is examined only once the reference is known to have an object.
  return Object_HasObject(object.Value()) && Locator::Of(object).Kind() == Locator::kFastDispatchedRAM;
}

uint32_t Send(RAMReference object, OperationNumber operation, uint32_t argument) {
  return uint32_t(ObjectMethod(object.Value(), operation, Arguments(argument)));
}

using Replacements = std::map<uint32_t, uint32_t>;

// Notes each strong reference to a replacement.
uint32_t NoteStrongReference(WordFormat format, DynamicInterchangeKind, uint32_t* component, void* parameters) {
  auto* walk = static_cast<std::pair<const std::vector<uint32_t>*, std::vector<uint32_t>*>*>(parameters);
  // The binary search needs the replacements in ascending order; FixUpFrozenSharedObjects sorts
  // them before the first walk.
  if (format == strongObjectWord && std::binary_search(walk->first->begin(), walk->first->end(), *component))
    walk->second->push_back(*component);
  return 0;
}

// The strong references the holder has to replacements, one per word.
std::vector<uint32_t> StrongReferences(RAMReference holder, const std::vector<uint32_t>& replacements) {
  // Repeats are kept on purpose: a holder naming one replacement in three words yields three
  // entries, and so three counted references later.
  std::vector<uint32_t> found;
  ObjectFixedFormat fixedFormat;
  Object_FixedFormat(Object_ClassNumberOfObject(holder), fixedFormat);
  ObjectExtraFormat extraFormat;
  if (!Object_ExtraFormatChecked(holder, extraFormat)) return found;
  std::pair<const std::vector<uint32_t>*, std::vector<uint32_t>*> walk{&replacements, &found};
  // Only references can name a replacement.
  const uint8_t ignore[kComponentIgnoreTableSize] = {1, 0, 1, 1, 1, 1};
  EarlyEachComponentInBlock(fixedFormat, extraFormat, PeekFlavor(holder), Object_ObjectSize(holder), false, ignore,
                            &NoteStrongReference, &walk);
  return found;
}

// The object and everything it owns, breadth first, unattached ones too.
std::vector<RAMReference> OwnedBy(RAMReference object) {
  std::vector<RAMReference> owned;
  RAMReference list = Object_OwnedObjectsIncludeUnattached(object);
  if (list.IsNil()) return {object};
  const uint32_t count = FixedList_Count(list);
  // List positions count from 1.
  for (uint32_t i = 1; i <= count; ++i) owned.push_back(ObjectList_At(list, i));
  DestroyOwnedObjectsList(list);
  // The object itself has to be at index 0, since the pairing of parts in FixUpFrozenSharedObjects
  // starts at index 1.
  if (owned.empty() || owned.front() != object) owned.insert(owned.begin(), object);
  return owned;
}

}  // namespace

// Pairs the two lists by position, up to the shorter one: 3 numbers and 2 classes make 2 pairs. A
// pair with a zero number or an unattached class is passed over without shifting those after it.
void InstallFrozenScriptClasses(RAMReference classNumbers, RAMReference classes, std::vector<ClassNumber>& installed) {
  if (!Attached(classNumbers) || !Attached(classes)) return;
  RAMReference cluster = Object_Cluster(classes);
  if (!Object_Implements(cluster, kObjectClusterClass)) return;
  uint32_t count = std::min(uint32_t(ObjectMethod(classNumbers.Value(), kCountOperation)),
                            uint32_t(ObjectMethod(classes.Value(), kCountOperation)));
  // List positions count from 1.
  for (uint32_t i = 1; i <= count; ++i) {
    ClassNumber number(Send(classNumbers, kClassNumberAtOperation, i));
    RAMReference unlinked(Send(classes, kAtOperation, i));
    if (number.IsZero() || !Attached(unlinked)) continue;
    ObjectCluster_AddUnlinkedClass(cluster, number, unlinked);
    // Recorded only after the class was added, so a failure in the middle leaves exactly the added
    // numbers to uninstall.
    installed.push_back(number);
  }
}

void UninstallFrozenScriptClasses(RAMReference cluster, const std::vector<ClassNumber>& installed) {
  for (auto number = installed.rbegin(); number != installed.rend(); ++number)
    ObjectCluster_RemoveUnlinkedClass(cluster, *number);
}

void FinishFrozenRenumbering(const std::vector<RAMReference>& objects) {
  for (RAMReference object : objects)
    if (Attached(object) && Object_Implements(object, kRenumberingSensitiveClass))
      ObjectMethod(object.Value(), kFinishRenumberingOperation);
}

// Sharing needs both the table of shared objects and the table of their reference counts; a
// cluster with just one of them does not qualify.
bool FrozenClusterKeepsSharedObjects(RAMReference cluster) {
  if (cluster.IsNil() || !Object_Implements(cluster, kObjectClusterClass)) return false;
  ObjectClusterFields fields(cluster);
  return Object_HasObject(fields.SharedObjects().Value()) &&
         Object_HasObject(fields.SharedObjectReferenceCounts().Value());
}

// Works in two passes. The first shares each sent object and notes in `replaced` what now stands
// for it: itself when done in place, otherwise whatever Object_MakeShared answers. The second
// redirects the remaining holders to the replacements and counts their references.
void FixUpFrozenSharedObjects(const std::vector<RAMReference>& shared, const std::vector<RAMReference>& objects,
                              RAMReference objectsList, bool inPlace, FrozenSharingUndo& undo) {
  if (shared.empty()) return;
  // Checked for the whole set before anything changes: one attached object in a cluster without
  // the sharing tables leaves them all as they were.
  for (RAMReference object : shared)
    if (Attached(object) && !FrozenClusterKeepsSharedObjects(Object_Cluster(object))) return;
  Replacements replaced;
  // This map keeps growing through the first pass, so an object shared later is redirected through
  // every replacement made before it.
  ComponentRangeMap map(false);
  const std::set<uint32_t> sent = [&] {
    std::set<uint32_t> values;
    for (RAMReference object : shared) values.insert(object.Value());
    return values;
  }();
  auto share = [&](RAMReference old) {
    // What it holds may already have been replaced.
    Object_ObjectMap(old, map);
    // The parts are listed before Object_MakeShared runs, to be paired with the answer's parts
    // afterwards. In place the object stays itself, so there is nothing to pair.
    const std::vector<RAMReference> oldOwned = inPlace ? std::vector<RAMReference>{} : OwnedBy(old);
    RAMReference answer = old;
    if (inPlace) {
      ConvertToShared(old);
    } else {
      answer = Object_MakeShared(old);
      // Only the first count per answer is kept, as a later one would include changes made here.
      // If the count was 4, Object_MakeShared makes it 5 and 4 is noted.
      if (answer != old && std::none_of(undo.counts.begin(), undo.counts.end(),
                                        [&](const auto& entry) { return entry.first == answer; }))
        // MakeShared counted the reference it answered.
        undo.counts.push_back({answer, ObjectCluster_SharedReferenceCount(Object_ShallowCluster(answer), answer) - 1});
    }
    if (answer == old) undo.remembered.push_back(old);
    // Noted even when the object stands for itself: the entry marks it as done, keeps it out of
    // the holders and lets references to it be counted.
    replaced[old.Value()] = answer.Value();
    if (answer != old) {
      map.AddRange(dkLocator, old.Value(), 1, answer.Value());
      // The equal object's own parts stand for the parts of the one it
      // replaced, position by position.
      const std::vector<RAMReference> newOwned = OwnedBy(answer);
      // With owned lists P, Q, R and X, Y, Z, Q becomes Y and R becomes Z; index 0 was mapped
      // above. Lists of different length are not paired, and a part that already has a replacement
      // keeps it.
      if (newOwned.size() == oldOwned.size())
        for (size_t i = 1; i < oldOwned.size(); ++i)
          if (oldOwned[i] != newOwned[i] && replaced.count(oldOwned[i].Value()) == 0) {
            replaced[oldOwned[i].Value()] = newOwned[i].Value();
            map.AddRange(dkLocator, oldOwned[i].Value(), 1, newOwned[i].Value());
          }
    }
    // The count grows again by one for each strong reference below.
    BumpReferenceCount(answer, -1);
  };
  for (RAMReference first : shared) {
    if (replaced.count(first.Value()) != 0 || !Attached(first)) continue;
    // What it holds is shared before it, innermost first, so that its
    // references name the replacements when it is compared and shared.
    const std::vector<RAMReference> owned = OwnedBy(first);
    // Owners come before their parts in the list, so walking it backwards shares the innermost
    // first: if P owns Q and Q owns R, the order is R, Q, P.
    for (auto object = owned.rbegin(); object != owned.rend(); ++object)
      if (sent.count(object->Value()) != 0 && replaced.count(object->Value()) == 0 && Attached(*object))
        share(*object);
  }
  std::vector<uint32_t> replacements;
  for (const auto& [old, answer] : replaced) {
    replacements.push_back(answer);
    if (answer != old) undo.replaced.push_back(RAMReference(old));
  }
  // Several old objects can have the same answer, so duplicates are dropped after sorting.
  std::sort(replacements.begin(), replacements.end());
  replacements.erase(std::unique(replacements.begin(), replacements.end()), replacements.end());

  std::vector<RAMReference> holders;
  for (RAMReference object : objects)
    if (Attached(object) && replaced.count(object.Value()) == 0 && Object_SharedState(object) == objectIsModifiable)
      holders.push_back(object);
  if (!objectsList.IsNil()) holders.push_back(objectsList);
  for (RAMReference holder : holders) {
    // This has to come before the search below, which looks for the replacements' locators and
    // would miss a word still naming an old object.
    Object_ObjectMap(holder, map);
    // Within the cluster a sharing reference is the same object, counted
    // once more.
    ComponentRangeMap copies(false);
    bool copied = false;
    for (uint32_t reference : StrongReferences(holder, replacements)) {
      RAMReference copy = Object_CopySharedNear(RAMReference(reference), holder);
      if (copy.Value() != reference) copies.AddRange(dkLocator, reference, 1, copy.Value()), copied = true;
    }
    // A copy with a different locator must be written into the holder too; the separate map
    // confines that change to this holder.
    if (copied) Object_ObjectMap(holder, copies);
  }
}

// Counts are put back as absolute values, not differences, so the result does not depend on how
// many references had been counted before the failure.
void UndoFrozenSharing(RAMReference cluster, const FrozenSharingUndo& undo) {
  if (!FrozenClusterKeepsSharedObjects(cluster)) return;
  for (RAMReference object : undo.remembered)
    if (Attached(object)) ObjectCluster_ForgetSharedObject(cluster, object);
  for (const auto& [object, count] : undo.counts)
    if (Attached(object)) ObjectCluster_SetSharedReferenceCount(cluster, object, count);
}
