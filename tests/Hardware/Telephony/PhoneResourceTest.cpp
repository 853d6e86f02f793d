// The telephone's shared resources and their line events, over the hardware
// servers' world: a resource class that counts its hardware's hand-overs,
// a client class that records what it is told (suspended, resumed, each
// line event with its source) and answers each event with the word it
// holds, and an event source that mixes in HasPhoneEvents.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "TelephonyClasses.h"
#include "Hardware/Telephony/HasPhoneEvents.h"
#include "Hardware/Telephony/PhoneEventClient.h"
#include "Hardware/Telephony/PhoneResource.h"
#include "Hardware/Telephony/TelephonyRoutines.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"

namespace {

using namespace server_world;
namespace rop = phone_resource_operations;
namespace eop = phone_event_operations;

inline constexpr ClassNumber kTestResourceClass{2264};
inline constexpr ClassNumber kTestClientClass{2265};
inline constexpr ClassNumber kTestSourceClass{2266};
inline constexpr CodeWord kTestFirst = SystemCode(35680);  // to 35689

struct Call {
  std::string what;
  uint32_t self = 0;
  uint32_t about = 0;
  bool operator==(const Call&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Call& c) { return out << c.what << "(" << c.self << ", " << c.about << ")"; }
std::vector<Call> gCalls;

// Records the call, and answers the word the client holds.
template <int Index>
ArgumentWord Record(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  static constexpr const char* kNames[] = {"Suspend", "Resume", "Ring", "Connect", "Hookswitch", "Audio", "EndCallerID"};
  gCalls.push_back({kNames[Index], uint32_t(self), uint32_t(a.words[0])});
  return Index < 2 ? 0 : ReadWordField(RAMReference(uint32_t(self)), 0);
}

class PhoneResourceTest : public ::testing::Test, public ServerWorld {
 protected:
  PhoneResourceTest() {
    InstallTelephonyRoutines();
    gCalls.clear();
    iPhoneResourceInUse = nilObject;
    telephony_classes::DefineResourceClasses(world);
    // The test resource counts its hardware's hand-overs.
    NativeCodeTable::RegisterSystemRoutine(kTestFirst + 7, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gCalls.push_back({"InitHardware", uint32_t(self), 0});
      return 1;
    });
    NativeCodeTable::RegisterSystemRoutine(kTestFirst + 8, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gCalls.push_back({"ReleaseHardware", uint32_t(self), 0});
      return 0;
    });
    world.classes.DefineClass(kTestResourceClass,
                              {.precedence = {2264, 680, 211, 1},
                               .operations = Sorted({NativeEntry(rop::kInitResourceHardware.Value(), kTestFirst + 7),
                                                     NativeEntry(rop::kReleaseResourceHardware.Value(), kTestFirst + 8)})});
    world.SetFixedWords(kTestResourceClass, phone_resource_fields::kFixedWords);

    const NativeRoutine records[] = {&Record<0>, &Record<1>, &Record<2>, &Record<3>, &Record<4>, &Record<5>, &Record<6>};
    const OperationNumber recorded[] = {rop::kSuspendClient,    rop::kResumeClient, eop::kRingAction, eop::kConnectAction,
                                        eop::kHookswitchAction, eop::kAudioAction,  eop::kEndCallerID};
    std::vector<MethodEntry> testClient;
    for (uint32_t i = 0; i < 7; ++i) {
      NativeCodeTable::RegisterSystemRoutine(kTestFirst + i, records[i]);
      testClient.push_back(NativeEntry(recorded[i].Value(), kTestFirst + i));
    }
    world.classes.DefineClass(kTestClientClass, {.precedence = {2265, 681, 1}, .operations = Sorted(testClient)});
    world.SetFixedWords(kTestClientClass, 1);

    // The source's first word is a word of its own, its second the mixin's
    // field, so that a read at the wrong offset shows.
    world.classes.DefineClass(kTestSourceClass,
                              {.precedence = {2266, 682, 1}, .mixinOffsets = {{kHasPhoneEventsClass, 4}}});
    world.SetFixedWords(kTestSourceClass, 2);
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    resource = Object_NewTransient(kTestResourceClass, kNoInitParameters);
    source = Object_NewTransient(kTestSourceClass, kNoInitParameters);
    for (RAMReference& c : clients) c = NewClient(0);
  }
  ~PhoneResourceTest() override { iPhoneResourceInUse = nilObject; }

  RAMReference NewClient(uint32_t answer) {
    const RAMReference client = Object_NewTransient(kTestClientClass, kNoInitParameters);
    WriteWordField(client, 0, answer);
    return client;
  }

