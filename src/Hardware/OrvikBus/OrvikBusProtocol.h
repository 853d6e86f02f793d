// The peripheral bus's command engine: all bus state in the one driver
// record (OrvikBusRecords.h), commands queued from any actor into its ring
// of 12, issued one at a time through the device layer (OrvikBusOstra.h)
// and completed there; the request line polled round robin to find who
// wants service, each peripheral's requests queued (two at most), and the
// bus actor woken through the bus semaphore.
//
//   QueueOrvikBusCommand   fails with iOrvikBusCommunicationsError while
//                   the bus error flag is set; peripheral 0xFF is the
//                   client's own; a get data of 2048 bytes or more gets
//                   ((count >> 11) × (byteTime >> 7) × 1000) >> 12 ms more
//                   than 1000 ms (byteTime the peripheral's maxGetByteTime
//                   when its information is valid, else 50000 ns); the 13th
//                   command fails with iOrvikBusBusDispatchError
//   QueueAndWaitOrvikBusCommand   the same with a status byte of its own,
//                   yielding until it changes; 0xFF fails with
//                   iOrvikBusCommunicationsError
//   BusDispatch    issues polling commands first, then queued ones, until
//                   one waits for an interrupt; with nothing to issue the
//                   module goes off and the request line is armed again
//                   (unless an error or a polling stop is flagged)
// A polling round: command 28 to each peripheral in turn from the round's
// start; the one that keeps the line high is read with command 1, its
// request queued, the round's start moved past it and 28 sent to all. A
// round nobody claims sets attach pending, a read of no bytes detach
// pending (both stop polling) and a failed read a detach with polling from
// peripheral 0.
//
// Commands discarded at power-down complete with 0xFF, so that a waiter
// fails rather than waiting for ever.
#pragma once

#include <cstdint>

#include "Hardware/OrvikBus/OrvikBusRecords.h"
#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace orvik_bus {

// The driver record (orvikBusGlobals); nil before the class is set up.
GlobalsView Globals();
// Allocates the record as a locked buffer (scanned for references), zeroed;
// keeps an existing one.
GlobalsView NewGlobals();
// Drops the record (the tests' worlds end with it).
void ForgetGlobals();

void InitQueue(QueueView queue, uint8_t max);
int32_t NextFreeQueueEntry(QueueView queue);
int32_t NextQueueEntry(QueueView queue);
void AddToQueue(QueueView queue);
void RemovefromQueue(QueueView queue);
void AddOrvikBusCommandToQueue(CommandView command);
bool GetNextOrvikBusCommand(CommandView out);
void AddOBRequestToQueue(uint8_t periph, Address request, uint32_t length);
uint32_t GetNextOBRequestFromQueue(Address out, uint8_t periph);

// The index whose client is `client`; fails with iOrvikBusBusDispatchError.
uint8_t FindOrvikBusPeriphNumber(RAMReference client);

void QueueOrvikBusCommand(RAMReference client, uint8_t periph, uint8_t command, Address buffer, Address countPointer,
                          Address statusPointer, uint32_t completion, uint32_t parameter);
// `count` goes in as the bytes to move and comes back as the bytes moved.
void QueueAndWaitOrvikBusCommand(RAMReference client, uint8_t periph, uint8_t command, Address buffer,
                                 uint32_t& count);

void StartupBusDispatch();
void BusDispatch();
bool GetPollingCommand(CommandView out);
void GetRequestCompletion(uint32_t parameter);
void CompleteAllOBCommandsWithError();
// The status byte, the completion routine, and the status pointer cleared.
void CompleteCommand(CommandView command, uint8_t status);
void HandlerOrvikBusOBReqLine(uint32_t parameter);
uint32_t DebounceOBReqLineToStartUpOrvikBus(uint32_t parameter);
void StartUpOrvikBus(uint32_t parameter);
void WaitTimeOnOrvikBusSemaphore(uint32_t milliseconds);
uint32_t ReleaseOrvikBusSemaphoreTimerCompletion(uint32_t parameter);

// The bus timer (interrupt-level routine at Now + ms) and the bus
// semaphore; each does nothing while there is none.
void StartBusTimer(uint32_t milliseconds, uint32_t code, uint32_t parameter);
void StopBusTimer();
void ReleaseBusSemaphoreSoon();
void CallBusDispatchProc();

// The engine's routines under their code words.
void InstallOrvikBusProtocolRoutines();

}  // namespace orvik_bus
