#include "Tools/CommonTools/ObjectCompiler/FieldCursor.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/FieldsIterator.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

namespace {

constexpr uint32_t kWordBits = 32;

uint32_t roundToWord(uint32_t bits) { return (bits + kWordBits - 1) / kWordBits * kWordBits; }

}  // namespace

FieldCursor::FieldCursor(DefinedClassDescriptor* instanceClass) {
  if (!instanceClass) return;
  fixedBytes = instanceClass->fixedFieldsLength();
  for (FieldsIterator each(instanceClass); FieldDescriptor* field = each.currentField(); each.advance())
    fields.push_back(field);
}

uint32_t FieldCursor::fieldPosition() const {
  FieldDescriptor* field = current();
  if (!field) return position;
  return levelStart + field->alignedOffset(position - levelStart);
}

void FieldCursor::advance() {
  FieldDescriptor* field = current();
  if (!field) return;
  position = fieldPosition() + typeKindBitSize(field->typeKind());
  ++index;
  FieldDescriptor* next = current();
  if (!next) {
    position = fixedBytes * 8;
  } else if (next->owner != field->owner) {
    position = roundToWord(position);
    levelStart = position;
  }
}

void FieldCursor::passOverFirstField() {
  if (index != 0 || !current()) return;
  advance();
  if (current() && position < kWordBits) position = kWordBits;
}

bool FieldCursor::seek(const char* name) {
  size_t found = index + 1;
  while (found < fields.size() && std::strcmp(fields[found]->displayName(), name) != 0) ++found;
  if (found >= fields.size()) return false;
  while (index < found) advance();
  return true;
}
