#include "Tools/CommonTools/ClassCompiler/ErrorDirective.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ToolFrame.h"

void reportErrorDirective(const char* text, size_t length) {
  char line[kErrorLineSize];
  size_t kept = length < kErrorLineSize - 1 ? length : kErrorLineSize - 1;
  std::memcpy(line, text, kept);
  line[kept] = 0;
  reportError("%s", line);
  if (kept < length) reportError("#error line longer than %d characters; the rest is dropped", int(kErrorLineSize - 1));
}
