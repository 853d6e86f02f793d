// The infrared daemon and the actors on it, as the system defines their
// classes: message passing between actors (synchronous sends waiting for
// their own acknowledgement), the daemon's tables and their limits, its
// sleep and doze holds, discovery results handed to every registered
// actor, the power-off take-down, and the information access server
// answering a scripted peer through the daemon, byte for byte.
#include "Applications/OrvikBeam/IRDaemonWorld.h"

#include <algorithm>

namespace {

using namespace ir_daemon_world;
using irlmp::LsapView;
using namespace ir_msg;

class IRDaemonTest : public IRDaemonWorld {};

TEST_F(IRDaemonTest, ASynchronousSendWaitsForItsOwnMessagesAcknowledgement) {
  // Two activities send synchronously in the daemon's name at once; the
  // later one is acknowledged first. Each must wake on its own message.
  InitializeBeam();
  const RAMReference slow = NewIRActor(kNoSap, [](RAMReference self) {
    const IRMsgView m = IRActor_GetMessage(self);
    DelayMilliseconds(100);
    gLog.push_back("slow acknowledges");
    AcknowledgeMessage(m);
    AcknowledgeMessage(m);  // a second time: nothing more
    DestroyMessage(m);
  });
  const RAMReference quick = NewIRActor(kNoSap, [](RAMReference self) {
    const IRMsgView m = IRActor_GetMessage(self);
    gLog.push_back("quick acknowledges");
    AcknowledgeMessage(m);
    DestroyMessage(m);
  });
  const RAMReference dropper = NewIRActor(kNoSap, [](RAMReference self) {
    DestroyMessage(IRActor_GetMessage(self));  // never acknowledged
  });
  for (const auto& [to, name] : {std::pair{slow, "to slow"}, std::pair{quick, "to quick"}, std::pair{dropper, "dropped"}}) {
    NewActor([to, name] {
      const IRMsgView m = NewMessage();
      m.Fill(iIRDaemonActor, to, data, indication);
      SendSynchronousMessage(m);
      gLog.push_back(std::string(name) + " done");
    });
  }
  RunNextFromHost();
  // The slow receiver's sender wakes only on its own acknowledgement, last;
  // the others in whichever order the scheduler ran them.
  ASSERT_EQ(gLog.size(), 5u);
  std::vector<std::string> firstThree(gLog.begin(), gLog.begin() + 3);
  std::sort(firstThree.begin(), firstThree.end());
  EXPECT_EQ(firstThree, (std::vector<std::string>{"dropped done", "quick acknowledges", "to quick done"}));
  EXPECT_EQ(gLog[3], "slow acknowledges");
  EXPECT_EQ(gLog[4], "to slow done");
}

TEST_F(IRDaemonTest, TheTablesKeepTheirLimitsAndTheHoldsFollowTheConnections) {
  InitializeBeam();
  RunNextFromHost();
  InitializeBeam();  // once only
  EXPECT_EQ(IRDaemon_RegisteredActors(), 0u);
  // A 17th actor is ignored.
  std::vector<RAMReference> actors;
  for (uint8_t i = 0; i < 17; ++i) actors.push_back(Recorder(uint8_t(0x20 + i), "a"));
  RunNextFromHost();
  EXPECT_EQ(IRDaemon_RegisteredActors(), 16u);
  EXPECT_EQ(IRDaemon_ActorGetListenerForSap(0x20), actors[0]);
  EXPECT_TRUE(IRDaemon_ActorGetListenerForSap(0x30).IsNil());  // the 17th
  IRDaemon_ActorRemove(actors[0]);
  EXPECT_EQ(IRDaemon_ActorGetListenerForSap(0x21), actors[1]);
  EXPECT_EQ(IRDaemon_RegisteredActors(), 15u);

  // A 33rd LSAP connection is refused; sleep and doze are held exactly
  // while an entry exists.
  EXPECT_EQ(SleepCount(), 0);
  std::vector<Address> records;
  for (uint32_t i = 0; i < 33; ++i) records.push_back(NewLockedBuffer(LsapView::size));
  for (uint32_t i = 0; i < 32; ++i) {
    EXPECT_EQ(IRDaemon_LsapAdd(LsapView(records[i]), actors[1]), int32_t(i));
    EXPECT_EQ(SleepCount(), 1);
    EXPECT_EQ(DozeCount(), 1);
  }
  EXPECT_EQ(IRDaemon_LsapAdd(LsapView(records[32]), actors[1]), -1);
  EXPECT_EQ(ObjectMethod(Daemon().Value(), ir_daemon_operations::kActive) & 0xFF, 1u);
  for (uint32_t i = 0; i < 32; ++i) IRDaemon_LsapRemove(int32_t(i));
  EXPECT_EQ(SleepCount(), 0);
  EXPECT_EQ(DozeCount(), 0);
  EXPECT_EQ(ObjectMethod(Daemon().Value(), ir_daemon_operations::kActive) & 0xFF, 0u);
  // A removed entry matches nothing; indexes outside the table name none.
  EXPECT_EQ(IRDaemon_LsapGetIndexForCon(LsapView(records[3])), -1);
  for (const int32_t index : {-1, 3, 32})
    EXPECT_TRUE(IRDaemon_LsapGetConForIndex(index).IsNil()) << index;
  EXPECT_EQ(IRDaemon_LsapAdd(LsapView(records[5]), actors[1]), 0);  // the first free entry
  EXPECT_EQ(SleepCount(), 1);
  IRDaemon_LsapRemove(0);
  IRDaemon_LsapRemove(0);  // twice: no second release
  EXPECT_EQ(SleepCount(), 0);
  EXPECT_EQ(DozeCount(), 0);
  for (const Address r : records) DestroyLockedBuffer(r);
}

TEST_F(IRDaemonTest, RequestsForAnIndexNotInUseDoNothingAndADataRequestsBufferIsFreed) {
  InitializeBeam();
  Open();
  const RAMReference client = Recorder(0x21, "client");
  RunNextFromHost();
  for (const int32_t index : {-1, 0, 31, 32}) {
    EXPECT_EQ(int32_t(uint32_t(ObjectMethod(Daemon().Value(), ir_daemon_operations::kMru, Arguments(uint32_t(index))))), -1);
    EXPECT_EQ(int32_t(uint32_t(ObjectMethod(Daemon().Value(), ir_daemon_operations::kMtu, Arguments(uint32_t(index))))), -1);
  }
  const uint8_t bytes[200] = {1, 2, 3};
  const Address buffer = IRDataBuffer(bytes, sizeof bytes);
  NewActor([&] {
    Request(client, data, 7, buffer, 200);
    Request(client, disconnect, 7);
    Request(client, status, -1);
  });
  RunNextFromHost();
  // The buffer went back to the heap: the next one of its size is it.
  const Address again = NewLockedBuffer(200);
  EXPECT_EQ(again, buffer);
  DestroyLockedBuffer(again);
  EXPECT_TRUE(gLog.empty());
  EXPECT_TRUE(peer.frames.empty());
}

TEST_F(IRDaemonTest, ADiscoveryGivesEveryActorEachDeviceThenTheEnd) {
  InitializeBeam();
  Open();
  Recorder(0x21, "a");
  Recorder(0x22, "b");
  // Three peers answer in slots 1, 2 and 3.
  answer = [&](const Bytes& frame) {
    if (frame.size() != 14 || frame[12] < 1 || frame[12] > 3) return;
    Bytes reply = Fixture("peer-xid-answer").With(0);
    reply[6] = uint8_t(0xD0 + frame[12]);
    reply[12] = frame[12];
    SendFrame(reply);
  };
  int32_t heldDuring = -1;
  Drive([&] {
    const IRMsgView m = NewMessage();
    m.Fill(RAMReference(), iIRDaemonActor, tdiscover, request);
    m.Set(IRMsgView::discover_slots, 6u);
    SendMessage(m);
    DelayMilliseconds(200);
    heldDuring = SleepCount();
    DelayMilliseconds(1000);
  });
  EXPECT_EQ(heldDuring, 1);
  EXPECT_EQ(SleepCount(), 0);
  EXPECT_EQ(DozeCount(), 0);
  EXPECT_EQ(IRDaemon_Devices(), 3u);
  // Type 9 (tdiscover), form 3 (confirm); the name information is 5 bytes.
  const std::vector<std::string> each = {"9/3 idx 0 len 5", "9/3 idx 0 len 5", "9/3 idx 0 len 5", "9/3 idx 0 len -1"};
  std::vector<std::string> a, b;
  for (const std::string& line : gLog) (line[0] == 'a' ? a : b).push_back(line.substr(2));
  EXPECT_EQ(a, each);
  EXPECT_EQ(b, each);
}

TEST_F(IRDaemonTest, TheInformationAccessServerAnswersThroughTheDaemon) {
  struct Row {
    const char* name;
    std::u16string owner;
    std::vector<Bytes> queries;
    std::vector<std::string> answers;
  };
  const Bytes whole = GetValueByClass("Device", "IrLMPSupport");
  Bytes first = {0x04};  // without the last bit
  first.insert(first.end(), whole.begin() + 1, whole.begin() + 6);
  Bytes second = {0x84};
  second.insert(second.end(), whole.begin() + 6, whole.end());
  const std::vector<Row> rows = {
      {"DeviceName", u"Ann", {GetValueByClass("Device", "DeviceName")}, {"84 00 00 01 00 00 03 00 03 41 6E 6E "}},
      {"wide DeviceName", u"\u20ACx", {GetValueByClass("Device", "DeviceName")},
       {"84 00 00 01 00 00 03 FF 04 20 AC 00 78 "}},
      {"split query", u"Ann", {first, second}, {"44 ", "84 00 00 01 00 01 02 00 03 01 00 00 "}},
      {"another class", u"Ann", {GetValueByClass("device", "DeviceName")}, {"84 01 "}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    gOwner = row.owner;
    received.clear();
    peerVr = peerVs = 0;
    if (iIRDaemonActor.IsNil()) {
      InitializeBeam();
      IRIASActor_Create();  // the daemon exists: only the server is made
    }
    Open();
    TakeInOrder();
    bool activeWhileConnected = false;
    Drive([&] {
      Connect();
      activeWhileConnected = IRDaemonActor_Active(Daemon());
      for (const Bytes& q : row.queries) Query(q);
    });
    EXPECT_TRUE(activeWhileConnected);
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(Hex(received[0]), "90 00 81 ");  // the connect confirm
    EXPECT_EQ(Answers(), row.answers);
    // The link went with the station: the connection's end came up.
    EXPECT_EQ(IRDaemon_RegisteredLsaps(), 0u);
    WriteWordField(Daemon(), ir_daemon_fields::kStation, 0);
  }
}

TEST_F(IRDaemonTest, PowerOffAsksFirstThenClosesEveryConnectionWithItsReason) {
  InitializeBeam();
  Open();
  Recorder(0, "rec");  // takes LSAP 0's connect indication and leaves it pending
  SetBeamOffConfirmation([](RAMReference daemon) {
    ++gConfirmations;
    IRDaemonActor_ReleasePowerAndSleep(daemon);  // the user confirms
  });
  bool idleAnswer = true, connectedAnswer = true;
  uint32_t confirmationsWhileIdle = 0;
  // The daemon closes the station itself.
  DriveOwnStation([&] {
    idleAnswer = IRDaemonActor_CanSleep(Daemon(), true);
    confirmationsWhileIdle = gConfirmations;
    Connect();
    connectedAnswer = IRDaemonActor_CanSleep(Daemon(), true);
  });
  EXPECT_FALSE(idleAnswer);
  EXPECT_EQ(confirmationsWhileIdle, 0u);
  EXPECT_FALSE(connectedAnswer);
  EXPECT_EQ(gConfirmations, 1u);
  EXPECT_EQ(IRDaemon_RegisteredLsaps(), 0u);
  EXPECT_TRUE(IRDaemon_Station(Daemon()).IsNil());
  EXPECT_TRUE(Station().IsNil());
  EXPECT_FALSE(OrvikBeamStandIn::Enabled());
  EXPECT_EQ(SleepCount(), 0);
  // Type 2 (tconnect) indication, 3 (disconnect) indication with rPowerOff,
  // 11 (state_reset) as the stack closes.
  EXPECT_EQ(gLog, (std::vector<std::string>{"rec 2/1 idx 0 len 0", "rec 3/1 idx 0 len 0 reason 11",
                                            "rec 11/0 idx 0 len 0"}));
}

}  // namespace
