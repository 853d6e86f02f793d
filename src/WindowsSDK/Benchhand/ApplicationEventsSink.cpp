/*
 * Passes the end of a build and the opening and closing of a workspace on to the add-in's
 * workspace functions. Each handler answers kOk whatever came of the work, and the build's error
 * and warning counts are ignored.
 */
#include "WindowsSDK/Benchhand/ApplicationEventsSink.h"

#include "WindowsSDK/Benchhand/Workspace.h"

namespace Benchhand {

ApplicationEventsSink* ApplicationEventsSink::Create(Commands* commands) {
  return new ApplicationEventsSink(commands);
}

Ide::HResult ApplicationEventsSink::QueryInterface(const Ide::Guid& iid, void** object) {
  return Answer(iid, object, {Ide::kIidUnknown, Ide::kIidApplicationEvents});
}

// A build reloads the workspace only when its folder is known.
Ide::HResult ApplicationEventsSink::BuildFinish(int32_t, int32_t) {
  BuildFinished();
  return Ide::kOk;
}

Ide::HResult ApplicationEventsSink::WorkspaceOpen() {
  WorkspaceOpened();
  return Ide::kOk;
}

Ide::HResult ApplicationEventsSink::WorkspaceClose() {
  WorkspaceClosed();
  return Ide::kOk;
}

}  // namespace Benchhand
