/*
 * Carries out the add-in's commands by dispatch id and ties the add-in to the IDE's events. Invoke
 * checks the id and passes it to Run, which opens a tool window, steps the debugger, asks for the
 * inspector or looks the id up in a table of code words for the simulator. SetApplicationObject
 * subscribes the two event sinks and UnadviseFromEvents ends that, both under the object's mutex.
 * The application and debugger themselves are kept in the process-wide add-in state, so they
 * outlast a single call.
 */
#include "WindowsSDK/Benchhand/Commands.h"

#include "WindowsSDK/Benchhand/AddInServices.h"
#include "WindowsSDK/Benchhand/ApplicationEventsSink.h"
#include "WindowsSDK/Benchhand/BenchhandTypeLibrary.h"
#include "WindowsSDK/Benchhand/DebugTarget.h"
#include "WindowsSDK/Benchhand/DebuggerEventsSink.h"
#include "WindowsSDK/Benchhand/SimulatorLink.h"
#include "WindowsSDK/Benchhand/ToolWindowHooks.h"

namespace Benchhand {
namespace {

// Picks the link method that carries the code. Codes are counted per family, so 1 means one thing
// as a testing command and another as a validate command.
enum class Family { kTesting, kValidate, kDiscipline };

struct SentCommand {
  int32_t dispid;
  Family family;
  uint32_t code;
};

// The methods that send one code word to the simulator.
constexpr SentCommand kSentCommands[] = {
    {9, Family::kTesting, 11},     {10, Family::kValidate, 3},    {11, Family::kValidate, 0},
    {12, Family::kValidate, 1},    {13, Family::kTesting, 10},    {14, Family::kTesting, 9},
    {15, Family::kTesting, 8},     {16, Family::kTesting, 7},     {17, Family::kTesting, 6},
    {18, Family::kTesting, 5},     {19, Family::kTesting, 4},     {20, Family::kTesting, 3},
    {21, Family::kTesting, 2},     {22, Family::kTesting, 1},     {23, Family::kValidate, 4},
    {24, Family::kDiscipline, 3},  {25, Family::kDiscipline, 2},  {26, Family::kDiscipline, 1},
    {27, Family::kDiscipline, 0},  {28, Family::kValidate, 2},
};

// Example: dispatch id 12 is in the validate family with code 1 and ends in
// SendValidateCommand(1).
void Send(const SentCommand& command) {
  SimulatorLink& link = TheSimulatorLink();
  switch (command.family) {
    case Family::kTesting: link.SendTestingCommand(command.code); break;
    case Family::kValidate: link.SendValidateCommand(command.code); break;
    case Family::kDiscipline: link.SendDisciplineCommand(command.code); break;
  }
}

// Keeps the IDE's windows disabled while the method runs.
class ModelessOff {
 public:
  // The application pointer comes with a reference that is kept until the destructor, so the
  // object that was disabled is the one enabled again, even if the process-wide application
  // changes meanwhile.
  ModelessOff() : application_(TheAddInState().Application()) {
    if (application_) application_->EnableModeless(false);
  }
  ~ModelessOff() {
    if (application_) {
      application_->EnableModeless(true);
      application_->Release();
    }
  }

