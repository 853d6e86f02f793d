// benchhand-ide: a headless IDE for the add-in module. It loads the module,
// makes its add-in object through the module's class factory and runs
// commands from its command line, or from standard input one a line when
// there are none:
//   connect              connect the add-in, of the class its registration
//                        names (the first connection gets toolbar
//                        buttons, later ones none)
//   disconnect           disconnect it
//   register, unregister the module's registration entries
//   can-unload           whether the module may be unloaded
//   key KEY              the command bound to KEY in the editor "Main"
//   user STEP            the user's next step in the add-in's modal windows
//                        (e.g. "click 2 1011", "ok", "type 0xC"); a modal
//                        window with no step left is cancelled
//   selection TEXT       the text selected in the IDE's editor
//   windows              every shown window of the add-in as its text
//   NAME                 the registered command NAME, or the one whose
//                        dispatch method is NAME + "Method"
// Every call the add-in makes of the IDE is printed as it is kept, after
// the command that caused it, as "ide: " + the call.
//
// Options: --module PATH (the add-in module; libBenchhand.so from the
// loader's search path when absent), --refuse-command N (the IDE refuses
// the Nth command registered), --no-debugger (the IDE has no debugger).
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Host/HostRegistry.h"
#include "Platform/Host/Ide/IdeInterfaces.h"
#include "Platform/Host/Ide/IdeStandInApplication.h"
#include "Platform/Host/Ide/IdeStandInWindowHost.h"

namespace {

struct Module {
  void* handle = nullptr;
  Ide::GetClassObjectEntry getClassObject = nullptr;
  Ide::ModuleEntry canUnloadNow = nullptr;
  Ide::ModuleEntry registerServer = nullptr;
  Ide::ModuleEntry unregisterServer = nullptr;
};

// The add-in's class, as the module's registration names it under its
// program identifier.
constexpr const char* kAddInClassKey = "HKEY_CLASSES_ROOT\\Benchhand.DSAddIn.1\\CLSID";

std::optional<Ide::Guid> RegisteredAddInClass() {
  Host::Registry registry;
  auto value = registry.QueryValue(kAddInClassKey, "");
  if (!value || !value.value()) return std::nullopt;
  std::string text = value.value()->data;
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return Ide::Guid::Parse(text);
}

std::string Hex(Ide::HResult result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", unsigned(result));
  return text;
}

class IdeHost {
 public:
  IdeHost(Module module, Ide::StandInApplication* application) : module_(module), application_(application) {}
  ~IdeHost() {
    if (addIn_) addIn_->Release();
  }

  bool Run(const std::string& line) {
    const std::string command = line.substr(0, line.find(' '));
    const std::string argument = line.size() > command.size() ? line.substr(command.size() + 1) : "";
    bool ok = true;
    if (command.empty()) return true;
    if (command == "connect") {
      ok = Connect();
    } else if (command == "disconnect") {
      ok = addIn_ && Report("disconnect", addIn_->OnDisconnection(true));
      if (addIn_) {
        addIn_->Release();
        addIn_ = nullptr;
      }
      application_->ForgetAddIn();
    } else if (command == "register") {
      ok = Report("register", module_.registerServer());
    } else if (command == "unregister") {
      ok = Report("unregister", module_.unregisterServer());
    } else if (command == "can-unload") {
      ok = Report("can-unload", module_.canUnloadNow());
    } else if (command == "workspace") {
      // workspace FOLDER PROJECT CONFIGURATION: the configuration is the rest
      // of the line, as its name may hold blanks.
      std::istringstream words(argument);
      std::string folder, project, configuration;
      words >> folder >> project;
      std::getline(words >> std::ws, configuration);
      application_->SetWorkspace(folder, project, configuration);
      ok = application_->RaiseWorkspaceOpen();
      std::cout << "workspace " << (ok ? "opened" : "not followed") << "\n";
    } else if (command == "workspace-close") {
      application_->SetWorkspace("", "", "");
      ok = application_->RaiseWorkspaceClose();
      std::cout << "workspace " << (ok ? "closed" : "not followed") << "\n";
    } else if (command == "build-finished") {
      ok = application_->RaiseBuildFinish(0, 0);
      std::cout << "build " << (ok ? "finished" : "not followed") << "\n";
    } else if (command == "user") {
      application_->WindowHostObject()->AddUserActions({argument});
    } else if (command == "selection") {
      application_->WindowHostObject()->SetSelection(argument);
    } else if (command == "windows") {
      for (const auto& [title, text] : application_->WindowHostObject()->Windows()) {
        std::cout << "window " << title << "\n";
        std::istringstream lines(text);
        for (std::string shown; std::getline(lines, shown);) std::cout << "  " << shown << "\n";
      }
    } else if (command == "key") {
      const std::string bound = application_->CommandOfKey(argument, "Main");
      std::cout << "key " << argument << " runs " << (bound.empty() ? "nothing" : bound) << "\n";
      ok = !bound.empty() && Report(bound, application_->RunCommand(bound));
    } else {
      ok = Report(command, application_->RunCommand(command));
    }
    PrintCalls();
    return ok;
  }

