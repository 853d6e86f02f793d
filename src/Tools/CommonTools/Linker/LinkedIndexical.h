// The linker's record of an indexical: the indexical definition with a
// locator and no block. Its value is written into the locator's second
// word (system image) or the word after its frozen entry (package).
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Linker/HeapDescriptor.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"

class LinkedIndexical : public DefinedIndexicalDescriptor, public HeapLocatorDescriptor {
 public:
  LinkedIndexical(uint32_t index, RecordCursor& record) : DefinedIndexicalDescriptor(index, record) {}
  // From a definition, without a value yet.
  LinkedIndexical(PackageDescriptor* package, const char* name)
      : DefinedIndexicalDescriptor(package, name, nullptr, false) {}

  // Once the indexical has a locator the record carries its locator index
  // in place of its number.
  void emit(const EmitContext& context, ByteWeb& web) override;
  LinkedIndexical* asLinkedIndexical() override { return this; }
  void allocateLocator(ByteWeb& web) override;
  // Package: the frozen indirect words, their place kept for the value.
  void emitFrozenEntry(ByteWeb& web);
  // The value's reference into the locator's second word (system image)
  // or the frozen value word (package); a nil value leaves it 0.
  void patchValue(LinkerSegment& segment);

  // Whether the locator (or frozen entry) has been written.
  bool placed = false;

  ByteWebPosition frozenValuePosition;  // package: unset until the entry is written
};
