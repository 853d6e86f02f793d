// The intrinsics that read and write an object's extra-list header word as
// an ObjectExtraListFormat (ObjectExtraListFormat.h), and the one that
// gives both formats of an object at once.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ObjectExtraListFormat.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/References.h"

// ExtraListFormat: the unpacked header word; all zero when the object's
// extra part is not a list.
void Object_ExtraListFormat(RAMReference object, ObjectExtraListFormat& format);
// SetExtraListFormat: writes the packed header word inside a modification
// of the extra part. Fields wider than their bits are cut to them; an
// object whose extra part is not a list is left alone (the simulator build
// reports both, and a list too long for the extra part).
void Object_SetExtraListFormat(RAMReference object, const ObjectExtraListFormat& format);
// ObjectFormat: the fixed format of the object's class and its extra
// format; false (and an empty extra format) when the extra part cannot be
// described.
bool Object_ObjectFormat(RAMReference object, ObjectWordsFormat& format);

void InstallExtraListFormatRoutines();
