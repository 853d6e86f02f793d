// The linker's record of a class: the class definition with the heap
// descriptor of its class block.
//
// A package carries each class once, as an unlinked class that the system
// links when the package is activated. The system image carries it three
// ways: the unlinked class, a pre-linked class ready for dispatch that
// finds its method lists inside the unlinked block, and (in the system
// package) an abbreviated class that only tells the word formats of the
// instances. Each block has its own locator; the main one is the unlinked
// block's.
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
  bool isAbstract() const { return (flagsA & kAbstract) != 0; }

  // The block of the current metaclass.
  uint32_t blockLength() const override;
  uint32_t classNumber() const override;
  bool extraIsList() const override { return isScriptClass(); }
  // Sorts the methods, checks the fields, and writes the unlinked block's
  // locator.
  void allocateLocator(ByteWeb& web) override;
  // The unlinked block.
  uint32_t emitBlock(LinkerSegment& segment, ByteWeb& web, BlockContext& context) override;
  // The block pointers and back references of every block written, then
  // the scripted methods of a script class.
  void patchReferences(LinkerSegment& segment) override;

  // System image only.
  void allocatePreLinkedLocator(ByteWeb& web);
  void allocateAbbreviatedLocator(ByteWeb& web);
  uint32_t emitPreLinkedClass(LinkerSegment& segment, ByteWeb& web, BlockContext& context);
  uint32_t emitAbbreviatedClass(LinkerSegment& segment, ByteWeb& web, BlockContext& context);

  // The metaclass whose block is being written; chosen anew before each use.
  DefinedClassDescriptor* metaclass = nullptr;

  // The method lists, each in ascending operation number (sortMethods).
  MethodList operationMethods;
  MethodList intrinsicMethods;
  MethodList classOperationMethods;
  // No method of the class has an operation number above 65535.
  bool allNumbersFitIn16Bits = true;
  // The package's abbreviated classes attribute needs an entry for it.
  bool needsAbbreviatedEntry = false;
  bool abbreviatedWritten = false;
  bool preLinkedWritten = false;

  ByteWebPosition abbreviatedLocatorPosition;
  uint32_t abbreviatedLocatorIndex = 0;
  ByteWebPosition abbreviatedBackReference;
  ByteWebPosition preLinkedLocatorPosition;
  uint32_t preLinkedLocatorIndex = 0;
  ByteWebPosition preLinkedBackReference;
  ByteWebPosition preLinkedContentsStart;
  // Patched when the unlinked block writes the lists they name.
  ByteWebPosition preLinkedOperationsOffset;
  ByteWebPosition preLinkedClassOperationsOffset;
};
