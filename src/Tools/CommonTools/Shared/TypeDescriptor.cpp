/*
 * Type descriptors are either built in memory with direct pointers or read from a record, which
 * gives only positions for the package and class they refer to. A descriptor that was read needs
 * resolve before those pointers can be used; emit and include work from the pointers alone. The
 * order in which emit writes words must match the order in which the reading constructors take
 * them.
 */
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/ItemIncluder.h"
#include "Tools/CommonTools/Shared/ItemResolver.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {
struct KindLayout {
  uint32_t bits;
  uint32_t alignment;  // 0: none
};
// Indexed by TypeKind, so the order of entries must follow the enum: kDotType (5) finds {64, 32},
// 64 bits wide but aligned to 32. Entries 0, 21 and 23 have neither width nor alignment.
constexpr KindLayout kKindLayouts[24] = {
    {0, 0},   {32, 32}, {1, 1},   {32, 32}, {64, 64}, {64, 32}, {128, 32}, {32, 16},
    {64, 16}, {8, 8},   {32, 32}, {32, 32}, {16, 16}, {32, 32}, {32, 32},  {8, 8},
    {32, 32}, {16, 16}, {16, 16}, {32, 32}, {32, 32}, {0, 0},   {32, 32},  {0, 0},
};
}  // namespace

uint32_t typeKindBitSize(uint32_t kind) { return kind < 24 ? kKindLayouts[kind].bits : 0; }

uint32_t fieldTypeAlignment(uint32_t kind) {
  uint32_t alignment = kind < 24 ? kKindLayouts[kind].alignment : 0;
  // Kinds 0, 21, 23 and anything from 24 up reach the error; the 1 returned afterwards still gives
  // the caller a nonzero alignment.
  if (alignment) return alignment;
  reportError("internal error: illegal field type");
  return 1;
}

bool isStructuredTypeKind(uint32_t kind) {
  return kind == kDotType || kind == kBoxType || kind == kPixelDotType || kind == kPixelBoxType ||
         kind == kStructureType;
}

TypeDescriptor::TypeDescriptor(uint32_t index, RecordCursor& record) : Item(index) {
  readName(record);
  packagePosition = record.readWord();
}

void TypeDescriptor::emit(const EmitContext& context, ByteWeb& web) {
  // The kind goes first because the reading constructors start after it.
  web.emitWord(kind());
  Item::emit(context, web);
  emitReference(web, package);
}

void TypeDescriptor::resolve(ItemResolver& resolver) {
  package = resolver.resolvePackage(package, packagePosition);
  // Once cleared, a repeated resolve passes the pointer already found with position 0.
  packagePosition = 0;
}

void TypeDescriptor::include(ItemIncluder& includer) { includer.includePackage(package); }

ReferenceTypeDescriptor::ReferenceTypeDescriptor(PackageDescriptor* package, ClassDescriptor* referenced)
    : TypeDescriptor(package), referencedClass(referenced) {
  // Without a referenced class the name is left unset here.
  if (referenced) setName(referenced->getName());
}

ReferenceTypeDescriptor::ReferenceTypeDescriptor(uint32_t index, RecordCursor& record)
    : TypeDescriptor(index, record) {
  classPosition = record.readWord();
}

void ReferenceTypeDescriptor::emit(const EmitContext& context, ByteWeb& web) {
  TypeDescriptor::emit(context, web);
  // Last, as the reading constructor takes the class position after the base part.
  emitReference(web, referencedClass);
}

void ReferenceTypeDescriptor::resolve(ItemResolver& resolver) {
  TypeDescriptor::resolve(resolver);
  referencedClass = resolver.resolveClass(referencedClass, classPosition);
  classPosition = 0;
}

void ReferenceTypeDescriptor::include(ItemIncluder& includer) {
  TypeDescriptor::include(includer);
  includer.includeClass(referencedClass);
}

DefinedTypeDescriptor::DefinedTypeDescriptor(PackageDescriptor* package, const char* name, uint32_t kind)
    : TypeDescriptor(package), typeKind(kind) {
  setName(name);
}

DefinedTypeDescriptor::DefinedTypeDescriptor(uint32_t index, RecordCursor& record, uint32_t kind)
    : TypeDescriptor(index, record), typeKind(kind) {}
