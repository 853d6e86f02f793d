/*
 * Builds the default descriptor for each kind of item and returns it in a unique_ptr, so ownership
 * passes to the caller and nothing is kept here. Most operations only forward the index and the
 * caller's own cursor, not a copy, to the descriptor's constructor. The source file operation
 * instead takes the text from the cursor itself and builds its item from a path, and
 * newEmptyPackage uses no record at all. Because unique_ptr return types are not covariant, an
 * override must declare the same return type and convert its subclass on return.
 */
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

// A reference becomes a ClassDescriptor, while classDefinitionFromRecord makes a
// DefinedClassDescriptor from the same two arguments; nothing here tells them apart, so the caller
// picks the operation that fits the record.
std::unique_ptr<ClassDescriptor> ItemFactory::classReferenceFromRecord(uint32_t index, RecordCursor& record) {
  return std::make_unique<ClassDescriptor>(index, record);
}
std::unique_ptr<Data> ItemFactory::dataItemFromRecord(uint32_t index, RecordCursor& record) {
  return std::make_unique<Data>(index, record);
}
std::unique_ptr<DefinedObjectDescriptor> ItemFactory::objectDefinitionFromRecord(uint32_t index, RecordCursor& record) {
  return std::make_unique<DefinedObjectDescriptor>(index, record);
}
std::unique_ptr<DefinedOperationDescriptor> ItemFactory::operationDefinitionFromRecord(uint32_t index,
                                                                                       RecordCursor& record) {
  return std::make_unique<DefinedOperationDescriptor>(index, record);
}
std::unique_ptr<SourceFileItem> ItemFactory::sourceFileFromRecord(uint32_t index, RecordCursor& record,
                                                                  const FilePath& compiledFile) {
  // The array is owned from here on and freed on return. A null text is passed on as an empty
  // string, so pathFromSourceFileText gets a readable pointer either way.
  std::unique_ptr<char[]> text(record.readText());
  std::unique_ptr<char[]> path(pathFromSourceFileText(text ? text.get() : "", compiledFile));
  // The path array has to live until the FilePath is built from it. The item's constructor gets
  // that FilePath and never sees the cursor.
  return std::make_unique<SourceFileItem>(index, FilePath(path.get()));
}
std::unique_ptr<DefinedClassDescriptor> ItemFactory::classDefinitionFromRecord(uint32_t index, RecordCursor& record) {
  return std::make_unique<DefinedClassDescriptor>(index, record);
}
std::unique_ptr<FunctionRecord> ItemFactory::functionRecordFromRecord(uint32_t index, RecordCursor& record) {
  return std::make_unique<FunctionRecord>(index, record);
}
std::unique_ptr<IndexicalDescriptor> ItemFactory::indexicalReferenceFromRecord(uint32_t index, RecordCursor& record) {
  return std::make_unique<IndexicalDescriptor>(index, record);
}
std::unique_ptr<DefinedIndexicalDescriptor> ItemFactory::indexicalDefinitionFromRecord(uint32_t index,
                                                                                       RecordCursor& record) {
  return std::make_unique<DefinedIndexicalDescriptor>(index, record);
}
std::unique_ptr<InterfaceDescriptor> ItemFactory::interfaceFromRecord(uint32_t index, RecordCursor& record) {
  return std::make_unique<InterfaceDescriptor>(index, record);
}
std::unique_ptr<ObjectDescriptor> ItemFactory::objectReferenceFromRecord(uint32_t index, RecordCursor& record) {
  return std::make_unique<ObjectDescriptor>(index, record);
}
std::unique_ptr<ReferenceTypeDescriptor> ItemFactory::referenceTypeFromRecord(uint32_t index, RecordCursor& record) {
  return std::make_unique<ReferenceTypeDescriptor>(index, record);
}
std::unique_ptr<OperationDescriptor> ItemFactory::operationReferenceFromRecord(uint32_t index, RecordCursor& record) {
  return std::make_unique<OperationDescriptor>(index, record);
}
// Only the name is taken from like, which stays with its owner; a null like gives a package
// constructed with a null name.
std::unique_ptr<PackageDescriptor> ItemFactory::newEmptyPackage(PackageDescriptor* like) {
  return std::make_unique<PackageDescriptor>(like ? like->getName() : nullptr);
}
std::unique_ptr<PackageDescriptor> ItemFactory::packageFromRecord(uint32_t index, RecordCursor& record) {
  return std::make_unique<PackageDescriptor>(index, record);
}
// The kind comes from the caller and goes to the constructor as given; it is not read from the
// cursor here.
std::unique_ptr<DefinedTypeDescriptor> ItemFactory::definedTypeFromRecord(uint32_t index, RecordCursor& record,
                                                                          uint32_t kind) {
  return std::make_unique<DefinedTypeDescriptor>(index, record, kind);
}
std::unique_ptr<PatchDescriptor> ItemFactory::patchFromRecord(uint32_t index, RecordCursor& record) {
  return std::make_unique<PatchDescriptor>(index, record);
}