  // nil when the request went through, else the failure.
  RAMReference Allocate(RAMReference client, uint32_t priority) {
    return Try([&] { ObjectMethod(resource.Value(), rop::kAllocateResource, Arguments(client.Value(), priority)); });
  }
  void Deallocate(RAMReference client) {
    ObjectMethod(resource.Value(), rop::kDeallocateResource, Arguments(client.Value()));
  }
  RAMReference ResetPriority(RAMReference client, uint32_t priority, bool failIfNotAllocated) {
    return Try([&] {
      ObjectMethod(resource.Value(), rop::kResetAllocationPriority,
                   Arguments(client.Value(), priority, failIfNotAllocated ? 1u : 0u));
    });
  }
  bool Holds(RAMReference client) {
    return (ObjectMethod(resource.Value(), rop::kClientAllocated, Arguments(client.Value())) & 0xFF) != 0;
  }
  uint32_t SuspendedAt(RAMReference client) {
    return uint32_t(ObjectMethod(resource.Value(), rop::kClientSuspended, Arguments(client.Value())));
  }
  uint32_t HolderPriority() { return ReadHalfwordField(resource, phone_resource_fields::kClientPriority); }
  RAMReference SuspendedList() { return ReadReferenceField(resource, phone_resource_fields::kSuspendedList); }
  // The calls the clients saw, without the hardware's.
  std::vector<Call> ClientCalls() {
    std::vector<Call> seen;
    for (const Call& c : gCalls)
      if (c.what != "InitHardware" && c.what != "ReleaseHardware") seen.push_back(c);
    return seen;
  }
  uint32_t HardwareCalls(const std::string& what) {
    uint32_t n = 0;
    for (const Call& c : gCalls) n += c.what == what ? 1 : 0;
    return n;
  }

  void AddClient(RAMReference client, bool atFront) {
    ObjectMethod(source.Value(), eop::kAddEventClient, Arguments(client.Value(), atFront ? 1u : 0u));
  }
  uint32_t Trigger(OperationNumber trigger) { return uint32_t(ObjectMethod(source.Value(), trigger)); }
  RAMReference EventClientsField() {
    return RAMReference(ReadWordField(source, 4));
  }

  RAMReference resource;
  RAMReference source;
  std::array<RAMReference, 3> clients;
};

