#include "Tools/CommonTools/ObjectCompiler/TextEncoding.h"

#include <cstdio>

#include "Tools/CommonTools/Shared/StringLiterals.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

constexpr uint8_t kShortRunBase = 0x80;
constexpr uint8_t kLongRun = 0x80;
constexpr uint32_t kShortRunLimit = 63;
constexpr uint32_t kLongRunLimit = 0xFFFF;
constexpr uint8_t kStyleChangeBase = 0xC0;

const char kStyleHint[] =
    "Hint: The error(s) above may result if you defined the content of a Text object as multiple pseudo-fields. "
    "Put the entire content into one pseudo-field. You can still break the text into multiple pieces on separate "
    "source lines if you like.\n";

class TextEncoder {
 public:
  TextEncoder(StyleTables& styles, bool contactForm, std::vector<uint8_t>& out)
      : styles(styles), contactForm(contactForm), out(out), start(out.size()) {}

  void character(UnicodeChar unit) {
    ++charactersSinceStyle;
    if (unit >= 128) {
      run.push_back(unit);
      return;
    }
    writeRun();
    out.push_back(contactForm && unit == '\n' ? 0 : static_cast<uint8_t>(unit));
  }

  void style(uint32_t number) {
    writeRun();
    if (!styles.isIntroduced(number)) fail("specified style %d, but there is no style with that number", number);
    checkTextSinceStyle();
    if (number == previousStyle) fail("specified style %d, repeating previous style specification", number);
    styles.markUsed(number);
    out.push_back(static_cast<uint8_t>(kStyleChangeBase + number));
    previousStyle = number;
    charactersSinceStyle = 0;
  }

  void end(bool textInstance) {
    writeRun();
    checkTextSinceStyle();
    if (textInstance)
      for (uint32_t n = 1; n < StyleTables::kStyleCount; ++n)
        if (styles.isIntroduced(n) && !styles.isUsed(n))
          fail("introduced style at index %d of style table, but never used that style", n);
    if (failed) {
      std::fflush(stdout);
      std::fputs(kStyleHint, stderr);
    }
  }

 private:
  void fail(const char* format, uint32_t number) {
    reportError(format, static_cast<int>(number));
    failed = true;
  }

  void checkTextSinceStyle() {
    if (charactersSinceStyle == 0 && out.size() > start)
      fail("specified style %d, but didn't provide any text for it", previousStyle);
  }

  // Runs longer than a count can say are written as several runs.
  void writeRun() {
    size_t at = 0;
    while (at < run.size()) {
      uint32_t count = static_cast<uint32_t>(run.size() - at);
      if (count > kLongRunLimit) count = kLongRunLimit;
      if (count <= kShortRunLimit) {
        out.push_back(static_cast<uint8_t>(kShortRunBase + count));
      } else {
        out.push_back(kLongRun);
        out.push_back(static_cast<uint8_t>(count >> 8));
        out.push_back(static_cast<uint8_t>(count));
      }
      for (uint32_t i = 0; i < count; ++i, ++at) {
        out.push_back(static_cast<uint8_t>(run[at] >> 8));
        out.push_back(static_cast<uint8_t>(run[at]));
      }
    }
    run.clear();
  }

  StyleTables& styles;
  bool contactForm;
  std::vector<uint8_t>& out;
  size_t start;
  std::vector<UnicodeChar> run;
  uint32_t previousStyle = 0;
  uint32_t charactersSinceStyle = 0;
  bool failed = false;
};

}  // namespace

void StyleTables::reset() {
  for (uint32_t n = 0; n < kStyleCount; ++n) introduced[n] = used[n] = false;
  introduced[0] = true;
}

void StyleTables::introduce(uint32_t style) {
  if (style < kStyleCount) introduced[style] = true;
}

void StyleTables::markUsed(uint32_t style) {
  if (style < kStyleCount) used[style] = true;
}

void encodeText(const char* literal, bool contactForm, StyleTables& styles, bool textInstance,
                std::vector<uint8_t>& out) {
  TextEncoder encoder(styles, contactForm, out);
  StringLiteralReader reader(literal, true);
  while (UnicodeChar unit = reader.next()) {
    if (unit >= kFirstStyleCharacter && unit < kFirstStyleCharacter + StyleTables::kStyleCount)
      encoder.style(unit - kFirstStyleCharacter);
    else
      encoder.character(unit);
  }
  encoder.end(textInstance);
}
