// The linker's record of a package: the package with the heap descriptor of
// its cluster block, the number ranges its items take and its locators.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Tools/CommonTools/Linker/HeapDescriptor.h"
#include "Tools/CommonTools/Linker/NumberRange.h"
#include "Tools/CommonTools/Linker/PackageSpecialObjects.h"
#include "Tools/CommonTools/Linker/RequiredClasses.h"
#include "Tools/CommonTools/Shared/DataInitScript.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"

class DebugPackage;
class LinkedClass;
class LinkedIndexical;
class LinkedObject;
class LinkedPatch;
class OperationDescriptor;

class LinkedPackage : public PackageDescriptor, public HeapDescriptor {
 public:
  explicit LinkedPackage(const char* name) : PackageDescriptor(name) {}
  // Empty, for read.
  LinkedPackage(uint32_t index, ReadLater) : PackageDescriptor(index, readLater) {}
  ~LinkedPackage() override;

  // Marks the package defined when it is the package being linked,
  // imported otherwise, then writes the record.
  void emit(const EmitContext& context, ByteWeb& web) override;
  PackageEntry* makeEntry(RecordCursor& record) override;
  LinkedPackage* asLinkedPackage() override { return this; }
  virtual bool isDebugPackage() const { return false; }

  // The cluster block: its class by what the package holds (System,
  // patches, classes, none), its length and contents.
  RequiredClass clusterClass() const;
  uint32_t classNumber() const override;
  uint32_t blockLength() const override;
  bool prohibitsWrites() const override { return true; }
  bool hasReferences() const override { return true; }
  uint32_t emitBlock(LinkerSegment& segment, ByteWeb& web, BlockContext& context) override;
  // The default words, then the cluster's references.
  void patchReferences(LinkerSegment& segment) override;
  // The object registered as "Main.contents" (the SoftwarePackageContents
  // instance tagged contents in the package's main scope), or none.
  LinkedObject* packageContents();
  bool isSystemPackage() const;

  // The shared objects (in object order) into the value hash table and
  // the shared object list; the export table's entries.
  void completeTables();

  NumberRange classRange;
  NumberRange operationRange;
  NumberRange classOperationRange;
  NumberRange intrinsicRange;
  uint32_t firstLocatorIndex = 0;  // a multiple of 32
  uint32_t locatorCount = 0;
  // The cluster word of each of the package's page directory entries.
  std::vector<ByteWebPosition> pageDirectoryPositions;
  // Written at load time by the system: fixes the link-time globals up.
  DataInitScript initializationScript;
  // The special objects stand in the object list.
  bool specialObjectsListed = false;
  // The first locator after the cluster's own.
  HeapLocatorDescriptor* firstCompiledLocator = nullptr;
  // "_Constructors_", "_Destructors_", then the native methods' and the
  // patches' function names, as the package's code finds them.
  std::vector<std::string> externalFunctionNames;

  // Appends the name; answers its 1-based position in the list.
  uint32_t appendExternalFunctionName(const char* name);
  // The package's objects in their order in the package (its special
  // objects last, once they are placed).
  std::vector<LinkedObject*> objects;
  // The package's definitions as resolution files them, in load order.
  std::vector<LinkedClass*> classes;
  std::vector<OperationDescriptor*> operations;
  std::vector<LinkedIndexical*> indexicals;
  std::vector<LinkedPatch*> patches;
  // The objects only the linker can fill, made by findRequiredClasses.
  std::unique_ptr<PackageSpecialObjects> specialObjects;
  // The package that describes this one to the inspector; the segment
  // owns it. None until debug packages are made.
  DebugPackage* debugPackage = nullptr;

 private:
  struct ReferenceSlot {
    ByteWebPosition position;
    HeapLocatorDescriptor* target;
  };
  void emitReferenceSlot(ByteWeb& web, HeapLocatorDescriptor* target);
  std::vector<ReferenceSlot> referenceSlots;
  ByteWebPosition contentsSlot;
};
