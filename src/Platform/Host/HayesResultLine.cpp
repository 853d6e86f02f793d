/*
 * Matches a modem's line against fixed words first, then "NO DIAL", then "CONNECT ", whose digits
 * become a rate for the caller's table. The order of these tests settles lines that fit more than
 * one word.
 */
#include "Platform/Host/HayesResultLine.h"

#include <algorithm>
#include <cstring>

namespace Host {

namespace {

struct Word {
  const char* text;
  int16_t code;
};
constexpr Word kWords[] = {{"OK", 0}, {"RING", 2}, {"NO CARRIER", 3}, {"ERROR", 4}, {"BUSY", 7}, {"NO ANSWER", 8}};

// Whether the line's first min(size, limit) characters are the word's.
bool Leads(const std::string& line, const char* word, size_t limit) {
  // Shortened lines match too: "NO CARR" compares 7 characters and gives 3, while "NO CARRIERS" is
  // longer than its word and fails. An empty line matches the first word tried.
  const size_t n = std::min(line.size(), limit);
  return n <= std::strlen(word) && line.compare(0, n, word, n) == 0;
}

}  // namespace

int16_t HayesResultCode(const std::string& line, std::span<const HayesRateCode> rates, int16_t unknownRate) {
  for (const Word& word : kWords)
    if (Leads(line, word.text, line.size())) return word.code;
  // Only 7 characters count, so "NO DIALTONE" and "NO DIAL TONE" both give 6.
  if (Leads(line, "NO DIAL", 7)) return 6;
  if (!Leads(line, "CONNECT ", 8)) return -1;
  uint32_t rate = 0;
  // Digits stop at the first other character, so "CONNECT 14400/ARQ" gives 14400; the bound keeps
  // the rate below 10,000,000, well inside 32 bits.
  for (size_t i = 8; i < line.size() && line[i] >= '0' && line[i] <= '9' && rate < 1000000; ++i)
    rate = rate * 10 + uint32_t(line[i] - '0');
  for (const HayesRateCode& entry : rates)
    if (entry.rate == rate) return entry.code;
  return unknownRate;
}

}  // namespace Host
