// A "ShortIntegerList" of the classes of a package that carry the flag a
// class passes on to every class that inherits from it: one 16-bit element
// per such class, in class order, its number relative to the package's
// first class number. The count is fixed when the list is made; the
// elements are taken from the package when the list is written.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Linker/SpecialList.h"

class ShortIntegerListObject : public SpecialList {
 public:
  ShortIntegerListObject(LinkedPackage* owner, const char* name, LinkedPackage& listed);

  // The classes of the package that the list names.
  static uint32_t countFlaggedClasses(const LinkedPackage& listed);

  uint32_t blockLength() const override { return 4 + 2 * count; }
  void emitContents(LinkerSegment&, ByteWeb&) override {}
  uint32_t elementCode() const override { return kHalfwordElements; }
  uint32_t elementCount() const override { return count; }
  void emitElements(LinkerSegment& segment, ByteWeb& web) override;

 private:
  LinkedPackage& listed;
  uint32_t count;
};
