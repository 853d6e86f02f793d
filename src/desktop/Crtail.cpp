// Crtail: rewrites text files so that every line ends in a single CR.
// CR LF becomes CR, a lone LF becomes CR, a lone CR stays.

#include "desktop/LineEndingConverter.h"

namespace {

class ToCarriageReturn : public desktop::LineEndingRule {
 public:
  void Reset() override { afterCR_ = false; }
  int Convert(unsigned char byte) override {
    bool afterCR = afterCR_;
    afterCR_ = byte == '\r';
    if (byte != '\n') return byte;
    return afterCR ? -1 : '\r';
  }

 private:
  bool afterCR_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  ToCarriageReturn rule;
  return desktop::ConvertFiles(argc, argv, "Crtail", rule);
}
