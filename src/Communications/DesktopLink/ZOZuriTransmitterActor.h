// ZOZuriTransmitterActor (an Actor, stack 7,168 bytes, priority 0): sends
// one storage box over an open connection, holding the server's exclusive
// use of the line meanwhile, with the send announcement's progress (30, then
// 70 and 100 when done).
//   a box of a package (its content a StoreroomPackageAdaptor): the
//       528-byte "OPkg" header named after the box, the package frozen
//       with its changes, the end-of-data character
//   any other content: nothing is sent
// A line failure is announced as itself, a package changed while it was
// written or a package in ROM as the link's own messages; the server then
// says "GBye" and closes (run soon), and the actor waits to be ended.
//
// Fields after the actor's: stream, server, storageBox, errorSemaphore.
#pragma once

#include <span>

#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "ZOZuriTransmitterActor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kZOZuriTransmitterActorClass = ZOZuriTransmitterActor_;  // provisional

namespace zozuri_transmitter_fields {
inline constexpr uint32_t kStream = _ZOZuriTransmitterActor_stream_fixedOffset_;
inline constexpr uint32_t kServer = _ZOZuriTransmitterActor_server_fixedOffset_;
inline constexpr uint32_t kStorageBox = _ZOZuriTransmitterActor_storageBox_fixedOffset_;
inline constexpr uint32_t kErrorSemaphore = _ZOZuriTransmitterActor_errorSemaphore_fixedOffset_;
inline constexpr uint32_t kFixedWords =
    (_ZOZuriTransmitterActor_fixedOffset_ + _ZOZuriTransmitterActor_leafSize_ + 3) / 4;
}  // namespace zozuri_transmitter_fields

inline constexpr uint32_t kZOZuriTransmitterStackSize = 7168;

struct NewZOZuriTransmitterActorParameters {
  RAMReference storageBox;
  RAMReference stream;
  RAMReference server;
};

extern RAMReference iZOZuriModifiedWhileEncodingError;
extern RAMReference iZOZuriSendingROMPackageError;

// A new sender of the box; it starts at once.
RAMReference NewZOZuriTransmitterActor(RAMReference box, RAMReference stream, RAMReference server);
void ZOZuriTransmitterActor_Main(RAMReference self);

std::span<const SystemMethod> ZOZuriTransmitterActorOperations();
void InstallZOZuriTransmitterActorRoutines();
