// A special object with a list part: after its contents, the list word
// (the element code in bits 24 to 31, the element count in bits 0 to 23,
// in the heap's byte order) and the elements.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Linker/SpecialObject.h"

// The element codes of the list word.
enum : uint32_t {
  kDataListElements = 0,
  kHalfwordElements = 1,
  kWordElements = 4,
  kReferenceElements = 13,
};

class SpecialList : public SpecialObject {
 public:
  SpecialList(LinkedPackage* owner, RequiredClass objectClass, const char* name)
      : SpecialObject(owner, objectClass, name, true) {}

  uint32_t emitBlock(LinkerSegment& segment, ByteWeb& web, BlockContext& context) override;

  virtual uint32_t elementCode() const = 0;
  virtual uint32_t elementCount() const = 0;
  virtual void emitElements(LinkerSegment& segment, ByteWeb& web) = 0;
};
