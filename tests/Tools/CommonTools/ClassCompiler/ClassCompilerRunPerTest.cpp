// Linked into the class compiler's test programs: each test runs within a
// class compiler run of its own (RunPerTest.h).
#include "../Shared/RunPerTest.h"

#include "Tools/CommonTools/ClassCompiler/ClassCompilerRun.h"

namespace {

const bool installed = testsupport::installRunPerTest<ClassCompilerRun>();

}  // namespace
