// A native routine of the linked image, bound by its name, replaced while
// a test runs and put back after it; the replacement may call the routine
// it stands in for.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

class SwappedRoutine {
 public:
  SwappedRoutine(const char* name, NativeRoutine routine)
      : code_(NativeCodeTable::RoutineNames().at(name)), saved_(NativeCodeTable::Routine(code_)) {
    NativeCodeTable::RegisterSystemRoutine(code_, nullptr);
    NativeCodeTable::RegisterSystemRoutine(code_, routine);
  }
  ~SwappedRoutine() {
    NativeCodeTable::RegisterSystemRoutine(code_, nullptr);
    NativeCodeTable::RegisterSystemRoutine(code_, saved_);
  }
  SwappedRoutine(const SwappedRoutine&) = delete;
  SwappedRoutine& operator=(const SwappedRoutine&) = delete;

  ArgumentWord Saved(ArgumentWord self, const ArgumentWords& arguments, uint32_t count) const {
    return saved_(self, arguments, count);
  }

 private:
  CodeWord code_;
  NativeRoutine saved_;
};
