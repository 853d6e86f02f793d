// Linked into the object compiler's test programs: each test runs within an
// object compiler run of its own (RunPerTest.h).
#include "../Shared/RunPerTest.h"

#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerRun.h"

namespace {

const bool installed = testsupport::installRunPerTest<ObjectCompilerRun>();

}  // namespace
