// The IDE's debugger object as the stand-in plays it: it takes the
// subscriptions to the debugger's events and raises them on request.
#pragma once

#include <functional>
#include <string>

#include "Platform/Host/Ide/IdeCountedObject.h"
#include "Platform/Host/Ide/IdeInterfaces.h"
#include "Platform/Host/Ide/IdeSubscriptions.h"

namespace Ide {

class StandInDebugger final : public CountedObject<Debugger> {
 public:
  // `record` keeps each call the add-in makes of the debugger.
  static StandInDebugger* Create(std::function<void(std::string)> record);

  HResult QueryInterface(const Guid& iid, void** object) override;
  HResult Advise(const Guid& events, Unknown* sink, uint32_t* cookie) override;
  HResult Unadvise(const Guid& events, uint32_t cookie) override;

  // Records the step and runs it through the stepper, when one is given
  // (the session that drives the debugged program); without one the step
  // fails, as with no program to step.
  HResult StepInto() override;
  void SetStepper(std::function<HResult()> stepper) { stepper_ = std::move(stepper); }

  // Raises BreakpointHit in every subscribed sink; false when none was.
  bool RaiseBreakpointHit();
  size_t Sinks() { return subscriptions_.Count(); }

 private:
  explicit StandInDebugger(std::function<void(std::string)> record) : record_(std::move(record)) {}
  ~StandInDebugger() override = default;

  std::function<void(std::string)> record_;
  std::function<HResult()> stepper_;
  Subscriptions subscriptions_;
};

}  // namespace Ide
