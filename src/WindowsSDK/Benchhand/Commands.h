// The add-in's command object: the 30 methods the IDE runs by dispatch id,
// each sending a command word to the simulator, opening one of the add-in's
// windows or driving the IDE's debugger. It subscribes the add-in to the
// application's and the debugger's events for as long as it is connected.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "Platform/Host/Ide/IdeCountedObject.h"
#include "Platform/Host/Ide/IdeInterfaces.h"
#include "WindowsSDK/Benchhand/BenchhandModule.h"

namespace Benchhand {

class ApplicationEventsSink;
class DebuggerEventsSink;

class Commands final : public Ide::CountedObject<Ide::Dispatch>, private ModuleObject {
 public:
  // Made with one reference, the caller's.
  static Commands* Create();

  Ide::HResult QueryInterface(const Ide::Guid& iid, void** object) override;
  Ide::HResult GetIdOfName(const std::string& name, int32_t* dispid) override;
  // Runs the method; an id outside 1 to 30 is kMemberNotFound. A method
  // that opens a tool window does so through the tool-window hooks; one
  // whose window is not in the module (the package viewer, or any window
  // of a module without the hooks) answers kNotImplemented when it would
  // open it.
  Ide::HResult Invoke(int32_t dispid) override;

  // Keeps the application process-wide and subscribes the two sinks (the
  // debugger's only when the IDE has a debugger).
  void SetApplicationObject(Ide::Application* application);
  void UnadviseFromEvents();

 private:
  Commands() = default;
  ~Commands() override;
  Ide::HResult Run(int32_t dispid);

  std::mutex mutex_;
  ApplicationEventsSink* applicationEvents_ = nullptr;
  DebuggerEventsSink* debuggerEvents_ = nullptr;
};

}  // namespace Benchhand
