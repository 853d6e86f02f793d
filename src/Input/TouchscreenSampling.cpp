#include "Input/TouchscreenSampling.h"

#include <cstdlib>

#include "Hardware/Basics/SibServerCorra.h"
#include "Hardware/Servers/HardwareServers.h"
#include "Input/TouchCalibration.h"
#include "Platform/Board/Backlight.h"
#include "Platform/Board/TouchConverter.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Semaphore/MaskedSection.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

constexpr CodeWord kSampleTimerCode = SystemCode(3700);
// The command engine's completions of a sample and of the pen's edge.
constexpr CodeWord kTouchPointSampledCode = SystemCode(14610);
constexpr CodeWord kPenTouchedCode = SystemCode(14611);
// Where the engine stores a sample's six readings: right after its own
// records in the system's data.
constexpr Address kTouchReadingsAddress = SibServer::kSibDataEnd;
static_assert(kTouchReadingsAddress + 6 * 2 <= Board::kFrameBufferAddress);

// The queue's locked block, made by the boot's first class reset.
TAVEL_SYSTEM_GLOBAL constinit Address touchQueue;
TAVEL_SYSTEM_GLOBAL constinit uint16_t touchSamplePeriod = kSamplePeriod;
// For each coordinate the two previous samples, older first.
TAVEL_SYSTEM_GLOBAL constinit uint16_t gSpikeFilterData[2][2] = {{kNoSpikeHistory, kNoSpikeHistory},
                                                                  {kNoSpikeHistory, kNoSpikeHistory}};

void ClearSpikeHistory() {
  for (auto& coordinate : gSpikeFilterData) coordinate[0] = coordinate[1] = kNoSpikeHistory;
}

// One coordinate through the spike filter: whether it is valid, and the
// point reported (the middle sample, so reported points lag one sample).
bool FilterCoordinate(uint16_t (&history)[2], uint16_t sample, uint16_t& reported) {
  bool valid = history[0] != kNoSpikeHistory;
  if (valid) {
    const int32_t p0 = history[0], p1 = history[1], c = sample;
    const int32_t deviation = std::abs(p1 - (p0 + c) / 2);
    if (deviation >= 3 && deviation > std::abs(c - p0)) {
      history[1] = history[0];  // the spike takes its predecessor's value
      valid = false;
    }
  }
  reported = history[1];
  history[0] = history[1];
  history[1] = sample;
  return valid;
}

bool OptionKeyDown() { return Board::HardwareOptionButton(); }

TouchQueueView Queue() { return TouchQueueView(touchQueue); }

void ArmSampleTimer() {
  const RAMReference timer = Queue().SampleTimer();
  if (!Object_HasObject(timer.Value())) return;
  Timer_AddTimerNow(timer, Now() + touchSamplePeriod, TransitionVector{kSampleTimerCode, 0}, 0, kInterruptTimer);
}

// The six readings of a sample, when the command engine has them (at
// interrupt level); the receiver word is the readings' address.
ArgumentWord TouchPointSampledRoutine(ArgumentWord results, const ArgumentWords&, uint32_t) {
  Board::TouchReading reading{};
  for (uint32_t i = 0; i < 6; ++i) reading[i] = Board::Load16(Address(uint32_t(results)) + 2 * i);
  TouchSamplingStep(&reading);
  return 0;
}

void RequestReading() {
  Queue().SetTouchState(1);
  SibServer::SibServerSampleTouchPoint(kTouchPointSampledCode, kTouchReadingsAddress.Value());
}

// The pen's edge on the chip's pin 12 (one-shot: the engine has disabled it).
ArgumentWord PenTouchedRoutine(ArgumentWord, const ArgumentWords&, uint32_t) {
  TouchPenDown();
  return 0;
}

// An unused stroke, else an ended one that nobody is reading.
int32_t FreeStroke() {
  for (uint32_t i = 0; i < kTouchStrokes; ++i)
    if ((Queue().Stroke(i).TouchFlags() & kStrokeInUse) == 0) return int32_t(i);
  for (uint32_t i = 0; i < kTouchStrokes; ++i) {
    const uint16_t flags = Queue().Stroke(i).TouchFlags();
    if ((flags & kStrokeEnded) != 0 && (flags & kStrokeLocked) == 0) return int32_t(i);
  }
  return kNoStroke;
}

void EndCurrentStroke() {
  const int32_t current = Queue().CurrentStroke();
  if (current != kNoStroke) {
    const TouchStrokeView stroke = Queue().Stroke(uint32_t(current));
    stroke.SetTouchFlags(stroke.TouchFlags() | kStrokeEnded);
  }
  Queue().SetCurrentStroke(kNoStroke);
}

