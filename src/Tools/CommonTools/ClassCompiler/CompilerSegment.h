// The class compiler's segment: classes read from compiled files are made
// as the compiler's own class definitions, so that every class met while
// linearising carries the compiler's state.
#pragma once

#include "Tools/CommonTools/Shared/Segment.h"

class CompilerSegment : public Segment {
 public:
  std::unique_ptr<DefinedClassDescriptor> classDefinitionFromRecord(uint32_t index, RecordCursor& record) override;
};
