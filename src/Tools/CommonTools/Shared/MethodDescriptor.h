// A class's (or an object's) method for one operation: written by hand and
// implemented by an object, or an automatic accessor of a field.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/Item.h"

class DefinedClassDescriptor;
class FieldDescriptor;
class ItemResolver;
class ObjectDescriptor;
class OperationDescriptor;

enum : uint32_t {
  kHandWrittenMethod = 0,
  kFieldGetter = 1,
  kFieldSetter = 2,
  kTextFieldGetter = 3,
  kTextFieldSetter = 4,
  kSharedSetter = 5,
};

// The bytes of one method record in a compiled class or object.
inline constexpr uint32_t kMethodRecordBytes = 12;

class MethodDescriptor : public Entity {
 public:
  explicit MethodDescriptor(OperationDescriptor* operation) : operation(operation) {}
  // Method record: operation, accessor kind, object or field position.
  explicit MethodDescriptor(RecordCursor& record);

  void emit(ByteWeb& web);
  // owner: the class whose field table an accessor's position names.
  void resolve(ItemResolver& resolver, DefinedClassDescriptor* owner);
  void include(ItemIncluder& includer);

  OperationDescriptor* operation = nullptr;
  uint32_t accessorKind = kHandWrittenMethod;
  FieldDescriptor* field = nullptr;            // kinds 1 to 5
  ObjectDescriptor* implementation = nullptr;  // kind 0

 private:
  uint32_t operationPosition = 0;
  uint32_t thirdPosition = 0;
};
