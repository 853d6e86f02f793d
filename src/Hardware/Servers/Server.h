// Server: the base of the objects that own a piece of hardware.
//   Instances        0 (a subclass answers how many of its kind exist)
//   MaxInstances     1
//   ReleaseHardware  nothing; InitHardware false
//   Init             fails with iCannotAllocateServer when Instances has
//                    reached MaxInstances; otherwise the inherited Init
//                    with parameters 0
//   Enabled          false, SetEnabled nothing: a server that can be
//                    switched on and off keeps that state itself
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "Server.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kServerClass{211};
inline constexpr OperationNumber kInstancesOperation = operation_Instances;
inline constexpr OperationNumber kMaxInstancesOperation = operation_MaxInstances;
inline constexpr OperationNumber kReleaseHardwareOperation = operation_ReleaseHardware;
inline constexpr OperationNumber kInitHardwareOperation = operation_InitHardware;

// The failure of a server's Init past its limit: an object of this boot,
// made the first time it is raised (nil until then).
extern RAMReference iCannotAllocateServer;
// iCannotAllocateServer, made when it is nil.
RAMReference CannotAllocateServer();

uint32_t Server_Instances(RAMReference self);
uint32_t Server_MaxInstances(RAMReference self);
bool Server_Enabled(RAMReference self);
void Server_SetEnabled(RAMReference self, bool enable);
void Server_ReleaseHardware(RAMReference self);
bool Server_InitHardware(RAMReference self);
void Server_Init(RAMReference self, ArgumentWord parameters);

void InstallServerRoutines();
