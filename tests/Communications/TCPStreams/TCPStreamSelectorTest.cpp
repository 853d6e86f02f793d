// The TCP stream selector over the system's linked classes: the list it
// makes valid, the class it prefers and hands to the IP layer, the changes
// it refuses or ignores, and the streams it makes.
#include "Communications/TCPStreams/TCPStreamSelector.h"

#include <gtest/gtest.h>

#include <vector>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/IPSwitch/IPSwitch.h"
#include "Communications/TCPStreams/TCPStream.h"
#include "Communications/tinyip/TinyIP.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/SharedBuffer.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"

namespace {

namespace sop = tcp_stream_selector_operations;

// The routines entered before the world reads the linked classes, which
// binds them by name.
struct EnteredRoutines {
  EnteredRoutines() {
    InstallTCPStreamRoutines();
    InstallIPSwitchRoutines();
  }
};

// EnteredRoutines is a base class because bases are constructed before members: the routines are
// in place by the time the member world is built. As a member declared after world, it would
// install them too late to be bound.
class TCPStreamSelectorTest : public ::testing::Test, private EnteredRoutines {
 protected:
  TCPStreamSelectorTest() {
    // The one object made of this class below becomes iCannotSetAttribute, so a test can tell a
    // refusal by comparing references.
    world.classes.DefineClass(ClassNumber(600), {.precedence = {1}});  // the exceptions' class
    // The list's elements follow the selector's field.
    world.SetFixedWords(kTCPStreamSelectorClass, tcp_stream_selector_fields::kFixedSize / 4);
    // What the streams it makes hold.
    world.SetFixedWords(kSharedBufferClass, shared_buffer_fields::kWords);
    world.SetFixedWords(kTimeoutSemaphoreClass, kTimeoutSemaphoreFixedWords);
    world.SetFixedWords(kAbstractTCPStreamClass, abstract_tcp_stream_fields::kFixedWords);
    world.SetFixedWords(kTCPStreamClass, tcp_stream_fields::kWords);
    gCurrentCluster = world.NewCluster();
    iCannotSetAttribute = world.classes.World().NewObject(ClassNumber(600), 8);
    // The switch and the IP layer's class are globals that outlive a fixture. They are cleared
    // here and again in the destructor, so no test starts with what another one left.
    iIPSwitch = nilObject;
    ipSetTCPStreamClass(0);
    // Made as lists are, by the class's New.
    selector = RAMReference(uint32_t(ClassMethod(kTCPStreamSelectorClass, kNewClassOperation, Arguments(nullptr))));
  }
  ~TCPStreamSelectorTest() override {
    ipSetTCPStreamClass(0);
    iIPSwitch = nilObject;
  }

