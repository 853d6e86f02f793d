// The message of an "#error" line, shared by the compilers' scanners: the
// line is kept in a buffer of kErrorLineSize characters; a longer line is
// reported with its first kErrorLineSize - 1 characters, followed by a
// second error that says the rest was dropped.
#pragma once

#include <cstddef>

constexpr size_t kErrorLineSize = 1024;

void reportErrorDirective(const char* text, size_t length);
