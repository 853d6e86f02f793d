#include "Platform/Host/Ide/IdeStandInDebugger.h"

namespace Ide {

StandInDebugger* StandInDebugger::Create(std::function<void(std::string)> record) {
  return new StandInDebugger(std::move(record));
}

HResult StandInDebugger::QueryInterface(const Guid& iid, void** object) {
  if (!object) return kPointer;
  if (iid == kIidUnknown || iid == kIidDebugger || iid == kIidConnectionPoints) {
    *object = static_cast<Debugger*>(this);
    AddRef();
    return kOk;
  }
  *object = nullptr;
  return kNoInterface;
}

uint32_t StandInDebugger::AddRef() { return ++references_; }

uint32_t StandInDebugger::Release() {
  const uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

HResult StandInDebugger::Advise(const Guid& events, Unknown* sink, uint32_t* cookie) {
  if (!(events == kIidDebuggerEvents)) return kNoInterface;
  const HResult result = subscriptions_.Advise(events, sink, cookie);
  record_("Advise DebuggerEvents " + std::to_string(Succeeded(result) ? *cookie : 0));
  return result;
}

HResult StandInDebugger::Unadvise(const Guid& events, uint32_t cookie) {
  record_("Unadvise DebuggerEvents " + std::to_string(cookie));
  return subscriptions_.Unadvise(events, cookie);
}

bool StandInDebugger::RaiseBreakpointHit() {
  auto sinks = subscriptions_.Of(kIidDebuggerEvents);
  for (Unknown* sink : sinks) {
    static_cast<DebuggerEvents*>(sink)->BreakpointHit(nullptr);
    sink->Release();
  }
  return !sinks.empty();
}

}  // namespace Ide
