#include "Tools/CommonTools/Debugger/PeerglassToolScope.h"

#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/ToolRun.h"

PeerglassToolScope::PeerglassToolScope() : toolRun(std::make_unique<ToolRun>()) { setToolEnding(endByThrowing); }

PeerglassToolScope::~PeerglassToolScope() = default;

void PeerglassToolScope::endByThrowing(int) { throw FatalEnding{}; }

bool PeerglassToolScope::errorReported() const { return toolRun->errorReported; }
