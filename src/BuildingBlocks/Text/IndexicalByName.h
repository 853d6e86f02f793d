// The value of an indexical that a layer above registered with the image's
// table (RegisterImageIndexicals), found by its name: the way code of a
// lower layer reaches a higher layer's system object without its headers.
#pragma once

#include <string_view>

#include "Underpinnings/ObjectFramework/References.h"

// Nil when no layer registered the name or its global holds nil.
RAMReference IndexicalByName(std::string_view name);
// Sets the registered global of the name; false when there is none.
bool SetIndexicalByName(std::string_view name, RAMReference value);
