// Failed-assertion reporting of the shared data structures.
//
// The structures check their preconditions and report a violation with a
// fixed text. Each program decides what a report does by installing a
// reporter: the tools end the run through their fatal-error path, tests
// record the texts. The default reporter writes the text to standard error
// and aborts. When an installed reporter returns, the operation that found
// the violation refuses the request and leaves its structure intact.
#pragma once

using AssertionReporter = void (*)(const char* text, const char* file, int line);

// Installs a reporter (null restores the default) and returns the previous one.
AssertionReporter SetAssertionReporter(AssertionReporter reporter);

void ReportFailedAssertion(const char* text, const char* file, int line);

inline bool CheckAssertion(bool holds, const char* text, const char* file, int line) {
  if (!holds) ReportFailedAssertion(text, file, line);
  return holds;
}

// Evaluates to whether the condition holds, reporting the text when it does not.
#define DATA_STRUCTURE_CHECK(condition, text) \
  CheckAssertion(static_cast<bool>(condition), text, __FILE__, __LINE__)
