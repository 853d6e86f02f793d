// Failures the class and dispatch layers raise. The exception machinery of
// the runtime (try frames, catching by class) raises the system's
// exceptions as C++ exceptions underneath; until it takes these over, each
// failure here is thrown as a RuntimeFailure naming its exception, so that
// callers and tests see the same failure the system raises.
#pragma once

#include <cstdint>

enum class RuntimeException : uint8_t {
  iClassNotInstalled,
  iCannotAllocateMemory,
  iCannotFindMixin,
};

struct RuntimeFailure {
  RuntimeException exception;
};

[[noreturn]] void FailClassNotInstalled();
[[noreturn]] void FailCannotAllocateMemory();
[[noreturn]] void FailCannotFindMixin();
