// SibServer: the one server object of the I/O controller chip
// (iSibServer), over the command engine of Hardware/Basics/SibServerCorra.h.
// Its operations are the engine's device operations with the synchronous
// completion: each returns once the chip has done it.
//
// The class's ReinitializeClass brings the engine up at each boot: its
// state and patch table reset, the subframe-0 (23) and chip (25) exception
// entries registered, the two semaphores of the synchronous path made (the
// done semaphore taken once, so a caller's own Access waits for the
// interrupt's release), the kernel's services entered into the engine, then
// ForceReset in supervisor mode, and iSibServer made; it also makes the
// touch fade handler's timer.
//
// A synchronous command spins (running the engine's steps itself) while the
// system boots, and also where no actor could wait: with no system object,
// with no actor running (the host's or the boot's own context). Otherwise
// the caller takes syncCommandSentry, queues the command and waits on
// syncCommandDoneSemaphore, which the subframe-0 interrupt releases with
// ReleaseSoon.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "SibServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSibServerClass{1103};
inline constexpr OperationNumber kEnableAdcOperation = operation_EnableAdc;
inline constexpr OperationNumber kExecuteSyncCommandOperation = operation_ExecuteSyncCommand;
inline constexpr OperationNumber kTakeAdcReadingOperation = operation_TakeAdcReading;
inline constexpr OperationNumber kReadCorraIOOperation = operation_ReadCorraIO;
inline constexpr OperationNumber kWriteCorraIOOperation = operation_WriteCorraIO;
inline constexpr OperationNumber kSetCorraIODirectionOperation = operation_SetCorraIODirection;
inline constexpr OperationNumber kTelecomOffHookOperation = operation_TelecomOffHook;

// The server, nil until the class is reinitialised.
extern RAMReference iSibServer;
// The timer of the touch fade handler, made by each ReinitializeClass.
extern RAMReference fadeBugTimer;
// The synchronous path's semaphores (also stored in the engine's globals).
extern RAMReference gSibSyncCommandSentry;
extern RAMReference gSibSyncCommandDoneSemaphore;

// 1 once iSibServer exists, else 0: the server's Init refuses a second one.
uint32_t SibServer_Instances(RAMReference self);
// Resets the bus and the chip; true.
bool SibServer_InitHardware(RAMReference self);
void SibServer_ReinitializeClass();
// All of ReinitializeClass but the making of iSibServer.
void BringUpSibEngine();
// The chip's reset and identification, in supervisor mode. After a shutdown
// that took the supply away it also resets the bus and the chip first and,
// on vendor 0's chip, calibrates the crystal.
void SibServer_ForceReset();
// Whether the last shutdown took the supply away: the device's boot tells
// it from the shutdown reason it keeps. Without a query (the simulator, the
// class worlds) the supply was kept. A host setting, made once at start.
using SupplyWasOffQuery = bool (*)();
void SetSupplyWasOffQuery(SupplyWasOffQuery query);
// The touch fade handler of the chips whose pen detection fades (revisions
// 3 and 5): the chip's step (PhilipsTouchIntFadeStep), then itself again in
// 20 seconds on fadeBugTimer, at task level. The touch server starts it.
void PhilipsTouchIntFadeHandler();
// Whether a synchronous command must spin instead of waiting on the done
// semaphore (see above).
bool SibServerCannotBlock();

// Enters the class's routines, the engine's two interrupt routines among
// them.
void InstallSibServerRoutines();
