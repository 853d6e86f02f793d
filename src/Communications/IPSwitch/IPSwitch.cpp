/*
 * Joins data links to the IP layer and tells registered objects when a link goes up or down.
 * Attaching a link enters it in the IP layer, makes the switch its client and then announces it;
 * detaching undoes these steps in reverse order. Received PDUs go to ipIn and outgoing ones to
 * ipSend. The switch object itself holds two things used here: the daemon, which IPDaemon.cpp sets
 * and clears, and the notify list, created at the first registration.
 */
#include "Communications/IPSwitch/IPSwitch.h"

#include "Boot/PlatformSpecification.h"
#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/IPSwitch/IPDaemon.h"
#include "Communications/IPSwitch/IPSwitchCodeWords.h"
#include "Communications/IPSwitch/UDPServer.h"
#include "Communications/IPSwitch/WantsNetworkEvents.h"
#include "Communications/PDUs/PDU.h"
#include "Communications/PDUs/PDUServiceInterface.h"
#include "Communications/tinyip/TinyIP.h"
#include "Communications/tinytcp/TinyTCP.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

namespace f = ip_switch_fields;
namespace op = ip_switch_operations;

// Creates the list only when make is true. Otherwise the result may hold no object, so callers
// must test it before use. The list does not own its elements: being registered does not hand an
// object over to the switch.
RAMReference NotifyList(RAMReference self, bool make) {
  RAMReference list(ReadWordField(self, f::kNotifyList));
  if (make && !Object_HasObject(list.Value())) {
    list = Object_NewNear(kObjectListClass, self, 0);
    ObjectList_SetOwnsElements(list, false);
    WriteWordField(self, f::kNotifyList, list.Value());
  }
  return list;
}

}  // namespace

// Derived from the daemon field on each call rather than stored, so it changes as soon as the
// daemon is started, stopped or forgotten.
bool IPSwitch_Enabled(RAMReference self) { return Object_HasObject(ReadWordField(self, f::kDaemon)); }

void IPSwitch_SetEnabled(RAMReference, bool) {
  if constexpr (kSimulatorBuild) DebugWarning("%s", kIPSwitchSetEnabledMessage);
}

// Copies the record but not the bytes: the copy's BufPtr points at the caller's buffer, which must
// stay valid through ipSend. The copy lives only for that call, and the caller's own record is not
// the one handed to ipSend.
void IPSwitch_WritePDU(RAMReference, Address pdu) {
  const PDUInfoView given(pdu);
  const PDUInfoView copy(ipAlloc(PDUInfoView::size));
  copy.SetNext(given.Next());
  copy.SetBufPtr(given.BufPtr());
  copy.SetLength(given.Length());
  ipSend(copy.GetAddress());
  ipFree(copy.GetAddress());
}

// Passes the chunk's buffer pointer and length straight on, without copying the bytes here.
void IPSwitch_HandlePDU(RAMReference self, Address pdu) {
  const PDUInfoView first(pdu);
  ipIn(self, first.BufPtr(), first.Length());
}

// Search gives a position counted from 1, with 0 for not found. Registering an object twice
// therefore leaves one entry, and removing an absent one changes nothing. Removal passes make as
// false, so it never creates a list just to find it empty.
void IPSwitch_RegisterForNetworkEvents(RAMReference self, RAMReference object, bool registering) {
  const RAMReference list = NotifyList(self, registering);
  if (!Object_HasObject(list.Value())) return;
  const uint32_t at = list_calls::Search(list, object);
  if (registering && at == 0) list_calls::AddLast(list, object);
  if (!registering && at != 0) list_calls::RemoveAt(list, at);
}

// Acts only on a change of state: announcing a link as up twice notifies the objects once. The new
// state is stored before any object is told, so an object that asks ipEnabled during its call sees
// the new value, and a nested call with the same state returns at once.
void IPSwitch_NotifyNetworkChange(RAMReference self, RAMReference link, bool up) {
  if (ipEnabled(link) == up) return;
  ipSetEnabled(link, up);
  // The providers' list is not in the system yet: no provider is found.
  const RAMReference provider = nilObject;
  const RAMReference list = NotifyList(self, false);
  if (!Object_HasObject(list.Value())) return;
  for (uint32_t i = 1; i <= list_calls::Count(list); ++i) {
    const RAMReference object = list_calls::At(list, i);
    if (!Object_HasObject(object.Value())) continue;
    ObjectMethod(object.Value(), up ? op::kDataLinkUp : op::kDataLinkDown, Arguments(link.Value()));
    ObjectMethod(object.Value(), up ? op::kProviderUp : op::kProviderDown, Arguments(provider.Value()));
  }
}

