/*
 * Sends failed checks through one shared function pointer, which starts at the aborting default
 * and is never null, so reporting calls it untested.
 */
#include "Underpinnings/DataStructures/Assertion.h"

#include <cstdio>
#include <cstdlib>

namespace {

void AbortingReporter(const char* text, const char* file, int line) {
  std::fprintf(stderr, "Assertion failed: %s (%s, line %d)\n", text, file, line);
  std::abort();
}

AssertionReporter currentReporter = AbortingReporter;

}  // namespace

AssertionReporter SetAssertionReporter(AssertionReporter reporter) {
  AssertionReporter previous = currentReporter;
  currentReporter = reporter ? reporter : AbortingReporter;
  return previous;
}

void ReportFailedAssertion(const char* text, const char* file, int line) {
  // Does not return under the default reporter; after an installed one returns, CheckAssertion
  // still hands false to its caller.
  currentReporter(text, file, line);
}
