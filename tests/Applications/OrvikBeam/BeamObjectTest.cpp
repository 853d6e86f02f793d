// The beam object's work against the scripted peer: made ready with an
// owner it opens the stack with the discovery information (hint 0x02 and
// the owner's name) and runs the two framers; a discovery lists the
// beamers that answered by the names after their hint bytes; the desk's
// StopListener, StartListener and Enabled reach it once it is made, and
// turning beaming off or a low battery stops the framers.
#include "Applications/OrvikBeam/BeamObject.h"

#include <gtest/gtest.h>

#include "Applications/OrvikBeam/IRDaemonWorld.h"

namespace {

using namespace ir_daemon_world;
using orvik_beam::OnlineUser;

class BeamObjectTest : public IRDaemonWorld {
 protected:
  BeamObjectTest() {
    DefineBeamClasses();
    InitializeBeam();
    IROrvikBeamActor_Create();
    RunNextFromHost();
  }
  // Runs the scenario in an actor of its own beside the beam object's
  // framers; the stack is closed at its end and the framers stopped.
  void Scenario(std::function<void()> body) {
    NewActor([this, body] {
      body();
      orvik_beam::CloseIR();
    });
    RunNextFromHost();
  }
};

TEST_F(BeamObjectTest, MadeReadyWithAnOwnerItOpensTheStackAndADiscoveryListsTheBeamersByName) {
  gOwner = u"Ann";
  // Two peers answer, one with two hint bytes before its name.
  answer = [&](const Bytes& frame) {
    if (frame.size() != 14) return;
    if (frame[12] == 1) SendFrame(Fixture("peer-xid-answer").With(0));
    if (frame[12] == 2) {
      Bytes reply = Fixture("peer-xid-answer").With(0);
      reply[6] = 0xD5;
      reply[12] = 2;
      reply.resize(14);
      reply.insert(reply.end(), {0x82, 0x04, 0x00, 'B', 'o', 'b'});
      SendFrame(reply);
    }
  };
  Bytes info;
  bool running = false, enabled = false;
  std::vector<OnlineUser> users;
  Scenario([&] {
    orvik_beam::MakeReadyToCommunicate();
    const StationView st = Station();
    for (uint32_t i = 0; i < st.InfoLen(); ++i) info.push_back(Board::Load8(st.Info() + i));
    running = orvik_beam::ListenerRunning();
    enabled = OrvikBeam_Enabled();
    orvik_beam::UpdateOnlineUsers();
    DelayMilliseconds(1000);
    users = orvik_beam::OnlineUsers();
  });
  EXPECT_EQ(Hex(info), "02 00 41 6E 6E ");
  EXPECT_TRUE(running);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(users, (std::vector<OnlineUser>{{u"Far", 0xA1B2C3D4}, {u"Bob", 0xA1B2C3D5}}));
  EXPECT_FALSE(orvik_beam::Discovering());
  EXPECT_FALSE(orvik_beam::ListenerRunning());
  EXPECT_TRUE(Station().IsNil());
}

TEST_F(BeamObjectTest, TheDesksCallsReachTheBeamObjectAndTurningItOffStopsTheFramers) {
  struct Row {
    const char* name;
    std::function<void()> act;
    bool running, enabled;
  };
  const std::vector<Row> rows = {
      {"the desk stops the listener", [] { OrvikBeam_StopListener(); }, false, true},
      {"and starts it again", [] {
         OrvikBeam_StopListener();
         OrvikBeam_StartListener();
       }, true, true},
      {"beaming turned off", [] { orvik_beam::SetEnabled(false); }, false, false},
      {"a low battery", [] { orvik_beam::MainBatteryIsLow(); }, false, false},
      {"and a good one again", [] {
         orvik_beam::MainBatteryIsLow();
         orvik_beam::MainBatteryIsGood();
       }, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    bool running = !row.running, enabled = !row.enabled, framersThere = !row.running;
    Scenario([&] {
      orvik_beam::MakeReadyToCommunicate();
      row.act();
      running = orvik_beam::ListenerRunning();
      enabled = OrvikBeam_Enabled();
      DelayMilliseconds(10);
      framersThere = !Station().IsNil() && running;
    });
    EXPECT_EQ(running, row.running);
    EXPECT_EQ(enabled, row.enabled);
    EXPECT_EQ(framersThere, row.running);
    // The stand-in was not asked.
    EXPECT_EQ(OrvikBeamStandIn::StopCount(), 0u);
    EXPECT_EQ(OrvikBeamStandIn::StartCount(), 0u);
    orvik_beam::Forget();
  }
}

TEST_F(BeamObjectTest, WithoutAnOwnerTheStackStaysClosed) {
  gOwner = u"";
  Scenario([&] { orvik_beam::MakeReadyToCommunicate(); });
  EXPECT_TRUE(Station().IsNil());
  EXPECT_FALSE(orvik_beam::IROpen());
  EXPECT_FALSE(orvik_beam::ListenerRunning());
}

}  // namespace
