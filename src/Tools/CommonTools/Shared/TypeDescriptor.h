// Types of fields, parameters, results, indexicals and extra lists: a
// reference to a class, or a type of a fixed kind whose width and alignment
// decide the layout of fields.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/Item.h"

class ClassDescriptor;
class ItemResolver;
class PackageDescriptor;

enum TypeKind : uint32_t {
  kReferenceType = 1,
  kBooleanType = 2,
  kOperationNumberType = 3,
  kDoubleType = 4,
  kDotType = 5,
  kBoxType = 6,
  kPixelDotType = 7,
  kPixelBoxType = 8,
  kSignedByteType = 9,
  kSignedType = 10,
  kDataPointerType = 11,
  kSignedShortType = 12,
  kClassNumberType = 13,
  kFixedType = 14,
  kUnsignedByteType = 15,
  kUnsignedType = 16,
  kUnsignedShortType = 17,
  kCharacterType = 18,
  kClassOperationNumberType = 19,
  kIntrinsicNumberType = 20,
  kScalarType = 21,
  kFunctionPointerType = 22,
  kStructureType = 23,
};

// Bits of a field of the kind; 0 for kinds outside the table.
uint32_t typeKindBitSize(uint32_t kind);
// Field alignment in bits; reports "internal error: illegal field type" and
// answers 1 for a kind without one.
uint32_t fieldTypeAlignment(uint32_t kind);
bool isStructuredTypeKind(uint32_t kind);

class TypeDescriptor : public Item {
 public:
  explicit TypeDescriptor(PackageDescriptor* package) : package(package) {}
  // After the kind word: name, package.
  TypeDescriptor(uint32_t index, RecordCursor& record);

  // Kind word, name, package.
  void emit(const EmitContext& context, ByteWeb& web) override;
  virtual uint32_t kind() const = 0;
  virtual bool isStructured() const = 0;
  virtual const char* typeWord() const = 0;
  virtual void resolve(ItemResolver& resolver);
  virtual void include(ItemIncluder& includer);

  uint32_t bitSize() const { return typeKindBitSize(kind()); }

  PackageDescriptor* package = nullptr;

 private:
  uint32_t packagePosition = 0;
};

class ReferenceTypeDescriptor : public TypeDescriptor {
 public:
  ReferenceTypeDescriptor(PackageDescriptor* package, ClassDescriptor* referenced);
  ReferenceTypeDescriptor(uint32_t index, RecordCursor& record);

  void emit(const EmitContext& context, ByteWeb& web) override;
  uint32_t kind() const override { return kReferenceType; }
  bool isStructured() const override { return false; }
  const char* typeWord() const override { return "Reference"; }
  void resolve(ItemResolver& resolver) override;
  void include(ItemIncluder& includer) override;

  ClassDescriptor* referencedClass = nullptr;

 private:
  uint32_t classPosition = 0;
};

class DefinedTypeDescriptor : public TypeDescriptor {
 public:
  DefinedTypeDescriptor(PackageDescriptor* package, const char* name, uint32_t kind);
  DefinedTypeDescriptor(uint32_t index, RecordCursor& record, uint32_t kind);

  uint32_t kind() const override { return typeKind; }
  bool isStructured() const override { return isStructuredTypeKind(typeKind); }
  const char* typeWord() const override { return displayName(); }

 private:
  uint32_t typeKind;
};
