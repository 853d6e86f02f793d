/*
 * Ties a server object to one UDP socket and passes incoming datagrams to a registered client.
 * Open binds the socket with kReceive as its handler and stores the object in the socket's link;
 * Receive follows that link back to the server and on to its client. The socket field is shared
 * state: zero means no open socket, and Close, Abort and WritePDU test it first. Init must run
 * before them, since it gives that field its first value.
 */
#include "Communications/IPSwitch/UDPServer.h"

#include "Communications/IPSwitch/IPSwitchCodeWords.h"
#include "Communications/PDUs/PDUServiceInterface.h"
#include "Communications/tinyip/TinyUDP.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

namespace f = udp_server_fields;

// The socket's handler: the first of the class's routines.
constexpr CodeWord kReceive = ip_switch_code_words::kUDPServerFirst;

Address Socket(RAMReference self) { return Address(ReadWordField(self, f::kUDPSocket)); }

bool IsAborted(RAMReference self) { return ReadWordField(self, f::kAborted) != 0; }

void SetAborted(RAMReference self, bool aborted) { WriteWordField(self, f::kAborted, aborted ? 1 : 0); }

// A datagram for the socket's server: its client's HandlePDU.
uint32_t Receive(Address socket, Address pdu) {
  // Both the server and its client are checked before use, so a datagram with no live server or
  // client is dropped.
  const uint32_t server = UDPSocketView(socket).Link();
  if (Object_HasObject(server)) {
    const uint32_t client = ReadWordField(RAMReference(server), f::kClient);
    if (Object_HasObject(client))
      ObjectMethod(client, pdu_service_operations::kHandlePDU, Arguments(pdu.Value()));
  }
  // The length is returned whether or not a client took the datagram.
  return PDUInfoView(pdu).Length();
}

}  // namespace

void UDPServer_Init(RAMReference self, const NewUDPServerParameters* parameters) {
  InheritedObjectMethod(kUDPServerClass, self.Value(), kInitOperation, Arguments(0u));
  WriteWordField(self, f::kUDPSocket, 0);
  WriteWordField(self, f::kClient, nilObject.Value());
  WriteWordField(self, f::kLocalPort, parameters != nullptr ? parameters->localPort & 0xFFFF : 0);
  WriteWordField(self, f::kChecked, parameters != nullptr ? (parameters->checked != 0 ? 1 : 0) : 1);
  SetAborted(self, false);
}

void UDPServer_Open(RAMReference self) {
  const Address socket = udpOpen(uint16_t(ReadWordField(self, f::kLocalPort)), kReceive,
                                 ReadWordField(self, f::kChecked) != 0);
  if (socket.IsNil()) Fail(iCommHardwareError);
  SetAborted(self, false);
  // Receive is given just the socket and the PDU, so this link is its way back to the server.
  UDPSocketView(socket).SetLink(self.Value());
  WriteWordField(self, f::kUDPSocket, socket.Value());
}

void UDPServer_Close(RAMReference self) {
  // A closed server returns here, so Finalize can call Close whether or not the socket was
  // released before.
  if (!Object_HasObject(self.Value()) || Socket(self).IsNil()) return;
  udpClose(Socket(self));
  WriteWordField(self, f::kUDPSocket, 0);
}

void UDPServer_Abort(RAMReference self) {
  if (!Object_HasObject(self.Value()) || IsAborted(self)) return;
  // The flag is set before the socket test, so a server without a socket is also marked aborted. A
  // second Abort then does nothing until the flag is cleared, as Open does.
  SetAborted(self, true);
  if (Socket(self).IsNil()) return;
  udpAbort(Socket(self));
  WriteWordField(self, f::kUDPSocket, 0);
}

void UDPServer_WritePDU(RAMReference self, Address pdu) {
  // Without an open socket the PDU is dropped and the caller gets no failure.
  if (!Socket(self).IsNil()) udpWrite(Socket(self), pdu);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }
ArgumentWord PDUSize(ArgumentWord, A, uint32_t) { return kUDPServerPDUSize; }

// The order matters: routines are installed from kUDPServerFirst on, and kReceive names that first
// code word, so Receive must stay at the top.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord { return Receive(Address(W(a.words[0])), Address(W(a.words[1]))); },
     "UDPServer_Receive"},
    {&Nothing, "UDPServer_SetEnabled"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       WriteWordField(Ref(s), f::kClient, nilObject.Value());
       return 0;
     },
     "UDPServer_UnregisterClient"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       UDPServer_WritePDU(Ref(s), Address(W(a.words[0])));
       return 0;
     },
     "UDPServer_WritePDU"},
    {&PDUSize, "UDPServer_RecommendedWritePDUSize"},
    {&PDUSize, "UDPServer_MaximumWritePDUSize"},
    {&PDUSize, "UDPServer_MaximumReadPDUSize"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       UDPServer_Open(Ref(s));
       return 0;
     },
     "UDPServer_Open"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       UDPServer_Close(Ref(s));
       return 0;
     },
     "UDPServer_Close"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       UDPServer_Abort(Ref(s));
       return 0;
     },
     "UDPServer_Abort"},
    {&Nothing, "UDPServer_ReadPDU"},
    {&Nothing, "UDPServer_HandlePDU"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // There is room for one client: a new registration replaces the earlier one.
       WriteWordField(Ref(s), f::kClient, W(a.words[0]));
       return 0;
     },
     "UDPServer_RegisterClient"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IsAborted(Ref(s)) ? 1 : 0; }, "UDPServer_Aborted"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Just the low byte of the argument word counts: 1 stores true, while 0x100 stores false.
       SetAborted(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     },
     "UDPServer_SetAborted"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The socket goes first, while the fields can still be read; otherwise its link would go on
       // naming a finalized object.
       UDPServer_Close(Ref(s));
       return InheritedObjectMethod(kUDPServerClass, s, OperationNumber(operation_Finalize), a);
     },
     "UDPServer_Finalize"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       UDPServer_Init(Ref(s), HostPointer<const NewUDPServerParameters*>(a.words[0]));
       return 0;
     },
     "UDPServer_Init"},
};

}  // namespace

void InstallUDPServerRoutines() { InstallNamedRoutines(kRoutines, ip_switch_code_words::kUDPServerFirst); }