TEST_F(PhoneResourceTest, ARequestTakesTheResourceOnlyWithAStrictlyHigherPriority) {
  struct Case {
    const char* what;
    uint32_t holderPriority;
    bool holderAsks;
    uint32_t requestPriority;
    bool taken;
  };
  const Case cases[] = {
      {"the holder again, higher", 2, true, 5, false},
      {"the holder again, equal", 2, true, 2, false},
      {"another, equal", 2, false, 2, false},
      {"another, lower", 3, false, 2, false},
      {"another, higher", 2, false, 3, true},
      {"another, the highest over 0", 0, false, 0xFFFF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObjectMethod(resource.Value(), rop::kResetResource);
    const RAMReference holder = clients[0];
    const RAMReference requester = c.holderAsks ? holder : clients[1];
    ASSERT_TRUE(Allocate(holder, c.holderPriority).IsNil());
    gCalls.clear();
    const RAMReference failure = Allocate(requester, c.requestPriority);
    if (!c.taken) {
      EXPECT_EQ(failure, iPhoneResourceInUse);
      EXPECT_FALSE(iPhoneResourceInUse.IsNil());
      EXPECT_TRUE(Holds(holder));
      EXPECT_EQ(HolderPriority(), c.holderPriority);
      EXPECT_EQ(ClientCalls(), std::vector<Call>{}) << "nobody is suspended";
      continue;
    }
    ASSERT_TRUE(failure.IsNil());
    EXPECT_TRUE(Holds(requester));
    EXPECT_EQ(HolderPriority(), c.requestPriority);
    EXPECT_EQ(SuspendedAt(holder), 1u);
    EXPECT_EQ(ClientCalls(), (std::vector<Call>{{"Suspend", holder.Value(), resource.Value()}}))
        << "the holder is told which resource it lost";
    EXPECT_EQ(HardwareCalls("InitHardware"), 0u) << "the hardware stays with the resource";
    // A suspended client cannot ask again, however high.
    EXPECT_EQ(Allocate(holder, 0xFFFF), iPhoneResourceInUse);
    gCalls.clear();
    Deallocate(requester);
    EXPECT_TRUE(Holds(holder)) << "the suspended holder comes back";
    EXPECT_EQ(HolderPriority(), c.holderPriority);
    EXPECT_EQ(SuspendedAt(holder), 0u);
    EXPECT_EQ(ClientCalls(), (std::vector<Call>{{"Resume", holder.Value(), resource.Value()}}));
    EXPECT_EQ(HardwareCalls("ReleaseHardware"), 0u);
  }
}

TEST_F(PhoneResourceTest, TheHardwareIsTakenByTheFirstHolderAndReleasedWhenNobodyHoldsIt) {
  ASSERT_TRUE(Allocate(clients[0], 1).IsNil());
  ASSERT_TRUE(Allocate(clients[1], 2).IsNil());
  EXPECT_EQ(HardwareCalls("InitHardware"), 1u);
  Deallocate(clients[0]);  // a suspended client leaves the list, nobody is resumed
  EXPECT_EQ(SuspendedAt(clients[0]), 0u);
  EXPECT_TRUE(Holds(clients[1]));
  EXPECT_EQ(HardwareCalls("ReleaseHardware"), 0u);
  Deallocate(clients[2]);  // nobody's release does nothing to the holder
  EXPECT_TRUE(Holds(clients[1]));
  EXPECT_EQ(HardwareCalls("ReleaseHardware"), 0u);
  Deallocate(clients[1]);
  EXPECT_FALSE(Holds(clients[1]));
  EXPECT_EQ(HolderPriority(), 0u);
  EXPECT_TRUE(ReadReferenceField(resource, phone_resource_fields::kClient).IsNil());
  EXPECT_EQ(HardwareCalls("ReleaseHardware"), 1u);
  EXPECT_EQ(ClientCalls(), (std::vector<Call>{{"Suspend", clients[0].Value(), resource.Value()}}));
}

TEST_F(PhoneResourceTest, OfTwoSuspendedClientsOfEqualPriorityTheOneSuspendedFirstComesBack) {
  const auto [a, b, c] = clients;
  ASSERT_TRUE(Allocate(a, 5).IsNil());
  ASSERT_TRUE(Allocate(b, 6).IsNil());
  ASSERT_TRUE(ResetPriority(b, 5, true).IsNil()) << "the holder's own priority can go down";
  EXPECT_EQ(HolderPriority(), 5u);
  ASSERT_TRUE(Allocate(c, 7).IsNil());
  ASSERT_EQ(SuspendedAt(a), 1u);
  ASSERT_EQ(SuspendedAt(b), 2u);
  gCalls.clear();
  Deallocate(c);
  EXPECT_TRUE(Holds(a));
  EXPECT_EQ(SuspendedAt(b), 1u);
  Deallocate(a);
  EXPECT_TRUE(Holds(b));
  EXPECT_EQ(ClientCalls(), (std::vector<Call>{{"Resume", a.Value(), resource.Value()},
                                              {"Resume", b.Value(), resource.Value()}}));
}

TEST_F(PhoneResourceTest, ASuspendedClientRaisedAboveTheHolderChangesPlacesWithIt) {
  const auto [a, b, c] = clients;
  ASSERT_TRUE(Allocate(a, 1).IsNil());
  ASSERT_TRUE(Allocate(b, 2).IsNil());
  // A failing reset for a client that does not hold it, after the rewrite.
  EXPECT_EQ(ResetPriority(a, 2, true), iPhoneResourceInUse) << "equal is not above the holder";
  EXPECT_TRUE(Holds(b));
  gCalls.clear();
  ASSERT_TRUE(ResetPriority(a, 3, true).IsNil());
  EXPECT_TRUE(Holds(a));
  EXPECT_EQ(HolderPriority(), 3u);
  EXPECT_EQ(SuspendedAt(b), 1u);
  EXPECT_EQ(ClientCalls(), (std::vector<Call>{{"Resume", a.Value(), resource.Value()},
                                              {"Suspend", b.Value(), resource.Value()}}));
  EXPECT_EQ(ResetPriority(c, 9, true), iPhoneResourceInUse) << "a stranger is not given it";
  EXPECT_TRUE(ResetPriority(c, 9, false).IsNil());
  EXPECT_TRUE(Holds(a));
}

TEST_F(PhoneResourceTest, TheSuspendedListHoldsEightByteEntriesOfIdentityAndPriority) {
  ASSERT_TRUE(Allocate(clients[0], 0x1234).IsNil());
  ASSERT_TRUE(Allocate(clients[1], 0xFFFF).IsNil());
  const RAMReference list = SuspendedList();
  ASSERT_TRUE(Object_Implements(list, kDataListClass));
  EXPECT_EQ(ObjectMethod(list.Value(), kStrideOperation), 8u);
  ASSERT_EQ(list_calls::Count(list), 1u);
  std::array<uint8_t, 8> bytes{};
  ObjectMethod(list.Value(), kElementAtOperation, Arguments(1u, bytes.data()));
  const uint32_t id = Object_DirectID(clients[0]).Value();
  EXPECT_EQ(bytes, (std::array<uint8_t, 8>{uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id), 0x12,
                                           0x34, 0, 0}));
  // ResetResource forgets both.
  ObjectMethod(resource.Value(), rop::kResetResource);
  EXPECT_EQ(list_calls::Count(list), 0u);
  EXPECT_FALSE(Holds(clients[1]));
  EXPECT_TRUE(Allocate(clients[0], 0).IsNil()) << "a reset resource is free";
}

