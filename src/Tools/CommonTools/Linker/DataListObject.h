// A "DataList" (or a class made from it): the fixed part of its class's
// instances, whose first word, when there is one, is the element size;
// then a list of entry records of that size, each written by the entry
// itself. The hash tables keep their collision chains in such a list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Tools/CommonTools/Linker/SpecialList.h"

class DataListObject;

// An entry record; every one begins with its chain link, the 1-based
// index of the next entry of its chain (0 at the end), big-endian.
class DataListEntry {
 public:
  explicit DataListEntry(uint32_t hash) : hash(hash) {}
  virtual ~DataListEntry() = default;

  // Writes the record, the element size of its list in bytes.
  virtual void emit(DataListObject& list, ByteWeb& web) = 0;
  virtual bool holdsReference() const { return false; }

  uint32_t hash;      // what the entry is found by; not written by every kind
  uint32_t next = 0;  // chain link
};

class DataListObject : public SpecialList {
 public:
  DataListObject(LinkedPackage* owner, RequiredClass listClass);

  void setElementSize(uint32_t bytes) { elementSize = bytes; }
  uint32_t getElementSize() const { return elementSize; }
  // Answers the entry's 1-based index.
  uint32_t append(std::unique_ptr<DataListEntry> entry);
  DataListEntry& entry(uint32_t index) { return *entries[index - 1]; }
  uint32_t count() const { return static_cast<uint32_t>(entries.size()); }

  uint32_t blockLength() const override { return fixedSize + 4 + elementSize * count(); }
  bool hasReferences() const override;
  void emitContents(LinkerSegment& segment, ByteWeb& web) override;
  uint32_t elementCode() const override { return kDataListElements; }
  uint32_t elementCount() const override { return count(); }
  void emitElements(LinkerSegment& segment, ByteWeb& web) override;

  // For an entry: a reference in its record.
  void emitEntryReference(ByteWeb& web, HeapLocatorDescriptor* target) { emitReferenceSlot(web, target); }

 private:
  uint32_t fixedSize;
  uint32_t elementSize = 0;
  std::vector<std::unique_ptr<DataListEntry>> entries;
};