// The oldest sample stays, the next 30 become 15 averaged pairs and the
// newest is dropped: 32 unread samples become 16.
void CompactRing(TouchStrokeView stroke) {
  TouchSample kept[kStrokeSamples / 2];
  const uint32_t pull = stroke.PullIndex();
  auto at = [&](uint32_t n) { return stroke.Sample((pull + n) % kStrokeSamples); };
  kept[0] = at(0).Load();
  for (uint32_t pair = 0; pair < kStrokeSamples / 2 - 1; ++pair) {
    const TouchSample a = at(1 + 2 * pair).Load();
    const TouchSample b = at(2 + 2 * pair).Load();
    kept[1 + pair] = {uint8_t(a.optionKey | b.optionKey), uint16_t((a.xPoint + b.xPoint) / 2),
                      uint16_t((a.yPoint + b.yPoint) / 2)};
  }
  for (uint32_t n = 0; n < kStrokeSamples / 2; ++n) at(n).Store(kept[n]);
  stroke.SetPushIndex(uint16_t((pull + kStrokeSamples / 2) % kStrokeSamples));
  stroke.SetNumSamples(kStrokeSamples / 2);
}

void Push(TouchStrokeView stroke, const TouchSample& sample) {
  stroke.Sample(stroke.PushIndex()).Store(sample);
  stroke.SetPushIndex(uint16_t((stroke.PushIndex() + 1) % kStrokeSamples));
  stroke.SetNumSamples(uint16_t(stroke.NumSamples() + 1));
  if (stroke.PushIndex() == stroke.PullIndex()) CompactRing(stroke);
}

void StartStroke(const TouchSample& sample) {
  const int32_t index = FreeStroke();
  if (index == kNoStroke) {
    ResetToWaitingForPenDown();  // every stroke is being read: the touch is ignored
    return;
  }
  const TouchStrokeView stroke = Queue().Stroke(uint32_t(index));
  stroke.Clear();
  stroke.SetStartSample(sample);
  stroke.SetEndSample(sample);
  stroke.SetStartWhen(Now());
  stroke.SetEndWhen(stroke.StartWhen());
  stroke.SetTouchFlags(kStrokeInUse);
  Queue().SetCurrentStroke(index);
  Queue().SetTouchMode(kStrokeInProgress);
  Queue().SetTouchState(0);
  if (Object_HasObject(inputSemaphore.Value())) Semaphore_ReleaseSoon(inputSemaphore);
  ArmSampleTimer();
}

void ContinueStroke(const TouchSample& sample) {
  const TouchStrokeView stroke = Queue().Stroke(uint32_t(Queue().CurrentStroke()));
  stroke.SetEndSample(sample);
  stroke.SetEndWhen(Now());
  Push(stroke, sample);
  touchSamplePeriod = stroke.NumSamples() < kStrokeSamples / 2 ? kSamplePeriod : kSlowSamplePeriod;
  Queue().SetTouchState(0);
  ArmSampleTimer();
}

// A reading that failed: another at once, or the end of the stroke (or of
// the search for its start).
void InvalidReading() {
  Queue().SetPointTrys(Queue().PointTrys() + 1);
  const bool inStroke = Queue().TouchMode() == kStrokeInProgress;
  const uint32_t limit = inStroke ? kInvalidReadingsEndingAStroke : kInvalidReadingsAtPenDown;
  if (Queue().PointTrys() < limit) {
    RequestReading();
    return;
  }
  ResetToWaitingForPenDown();
}

void TakeReading(const Board::TouchReading& reading) {
  for (uint32_t i = 0; i < 6; ++i) Queue().SetAdcReading(i, reading[i]);
  const bool inStroke = Queue().TouchMode() == kStrokeInProgress;
  const TouchCalibration calibration = CurrentTouchCalibration();
  const uint16_t threshold = inStroke ? calibration.stillTouchingThreshold : calibration.thresholdPressure;
  if (ReadingPressure(reading, threshold) == 0) {
    InvalidReading();
    return;
  }
  uint16_t x = 0, y = 0;
  const bool xValid = FilterCoordinate(gSpikeFilterData[0], reading[2], x);
  const bool yValid = FilterCoordinate(gSpikeFilterData[1], reading[3], y);
  if (!xValid || !yValid) {
    InvalidReading();
    return;
  }
  Queue().SetLastPoint(x, y);
  const TouchSample sample{uint8_t(OptionKeyDown() ? 1 : 0), x, y};
  if (inStroke)
    ContinueStroke(sample);
  else
    StartStroke(sample);
}

ArgumentWord SampleTimerRoutine(ArgumentWord, const ArgumentWords&, uint32_t) {
  TouchSamplingStep(nullptr);
  return 0;
}

}  // namespace

TouchQueueView TheTouchQueue() { return Queue(); }
uint16_t TouchSamplePeriod() { return touchSamplePeriod; }

