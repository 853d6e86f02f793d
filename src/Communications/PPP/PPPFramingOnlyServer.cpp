/*
 * Opens a PPP link without negotiating: it stores fixed values in the fields that negotiation
 * would fill in, and installs that routine as the class's StartDataLink. The framing code in
 * PPPServer then sends and receives by those fields.
 */
#include "Communications/PPP/PPPFramingOnlyServer.h"

#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/PPP/PPPCodeWords.h"
#include "Communications/PPP/PPPServer.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

void PPPFramingOnlyServer_StartDataLink(RAMReference self) {
  namespace f = ppp_fields;
  struct Setting {
    uint32_t offset, value;
  };
  // Local options of 0 keep HandleFrame from decompressing. Layer 0 equals no control protocol, so
  // HandleControl drops PAP and IPCP packets and treats LCP ones as out of their layer.
  for (const Setting s : {Setting{f::kLocalOptions, 0}, Setting{f::kLocalIP, 0}, Setting{f::kRemoteOptions, 0},
                          Setting{f::kTxOptions, 0}, Setting{f::kRemoteMaxRecvUnit, 1500},
                          Setting{f::kTxCharMap, kFlowControlCharMap}, Setting{f::kRxCharMap, kFlowControlCharMap},
                          Setting{f::kNegotiationLayer, 0}, Setting{f::kLinkPhase, uint32_t(LinkPhase::network)},
                          Setting{f::kNegotiationState, uint32_t(LCPState::opened)}, Setting{f::kNegotiating, 0}})
    WriteWordField(self, s.offset, s.value);
  // Sent to the object as an operation, so an override in a subclass takes part.
  ObjectMethod(self.Value(), data_link_operations::kSetLocalIPAddress, Arguments(0u));
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PPPFramingOnlyServer_StartDataLink(Ref(s));
       return 0;
     },
     "PPPFramingOnlyServer_StartDataLink"},
};

}  // namespace

void InstallPPPFramingOnlyServerRoutines() {
  InstallNamedRoutines(kRoutines, ppp_code_words::kPPPFramingOnlyServerFirst);
}
