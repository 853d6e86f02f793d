/*
 * Reads, writes, resolves and includes indexicals, both plain references and those with a value. A
 * record gives package and type as positions, which resolve turns into pointers; the pointers are
 * what emit and include work from. The defined form runs the base step first and then handles its
 * value, which keeps the value behind the reference part in the record.
 */
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ItemIncluder.h"
#include "Tools/CommonTools/Shared/ItemResolver.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

namespace {
// Moves bit 0 to bit 7 and bit 1 to bit 6, so read-only is stored as 128, weak as 64 and both as
// 192. The function below must stay its exact inverse.
uint8_t storedIndexicalFlags(uint8_t flags) {
  return static_cast<uint8_t>(((flags & kIndexicalReadOnly) << 7) | ((flags & kIndexicalWeak) << 5));
}
uint8_t indexicalFlagsFromStored(uint8_t stored) {
  return static_cast<uint8_t>(((stored >> 7) & kIndexicalReadOnly) | ((stored >> 5) & kIndexicalWeak));
}
}  // namespace

IndexicalDescriptor::IndexicalDescriptor(PackageDescriptor* package, const char* name, TypeDescriptor* type,
                                         bool readOnly, bool weak, uint32_t number)
    : package(package), type(type) {
  setName(name);
  setNumber(number);
  flags = static_cast<uint8_t>((readOnly ? kIndexicalReadOnly : 0) | (weak ? kIndexicalWeak : 0));
}

// The type is shared with the other indexical, not copied. Whether the other's number was borrowed
// is not taken over.
IndexicalDescriptor::IndexicalDescriptor(PackageDescriptor* package, IndexicalDescriptor* other)
    : package(package), type(other->type), flags(other->flags) {
  setName(other->getName());
  setNumber(other->getNumber());
}

IndexicalDescriptor::IndexicalDescriptor(uint32_t index, RecordCursor& record) : NumberedItem(index) {
  readNameAndNumber(record);
  packagePosition = record.readWord();
  typePosition = record.readWord();
  flags = indexicalFlagsFromStored(record.readByte());
}

const char* IndexicalDescriptor::packageName() const { return package ? package->getName() : nullptr; }

// The caller passes the kind, so that a defined indexical can write the same fields under kind 2.
void IndexicalDescriptor::emitReferencePart(const EmitContext& context, ByteWeb& web, uint32_t kind) {
  web.emitWord(kind);
  NumberedItem::emit(context, web);
  emitReference(web, package);
  emitReference(web, type);
  web.emitByte(storedIndexicalFlags(flags));
}

void IndexicalDescriptor::emit(const EmitContext& context, ByteWeb& web) { emitReferencePart(context, web, 1); }

void IndexicalDescriptor::resolve(ItemResolver& resolver) {
  package = resolver.resolvePackage(package, packagePosition);
  type = resolver.resolveType(type, typePosition);
  // The positions serve once: a later resolve passes 0 along with the pointers found here.
  packagePosition = typePosition = 0;
}

void IndexicalDescriptor::include(ItemIncluder& includer) {
  includer.includePackage(package);
  includer.includeType(type);
}

DefinedIndexicalDescriptor::DefinedIndexicalDescriptor(PackageDescriptor* package, IndexicalDescriptor* other)
    : IndexicalDescriptor(package, other) {}

DefinedIndexicalDescriptor::DefinedIndexicalDescriptor(PackageDescriptor* package, const char* name,
                                                       TypeDescriptor* type, bool readOnly)
    : IndexicalDescriptor(package, name, type, readOnly, false, 0) {}

DefinedIndexicalDescriptor::DefinedIndexicalDescriptor(uint32_t index, RecordCursor& record)
    : IndexicalDescriptor(index, record) {
  // The base constructor has read up to the flag byte, so the cursor now stands at the value.
  value.read(record);
}

void DefinedIndexicalDescriptor::emit(const EmitContext& context, ByteWeb& web) {
  // Asked once, so that the kind word and the presence of the value agree.
  uint32_t kind = recordKind();
  emitReferencePart(context, web, kind);
  if (kind == 2) value.emit(web);
}

void DefinedIndexicalDescriptor::reportUndefinedMembers() { reportUndefinedItem(value.declaredItem()); }

void DefinedIndexicalDescriptor::resolve(ItemResolver& resolver) {
  IndexicalDescriptor::resolve(resolver);
  value.resolve(resolver);
}

void DefinedIndexicalDescriptor::include(ItemIncluder& includer) {
  IndexicalDescriptor::include(includer);
  // An indexical that is only referred to brings in its package and type, but not what its value
  // refers to.
  if (getState() == kDefined) value.include(includer);
}
