// The touch queue as it is stored: one locked block of the main heap, made
// at the touch server's class reset and cleared by every reset. Interrupt-
// level sampling writes it; actor-level code reads it with interrupts
// masked. The collector scans the block, since each stroke names its input
// and the queue its sample timer. Words are big-endian, as all stored data.
//
// TouchSample, 6 bytes:
//   +0  optionKey        byte: 1 when the option key was down
//   +2  xPoint, +4 yPoint  raw converter units
// TouchStroke, 228 bytes:
//   +0  touchFlags       kStrokeInUse, kStrokeInputCreated, kStrokeEnded, kStrokeLocked
//   +4  touchscreenInput the input made for the stroke, or nil
//   +8  startWhen        Now at the first sample,
//   +12 startSample      and that sample
//   +20 endWhen          Now at the latest sample,
//   +24 endSample        and that sample
//   +30 numSamples       samples waiting unread in the ring
//   +32 pushIndex, +34 pullIndex
//   +36 samples          the ring of 32 samples
// TouchQueue, 3680 bytes:
//   +0  touchMode        kWaitingForPenDown, kLookingForStrokeStart or kStrokeInProgress
//   +1  touchState       0: a sample is to be asked for, 1: one is being taken
//   +4  pointTrys        invalid readings in a row
//   +8  lastXPoint, +10 lastYPoint
//   +12 adcReadings      the latest sample's six readings
//   +24 currentStroke    the stroke being sampled (signed), or kNoStroke
//   +28 sampleTimer      the transient Timer of the sampling steps
//   +32 stroke           16 strokes
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr uint32_t kTouchStrokes = 16;
inline constexpr uint32_t kStrokeSamples = 32;
inline constexpr int32_t kNoStroke = -1;

struct TouchSample {
  uint8_t optionKey = 0;
  uint16_t xPoint = 0;
  uint16_t yPoint = 0;

  friend constexpr bool operator==(const TouchSample&, const TouchSample&) = default;
};

class TouchSampleView : public RecordView {
 public:
  static constexpr RecordField<uint8_t> optionKeyOffset{0};
  static constexpr RecordField<uint16_t> xPointOffset{2};
  static constexpr RecordField<uint16_t> yPointOffset{4};
  static constexpr uint32_t size = 6;
  static_assert(RecordFieldsFit(size, optionKeyOffset, xPointOffset, yPointOffset));

  using RecordView::RecordView;

  TouchSample Load() const { return {Byte(optionKeyOffset), Halfword(xPointOffset), Halfword(yPointOffset)}; }
  void Store(const TouchSample& sample) const {
    SetByte(optionKeyOffset, sample.optionKey);
    SetByte(optionKeyOffset + 1, 0);
    SetHalfword(xPointOffset, sample.xPoint);
    SetHalfword(yPointOffset, sample.yPoint);
  }
};

class TouchStrokeView : public RecordView {
 public:
  static constexpr RecordField<uint16_t> touchFlagsOffset{0};
  static constexpr RecordField<uint32_t> touchscreenInputOffset{4};
  static constexpr RecordField<uint32_t> startWhenOffset{8};
  static constexpr RecordField<uint16_t, 3> startSampleOffset{12};
  static constexpr RecordField<uint32_t> endWhenOffset{20};
  static constexpr RecordField<uint16_t, 3> endSampleOffset{24};
  static constexpr RecordField<uint16_t> numSamplesOffset{30};
  static constexpr RecordField<uint16_t> pushIndexOffset{32};
  static constexpr RecordField<uint16_t> pullIndexOffset{34};
  static constexpr RecordField<uint16_t, 3 * kStrokeSamples> samplesOffset{36};
  static constexpr uint32_t size = 228;
  static_assert(RecordFieldsFit(size, touchFlagsOffset, touchscreenInputOffset, startWhenOffset, startSampleOffset,
                                endWhenOffset, endSampleOffset, numSamplesOffset, pushIndexOffset, pullIndexOffset,
                                samplesOffset));
  static_assert(samplesOffset.End() == size && TouchSampleView::size == 6);

  using RecordView::RecordView;

