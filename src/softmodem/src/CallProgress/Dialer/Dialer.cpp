#include "softmodem/src/CallProgress/Dialer/Dialer.h"

#include "softmodem/src/CallProgress/Generator/CallProgressGenerator.h"
#include "softmodem/src/CallProgress/Monitor/CallProgressDetector.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;

namespace {
using GeneratorInitRoutine = void(int32_t time, uint32_t freq1, uint32_t mag1, uint32_t freq2, uint32_t mag2,
                                  uint32_t statusHandler);
using MonitorInitRoutine = void(uint32_t setup, uint32_t detector, uint32_t customDetector, uint32_t statusHandler);
using StateRoutine = void(int32_t code);
using HookRoutine = void(uint32_t onHook);

constexpr uint32_t kLowGroup[4] = {697, 770, 852, 941};
constexpr uint32_t kHighGroup[4] = {1209, 1336, 1477, 1633};
// The keys of digits 0 to 15: 0 to 9, A to D, '*' and '#'.
constexpr char kKeys[] = "0123456789ABCD*#";

// One timed step of the generator. The generator sends no end for a run
// of no samples, so every step here lasts at least a millisecond (one
// block), and a time too long for the count is the longest count.
void Step(int64_t ms, uint32_t freq1, uint32_t mag1, uint32_t freq2, uint32_t mag2) {
  int32_t time = ms < 1 ? 1 : (ms > INT32_MAX ? INT32_MAX : int32_t(ms));
  CallSlot<GeneratorInitRoutine>(Slot::CallProgressGeneratorInit, time, freq1, mag1, freq2, mag2,
                                 SlotWord(Slot::DialerStatusHandler));
}

void Silence(int64_t ms) { Step(ms, 0, 0, 0, 0); }
void Then(Slot state) { SetWord(kDlState, SlotWord(state)); }
void Idle() { SetWord(kDlState, 0); }

void Report(uint32_t code, uint32_t value = 0) {
  ReportStatusTo(Word(kDlStatusHandler), dialer::kDialerStatus, code, value);
}

void Hook(uint32_t onHook) { CallRoutine<HookRoutine>(Word(kDlHookHandler), onHook); }

bool SteadyTone() { return (Word(kDlCallProgress) & call_progress::kSteadyTone) != 0; }
bool HeardHash() { return Word(kDlDtmf) == uint32_t('#'); }

void Dial(uint32_t digit) {
  if (Byte(kDlPulseMode) == 0) {
    uint32_t key = 0;
    while (call_progress::kKeypad[key] != kKeys[digit]) ++key;
    Step(Word(kDlDigitTime), kLowGroup[key / 4], dialer::kLowMagnitude, kHighGroup[key % 4], dialer::kHighMagnitude);
    Then(Slot::DialerPause);
    return;
  }
  SetByte(kDlPulses, uint8_t(digit == 0 ? 10 : digit));
  Hook(1);
  Silence(Word(kDlBreakTime));
  Then(Slot::DialerMake);
}

uint32_t OrDefault(uint32_t ms, uint32_t fallback) { return ms != 0 ? ms : fallback; }

// The digit a character dials in the current mode, or -1.
int32_t DigitOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (Byte(kDlPulseMode) != 0) return -1;
  if (c >= 'A' && c <= 'D') return 10 + (c - 'A');
  if (c >= 'a' && c <= 'd') return 10 + (c - 'a');
  if (c == '*') return 14;
  if (c == '#') return 15;
  return -1;
}

bool Ignored(char c) { return c == ' ' || c == '(' || c == ')' || c == '-' || c == '.' || c == '/'; }
}  // namespace

int32_t DialerInit(const char* dialString, uint32_t breakTime, uint32_t makeTime, uint32_t digitTime,
                   uint32_t interDigitTime, uint32_t pauseTime, uint32_t signalWaitTimeout,
                   uint32_t callProgressDetectorSetup, uint32_t callProgressDetectorPtr, uint32_t customDetectorPtr,
                   uint32_t hookHandlerPtr, uint32_t statusHandler) {
  if (dialString == nullptr || dialString[0] == 0) return 0;
  SetWord(kDlBreakTime, OrDefault(breakTime, dialer::kBreakTime));
  SetWord(kDlMakeTime, OrDefault(makeTime, dialer::kMakeTime));
  SetWord(kDlDigitTime, OrDefault(digitTime, dialer::kDigitTime));
  SetWord(kDlInterDigitTime, OrDefault(interDigitTime, dialer::kInterDigitTime));
  SetWord(kDlPauseTime, OrDefault(pauseTime, dialer::kPauseTime));
  SetWord(kDlSignalWaitTimeout, OrDefault(signalWaitTimeout, dialer::kSignalWaitTimeout));
  SetWord(kDlDetectorSetup, callProgressDetectorSetup);
  SetWord(kDlDetector, callProgressDetectorPtr);
  SetWord(kDlCustomDetector, customDetectorPtr);
  SetWord(kDlHookHandler, hookHandlerPtr);
  SetWord(kDlStatusHandler, statusHandler);
  uint32_t length = 0;
  while (length < dialer::kLongestString && dialString[length] != 0) {
    SetByte(kDlString + length, uint8_t(dialString[length]));
    ++length;
  }
  for (uint32_t i = length; i < kDlStringBytes; ++i) SetByte(kDlString + i, 0);
  for (uint32_t field : {kDlPosition, kDlLastCode, kDlDtmf, kDlModem, kDlCallProgress, kDlCustom, kDlState}) {
    SetWord(field, 0);
  }
  SetByte(kDlPulseMode, 0);
  SetByte(kDlPulses, 0);
  // The monitor first, so that a step the first symbol starts already
  // finds it listening.
  CallSlot<MonitorInitRoutine>(Slot::CallProgressMonitorInit, callProgressDetectorSetup, callProgressDetectorPtr,
                               customDetectorPtr, SlotWord(Slot::DialerStatusHandler));
  CallSlot<void()>(Slot::ParseSymbol);
  return 1;
}

