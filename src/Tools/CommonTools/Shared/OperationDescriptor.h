// Operations: OperationDescriptor names an operation and its kind and
// number; DefinedOperationDescriptor adds the signature and flags that the
// declaring class compiled.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/Item.h"
#include "Tools/CommonTools/Shared/List.h"
#include "Tools/CommonTools/Shared/ToolRun.h"

class DefinedOperationDescriptor;
class ItemResolver;
class PackageDescriptor;
class ParameterDescriptor;
class TypeDescriptor;

enum OperationKind : uint32_t {
  kIntrinsicMember = 1,
  kOperation = 2,
  kOperationMadeIntrinsic = 3,
  kClassOperation = 4,
  kClassOperationMadeIntrinsic = 5,
  kLibraryFunction = 6,
  kAttributeGetter = 7,
  kAttributeSetter = 8,
};

// Operation flag byte (bits 0 and 1 are kept clear by these tools).
enum : uint8_t { kSharedName = 1 << 2 };
// Definition flag byte.
enum : uint8_t { kOptionalParameters = 1 << 0, kMayFail = 1 << 1, kNoMethod = 1 << 2 };

// The number space of an operation kind.
enum class OperationNumberSpace { operation, classOperation, intrinsic };
OperationNumberSpace numberSpaceOf(uint32_t operationKind);

class OperationDescriptor : public NumberedItem {
 public:
  OperationDescriptor(PackageDescriptor* package, uint32_t kind, const char* name);
  // After the kind word: name, number, package, operation kind, flag byte.
  OperationDescriptor(uint32_t index, RecordCursor& record);

  void emit(const EmitContext& context, ByteWeb& web) override;
  const char* packageName() const override;
  const char* kindName() const override { return "operation"; }
  virtual void resolve(ItemResolver& resolver);
  virtual void include(ItemIncluder& includer);
  virtual uint32_t recordKind() const { return 1; }
  virtual DefinedOperationDescriptor* asDefinedOperationDescriptor() { return nullptr; }

  PackageDescriptor* package = nullptr;
  uint32_t operationKind = 0;
  uint8_t flags = 0;

 protected:
  void emitReferencePart(const EmitContext& context, ByteWeb& web, uint32_t kind);

 private:
  uint32_t packagePosition = 0;
};

class DefinedOperationDescriptor : public OperationDescriptor {
 public:
  DefinedOperationDescriptor(PackageDescriptor* package, uint32_t kind, const char* name);
  DefinedOperationDescriptor(uint32_t index, RecordCursor& record);
  ~DefinedOperationDescriptor() override;

  void emit(const EmitContext& context, ByteWeb& web) override;
  bool isUndefined() const override { return false; }
  void resolve(ItemResolver& resolver) override;
  void include(ItemIncluder& includer) override;
  uint32_t recordKind() const override { return getState() == kDefined && !toolRun().referencesOnly ? 2 : 1; }
  DefinedOperationDescriptor* asDefinedOperationDescriptor() override { return this; }
  virtual ParameterDescriptor* makeParameter(uint32_t index, RecordCursor& record);

  TypeDescriptor* resultType = nullptr;
  uint8_t definitionFlags = 0;
  List<ParameterDescriptor*> parameters;  // owned

 private:
  uint32_t resultTypePosition = 0;
};

class ParameterDescriptor : public Item {
 public:
  ParameterDescriptor(const char* name, TypeDescriptor* type, bool var);
  // Parameter record: name, type, flag byte (bit 7 var).
  ParameterDescriptor(uint32_t index, RecordCursor& record);

  void emit(const EmitContext& context, ByteWeb& web) override;
  void resolve(ItemResolver& resolver);
  void include(ItemIncluder& includer);

  TypeDescriptor* type = nullptr;
  bool var = false;

 private:
  uint32_t typePosition = 0;
};
