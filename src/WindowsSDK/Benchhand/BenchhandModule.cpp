#include "WindowsSDK/Benchhand/BenchhandModule.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

namespace Benchhand {

namespace {
// A symbol of the module itself, so that the loader tells which file holds it.
void ModuleMarker() {}
}  // namespace

uintptr_t BenchhandModule::Instance() const {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModuleMarker), &info) == 0) return 0;
  return reinterpret_cast<uintptr_t>(info.dli_fbase);
}

std::string BenchhandModule::Path() const {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModuleMarker), &info) == 0 || !info.dli_fname) return {};
  char full[PATH_MAX];
  if (!realpath(info.dli_fname, full)) return info.dli_fname;
  return full;
}

BenchhandModule& TheModule() {
  static BenchhandModule module;
  return module;
}

}  // namespace Benchhand
