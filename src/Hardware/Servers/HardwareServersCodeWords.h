// The code words of the hardware servers' routines: one block of the
// system's index space (16400 to 16599), a range per class, and the table
// form their routines are written in.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace hardware_server_code_words {
inline constexpr CodeWord kServerFirst = SystemCode(16400);                   // to 16409
inline constexpr CodeWord kSibServerFirst = SystemCode(16410);                // to 16449
inline constexpr CodeWord kHardwareStreamFirst = SystemCode(16450);           // to 16469
inline constexpr CodeWord kSerialInterfaceMemServerFirst = SystemCode(16470);  // to 16479
// The command engine's two interrupt entries (the words they have had since
// the touch sampler brought the engine up).
inline constexpr CodeWord kSibEngineFirst = SystemCode(13000);  // and 13001

// A routine under code word first + its index, bound by its "Class_Operation"
// name (none for a routine called only by code word).
struct NamedRoutine {
  NativeRoutine routine;
  const char* name;
};

inline void InstallNamedRoutines(std::span<const NamedRoutine> routines, CodeWord first) {
  for (uint32_t i = 0; i < routines.size(); ++i) {
    NativeCodeTable::RegisterSystemRoutine(first + i, routines[i].routine);
    if (routines[i].name != nullptr) NativeCodeTable::RegisterRoutineName(routines[i].name, first + i);
  }
}
}  // namespace hardware_server_code_words
