// A package's patch of one class's method for one operation; named by the
// class's name, "_" and the operation's name.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/Item.h"

class ClassDescriptor;
class ItemResolver;
class LinkedPatch;
class OperationDescriptor;
class PackageDescriptor;

enum : uint32_t { kPatchAugments = 1, kPatchReplaces = 2 };

class PatchDescriptor : public Item {
 public:
  PatchDescriptor(PackageDescriptor* package, const char* name);
  // Patch record: name, package, kind word, class, operation.
  PatchDescriptor(uint32_t index, RecordCursor& record);

  void emit(const EmitContext& context, ByteWeb& web) override;
  // The linker's record of the patch; none in the library.
  virtual LinkedPatch* asLinkedPatch() { return nullptr; }
  void resolve(ItemResolver& resolver);
  void include(ItemIncluder& includer);

  PackageDescriptor* package = nullptr;
  uint32_t patchKind = kPatchAugments;
  ClassDescriptor* patchedClass = nullptr;
  OperationDescriptor* patchedOperation = nullptr;

 private:
  uint32_t packagePosition = 0;
  uint32_t classPosition = 0;
  uint32_t operationPosition = 0;
};
