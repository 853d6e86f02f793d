#include "WindowsSDK/Benchhand/DebuggerEventsSink.h"

#include "WindowsSDK/Benchhand/SimulatorLink.h"

namespace Benchhand {

DebuggerEventsSink* DebuggerEventsSink::Create(Commands* commands) { return new DebuggerEventsSink(commands); }

Ide::HResult DebuggerEventsSink::QueryInterface(const Ide::Guid& iid, void** object) {
  if (!object) return Ide::kPointer;
  if (iid == Ide::kIidUnknown || iid == Ide::kIidDebuggerEvents) {
    *object = static_cast<Ide::DebuggerEvents*>(this);
    AddRef();
    return Ide::kOk;
  }
  *object = nullptr;
  return Ide::kNoInterface;
}

uint32_t DebuggerEventsSink::AddRef() { return ++references_; }

uint32_t DebuggerEventsSink::Release() {
  const uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

Ide::HResult DebuggerEventsSink::BreakpointHit(Ide::Unknown*) {
  return TheSimulatorLink().Connected() ? Ide::kNotImplemented : Ide::kOk;
}

}  // namespace Benchhand
