// The frame that Crtail and Lftail share: each named file is converted byte by
// byte into "<name>.save", which then takes the file's place.
#pragma once

#include <cstdio>

namespace desktop {

// Per-file state of a byte rule: the rule answers the byte to write for each
// byte read, or -1 to drop it.
class LineEndingRule {
 public:
  virtual ~LineEndingRule() = default;
  virtual void Reset() {}
  virtual int Convert(unsigned char byte) = 0;
};

// Converts every file named in argv[1..], reporting on stderr; `program` is
// the name in the usage text. Answers the exit status.
int ConvertFiles(int argc, char** argv, const char* program, LineEndingRule& rule);

}  // namespace desktop
