// The code words of the US locale's native routines (48140 to 48159 of
// the system's index space, a block each class) and what every routine of
// the locale uses to send and ask.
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

namespace us_locale_code_words {

inline constexpr CodeWord kUSKeyboardFirst = SystemCode(48140);                // to 48149
inline constexpr CodeWord kUSPostalAddressFormatterFirst = SystemCode(48150);  // to 48159

// The table form every system class's routines are written in.
using native_routine_table::InstallMethods;
using native_routine_table::MethodEntries;
using native_routine_table::NamedMethod;

using send_forms::Send;
using send_forms::Exists;

}  // namespace us_locale_code_words
