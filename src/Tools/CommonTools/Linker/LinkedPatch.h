// The linker's record of a method patch: the patch with the heap
// descriptor of its patch block (packages only).
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Linker/HeapDescriptor.h"
#include "Tools/CommonTools/Shared/PatchDescriptor.h"

class LinkedPatch : public PatchDescriptor, public HeapDescriptor {
 public:
  LinkedPatch(uint32_t index, RecordCursor& record) : PatchDescriptor(index, record) {}
  // From a definition; the patched class and operation are set after.
  LinkedPatch(PackageDescriptor* package, const char* name) : PatchDescriptor(package, name) {}

  LinkedPatch* asLinkedPatch() override { return this; }

  // The patched class's number, the name's place among the external
  // function names and the patched operation's number.
  uint32_t blockLength() const override { return 12; }
  // IntrinsicMethodPatch, ClassMethodPatch or ObjectMethodPatch by the
  // patched operation's kind; 0 while that class is not known.
  uint32_t classNumber() const override;
  // The frozen header and the three words, the name appended to the
  // package's external function names; stops the linker in the system
  // image, which has no patch blocks.
  uint32_t emitBlock(LinkerSegment& segment, ByteWeb& web, BlockContext& context) override;
  // Its words hold numbers only.
  bool hasReferences() const override { return false; }
};
