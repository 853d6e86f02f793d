// Linked into the linker's test programs: each test runs within a linker
// run of its own (RunPerTest.h).
#include "../Shared/RunPerTest.h"

#include "Tools/CommonTools/Linker/LinkerRun.h"

namespace {

const bool installed = testsupport::installRunPerTest<LinkerRun>();

}  // namespace
