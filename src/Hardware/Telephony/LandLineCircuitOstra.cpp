/*
 * Adds the device's line-presence pin and ring latches to the land-line circuit. A change on the
 * pin travels in three stages: the interrupt queues work, that work stops the watching and starts
 * a timer, and the timer's routine compares the settled pin with the stored connection before it
 * watches again. The circuit object is the parameter handed from stage to stage. Ring edges take
 * another path: ReinitializeClass gives each circuit of this class a ring record and registers the
 * ring interrupt with it.
 */
#include "Hardware/Telephony/LandLineCircuitOstra.h"

#include "Hardware/Basics/SibServerCorra.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/Servers/SibServer.h"
#include "Hardware/Telephony/HasPhoneEvents.h"
#include "Hardware/Telephony/LandLineCircuit.h"
#include "Hardware/Telephony/LandLineRing.h"
#include "Hardware/Telephony/PhoneCircuit.h"
#include "Hardware/Telephony/TelephonyCodeWords.h"
#include "Hardware/Telephony/TelephonyFields.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

namespace cop = phone_circuit_operations;
namespace lop = land_line_circuit_operations;

// These three number the first entries of kRoutines in order. The first is also handed to the I/O
// server as the pin's interrupt routine, so the table order matters there too.
constexpr CodeWord kConnectInterruptCode = telephony_code_words::kLandLineCircuitOstraFirst + 0;
constexpr CodeWord kChangedConnectStateCode = telephony_code_words::kLandLineCircuitOstraFirst + 1;
constexpr CodeWord kCheckLineConnectStateCode = telephony_code_words::kLandLineCircuitOstraFirst + 2;
constexpr TransitionVector kCheckLineConnectState{kCheckLineConnectStateCode, 0};

bool HardwareLevel(RAMReference self) {
  return telephony_fields::Yes(ObjectMethod(self.Value(), lop::kHardwareConnectedLevel));
}
void SetConnectEventsOf(RAMReference self, bool on) {
  ObjectMethod(self.Value(), cop::kSetConnectEvents, Arguments(on ? 1u : 0u));
}

// Where the I/O controller leaves the pins it reads (16 bits), made when
// first needed.
TAVEL_SYSTEM_GLOBAL constinit Board::Address gPinReading;

// Gives 0, which reads as no line, when there is no I/O server or no memory for the buffer. The
// buffer is made once and kept in gPinReading for later calls.
uint32_t ReadPins() {
  if (!telephony_fields::Present(iSibServer)) return 0;
  if (gPinReading.Value() == 0) gPinReading = NewLockedBufferWithoutReferences(4);
  if (gPinReading.Value() == 0) return 0;
  // Cleared first so that a value from an earlier call cannot pass for a new reading.
  Board::Store16(gPinReading, 0);
  ObjectMethod(iSibServer.Value(), kReadCorraIOOperation, Arguments(gPinReading.Value()));
  return Board::Load16(gPinReading);
}

}  // namespace

bool LandLineCircuitOstra_HardwareConnectedLevel(RAMReference self) {
  // Asked first, so the pin is not read at all while the line is off hook.
  if (LandLineCircuit_HardwareConnectedLevel(self)) return true;
  return (ReadPins() & kLinePresencePin) != 0;
}

void LandLineCircuitOstra_ResetResource(RAMReference self) {
  // The pin must be an input before the land line's reset, because that reset queues the check
  // which reads it.
  telephony_fields::SendIfThere(iSibServer, kSetCorraIODirectionOperation, kLinePresencePin, 0u);
  LandLineCircuit_ResetResource(self);
}

void LandLineCircuitOstra_SetRingEvents(RAMReference self, bool on) {
  // The registers are reached in supervisor mode, and the caller's mode is put back once both are
  // done.
  const ProcessorModeBits mode = SetSupervisorMode();
  // interrupt3 and interrupt4 hold the ring-detect bit, bit 0.
  for (const uint32_t k : {2u, 3u}) {
    // The registers lie 4 bytes apart counting from interrupt1, so k of 2 and 3 gives interrupt3
    // at offset 8 and interrupt4 at offset 12.
    const Board::Address status = Board::kSystemControllerRegisterBlock + Board::kInterrupt1Register + 4 * k;
    const Board::Address enable = status + Board::kInterruptEnableDistance;
    // The latch is cleared before the enable is touched, so an edge left from earlier does not
    // raise an interrupt as soon as ring events go on.
    Board::StoreRegister(status, 1);
    const uint32_t enables = Board::LoadRegister(enable);
    // The other enables in the register are kept: turning on makes 0x6 into 0x7, turning off makes
    // 0x7 into 0x6.
    Board::StoreRegister(enable, on ? enables | 1 : enables & ~1u);
  }
  RestoreMode(mode);
  telephony_fields::Write(self, phone_circuit_fields::kRingEvents, on);
}

