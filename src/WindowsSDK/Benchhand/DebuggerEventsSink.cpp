#include "WindowsSDK/Benchhand/DebuggerEventsSink.h"

#include "WindowsSDK/Benchhand/DebugTarget.h"
#include "WindowsSDK/Benchhand/SimulatorLink.h"

namespace Benchhand {

DebuggerEventsSink* DebuggerEventsSink::Create(Commands* commands) { return new DebuggerEventsSink(commands); }

Ide::HResult DebuggerEventsSink::QueryInterface(const Ide::Guid& iid, void** object) {
  return Answer(iid, object, {Ide::kIidUnknown, Ide::kIidDebuggerEvents});
}

// The wait for the simulator's process runs beside the IDE's thread.
Ide::HResult DebuggerEventsSink::BreakpointHit(Ide::Unknown*) {
  if (TheSimulatorLink().Connected()) HandleBreakpointHit();
  return Ide::kOk;
}

}  // namespace Benchhand
