// How the bring-up stops when it meets a state it cannot handle: a step
// whose work is not built, or a volume the world cannot run without. The
// simulator build reports the check that failed first (its text goes to the
// debug log); both builds then end the boot with a BootFailure, which no
// handler of the system's own failures catches (it is not one of the
// system's exceptions, nor a reset), so it reaches the host's top level with
// its reason. Running on in a world that was not brought up properly would
// lose the user's data later; stopping keeps RAM as it was.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

class BootFailure : public std::runtime_error {
 public:
  explicit BootFailure(const std::string& reason) : std::runtime_error(reason) {}
};

// Reports `check` as a failed check (simulator build), then throws a
// BootFailure whose reason is `reason`.
[[noreturn]] void FailBoot(const char* sourceFile, uint32_t line, const char* check, const char* reason);

#define TAVEL_FAIL_BOOT(check, reason) FailBoot(__FILE__, __LINE__, check, reason)
