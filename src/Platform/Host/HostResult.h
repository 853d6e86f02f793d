// What a host call answers: its value, or the system error that stopped it
// (the errno and the name of the call that set it). Callers turn the error
// into their own message. Asking a failed result for its value is a fault of
// the caller, which did not check it: it is reported as a failed check
// (on standard error, with the caller's place) and raises UncheckedResult,
// never answering a made-up value.
#pragma once

#include <stdexcept>
#include <utility>

namespace Host {

struct SystemError {
  int number = 0;               // errno as the failing call left it
  const char* operation = "";  // the system call that failed, e.g. "open"
};

// Stands for "no value" in a Result of a call that only succeeds or fails.
struct Done {};

// Raised by the value of a failed result.
class UncheckedResult : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Reports the value asked of a failed result at the caller's place and
// raises UncheckedResult.
[[noreturn]] void ValueOfFailedResult(const SystemError& error, const char* file, unsigned line);

// Unused results are refused by the compiler: every caller checks.
template <class T = Done>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(SystemError error) : error_(error), failed_(true) {}

  explicit operator bool() const { return !failed_; }
  // The caller's place comes from the compiler (the clang of the fuzz
  // targets has no std::source_location).
  const T& value(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) const {
    if (failed_) ValueOfFailedResult(error_, file, line);
    return value_;
  }
  // So that a value that only moves can be taken.
  T& value(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    if (failed_) ValueOfFailedResult(error_, file, line);
    return value_;
  }
  const SystemError& error() const { return error_; }

 private:
  T value_{};
  SystemError error_{};
  bool failed_ = false;
};

}  // namespace Host
