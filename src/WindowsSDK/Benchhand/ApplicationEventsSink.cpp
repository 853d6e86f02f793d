#include "WindowsSDK/Benchhand/ApplicationEventsSink.h"

namespace Benchhand {

ApplicationEventsSink* ApplicationEventsSink::Create(Commands* commands) {
  return new ApplicationEventsSink(commands);
}

Ide::HResult ApplicationEventsSink::QueryInterface(const Ide::Guid& iid, void** object) {
  return Answer(iid, object, {Ide::kIidUnknown, Ide::kIidApplicationEvents});
}

// A build only reloads a workspace that was loaded; without the makefile
// database no workspace folder is ever known, so there is nothing to do.
Ide::HResult ApplicationEventsSink::BuildFinish(int32_t, int32_t) { return Ide::kOk; }

// Loading the workspace reads its package makefile, which this build
// cannot read yet.
Ide::HResult ApplicationEventsSink::WorkspaceOpen() { return Ide::kNotImplemented; }

// No workspace data is ever kept, so closing one forgets nothing.
Ide::HResult ApplicationEventsSink::WorkspaceClose() { return Ide::kOk; }

}  // namespace Benchhand
