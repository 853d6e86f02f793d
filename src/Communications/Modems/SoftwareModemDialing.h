// What the software modem works out before it talks to the soft-modem
// engine: the dial string, the dialer's timings by speed and country, the
// transmit level, the asynchronous framing of a serial format word and the
// connect-rate text of a rate bit.
//   SoftModemDialString  the dialable characters of the number (0-9, A-D,
//                    a-d, *, #, +, <, $ and the comma; the first 100
//                    characters looked at), "T" (tone) or "P" (pulse) in
//                    front, and "W" (wait for dial tone) before that unless
//                    dialing blind. The whole string is kept: cutting it
//                    to 100 bytes after the prefixes would drop the last
//                    digits.
//   SoftModemDialTimings pulse break/make 66/33 ms for speeds 0 and 1 and
//                    33/13 ms above in Japan ("+81"), the engine's own
//                    (0/0) elsewhere; digit and inter-digit time 210 ms
//                    for speeds 0 and 1, 100 ms for 2, 60 ms (65 in Japan)
//                    for 3 and above; pause 0; 5000 ms for a signal.
//   SoftModemTransmitLevel  in Japan the level less 256, at most 5120 (and
//                    never below 0); elsewhere unchanged.
//   SoftModemAsyncFraming  the character-size code (3, 2, 1, 0 for the
//                    first of the bits 0x8, 0x4, 0x2, 0x1 that is set, 3
//                    for none), + 8 for even parity (0x20), else + 4 for
//                    odd (0x40), + 0x10 unless one stop bit (0x200).
//   SoftModemRateString  "75" to "36000" for the rate bits 0x2 to 0x80000;
//                    "" for any other value.
#pragma once

#include <cstdint>
#include <string>

inline constexpr uint32_t kSoftModemDialExamined = 100;

struct SoftModemTimings {
  uint32_t breakTime;
  uint32_t makeTime;
  uint32_t digitTime;
  uint32_t interDigitTime;
  uint32_t pauseTime;
  uint32_t signalWaitTimeout;
};

std::string SoftModemDialString(const std::string& number, bool tone, bool blindDial);
SoftModemTimings SoftModemDialTimings(uint32_t dialingSpeed, bool japan);
int32_t SoftModemTransmitLevel(int32_t level, bool japan);
uint32_t SoftModemAsyncFraming(uint32_t format);
const char* SoftModemRateString(uint32_t rateBit);
// The engine's dial command (code 32): 13 big-endian words, the code, the
// dial string's address (high word, then low), the break, make, digit,
// inter-digit and pause times, the signal wait, the call-progress detector
// set-up (15), no detectors, and the hook handler's routine word.
inline constexpr uint32_t kSoftModemDialCommand = 32;
inline constexpr uint32_t kSoftModemDialRecordBytes = 52;
inline constexpr uint32_t kSoftModemDetectorSetup = 15;
void SoftModemDialRecord(uint8_t* record, const char* dialString, const SoftModemTimings& timings, uint32_t hookHandler);
// Whether a dialing location's country code is Japan's.
bool IsJapanCountryCode(const std::string& countryCode);
