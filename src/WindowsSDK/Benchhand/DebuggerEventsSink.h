// The add-in's sink of the IDE's debugger events.
#pragma once

#include <cstdint>

#include "Platform/Host/Ide/IdeCountedObject.h"
#include "Platform/Host/Ide/IdeInterfaces.h"
#include "WindowsSDK/Benchhand/BenchhandModule.h"

namespace Benchhand {

class Commands;

class DebuggerEventsSink final : public Ide::CountedObject<Ide::DebuggerEvents>, private ModuleObject {
 public:
  static DebuggerEventsSink* Create(Commands* commands);

  Ide::HResult QueryInterface(const Ide::Guid& iid, void** object) override;
  // With the simulator connected, the breakpoint belongs to the debug-target
  // connection, which this build does not have: kNotImplemented.
  Ide::HResult BreakpointHit(Ide::Unknown* breakpoint) override;

  uint32_t cookie = 0;

 private:
  explicit DebuggerEventsSink(Commands* commands) : commands_(commands) {}
  ~DebuggerEventsSink() override = default;

  Commands* commands_;
};

}  // namespace Benchhand
