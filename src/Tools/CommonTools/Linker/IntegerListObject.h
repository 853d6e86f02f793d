// An "IntegerList" of 32-bit integers in the heap's byte order, 0 until
// set; made with its count, or grown one element at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "Tools/CommonTools/Linker/SpecialList.h"

class IntegerListObject : public SpecialList {
 public:
  IntegerListObject(LinkedPackage* owner, const char* name, uint32_t count)
      : SpecialList(owner, RequiredClass::integerList, name), elements(count, 0) {}

  // position: 1-based; one outside the list is ignored.
  void setElement(uint32_t position, uint32_t value);
  void appendElement(uint32_t value) { elements.push_back(value); }

  uint32_t blockLength() const override { return 4 + 4 * elementCount(); }
  void emitContents(LinkerSegment&, ByteWeb&) override {}
  uint32_t elementCode() const override { return kWordElements; }
  uint32_t elementCount() const override { return static_cast<uint32_t>(elements.size()); }
  void emitElements(LinkerSegment& segment, ByteWeb& web) override;

 private:
  std::vector<uint32_t> elements;
};
