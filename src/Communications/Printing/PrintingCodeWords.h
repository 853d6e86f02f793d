// The code words of the printing classes' routines: one block of the
// system's index space (40300 to 40599), a range per class.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace printing_code_words {
inline constexpr CodeWord kPrinterQueueFirst = SystemCode(40300);   // to 40319
inline constexpr CodeWord kPrintJobFirst = SystemCode(40320);       // to 40379
inline constexpr CodeWord kPrintServerFirst = SystemCode(40380);    // to 40389
inline constexpr CodeWord kRenderServerFirst = SystemCode(40390);   // to 40399
inline constexpr CodeWord kStreamPrinterFirst = SystemCode(40400);  // to 40409
// The simulator's printer output stream.
inline constexpr CodeWord kHostPrintStreamFirst = SystemCode(40410);  // to 40429

// Enters a class's routines under first, first + 1, ... and their names.
inline void InstallRoutines(CodeWord first, std::span<const NativeRoutine> routines,
                            std::span<const native_routine_table::RoutineName> names) {
  for (uint32_t i = 0; i < routines.size(); ++i) NativeCodeTable::RegisterSystemRoutine(first + i, routines[i]);
  native_routine_table::RegisterRoutineNames(names);
}
}  // namespace printing_code_words
