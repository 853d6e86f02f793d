/*
 * Carries operations and their parameters between stored records and linked items. The record of a
 * definition begins with the same fields as that of a plain reference, so the base class reads and
 * writes the shared part and the definition continues from there. Packages and types are first
 * held as positions, and resolve must run before their pointers can be used. Flags are rearranged
 * on the way in and out, so each pair of conversion functions has to stay inverse.
 */
#include "Tools/CommonTools/Shared/OperationDescriptor.h"

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ItemIncluder.h"
#include "Tools/CommonTools/Shared/ItemResolver.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"
#include "Tools/CommonTools/Shared/ReferenceList.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

namespace {
// Stored flags: bits 7 and 6 the operation's flags 0 and 1, bit 5 shared name.
uint8_t storedOperationFlags(uint8_t flags) {
  // Flags 0 and 1 together, value 3, are stored as 0x80 | 0x40 = 0xC0. A flag outside these three
  // is lost on writing.
  return static_cast<uint8_t>(((flags & 1) << 7) | ((flags & 2) << 5) | ((flags & kSharedName) << 3));
}
uint8_t operationFlagsFromStored(uint8_t stored) {
  return static_cast<uint8_t>(((stored >> 7) & 1) | ((stored >> 5) & 2) | ((stored >> 3) & kSharedName));
}
// The definition flags go from bit 7 downwards in the same order.
uint8_t storedDefinitionFlags(uint8_t flags) {
  // Flags 1 and 2 together, value 6, are stored as 0x40 | 0x20 = 0x60.
  return static_cast<uint8_t>(((flags & 1) << 7) | ((flags & 2) << 5) | ((flags & 4) << 3));
}
uint8_t definitionFlagsFromStored(uint8_t stored) {
  return static_cast<uint8_t>(((stored >> 7) & 1) | ((stored >> 5) & 2) | ((stored >> 3) & 4));
}
// One stored parameter: its name, its type and its flag byte. It must change along with
// ParameterDescriptor::emit, as readCount is given it for the parameter count.
constexpr uint32_t kParameterRecordBytes = 9;
}  // namespace

// Operations made intrinsic are numbered with the intrinsics, not with the kind they came from. A
// kind not listed here falls into the operation space.
OperationNumberSpace numberSpaceOf(uint32_t kind) {
  switch (kind) {
    case kIntrinsicMember:
    case kOperationMadeIntrinsic:
    case kClassOperationMadeIntrinsic:
    case kLibraryFunction: return OperationNumberSpace::intrinsic;
    case kClassOperation: return OperationNumberSpace::classOperation;
    default: return OperationNumberSpace::operation;
  }
}

OperationDescriptor::OperationDescriptor(PackageDescriptor* package, uint32_t kind, const char* name)
    : package(package), operationKind(kind) {
  setName(name);
}

// The kind word has been consumed before this runs. The cursor is left just after the flag byte,
// where a definition's own fields begin.
OperationDescriptor::OperationDescriptor(uint32_t index, RecordCursor& record) : NumberedItem(index) {
  readNameAndNumber(record);
  packagePosition = record.readWord();
  operationKind = record.readWord();
  flags = operationFlagsFromStored(record.readByte());
}

const char* OperationDescriptor::packageName() const { return package ? package->getName() : nullptr; }

// The kind is a parameter because a definition writes the same fields under its own record kind.
void OperationDescriptor::emitReferencePart(const EmitContext& context, ByteWeb& web, uint32_t kind) {
  web.emitWord(kind);
  NumberedItem::emit(context, web);
  emitReference(web, package);
  web.emitWord(operationKind);
  web.emitByte(storedOperationFlags(flags));
}

void OperationDescriptor::emit(const EmitContext& context, ByteWeb& web) { emitReferencePart(context, web, 1); }

