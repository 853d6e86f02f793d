// The linker's record of a class: the class definition with the heap
// descriptor of its class block.
#pragma once

#include <cstdint>
#include <vector>

#include "Tools/CommonTools/Linker/HeapDescriptor.h"
#include "Tools/CommonTools/Linker/MethodListWriter.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"

class LinkedClass : public DefinedClassDescriptor, public HeapDescriptor {
 public:
  // A class the linker makes itself.
  LinkedClass(PackageDescriptor* package, const char* name) : DefinedClassDescriptor(package, name) {}
  // Empty, for read.
  LinkedClass(uint32_t index, ReadLater) : DefinedClassDescriptor(index, readLater) {}

  LinkedClass* asLinkedClass() override { return this; }
  FieldDescriptor* makeField(uint32_t index, RecordCursor& record) override;
  MethodDescriptor* makeMethod(RecordCursor& record) override;

  // A class the linker made to carry an object's own methods.
  bool isScriptClass() const { return (flagsB & kMadeByLinker) != 0; }
  void markScriptClass() { flagsB |= kMadeByLinker; }

  uint32_t blockLength() const override;

  // The method lists, each in ascending operation number (sortMethods).
  MethodList operationMethods;
  MethodList intrinsicMethods;
  MethodList classOperationMethods;
  // No method of the class has an operation number above 65535.
  bool allNumbersFitIn16Bits = true;
};
