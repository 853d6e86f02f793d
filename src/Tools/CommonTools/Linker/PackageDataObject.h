// A package's import information, 16 bytes: a zero word, references to
// the names of the interfaces it imports and to their indexicals, then
// the byte 0x80 and three zero bytes.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Linker/SpecialObject.h"

class PackageDataObject : public SpecialObject {
 public:
  PackageDataObject(LinkedPackage* owner, SpecialObject* importNames, SpecialObject* importIndexicals)
      : SpecialObject(owner, RequiredClass::packageData, nullptr, false),
        importNames(importNames),
        importIndexicals(importIndexicals) {}

  uint32_t blockLength() const override { return 16; }
  bool hasReferences() const override { return true; }
  void emitContents(LinkerSegment& segment, ByteWeb& web) override;

 private:
  SpecialObject* importNames;
  SpecialObject* importIndexicals;
};
