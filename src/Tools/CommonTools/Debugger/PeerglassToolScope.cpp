/*
 * Links open scopes through the process context's openScope, the outermost owning the ToolRun that
 * inner ones borrow. An inner scope must therefore close before its enclosing one. Fatal endings
 * become exceptions that run() catches.
 */
#include "Tools/CommonTools/Debugger/PeerglassToolScope.h"

#include "Tools/CommonTools/Debugger/PeerglassContext.h"

#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/ToolRun.h"

PeerglassToolScope::PeerglassToolScope() {
  PeerglassContext& context = PeerglassContext::process();
  enclosing = context.openScope;
  if (enclosing) {
    toolRun = enclosing->toolRun;
  } else {
    ownRun = std::make_unique<ToolRun>();
    toolRun = ownRun.get();
    setToolEnding(endByThrowing);
  }
  context.openScope = this;
}

PeerglassToolScope::~PeerglassToolScope() {
  PeerglassContext& context = PeerglassContext::process();
  // A scope that is not the innermost leaves openScope alone.
  if (context.openScope == this) context.openScope = enclosing;
}

bool PeerglassToolScope::takeErrorFlag() {
  bool before = toolRun->errorReported;
  toolRun->errorReported = false;
  return before;
}

void PeerglassToolScope::restoreErrorFlag(bool value) { toolRun->errorReported = value; }

// Throwing unwinds the foundation's frames back to run(), where returning would resume them.
void PeerglassToolScope::endByThrowing(int) { throw FatalEnding{}; }

bool PeerglassToolScope::errorReported() const { return toolRun->errorReported; }
