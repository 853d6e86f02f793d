// The text-field tool: where the pen touches, a copy of its prototype field
// appears in the current card (or scene), follows the pen when the touch is
// a press, and becomes the typing target, with its keyboard shown when the
// device has no keyboard of its own. A writing tool that forces no borders
// and lets animations run.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kTextFieldToolClass{71};

RAMReference TextFieldTool_PrototypeField(RAMReference self);
void TextFieldTool_SetPrototypeField(RAMReference self, RAMReference prototype);
// The target the touch tool would have is not used. Without a prototype or
// a place for the field the tool honks.
void TextFieldTool_TouchTarget(RAMReference self, RAMReference target, RAMReference touchInput);

void EnterTextFieldToolRoutines();
