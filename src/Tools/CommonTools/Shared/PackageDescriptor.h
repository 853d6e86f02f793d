// A package of definitions: its interface entries and the name dictionaries
// through which a segment finds the package's items by kind and name.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/Item.h"
#include "Tools/CommonTools/Shared/List.h"
#include "Tools/CommonTools/Shared/NameDictionary.h"

class ClassDescriptor;
class IndexicalDescriptor;
class ItemResolver;
class LinkedPackage;
class ObjectDescriptor;
class OperationDescriptor;
class PackageEntry;
class PatchDescriptor;
class RecordCursor;
class TypeDescriptor;

class PackageDescriptor : public Item {
 public:
  explicit PackageDescriptor(const char* name);
  // Package record: name, flag byte (bit 7 external), entry count, entries.
  PackageDescriptor(uint32_t index, RecordCursor& record);
  // Empty, for read.
  PackageDescriptor(uint32_t index, ReadLater);
  ~PackageDescriptor() override;

  // Reads the package record, its entries through makeEntry.
  void read(RecordCursor& record);
  // The linker's record of the package; none in the library.
  virtual LinkedPackage* asLinkedPackage() { return nullptr; }

  void emit(const EmitContext& context, ByteWeb& web) override;
  virtual void resolve(ItemResolver& resolver);
  virtual void include(ItemIncluder& includer);
  // Makes one entry of the package record.
  virtual PackageEntry* makeEntry(RecordCursor& record);

  void addClass(ClassDescriptor* item);
  void addIndexical(IndexicalDescriptor* item);
  void addOperation(OperationDescriptor* item);
  void addPatch(PatchDescriptor* item);
  void addImport(PackageEntry* entry);
  void registerInterfaceMembers(PackageEntry* entry);
  void registerImportedInterfaces();
  // Drops (destroys) the entries marked superseded.
  void dropSupersededEntries();
  // Takes out of the dictionaries every item marked superseded, before the
  // segment destroys those items.
  void forgetSupersededItems();

  bool external = false;
  List<PackageEntry*> entries;  // owned
  NameDictionary<ClassDescriptor*> classDictionary;
  NameDictionary<IndexicalDescriptor*> indexicalDictionary;
  NameDictionary<PackageEntry*> interfaceDictionary;
  NameDictionary<ObjectDescriptor*> objectDictionary;
  NameDictionary<OperationDescriptor*> operationDictionary;
  NameDictionary<PatchDescriptor*> patchDictionary;
  NameDictionary<TypeDescriptor*> typeDictionary;
};
