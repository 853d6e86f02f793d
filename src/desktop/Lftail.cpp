// Lftail: rewrites text files so that LF alone ends the lines: every CR is
// dropped, so CR LF becomes LF and a lone CR vanishes.

#include "desktop/LineEndingConverter.h"

namespace {

class DropCarriageReturn : public desktop::LineEndingRule {
 public:
  int Convert(unsigned char byte) override { return byte == '\r' ? -1 : byte; }
};

}  // namespace

int main(int argc, char** argv) {
  DropCarriageReturn rule;
  return desktop::ConvertFiles(argc, argv, "Lftail", rule);
}
