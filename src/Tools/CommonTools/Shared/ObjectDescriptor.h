// Ready-made objects of a package: ObjectDescriptor names one (its tag), its
// number and class; DefinedObjectDescriptor carries its data words, the
// places in them that refer to other items, and methods of its own.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/Item.h"
#include "Tools/CommonTools/Shared/List.h"
#include "Tools/CommonTools/Shared/ToolRun.h"

class ClassDescriptor;
class DefinedObjectDescriptor;
class ItemResolver;
class LinkedObject;
class MethodDescriptor;
class ObjectReference;
class PackageDescriptor;
class SourceFileItem;

enum : uint8_t {
  kUsesExtraWords = 1 << 0,
  kObjectSharesMembers = 1 << 1,
  kDataIsBigEndian = 1 << 2,
};

class ObjectDescriptor : public NumberedItem {
 public:
  ObjectDescriptor(PackageDescriptor* package, ClassDescriptor* objectClass, const char* tag);
  // After the kind word: name, number, class, package, and the source file
  // unless the record is a definition (or withSourceFile asks for it).
  ObjectDescriptor(uint32_t index, RecordCursor& record, bool withSourceFile = true);

  void emit(const EmitContext& context, ByteWeb& web) override;
  const char* packageName() const override;
  const char* kindName() const override { return "object"; }
  void reportUndefinedMembers() override;
  virtual uint32_t classNumber() const;
  virtual void hook(void*) {}
  virtual uint32_t recordKind() const { return 1; }
  virtual void resolve(ItemResolver& resolver);
  virtual void include(ItemIncluder& includer);
  virtual DefinedObjectDescriptor* asDefinedObjectDescriptor() { return nullptr; }
  // The linker's record of the object; none in the library.
  virtual LinkedObject* asLinkedObject() { return nullptr; }
  virtual uint32_t firstQuery() const { return 0; }
  // True when a definition's record carries its source-file word.
  virtual uint32_t recordHasSourceFile() const { return 0; }

  const char* className() const;

  ClassDescriptor* objectClass = nullptr;
  PackageDescriptor* package = nullptr;
  SourceFileItem* sourceFile = nullptr;

 protected:
  // Empty, for a definition's read.
  ObjectDescriptor(uint32_t index, ReadLater) : NumberedItem(index) {}
  // What the reading constructor reads: name, number, class, package and
  // (when asked) the source file.
  void readReferencePart(RecordCursor& record, bool withSourceFile);
  void emitReferencePart(const EmitContext& context, ByteWeb& web, uint32_t kind, bool withSourceFile);

 private:
  uint32_t classPosition = 0;
  uint32_t packagePosition = 0;
  uint32_t sourceFilePosition = 0;
};

class DefinedObjectDescriptor : public ObjectDescriptor {
 public:
  DefinedObjectDescriptor(PackageDescriptor* package, ClassDescriptor* objectClass, const char* tag,
                          const uint16_t* text, const uint8_t* data, uint32_t dataLength, bool usesExtraWords);
  // The record of kind 2 after the kind word.
  DefinedObjectDescriptor(uint32_t index, RecordCursor& record);
  // Empty, for read.
  DefinedObjectDescriptor(uint32_t index, ReadLater) : ObjectDescriptor(index, readLater) {}
  ~DefinedObjectDescriptor() override;

  // Reads the object record after its kind word, the fix-ups and the own
  // methods through makeReference and makeMethod.
  void read(RecordCursor& record);

  void emit(const EmitContext& context, ByteWeb& web) override;
  bool isUndefined() const override { return false; }
  void reportUndefinedMembers() override;
  uint32_t recordKind() const override { return getState() == kDefined && !toolRun().referencesOnly ? 2 : 1; }
  void resolve(ItemResolver& resolver) override;
  void include(ItemIncluder& includer) override;
  DefinedObjectDescriptor* asDefinedObjectDescriptor() override { return this; }
  virtual bool refersToObjects();
  virtual ObjectReference* makeReference(RecordCursor& record);
  virtual MethodDescriptor* makeMethod(RecordCursor& record);

  // A copy up to the 0 unit; null for an empty text.
  void setText(const uint16_t* units);
  void setFieldWords(const uint8_t* bytes, uint32_t length);
  // Between big-endian and little-endian order by the word formats; false
  // (with the flag unchanged) when a word does not fit the data.
  bool swapFieldWords();
  uint32_t textLength() const;

  uint16_t* text = nullptr;  // owned, with a 0 unit
  uint32_t dataLength = 0;
  uint8_t* data = nullptr;  // owned
  uint8_t objectFlags = 0;
  List<ObjectReference*> references;   // owned
  List<MethodDescriptor*>* methods = nullptr;  // owned, null when none
};
