/*
 * Turns received samples into detector results and reports the changes. CallProgressMonitor takes
 * one block through the whole chain: Window and an FFT routine give a spectrum, Powers turns it
 * into bin powers and a total, and each detector's result ends in Pass, which debounces and
 * reports it. The call-progress result goes through Cadence first if its setup bit is set. What
 * lasts between blocks is kept at the kCpm offsets, so CallProgressMonitorInit has to run before
 * the first block.
 */
#include "softmodem/src/CallProgress/Monitor/CallProgressMonitor.h"

#include "softmodem/src/CallProgress/Monitor/CallProgressDetector.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Util/Math/ModemNumbers.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;

namespace {
using ScaleRoutine = void(uint32_t n, int16_t factor, uint32_t shift, const int16_t* in, int16_t* out);
using FftRoutine = void(uint32_t n, const int16_t* in, ComplexShort* out);

constexpr uint32_t kWindow = kCpmWindowLength;
constexpr uint32_t kBins = kCpmBins;
constexpr uint32_t kDetectors = 4;
constexpr uint32_t kDepth = 4;
constexpr int32_t kFirstCode = 16;  // DTMF; then modem, call progress, custom
constexpr uint32_t kCallProgressIndex = 2;

// Each detector has four words of 4 bytes; the 16 is kDepth x 4 and must change with it. Detector
// 2, entry 1 lies at 32 + 4 = 36.
uint32_t HistoryAt(uint32_t detector, uint32_t i) { return kCpmHistory + 16 * detector + 4 * i; }

// The record's parameter word: a key travels in its first byte.
uint32_t ParameterOf(uint32_t detector, int32_t value) {
  return detector == 0 ? uint32_t(value) << 24 : uint32_t(value);
}

// Debounces one detector's result and reports it when it changes.
void Pass(uint32_t detector, int32_t value) {
  // The setup bits stand in detector order, so bit d debounces detector d. The history moves down
  // one place, the new value goes last, and one differing entry ends the call without a report.
  if ((Word(kCpmSetup) & (1u << detector)) != 0) {
    for (uint32_t i = 0; i + 1 < kDepth; ++i) SetWord(HistoryAt(detector, i), Word(HistoryAt(detector, i + 1)));
    SetWord(HistoryAt(detector, kDepth - 1), uint32_t(value));
    for (uint32_t i = 0; i + 1 < kDepth; ++i) {
      if (Word(HistoryAt(detector, i)) != uint32_t(value)) return;
    }
  } else {
    for (uint32_t i = 0; i < kDepth; ++i) SetWord(HistoryAt(detector, i), uint32_t(value));
  }
  uint32_t last = kCpmLastReported + 4 * detector;
  if (Word(last) == uint32_t(value)) return;
  SetWord(last, uint32_t(value));
  ReportStatusTo(Word(kCpmStatusHandler), kFirstCode + int32_t(detector), ParameterOf(detector, value));
}

bool IsBusySegment(int32_t length) {
  return length >= call_progress::kBusySegmentMin && length <= call_progress::kBusySegmentMax;
}

// Times the tone's segments and the steady tone, then puts the cadence
// flag in the tone bit and keeps the steady bit only after a second.
int32_t Cadence(uint32_t n, int32_t raw) {
  uint8_t present = (raw & int32_t(call_progress::kTonePresent)) != 0 ? 1 : 0;
  uint32_t index = Byte(kCpmSegmentIndex) & 3;
  // The lengths are judged before the next segment replaces the oldest, so they include the one
  // that just ended. Segments of 3600 samples (0.5 s) count as busy, being between 2000 and 5760.
  // The flag is worked out only at a change and holds until the next.
  if (present != Byte(kCpmTonePresent)) {
    SetByte(kCpmTonePresent, present);
    bool busy = true;
    for (uint32_t i = 0; i < 4; ++i) busy = busy && IsBusySegment(SignedWord(kCpmSegments + 4 * i));
    SetByte(kCpmBusyCadence, busy ? 1 : 0);
    index = (index + 1) & 3;
    SetByte(kCpmSegmentIndex, uint8_t(index));
    SetWord(kCpmSegments + 4 * index, 0);
  }
  // Both counts stop growing well before they could wrap.
  int32_t segment = SignedWord(kCpmSegments + 4 * index);
  if (segment < (1 << 30)) SetWord(kCpmSegments + 4 * index, uint32_t(segment + int32_t(n)));
  int32_t steady = SignedWord(kCpmSteadyCount);
  if ((raw & int32_t(call_progress::kSteadyTone)) != 0) {
    if (steady < call_progress::kSteadySamples) steady += int32_t(n);
  } else {
    steady = 0;
  }
  SetWord(kCpmSteadyCount, uint32_t(steady));
  int32_t result = raw & ~int32_t(call_progress::kTonePresent);
  if (Byte(kCpmBusyCadence) != 0) result |= int32_t(call_progress::kTonePresent);
  if (steady < call_progress::kSteadySamples) result &= ~int32_t(call_progress::kSteadyTone);
  return result;
}

// The window takes the new samples at its end, scaled down by 8.
void Window(uint32_t n, const int16_t* samples, int16_t* window) {
  if (n > kWindow) {
    samples += n - kWindow;
    n = kWindow;
  }
  LoadShorts(kCpmWindow, kWindow, window);
  CallSlot<ScaleRoutine>(Slot::BlockShortScale, n, int16_t(32), 8u, samples, window + (kWindow - n));
}

int32_t Powers(const ComplexShort* spectrum, int32_t* powers) {
  int64_t total = 0;
  for (uint32_t k = 0; k < kBins; ++k) {
    // Two squares of -32768 add up to 2^31, one more than int32_t holds, hence the 64 bits. After
    // the shift a power is at most 2^27, but 128 of them can reach 2^34, so the total is limited
    // at the end.
    int64_t re = spectrum[k].x, im = spectrum[k].y;
    powers[k] = int32_t((re * re + im * im) >> 4);
    total += powers[k];
    SetWord(kCpmSpectrum + 4 * k, uint32_t(powers[k]));
  }
  return total > INT32_MAX ? INT32_MAX : int32_t(total);
}
}  // namespace

