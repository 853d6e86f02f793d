// A package's "PackageExportTable": the hash table by which the system
// finds, by an exported interface's name, the ranges of its classes,
// operations, class operations and intrinsics and its first indexical
// (and the values the link-time globals add). Entries wait sorted by kind
// and name offset, a later one before an equal earlier one, until the
// table is next built; its slot count is fixed by the first build.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Tools/CommonTools/Linker/HashTableObject.h"

class CliqueNameTableObject;

// Kinds of export entries.
enum : uint8_t {
  kExportedIndexicals = 1,
  kExportedClasses = 2,
  kExportedOperations = 3,
  kExportedClassOperations = 4,
  kExportedIntrinsics = 5,
};

// 16 bytes: the chain link, the kind, the name's offset in the
// CliqueNameTable (3 bytes), the count, all big-endian, then the value in
// the heap's byte order, or a reference for indexicals.
class ExportEntry : public DataListEntry {
 public:
  ExportEntry(const char* name, uint8_t kind, uint32_t nameOffset, uint32_t count, uint32_t value,
              HeapLocatorDescriptor* reference);

  void emit(DataListObject& list, ByteWeb& web) override;
  bool holdsReference() const override { return kind == kExportedIndexicals; }
  // Sorting order of waiting entries.
  bool before(const ExportEntry& other) const {
    return kind != other.kind ? kind < other.kind : nameOffset < other.nameOffset;
  }

  uint8_t kind;
  uint32_t nameOffset;
  uint32_t count;
  uint32_t value;
  HeapLocatorDescriptor* reference;
};

class ExportTableObject : public HashTableObject {
 public:
  ExportTableObject(LinkedPackage* owner, DataListObject* entries, CliqueNameTableObject* names);

  // An entry for each kind of member of each interface the package
  // defines, in interface order.
  void fillExportTable();
  void addExportEntry(uint8_t kind, const char* name, uint32_t count, uint32_t value);
  void addExportReference(const char* name, uint32_t count, HeapLocatorDescriptor* object);
  // The same under "@" and the name (the link-time globals' entries).
  void addGlobalExportEntry(uint8_t kind, const char* name, uint32_t count, uint32_t value);
  void addGlobalExportReference(const char* name, uint32_t count, HeapLocatorDescriptor* object);

 protected:
  void build() override;

 private:
  void addPending(uint8_t kind, const char* name, uint32_t count, uint32_t value, HeapLocatorDescriptor* reference);

  CliqueNameTableObject* names;
  std::vector<std::unique_ptr<ExportEntry>> pending;
};