  uint32_t Send(OperationNumber operation, uint32_t argument = 0) {
    return uint32_t(ObjectMethod(selector.Value(), operation, Arguments(argument)));
  }
  // Reads the list through its own operations. Positions run from 1 to the count, so an empty list
  // gives an empty vector.
  std::vector<uint32_t> Classes() {
    std::vector<uint32_t> classes;
    for (uint32_t i = 1, n = Send(kCountOperation); i <= n; ++i) classes.push_back(Send(kClassNumberAtOperation, i));
    return classes;
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference selector;
};

TEST_F(TCPStreamSelectorTest, AnEmptyListGetsTheTCPStreamWhichBecomesPreferredAndTheIPLayers) {
  // Nothing is preferred until the list has been made valid and stabilized; 0 stands for no class.
  EXPECT_EQ(Send(sop::kPreferredTCPStreamClass), 0u);
  // The simulator offers the host's TCP stream after the system's.
  std::vector<uint32_t> valid = {kTCPStreamClass.Value()};
  if constexpr (kSimulatorBuild) valid.push_back(1263);
  Send(OperationNumber(operation_MakeValid));
  EXPECT_EQ(Classes(), valid);
  Send(OperationNumber(operation_MakeValid));  // valid already: unchanged
  EXPECT_EQ(Classes(), valid);
  // Stabilizing is the step that chooses. The selector's preference and the IP layer's class are
  // separate state, so both are checked.
  Send(OperationNumber(operation_Stabilize));
  EXPECT_EQ(Send(sop::kPreferredTCPStreamClass), kTCPStreamClass.Value());
  EXPECT_EQ(ipTCPStreamClass(), kTCPStreamClass.Value());
  // A class chosen before stays chosen.
  Send(kAddClassNumberLastOperation, kAbstractTCPStreamClass.Value());
  // The class had to be added first, since choosing one that is not in the list is ignored.
  Send(sop::kSetPreferredTCPStreamClass, kAbstractTCPStreamClass.Value());
  // Only the IP layer's copy is cleared. The selector still holds its choice, which reinitializing
  // must hand over again without falling back to the first class in the list.
  ipSetTCPStreamClass(0);  // as a boot leaves it
  Send(OperationNumber(operation_Reinitialize));
  EXPECT_EQ(Send(sop::kPreferredTCPStreamClass), kAbstractTCPStreamClass.Value());
  EXPECT_EQ(ipTCPStreamClass(), kAbstractTCPStreamClass.Value());
}

TEST_F(TCPStreamSelectorTest, ChangesAreRefusedWhileTheSwitchIsEnabledAndIgnoredForOtherClasses) {
  Send(OperationNumber(operation_MakeValid));
  Send(OperationNumber(operation_Stabilize));
  Send(kAddClassNumberLastOperation, kAbstractTCPStreamClass.Value());
  const uint32_t tcp = kTCPStreamClass.Value();
  const uint32_t abstract = kAbstractTCPStreamClass.Value();
  // The rows share one selector, so their order matters: each starts from the preference the row
  // before left. It stays tcp through the first two, becomes abstract in the third, and the
  // refused fourth leaves it abstract.
  const struct {
    const char* what;
    bool enabled;
    uint32_t chosen;
    bool fails;
    uint32_t preferred;
  } cases[] = {
      {"a class not in the list", false, kIPSwitchClass.Value(), false, tcp},
      {"while the switch is enabled", true, abstract, true, tcp},
      {"a listed class", false, abstract, false, abstract},
      {"back, enabled", true, tcp, true, abstract},
  };
  iIPSwitch = Object_NewTransient(kIPSwitchClass, 0);
  for (const auto& c : cases) {
    // The switch is enabled while it has a daemon.
    WriteWordField(iIPSwitch, ip_switch_fields::kDaemon, c.enabled ? selector.Value() : nilObject.Value());
    // Try returns what was raised, or nil, so a refusal does not end the loop.
    const RAMReference failure = Try([&] { Send(sop::kSetPreferredTCPStreamClass, c.chosen); });
    // An ignored change and a refused one both leave the preference alone; only the exception
    // tells them apart.
    EXPECT_EQ(failure, c.fails ? iCannotSetAttribute : nilObject) << c.what;
    EXPECT_EQ(Send(sop::kPreferredTCPStreamClass), c.preferred) << c.what;
    EXPECT_EQ(ipTCPStreamClass(), c.preferred) << c.what;
  }
  // The last row leaves the switch enabled, so its daemon is cleared before teardown.
  WriteWordField(iIPSwitch, ip_switch_fields::kDaemon, nilObject.Value());
}

TEST_F(TCPStreamSelectorTest, NewStreamsAreOfThePreferredClassWithTheirParameters) {
  Send(OperationNumber(operation_MakeValid));
  Send(OperationNumber(operation_Stabilize));
  NewTCPStreamParameters parameters{1025, 0x0A000202, 110};
  const RAMReference stream(
      uint32_t(ObjectMethod(selector.Value(), sop::kNewPreferredTCPStream, Arguments(HostWord(&parameters)))));
  // Asserted, because the calls below need an object to go to.
  ASSERT_TRUE(Object_HasObject(stream.Value()));
  EXPECT_TRUE(Object_Implements(stream, kTCPStreamClass));
  EXPECT_EQ(ObjectMethod(stream.Value(), OperationNumber(operation_RemoteIPAddress)), 0x0A000202u);
  EXPECT_EQ(ObjectMethod(stream.Value(), OperationNumber(operation_RemotePort)), 110u);
  EXPECT_EQ(ObjectMethod(stream.Value(), OperationNumber(operation_LocalPort)), 1025u);
  // Only the low byte of the answer is compared; a new stream is not yet connected.
  EXPECT_EQ(ObjectMethod(stream.Value(), OperationNumber(operation_Connected)) & 0xFF, 0u);
}

}  // namespace
