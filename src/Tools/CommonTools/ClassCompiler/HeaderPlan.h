// What one pair of generated headers describes: the classes, indexicals,
// operations and patches, each with the interface slot (its clique) that
// turns its number into a symbol the linker resolves, and whether it shows
// in the public header only. Made for one pair of headers, then dropped.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/List.h"
#include "Tools/CommonTools/Shared/NameDictionary.h"

class CompilerContext;
class DefinedClassDescriptor;
class IndexicalDescriptor;
class Item;
class PackageDescriptor;
class PackageEntry;
class PatchDescriptor;

struct HeaderPlanEntry {
  Item* item = nullptr;  // null: skipped by the writers
  const char* cliqueName = nullptr;
  uint32_t cliqueIndex = 0;
  bool publicOnly = false;
  DefinedClassDescriptor* ownerClass = nullptr;  // operations: the class that brought it in

  bool hasClique() const { return cliqueName != nullptr; }
};

struct HeaderPlanPatch {
  PatchDescriptor* patch = nullptr;
  const char* classCliqueName = nullptr;
  uint32_t classCliqueIndex = 0;
  const char* operationCliqueName = nullptr;
  uint32_t operationCliqueIndex = 0;
};

class HeaderPlan {
 public:
  HeaderPlan() = default;
  ~HeaderPlan();
  HeaderPlan(const HeaderPlan&) = delete;
  HeaderPlan& operator=(const HeaderPlan&) = delete;

  // Fills the plan for the context's own segment and package.
  void build(CompilerContext& context);

  void assignCliques(PackageEntry* entry, bool withItems);
  void addClass(DefinedClassDescriptor* item);
  void addIndexical(IndexicalDescriptor* item);
  void addOperation(Item* operation, DefinedClassDescriptor* owner);
  void addPatch(PatchDescriptor* patch);

  NameDictionary<HeaderPlanEntry*> classes;
  NameDictionary<HeaderPlanEntry*> indexicals;
  NameDictionary<HeaderPlanEntry*> operations;
  NameDictionary<HeaderPlanPatch*> patches;

 private:
  // The entries of a package's interfaces; those it imports only when
  // patches need their cliques.
  void assignPackageCliques(PackageDescriptor* package, bool withPatches);
  // kind: "class", "indexical" or "operation", for the messages.
  void assignClique(NameDictionary<HeaderPlanEntry*>& table, const char* kind, const char* name, Item* item,
                    bool withItems, const char* cliqueName, uint32_t index);
  void recordDefined(NameDictionary<HeaderPlanEntry*>& table, const char* kind, Item* item);
  HeaderPlanEntry* newEntry(NameDictionary<HeaderPlanEntry*>& table, const char* name);

  List<HeaderPlanEntry*> ownedEntries;
  List<HeaderPlanPatch*> ownedPatches;
};

// The item is a defined indexical (one with a type) rather than a name.
bool isDefinedIndexical(IndexicalDescriptor* item);
