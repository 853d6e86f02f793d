/*
 * Collects what a pair of headers will describe into tables keyed by name. build() works in
 * phases: interface slots first create entries that carry a clique, then the definitions of the
 * own segment fill in or add items, and patches last copy the cliques they need. Entries and patch
 * records are owned by two lists, while the tables only refer to them. A name that turns up in a
 * way the phases do not expect is reported as an internal error.
 */
#include "Tools/CommonTools/ClassCompiler/HeaderPlan.h"

#include "Tools/CommonTools/ClassCompiler/CompilerContext.h"
#include "Tools/CommonTools/ClassCompiler/SharedOperationNames.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/PatchDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

bool isDefinedIndexical(IndexicalDescriptor* item) {
  // A descriptor without a type still counts if it is a defined indexical; null gives false.
  return item && (item->type != nullptr || item->asDefinedIndexicalDescriptor() != nullptr);
}

// Deletes through the owning lists, not the tables, so each record goes exactly once. The
// descriptors they point to are left alone.
HeaderPlan::~HeaderPlan() {
  ListIterator<HeaderPlanEntry*> entries(ownedEntries);
  while (HeaderPlanEntry* entry = entries.next()) delete entry;
  ListIterator<HeaderPlanPatch*> records(ownedPatches);
  while (HeaderPlanPatch* record = records.next()) delete record;
}

// Entries are made only here, which keeps table and owning list in step.
HeaderPlanEntry* HeaderPlan::newEntry(NameDictionary<HeaderPlanEntry*>& table, const char* name) {
  auto* entry = new HeaderPlanEntry;
  ownedEntries.append(entry);
  table.add(name, entry);
  return entry;
}

// Ties a name to its interface slot. A new entry starts as publicOnly, and recordDefined or
// addOperation clears that if the own segment turns out to define the item. An existing entry is
// accepted only if it has an item, has no clique yet and withItems is false.
void HeaderPlan::assignClique(NameDictionary<HeaderPlanEntry*>& table, const char* kind, const char* name,
                              Item* item, bool withItems, const char* cliqueName, uint32_t index) {
  HeaderPlanEntry* entry = table.lookup(name);
  if (!entry) {
    entry = newEntry(table, name);
    entry->publicOnly = true;
    entry->item = item;
  } else if (!entry->item || entry->hasClique() || withItems) {
    reportError("internal error: %s %s assigned a clique twice in header plan", kind, name);
  }
  entry->cliqueName = cliqueName;
  entry->cliqueIndex = index;
}

namespace {

// Positions of a slot list, empty slots included (List's iterator stops at
// a null value).
template <class T, class Visit>
void eachSlot(List<T*>& slots, Visit visit) {
  // at() counts from 1 but clique indexes from 0, and empty slots use up an index: with A, an
  // empty slot and B, A gets 0 and B gets 2. Skipping the empty slot in the count would shift B to
  // another symbol.
  for (uint32_t position = 1; position <= slots.count(); ++position) visit(slots.at(position), position - 1);
}

}  // namespace

// Without withItems the entries stay itemless, so the writers pass them over until a definition
// fills them.
void HeaderPlan::assignCliques(PackageEntry* entry, bool withItems) {
  InterfaceDescriptor* interface = entry->interface;
  if (!interface) return;
  const char* cliqueName = entry->interfaceName();
  eachSlot(interface->classes, [&](ClassDescriptor* member, uint32_t index) {
    if (!member) return;
    Item* item = withItems ? definitionOf(member) : nullptr;
    assignClique(classes, "class", member->displayName(), item, withItems, cliqueName, index);
  });
  eachSlot(interface->indexicals, [&](IndexicalDescriptor* member, uint32_t index) {
    if (!member) return;
    Item* item = withItems && isDefinedIndexical(member) ? member : nullptr;
    assignClique(indexicals, "indexical", member->displayName(), item, withItems, cliqueName, index);
  });
  auto operation = [&](OperationDescriptor* member, uint32_t index) {
    if (!member) return;
    Item* item = withItems ? member->asDefinedOperationDescriptor() : nullptr;
    assignClique(operations, "operation", member->displayName(), item, withItems, cliqueName, index);
  };
  // The three lists fill one table but each restarts its index at 0; their symbols stay apart by
  // the kind of operation.
  eachSlot(interface->operations, operation);
  eachSlot(interface->classOperations, operation);
  eachSlot(interface->intrinsics, operation);
}

