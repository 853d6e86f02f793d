// The exception server's side in the core: its class operations (each
// does nothing unless its class-number argument is the server's), the
// native routines its tables name at boot, the call of a table entry
// through the native routine table, and the protection bracket around its
// stores.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

inline constexpr ClassNumber kExceptionServerClass{1200};

// A table entry keeps the handler's code word; the global pointer of its
// transition vector is not kept (the system's own routines have none).
// An index past the table fails with iCannotFindIndex.
void ExceptionServer_InitExceptionServer(uint32_t classNumber);
// Calls the transition vector at the address: its code word through the
// native routine table, with no receiver and its global pointer (the
// vault's hook words name such vectors).
void CallTransitionVectorAt(Address vector);
// The supervisor-mode bracket of user-mode code around a device register
// access: the mode word of SetSupervisorMode, given back to RestoreMode.
uint32_t BeginModifyMemoryMappedHardware();
void EndModifyMemoryMappedHardware(uint32_t mode);

void ExceptionServer_RegisterHandler(uint32_t classNumber, uint16_t index, TransitionVector handler,
                                     uint32_t parameter);
void ExceptionServer_UnregisterHandler(uint32_t classNumber, uint16_t index);
void ExceptionServer_RegisteredHandler(uint32_t classNumber, uint16_t index, TransitionVector& handler,
                                       uint32_t& parameter);
void ExceptionServer_RegisterSWIntHandler(uint32_t classNumber, uint8_t which, TransitionVector handler,
                                          uint32_t parameter);
void ExceptionServer_UnregisterSWIntHandler(uint32_t classNumber, uint8_t which);

void InstallExceptionServerRoutines();
