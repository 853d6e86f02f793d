// A verbose result line of a Hayes modem as its code: the words (OK 0,
// RING 2, NO CARRIER 3, ERROR 4, BUSY 7, NO ANSWER 8, NO DIAL... 6) and
// "CONNECT " with its rate, looked up in the caller's table of rates; a
// rate the table lacks gives the caller's own answer, any other line -1.
// The simulator's modem and the telephony connection share the words but
// each has its own table of rates.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Host {

struct HayesRateCode {
  uint32_t rate;
  int16_t code;
};

int16_t HayesResultCode(const std::string& line, std::span<const HayesRateCode> rates, int16_t unknownRate);

}  // namespace Host