// Enters something the own segment defines. An entry that holds only a clique is completed and
// keeps that clique; one that already has an item, or has no clique, is reported.
void HeaderPlan::recordDefined(NameDictionary<HeaderPlanEntry*>& table, const char* kind, Item* item) {
  const char* name = item->displayName();
  HeaderPlanEntry* entry = table.lookup(name);
  if (!entry) {
    newEntry(table, name)->item = item;
    return;
  }
  if (entry->item || !entry->hasClique()) reportError("internal error: %s %s appears twice in header plan", kind, name);
  entry->item = item;
  entry->publicOnly = false;
}

void HeaderPlan::addClass(DefinedClassDescriptor* item) {
  recordDefined(classes, "class", item);
  ListIterator<OperationDescriptor*> each(item->operations);
  // Loops on atEnd() because a null operation would otherwise end the walk early.
  while (!each.atEnd()) {
    OperationDescriptor* operation = each.next();
    if (DefinedOperationDescriptor* definition = operation ? operation->asDefinedOperationDescriptor() : nullptr)
      addOperation(definition, item);
  }
}

void HeaderPlan::addIndexical(IndexicalDescriptor* item) { recordDefined(indexicals, "indexical", item); }

// Seeing the same definition again changes nothing, not even publicOnly or the owner. A different
// definition is expected only for a shared operation name; it then replaces the item and owner,
// while the clique stays.
void HeaderPlan::addOperation(Item* operation, DefinedClassDescriptor* owner) {
  const char* name = operation->displayName();
  HeaderPlanEntry* entry = operations.lookup(name);
  if (!entry) {
    entry = newEntry(operations, name);
  } else if (entry->item == operation) {
    return;
  } else if ((entry->item || !entry->hasClique()) && !isSharedOperationName(name)) {
    reportError("internal error: operation %s appears twice in header plan", name);
  }
  entry->item = operation;
  entry->publicOnly = false;
  entry->ownerClass = owner;
}

// The first patch of a name wins. Cliques are copied from the class and operation entries at this
// moment, so those must be assigned beforehand; without one the clique names stay null.
void HeaderPlan::addPatch(PatchDescriptor* patch) {
  if (patches.lookup(patch->displayName())) return;
  auto* record = new HeaderPlanPatch;
  ownedPatches.append(record);
  record->patch = patch;
  if (patch->patchedClass)
    if (HeaderPlanEntry* entry = classes.lookup(patch->patchedClass->displayName()); entry && entry->hasClique()) {
      record->classCliqueName = entry->cliqueName;
      record->classCliqueIndex = entry->cliqueIndex;
    }
  if (patch->patchedOperation && patch->patchedOperation->asDefinedOperationDescriptor())
    if (HeaderPlanEntry* entry = operations.lookup(patch->patchedOperation->displayName());
        entry && entry->hasClique()) {
      record->operationCliqueName = entry->cliqueName;
      record->operationCliqueIndex = entry->cliqueIndex;
    }
  patches.add(patch->displayName(), record);
}

// A null package is accepted, so the "Wildcard" lookup in build() needs no test of its own.
void HeaderPlan::assignPackageCliques(PackageDescriptor* package, bool withPatches) {
  if (!package) return;
  ListIterator<PackageEntry*> each(package->entries);
  while (PackageEntry* entry = each.next())
    if (!entry->imports() || withPatches) assignCliques(entry, false);
}

// Needs ownSegment, readSegment and ownPackage to be set, as they are used without a test.
void HeaderPlan::build(CompilerContext& context) {
  Segment* own = context.ownSegment;
  bool withPatches = own->patches.count() != 0;
  assignPackageCliques(context.readPackage, withPatches);
  assignPackageCliques(context.readSegment->packageNamed("Wildcard"), withPatches);
  ListIterator<PackageEntry*> entries(context.ownPackage->entries);
  while (PackageEntry* entry = entries.next()) assignCliques(entry, entry->imports());
  // Definitions follow the cliques because recordDefined expects any entry it finds to have one
  // already; in the reverse order assignClique would meet finished entries.
  ListIterator<ClassDescriptor*> classItems(own->classes);
  while (ClassDescriptor* item = classItems.next())
    if (DefinedClassDescriptor* definition = definitionOf(item)) addClass(definition);
  ListIterator<IndexicalDescriptor*> indexicalItems(own->indexicals);
  while (IndexicalDescriptor* item = indexicalItems.next())
    if (isDefinedIndexical(item)) addIndexical(item);
  ListIterator<PatchDescriptor*> patchItems(own->patches);
  while (PatchDescriptor* item = patchItems.next()) addPatch(item);
}
