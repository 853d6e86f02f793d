// OrvikBusSCSITargetClient (provisional class 2414): the bus client of a
// peripheral that says it is a SCSI target ("SCTG").
//   CanHandlePeripheral  a new transient client for "SCTG", nil (and
//                  nothing made) for any other identifier
//   ReinitializeClass  the class into iOrvikBusClients unless it is there
//   Attached       the client's, then its second status byte (the client
//                  version, which the client's Attached leaves 0) 1
//   Detached       the client's
//   PeripheralRequest  nothing
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kOrvikBusSCSITargetClientClass{2414};
inline constexpr uint32_t kSCSITargetID = 0x53435447;  // "SCTG"

RAMReference OrvikBusSCSITargetClient_CanHandlePeripheral(uint32_t id);
void OrvikBusSCSITargetClient_Attached(RAMReference self);

void InstallOrvikBusSCSITargetClientRoutines();