void CallProgressMonitorInit(uint32_t setup, uint32_t detector, uint32_t customDetector, uint32_t statusHandler) {
  SetWord(kCpmSetup, setup);
  SetWord(kCpmDetector, detector != 0 ? detector : SlotWord(Slot::CallProgressSignalDetector));
  SetWord(kCpmCustomDetector, customDetector);
  SetWord(kCpmStatusHandler, statusHandler);
  // Clears by range, from the tone flag to the last spectrum word: the block's layout decides what
  // is reset, and the four words set above must lie outside it.
  for (uint32_t i = 0; i < kCpmSpectrum + 4 * kBins - kCpmTonePresent; ++i) SetByte(kCpmTonePresent + i, 0);
}

void CallProgressMonitor(uint32_t n, int16_t* samples) {
  int16_t window[kWindow];
  ComplexShort spectrum[kBins];
  int32_t powers[kBins];
  Window(n, samples, window);
  CallSlot<FftRoutine>(Slot::RealFFT, kWindow, static_cast<const int16_t*>(window), static_cast<ComplexShort*>(spectrum));
  // The window moves left; its end is written by the next block.
  uint32_t keep = n < kWindow ? n : kWindow;
  // With n = 48 the newest 208 samples move to the front and the next 48 land right behind them.
  // This joins up only while the block length stays the same.
  StoreShorts(kCpmWindow, kWindow - keep, window + keep);
  int32_t total = Powers(spectrum, powers);
  const uint32_t detectors[kDetectors] = {SlotWord(Slot::DTMFSignalDetector), SlotWord(Slot::ModemSignalDetector),
                                          Word(kCpmDetector), Word(kCpmCustomDetector)};
  for (uint32_t d = 0; d < kDetectors; ++d) {
    if (detectors[d] == 0) continue;
    int32_t value = CallRoutine<SignalDetector>(detectors[d], kBins, total, static_cast<const int32_t*>(powers));
    // Cadence has to come before Pass, so that the busy flag is debounced and reported, not each
    // on and off of the tone. The same setup bit turns on both.
    if (d == kCallProgressIndex && (Word(kCpmSetup) & call_progress::kDebounceCallProgress) != 0) {
      value = Cadence(n, value);
    }
    Pass(d, value);
  }
}
