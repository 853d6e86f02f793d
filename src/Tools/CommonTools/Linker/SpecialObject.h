// An object whose contents only the linker can compute (the tables of a
// package's names, imports, exports and shared objects): an instance of a
// system class, laid out and written like every other object of its
// package, with contents of its own. Its block length is known before the
// layout and its contents are exactly that long; the object length check
// is not applied to it.
//
// A reference in the contents is written as a reserved word and filled in
// once every locator is placed.
#pragma once

#include <cstdint>
#include <vector>

#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/RequiredClasses.h"

class LinkedPackage;

class SpecialObject : public LinkedObject {
 public:
  // The class is the required class, none when that was not found (or for
  // an object without a class); the name may be none.
  SpecialObject(LinkedPackage* owner, RequiredClass objectClass, const char* name, bool isList);
  // Without a class.
  SpecialObject(LinkedPackage* owner, const char* name);

  uint32_t blockLength() const override = 0;
  bool hasReferences() const override { return false; }
  // The header, then the contents.
  uint32_t emitBlock(LinkerSegment& segment, ByteWeb& web, BlockContext& context) override;
  virtual void emitContents(LinkerSegment& segment, ByteWeb& web) = 0;
  // The base's words, then every reference slot of the contents.
  void patchReferences(LinkerSegment& segment) override;

  LinkedPackage* owner;

 protected:
  // Reserves a word for a reference to the target (none: 0).
  void emitReferenceSlot(ByteWeb& web, HeapLocatorDescriptor* target);

 private:
  struct ReferenceSlot {
    ByteWebPosition position;
    HeapLocatorDescriptor* target;
  };
  std::vector<ReferenceSlot> slots;
};
