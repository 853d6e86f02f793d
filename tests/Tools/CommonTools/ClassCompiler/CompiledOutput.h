// Reads a compiled definition file back through a segment, for the tests
// of what the class compiler writes.
#pragma once

#include <string>

#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"

// Loads the file into the segment; false when it could not be opened.
bool loadCompiledOutput(Segment& segment, const std::string& path);

DefinedClassDescriptor* compiledClass(Segment& segment, const char* name);
OperationDescriptor* compiledOperation(Segment& segment, const char* name);
