// Stand-in until the shared string utilities are in the tree; same
// interface (strings freed with delete[]).
#pragma once

#include <cstring>
#include <new>

inline char* concatenateStrings(const char* first, const char* second) {
  size_t firstLength = first ? std::strlen(first) : 0;
  size_t secondLength = second ? std::strlen(second) : 0;
  char* joined = new (std::nothrow) char[firstLength + secondLength + 1];
  if (!joined) return nullptr;
  if (firstLength) std::memcpy(joined, first, firstLength);
  if (secondLength) std::memcpy(joined + firstLength, second, secondLength);
  joined[firstLength + secondLength] = 0;
  return joined;
}

inline char* copyString(const char* string) { return string ? concatenateStrings(string, nullptr) : nullptr; }
