// What a host call answers: its value, or the system error that stopped it
// (the errno and the name of the call that set it). Callers turn the error
// into their own message; nothing here prints.
#pragma once

#include <utility>

namespace Host {

struct SystemError {
  int number = 0;               // errno as the failing call left it
  const char* operation = "";  // the system call that failed, e.g. "open"
};

// Stands for "no value" in a Result of a call that only succeeds or fails.
struct Done {};

template <class T = Done>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(SystemError error) : error_(error), failed_(true) {}

  explicit operator bool() const { return !failed_; }
  const T& value() const { return value_; }
  T& value() { return value_; }  // so that a value that only moves can be taken
  const SystemError& error() const { return error_; }

 private:
  T value_{};
  SystemError error_{};
  bool failed_ = false;
};

}  // namespace Host
