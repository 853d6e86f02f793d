// What ties a package's object names to its objects, 16 bytes: references
// to the PristineLookupTable, to the TextHeap and to the package's first
// object, then the number of the package's objects.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Linker/SpecialObject.h"

class StaticObjectNameDictionaryObject : public SpecialObject {
 public:
  StaticObjectNameDictionaryObject(LinkedPackage* owner, SpecialObject* lookupTable, SpecialObject* textHeap)
      : SpecialObject(owner, RequiredClass::staticObjectNameDictionary, nullptr, false),
        lookupTable(lookupTable),
        textHeap(textHeap) {}

  uint32_t blockLength() const override { return 16; }
  bool hasReferences() const override { return true; }
  void emitContents(LinkerSegment& segment, ByteWeb& web) override;

 private:
  SpecialObject* lookupTable;
  SpecialObject* textHeap;
};
