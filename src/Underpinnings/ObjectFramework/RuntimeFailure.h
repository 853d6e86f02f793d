// Failures the class and dispatch layers raise: each fails (Exceptions.h)
// with the system's exception object of that name.
#pragma once

[[noreturn]] void FailClassNotInstalled();
[[noreturn]] void FailCannotAllocateMemory();
[[noreturn]] void FailCannotFindMixin();
[[noreturn]] void FailBadObjectFormat();