void LandLineCircuitOstra_SetConnectEvents(RAMReference self, bool on) {
  // Picks up a change that happened while the interrupt was off, which no edge would report any
  // more. This sets the flag but does not itself send the clients a ConnectAction.
  if (on) ObjectMethod(self.Value(), cop::kSetConnected, Arguments(HardwareLevel(self) ? 1u : 0u));
  // On other interface types no pin interrupt is set up here; the flag is still stored. Turning
  // off passes 0 for both the routine and its parameter.
  if (SibServer::SibServerDaaType() == 1)
    telephony_fields::SendIfThere(iSibServer, kEnableCorraIOInterruptOperation, on ? kBothEdges : kNoEdges,
                                  kLinePresencePinNumber, on ? uint32_t(kConnectInterruptCode) : 0u,
                                  on ? self.Value() : 0u);
  telephony_fields::Write(self, phone_circuit_fields::kConnectEvents, on);
}

void LandLineCircuitOstra_ReinitializeClass() {
  LandLineCircuit_ReinitializeClass();
  telephony_fields::EachOf(iPhoneCircuits, [](RAMReference circuit) {
    // The list may also hold circuits of other classes, which have no ring parameters field to
    // fill.
    if (!Object_Implements(circuit, kLandLineCircuitOstraClass)) return;
    const land_line_ring::PhoneRingParametersView parameters = land_line_ring::NewPhoneRingParameters(circuit);
    if (parameters.GetAddress().Value() == 0) return;
    // Written as a plain word, since it is the address of a locked block and not an object
    // reference.
    WriteWordField(circuit, land_line_circuit_fields::kRingParameters, parameters.GetAddress().Value());
    land_line_ring::RegisterRingInterrupt(parameters);
  });
}

// Does no more than queue the work, so messages to objects and timers stay out of the interrupt.
void LandLineCircuitOstra_ConnectInterrupt(RAMReference self) {
  Semaphore_RunSoon(true, TransitionVector{kChangedConnectStateCode, 0}, self.Value());
}

void LandLineCircuitOstra_ChangedConnectState(RAMReference self) {
  // With the interrupt off, a pin that bounces while the plug goes in cannot queue this work again
  // during the wait.
  SetConnectEventsOf(self, false);
  const RAMReference timer = ReadReferenceField(self, land_line_circuit_fields::kPhoneConnectDetectTimer);
  if (!telephony_fields::Present(timer)) return;
  ObjectMethod(timer.Value(), lop::kRunSoonIn,
               Arguments(kConnectSettleMilliseconds, 1u, &kCheckLineConnectState, self.Value()));
}

void LandLineCircuitOstra_CheckLineConnectState(RAMReference self) {
  // The comparison must come before watching is turned on, because SetConnectEvents sets the
  // connection from the pin and the two would then agree. A line plugged in and still there after
  // 1000 ms differs from the stored false and triggers the action; one pulled out again by then
  // triggers nothing.
  if (HardwareLevel(self) != telephony_fields::Yes(ObjectMethod(self.Value(), cop::kConnected)))
    ObjectMethod(self.Value(), phone_event_operations::kTriggerConnectAction);
  SetConnectEventsOf(self, true);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    // The interrupt's, the run-soon list's and the timer's work first:
    // their code words are fixed above.
    {[](ArgumentWord parameter, A, uint32_t) -> ArgumentWord {
       LandLineCircuitOstra_ConnectInterrupt(Ref(parameter));
       return 0;
     },
     "LandLineCircuitOstra_ConnectInterrupt"},
    {[](ArgumentWord parameter, A, uint32_t) -> ArgumentWord {
       LandLineCircuitOstra_ChangedConnectState(Ref(parameter));
       return 0;
     },
     "LandLineCircuitOstra_ChangedConnectState"},
    {[](ArgumentWord parameter, A, uint32_t) -> ArgumentWord {
       LandLineCircuitOstra_CheckLineConnectState(Ref(parameter));
       return 0;
     },
     "LandLineCircuitOstra_CheckLineConnectState"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return LandLineCircuitOstra_HardwareConnectedLevel(Ref(s)) ? 1 : 0;
     },
     "LandLineCircuitOstra_HardwareConnectedLevel"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LandLineCircuitOstra_ResetResource(Ref(s));
       return 0;
     },
     "LandLineCircuitOstra_ResetResource"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LandLineCircuitOstra_SetRingEvents(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     },
     "LandLineCircuitOstra_SetRingEvents"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LandLineCircuitOstra_SetConnectEvents(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     },
     "LandLineCircuitOstra_SetConnectEvents"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       LandLineCircuitOstra_ReinitializeClass();
       return 0;
     },
     "LandLineCircuitOstra_ReinitializeClass"},
};

}  // namespace

void InstallLandLineCircuitOstraRoutines() {
  // Counts from the same base as the three code words above, which ties them to the table.
  hardware_server_code_words::InstallNamedRoutines(kRoutines, telephony_code_words::kLandLineCircuitOstraFirst);
}