 private:
  Ide::Application* application_;
};

}  // namespace

Commands* Commands::Create() { return new Commands(); }

// Only the application is dropped here; the sinks are released by UnadviseFromEvents, which the
// owner calls before its Release.
Commands::~Commands() { TheAddInState().SetApplication(nullptr); }

Ide::HResult Commands::QueryInterface(const Ide::Guid& iid, void** object) {
  return Answer(iid, object, {Ide::kIidUnknown, Ide::kIidDispatch, kIidCommands});
}

Ide::HResult Commands::GetIdOfName(const std::string& name, int32_t* dispid) {
  if (!dispid) return Ide::kPointer;
  *dispid = CommandMethodId(name);
  // An id of 0 stands for an unknown name, which is why the method ids start at 1.
  return *dispid ? Ide::kOk : Ide::kUnknownName;
}

Ide::HResult Commands::Invoke(int32_t dispid) {
  if (dispid < 1 || dispid > kCommandMethodCount) return Ide::kMemberNotFound;
  // Only ids 1 to 8 run with the IDE's windows disabled. The result of Run is computed before the
  // bracket is destroyed, so the windows come back after the method has ended.
  if (dispid <= 8) {
    ModelessOff bracket;
    return Run(dispid);
  }
  return Run(dispid);
}

// The settings sheets, Dump Object, memory, class and operation windows
// open through the tool-window hooks; a module without them (and the
// package viewer, not in this build) answers kNotImplemented, having done
// nothing. The step runs through the IDE's debugger. Without a connected
// simulator the methods that need one do nothing and succeed.
Ide::HResult Commands::Run(int32_t dispid) {
  // Read once, so that the whole command acts on one answer even if the simulator goes away
  // meanwhile.
  const bool connected = TheSimulatorLink().Connected();
  if (OpensToolWindow(dispid)) {
    // This test comes before the one for hooks: without a simulator the command succeeds even in a
    // module that has no hooks.
    if (!connected) return Ide::kOk;
    const ToolWindowHooks& hooks = TheToolWindowHooks();
    if (!hooks.runCommand) return Ide::kNotImplemented;
    hooks.runCommand(dispid);
    return Ide::kOk;
  }
  switch (dispid) {
    case 1: return Ide::kNotImplemented;
    case 8:
      if (connected) OrvikStep();
      return Ide::kOk;
    case 7: TheSimulatorLink().RequestInspector(); return Ide::kOk;
    default: break;
  }
  // An id without a row sends nothing and still succeeds.
  for (const SentCommand& command : kSentCommands)
    if (command.dispid == dispid) Send(command);
  return Ide::kOk;
}

void Commands::SetApplicationObject(Ide::Application* application) {
  TheAddInState().SetApplication(application);
  std::lock_guard guard(mutex_);
  // Each sink is held by the reference its Create gives, until UnadviseFromEvents releases it.
  applicationEvents_ = ApplicationEventsSink::Create(this);
  // A cookie of 0 marks a sink that was never subscribed, and UnadviseFromEvents then skips the
  // Unadvise for it.
  if (Ide::Failed(application->Advise(Ide::kIidApplicationEvents, applicationEvents_, &applicationEvents_->cookie)))
    applicationEvents_->cookie = 0;
  Ide::Debugger* debugger = nullptr;
  if (Ide::Succeeded(application->GetDebugger(&debugger)) && debugger) {
    TheAddInState().SetDebugger(debugger);
    debuggerEvents_ = DebuggerEventsSink::Create(this);
    if (Ide::Failed(debugger->Advise(Ide::kIidDebuggerEvents, debuggerEvents_, &debuggerEvents_->cookie)))
      debuggerEvents_->cookie = 0;
    // Gives back the reference GetDebugger handed out.
    debugger->Release();
  }
}

void Commands::UnadviseFromEvents() {
  Ide::Application* application = TheAddInState().Application();
  std::lock_guard guard(mutex_);
  // The pointers are set to null after their release, so a second call finds nothing to end.
  if (applicationEvents_) {
    if (application && applicationEvents_->cookie)
      application->Unadvise(Ide::kIidApplicationEvents, applicationEvents_->cookie);
    applicationEvents_->Release();
    applicationEvents_ = nullptr;
  }
  if (debuggerEvents_) {
    Ide::Debugger* debugger = nullptr;
    // Without an application or debugger the Unadvise is skipped, but the sink is released all the
    // same.
    if (application && Ide::Succeeded(application->GetDebugger(&debugger)) && debugger) {
      if (debuggerEvents_->cookie) debugger->Unadvise(Ide::kIidDebuggerEvents, debuggerEvents_->cookie);
      debugger->Release();
    }
    debuggerEvents_->Release();
    debuggerEvents_ = nullptr;
  }
  TheAddInState().SetDebugger(nullptr);
  if (application) application->Release();
}

}  // namespace Benchhand
