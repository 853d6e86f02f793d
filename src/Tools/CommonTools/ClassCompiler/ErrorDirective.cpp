#include "Tools/CommonTools/ClassCompiler/ErrorDirective.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ToolFrame.h"

void reportErrorDirective(const char* text, size_t length) {
  char line[kErrorLineSize];
  size_t kept = length < kErrorLineSize - 1 ? length : kErrorLineSize - 1;
  std::memcpy(line, text, kept);
  line[kept] = 0;
  // The line is shown as written, but for what a terminal would take as a
  // command rather than text.
  for (size_t i = 0; i < kept; ++i) {
    unsigned char ch = static_cast<unsigned char>(line[i]);
    if ((ch < 0x20 && ch != '\t') || ch == 0x7F) line[i] = '?';
  }
  reportError("%s", line);
  if (kept < length) reportError("#error line longer than %d characters; the rest is dropped", int(kErrorLineSize - 1));
}