void OperationDescriptor::resolve(ItemResolver& resolver) {
  package = resolver.resolvePackage(package, packagePosition);
  // Clearing the position means that a repeated resolve passes 0 with the package already set.
  packagePosition = 0;
}

void OperationDescriptor::include(ItemIncluder& includer) { includer.includePackage(package); }

DefinedOperationDescriptor::DefinedOperationDescriptor(PackageDescriptor* package, uint32_t kind, const char* name)
    : OperationDescriptor(package, kind, name) {}

DefinedOperationDescriptor::DefinedOperationDescriptor(uint32_t index, RecordCursor& record)
    : OperationDescriptor(index, record) {
  // The base constructor has run by now, so the cursor stands at the result type.
  resultTypePosition = record.readWord();
  definitionFlags = definitionFlagsFromStored(record.readByte());
  uint32_t count = readCount(record, kParameterRecordBytes);
  // Parameters are numbered from 1, in the order of the record.
  for (uint32_t i = 1; i <= count; ++i) parameters.append(makeParameter(i, record));
}

// The parameters belong to the definition; the package and the result type are merely pointed at
// and are left alone.
DefinedOperationDescriptor::~DefinedOperationDescriptor() { destroyElements(parameters); }

ParameterDescriptor* DefinedOperationDescriptor::makeParameter(uint32_t index, RecordCursor& record) {
  return new ParameterDescriptor(index, record);
}

void DefinedOperationDescriptor::emit(const EmitContext& context, ByteWeb& web) {
  uint32_t kind = recordKind();
  emitReferencePart(context, web, kind);
  // Any other kind ends after the shared part, which is exactly what the reading constructor of
  // the base class takes in.
  if (kind != 2) return;
  emitReference(web, resultType);
  web.emitByte(storedDefinitionFlags(definitionFlags));
  // The count has to precede the parameters, since the reader learns from it how many to make.
  web.emitWord(parameters.count());
  ListIterator<ParameterDescriptor*> each(parameters);
  while (!each.atEnd()) each.next()->emit(context, web);
}

void DefinedOperationDescriptor::resolve(ItemResolver& resolver) {
  // The base resolves the package; the result type and the parameters' types are resolved here,
  // each from its own position.
  OperationDescriptor::resolve(resolver);
  resultType = resolver.resolveType(resultType, resultTypePosition);
  resultTypePosition = 0;
  ListIterator<ParameterDescriptor*> each(parameters);
  while (!each.atEnd()) each.next()->resolve(resolver);
}

void DefinedOperationDescriptor::include(ItemIncluder& includer) {
  OperationDescriptor::include(includer);
  // Types are brought in just for a defined operation; otherwise the package alone is needed.
  if (getState() != kDefined) return;
  includer.includeType(resultType);
  ListIterator<ParameterDescriptor*> each(parameters);
  while (!each.atEnd()) each.next()->include(includer);
}

ParameterDescriptor::ParameterDescriptor(const char* name, TypeDescriptor* type, bool var) : type(type), var(var) {
  setName(name);
}

ParameterDescriptor::ParameterDescriptor(uint32_t index, RecordCursor& record) : Item(index) {
  readName(record);
  typePosition = record.readWord();
  // Bit 7 alone carries the mark; the other bits of the byte are ignored.
  var = (record.readByte() & 0x80) != 0;
}

// Name, type and flag byte go out in the order the reading constructor takes them. A parameter is
// a plain Item, so no number is written.
void ParameterDescriptor::emit(const EmitContext& context, ByteWeb& web) {
  Item::emit(context, web);
  emitReference(web, type);
  web.emitByte(var ? 0x80 : 0);
}

// Called for each parameter by the operation's resolve; the type comes from the position read
// earlier, which is then spent.
void ParameterDescriptor::resolve(ItemResolver& resolver) {
  type = resolver.resolveType(type, typePosition);
  typePosition = 0;
}

void ParameterDescriptor::include(ItemIncluder& includer) { includer.includeType(type); }
