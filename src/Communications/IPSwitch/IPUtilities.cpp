/*
 * Converts between dotted-decimal text and a 32-bit address: parsing shifts in one part at a time,
 * and formatting shifts the four bytes out again.
 */
#include "Communications/IPSwitch/IPUtilities.h"

#include <cstdio>

uint32_t TextToIPAddress(std::string_view text) {
  text = text.substr(0, 15);
  if (text.empty()) return 0;
  uint32_t address = 0;
  uint32_t parts = 0;
  uint32_t value = 0;
  bool tooBig = false;
  auto endPart = [&] {
    if (tooBig || value >= 256) return false;
    address = address << 8 | value;
    ++parts;
    value = 0;
    return true;
  };
  size_t i = 0;
  for (; i < text.size() && parts < 4; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      // The flag stays set for the rest of the part, so more digits cannot wrap value back below
      // 256 unnoticed.
      if (value >= 256) tooBig = true;
    } else if (c == '.') {
      if (!endPart()) return 0;
    } else if (c != ' ' && c != '\t') {
      return 0;
    }
  }
  if (parts < 4 && i == text.size() && !endPart()) return 0;
  // Whatever follows the fourth part's "." must be nothing but blanks.
  for (; i < text.size(); ++i)
    if (text[i] != ' ' && text[i] != '\t') return 0;
  return parts == 4 ? address : 0;
}

std::string IPAddressToText(uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", (unsigned long)(address >> 24),
                (unsigned long)((address >> 16) & 0xFF), (unsigned long)((address >> 8) & 0xFF),
                (unsigned long)(address & 0xFF));
  return text;
}
