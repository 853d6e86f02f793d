/*
 * Writes and removes the registry keys by which the IDE finds the add-in as an in-process server.
 * Small helpers build key paths and turn registry errors into results; registration runs its
 * writes as a chain that stops at the first failure. Removal attempts each of its keys and ignores
 * failures.
 */
#include "WindowsSDK/Benchhand/BenchhandRegistration.h"

#include <cstdio>

#include "WindowsSDK/Benchhand/BenchhandTypeLibrary.h"

namespace Benchhand {
namespace {

// Joins with a single backslash, so the part below must not begin with one.
std::string Key(const std::string& below) { return std::string(kClassRoot) + "\\" + below; }

std::string ClassKey() { return Key("CLSID\\" + kClassAddIn.Text()); }

std::string TypeLibraryKey() {
  char version[16];
  // Both numbers are written in hexadecimal, as type library keys require: 1 and 0 give "1.0", but
  // a minor version of 10 would give "1.a".
  std::snprintf(version, sizeof version, "%x.%x", kTypeLibraryMajor, kTypeLibraryMinor);
  return Key("TypeLib\\" + kTypeLibraryId.Text() + "\\" + version);
}

Ide::HResult Failure(const Host::SystemError& error) { return Ide::FromSystemError(error.number); }

// A key with its default text value.
Ide::HResult WriteKey(Host::Registry& registry, const std::string& key, const std::string& value) {
  if (auto made = registry.CreateKey(key, ""); !made) return Failure(made.error());
  // An empty value name addresses the key's default value. The size passed leaves out the
  // terminating null.
  if (auto set = registry.SetValue(key, "", Host::kRegistryText, value.data(), value.size()); !set)
    return Failure(set.error());
  return Ide::kOk;
}

Ide::HResult WriteValue(Host::Registry& registry, const std::string& key, const std::string& name,
                        const std::string& value) {
  if (auto set = registry.SetValue(key, name, Host::kRegistryText, value.data(), value.size()); !set)
    return Failure(set.error());
  return Ide::kOk;
}

}  // namespace

Ide::HResult RegisterServer(Host::Registry& registry, const std::string& modulePath) {
  const std::string classId = kClassAddIn.Text();
  const std::string classKey = ClassKey();
  const std::string typeLibrary = TypeLibraryKey();
  char locale[16];
  // Hexadecimal without prefix or padding: 1033 becomes "409", so the module path goes under
  // "409\win32".
  std::snprintf(locale, sizeof locale, "%x", kTypeLibraryLocale);
  // The steps in order: a key and its default value each, the threading
  // model, then the type library and the description.
  Ide::HResult result = Ide::kOk;
  // Keeps the first failure and returns whether to go on. Since && skips its right side after a
  // false, the later writes are never even evaluated: if the third fails, the fourth to last do
  // not run and result holds the third's error.
  auto step = [&](Ide::HResult next) {
    if (Ide::Succeeded(result)) result = next;
    return Ide::Succeeded(result);
  };
  step(WriteKey(registry, Key(kProgramId), kClassDescription)) &&
      step(WriteKey(registry, Key(std::string(kProgramId) + "\\CLSID"), classId)) &&
      step(WriteKey(registry, Key(kIndependentProgramId), kClassDescription)) &&
      step(WriteKey(registry, Key(std::string(kIndependentProgramId) + "\\CLSID"), classId)) &&
      step(WriteKey(registry, classKey, kClassDescription)) &&
      step(WriteKey(registry, classKey + "\\ProgID", kProgramId)) &&
      step(WriteKey(registry, classKey + "\\VersionIndependentProgID", kIndependentProgramId)) &&
      step(WriteKey(registry, classKey + "\\InprocServer32", modulePath)) &&
      step(WriteValue(registry, classKey + "\\InprocServer32", "ThreadingModel", "both")) &&
      step(WriteKey(registry, typeLibrary, kTypeLibraryHelp)) &&
      step(WriteKey(registry, typeLibrary + "\\" + locale + "\\win32", modulePath)) &&
      step(WriteValue(registry, classKey, "Description", kAddInDescription));
  return result;
}

// The type library key is named here without its version, one level above the key TypeLibraryKey
// gives.
Ide::HResult UnregisterServer(Host::Registry& registry) {
  // The library has one version: its key goes whole.
  for (const std::string& key :
       {Key(kProgramId), Key(kIndependentProgramId), ClassKey(), Key("TypeLib\\" + kTypeLibraryId.Text())})
    (void)registry.DeleteKey(key);
  return Ide::kOk;
}

}  // namespace Benchhand