  uint16_t TouchFlags() const { return Halfword(touchFlagsOffset); }
  void SetTouchFlags(uint16_t flags) const { SetHalfword(touchFlagsOffset, flags); }
  RAMReference TouchscreenInput() const { return RAMReference(Word(touchscreenInputOffset)); }
  void SetTouchscreenInput(RAMReference input) const { SetWord(touchscreenInputOffset, input.Value()); }
  uint32_t StartWhen() const { return Word(startWhenOffset); }
  void SetStartWhen(uint32_t when) const { SetWord(startWhenOffset, when); }
  TouchSample StartSample() const { return TouchSampleView(address_ + startSampleOffset).Load(); }
  void SetStartSample(const TouchSample& sample) const { TouchSampleView(address_ + startSampleOffset).Store(sample); }
  uint32_t EndWhen() const { return Word(endWhenOffset); }
  void SetEndWhen(uint32_t when) const { SetWord(endWhenOffset, when); }
  TouchSample EndSample() const { return TouchSampleView(address_ + endSampleOffset).Load(); }
  void SetEndSample(const TouchSample& sample) const { TouchSampleView(address_ + endSampleOffset).Store(sample); }
  uint16_t NumSamples() const { return Halfword(numSamplesOffset); }
  void SetNumSamples(uint16_t n) const { SetHalfword(numSamplesOffset, n); }
  uint16_t PushIndex() const { return Halfword(pushIndexOffset); }
  void SetPushIndex(uint16_t index) const { SetHalfword(pushIndexOffset, index); }
  uint16_t PullIndex() const { return Halfword(pullIndexOffset); }
  void SetPullIndex(uint16_t index) const { SetHalfword(pullIndexOffset, index); }
  // One slot of the ring (index below kStrokeSamples).
  TouchSampleView Sample(uint32_t index) const {
    return TouchSampleView(address_ + samplesOffset + index * TouchSampleView::size);
  }
  // Every byte zero: not in use, no input, an empty ring.
  void Clear() const {
    for (uint32_t at = 0; at < size; at += 4) SetWord(at, 0);
  }
};

class TouchQueueView : public RecordView {
 public:
  static constexpr RecordField<uint8_t> touchModeOffset{0};
  static constexpr RecordField<uint8_t> touchStateOffset{1};
  static constexpr RecordField<uint32_t> pointTrysOffset{4};
  static constexpr RecordField<uint16_t> lastXPointOffset{8};
  static constexpr RecordField<uint16_t> lastYPointOffset{10};
  static constexpr RecordField<uint16_t, 6> adcReadingsOffset{12};
  static constexpr RecordField<int32_t> currentStrokeOffset{24};
  static constexpr RecordField<uint32_t> sampleTimerOffset{28};
  static constexpr RecordField<uint32_t, kTouchStrokes * TouchStrokeView::size / 4> strokeOffset{32};
  static constexpr uint32_t size = 3680;
  static_assert(RecordFieldsFit(size, touchModeOffset, touchStateOffset, pointTrysOffset, lastXPointOffset,
                                lastYPointOffset, adcReadingsOffset, currentStrokeOffset, sampleTimerOffset,
                                strokeOffset));
  static_assert(strokeOffset.End() == size);

  using RecordView::RecordView;

  uint8_t TouchMode() const { return Byte(touchModeOffset); }
  void SetTouchMode(uint8_t mode) const { SetByte(touchModeOffset, mode); }
  uint8_t TouchState() const { return Byte(touchStateOffset); }
  void SetTouchState(uint8_t state) const { SetByte(touchStateOffset, state); }
  uint32_t PointTrys() const { return Word(pointTrysOffset); }
  void SetPointTrys(uint32_t n) const { SetWord(pointTrysOffset, n); }
  uint16_t LastXPoint() const { return Halfword(lastXPointOffset); }
  uint16_t LastYPoint() const { return Halfword(lastYPointOffset); }
  void SetLastPoint(uint16_t x, uint16_t y) const {
    SetHalfword(lastXPointOffset, x);
    SetHalfword(lastYPointOffset, y);
  }
  uint16_t AdcReading(uint32_t i) const { return Halfword(adcReadingsOffset.At(i)); }
  void SetAdcReading(uint32_t i, uint16_t value) const { SetHalfword(adcReadingsOffset.At(i), value); }
  int32_t CurrentStroke() const { return int32_t(Word(currentStrokeOffset)); }
  void SetCurrentStroke(int32_t index) const { SetWord(currentStrokeOffset, uint32_t(index)); }
  RAMReference SampleTimer() const { return RAMReference(Word(sampleTimerOffset)); }
  void SetSampleTimer(RAMReference timer) const { SetWord(sampleTimerOffset, timer.Value()); }
  TouchStrokeView Stroke(uint32_t index) const {
    return TouchStrokeView(address_ + strokeOffset + index * TouchStrokeView::size);
  }
  void Clear() const {
    for (uint32_t at = 0; at < size; at += 4) SetWord(at, 0);
  }
};
