// The name resolver's world: the data-link classes with the fake link
// attached at 192.0.2.2, the UDP server and resolver classes with the
// system's routines, texts, a class whose ResolveHostname is the TCP
// stream's (kResolvingStreamClass), the resolver's two failures, and
// iDNSResolver made afresh.
#pragma once

#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "Communications/DataLinks/DataLinkClassWorld.h"
#include "Communications/DNSResolver/DNSResolver.h"
#include "Communications/IPSwitch/IPSwitch.h"
#include "Communications/IPSwitch/UDPServer.h"
#include "Communications/TCPStreams/TCPStream.h"
#include "Communications/tinyip/IPWorld.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace resolver_world {

// A class with the TCP stream's ResolveHostname (a test class number).
inline constexpr ClassNumber kResolvingStreamClass{2506};

// The constructor builds on DataLinkClassWorld, whose own constructor has already entered the
// server, packet and data-link classes when this body runs. RestartedGlobals comes first among the
// bases, so it is set up before the scheduler world and taken down after it.
class ResolverWorld : private ip_world::RestartedGlobals, public data_link_class_world::DataLinkClassWorld {
 public:
  ResolverWorld() {
    using namespace ip_world;
    namespace vop = pdu_service_operations;
    using data_link_class_world::Native;
    using data_link_class_world::Sorted;
    namespace rop = dns_resolver_operations;
    // Native and Code look routines up by name while the class tables are being built, so each
    // install call stands ahead of the DefineClass that names its routines.
    InstallIPSwitchRoutines();
    InstallDNSResolverRoutines();
    link = DefineFakeLink(world);
    world.classes.DefineClass(
        kUDPServerClass,
        {.precedence = {2410, 2412, 211, 1},
         .operations = Sorted({Native(vop::kWritePDU, "UDPServer_WritePDU"), Native(vop::kOpen, "UDPServer_Open"),
                               Native(vop::kClose, "UDPServer_Close"),
                               Native(vop::kRegisterClient, "UDPServer_RegisterClient"),
                               Native(vop::kUnregisterClient, "UDPServer_UnregisterClient"),
                               Native(OperationNumber(operation_Finalize), "UDPServer_Finalize"),
                               Native(kInitOperation, "UDPServer_Init")})});
    // Object_NewTransient is given no size, so the word count must be set before the first
    // instance is made; the same holds for the resolver class below.
    world.SetFixedWords(kUDPServerClass, udp_server_fields::kFixedWords);
    world.classes.DefineClass(
        kDNSResolverClass,
        {.precedence = {1},
         .operations = Sorted({Native(rop::kClearAddressCache, "DNSResolver_ClearAddressCache"),
                               Native(rop::kRegisterDNS, "DNSResolver_RegisterDNS"),
                               Native(rop::kUnregisterDNS, "DNSResolver_UnregisterDNS"),
                               Native(rop::kUnregisterAllDNS, "DNSResolver_UnregisterAllDNS"),
                               Native(vop::kHandlePDU, "DNSResolver_HandlePDU"),
                               Native(rop::kGetHostByName, "DNSResolver_GetHostByName"),
                               Native(kInitOperation, "DNSResolver_Init")})});
    world.SetFixedWords(kDNSResolverClass, dns_resolver_fields::kFixedWords);
    // Texts, and a stream class whose ResolveHostname is the TCP stream's.
    InstallTextRoutines();
    EnterTextIntrinsics(IntrinsicList());
    // The text methods are taken from the system's own list, so a method added to
    // TextClassOperations reaches this world without a change here.
    std::vector<MethodEntry> textOperations;
    for (const SystemMethod& m : TextClassOperations()) textOperations.push_back(m.Entry());
    world.classes.DefineClass(kTextClass, {.precedence = {1}, .operations = textOperations});
    InstallTCPStreamRoutines();
    // ResolveHostname is entered among the class operations because it is called on the class
    // itself: the tests hand the bare class number to ipSetTCPStreamClass and never make an
    // instance.
    world.classes.DefineClass(kResolvingStreamClass,
                              {.precedence = {1},
                               .classOperations = {NativeEntry(operation_ResolveHostname.Value(),
                                                               data_link_class_world::Code("TCPStream_ResolveHostname"))}});
    ipInit();
    EXPECT_EQ(ipAttach(link, gLink.address, nilObject), 0);
    // The tests compare these two by identity only, so instances of the fake link's class will do,
    // as long as they are two separate objects.
    iNoDNSRegistered = Object_NewTransient(kFakeLinkClass, 0);
    iDNSLookupFailed = Object_NewTransient(kFakeLinkClass, 0);
    iDNSResolver = Object_NewTransient(kDNSResolverClass, 0);
    resolver = iDNSResolver;
  }
  // Runs before the base destructors, while the scheduler world still exists. The stream class is
  // a global that a test may have set, and zero keeps it from reaching the next test.
  ~ResolverWorld() {
    ipSetTCPStreamClass(0);
    ipDetach(link);
  }

  RAMReference link;
  RAMReference resolver;
};

}  // namespace resolver_world
