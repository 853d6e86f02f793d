// IRDaemonActor (provisional class 2501, an IRActor with CanPreventSleep
// mixed in): the one actor that calls the link-management layer. Field
// after IRActor's and the mixin's: station (the open station, 0 while
// closed). Operations:
//   Init                 station 0, the actor in iIRDaemonActor, irdaInit,
//                        then IRActor's Init (stack 4096, priority 6, no sap)
//   Main                 takes messages for ever (IRDaemon_Handle), each
//                        acknowledged and destroyed after its handling
//   Active               an LSAP connection exists
//   Mru, Mtu (index)     lmMRU/lmMTU of the connection, -1 for an index
//                        not in use
//   CanSleep             always no; while Active and asked, it first puts
//                        up the beam-off confirmation (a hook the window
//                        layer installs), whose confirming choice calls
//                        ReleasePowerAndSleep
//   ReleasePowerAndSleep every connection taken down with rPowerOff told
//                        to its actor, the link drained, beaming turned
//                        off, the stack closed, then the mixin's
//
// The daemon's tables (one set for the system): 16 registered actors with
// their listening LSAPs, 32 LSAP connections by index (the index is what
// every message names; actors never see lsap_conn records), 16 devices of
// the last discovery. The link-management upcalls run in the activity that
// delivers the frame; those that pass bytes the lower layers own are
// synchronous, so the bytes stay valid until the receiver acknowledges.
#pragma once

#include <cstdint>

#include "Applications/OrvikBeam/IRActor.h"
#include "Communications/irlmp/IrLMP.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "IRDaemonActor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kIRDaemonActorClass{2501};  // provisional
inline constexpr uint32_t kIRDaemonStackSize = 4096;
inline constexpr int16_t kIRDaemonPriority = 6;

namespace ir_daemon_fields {
inline constexpr uint32_t kStation = _IRDaemonActor_station_fixedOffset_;
// The CanPreventSleep mixin's two counts come just before the own field.
inline constexpr uint32_t kCanPreventSleepOffset = _IRDaemonActor_fixedOffset_ - 8;
inline constexpr uint32_t kFixedWords = (_IRDaemonActor_fixedOffset_ + _IRDaemonActor_leafSize_) / 4;
}  // namespace ir_daemon_fields

namespace ir_daemon_operations {
inline constexpr OperationNumber kActive{operation_Active};
inline constexpr OperationNumber kMru{operation_Mru};
inline constexpr OperationNumber kMtu{operation_Mtu};
}  // namespace ir_daemon_operations

inline constexpr uint32_t kIRActorTableSize = 16;
inline constexpr uint32_t kIRLsapTableSize = 32;
inline constexpr uint32_t kIRDeviceListSize = 16;
inline constexpr uint32_t kIRDeviceInfoBytes = 32;

// Creates the daemon once; later calls do nothing.
void InitializeBeam();

void IRDaemonActor_Init(RAMReference self);
void IRDaemonActor_Main(RAMReference self);
// What the daemon does with one message (Main's body, without the
// acknowledgement and the end of the message).
void IRDaemon_Handle(RAMReference self, IRMsgView message);
bool IRDaemonActor_Active(RAMReference self);
int32_t IRDaemonActor_Mru(RAMReference self, int32_t index);
int32_t IRDaemonActor_Mtu(RAMReference self, int32_t index);
bool IRDaemonActor_CanSleep(RAMReference self, bool ask);
void IRDaemonActor_ReleasePowerAndSleep(RAMReference self);
irlmp::StationView IRDaemon_Station(RAMReference self);

// The tables, for the layer's own checks.
uint32_t IRDaemon_RegisteredActors();
uint32_t IRDaemon_RegisteredLsaps();
uint32_t IRDaemon_Devices();
// The LSAP table (what LsapAdd and the lookups do).
int32_t IRDaemon_LsapAdd(irlmp::LsapView lsap, RAMReference actor);
void IRDaemon_LsapRemove(int32_t index);
irlmp::LsapView IRDaemon_LsapGetConForIndex(int32_t index);
RAMReference IRDaemon_LsapGetActorForIndex(int32_t index);
int32_t IRDaemon_LsapGetIndexForCon(irlmp::LsapView lsap);
// The actor table.
void IRDaemon_ActorAdd(RAMReference actor, uint8_t sap);
void IRDaemon_ActorRemove(RAMReference actor);
RAMReference IRDaemon_ActorGetListenerForSap(uint8_t sap);

// A payload for a data request: a locked buffer holding the bytes, which
// the daemon frees once the request is handled.
Address IRDataBuffer(const uint8_t* bytes, uint32_t length);

// The beam-off confirmation that CanSleep puts up while a connection is
// open; the window layer installs it (none: CanSleep only answers no).
// It is given the daemon; confirming is ReleasePowerAndSleep on it.
using BeamOffConfirmation = void (*)(RAMReference daemon);
void SetBeamOffConfirmation(BeamOffConfirmation confirmation);

void InstallIRDaemonActorRoutines();
