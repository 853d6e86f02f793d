// ZOZuriListenerActor (an Actor, stack 6,144 bytes, priority 0): reads each
// command record of an open connection from the framing stream and acts on
// it (RemoteRequest):
//   "Cntd"                 the server's ConnectionEstablished
//   "Baud"                 SetBitRate on the stream with the record's word
//   "Ping"                 the record "Pong", 0; while the server's
//                          exclusive use is held by a box being sent, the
//                          answer is owed and written once the use ends, so
//                          that it never lands inside the package's data
//   "GBye"                 the server's CleanUp, run soon
//   "Abrt"                 the server's Abort
//   "SPkg"                 with the server's exclusive use of the line, a
//                          package stream behind a time-out stream (60 s a
//                          read): frozen packages until a zero word, each
//                          installed as it arrives, those marked to open
//                          (and not data packages) opened once the stream
//                          has ended; the progress announcement 25, 70, 90,
//                          hidden. Object lists ("TCOO") are refused as
//                          undecodable until the storeroom makes packages
//   "APkg", "Flsh", "Free" nothing
//   any other word         iZOZuriUnknownPacketType announced, then the
//                          error clean-up
// A line, frame or time-out failure is announced (an aborted transfer is
// not) and ends in HandleListenerError: pending input dropped, the server's
// CleanUpAfterListenerError ("GBye" and close, run soon), and a wait until
// the server's clean-up ends the actor with iSilentException, which ends it
// quietly.
//
// Fields after the actor's: stream, server, packageUnderConstruction,
// errorSemaphore, pongOwed.
#pragma once

#include <cstdint>
#include <span>

#include "Communications/DesktopLink/ZOZuriRecords.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "ZOZuriListenerActor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"


namespace zozuri_listener_fields {
inline constexpr uint32_t kStream = _ZOZuriListenerActor_stream_fixedOffset_;
inline constexpr uint32_t kServer = _ZOZuriListenerActor_server_fixedOffset_;
inline constexpr uint32_t kPackageUnderConstruction = _ZOZuriListenerActor_packageUnderConstruction_fixedOffset_;
inline constexpr uint32_t kErrorSemaphore = _ZOZuriListenerActor_errorSemaphore_fixedOffset_;
inline constexpr uint32_t kPongOwed = _ZOZuriListenerActor_pongOwed_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_ZOZuriListenerActor_fixedOffset_ + _ZOZuriListenerActor_leafSize_ + 3) / 4;
}  // namespace zozuri_listener_fields

inline constexpr uint32_t kZOZuriListenerStackSize = 6144;

struct NewZOZuriListenerActorParameters {
  RAMReference stream;
  RAMReference server;
};

extern RAMReference iZOZuriUnknownPacketType;
extern RAMReference iZOZuriPackageDecodingError;

// A new listener on the stream for the server; it starts reading at once.
RAMReference NewZOZuriListenerActor(RAMReference stream, RAMReference server);
void ZOZuriListenerActor_Init(RAMReference self, const NewZOZuriListenerActorParameters* parameters);
void ZOZuriListenerActor_Main(RAMReference self);
void ZOZuriListenerActor_RemoteRequest(RAMReference self, const zozuri::TransferRequest& record);
// Writes a "Pong" owed to the desktop (the server calls it when the
// exclusive use ends).
void ZOZuriListenerActor_PayOwedPong(RAMReference self);

std::span<const SystemMethod> ZOZuriListenerActorOperations();
void InstallZOZuriListenerActorRoutines();
