// Recorded touches of an input journal (class RecordedInput, 126, a
// TouchInput): the pen moves in a straight line from the recorded start
// point to the stop point over the recorded duration, measured from the
// moment the input is first looked at (its StartTime). Played fast, no
// touch takes longer than a second.
//
// Fixed fields after TouchInput's (the recorded start and stop times lie in
// Input's, the start and stop points in startPoint and latestPoint):
//   +28 playbackStartTime    u32, 0 until the input is first examined
//   +32 nextInputSemaphore   released when the input is finalized (nil: none)
//
// The input-queue monitor (class InputQueueMonitor, 159, the one object
// iInputQueueMonitor) keeps the journal's three flags.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

#define TAVEL_GENERATED_HEADER "RecordedInput.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kInputQueueMonitorClass{159};
inline constexpr OperationNumber kPlayFastOperation{0x412};
inline constexpr OperationNumber kSetPlayFastOperation{0x413};
inline constexpr OperationNumber kPlaybackFinishedOperation{0x414};
inline constexpr OperationNumber kSetPlaybackFinishedOperation{0x415};
inline constexpr OperationNumber kEditModeOperation{0x416};
inline constexpr OperationNumber kSetEditModeOperation{0x417};
// The monitor's fields: the flags hold PlaybackFinished, PlayFast and EditMode
// from the top bit; the touch markers and the summary text are only stored.
class InputQueueMonitorFields {
 public:
  static constexpr RecordField<uint32_t> monitoredQueueOffset{0};
  static constexpr RecordField<uint32_t> recordListOffset{4};
  static constexpr RecordField<uint32_t> recordStartTimeOffset{8};
  static constexpr RecordField<uint32_t> flagsOffset{12};
  static constexpr RecordField<uint32_t, 2> touchMarkersOffset{16};
  static constexpr RecordField<uint32_t> summaryTextOffset{24};
  static constexpr uint32_t size = 28;
};
static_assert(RecordFieldsFit(InputQueueMonitorFields::size, InputQueueMonitorFields::monitoredQueueOffset,
                              InputQueueMonitorFields::recordListOffset, InputQueueMonitorFields::recordStartTimeOffset,
                              InputQueueMonitorFields::flagsOffset, InputQueueMonitorFields::touchMarkersOffset,
                              InputQueueMonitorFields::summaryTextOffset));
inline constexpr uint32_t kInputQueueMonitorFixedWords = InputQueueMonitorFields::size / 4;

// RecordedInput's fields after TouchInput's, as its class definition lays them out.
class RecordedInputFields {
 public:
  static constexpr RecordField<uint32_t> playbackStartTimeOffset{_RecordedInput_playbackStartTime_fixedOffset_};
  static constexpr RecordField<uint32_t> nextInputSemaphoreOffset{_RecordedInput_nextInputSemaphore_fixedOffset_};
  static constexpr uint32_t size = _RecordedInput_fixedOffset_ + _RecordedInput_leafSize_;
};
static_assert(RecordFieldsFit(RecordedInputFields::size, RecordedInputFields::playbackStartTimeOffset,
                              RecordedInputFields::nextInputSemaphoreOffset));
static_assert(RecordedInputFields::playbackStartTimeOffset == 28 &&
              RecordedInputFields::nextInputSemaphoreOffset == 32 && RecordedInputFields::size == 36);
inline constexpr uint32_t kRecordedInputFixedWords = RecordedInputFields::size / 4;
// Played fast, a touch lasts at most this long.
inline constexpr uint32_t kFastPlaybackInterval = 1000;

extern RAMReference iInputQueueMonitor;

// NewRecordedInputParameters, Init's record (a host pointer to it).
struct RecordedInputParameters {
  RAMReference nextInputSemaphore;
  uint32_t startTime = 0;
  Dot startPoint;
  uint8_t startOptionKey = 0;
  uint32_t duration = 0;
  Dot stopPoint;
  uint8_t stopOptionKey = 0;
};

// The monitor's PlayFast (false without a monitor).
bool JournalPlaysFast();
// stopTime - startTime when the stop is later, else 0; at most a second
// when played fast.
uint32_t RecordedInput_RecordedInterval(RAMReference self);

bool RecordedInput_Done(RAMReference self);
bool RecordedInput_LatestOptionKey(RAMReference self);
bool RecordedInput_AnyOptionKey(RAMReference self);
void RecordedInput_LatestPoint(RAMReference self, Dot* dot);
uint32_t RecordedInput_InputTime(RAMReference self);
uint32_t RecordedInput_StartTime(RAMReference self);
void RecordedInput_Finalize(RAMReference self);
// Without parameters nothing at all happens.
void RecordedInput_Init(RAMReference self, const RecordedInputParameters* parameters);
