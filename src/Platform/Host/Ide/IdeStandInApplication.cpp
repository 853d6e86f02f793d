/*
 * Plays the IDE's application object for an add-in: it logs the calls it receives as text, keeps
 * what the add-in registers, and drives the add-in in return. SetAddInInfo stores the dispatch
 * object, AddCommand and AddKeyBinding fill the lists, and RunCommand looks a command up there and
 * invokes its method through that object. Events go the other way, to the sinks subscribed through
 * Advise. The log, the registrations and the workspace are shared under mutex_, which is not held
 * while a command or an event handler runs, since these may call back in.
 */
#include "Platform/Host/Ide/IdeStandInApplication.h"

#include <cstdio>

#include "Platform/Host/Ide/IdeStandInDebugger.h"
#include "Platform/Host/Ide/IdeStandInWindowHost.h"

namespace Ide {

StandInApplication* StandInApplication::Create(Script script) { return new StandInApplication(script); }

StandInApplication::StandInApplication(Script script) : script_(script) {
  // The callbacks hold a bare pointer to this application, so they may run only while it lives.
  if (script_.hasDebugger) debugger_ = StandInDebugger::Create([this](std::string call) { Record(std::move(call)); });
  windowHost_ = StandInWindowHost::Create([this](std::string call) { Record(std::move(call)); });
}

StandInApplication::~StandInApplication() {
  if (commandObject_) commandObject_->Release();
  if (debugger_) debugger_->Release();
  windowHost_->Release();
}

HResult StandInApplication::QueryInterface(const Guid& iid, void** object) {
  // The window host is an object of its own that the application hands out.
  if (iid == kIidWindowHost) return windowHost_->QueryInterface(iid, object);
  // Application derives from ConnectionPoints, and that from Unknown, so one pointer serves all
  // three identifiers.
  return Answer(iid, object, {kIidUnknown, kIidApplication, kIidConnectionPoints});
}

// Locks mutex_ itself, so the methods here call it before they take the lock.
void StandInApplication::Record(std::string call) {
  std::lock_guard guard(mutex_);
  calls_.push_back(std::move(call));
}

// Answers a copy, which stays unchanged while further calls are logged.
std::vector<std::string> StandInApplication::Calls() {
  std::lock_guard guard(mutex_);
  return calls_;
}

void StandInApplication::ClearCalls() {
  std::lock_guard guard(mutex_);
  calls_.clear();
}

std::vector<StandInApplication::Command> StandInApplication::Commands() {
  std::lock_guard guard(mutex_);
  return commands_;
}

HResult StandInApplication::Advise(const Guid& events, Unknown* sink, uint32_t* cookie) {
  if (!(events == kIidApplicationEvents)) return kNoInterface;
  const HResult result = subscriptions_.Advise(events, sink, cookie);
  // Logged after subscribing because the line carries the new cookie; a failed subscription is
  // logged with 0.
  Record("Advise ApplicationEvents " + std::to_string(Succeeded(result) ? *cookie : 0));
  return result;
}

HResult StandInApplication::Unadvise(const Guid& events, uint32_t cookie) {
  Record("Unadvise ApplicationEvents " + std::to_string(cookie));
  return subscriptions_.Unadvise(events, cookie);
}

HResult StandInApplication::SetAddInInfo(uintptr_t module, Dispatch* commands, int32_t mediumBitmap,
                                         int32_t largeBitmap, int32_t cookie) {
  if (!commands) return kPointer;
  Record("SetAddInInfo " + std::string(module ? "module" : "no module") + " " + std::to_string(mediumBitmap) +
         " " + std::to_string(largeBitmap) + " " + std::to_string(cookie));
  // Taken before the old object is released: if the same object is set twice, its count cannot
  // fall to zero in between.
  commands->AddRef();
  std::lock_guard guard(mutex_);
  if (commandObject_) commandObject_->Release();
  commandObject_ = commands;
  return kOk;
}

HResult StandInApplication::AddCommand(const std::string& text, const std::string& method, int32_t glyph,
                                       int32_t cookie, bool* added) {
  if (!added) return kPointer;
  Record("AddCommand " + text + " | " + method + " | " + std::to_string(glyph) + " | " + std::to_string(cookie));
  std::lock_guard guard(mutex_);
  // Refused calls count too. With refuseCommand 3, the call that brings the count to 3 gets false
  // in `added` but still kOk, and the next one, at 4, is accepted.
  ++addCommandCalls_;
  *added = addCommandCalls_ != script_.refuseCommand;
  // The name ends at the first newline: "Run\nbutton" is kept as "Run". Without a newline find
  // answers npos, and substr takes the whole text.
  if (*added) commands_.push_back({text.substr(0, text.find('\n')), method});
  return kOk;
}

HResult StandInApplication::AddCommandBarButton(int32_t kind, const std::string& command, int32_t cookie) {
  Record("AddCommandBarButton " + std::to_string(kind) + " " + command + " " + std::to_string(cookie));
  return kOk;
}

HResult StandInApplication::AddKeyBinding(const std::string& key, const std::string& command,
                                          const std::string& editor) {
  Record("AddKeyBinding " + key + " " + command + " " + editor);
  std::lock_guard guard(mutex_);
  bindings_.push_back({key, command, editor});
  return kOk;
}

HResult StandInApplication::EnableModeless(bool enable) {
  Record(enable ? "EnableModeless true" : "EnableModeless false");
  return kOk;
}

HResult StandInApplication::GetDebugger(Debugger** debugger) {
  if (!debugger) return kPointer;
  Record("GetDebugger");
  *debugger = debugger_;
  if (!debugger_) return kFail;
  debugger_->AddRef();
  return kOk;
}

// Key and editor must both match exactly; of several equal bindings the earliest wins. An empty
// string means there is none.
std::string StandInApplication::CommandOfKey(const std::string& key, const std::string& editor) {
  std::lock_guard guard(mutex_);
  for (const Binding& binding : bindings_)
    if (binding.key == key && binding.editor == editor) return binding.command;
  return {};
}

// The pointer is moved out under the lock and released after it, because the last Release runs the
// add-in's destructor, which could call back into this object.
void StandInApplication::ForgetAddIn() {
  Dispatch* commands = nullptr;
  {
    std::lock_guard guard(mutex_);
    commands = commandObject_;
    commandObject_ = nullptr;
    commands_.clear();
    bindings_.clear();
  }
  if (commands) commands->Release();
}

// Accepts the registered name, or the method's name without its "Method" ending: "Open" also finds
// a command whose method is "OpenMethod". The loop does not stop at a match, so the latest
// registration wins.
HResult StandInApplication::RunCommand(const std::string& name) {
  std::string method;
  {
    std::lock_guard guard(mutex_);
    for (const Command& command : commands_)
      if (command.name == name || command.method == name + "Method") method = command.method;
  }
  if (method.empty()) return kUnknownName;
  return RunMethod(method);
}

// The extra reference keeps the command object alive through the call even if ForgetAddIn or
// SetAddInInfo drops the stored one meanwhile. A failed name lookup is returned as it is, and
// nothing is invoked.
HResult StandInApplication::RunMethod(const std::string& method) {
  Dispatch* commands = nullptr;
  {
    std::lock_guard guard(mutex_);
    commands = commandObject_;
    if (commands) commands->AddRef();
  }
  if (!commands) return kFail;
  int32_t dispid = 0;
  HResult result = commands->GetIdOfName(method, &dispid);
  if (Succeeded(result)) result = commands->Invoke(dispid);
  commands->Release();
  return result;
}

// The folder decides whether a workspace is open: an empty one makes the three getters below
// answer kFail and leave the caller's string untouched, whatever the project and configuration.
void StandInApplication::SetWorkspace(std::string folder, std::string project, std::string configuration) {
  std::lock_guard guard(mutex_);
  workspaceFolder_ = std::move(folder);
  workspaceProject_ = std::move(project);
  workspaceConfiguration_ = std::move(configuration);
}

HResult StandInApplication::GetActiveProjectName(std::string* name) {
  Record("get_ActiveProject");
  std::lock_guard guard(mutex_);
  if (workspaceFolder_.empty()) return kFail;
  *name = workspaceProject_;
  return kOk;
}

HResult StandInApplication::GetActiveConfigurationName(std::string* name) {
  Record("get_ActiveConfiguration");
  std::lock_guard guard(mutex_);
  if (workspaceFolder_.empty()) return kFail;
  *name = workspaceConfiguration_;
  return kOk;
}

HResult StandInApplication::GetCurrentDirectory(std::string* directory) {
  Record("get_CurrentDirectory");
  std::lock_guard guard(mutex_);
  if (workspaceFolder_.empty()) return kFail;
  *directory = workspaceFolder_;
  return kOk;
}

// Each sink is released after its call, so the list must come with a reference taken for each. The
// cast relies on subscribers having passed an ApplicationEvents. The answer tells whether there
// was a sink, not whether its handler succeeded.
template <class Raise>
bool StandInApplication::RaiseApplicationEvent(Raise raise) {
  auto sinks = subscriptions_.Of(kIidApplicationEvents);
  for (Unknown* sink : sinks) {
    raise(static_cast<ApplicationEvents*>(sink));
    sink->Release();
  }
  return !sinks.empty();
}

bool StandInApplication::RaiseWorkspaceOpen() {
  return RaiseApplicationEvent([](ApplicationEvents* sink) { sink->WorkspaceOpen(); });
}

bool StandInApplication::RaiseWorkspaceClose() {
  return RaiseApplicationEvent([](ApplicationEvents* sink) { sink->WorkspaceClose(); });
}

// The sinks run one after another on the calling thread, so all have returned before this does.
bool StandInApplication::RaiseBuildFinish(int32_t errors, int32_t warnings) {
  return RaiseApplicationEvent([=](ApplicationEvents* sink) { sink->BuildFinish(errors, warnings); });
}

}  // namespace Ide
