// The land line's ring qualification, at interrupt level: every edge of the
// ring-detect input (interrupt entries 95 and 127) runs RingInterrupt with
// the circuit's ring parameters, a record in a locked block that only it
// writes:
//   offset  0  circuit                 the circuit told of a ring (32-bit reference)
//           4  lastInterruptTime       ms of the last edge taken
//           8  ringStartTime           ms of the burst's first edge
//          12  lastRingOnTime          16-bit ms: the last qualified burst's length
//          14  lastRingOffTime         16-bit ms: the pause after it
//          16  ringInterruptCycleTime  16-bit ms: the cycle so far
//          20  ringInterruptCount      edges of the cycle so far
//          24  ringInterruptCycleCount good cycles in a row
//          28  edgesPerCycle           4 on a line interface of type 1, else 2
//          32  qualifiedRing           byte: this burst qualified
// (36 bytes, the rest zero). An edge within 2 ms of the last is ignored;
// more than 10 s after it the recorded on and off times are cleared; more
// than 1 s after it a new burst starts. Within a burst each cycle of
// edgesPerCycle edges lasting 12 to 100 ms counts as good, one outside
// starts the count again; the fourth good cycle in a row qualifies the
// burst, once, and asks for deferred work that postpones sleep and sends
// the circuit TriggerRingAction.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace land_line_ring {

inline constexpr uint32_t kRingEntries[2] = {95, 127};
inline constexpr uint32_t kIgnoredEdgeMs = 2;
inline constexpr uint32_t kBurstPauseMs = 1000;
inline constexpr uint32_t kSilenceMs = 10000;
inline constexpr uint32_t kShortestCycleMs = 12;
inline constexpr uint32_t kLongestCycleMs = 100;
inline constexpr int32_t kGoodCyclesBeforeRing = 3;

class PhoneRingParametersView : public RecordView {
 public:
  static constexpr uint32_t size = 36;
  using RecordView::RecordView;
  RAMReference Circuit() const { return RAMReference(Word(0)); }
  void SetCircuit(RAMReference circuit) const { SetWord(0, circuit.Value()); }
  uint32_t LastInterruptTime() const { return Word(4); }
  void SetLastInterruptTime(uint32_t ms) const { SetWord(4, ms); }
  uint32_t RingStartTime() const { return Word(8); }
  void SetRingStartTime(uint32_t ms) const { SetWord(8, ms); }
  uint16_t LastRingOnTime() const { return Halfword(12); }
  void SetLastRingOnTime(uint16_t ms) const { SetHalfword(12, ms); }
  uint16_t LastRingOffTime() const { return Halfword(14); }
  void SetLastRingOffTime(uint16_t ms) const { SetHalfword(14, ms); }
  uint16_t RingInterruptCycleTime() const { return Halfword(16); }
  void SetRingInterruptCycleTime(uint16_t ms) const { SetHalfword(16, ms); }
  int32_t RingInterruptCount() const { return int32_t(Word(20)); }
  void SetRingInterruptCount(int32_t n) const { SetWord(20, uint32_t(n)); }
  int32_t RingInterruptCycleCount() const { return int32_t(Word(24)); }
  void SetRingInterruptCycleCount(int32_t n) const { SetWord(24, uint32_t(n)); }
  int32_t EdgesPerCycle() const { return int32_t(Word(28)); }
  void SetEdgesPerCycle(int32_t n) const { SetWord(28, uint32_t(n)); }
  bool QualifiedRing() const { return Byte(32) != 0; }
  void SetQualifiedRing(bool on) const { SetByte(32, on ? 1 : 0); }
};

// A zeroed record in a locked block for the circuit, with the edges per
// cycle of this line interface.
PhoneRingParametersView NewPhoneRingParameters(RAMReference circuit);
// Registers RingInterrupt for both ring entries with the record.
void RegisterRingInterrupt(PhoneRingParametersView parameters);

// One edge: clears the two ring latches (bit 0 of interrupt3 and
// interrupt4) and qualifies as above.
void RingInterrupt(PhoneRingParametersView parameters);
// The deferred work of a qualified ring.
void RingQualified(PhoneRingParametersView parameters);

void InstallLandLineRingRoutines();

}  // namespace land_line_ring
