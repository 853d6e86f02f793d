// The simulator build's checks of memory use: an operation that may move
// memory called while memory is locked, and a copy into an object that
// would write outside its data.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/References.h"

// While checks are enabled and a read or write bracket of object memory is
// open, reports "Operation which might move memory called while memory is
// locked" from its own source location (to the log and the host output;
// no stop).
void DoCouldMoveMemory();

// Called after the caller's NoteDebugMessageLocation. A count of 0 copies
// nothing and answers nullptr; a destination range outside the object's
// data copies nothing and answers the message "SafeCopyBytes(<object>, $source,
// $destination, $count) was about to clobber something", which the caller
// reports and stops at; otherwise the bytes are copied and nullptr answered.
// The pending location is dropped unless a message is answered.
const char* DoDebugSafeCopyBytes(RAMReference object, Address source, Address destination, uint32_t count);
