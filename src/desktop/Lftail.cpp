// Lftail: rewrites text files so that LF alone ends the lines: every CR is
// dropped, so CR LF becomes LF and a lone CR vanishes.

#include <cstring>

#include "desktop/LineEndingConverter.h"

namespace {

class DropCarriageReturn : public desktop::LineEndingRule {
 public:
  // The bytes between carriage returns pass as they are.
  size_t Convert(const unsigned char* in, size_t count, unsigned char* out) override {
    size_t written = 0;
    for (size_t at = 0; at < count;) {
      const void* found = std::memchr(in + at, '\r', count - at);
      size_t end = found ? static_cast<size_t>(static_cast<const unsigned char*>(found) - in) : count;
      std::memcpy(out + written, in + at, end - at);
      written += end - at;
      at = end + 1;
    }
    return written;
  }
};

}  // namespace

int main(int argc, char** argv) {
  DropCarriageReturn rule;
  return desktop::ConvertFiles(argc, argv, "Lftail", rule);
}
