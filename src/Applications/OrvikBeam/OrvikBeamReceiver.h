// OrvikBeamReceiver (provisional class 2973): the actor (stack 16,384,
// priority 0) that reads one incoming beam payload, rebuilds the card with
// its packages, swaps the received package boxes for boxes made for
// receiving, and delivers the card like arriving mail.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "OrvikBeamReceiver.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kOrvikBeamReceiverClass = OrvikBeamReceiver_;
inline constexpr uint32_t kOrvikBeamReceiverStackSize = 16384;

struct NewOrvikBeamReceiverParameters {
  uint32_t ticket = 0;
  uint32_t stream = 0;
};

extern RAMReference iBeamDecodingError;
extern RAMReference iBeamMemoryError;
extern RAMReference iPartRemovedStampPrototype;

RAMReference OrvikBeamReceiver_New(RAMReference ticket, RAMReference stream);
void OrvikBeamReceiver_Main(RAMReference self);
// Asks the post office to abort the transfer, once.
void OrvikBeamReceiver_Abort(RAMReference self);
bool OrvikBeamReceiver_Aborted(RAMReference self);
// After a payload that carried packages: each box of the card holding a
// received package is replaced by a copy of the box for receiving, named
// and placed like it, holding its content.
void OrvikBeamReceiver_SwapStorageBoxes(RAMReference card, RAMReference packages);

void InstallOrvikBeamReceiverRoutines();
