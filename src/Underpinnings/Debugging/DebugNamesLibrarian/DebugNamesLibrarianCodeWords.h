// The code words of the debug names librarian's native routines (50000 to
// 50099 of the system's index space).
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace debug_names_librarian_code_words {
inline constexpr CodeWord kDebugNamesLibrarianFirst = SystemCode(50000);  // to 50019
}  // namespace debug_names_librarian_code_words
