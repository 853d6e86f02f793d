/*
 * Holds the connection state and the addresses of a TCP stream, without doing any network work
 * itself. Init starts the stream as disconnected and copies the remote address and both ports from
 * an optional record. Connect, Disconnect, Abort and ClearAbort only store a new state, and the
 * queries compare that one field. The routines are installed as a named list from a code word the
 * caller chooses.
 */
#include "Communications/TCPStreams/AbstractTCPStream.h"

#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace f = abstract_tcp_stream_fields;

void AbstractTCPStream_Init(RAMReference self, const NewTCPStreamParameters* parameters) {
  // The inherited Init gets 0, not the record, whose fields are used only here.
  InheritedObjectMethod(kAbstractTCPStreamClass, self.Value(), kInitOperation, Arguments(0u));
  // Set before the null test, so a stream made without a record also starts disconnected; its
  // address and ports stay as the inherited Init left them.
  WriteWordField(self, f::kConnectState, kTCPDisconnected);
  if (parameters == nullptr) return;
  WriteWordField(self, f::kRemoteIPAddress, parameters->remoteIPAddress);
  WriteWordField(self, f::kRemotePort, parameters->remotePort);
  WriteWordField(self, f::kLocalPort, parameters->localPort);
}

// The one word behind Connected, Aborted and CanConnect, so at most one of connected and aborted
// can hold at a time.
uint32_t AbstractTCPStream_State(RAMReference self) { return ReadWordField(self, f::kConnectState); }

void AbstractTCPStream_SetState(RAMReference self, uint32_t state) { WriteWordField(self, f::kConnectState, state); }

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// The state is a template argument, so each instance is a plain function whose address can stand
// in the table with nothing captured.
template <uint32_t State>
ArgumentWord SetState(ArgumentWord s, A, uint32_t) {
  AbstractTCPStream_SetState(Ref(s), State);
  return 0;
}
// Offset is the field's place in the object, fixed at compile time; one body serves both ports and
// the remote address.
template <uint32_t Offset>
ArgumentWord Field(ArgumentWord s, A, uint32_t) {
  return ReadWordField(Ref(s), Offset);
}
template <uint32_t Offset>
ArgumentWord SetField(ArgumentWord s, A a, uint32_t) {
  // The argument's word is stored as given and the state is not consulted, so a port or address
  // can be set while connected.
  WriteWordField(Ref(s), Offset, W(a.words[0]));
  return 0;
}

// Entries hold no code word of their own; the installer receives only this list and the first
// word, so keep their order. ClearAbort stores disconnected whatever the state was, not only after
// an abort. CanConnect is true for every state but connected, an aborted stream included.
// LocalIPAddress and Listen ignore the stream and answer 0.
const NamedRoutine kRoutines[] = {
    {&SetState<kTCPConnected>, "AbstractTCPStream_Connect"},
    {&SetState<kTCPDisconnected>, "AbstractTCPStream_Disconnect"},
    {&SetState<kTCPAborted>, "AbstractTCPStream_Abort"},
    {&SetState<kTCPDisconnected>, "AbstractTCPStream_ClearAbort"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AbstractTCPStream_State(Ref(s)) == kTCPAborted; },
     "AbstractTCPStream_Aborted"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AbstractTCPStream_State(Ref(s)) == kTCPConnected; },
     "AbstractTCPStream_Connected"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AbstractTCPStream_State(Ref(s)) != kTCPConnected; },
     "AbstractTCPStream_CanConnect"},
    {&Field<f::kRemotePort>, "AbstractTCPStream_RemotePort"},
    {&SetField<f::kRemotePort>, "AbstractTCPStream_SetRemotePort"},
    {&Field<f::kLocalPort>, "AbstractTCPStream_LocalPort"},
    {&SetField<f::kLocalPort>, "AbstractTCPStream_SetLocalPort"},
    {&Field<f::kRemoteIPAddress>, "AbstractTCPStream_RemoteIPAddress"},
    {&SetField<f::kRemoteIPAddress>, "AbstractTCPStream_SetRemoteIPAddress"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "AbstractTCPStream_LocalIPAddress"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "AbstractTCPStream_Listen"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The argument is a host address, and null is accepted: Init then sets the state alone.
       AbstractTCPStream_Init(Ref(s), HostPointer<const NewTCPStreamParameters*>(a.words[0]));
       return 0;
     },
     "AbstractTCPStream_Init"},
};

}  // namespace

void InstallAbstractTCPStreamRoutines(CodeWord first) { hardware_server_code_words::InstallNamedRoutines(kRoutines, first); }
