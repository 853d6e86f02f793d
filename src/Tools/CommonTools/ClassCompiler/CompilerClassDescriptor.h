// The class compiler's full class definition: the class description with
// the compiler's own linearisation state (none of it is written out).
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/List.h"
#include "Tools/CommonTools/Shared/NameDictionary.h"

class CompilerClassDescriptor : public DefinedClassDescriptor {
 public:
  CompilerClassDescriptor(PackageDescriptor* package, const char* name) : DefinedClassDescriptor(package, name) {}
  CompilerClassDescriptor(uint32_t index, RecordCursor& record) : DefinedClassDescriptor(index, record) {}

  void entryHook(PackageEntry* entry) override { interface = entry; }
  // Any class item reaches the compiler's members through this query.
  uint32_t secondQuery() const override { return 1; }

  // Enters the names of the operations marked noMethod, once.
  void collectNoMethodNames();

  // The operations under a shared name, in the order of the operations:
  // each descendant's check of its shared names asks for them again, so they
  // are picked out once (and again only after the operations changed).
  List<OperationDescriptor*>& sharedNamedOperations();

  bool linearized = false;
  bool incomplete = false;
  List<ClassDescriptor*> requirementChain;
  List<ClassDescriptor*> implementationAncestors;
  List<ClassDescriptor*> pendingRequirements;
  NameDictionary<OperationDescriptor*> noMethodNames;
  bool noMethodNamesCollected = false;
  // Set while the class is being linearised, so that a cycle ends.
  bool linearizing = false;
  PackageEntry* interface = nullptr;

 private:
  List<OperationDescriptor*> sharedNamed;
  bool sharedNamedKnown = false;
  uint32_t sharedNamedFromCount = 0;
  uint32_t sharedNamedFromRewrites = 0;
};

// The compiler's definition of a class item, null for a class known only by
// name or defined by another tool's descriptor.
CompilerClassDescriptor* compilerClassOf(ClassDescriptor* item);
