#include "WindowsSDK/Benchhand/DebuggerEventsSink.h"

#include "WindowsSDK/Benchhand/SimulatorLink.h"

namespace Benchhand {

DebuggerEventsSink* DebuggerEventsSink::Create(Commands* commands) { return new DebuggerEventsSink(commands); }

Ide::HResult DebuggerEventsSink::QueryInterface(const Ide::Guid& iid, void** object) {
  return Answer(iid, object, {Ide::kIidUnknown, Ide::kIidDebuggerEvents});
}

Ide::HResult DebuggerEventsSink::BreakpointHit(Ide::Unknown*) {
  return TheSimulatorLink().Connected() ? Ide::kNotImplemented : Ide::kOk;
}

}  // namespace Benchhand
