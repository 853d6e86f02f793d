// The item-creating operations through which a compiled file being read
// makes its items, so that each tool can make its own descriptor
// subclasses. Each operation that makes an item from a record takes the
// item's index and a cursor on its record (after the record's kind word).
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/ItemLists.h"
#include "Tools/CommonTools/Shared/NameDictionary.h"

class DefinedClassDescriptor;
class DefinedIndexicalDescriptor;
class DefinedObjectDescriptor;
class DefinedOperationDescriptor;
class DefinedTypeDescriptor;
class FilePath;
class MulticodeFile;
class RecordCursor;
class ReferenceTypeDescriptor;

class ItemFactory : public ItemLists {
 public:
  ~ItemFactory() override = default;

  // Reads the file on top of the input stack as a compiled file and
  // absorbs it.
  virtual void loadCompiledFile() = 0;
  virtual void absorb(MulticodeFile&) {}
  virtual ClassDescriptor* classReferenceFromRecord(uint32_t index, RecordCursor& record);
  virtual Data* dataItemFromRecord(uint32_t index, RecordCursor& record);
  virtual DefinedObjectDescriptor* objectDefinitionFromRecord(uint32_t index, RecordCursor& record);
  virtual DefinedOperationDescriptor* operationDefinitionFromRecord(uint32_t index, RecordCursor& record);
  virtual SourceFileItem* sourceFileFromRecord(uint32_t index, RecordCursor& record, const FilePath& compiledFile);
  virtual DefinedClassDescriptor* classDefinitionFromRecord(uint32_t index, RecordCursor& record);
  virtual FunctionRecord* functionRecordFromRecord(uint32_t index, RecordCursor& record);
  virtual IndexicalDescriptor* indexicalReferenceFromRecord(uint32_t index, RecordCursor& record);
  virtual DefinedIndexicalDescriptor* indexicalDefinitionFromRecord(uint32_t index, RecordCursor& record);
  virtual InterfaceDescriptor* interfaceFromRecord(uint32_t index, RecordCursor& record);
  virtual ObjectDescriptor* objectReferenceFromRecord(uint32_t index, RecordCursor& record);
  virtual ReferenceTypeDescriptor* referenceTypeFromRecord(uint32_t index, RecordCursor& record);
  virtual OperationDescriptor* operationReferenceFromRecord(uint32_t index, RecordCursor& record);
  virtual PackageDescriptor* newEmptyPackage(PackageDescriptor* like);
  virtual PackageDescriptor* packageFromRecord(uint32_t index, RecordCursor& record);
  virtual DefinedTypeDescriptor* definedTypeFromRecord(uint32_t index, RecordCursor& record, uint32_t kind);
  virtual PatchDescriptor* patchFromRecord(uint32_t index, RecordCursor& record);

  bool keepSourceFiles = false;
  NameDictionary<SourceFileItem*> sourceFileDictionary;
};
