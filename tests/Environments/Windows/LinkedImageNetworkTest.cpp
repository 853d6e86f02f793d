// The network's objects as the booted linked image holds them: the IP
// switch, the name resolver with its two failures, and the TCP stream
// selector, which the boot made valid and stabilized so that the IP layer
// reaches TCP through the system's stream class; the streams' failures and
// announcement; all answering through the image's own methods; and the
// host name the host TCP stream looks a text up by.
#include <gtest/gtest.h>

#include "BuildingBlocks/Text/Text.h"
#include "Communications/DNSResolver/DNSResolver.h"
#include "Communications/DNSResolver/MakeIPAddress.h"
#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/IPSwitch/IPSwitch.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/TCPStreams/TCPStream.h"
#include "Communications/TCPStreams/TCPStreamSelector.h"
#include "Communications/PDUs/PDU.h"
#include "Communications/PDUs/PDUServiceInterface.h"
#include "Communications/tinyip/TinyIP.h"
#include "Communications/tinyip/TinyUDP.h"
#include "Environments/Windows/WindowsTCPStream.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

constexpr ClassNumber kWindowsTCPStreamClass{1263};

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

class LinkedImageNetworkTest : public ::testing::Test {
 protected:
  LinkedImageNetworkTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageNetworkTest() override { PowerOffSimulatedDevice(); }

  static uint32_t Listed(uint32_t index) {
    return uint32_t(ObjectMethod(iTCPStreamSelector.Value(), kClassNumberAtOperation, Arguments(index)));
  }
  static uint32_t Preferred() {
    return uint32_t(ObjectMethod(iTCPStreamSelector.Value(), tcp_stream_selector_operations::kPreferredTCPStreamClass));
  }

  SimulatorWorld world_;
};

TEST_F(LinkedImageNetworkTest, TheSwitchTheResolverAndTheSelectorAreTheImagesObjects) {
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  EXPECT_TRUE(Exists(iIPSwitch) && Object_Implements(iIPSwitch, kIPSwitchClass));
  EXPECT_TRUE(Exists(iDNSResolver) && Object_Implements(iDNSResolver, kDNSResolverClass));
  EXPECT_TRUE(Exists(iTCPStreamSelector) && Object_Implements(iTCPStreamSelector, kTCPStreamSelectorClass));
  // The failures and the announcement, each an object of its own.
  const RAMReference failures[] = {iNoDNSRegistered,          iDNSLookupFailed,   iCannotSetAttribute,
                                   iDestinationNotResponding, iCommHardwareError, iServiceUnavailable};
  for (size_t i = 0; i < std::size(failures); ++i) {
    EXPECT_TRUE(Exists(failures[i])) << i;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(failures[i], failures[j]) << i << " " << j;
  }
  EXPECT_TRUE(Object_Implements(iServiceUnavailable, ClassNumber(Announcement_)));

  // The boot made the selector valid (the system's class, then the host's
  // in the simulator) and stabilized it on the first.
  EXPECT_EQ(ObjectMethod(iTCPStreamSelector.Value(), kCountOperation), kSimulatorBuild ? 2u : 1u);
  EXPECT_EQ(Listed(1), kTCPStreamClass.Value());
  if (kSimulatorBuild) {
    EXPECT_EQ(Listed(2), kWindowsTCPStreamClass.Value());
  }
  EXPECT_EQ(Preferred(), kTCPStreamClass.Value());
  EXPECT_EQ(ipTCPStreamClass(), kTCPStreamClass.Value());
}

TEST_F(LinkedImageNetworkTest, TheImagesObjectsAnswerThroughTheirMethods) {
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  // No link: the switch is not enabled, so the preference may change; a
  // class not in the list changes nothing.
  EXPECT_EQ(ObjectMethod(iIPSwitch.Value(), OperationNumber(operation_Enabled)) & 0xFF, 0u);
  // (The device's list has no host stream: choosing it changes nothing.)
  const OperationNumber set = tcp_stream_selector_operations::kSetPreferredTCPStreamClass;
  const uint32_t host = (kSimulatorBuild ? kWindowsTCPStreamClass : kTCPStreamClass).Value();
  ObjectMethod(iTCPStreamSelector.Value(), set, Arguments(kWindowsTCPStreamClass.Value()));
  EXPECT_EQ(Preferred(), host);
  EXPECT_EQ(ipTCPStreamClass(), host);
  ObjectMethod(iTCPStreamSelector.Value(), set, Arguments(kAbstractTCPStreamClass.Value()));
  EXPECT_EQ(Preferred(), host);
  ObjectMethod(iTCPStreamSelector.Value(), set, Arguments(kTCPStreamClass.Value()));
  EXPECT_EQ(ipTCPStreamClass(), kTCPStreamClass.Value());

  // The switch keeps its registered objects in a list of its own.
  const RAMReference listener = Object_NewTransient(ClassNumber(1), 0);
  ObjectMethod(iIPSwitch.Value(), ip_switch_operations::kRegisterForNetworkEvents, Arguments(listener.Value(), 1u));
  EXPECT_TRUE(Exists(RAMReference(ReadWordField(iIPSwitch, ip_switch_fields::kNotifyList))));
  ObjectMethod(iIPSwitch.Value(), ip_switch_operations::kRegisterForNetworkEvents, Arguments(listener.Value(), 0u));

  // With no name server the resolver fails with its own failure, also
  // through the stream class's ResolveHostname; a dotted text needs none.
  const RAMReference name = NewTextFromLiteral("mail.test");
  EXPECT_EQ(Try([&] { ObjectMethod(iDNSResolver.Value(), dns_resolver_operations::kGetHostByName, Arguments(name.Value())); }),
            iNoDNSRegistered);
  EXPECT_EQ(Try([&] { MakeIPAddress(name); }), iNoDNSRegistered);
  EXPECT_EQ(MakeIPAddress(NewTextFromLiteral("10.0.2.2")), 0x0A000202u);
  // The resolver is the receiver of its UDP server's datagrams: one from a
  // sender that is no registered server is ignored.
  const Address bytes = NewLockedBuffer(12);
  const UDPPDUInfoView datagram(NewLockedBuffer(UDPPDUInfoView::size));
  datagram.SetNext(PDUInfoView(Address()));
  datagram.SetBufPtr(bytes);
  datagram.SetLength(12);
  datagram.SetLocalIP(0x0A090909);
  datagram.SetLocalPort(53);
  EXPECT_TRUE(Try([&] {
                ObjectMethod(iDNSResolver.Value(), pdu_service_operations::kHandlePDU,
                             Arguments(datagram.GetAddress().Value()));
              }).IsNil());
  DestroyLockedBuffer(datagram.GetAddress());
  DestroyLockedBuffer(bytes);

  // The host TCP stream looks a name up by at most its first 64
  // characters, as 8-bit ones.
  const std::string seventy = std::string(60, 'a') + "bcdefghijk";
  EXPECT_EQ(WindowsTCPStream_HostName(NewTextFromLiteral(seventy.c_str())), seventy.substr(0, 64));
  EXPECT_EQ(WindowsTCPStream_HostName(NewTextFromLiteral("mail.test")), "mail.test");
}

}  // namespace
