// A package's "ObjectValueHashTable": finds a shared object by the
// checksum of its value. Each entry is 8 bytes: the chain link
// (big-endian) and the checksum (heap byte order); the shared objects
// stand in the "SharedObjectList" in the order of the entries.
#pragma once

#include <cstdint>
#include <vector>

#include "Tools/CommonTools/Linker/HashTableObject.h"

class ObjectListObject;

class ValueEntry : public DataListEntry {
 public:
  explicit ValueEntry(uint32_t valueHash) : DataListEntry(valueHash) {}
  void emit(DataListObject& list, ByteWeb& web) override;
};

class ValueTableObject : public HashTableObject {
 public:
  ValueTableObject(LinkedPackage* owner, DataListObject* entries, ObjectListObject* sharedObjects);

  // For each shared object, in order: into the SharedObjectList, checked
  // to belong to no other shared object, and entered by its checksum.
  void fillValueTable(const std::vector<LinkedObject*>& shared);

 private:
  ObjectListObject* sharedObjects;
};
