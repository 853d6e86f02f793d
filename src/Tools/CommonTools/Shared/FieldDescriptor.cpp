/*
 * Reads, writes and places one field of a class. A field read from a record holds only its type's
 * position until resolve() finds the type, so typeKind() and the offsets computed from it need
 * resolve() first.
 */
#include "Tools/CommonTools/Shared/FieldDescriptor.h"

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ItemIncluder.h"
#include "Tools/CommonTools/Shared/ItemResolver.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

FieldDescriptor::FieldDescriptor(DefinedClassDescriptor* owner, const char* name, TypeDescriptor* type, bool weak)
    : owner(owner), type(type), weak(weak) {
  setName(name);
}

FieldDescriptor::FieldDescriptor(DefinedClassDescriptor* owner, uint32_t index, RecordCursor& record)
    : Item(index), owner(owner) {
  // The reads must follow the order in which emit() writes.
  readName(record);
  typePosition = record.readWord();
  bitOffset = record.readWord();
  weak = (record.readByte() & 0x80) != 0;
}

void FieldDescriptor::emit(const EmitContext& context, ByteWeb& web) {
  Item::emit(context, web);
  emitReference(web, type);
  web.emitWord(bitOffset);
  web.emitByte(weak ? 0x80 : 0);
}

void FieldDescriptor::resolve(ItemResolver& resolver) {
  type = resolver.resolveType(type, typePosition);
  typePosition = 0;
}

void FieldDescriptor::include(ItemIncluder& includer) { includer.includeType(type); }

uint32_t FieldDescriptor::typeKind() const { return type ? type->kind() : 0; }

uint32_t FieldDescriptor::alignedOffset(uint32_t offset) const {
  uint32_t alignment = fieldTypeAlignment(typeKind());
  // Rounds up to a multiple of the alignment: with 32, offset 33 gives (33 + 31) / 32 * 32 = 64.
  return (offset + alignment - 1) / alignment * alignment;
}

uint32_t FieldDescriptor::endOffset(uint32_t offset) const {
  return alignedOffset(offset) + typeKindBitSize(typeKind());
}

// Answers the field's own start; endOffset() tells where the field ends.
uint32_t FieldDescriptor::place(uint32_t offset) { return bitOffset = alignedOffset(offset); }
