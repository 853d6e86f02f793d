#include "softmodem/src/CallProgress/Dialer/CallingToneGenerator.h"

#include "softmodem/src/CallProgress/Generator/CallProgressGenerator.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;

namespace {
using GeneratorInitRoutine = void(int32_t time, uint32_t freq1, uint32_t mag1, uint32_t freq2, uint32_t mag2,
                                  uint32_t statusHandler);
constexpr uint32_t kMagnitude = 4096;

// A step of no samples would never end, so each lasts a millisecond (one
// block) at least.
void Step(uint32_t ms, uint32_t freq, uint32_t mag, Slot next) {
  int32_t time = ms < 1 ? 1 : (ms > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(ms));
  CallSlot<GeneratorInitRoutine>(Slot::CallProgressGeneratorInit, time, freq, mag, 0u, 0u,
                                 SlotWord(Slot::CallingToneStatusHandler));
  SetWord(kCtState, SlotWord(next));
}
}  // namespace

int32_t CallingToneGeneratorInit(uint32_t timeOn, uint32_t timeOff, uint32_t freq) {
  SetWord(kCtTimeOn, timeOn);
  SetWord(kCtTimeOff, timeOff);
  SetWord(kCtFreq, freq);
  CallSlot<void()>(Slot::CallingToneOn);
  return 1;
}

void CallingToneStatusHandler(const uint8_t* record) {
  if (int32_t(softmodem_record::Word(record, 0)) == call_progress::kToneDone) CallRoutine<void()>(Word(kCtState));
}

void CallingToneOn() { Step(Word(kCtTimeOn), Word(kCtFreq), kMagnitude, Slot::CallingToneOff); }
void CallingToneOff() { Step(Word(kCtTimeOff), 0, 0, Slot::CallingToneOn); }
