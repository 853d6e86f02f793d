/*
 * Decides from the timing of ring-detect edges whether a real ring is under way. Everything
 * remembered between two interrupts lives in the circuit's ring record, whose address is the
 * parameter of both the interrupt and the deferred routine. The interrupt only measures and
 * counts; the message to the circuit is left to the deferred work.
 */
#include "Hardware/Telephony/LandLineRing.h"

#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/SibServerCorra.h"
#include "Hardware/Telephony/HasPhoneEvents.h"
#include "Hardware/Telephony/TelephonyCodeWords.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace land_line_ring {
namespace {

constexpr CodeWord kRingInterruptCode = telephony_code_words::kLandLineRingFirst + 0;
constexpr CodeWord kRingQualifiedCode = telephony_code_words::kLandLineRingFirst + 1;

void ClearRingLatches() {
  for (uint32_t k : {2u, 3u})  // interrupt3 and interrupt4
    Board::StoreRegister(Board::kSystemControllerRegisterBlock + Board::kInterrupt1Register + 4 * k, 1);
}

}  // namespace

PhoneRingParametersView NewPhoneRingParameters(RAMReference circuit) {
  const PhoneRingParametersView parameters(NewLockedBufferWithoutReferences(PhoneRingParametersView::size));
  for (uint32_t offset = 0; offset < PhoneRingParametersView::size; offset += 4)
    Board::Store32(parameters.GetAddress() + offset, 0);
  parameters.SetCircuit(circuit);
  // Set after the zeroing loop, which would wipe it.
  parameters.SetEdgesPerCycle(SibServer::SibServerDaaType() == 1 ? 4 : 2);
  return parameters;
}

// Both entries get the same record, so edges from either one count towards the same cycle.
void RegisterRingInterrupt(PhoneRingParametersView parameters) {
  for (uint32_t entry : kRingEntries)
    ExceptionServer::RegisterHandler(entry, kRingInterruptCode, parameters.GetAddress().Value());
}

void RingInterrupt(PhoneRingParametersView p) {
  const uint32_t now = Now();
  // Done before the early returns, so that an ignored edge is cleared as well.
  ClearRingLatches();
  // Unsigned subtraction stays right when the clock wraps.
  const uint32_t delta = now - p.LastInterruptTime();
  // An ignored edge leaves the last time alone: with edges at 100, 101 and 103 ms, the third is
  // measured from 100 and taken.
  if (delta < kIgnoredEdgeMs) return;
  p.SetLastInterruptTime(now);
  if (delta > kSilenceMs) {
    p.SetLastRingOnTime(0);
    p.SetLastRingOffTime(0);
    // This also keeps the block below from recording a pause over 10000 ms, so the stored pause
    // fits 16 bits.
    p.SetQualifiedRing(false);
  }
  if (delta > kBurstPauseMs) {
    if (p.QualifiedRing()) {
      p.SetLastRingOffTime(uint16_t(delta));
      // A burst from 1000 to 3000 ms, followed by an edge at 7000, has a pause of 4000 and a
      // length of 7000 - 1000 - 4000 = 2000 ms.
      p.SetLastRingOnTime(uint16_t(now - p.RingStartTime() - delta));
    }
    p.SetRingStartTime(now);
    p.SetRingInterruptCount(0);
    p.SetRingInterruptCycleCount(0);
    p.SetQualifiedRing(false);
    p.SetRingInterruptCycleTime(0);
    return;
  }
  // Intervals are added up, and the burst's first edge is not counted. With 2 edges per cycle,
  // edges at 0, 25 and 50 ms make one cycle of 50 ms.
  p.SetRingInterruptCycleTime(uint16_t(p.RingInterruptCycleTime() + delta));
  p.SetRingInterruptCount(p.RingInterruptCount() + 1);
  if (p.RingInterruptCount() < p.EdgesPerCycle()) return;
  const uint32_t cycle = p.RingInterruptCycleTime();
  p.SetRingInterruptCount(0);
  p.SetRingInterruptCycleTime(0);
  if (p.QualifiedRing()) return;
  if (cycle < kShortestCycleMs || cycle > kLongestCycleMs) {
    p.SetRingInterruptCycleCount(0);
    return;
  }
  // Three good cycles take the count from 0 to 3 and the fourth passes. At 50 ms each, the burst
  // qualifies 200 ms after its first edge.
  if (p.RingInterruptCycleCount() < kGoodCyclesBeforeRing) {
    p.SetRingInterruptCycleCount(p.RingInterruptCycleCount() + 1);
    return;
  }
  p.SetQualifiedRing(true);
  Semaphore_RunSoon(false, TransitionVector{kRingQualifiedCode, 0}, p.GetAddress().Value());
}

void RingQualified(PhoneRingParametersView parameters) {
  PowerStandIn::PostponeSleep();
  const RAMReference circuit = parameters.Circuit();
  // The circuit may have gone since the interrupt queued this work.
  if (Object_HasObject(circuit.Value())) ObjectMethod(circuit.Value(), phone_event_operations::kTriggerRingAction);
}

void InstallLandLineRingRoutines() {
  // Needed before the first ring, since the handlers are registered by code word.
  NativeCodeTable::RegisterSystemRoutine(kRingInterruptCode, [](ArgumentWord parameter, const ArgumentWords&,
                                                                uint32_t) -> ArgumentWord {
    RingInterrupt(PhoneRingParametersView(Address(uint32_t(parameter))));
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kRingQualifiedCode, [](ArgumentWord parameter, const ArgumentWords&,
                                                                uint32_t) -> ArgumentWord {
    RingQualified(PhoneRingParametersView(Address(uint32_t(parameter))));
    return 0;
  });
}

}  // namespace land_line_ring
