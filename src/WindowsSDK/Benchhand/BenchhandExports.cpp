// The module's four entries, the only names it shows: the IDE finds them by
// name once it has loaded the module.
#include "Platform/Host/HostRegistry.h"
#include "WindowsSDK/Benchhand/BenchhandModule.h"
#include "WindowsSDK/Benchhand/BenchhandRegistration.h"
#include "WindowsSDK/Benchhand/ClassFactory.h"

#define BENCHHAND_ENTRY extern "C" __attribute__((visibility("default")))

BENCHHAND_ENTRY Ide::HResult DllGetClassObject(const Ide::Guid* classId, const Ide::Guid* iid, void** object) {
  if (!classId || !iid) return Ide::kPointer;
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
