/*
 * Reports subscription and step calls through record_, while subscriptions_ keeps the sinks and a
 * stepper set beforehand does the stepping.
 */
#include "Platform/Host/Ide/IdeStandInDebugger.h"

namespace Ide {

StandInDebugger* StandInDebugger::Create(std::function<void(std::string)> record) {
  return new StandInDebugger(std::move(record));
}

HResult StandInDebugger::QueryInterface(const Guid& iid, void** object) {
  return Answer(iid, object, {kIidUnknown, kIidDebugger, kIidConnectionPoints});
}

HResult StandInDebugger::Advise(const Guid& events, Unknown* sink, uint32_t* cookie) {
  if (!(events == kIidDebuggerEvents)) return kNoInterface;
  const HResult result = subscriptions_.Advise(events, sink, cookie);
  // A failed Advise is recorded as 0 (cookies start at 1), and cookie, which may then be null, is
  // not read.
  record_("Advise DebuggerEvents " + std::to_string(Succeeded(result) ? *cookie : 0));
  return result;
}

HResult StandInDebugger::Unadvise(const Guid& events, uint32_t cookie) {
  record_("Unadvise DebuggerEvents " + std::to_string(cookie));
  return subscriptions_.Unadvise(events, cookie);
}

HResult StandInDebugger::StepInto() {
  record_("StepInto");
  return stepper_ ? stepper_() : kFail;
}

bool StandInDebugger::RaiseBreakpointHit() {
  auto sinks = subscriptions_.Of(kIidDebuggerEvents);
  for (Unknown* sink : sinks) {
    // The cast holds because Advise takes only kIidDebuggerEvents and the stored pointer is the
    // sink's answer for it.
    static_cast<DebuggerEvents*>(sink)->BreakpointHit(nullptr);
    sink->Release();
  }
  return !sinks.empty();
}

}  // namespace Ide
