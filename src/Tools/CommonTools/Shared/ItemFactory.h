// The item-creating operations through which a compiled file being read
// makes its items, so that each tool can make its own descriptor
// subclasses. Each operation that makes an item from a record takes the
// item's index and a cursor on its record (after the record's kind word),
// and hands the new item to the caller, which puts it in a list of its own.
#pragma once

#include <cstdint>
#include <memory>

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
  virtual std::unique_ptr<ClassDescriptor> classReferenceFromRecord(uint32_t index, RecordCursor& record);
  virtual std::unique_ptr<Data> dataItemFromRecord(uint32_t index, RecordCursor& record);
  virtual std::unique_ptr<DefinedObjectDescriptor> objectDefinitionFromRecord(uint32_t index, RecordCursor& record);
  virtual std::unique_ptr<DefinedOperationDescriptor> operationDefinitionFromRecord(uint32_t index,
                                                                                    RecordCursor& record);
  virtual std::unique_ptr<SourceFileItem> sourceFileFromRecord(uint32_t index, RecordCursor& record,
                                                               const FilePath& compiledFile);
  virtual std::unique_ptr<DefinedClassDescriptor> classDefinitionFromRecord(uint32_t index, RecordCursor& record);
  virtual std::unique_ptr<FunctionRecord> functionRecordFromRecord(uint32_t index, RecordCursor& record);
  virtual std::unique_ptr<IndexicalDescriptor> indexicalReferenceFromRecord(uint32_t index, RecordCursor& record);
  virtual std::unique_ptr<DefinedIndexicalDescriptor> indexicalDefinitionFromRecord(uint32_t index,
                                                                                    RecordCursor& record);
  virtual std::unique_ptr<InterfaceDescriptor> interfaceFromRecord(uint32_t index, RecordCursor& record);
  virtual std::unique_ptr<ObjectDescriptor> objectReferenceFromRecord(uint32_t index, RecordCursor& record);
  virtual std::unique_ptr<ReferenceTypeDescriptor> referenceTypeFromRecord(uint32_t index, RecordCursor& record);
  virtual std::unique_ptr<OperationDescriptor> operationReferenceFromRecord(uint32_t index, RecordCursor& record);
  virtual std::unique_ptr<PackageDescriptor> newEmptyPackage(PackageDescriptor* like);
  virtual std::unique_ptr<PackageDescriptor> packageFromRecord(uint32_t index, RecordCursor& record);
  virtual std::unique_ptr<DefinedTypeDescriptor> definedTypeFromRecord(uint32_t index, RecordCursor& record,
                                                                       uint32_t kind);
  virtual std::unique_ptr<PatchDescriptor> patchFromRecord(uint32_t index, RecordCursor& record);

  bool keepSourceFiles = false;
  NameDictionary<SourceFileItem*> sourceFileDictionary;
};
