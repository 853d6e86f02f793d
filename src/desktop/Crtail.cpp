// Crtail: rewrites text files so that every line ends in a single CR.
// CR LF becomes CR, a lone LF becomes CR, a lone CR stays.

#include <cstring>

#include "desktop/LineEndingConverter.h"

namespace {

class ToCarriageReturn : public desktop::LineEndingRule {
 public:
  void Reset() override { afterCR_ = false; }
  // The bytes between line feeds pass as they are; a line feed after a CR
  // (in this block or at the end of the one before) is dropped, any other
  // becomes a CR.
  size_t Convert(const unsigned char* in, size_t count, unsigned char* out) override {
    size_t written = 0;
    for (size_t at = 0; at < count;) {
      const void* found = std::memchr(in + at, '\n', count - at);
      size_t end = found ? static_cast<size_t>(static_cast<const unsigned char*>(found) - in) : count;
      if (end > at) {
        std::memcpy(out + written, in + at, end - at);
        written += end - at;
        afterCR_ = in[end - 1] == '\r';
      }
      if (!found) break;
      if (!afterCR_) out[written++] = '\r';
      afterCR_ = false;
      at = end + 1;
    }
    return written;
  }

 private:
  bool afterCR_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  ToCarriageReturn rule;
  return desktop::ConvertFiles(argc, argv, "Crtail", rule);
}
