// The linker's record of a package: the package with the heap descriptor of
// its cluster block, the number ranges its items take and its locators.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/CommonTools/Linker/HeapDescriptor.h"
#include "Tools/CommonTools/Linker/NumberRange.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"

class LinkedPackage : public PackageDescriptor, public HeapDescriptor {
 public:
  explicit LinkedPackage(const char* name) : PackageDescriptor(name) {}
  // Empty, for read.
  LinkedPackage(uint32_t index, ReadLater) : PackageDescriptor(index, readLater) {}

  // Marks the package defined when it is the package being linked,
  // imported otherwise, then writes the record.
  void emit(const EmitContext& context, ByteWeb& web) override;
  PackageEntry* makeEntry(RecordCursor& record) override;
  LinkedPackage* asLinkedPackage() override { return this; }
  virtual bool isDebugPackage() const { return false; }

  uint32_t blockLength() const override;

  NumberRange classRange;
  NumberRange operationRange;
  NumberRange classOperationRange;
  NumberRange intrinsicRange;
  uint32_t firstLocatorIndex = 0;  // a multiple of 32
  uint32_t locatorCount = 0;
  // "_Constructors_", "_Destructors_", then the native methods' and the
  // patches' function names, as the package's code finds them.
  std::vector<std::string> externalFunctionNames;
};