 private:
  bool Connect() {
    if (!addIn_) {
      const std::optional<Ide::Guid> addInClass = RegisteredAddInClass();
      if (!addInClass) {
        std::cout << "connect: the add-in is not registered (" << kAddInClassKey << " holds no class)\n";
        return false;
      }
      Ide::ClassFactory* factory = nullptr;
      Ide::HResult result =
          module_.getClassObject(&*addInClass, &Ide::kIidClassFactory, reinterpret_cast<void**>(&factory));
      if (Ide::Succeeded(result) && factory) {
        result = factory->CreateInstance(nullptr, Ide::kIidAddIn, reinterpret_cast<void**>(&addIn_));
        factory->Release();
      }
      if (Ide::Failed(result) || !addIn_) return Report("class factory", result);
    }
    bool connected = false;
    const Ide::HResult result = addIn_->OnConnection(application_, connections_ == 0, 7, &connected);
    ++connections_;
    std::cout << "connect " << Hex(result) << " connected " << (connected ? "true" : "false") << "\n";
    return Ide::Succeeded(result) && connected;
  }

  bool Report(const std::string& what, Ide::HResult result) {
    std::cout << what << " " << Hex(result) << "\n";
    return Ide::Succeeded(result);
  }

  void PrintCalls() {
    for (const std::string& call : application_->Calls()) {
      std::string shown;
      for (char c : call) shown += c == '\n' ? std::string("\\n") : std::string(1, c);
      std::cout << "ide: " << shown << "\n";
    }
    application_->ClearCalls();
    std::cout.flush();
  }

  Module module_;
  Ide::StandInApplication* application_;
  Ide::AddIn* addIn_ = nullptr;
  int connections_ = 0;
};

bool Load(const std::string& path, Module& module) {
  module.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module.handle) {
    std::cerr << "benchhand-ide: cannot load " << path << ": " << dlerror() << "\n";
    return false;
  }
  module.getClassObject = reinterpret_cast<Ide::GetClassObjectEntry>(dlsym(module.handle, "DllGetClassObject"));
  module.canUnloadNow = reinterpret_cast<Ide::ModuleEntry>(dlsym(module.handle, "DllCanUnloadNow"));
  module.registerServer = reinterpret_cast<Ide::ModuleEntry>(dlsym(module.handle, "DllRegisterServer"));
  module.unregisterServer = reinterpret_cast<Ide::ModuleEntry>(dlsym(module.handle, "DllUnregisterServer"));
  if (!module.getClassObject || !module.canUnloadNow || !module.registerServer || !module.unregisterServer) {
    std::cerr << "benchhand-ide: " << path << " is not an add-in module (an entry is missing)\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string modulePath = "libBenchhand.so";
  Ide::StandInApplication::Script script;
  std::vector<std::string> commands;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--module" && i + 1 < argc) {
      modulePath = argv[++i];
    } else if (word == "--refuse-command" && i + 1 < argc) {
      char* end = nullptr;
      const long number = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || number < 1) {
        std::cerr << "benchhand-ide: --refuse-command takes a number from 1\n";
        return 2;
      }
      script.refuseCommand = int(number);
    } else if (word == "--no-debugger") {
      script.hasDebugger = false;
    } else if (word.starts_with("--")) {
      std::cerr << "benchhand-ide: unknown option " << word << "\n";
      return 2;
    } else {
      commands.push_back(word);
    }
  }
  Module module;
  if (!Load(modulePath, module)) return 1;
  Ide::StandInApplication* application = Ide::StandInApplication::Create(script);
  bool ok = true;
  {
    IdeHost host(module, application);
    if (commands.empty()) {
      for (std::string line; std::getline(std::cin, line);) ok = host.Run(line) && ok;
    } else {
      for (const std::string& command : commands) ok = host.Run(command) && ok;
    }
  }
  application->Release();
  return ok ? 0 : 1;
}
