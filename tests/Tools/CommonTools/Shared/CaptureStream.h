// Test helpers: a memory stream whose text can be read back, and running a
// check in a child process for code whose process-wide state only grows
// (the tools' error flag).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

class MemoryStream {
 public:
  MemoryStream() : stream(open_memstream(&buffer, &size)) {}
  ~MemoryStream() {
    std::fclose(stream);
    std::free(buffer);
  }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  std::FILE* get() const { return stream; }
  std::string text() {
    std::fflush(stream);
    return std::string(buffer, size);
  }

 private:
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* stream;
};

// Collects what is written to standard error while it lives (death-test
// children cannot use the framework's own capture).
class StderrCapture {
 public:
  StderrCapture() : file(std::tmpfile()), saved(dup(2)) {
    std::fflush(stderr);
    dup2(fileno(file), 2);
  }
  ~StderrCapture() {
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(file);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  std::string text() {
    std::fflush(stderr);
    std::string result;
    std::rewind(file);
    for (int ch; (ch = std::fgetc(file)) != EOF;) result += static_cast<char>(ch);
    return result;
  }

 private:
  std::FILE* file;
  int saved;
};

// Runs the body in a child process; the test fails when a check in it fails.
#define IN_CHILD_PROCESS(body)                                                     \
  EXPECT_EXIT(                                                                     \
      {                                                                            \
        body;                                                                      \
        std::fflush(stdout);                                                       \
        std::fflush(stderr);                                                       \
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);                         \
      },                                                                           \
      ::testing::ExitedWithCode(0), "")
