// The code words of the printing classes' routines: one block of the
// system's index space (40300 to 40599), a range per class.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace printing_code_words {
inline constexpr CodeWord kPrinterQueueFirst = SystemCode(40300);   // to 40319
inline constexpr CodeWord kPrintJobFirst = SystemCode(40320);       // to 40379
inline constexpr CodeWord kPrintServerFirst = SystemCode(40380);    // to 40389
inline constexpr CodeWord kRenderServerFirst = SystemCode(40390);   // to 40399
inline constexpr CodeWord kStreamPrinterFirst = SystemCode(40400);  // to 40409
}  // namespace printing_code_words
