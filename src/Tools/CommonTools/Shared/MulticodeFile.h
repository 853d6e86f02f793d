// A compiled definition file read into item lists of its own. Every item is
// made through the segment's item-creating operations; references stay
// positions until the segment absorbs the file. A damaged file (a read past
// the end of the buffer, a count that cannot fit, a reference to a position
// that its section does not have) is reported and contributes nothing.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/ItemLists.h"
#include "Tools/CommonTools/Shared/ItemResolver.h"

class ItemFactory;
class RecordCursor;

constexpr uint32_t kMulticodeVersion = 122;
constexpr uint16_t kMulticodeVersionPairValue = 372;

class MulticodeFile : public ItemLists, public ItemResolver {
 public:
  MulticodeFile(ItemFactory& segment, const uint8_t* contents, uint32_t length, const FilePath& path);

  const FilePath& getPath() const { return path; }
  // True when the file was damaged: reported, and its items dropped.
  bool isDamaged() const { return damaged; }
  // True when the file contributes nothing: damaged, or of another version.
  bool isRejected() const { return damaged || wrongVersion; }
  // Checks a reference position against its section; reports the file as
  // damaged (once) and answers false when it is out of range.
  bool checkPosition(uint32_t position, uint32_t count);
  // After a resolve pass: drops every item when the file was damaged.
  void dropItemsIfDamaged();

  PatchDescriptor* resolvePatch(PatchDescriptor* item, uint32_t position) override;
  TypeDescriptor* resolveType(TypeDescriptor* item, uint32_t position) override;
  PackageDescriptor* resolvePackage(PackageDescriptor* item, uint32_t position) override;
  DefinedOperationDescriptor* resolveDefinedOperation(DefinedOperationDescriptor* item, uint32_t position) override;
  OperationDescriptor* resolveOperation(OperationDescriptor* item, uint32_t position) override;
  ObjectDescriptor* resolveObject(ObjectDescriptor* item, uint32_t position) override;
  InterfaceDescriptor* resolveInterface(InterfaceDescriptor* item, uint32_t position) override;
  IndexicalDescriptor* resolveIndexical(IndexicalDescriptor* item, uint32_t position) override;
  DefinedClassDescriptor* resolveDefinedClass(DefinedClassDescriptor* item, uint32_t position) override;
  SourceFileItem* resolveSourceFile(SourceFileItem* item, uint32_t position) override;
  FieldDescriptor* resolveField(DefinedClassDescriptor* owner, FieldDescriptor* item, uint32_t position) override;
  ClassDescriptor* resolveClass(ClassDescriptor* item, uint32_t position) override;

 private:
  void ReadSections(const uint8_t* base, const FilePath& filePath);
  void readSection(uint16_t tag, RecordCursor& section);
  void readFunctionNames(RecordCursor& section);
  void reportDamage();
  // The record cursors of an offset-table section, one per record.
  template <class Read>
  void readOffsetTable(RecordCursor& section, Read read);

  ItemFactory& segment;
  FilePath path;
  const uint8_t* begin;
  const uint8_t* end;
  const uint8_t* base = nullptr;
  bool cursorDamage = false;
  bool damaged = false;
  bool wrongVersion = false;
};
