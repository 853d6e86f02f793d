// The code words of the parts collection's native routines (48100 to 48139
// of the system's index space, a block each class) and what every routine
// of the collection uses to send and ask.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SendForms.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

namespace parts_collection_code_words {

inline constexpr CodeWord kColorMatrixFirst = SystemCode(48100);  // to 48109
inline constexpr CodeWord kColorBoxFirst = SystemCode(48110);     // to 48119
inline constexpr CodeWord kCategoryBoxFirst = SystemCode(48120);  // to 48139

// The table form every system class's routines are written in.
using native_routine_table::InstallMethods;
using native_routine_table::MethodEntries;
using native_routine_table::NamedMethod;

using send_forms::Send;
using send_forms::Exists;

}  // namespace parts_collection_code_words
