// PrintServer (class 366, an Actor): sends a printer queue's jobs.
//   Init      stores the queue; a stack of 7168 bytes, priority 50
//   Main      StartPrintJob until the queue is empty; a failure clears the
//             queue's spooler and discards the job in hand with its target
//             (its render server aborted), then ends the actor:
//             iServerAborted quietly, out of memory with
//             iPrintingOutOfMemory announced
//   Abort     FailSoon(self, iServerAborted)
//   Finalize  aborts the render server while the link is still set
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "PrintServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPrintServerClass{366};
inline constexpr uint32_t kPrintServerQueueOffset = _PrintServer_printerQueue_fixedOffset_;
inline constexpr uint32_t kPrintServerRenderServerOffset = _PrintServer_renderServer_fixedOffset_;
inline constexpr uint32_t kPrintServerFixedWords = (_PrintServer_fixedOffset_ + _PrintServer_leafSize_) / 4;
inline constexpr uint32_t kPrintServerStackSize = 7168;
inline constexpr int16_t kPrintServerPriority = 50;

struct NewPrintServerParameters {
  RAMReference printer;
};

extern RAMReference iPrintingOutOfMemory;

void PrintServer_Init(RAMReference self, const NewPrintServerParameters* parameters);
void PrintServer_Main(RAMReference self);
void PrintServer_Abort(RAMReference self);
void PrintServer_Finalize(RAMReference self);

// What both servers do with a failure that ends them: iServerAborted ends
// quietly, out of memory is announced (the memory announcements retracted
// first when `retract`), anything else is raised again.
void EndPrintingServer(RAMReference failure, bool retract);
// What a server's Finalize does with its partner while the link is still
// set (a server that ended normally has cleared it): aborts it, swallowing
// an abort of its own.
void AbortPartner(RAMReference partner);
// Announces running out of memory, the memory announcements retracted
// first when `retract`.
void AnnounceOutOfMemory(RAMReference announcement, bool retract);

void InstallPrintServerRoutines();
