// The frame that Crtail and Lftail share: each named file is converted
// into "<name>.save", which then takes the file's place.
//
// A name leads to one path on this host, used for every step. A symbolic
// link is followed: the file it names is converted, and the link stays. The
// converted file keeps the mode of the file. A file of several names (hard
// links) is rewritten in place from the completed copy, so that every name
// sees the new bytes; any other file is replaced by renaming the copy over
// it, so that it holds its old bytes or its new ones, never a mixture. A
// name that is not a regular file (a folder, a device) is refused, and
// nothing is created for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace desktop {

// A byte rule applied block by block: the rule writes the bytes to keep of
// count bytes read into out (which has room for count bytes: the rules
// only drop or replace bytes) and answers how many it wrote. What the rule
// must remember between bytes it keeps across blocks, until Reset.
class LineEndingRule {
 public:
  virtual ~LineEndingRule() = default;
  virtual void Reset() {}
  virtual size_t Convert(const unsigned char* in, size_t count, unsigned char* out) = 0;
};

struct ByteCounts {
  int64_t in = 0;
  int64_t out = 0;
};

// Converts everything the input descriptor gives into the output
// descriptor. False, with errno set, when a read or a write failed.
bool ConvertStream(int input, int output, LineEndingRule& rule, ByteCounts& counts);

// "Bytes in: %lld; Bytes out: %lld\n"
std::string CountsLine(const ByteCounts& counts);

// Converts every file named in argv[1..], reporting on stderr; `program`
// is the name in the usage text. Answers the exit status: 1 when a name
// was missing or a file was not converted, else 0. With "-h" among the
// names it prints the usage on standard output instead and converts
// nothing.
int ConvertFiles(int argc, char** argv, const char* program, LineEndingRule& rule);

}  // namespace desktop
