// The linker's record of an object: the object definition with the heap
// descriptor of its block.
#pragma once

#include <cstdint>
#include <vector>

#include "Tools/CommonTools/Linker/HeapDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"

class LinkedObject : public DefinedObjectDescriptor, public HeapDescriptor {
 public:
  // Empty, for read.
  LinkedObject(uint32_t index, ReadLater) : DefinedObjectDescriptor(index, readLater) {}
  // One the linker makes itself (its special objects): no words yet.
  LinkedObject(PackageDescriptor* package, ClassDescriptor* objectClass, const char* name)
      : DefinedObjectDescriptor(package, objectClass, name, nullptr, nullptr, 0, false) {}

  // Once the object has a locator the record carries its locator index in
  // place of its number.
  void emit(const EmitContext& context, ByteWeb& web) override;
  // Answers for the object item and for the block alike.
  uint32_t classNumber() const override { return DefinedObjectDescriptor::classNumber(); }
  LinkedObject* asLinkedObject() override { return this; }
  MethodDescriptor* makeMethod(RecordCursor& record) override;

  bool hasReferences() const override;
  bool extraIsList() const override { return (objectFlags & kUsesExtraWords) != 0; }
  uint32_t sharingState() const override;
  bool isTracked() const override;
  uint32_t blockLength() const override { return dataLength; }
  const uint16_t* blockName() const override { return text; }
  // The field words with a reserved word at each fix-up, then the length
  // check.
  uint32_t emitBlock(LinkerSegment& segment, ByteWeb& web, BlockContext& context) override;
  // The locator and back reference, then each fix-up's word by the kind of
  // its value.
  void patchReferences(LinkerSegment& segment) override;

  // Set by the ownership check when a shared object holds this one.
  bool ownedBySharedObject = false;
  // The number a reference walk gave the object; 0 outside a walk.
  uint32_t virtualNumber = 0;

 private:
  // Where each fix-up's word was reserved, in the order of the values.
  std::vector<ByteWebPosition> fixupPositions;
};
