// Classes: ClassDescriptor names a class defined anywhere (name, number,
// package, the compiled file that defines it); DefinedClassDescriptor is the
// full definition with its flags, superclass lists, fields, methods,
// operations and the layout of its fixed part.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/Item.h"
#include "Tools/CommonTools/Shared/List.h"
#include "Tools/CommonTools/Shared/ListNameIndex.h"

class DefinedClassDescriptor;
class FieldDescriptor;
class ItemResolver;
class LinkedClass;
class MethodDescriptor;
class OperationDescriptor;
class PackageDescriptor;
class PackageEntry;
class SourceFileItem;
class TypeDescriptor;

// Class flags A and B as kept in memory.
enum : uint8_t {
  kClassFlagA0 = 1 << 0,
  kClassFlagA1 = 1 << 1,
  kSubclassesFlexibly = 1 << 2,
  kFlexibleLayout = 1 << 3,
  kAbstract = 1 << 4,
  kUsesExtraList = 1 << 7,
};
enum : uint8_t {
  kExtraListElementWeak = 1 << 0,
  kUsesExtra = 1 << 1,
  kSharesExtra = 1 << 2,
  kUsesSharedExtra = 1 << 3,
  kInheritsFlexibly = 1 << 5,
  kMadeByLinker = 1 << 6,
  kSharesMembers = 1 << 7,
};

class ClassDescriptor : public NumberedItem {
 public:
  ClassDescriptor(PackageDescriptor* package, const char* name);
  // After the kind word: name, number, package, source file, class flags.
  ClassDescriptor(uint32_t index, RecordCursor& record);

  void emit(const EmitContext& context, ByteWeb& web) override;
  const char* packageName() const override;
  const char* kindName() const override { return "class"; }
  virtual void setSourceFile(SourceFileItem*) {}
  // Called when a package registers the members of the entry's interface.
  virtual void entryHook(PackageEntry*) {}
  virtual uint32_t firstQuery() const { return 0; }
  virtual DefinedClassDescriptor* asDefinedClassDescriptor() { return nullptr; }
  // The linker's record of the class; none in the library.
  virtual LinkedClass* asLinkedClass() { return nullptr; }
  virtual uint32_t secondQuery() const { return 0; }
  virtual uint32_t thirdQuery() const { return 0; }
  // True when a definition's record carries its source-file word.
  virtual uint32_t recordHasSourceFile() const { return 0; }
  virtual void resolve(ItemResolver& resolver);
  virtual void afterResolve() {}
  virtual void include(ItemIncluder& includer);
  virtual uint32_t recordKind() const { return 1; }

  PackageDescriptor* package = nullptr;
  SourceFileItem* sourceFile = nullptr;
  uint32_t dispatcherHintData = 0;  // 0 not stated, 1 none, 2 present
  bool importedWeakly = false;

 protected:
  explicit ClassDescriptor(uint32_t index) : NumberedItem(index) {}
  // The part of the record that both kinds share, the source file only
  // when asked.
  void emitReferencePart(const EmitContext& context, ByteWeb& web, bool withSourceFile);
  uint8_t classFlagsByte() const;

  uint32_t packagePosition = 0;
  uint32_t sourceFilePosition = 0;
};

class DefinedClassDescriptor : public ClassDescriptor {
 public:
  DefinedClassDescriptor(PackageDescriptor* package, const char* name);
  // The class record of kind 2, after the kind word.
  DefinedClassDescriptor(uint32_t index, RecordCursor& record);
  // Empty, for read.
  DefinedClassDescriptor(uint32_t index, ReadLater) : ClassDescriptor(index) {}
  ~DefinedClassDescriptor() override;

  // Reads the class record after its kind word, the fields and methods
  // through makeField and makeMethod.
  void read(RecordCursor& record);

  void emit(const EmitContext& context, ByteWeb& web) override;
  bool isUndefined() const override { return false; }
  void reportUndefinedMembers() override;
  void setSourceFile(SourceFileItem* file) override { sourceFile = file; }
  DefinedClassDescriptor* asDefinedClassDescriptor() override { return this; }
  void resolve(ItemResolver& resolver) override;
  void afterResolve() override;
  void include(ItemIncluder& includer) override;
  uint32_t recordKind() const override { return getState() == kDefined ? 2 : 1; }
  virtual FieldDescriptor* makeField(uint32_t index, RecordCursor& record);
  virtual MethodDescriptor* makeMethod(RecordCursor& record);

  bool isMixin() const { return mixesInWith.count() != 0; }
  bool inheritsFrom(const char* className, bool inheritsFromOnly);
  bool inheritsFrom(ClassDescriptor* other, bool inheritsFromOnly);
  OperationDescriptor* findMethod(const char* operationName, bool declared, bool methods,
                                  DefinedClassDescriptor** owner);
  void findExtraClasses(DefinedClassDescriptor** usesExtraListClass, DefinedClassDescriptor** usesExtraClass);
  void computeLayout();
  uint32_t fixedFieldsLength();
  void computeTracksMemoryManagerMoves();
  // Numbers the fields and the methods 1, 2, ... in list order.
  void numberMembers();

  // A class read from a compiled file may have a layout base that the file
  // only refers to (its definition lies in another file): a reference then.
  ClassDescriptor* layoutBase = nullptr;
  uint32_t totalFixedLength = 0;
  TypeDescriptor* extraListElementType = nullptr;
  uint32_t ownFixedLength = 0;
  uint8_t flagsA = kClassFlagA0 | kClassFlagA1;
  uint8_t flagsB = 0;
  bool tracksMemoryManagerMoves = false;
  List<ClassDescriptor*> mixesInWith;
  List<ClassDescriptor*> inheritsFromList;  // the inherits-from clause
  List<ClassDescriptor*> inheritsInterfaceFrom;
  List<FieldDescriptor*> fields;    // owned
  List<MethodDescriptor*> methods;  // owned
  List<OperationDescriptor*> operations;

 private:
  OperationDescriptor* findDeclared(const HashedName& operationName, DefinedClassDescriptor** owner);
  OperationDescriptor* findInMethods(const HashedName& operationName, DefinedClassDescriptor** owner);
  OperationDescriptor* findAnywhere(const HashedName& operationName, DefinedClassDescriptor** owner);
  OperationDescriptor* ownOperation(const HashedName& operationName);
  OperationDescriptor* ownMethod(const HashedName& operationName);
  void readDefinition(RecordCursor& record, const uint8_t* recordStart);

  // The searches by name through the class's own operations and methods.
  ListNameIndex operationNames;
  ListNameIndex methodNames;

  uint32_t layoutBasePosition = 0;
  uint32_t elementTypePosition = 0;
  List<uint32_t> mixesInWithPositions;
  List<uint32_t> inheritsFromPositions;
  List<uint32_t> inheritsInterfaceFromPositions;
  List<uint32_t> operationPositions;
};

// The bytes of the class flags as stored in a record, and back.
uint8_t storedFlagsA(uint8_t flagsA);
uint8_t storedFlagsB(uint8_t flagsB);
uint8_t flagsAFromStored(uint8_t stored);
uint8_t flagsBFromStored(uint8_t stored);

// Full definition of a class list element, or null.
DefinedClassDescriptor* definitionOf(ClassDescriptor* item);
