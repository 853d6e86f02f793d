// The exception raised when memory runs out is made in advance, so that
// raising it needs no memory. iCannotAllocateMemory names it: in the
// running system an indexical whose target is this object. Work that
// rewrites references through maps that know only the volumes' own objects
// (the renumbering of integration) leaves the indexical without its
// transient target, and binds it again afterwards.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

// The out-of-memory exception object; nil until the bring-up makes it.
extern RAMReference gOutOfMemoryException;

// Binds iCannotAllocateMemory to gOutOfMemoryException: an indexical is
// set to it, any other value is replaced by it. Nothing happens while there
// is no exception object.
void SetUpOutOfMemoryIndexical();
