// An "ObjectList" or a "DenseObjectList": no contents, one reference per
// element in the list part, in the order the elements were added (the
// shared objects, the patches of each kind, the imported interfaces'
// indexicals).
#pragma once

#include <cstdint>
#include <vector>

#include "Tools/CommonTools/Linker/SpecialList.h"
#include "Tools/CommonTools/Shared/ItemReference.h"

class ObjectListObject : public SpecialList {
 public:
  ObjectListObject(LinkedPackage* owner, RequiredClass listClass, const char* name)
      : SpecialList(owner, listClass, name) {}

  // A value that can name an image object.
  void addElement(const ItemReference& value) { elements.push_back(value); }
  const std::vector<ItemReference>& getElements() const { return elements; }

  uint32_t blockLength() const override { return 4 + 4 * static_cast<uint32_t>(elements.size()); }
  bool hasReferences() const override { return !elements.empty(); }
  void emitContents(LinkerSegment&, ByteWeb&) override {}
  uint32_t elementCode() const override { return kReferenceElements; }
  uint32_t elementCount() const override { return static_cast<uint32_t>(elements.size()); }
  void emitElements(LinkerSegment& segment, ByteWeb& web) override;

 private:
  std::vector<ItemReference> elements;
};
