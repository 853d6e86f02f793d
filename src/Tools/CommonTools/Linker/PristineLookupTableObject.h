// For each of a package's objects, in the package's object order, where
// its name stands in the package's TextHeap: the big-endian offset in
// halfwords from the first name entry, or 0xFFFF for an object without a
// name.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Linker/SpecialObject.h"

class PristineLookupTableObject : public SpecialObject {
 public:
  explicit PristineLookupTableObject(LinkedPackage* owner)
      : SpecialObject(owner, RequiredClass::pristineLookupTable, nullptr, false) {}

  uint32_t blockLength() const override;
  // Names past the reach of a halfword offset are reported.
  void emitContents(LinkerSegment& segment, ByteWeb& web) override;
};
