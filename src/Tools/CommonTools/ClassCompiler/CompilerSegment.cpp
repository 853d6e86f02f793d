#include "Tools/CommonTools/ClassCompiler/CompilerSegment.h"

#include "Tools/CommonTools/ClassCompiler/CompilerClassDescriptor.h"

DefinedClassDescriptor* CompilerSegment::classDefinitionFromRecord(uint32_t index, RecordCursor& record) {
  return new CompilerClassDescriptor(index, record);
}