uint32_t ReadingPressure(const Board::TouchReading& reading, uint16_t threshold) {
  const uint16_t values[4] = {reading[0], reading[1], reading[5], reading[4]};
  const bool inverted = Board::TouchVendor() == 2;
  uint32_t sum = 0;
  for (uint16_t value : values) {
    if (inverted ? value > threshold : value < threshold) return 0;
    sum += value;
  }
  return sum / 4;
}

void ResetTouchQueue() {
  UseTouchQueueBlock(touchQueue.IsNil() ? NewLockedBuffer(TouchQueueView::size) : touchQueue);
  Queue().SetSampleTimer(Object_NewTransient(kTimerClass, 0));
  ResetToWaitingForPenDown();
  // An empty synchronous wait behind the arming: the pen is armed when the
  // reset returns.
  SibServer::ExecuteCommand({SibServer::kWait, 0, 0, SibServer::kSyncCompletion, 0});
}

void UseTouchQueueBlock(Address block) {
  MaskedSection masked;
  touchQueue = block;
  Queue().Clear();
  Queue().SetCurrentStroke(kNoStroke);
  Queue().SetTouchMode(kWaitingForPenDown);
  touchSamplePeriod = kSamplePeriod;
  ClearSpikeHistory();
}

void ResetToWaitingForPenDown() {
  MaskedSection masked;
  EndCurrentStroke();
  Queue().SetTouchMode(kWaitingForPenDown);
  Queue().SetTouchState(0);
  SibServer::SibServerEnableTouchInterrupt(SibServer::kNoCompletion, 0, kPenTouchedCode);
}

void TouchPenDown() {
  // Sampling takes over until the pen is up again; the pen's interrupt
  // was one-shot. Before the queue's first reset nothing samples.
  if (touchQueue.IsNil()) return;
  EndCurrentStroke();
  Queue().SetTouchMode(kLookingForStrokeStart);
  Queue().SetTouchState(0);
  touchSamplePeriod = kSamplePeriod;
  TouchSamplingStep(nullptr);
  Board::RestartBacklightTimer();
}

void TouchSamplingStep(const Board::TouchReading* reading) {
  // A late timer or reading after a reset, or one before the first.
  if (touchQueue.IsNil() || Queue().TouchMode() == kWaitingForPenDown) return;
  if (Queue().TouchState() == 0) {
    if (Queue().TouchMode() != kStrokeInProgress) ClearSpikeHistory();
    Queue().SetPointTrys(0);
    RequestReading();
    return;
  }
  if (reading != nullptr) TakeReading(*reading);
}

int32_t StrokeOfInput(RAMReference input) {
  if (input.IsNil() || touchQueue.IsNil()) return kNoStroke;
  for (uint32_t i = 0; i < kTouchStrokes; ++i) {
    const TouchStrokeView stroke = Queue().Stroke(i);
    if ((stroke.TouchFlags() & kStrokeInUse) != 0 && stroke.TouchscreenInput() == input) return int32_t(i);
  }
  return kNoStroke;
}

void SetStrokeFlags(int32_t index, uint16_t set, uint16_t clear) {
  MaskedSection masked;
  const TouchStrokeView stroke = Queue().Stroke(uint32_t(index));
  stroke.SetTouchFlags(uint16_t((stroke.TouchFlags() | set) & ~clear));
}

void LockStroke(int32_t index) { SetStrokeFlags(index, kStrokeLocked, 0); }
void UnlockStroke(int32_t index) { SetStrokeFlags(index, 0, kStrokeLocked); }

void SetStrokeInput(int32_t index, RAMReference input) {
  MaskedSection masked;
  Queue().Stroke(uint32_t(index)).SetTouchscreenInput(input);
}

bool PullStrokeSample(int32_t index, TouchSample& sample) {
  MaskedSection masked;
  const TouchStrokeView stroke = Queue().Stroke(uint32_t(index));
  if (stroke.NumSamples() == 0) return false;
  sample = stroke.Sample(stroke.PullIndex()).Load();
  stroke.SetPullIndex(uint16_t((stroke.PullIndex() + 1) % kStrokeSamples));
  stroke.SetNumSamples(uint16_t(stroke.NumSamples() - 1));
  return true;
}

TouchStrokeView StrokeAt(int32_t index) { return Queue().Stroke(uint32_t(index)); }

void InstallTouchSamplingRoutines() {
  NativeCodeTable::RegisterSystemRoutine(kSampleTimerCode, &SampleTimerRoutine);
  NativeCodeTable::RegisterSystemRoutine(kTouchPointSampledCode, &TouchPointSampledRoutine);
  NativeCodeTable::RegisterSystemRoutine(kPenTouchedCode, &PenTouchedRoutine);
  // The sampler's engine comes with the input layer: its server classes'
  // routines are entered wherever touch sampling is.
  InstallHardwareServerRoutines();
}
