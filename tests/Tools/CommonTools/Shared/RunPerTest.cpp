// Linked into the test programs of the kit's shared code: each test runs
// within a plain tool run of its own (RunPerTest.h).
#include "RunPerTest.h"

#include "Tools/CommonTools/Shared/ToolRun.h"

namespace {

const bool installed = testsupport::installRunPerTest<ToolRun>();

}  // namespace
