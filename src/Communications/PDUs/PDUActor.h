// PDUActor (provisional class 2411, an Actor): a reader actor of one packet
// server (its target), with a stack of 16384 bytes at priority 0.
//   Init (NewPDUActorParameters*)  target := the server; the actor; then
//                        the server's AddPDUActor
//   Validate             the target must be a PDUServer
//   Finalize             the server's RemovePDUActor, then the inherited
//   Main                 reads packets (the target's ReadPDU) until the
//                        target has enough pending readers. A failure
//                        iErrorPDUServerTermination ends it quietly;
//                        iServerAborted aborts the target and ends it; any
//                        other starts the loop again once the other actors
//                        have had their turn.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PDUActor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPDUActorClass{2411};  // provisional
inline constexpr uint32_t kPDUActorTargetOffset = _PDUActor_target_fixedOffset_;
inline constexpr uint32_t kPDUActorFixedWords = (_PDUActor_fixedOffset_ + _PDUActor_leafSize_) / 4;
inline constexpr uint32_t kPDUActorStackSize = 16384;
inline constexpr int16_t kPDUActorPriority = 0;

struct NewPDUActorParameters {
  RAMReference server;
};

// Ends a reader actor quietly (bound at bring-up).
extern RAMReference iErrorPDUServerTermination;

void PDUActor_Init(RAMReference self, const NewPDUActorParameters* parameters);
void PDUActor_Main(RAMReference self);
void PDUActor_Finalize(RAMReference self);

void InstallPDUActorRoutines();
