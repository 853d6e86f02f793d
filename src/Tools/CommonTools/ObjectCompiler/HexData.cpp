/*
 * Scans the literal once from left to right, with a helper that answers -1 for anything but a
 * digit, so that a single test separates fillers from pairs.
 */
#include "Tools/CommonTools/ObjectCompiler/HexData.h"

#include <string>

#include "Tools/CommonTools/ClassCompiler/InputNesting.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

int hexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

void parseHexBytes(const char* text, size_t length, std::vector<uint8_t>& bytes) {
  bytes.clear();
  bytes.reserve(length / 2);
  for (size_t i = 0; i < length; ++i) {
    int high = hexDigit(text[i]);
    if (high < 0) {
      if (text[i] == '\n') noteNewLine();
      continue;
    }
    int low = i + 1 < length ? hexDigit(text[i + 1]) : -1;
    // Digits must be adjacent: "01 2 3" stores 01, then reports "2 3" and keeps the byte already
    // stored.
    if (low < 0) {
      reportError("could not parse hex: %s", std::string(text + i, length - i).c_str());
      return;
    }
    bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    ++i;
  }
}
