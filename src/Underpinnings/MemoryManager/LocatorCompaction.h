// Locator compaction: packing every cluster's locators and pages to the
// front of the locator array. The run itself is not built yet; what exists
// is the persistent record it keeps in each RAM volume's heap information
// and the recovery entry the heap attach calls, which answers for the state
// in which no run was interrupted and refuses any other.
//
// The record (LocatorCompactionInfo, 36 bytes at word 10 of the heap
// information), big-endian:
//   +0  volumeImportTableOffset       +4  abbreviatedClassTableKeysOffset
//   +8  abbreviatedClassTableObjectsOffset
//   +12 abbreviatedClassTableObjectsOldGenerationOffset
//   +16 state (one byte: LocatorCompactionState), three bytes padding
//   +20 the fields of state 4A or of state 4C (16 bytes)
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"

class PrimordialHeapProxy;

// The numbers are not the order of the run: 4B (9) comes between 4A and 4C.
enum LocatorCompactionState : uint8_t {
  kLocatorCompactionStateNone = 0,
  kLocatorCompactionState1 = 1,
  kLocatorCompactionState2 = 2,
  kLocatorCompactionState3A = 3,
  kLocatorCompactionState3B = 4,
  kLocatorCompactionState3C = 5,
  kLocatorCompactionState4A = 6,
  kLocatorCompactionState4C = 7,
  kLocatorCompactionState5 = 8,
  kLocatorCompactionState4B = 9,
};

class LocatorCompactionInfo : public RecordView {
 public:
  static constexpr RecordField<uint32_t> volumeImportTableOffsetOffset{0};
  static constexpr RecordField<uint32_t> abbreviatedClassTableKeysOffsetOffset{4};
  static constexpr RecordField<uint32_t> abbreviatedClassTableObjectsOffsetOffset{8};
  static constexpr RecordField<uint32_t> abbreviatedClassTableObjectsOldGenerationOffsetOffset{12};
  static constexpr RecordField<uint8_t> stateOffset{16};
  static constexpr RecordField<uint32_t, 4> stateFieldsOffset{20};  // of state 4A or 4C
  static constexpr uint32_t size = 36;

  using RecordView::RecordView;

  uint8_t State() const { return Byte(stateOffset); }
  void SetState(uint8_t state) const { SetByte(stateOffset, state); }
};

static_assert(RecordFieldsFit(LocatorCompactionInfo::size, LocatorCompactionInfo::volumeImportTableOffsetOffset,
                              LocatorCompactionInfo::abbreviatedClassTableKeysOffsetOffset,
                              LocatorCompactionInfo::abbreviatedClassTableObjectsOffsetOffset,
                              LocatorCompactionInfo::abbreviatedClassTableObjectsOldGenerationOffsetOffset,
                              LocatorCompactionInfo::stateOffset, LocatorCompactionInfo::stateFieldsOffset) &&
              LocatorCompactionInfo::stateFieldsOffset.End() == LocatorCompactionInfo::size &&
              LocatorCompactionInfo::size == 36);

// Whether the recovery (the early one at heap attach, or the late one once
// volume proxies exist) has work for a run interrupted in this state:
// states 1 to 3C are the late one's, 4A to 5 the early one's; none and
// unknown states need neither.
bool NeedResetRecovery(bool early, uint32_t state);

// At heap attach, after the stored page directory is attached: false when
// the volume's record names a state whose recovery belongs here (the
// pages may be half laid out, and this build cannot finish them), so that
// the attach refuses the heap rather than index pages in an unknown
// order. Every other state is left for later; an unknown one is reported
// in the simulator build ("unknown locator compaction state").
bool LocatorCompactionEarlyResetRecovery(RAMHeap heap, const PrimordialHeapProxy& proxy);
