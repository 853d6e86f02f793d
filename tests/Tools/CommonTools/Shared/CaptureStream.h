// Test helper: a memory stream whose text can be read back.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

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
