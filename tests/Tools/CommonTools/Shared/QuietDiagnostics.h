// For the fuzz targets: the tools' diagnostics go to a stream that only
// counts their bytes, so that a long run writes no log and the target can
// check that what an input makes them tell stays within a bound.
#pragma once

#include <cstdint>
#include <cstdio>
#include <sys/types.h>

inline std::FILE* countingStream(uint64_t* counter) {
  cookie_io_functions_t functions = {};
  functions.write = [](void* cookie, const char*, size_t size) -> ssize_t {
    *static_cast<uint64_t*>(cookie) += size;
    return static_cast<ssize_t>(size);
  };
  return fopencookie(counter, "w", functions);
}
