// The block names of a package's objects, in the package's object order:
// a zero word, then for each named object the number of its UTF-16 units
// and the units, all big-endian whatever the heap's byte order. Unnamed
// objects take no room.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Linker/SpecialObject.h"

class TextHeapObject : public SpecialObject {
 public:
  explicit TextHeapObject(LinkedPackage* owner) : SpecialObject(owner, RequiredClass::textHeap, nullptr, false) {}

  // The units of the object's block name (0 when it has none).
  static uint32_t nameUnits(const LinkedObject& object);

  uint32_t blockLength() const override;
  void emitContents(LinkerSegment& segment, ByteWeb& web) override;
};
