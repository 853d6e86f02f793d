// A hash table that the system searches when packages are activated: a
// header (its entries list, the entry size it announces, log2 of the slot
// count, the entry count, three zero fields, and its names or objects),
// then a list of power-of-two slots, each the 1-based index of the first
// entry of its chain in the entries list, 0 when empty. A chain lists its
// entries in the order they were inserted.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Tools/CommonTools/Linker/DataListObject.h"
#include "Tools/CommonTools/Linker/SpecialList.h"

class HashTableObject : public SpecialList {
 public:
  HashTableObject(LinkedPackage* owner, RequiredClass tableClass, uint32_t entrySize, DataListObject* entries,
                  SpecialObject* namesOrObjects);

  // The slot count for that many entries: 1 for none, else the smallest
  // power of two not below it. Only the first call decides.
  void fixSlotCount(uint32_t entryCount);
  // Appends the entry to the entries list and to the end of its slot's
  // chain.
  void insert(std::unique_ptr<DataListEntry> entry);

  uint32_t slotCount() const;
  const std::vector<uint32_t>& getSlots() const;
  DataListObject& entriesList() const { return *entries; }

  uint32_t blockLength() const override { return 32 + 4 * slotCount(); }
  bool hasReferences() const override { return true; }
  void emitContents(LinkerSegment& segment, ByteWeb& web) override;
  uint32_t elementCode() const override { return kWordElements; }
  uint32_t elementCount() const override { return slotCount(); }
  void emitElements(LinkerSegment& segment, ByteWeb& web) override;

 protected:
  // Brings the slots up to date with every entry added; done whenever the
  // table's slots, length or contents are asked for.
  virtual void build();

 private:
  HashTableObject* self() const { return const_cast<HashTableObject*>(this); }

  uint32_t entrySize;
  DataListObject* entries;
  SpecialObject* namesOrObjects;
  uint32_t slots = 0;
  std::vector<uint32_t> slotArray;
};
