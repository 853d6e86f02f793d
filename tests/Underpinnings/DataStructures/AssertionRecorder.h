// Collects the texts of failed assertions while it lives, so that tests can
// check what was reported and that the structure refused the request.
#pragma once

#include <string>
#include <vector>

#include "Underpinnings/DataStructures/Assertion.h"

class AssertionRecorder {
 public:
  AssertionRecorder() : previous(SetAssertionReporter(Record)) { texts().clear(); }
  ~AssertionRecorder() { SetAssertionReporter(previous); }
  AssertionRecorder(const AssertionRecorder&) = delete;
  AssertionRecorder& operator=(const AssertionRecorder&) = delete;

  static std::vector<std::string>& texts() {
    static std::vector<std::string> recorded;
    return recorded;
  }

 private:
  static void Record(const char* text, const char*, int) { texts().push_back(text); }
  AssertionReporter previous;
};
