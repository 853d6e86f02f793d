// The add-in's registration as an in-process server: its program
// identifiers, its class key and its type library, under the class root.
#pragma once

#include <string>

#include "Platform/Host/HostRegistry.h"
#include "Platform/Host/Ide/IdeResult.h"

namespace Benchhand {

inline constexpr const char* kProgramId = "Benchhand.DSAddIn.1";
inline constexpr const char* kIndependentProgramId = "Orvik Developer Developer Studio Add-in";
inline constexpr const char* kClassDescription = "Benchhand Developer Studio Add-in";
inline constexpr const char* kAddInDescription =
    "Adds commands which support debugging and browsing of OrvikTavel packages";
inline constexpr const char* kClassRoot = "HKEY_CLASSES_ROOT";

// Writes the keys for the module at `modulePath`; the first failure's
// result (keys written before it stay).
Ide::HResult RegisterServer(Host::Registry& registry, const std::string& modulePath);
// Removes them; kOk also when they are missing or cannot be removed.
Ide::HResult UnregisterServer(Host::Registry& registry);

}  // namespace Benchhand
