/*
 * Overrides the segment's factory so that definitions built from records can be reached through
 * compilerClassOf.
 */
#include "Tools/CommonTools/ClassCompiler/CompilerSegment.h"

#include "Tools/CommonTools/ClassCompiler/CompilerClassDescriptor.h"

std::unique_ptr<DefinedClassDescriptor> CompilerSegment::classDefinitionFromRecord(uint32_t index,
                                                                                   RecordCursor& record) {
  return std::make_unique<CompilerClassDescriptor>(index, record);
}
