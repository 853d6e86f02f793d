// A field of a class's fixed part: its type, whether it is weak, and its
// bit offset, placed by the alignment of its type's kind.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/Item.h"

class DefinedClassDescriptor;
class ItemResolver;
class TypeDescriptor;

class FieldDescriptor : public Item {
 public:
  FieldDescriptor(DefinedClassDescriptor* owner, const char* name, TypeDescriptor* type, bool weak);
  // Field record: name, type, bit offset, flag byte (bit 7 weak).
  FieldDescriptor(DefinedClassDescriptor* owner, uint32_t index, RecordCursor& record);

  void emit(const EmitContext& context, ByteWeb& web) override;
  void resolve(ItemResolver& resolver);
  void include(ItemIncluder& includer);

  // The type's kind, 0 without a type.
  uint32_t typeKind() const;
  uint32_t alignedOffset(uint32_t bitOffset) const;
  uint32_t endOffset(uint32_t bitOffset) const;
  uint32_t place(uint32_t bitOffset);

  DefinedClassDescriptor* owner;
  TypeDescriptor* type = nullptr;
  bool weak = false;
  uint32_t bitOffset = 0;

 private:
  uint32_t typePosition = 0;
};
