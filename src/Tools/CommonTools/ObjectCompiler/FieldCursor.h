// Walks the fixed fields of an instance's class in the order values fill
// them (inherited fields first, the deepest superclass first) and keeps the
// bit position of the field: each class level starts on a word, and a
// field lies at its type's alignment within its class's part, where the
// class compiler placed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class DefinedClassDescriptor;
class FieldDescriptor;

class FieldCursor {
 public:
  explicit FieldCursor(DefinedClassDescriptor* instanceClass);

  FieldDescriptor* current() const { return index < fields.size() ? fields[index] : nullptr; }
  // The bit offset of the current field in the instance, its type's
  // alignment applied.
  uint32_t fieldPosition() const;
  // Moves past the current field, filled or not.
  void advance();
  // The first field of a view is its superview, which the linker fills:
  // it is passed over, and placement goes on at the second word.
  void passOverFirstField();
  // Moves to the next field of that name after the current one; false,
  // with nothing moved, when there is none.
  bool seek(const char* name);
  // The fixed part's length in bytes.
  uint32_t fixedLength() const { return fixedBytes; }

 private:
  std::vector<FieldDescriptor*> fields;
  size_t index = 0;
  uint32_t position = 0;    // bits: where the next field may begin
  uint32_t levelStart = 0;  // bits: where the current field's class begins
  uint32_t fixedBytes = 0;
};
