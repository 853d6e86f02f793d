// A field of a linked class, as the linker reads it.
#pragma once

#include "Tools/CommonTools/Shared/FieldDescriptor.h"

class LinkedField : public FieldDescriptor {
 public:
  LinkedField(DefinedClassDescriptor* owner, uint32_t index, RecordCursor& record)
      : FieldDescriptor(owner, index, record) {}
};
