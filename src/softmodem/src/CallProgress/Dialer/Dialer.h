// The dialer: dials a string by touch tones or by breaking and making the
// line loop, with pauses, waits for dial tone and for a calling-card tone.
// It is a state machine that the tone generator clocks: every step is a
// generator run (a tone pair, or silence with both magnitudes 0), and the
// state in force acts when the run ends (status 15) or, while it waits for
// a tone, when the monitor reports. Its own handler stands in front of both
// and forwards the monitor's reports to the client's handler; its progress
// goes out as status 66 {code, value}.
#pragma once

#include <cstdint>

namespace dialer {
inline constexpr int32_t kDialerStatus = 66;
inline constexpr uint32_t kDone = 0;
inline constexpr uint32_t kNoDialTone = 1;
inline constexpr uint32_t kCallingCardTone = 2;
inline constexpr uint32_t kNoCallingCardTone = 3;
inline constexpr uint32_t kInvalidSymbol = 5;
inline constexpr uint32_t kLongestString = 127;
// Defaults, in milliseconds, for settings given as 0.
inline constexpr uint32_t kBreakTime = 70;
inline constexpr uint32_t kMakeTime = 50;
inline constexpr uint32_t kDigitTime = 100;
inline constexpr uint32_t kInterDigitTime = 100;
inline constexpr uint32_t kPauseTime = 2000;
inline constexpr uint32_t kSignalWaitTimeout = 30000;
// Fixed waits.
inline constexpr uint32_t kAfterDialTone = 100;
inline constexpr uint32_t kAfterPulses = 700;
inline constexpr uint32_t kBeforeSecondBong = 500;
inline constexpr uint32_t kLowMagnitude = 4590;
inline constexpr uint32_t kHighMagnitude = 5775;
}  // namespace dialer

// Answers 0 for an empty (or absent) string and starts nothing; else 1,
// with the first symbol under way and the monitor started. Only the first
// 127 characters are copied.
int32_t DialerInit(const char* dialString, uint32_t breakTime, uint32_t makeTime, uint32_t digitTime,
                   uint32_t interDigitTime, uint32_t pauseTime, uint32_t signalWaitTimeout,
                   uint32_t callProgressDetectorSetup, uint32_t callProgressDetectorPtr, uint32_t customDetectorPtr,
                   uint32_t hookHandlerPtr, uint32_t statusHandler);
void DialerStatusHandler(const uint8_t* record);
// Parses from the current position until a symbol starts a step or the
// string ends.
void ParseSymbol();
// The states; each is given the code of the record that runs it.
void DialerPause(int32_t code);
void DialerNextSymbol(int32_t code);
void DialerMake(int32_t code);
void DialerBreak(int32_t code);
void DialerWaitForDialTone(int32_t code);
void DialerFirstBong(int32_t code);
void DialerSecondBong(int32_t code);
