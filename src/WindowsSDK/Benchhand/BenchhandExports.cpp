// The module's four entries, the only names it shows: the IDE finds them by
// name once it has loaded the module.
#include "Platform/Host/HostRegistry.h"
#include "WindowsSDK/Benchhand/BenchhandModule.h"
#include "WindowsSDK/Benchhand/BenchhandRegistration.h"
#include "WindowsSDK/Benchhand/ClassFactory.h"
#include "WindowsSDK/Benchhand/ToolWindows/ToolWindowCommands.h"

#define BENCHHAND_ENTRY extern "C" __attribute__((visibility("default")))

BENCHHAND_ENTRY Ide::HResult DllGetClassObject(const Ide::Guid* classId, const Ide::Guid* iid, void** object) {
  if (!classId || !iid) return Ide::kPointer;
  // The commands reach the tool windows from the first object made on.
  Benchhand::ToolWindows::InstallToolWindowCommands();
  return Benchhand::GetClassObject(*classId, *iid, object);
}

BENCHHAND_ENTRY Ide::HResult DllCanUnloadNow() { return Benchhand::CanUnloadNow(); }

BENCHHAND_ENTRY Ide::HResult DllRegisterServer() {
  Host::Registry registry;
  return Benchhand::RegisterServer(registry, Benchhand::TheModule().Path());
}

BENCHHAND_ENTRY Ide::HResult DllUnregisterServer() {
  Host::Registry registry;
  return Benchhand::UnregisterServer(registry);
}
