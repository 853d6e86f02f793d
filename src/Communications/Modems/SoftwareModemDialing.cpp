/*
 * Turns numbers, speeds, levels and format bits into the values the modem engine expects. The
 * functions keep no state and depend only on their arguments. A dialing caller builds the string
 * and the timings first, then has SoftModemDialRecord pack them into one command, which holds the
 * string's address and not its text.
 */
#include "Communications/Modems/SoftwareModemDialing.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr char kDialable[] = "0123456789ABCDabcd*#+<$,";
constexpr uint32_t kSignalWait = 5000;
constexpr int32_t kJapanLevelStep = 256;
constexpr int32_t kJapanLevelCap = 5120;

struct RateText {
  uint32_t bit;
  const char* text;
};
constexpr RateText kRates[] = {
    {0x2, "75"},       {0x4, "300"},      {0x8, "600"},       {0x10, "1200"},     {0x20, "2400"},
    {0x40, "4800"},    {0x80, "7200"},    {0x100, "9600"},    {0x200, "12000"},   {0x400, "14400"},
    {0x800, "16800"},  {0x1000, "19200"}, {0x2000, "21600"},  {0x4000, "24000"},  {0x8000, "26400"},
    {0x10000, "28800"}, {0x20000, "31200"}, {0x40000, "33600"}, {0x80000, "36000"},
};

}  // namespace

std::string SoftModemDialString(const std::string& number, bool tone, bool blindDial) {
  std::string dial = blindDial ? "" : "W";
  dial += tone ? 'T' : 'P';
  const size_t examined = std::min<size_t>(number.size(), kSoftModemDialExamined);
  // strchr also finds the terminating zero, so a zero character must be excluded first or it would
  // be added to the dial string.
  for (size_t i = 0; i < examined; ++i)
    if (number[i] != 0 && std::strchr(kDialable, number[i]) != nullptr) dial += number[i];
  return dial;
}

SoftModemTimings SoftModemDialTimings(uint32_t dialingSpeed, bool japan) {
  const bool slow = dialingSpeed <= 1;
  SoftModemTimings timings{};
  if (japan) {
    timings.breakTime = slow ? 66 : 33;
    timings.makeTime = slow ? 33 : 13;
  }
  // Speeds 0 and 1 share the slow timing, and country matters only from speed 3 on.
  timings.digitTime = slow ? 210 : dialingSpeed == 2 ? 100 : japan ? 65 : 60;
  timings.interDigitTime = timings.digitTime;
  timings.signalWaitTimeout = kSignalWait;
  return timings;
}

int32_t SoftModemTransmitLevel(int32_t level, bool japan) {
  if (!japan) return level;
  // The step comes off before the limits apply: 6000 gives 5744 and so 5120, while 100 would be
  // negative and gives 0.
  return std::clamp(level - kJapanLevelStep, 0, kJapanLevelCap);
}

uint32_t SoftModemAsyncFraming(uint32_t format) {
  uint32_t framing = 3;
  // The highest size bit wins. Format 0x228 gives 3, plus 8 for 0x20, and nothing for 0x200: 11.
  // Format 0x44 gives 2 + 4 + 16 = 22.
  for (const auto& [bit, code] : {std::pair{0x8u, 3u}, {0x4u, 2u}, {0x2u, 1u}, {0x1u, 0u}})
    if ((format & bit) != 0) {
      framing = code;
      break;
    }
  if ((format & 0x20) != 0) framing += 8;
  else if ((format & 0x40) != 0) framing += 4;
  if ((format & 0x200) == 0) framing += 0x10;
  return framing;
}

const char* SoftModemRateString(uint32_t rateBit) {
  // Needs exactly one known bit; a combination such as 0x6 finds nothing.
  for (const RateText& rate : kRates)
    if (rate.bit == rateBit) return rate.text;
  return "";
}

void SoftModemDialRecord(uint8_t* record, const char* dialString, const SoftModemTimings& timings, uint32_t hookHandler) {
  const uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(dialString));
  // The caller's record must hold all 13 words, 52 bytes.
  const uint32_t words[13] = {kSoftModemDialCommand,   uint32_t(address >> 32),   uint32_t(address),
                              timings.breakTime,       timings.makeTime,          timings.digitTime,
                              timings.interDigitTime,  timings.pauseTime,         timings.signalWaitTimeout,
                              kSoftModemDetectorSetup, 0,                         0,
                              hookHandler};
  for (uint32_t i = 0; i < 13; ++i)
    for (uint32_t b = 0; b < 4; ++b) record[4 * i + b] = uint8_t(words[i] >> (24 - 8 * b));
}

bool IsJapanCountryCode(const std::string& countryCode) { return countryCode == "+81"; }
