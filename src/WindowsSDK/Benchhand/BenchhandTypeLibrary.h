// The add-in's type library: its identifiers, and the 30 methods of the
// command dispatch interface by dispatch id, name and help string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Host/Ide/IdeResult.h"

namespace Benchhand {

inline constexpr Ide::Guid kTypeLibraryId{0x7C2B5E10, 0x3A41, 0x4D7F, {0xB6, 0x0E, 0x51, 0x9A, 0x2C, 0x77, 0xD4, 0x10}};
inline constexpr Ide::Guid kIidCommands{0x7C2B5E11, 0x3A41, 0x4D7F, {0xB6, 0x0E, 0x51, 0x9A, 0x2C, 0x77, 0xD4, 0x11}};
inline constexpr Ide::Guid kClassCommands{0x7C2B5E12, 0x3A41, 0x4D7F, {0xB6, 0x0E, 0x51, 0x9A, 0x2C, 0x77, 0xD4, 0x12}};
inline constexpr Ide::Guid kClassApplicationEvents{0x7C2B5E13, 0x3A41, 0x4D7F,
                                                   {0xB6, 0x0E, 0x51, 0x9A, 0x2C, 0x77, 0xD4, 0x13}};
inline constexpr Ide::Guid kClassDebuggerEvents{0x7C2B5E14, 0x3A41, 0x4D7F,
                                                {0xB6, 0x0E, 0x51, 0x9A, 0x2C, 0x77, 0xD4, 0x14}};
inline constexpr Ide::Guid kClassAddIn{0x7C2B5E15, 0x3A41, 0x4D7F, {0xB6, 0x0E, 0x51, 0x9A, 0x2C, 0x77, 0xD4, 0x15}};
inline constexpr uint16_t kTypeLibraryMajor = 1;
inline constexpr uint16_t kTypeLibraryMinor = 0;
inline constexpr uint32_t kTypeLibraryLocale = 1033;
inline constexpr const char* kTypeLibraryHelp = "Benchhand Developer Studio Add-in";

inline constexpr int kCommandMethodCount = 30;

struct CommandMethodEntry {
  int32_t dispid;
  const char* name;
};

// Dispatch ids 1 to 30, in order.
extern const CommandMethodEntry kCommandMethods[kCommandMethodCount];

// The dispatch id of a method name, 0 when there is none.
int32_t CommandMethodId(std::string_view name);
// "method " + the name; past dispatch id 8 the name loses its ending
// "CommandMethod".
std::string CommandMethodHelp(int32_t dispid);

}  // namespace Benchhand