// The address is asked of the link first because ipAttach needs it. The announcement comes last,
// so objects hear of the link only once it is attached and has the switch as its client.
void IPSwitch_AttachDataLink(RAMReference self, RAMReference link, RAMReference provider) {
  ipInit();
  const uint32_t address = uint32_t(ObjectMethod(link.Value(), data_link_operations::kLocalIPAddress));
  ipAttach(link, address, provider);
  ObjectMethod(link.Value(), pdu_service_operations::kRegisterClient, Arguments(self.Value()));
  IPSwitch_NotifyNetworkChange(self, link, true);
}

// Objects are told while the link is still attached and the switch is still its client; ipDetach
// comes last.
void IPSwitch_DetachDataLink(RAMReference self, RAMReference link) {
  IPSwitch_NotifyNetworkChange(self, link, false);
  ObjectMethod(link.Value(), pdu_service_operations::kUnregisterClient, Arguments(self.Value()));
  ipDetach(link);
}

// Turns a zero reference from ipFind into nilObject, so callers have one value to test for no
// link.
RAMReference IPSwitch_FindActiveDataLink(RAMReference, RAMReference provider) {
  const RAMReference link = ipFind(provider);
  return link.Value() == 0 ? nilObject : link;
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IPSwitch_Enabled(Ref(s)) ? 1 : 0; }, "IPSwitch_Enabled"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of a boolean argument word counts: 0x0100 is read as false, 0x0101 as
       // true. The other boolean arguments in this table are read the same way.
       IPSwitch_SetEnabled(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     },
     "IPSwitch_SetEnabled"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       IPSwitch_WritePDU(Ref(s), Address(W(a.words[0])));
       return 0;
     },
     "IPSwitch_WritePDU"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "IPSwitch_ReadPDU"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       IPSwitch_HandlePDU(Ref(s), Address(W(a.words[0])));
       return 0;
     },
     "IPSwitch_HandlePDU"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       IPSwitch_RegisterForNetworkEvents(Ref(s), Ref(a.words[0]), (W(a.words[1]) & 0xFF) != 0);
       return 0;
     },
     "IPSwitch_RegisterForNetworkEvents"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       IPSwitch_NotifyNetworkChange(Ref(s), Ref(a.words[0]), (W(a.words[1]) & 0xFF) != 0);
       return 0;
     },
     "IPSwitch_NotifyNetworkChange"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       IPSwitch_AttachDataLink(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     },
     "IPSwitch_AttachDataLink"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       IPSwitch_DetachDataLink(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "IPSwitch_DetachDataLink"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return IPSwitch_FindActiveDataLink(Ref(s), Ref(a.words[0])).Value();
     },
     "IPSwitch_FindActiveDataLink"},
};

// Each boot resets the IP layer of the boot before.
const NamedRoutine kBootRoutines[] = {
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return ipInit(), 0; }, "IPSwitch_ReinitializeClass"},
};

// Holds the address of iIPSwitch, not the reference stored in it at this moment.
const ImageIndexical kIndexicals[] = {
    {"iIPSwitch", &iIPSwitch},
};

}  // namespace

// Also installs the routines of the daemon, the UDP server and the network-events mixin, so one
// call covers them all. The three hooks share one signature, so the compiler would not notice if
// their order were changed.
void InstallIPSwitchRoutines() {
  InstallNamedRoutines(kRoutines, ip_switch_code_words::kIPSwitchFirst);
  InstallNamedRoutines(kBootRoutines, ip_switch_code_words::kIPSwitchBootFirst);
  RegisterImageIndexicals(kIndexicals);
  InstallIPDaemonRoutines();
  InstallUDPServerRoutines();
  InstallWantsNetworkEventsRoutines();
  SetIPDaemonHooks({&IPDaemon_Start, &IPDaemon_Stop, &IPDaemon_Forget});
  tcpInstall();
}
