/*
 * Drives a Hayes modem on a removable card by checking its serial server before handing work to
 * the ExternalModem and Modem routines. The server is looked up through the modem's target at each
 * use, so no state is kept here. Connecting makes the modem the server's carrier listener before
 * the call starts, and a failed call clears the listener again. The table at the end makes the
 * functions callable as named routines.
 */
#include "Communications/Modems/PCCardModem.h"

#include "Communications/Modems/ExternalModem.h"
#include "Communications/Modems/Modem.h"
#include "Communications/Modems/ModemsCodeWords.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "PCCardModem.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Only the low byte carries the truth value: 0x100 reads as false.
bool B(ArgumentWord word) { return (word & 0xFF) != 0; }
ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return ObjectMethod(target.Value(), operation, arguments);
}
RAMReference Target(RAMReference self) { return RAMReference(uint32_t(Send(self, operation_Target))); }
// The object test comes first, so Enabled is never sent to a target that has no object.
bool ServerEnabled(RAMReference self) {
  const RAMReference target = Target(self);
  return Object_HasObject(target.Value()) && B(Send(target, operation_Enabled));
}

}  // namespace

void PCCardModem_MonitorDCD(RAMReference self, RAMReference listener, bool on) {
  if (!ServerEnabled(self)) return;
  Send(Target(self), operation_SetDCDListener, Arguments(on ? listener.Value() : 0u));
}

void PCCardModem_Connect(RAMReference self, RAMReference address, RAMReference announcement) {
  if (!ServerEnabled(self)) {
    Send(self, operation_AnnounceModemError, Arguments(3u));
    Fail(iCannotOpenPort);
  }
  // A listener that is already set stays; only an empty slot is filled.
  if (uint32_t(Send(Target(self), operation_DCDListener)) == 0) PCCardModem_MonitorDCD(self, self, true);
  // Try holds the failure back so that the listener can be cleared before the same failure is
  // raised again.
  const RAMReference failure = Try([&] { ExternalModem_Connect(self, address, announcement); });
  if (failure.IsNil()) return;
  PCCardModem_MonitorDCD(self, self, false);
  Fail(failure);
}

void PCCardModem_SetSaneState(RAMReference self) {
  Modem_WriteModemCommand(self, "ATE0V1&d2W2\r");
  Send(self, operation_WaitForOK, Arguments(1000u));
  // Drops whatever is left of the reply, so that it is not read as the answer to the next command.
  Modem_DiscardPendingData(self);
}

void PCCardModem_EnterCommandMode(RAMReference self) {
  // Old bytes go before the wink, so that the result read below is one that came after it.
  Modem_DiscardPendingData(self);
  ExternalModem_SyncWinkDtr(Target(self));
  const int16_t r = int16_t(Send(self, operation_HayesResult, Arguments(1000u)));
  // A time-out (-1) or any other code means the input is not at a clean boundary, so the rest is
  // dropped.
  if (r != hayes_result::kOK && r != hayes_result::kNoCarrier) Modem_DiscardPendingData(self);
}

bool PCCardModem_CanConnect(RAMReference self, bool announce) {
  if (ServerEnabled(self)) return true;
  if (announce) Send(self, operation_AnnounceModemError, Arguments(3u));
  return false;
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// Where a routine returns nothing, the comma expression runs it first and then yields 1 as the
// result word.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PCCardModem_Connect(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     },
     "PCCardModem_Connect"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PCCardModem_SetSaneState(Ref(s)), 1; },
     "PCCardModem_SetSaneState"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PCCardModem_EnterCommandMode(Ref(s)), 1; },
     "PCCardModem_EnterCommandMode"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PCCardModem_MonitorDCD(Ref(s), Ref(a.words[0]), B(a.words[1]));
       return 0;
     },
     "PCCardModem_MonitorDCD"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PCCardModem_CanConnect(Ref(s), B(a.words[0])) ? 1 : 0; },
     "PCCardModem_CanConnect"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       AnnounceModemMessage(true, W(a.words[0]));
       return 0;
     },
     "PCCardModem_AnnounceModemError"},
};

}  // namespace

void InstallPCCardModemRoutines() { InstallNamedRoutines(kRoutines, modem_code_words::kPCCardModemFirst); }
