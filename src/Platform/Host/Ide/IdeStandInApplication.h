// The IDE's application object as the headless host and the tests play it:
// it keeps every call it gets as a line of text, answers what a script set
// (a command to refuse, whether there is a debugger) and raises the
// application's and the debugger's events on request.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Platform/Host/Ide/IdeCountedObject.h"
#include "Platform/Host/Ide/IdeInterfaces.h"
#include "Platform/Host/Ide/IdeSubscriptions.h"

namespace Ide {

class StandInDebugger;
class StandInWindowHost;

class StandInApplication final : public CountedObject<Application> {
 public:
  struct Script {
    // The AddCommand call (counting from 1) the IDE refuses; 0 = none.
    int refuseCommand = 0;
    bool hasDebugger = true;
  };

  // Made with one reference, the caller's.
  static StandInApplication* Create(Script script);

  HResult QueryInterface(const Guid& iid, void** object) override;

  HResult Advise(const Guid& events, Unknown* sink, uint32_t* cookie) override;
  HResult Unadvise(const Guid& events, uint32_t cookie) override;

  HResult SetAddInInfo(uintptr_t module, Dispatch* commands, int32_t mediumBitmap, int32_t largeBitmap,
                       int32_t cookie) override;
  HResult AddCommand(const std::string& text, const std::string& method, int32_t glyph, int32_t cookie,
                     bool* added) override;
  HResult AddCommandBarButton(int32_t kind, const std::string& command, int32_t cookie) override;
  HResult AddKeyBinding(const std::string& key, const std::string& command, const std::string& editor) override;
  HResult EnableModeless(bool enable) override;
  HResult GetDebugger(Debugger** debugger) override;
  HResult GetActiveProjectName(std::string* name) override;
  HResult GetActiveConfigurationName(std::string* name) override;
  HResult GetCurrentDirectory(std::string* directory) override;

  // The workspace the IDE shows open from now on; an empty folder: none.
  void SetWorkspace(std::string folder, std::string project, std::string configuration);

  // What the add-in was given and asked for.
  std::vector<std::string> Calls();
  void ClearCalls();
  // The registered commands: name (the text up to its first line end) and
  // dispatch method.
  struct Command {
    std::string name;
    std::string method;
  };
  std::vector<Command> Commands();
  // Runs a registered command, as choosing it in the IDE does: the method
  // of the add-in's dispatch object by name. `name` is the command's name,
  // or its method's without the ending "Method". kUnknownName when no
  // registered command has that name.
  HResult RunCommand(const std::string& name);
  // Runs any method of the add-in's dispatch object by name, as a macro of
  // the IDE may; kFail before the add-in gave its object.
  HResult RunMethod(const std::string& method);
  // The key binding's command, "" when the key has none.
  std::string CommandOfKey(const std::string& key, const std::string& editor);
  // Lets go of the add-in's command object, its commands and key bindings,
  // as the IDE does when it unloads the add-in.
  void ForgetAddIn();

  // Raises an application event in every subscribed sink; false when none
  // was subscribed.
  bool RaiseWorkspaceOpen();
  bool RaiseWorkspaceClose();
  bool RaiseBuildFinish(int32_t errors, int32_t warnings);
  size_t ApplicationSinks() { return subscriptions_.Count(); }
  StandInDebugger* DebuggerObject() { return debugger_; }
  // Where the add-in's windows are shown and the user's steps scripted.
  StandInWindowHost* WindowHostObject() { return windowHost_; }

 private:
  explicit StandInApplication(Script script);
  ~StandInApplication() override;
  void Record(std::string call);
  template <class Raise>
  bool RaiseApplicationEvent(Raise raise);

  Script script_;
  std::mutex mutex_;
  std::vector<std::string> calls_;
  std::vector<Command> commands_;
  struct Binding {
    std::string key, command, editor;
  };
  std::vector<Binding> bindings_;
  int addCommandCalls_ = 0;
  std::string workspaceFolder_, workspaceProject_, workspaceConfiguration_;
  Dispatch* commandObject_ = nullptr;
  Subscriptions subscriptions_;
  StandInDebugger* debugger_ = nullptr;
  StandInWindowHost* windowHost_ = nullptr;
};

}  // namespace Ide
