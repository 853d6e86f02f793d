// Who is told of each routine name the native code table enters anew
// (NativeCodeTable::RegisterRoutineName), once it is entered. A boot binds
// the image's methods by name after every routine is entered and needs no
// listener; a world whose methods were bound by name before some of their
// routines were entered (a test world over the linked classes, whose test
// enters routines of its own later) binds those methods so, as a boot after
// it would have. One listener at a time; null for none.
#pragma once

#include <string>

#include "Underpinnings/ObjectFramework/NativeCode.h"

using RoutineNameListener = void (*)(const std::string& name, CodeWord code);

// Sets the listener (null for none) and answers the one it replaces.
RoutineNameListener SetRoutineNameListener(RoutineNameListener listener);
// Tells the listener, when there is one, of a name just entered.
void TellRoutineNameListener(const std::string& name, CodeWord code);
