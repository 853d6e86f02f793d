// IRIASActor (provisional class 2502, an IRActor): the information access
// server as an actor on LSAP 0 (stack 4096 bytes, priority 5). Init records
// it in iIRIASActor; Main registers LSAP 0, then hands every message to the
// query handling (IASServer.h) and carries out what it asks through the
// daemon: a synchronous tconnect response, data requests with acknowledged
// data, disconnect requests without data. Connect indications are
// acknowledged at once, data indications as soon as their bytes are copied.
//
// The name "DeviceName" answers with is the owner's (Name of iCurrentUser),
// unless another source of it is set.
#pragma once

#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kIRIASActorClass{2502};  // provisional
inline constexpr uint32_t kIRIASStackSize = 4096;
inline constexpr int16_t kIRIASPriority = 5;

extern RAMReference iIRIASActor;

// The daemon (InitializeBeam), then the server.
void IRIASActor_Create();
void IRIASActor_Init(RAMReference self);
void IRIASActor_Main(RAMReference self);

using OwnerNameSource = std::u16string (*)();
void SetOwnerNameSource(OwnerNameSource source);
std::u16string CurrentOwnerName();

void InstallIRIASActorRoutines();