TEST_F(PhoneResourceTest, EachTriggerSendsItsOwnActionWithTheSourceAndStopsAtTheFirstAnswer) {
  const struct {
    OperationNumber trigger;
    const char* action;
  } triggers[] = {{eop::kTriggerRingAction, "Ring"},
                  {eop::kTriggerConnectAction, "Connect"},
                  {eop::kTriggerHookswitchAction, "Hookswitch"},
                  {eop::kTriggerAudioAction, "Audio"},
                  {eop::kTriggerEndCallerID, "EndCallerID"}};
  const RAMReference quiet = NewClient(0);
  const RAMReference stopper = NewClient(7);
  const RAMReference last = NewClient(0);
  for (const auto& t : triggers) {
    SCOPED_TRACE(t.action);
    EXPECT_EQ(Trigger(t.trigger), 0u) << "no client";
    // One client held in the field itself, as an indexical may hold it.
    WriteWordField(source, 4, stopper.Value());
    gCalls.clear();
    EXPECT_EQ(Trigger(t.trigger), 7u);
    EXPECT_EQ(gCalls, (std::vector<Call>{{t.action, stopper.Value(), source.Value()}}));
    // A list of three: the second answers 7, the third is not told.
    WriteWordField(source, 4, 0);
    for (RAMReference c : {quiet, stopper, last}) AddClient(c, false);
    gCalls.clear();
    EXPECT_EQ(Trigger(t.trigger), 7u);
    EXPECT_EQ(gCalls, (std::vector<Call>{{t.action, quiet.Value(), source.Value()},
                                         {t.action, stopper.Value(), source.Value()}}));
    ObjectMethod(source.Value(), eop::kRemoveEventClient, Arguments(stopper.Value()));
    gCalls.clear();
    EXPECT_EQ(Trigger(t.trigger), 0u);
    EXPECT_EQ(gCalls, (std::vector<Call>{{t.action, quiet.Value(), source.Value()},
                                         {t.action, last.Value(), source.Value()}}));
    WriteWordField(source, 4, 0);
  }
}

TEST_F(PhoneResourceTest, TheDefaultActionsAnswerZeroAndAnEventClientIsListedOnce) {
  // A plain event client does nothing and lets the walk go on.
  world.classes.DefineClass(ClassNumber(2267), {.precedence = {2267, 681, 1}});
  world.SetFixedWords(ClassNumber(2267), 0);
  const RAMReference plain = Object_NewTransient(ClassNumber(2267), kNoInitParameters);
  const auto [a, b, c] = clients;
  AddClient(plain, false);
  AddClient(a, false);
  AddClient(b, false);
  AddClient(plain, false);  // moved to the end, not listed twice
  AddClient(c, true);
  const RAMReference list = EventClientsField();
  ASSERT_TRUE(Object_Implements(list, kObjectListClass));
  std::vector<uint32_t> order;
  for (uint32_t i = 1; i <= list_calls::Count(list); ++i) order.push_back(list_calls::At(list, i).Value());
  EXPECT_EQ(order, (std::vector<uint32_t>{c.Value(), a.Value(), b.Value(), plain.Value()}));
  gCalls.clear();
  EXPECT_EQ(Trigger(eop::kTriggerHookswitchAction), 0u);
  EXPECT_EQ(gCalls.size(), 3u) << "the plain client is passed over silently";
  // The walk with the caller's own callback.
  struct Seen {
    std::vector<uint32_t> clients;
  } seen;
  const ObjectFunction note = [](RAMReference client, void* parameters) -> uint32_t {
    static_cast<Seen*>(parameters)->clients.push_back(client.Value());
    return 0;
  };
  EXPECT_EQ(ObjectMethod(source.Value(), eop::kEachEventClient, Arguments(note, static_cast<void*>(&seen))), 0u);
  EXPECT_EQ(seen.clients, order);
  // A single client in the field becomes the first of the list made for a second.
  const RAMReference other = Object_NewTransient(kTestSourceClass, kNoInitParameters);
  WriteWordField(other, 4, a.Value());
  ObjectMethod(other.Value(), eop::kAddEventClient, Arguments(b.Value(), 1u));
  const RAMReference made = RAMReference(ReadWordField(other, 4));
  ASSERT_TRUE(Object_Implements(made, kObjectListClass));
  EXPECT_EQ(list_calls::Count(made), 2u);
  EXPECT_EQ(list_calls::At(made, 1), b);
  EXPECT_EQ(list_calls::At(made, 2), a);
  EXPECT_EQ(ReadWordField(other, 0), 0u) << "the source's own word is left alone";
}

}  // namespace
