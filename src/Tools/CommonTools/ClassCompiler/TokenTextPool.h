// The pool into which the scanners copy the text of each name, keyword and
// string token. When a copy does not fit in what is left, copying starts
// again at the beginning, so a token's text stays valid only until about
// 8 KB of later token text has been copied: whoever keeps a name copies it.
#pragma once

#include <cstddef>
#include <memory>

constexpr size_t kTokenTextPoolSize = 8192;

// The pool of one run (ClassCompilerRun), so that no token text outlives
// its run.
struct TokenTextPool {
  std::unique_ptr<char[]> text{new char[kTokenTextPoolSize]};
  size_t used = 0;
};

// A zero-terminated copy of the text in the pool. A text that cannot fit at
// all is reported and cut to what the pool holds.
const char* copyTokenText(const char* text, size_t length);