void DialerStatusHandler(const uint8_t* record) {
  int32_t code = int32_t(softmodem_record::Word(record, 0));
  uint32_t value = softmodem_record::Word(record, 1);
  SetWord(kDlLastCode, uint32_t(code));
  if (code == call_progress::kToneDone) {
    CallRoutine<StateRoutine>(Word(kDlState), code);
    return;
  }
  if (code >= 16 && code <= 19) {
    constexpr uint32_t kFields[] = {kDlDtmf, kDlModem, kDlCallProgress, kDlCustom};
    // A key travels in the parameter's first byte.
    SetWord(kFields[code - 16], code == 16 ? value >> 24 : value);
    CallRoutine<StateRoutine>(Word(kDlState), code);
  }
  CallRoutine<StatusHandler>(Word(kDlStatusHandler), record);
}

void ParseSymbol() {
  for (;;) {
    uint32_t position = Word(kDlPosition);
    char c = position < dialer::kLongestString ? char(Byte(kDlString + position)) : 0;
    if (c == 0) {
      Idle();
      Report(dialer::kDone);
      return;
    }
    SetWord(kDlPosition, position + 1);
    int32_t digit = DigitOf(c);
    if (digit >= 0) {
      Dial(uint32_t(digit));
      return;
    }
    if (c == 'T' || c == 't' || c == 'P' || c == 'p') {
      SetByte(kDlPulseMode, c == 'P' || c == 'p' ? 1 : 0);
    } else if (c == ',' || c == '<') {
      Silence(int64_t(Word(kDlPauseTime)) - int64_t(Word(kDlInterDigitTime)));
      Then(Slot::DialerPause);
      return;
    } else if (c == 'W' || c == 'w') {
      if (SteadyTone()) {
        Silence(dialer::kAfterDialTone);
        Then(Slot::DialerNextSymbol);
      } else {
        Silence(Word(kDlSignalWaitTimeout));
        Then(Slot::DialerWaitForDialTone);
      }
      return;
    } else if (c == '$') {
      if (HeardHash()) {
        Silence(dialer::kBeforeSecondBong);
        Then(Slot::DialerSecondBong);
      } else {
        Silence(Word(kDlSignalWaitTimeout));
        Then(Slot::DialerFirstBong);
      }
      return;
    } else if (!Ignored(c)) {
      Report(dialer::kInvalidSymbol, uint8_t(c));
    }
  }
}

void DialerPause(int32_t code) {
  if (code != call_progress::kToneDone) return;
  Silence(Word(kDlInterDigitTime));
  Then(Slot::DialerNextSymbol);
}

void DialerNextSymbol(int32_t code) {
  if (code == call_progress::kToneDone) CallSlot<void()>(Slot::ParseSymbol);
}

void DialerMake(int32_t code) {
  if (code != call_progress::kToneDone) return;
  uint8_t pulses = uint8_t(Byte(kDlPulses) - 1);
  SetByte(kDlPulses, pulses);
  Hook(0);
  if (pulses != 0) {
    Silence(Word(kDlMakeTime));
    Then(Slot::DialerBreak);
  } else {
    Silence(dialer::kAfterPulses);
    Then(Slot::DialerNextSymbol);
  }
}

void DialerBreak(int32_t code) {
  if (code != call_progress::kToneDone) return;
  Hook(1);
  Silence(Word(kDlBreakTime));
  Then(Slot::DialerMake);
}

void DialerWaitForDialTone(int32_t code) {
  if (SteadyTone()) {
    Silence(dialer::kAfterDialTone);
    Then(Slot::DialerNextSymbol);
  } else if (code == call_progress::kToneDone) {
    Idle();
    Report(dialer::kNoDialTone);
  }
}

void DialerFirstBong(int32_t code) {
  if (HeardHash()) {
    Silence(dialer::kBeforeSecondBong);
    Then(Slot::DialerSecondBong);
  } else if (code == call_progress::kToneDone) {
    Idle();
    Report(dialer::kNoCallingCardTone);
  }
}

void DialerSecondBong(int32_t code) {
  if (SteadyTone()) {
    Report(dialer::kCallingCardTone);
    CallSlot<void()>(Slot::ParseSymbol);
  } else if (code == call_progress::kToneDone) {
    Idle();
    Report(dialer::kNoCallingCardTone);
  }
}
