// Failures the class and dispatch layers raise: each fails (Exceptions.h)
// with the system's exception object of that name.
#pragma once

#include "Underpinnings/MemoryManager/RAMHeap.h"

[[noreturn]] void FailClassNotInstalled();
[[noreturn]] void FailCannotAllocateMemory();
// Records the heap's container in the exception first (nil heap: nil).
[[noreturn]] void FailCannotAllocateMemoryIn(RAMHeap heap);
[[noreturn]] void FailCannotFindMixin();
[[noreturn]] void FailBadObjectFormat();
