// Indexicals: named, system-wide references. IndexicalDescriptor names one
// and its type; DefinedIndexicalDescriptor also says what it refers to.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/Item.h"
#include "Tools/CommonTools/Shared/ItemReference.h"
#include "Tools/CommonTools/Shared/ToolRun.h"

class DefinedIndexicalDescriptor;
class ItemResolver;
class LinkedIndexical;
class PackageDescriptor;
class TypeDescriptor;

enum : uint8_t { kIndexicalReadOnly = 1 << 0, kIndexicalWeak = 1 << 1 };

class IndexicalDescriptor : public NumberedItem {
 public:
  IndexicalDescriptor(PackageDescriptor* package, const char* name, TypeDescriptor* type, bool readOnly, bool weak,
                      uint32_t number);
  // Takes over name, number, type and flags of another indexical.
  IndexicalDescriptor(PackageDescriptor* package, IndexicalDescriptor* other);
  // After the kind word: name, number, package, type, flag byte.
  IndexicalDescriptor(uint32_t index, RecordCursor& record);

  void emit(const EmitContext& context, ByteWeb& web) override;
  const char* packageName() const override;
  const char* kindName() const override { return "indexical"; }
  virtual void resolve(ItemResolver& resolver);
  virtual void include(ItemIncluder& includer);
  virtual uint32_t recordKind() const { return 1; }
  virtual DefinedIndexicalDescriptor* asDefinedIndexicalDescriptor() { return nullptr; }
  // The linker's record of the indexical; none in the library.
  virtual LinkedIndexical* asLinkedIndexical() { return nullptr; }
  virtual uint32_t query() const { return 0; }

  PackageDescriptor* package = nullptr;
  TypeDescriptor* type = nullptr;
  uint8_t flags = 0;

 protected:
  void emitReferencePart(const EmitContext& context, ByteWeb& web, uint32_t kind);

 private:
  uint32_t packagePosition = 0;
  uint32_t typePosition = 0;
};

class DefinedIndexicalDescriptor : public IndexicalDescriptor {
 public:
  DefinedIndexicalDescriptor(PackageDescriptor* package, IndexicalDescriptor* other);
  DefinedIndexicalDescriptor(PackageDescriptor* package, const char* name, TypeDescriptor* type, bool readOnly);
  // The record of kind 2: the reference part, then the value.
  DefinedIndexicalDescriptor(uint32_t index, RecordCursor& record);

  void emit(const EmitContext& context, ByteWeb& web) override;
  bool isUndefined() const override { return false; }
  void reportUndefinedMembers() override;
  void resolve(ItemResolver& resolver) override;
  void include(ItemIncluder& includer) override;
  uint32_t recordKind() const override { return getState() == kDefined && !toolRun().referencesOnly ? 2 : 1; }
  DefinedIndexicalDescriptor* asDefinedIndexicalDescriptor() override { return this; }

  ItemReference value;
};
