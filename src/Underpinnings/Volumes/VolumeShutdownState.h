// The shutdown-state record of a RAM volume (its attribute 19), big-endian,
// in the volume image so that it survives a reset:
//   +0  count
//   +4  shutdownState               VolumeShutdownStateKind
//   +8  trackingRecordsLittleEndian the byte order of the two records below
//   +12 the overlapped-move tracking record (40 bytes)
//   +52 the atomic-write state (40 bytes)
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"

enum VolumeShutdownStateKind : uint32_t {
  kUnknownShutdown = 0,
  kAbnormalShutdown = 1,
  kAbnormalShutdownDuringCommit = 2,
  kScheduledShutdown = 3,
};

class VolumeShutdownState : public RecordView {
 public:
  static constexpr RecordField<uint32_t> countOffset{0};
  static constexpr RecordField<uint32_t> shutdownStateOffset{4};
  static constexpr RecordField<uint32_t> trackingRecordsLittleEndianOffset{8};
  static constexpr RecordField<uint32_t, 10> trackingRecordOffset{12};
  static constexpr RecordField<uint32_t, 10> atomicWriteStateOffset{52};
  static constexpr uint32_t size = 92;
  // The words after the count: the state, the byte order, and the two
  // 40-byte records.
  static constexpr uint32_t kCurrentCount = size / 4 - 1;

  using RecordView::RecordView;

  uint32_t Count() const { return Word(countOffset); }
  void SetCount(uint32_t count) const { SetWord(countOffset, count); }
  uint32_t ShutdownState() const { return Word(shutdownStateOffset); }
  void SetShutdownState(uint32_t state) const { SetWord(shutdownStateOffset, state); }
  uint32_t TrackingRecordsLittleEndian() const { return Word(trackingRecordsLittleEndianOffset); }
  void SetTrackingRecordsLittleEndian(uint32_t littleEndian) const {
    SetWord(trackingRecordsLittleEndianOffset, littleEndian);
  }
  Address ShutdownStateWord() const { return address_ + shutdownStateOffset; }
  Address TrackingRecord() const { return address_ + trackingRecordOffset; }
  Address AtomicWriteStateRecord() const { return address_ + atomicWriteStateOffset; }
};

static_assert(RecordFieldsFit(VolumeShutdownState::size, VolumeShutdownState::countOffset,
                              VolumeShutdownState::shutdownStateOffset,
                              VolumeShutdownState::trackingRecordsLittleEndianOffset,
                              VolumeShutdownState::trackingRecordOffset, VolumeShutdownState::atomicWriteStateOffset) &&
              VolumeShutdownState::trackingRecordOffset.End() == VolumeShutdownState::atomicWriteStateOffset &&
              VolumeShutdownState::atomicWriteStateOffset.End() == VolumeShutdownState::size &&
              VolumeShutdownState::size == 92);
static_assert(VolumeShutdownState::kCurrentCount == 22);
