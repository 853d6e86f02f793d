#include "Tools/CommonTools/Shared/ItemFactory.h"

#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/Data.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/FunctionRecord.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/PatchDescriptor.h"
#include "Tools/CommonTools/Shared/PathNames.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"
#include "Tools/CommonTools/Shared/SourceFileItem.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

ClassDescriptor* ItemFactory::classReferenceFromRecord(uint32_t index, RecordCursor& record) {
  return new ClassDescriptor(index, record);
}
Data* ItemFactory::dataItemFromRecord(uint32_t index, RecordCursor& record) { return new Data(index, record); }
DefinedObjectDescriptor* ItemFactory::objectDefinitionFromRecord(uint32_t index, RecordCursor& record) {
  return new DefinedObjectDescriptor(index, record);
}
DefinedOperationDescriptor* ItemFactory::operationDefinitionFromRecord(uint32_t index, RecordCursor& record) {
  return new DefinedOperationDescriptor(index, record);
}
SourceFileItem* ItemFactory::sourceFileFromRecord(uint32_t index, RecordCursor& record, const FilePath& compiledFile) {
  char* text = record.readText();
  char* path = pathFromSourceFileText(text ? text : "", compiledFile);
  SourceFileItem* item = new SourceFileItem(index, FilePath(path));
  delete[] path;
  delete[] text;
  return item;
}
DefinedClassDescriptor* ItemFactory::classDefinitionFromRecord(uint32_t index, RecordCursor& record) {
  return new DefinedClassDescriptor(index, record);
}
FunctionRecord* ItemFactory::functionRecordFromRecord(uint32_t index, RecordCursor& record) {
  return new FunctionRecord(index, record);
}
IndexicalDescriptor* ItemFactory::indexicalReferenceFromRecord(uint32_t index, RecordCursor& record) {
  return new IndexicalDescriptor(index, record);
}
DefinedIndexicalDescriptor* ItemFactory::indexicalDefinitionFromRecord(uint32_t index, RecordCursor& record) {
  return new DefinedIndexicalDescriptor(index, record);
}
InterfaceDescriptor* ItemFactory::interfaceFromRecord(uint32_t index, RecordCursor& record) {
  return new InterfaceDescriptor(index, record);
}
ObjectDescriptor* ItemFactory::objectReferenceFromRecord(uint32_t index, RecordCursor& record) {
  return new ObjectDescriptor(index, record);
}
ReferenceTypeDescriptor* ItemFactory::referenceTypeFromRecord(uint32_t index, RecordCursor& record) {
  return new ReferenceTypeDescriptor(index, record);
}
OperationDescriptor* ItemFactory::operationReferenceFromRecord(uint32_t index, RecordCursor& record) {
  return new OperationDescriptor(index, record);
}
PackageDescriptor* ItemFactory::newEmptyPackage(PackageDescriptor* like) {
  return new PackageDescriptor(like ? like->getName() : nullptr);
}
PackageDescriptor* ItemFactory::packageFromRecord(uint32_t index, RecordCursor& record) {
  return new PackageDescriptor(index, record);
}
DefinedTypeDescriptor* ItemFactory::definedTypeFromRecord(uint32_t index, RecordCursor& record, uint32_t kind) {
  return new DefinedTypeDescriptor(index, record, kind);
}
PatchDescriptor* ItemFactory::patchFromRecord(uint32_t index, RecordCursor& record) {
  return new PatchDescriptor(index, record);
}
