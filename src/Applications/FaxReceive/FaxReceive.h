// FaxReceive: the fax receive server (see FaxReceive.cdef). It counts the
// rings of a series (a series ends 10 seconds after its last ring, when
// the ring timer sets the count back to 0) and takes the call once the
// series reaches the ring rule's number of rings while the rule is on.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "FaxReceive.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kFaxReceiveClass = FaxReceive_;

namespace fax_receive_fields {
inline constexpr uint32_t kRingCount = _FaxReceive_ringCount_fixedOffset_;
inline constexpr uint32_t kNumberOfRings = _FaxReceive_numberOfRings_fixedOffset_;
}  // namespace fax_receive_fields

// A series of rings ends this long after its last ring.
inline constexpr uint32_t kFaxRingSeriesMs = 10000;

// The timer that ends a series of rings, the ring rule (a rule whose action
// sets the number of rings), and the stop request a running receive polls.
extern RAMReference ipFaxRingTimer;
extern RAMReference ipFaxPhoneRingRule;
extern RAMReference ipShouldStop;

// Counts a ring; answers the server when the call is to be answered as a
// fax, else nil.
RAMReference FaxReceive_RingAction(RAMReference self, RAMReference source);
// Sets the number of rings; answers true.
bool FaxReceive_ReceiveFaxAfterRings(RAMReference self, uint32_t rings);
// Asks a running receive to stop.
void FaxReceive_Abort(RAMReference self);

std::span<const SystemMethod> FaxReceiveOperations();
void InstallFaxReceiveRoutines();
