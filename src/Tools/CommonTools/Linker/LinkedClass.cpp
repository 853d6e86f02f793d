#include "Tools/CommonTools/Linker/LinkedClass.h"

#include "Tools/CommonTools/Linker/LinkedField.h"
#include "Tools/CommonTools/Linker/LinkedMethod.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

FieldDescriptor* LinkedClass::makeField(uint32_t index, RecordCursor& record) {
  return new LinkedField(this, index, record);
}

MethodDescriptor* LinkedClass::makeMethod(RecordCursor& record) { return new LinkedMethod(record); }

uint32_t LinkedClass::blockLength() const {
  // The class block's layout belongs to the class block writer, which this
  // linker does not have yet: nothing may ask for it before.
  fatalError("internal error: the class block of %s has no layout", displayName());
}
