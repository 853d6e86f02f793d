// Opening and closing the connection, the handheld's link version and the
// wait for the handheld, over a pseudo-terminal.
#include "ProgramFixture.h"

#include "Platform/Host/HostSerialPort.h"
#include "desktop/Dockhand/ReceiveLoop.h"

namespace dockhand::test {
namespace {

namespace wire = testsupport::wire;

class ConnectionTest : public ProgramFixture {};

TEST_F(ConnectionTest, OpensThePortForTheLinkAndClosesIt) {
  ToggleConnection(*state);
  ASSERT_EQ(state->connectionState, kWaiting);
  EXPECT_EQ(state->stream.ModeText(), "COM1: baud=19200 parity=n data=8 stop=1 to=off");
  const Host::SerialLineSettings& line = state->stream.LineSettings();
  EXPECT_EQ(line.baud, 19200u);
  EXPECT_EQ(line.parity, 'N');
  EXPECT_EQ(line.dataBits, 8);
  EXPECT_EQ(line.stopTenths, 10);
  EXPECT_FALSE(line.softwareFlowControl);
  EXPECT_FALSE(line.ctsOutputFlow);
  EXPECT_FALSE(line.dsrOutputFlow);
  EXPECT_EQ(pty.LineSpeed(), 19200u);
  EXPECT_EQ(state->stream.CharacterTime(), 1u);
  EXPECT_EQ(state->stream.ReadPatience(), 1);
  EXPECT_EQ(state->stream.WritePatience(), -1);
  EXPECT_EQ(Trace(), "open " + pty.SlavePath() + "\nconfigure baud=19200 parity=N data=8 stop=1.0 xonxoff=off\n");
  EXPECT_EQ(shell.RunningTimer(kWaitTimer), kWaitMilliseconds);
  EXPECT_EQ(shell.EntryText(kConnectionEntry), "Close Connection");
  for (int port = 1; port <= 4; ++port) EXPECT_EQ(shell.EntryEnabled(port), false) << port;
  EXPECT_EQ(shell.Icons().back(), 112);

  ToggleConnection(*state);
  EXPECT_EQ(state->connectionState, kClosed);
  EXPECT_FALSE(state->receiveThread.joinable());
  EXPECT_EQ(Trace().substr(Trace().size() - 6), "close\n");
  EXPECT_EQ(handheld.Received(), "");  // never synchronised: no "Abrt"
  EXPECT_EQ(shell.EntryText(kConnectionEntry), "Open Connection");
  for (int port = 1; port <= 4; ++port) EXPECT_EQ(shell.EntryEnabled(port), true) << port;
  EXPECT_EQ(shell.EntryEnabled(kSendEntry), false);
  EXPECT_EQ(shell.Icons().back(), 110);
  EXPECT_TRUE(shell.Messages().empty());
}

// The connected icon is the user's cue to send: by then sending is offered.
TEST_F(ConnectionTest, OffersSendingBeforeItShowsTheConnection) {
  ASSERT_TRUE(Connect(2));
  ASSERT_TRUE(WaitForState(kConnected));
  ASSERT_TRUE(WaitUntil([&] { return shell.Icons().back() == 111; }, 5000));
  const std::vector<int> icons = shell.Icons();
  const std::vector<std::optional<bool>> drops = shell.DropsAtIcons();
  ASSERT_EQ(icons.size(), drops.size());
  for (size_t i = 0; i < icons.size(); ++i) {
    if (icons[i] != 111) continue;
    EXPECT_EQ(drops[i], true) << i;
  }
}

TEST_F(ConnectionTest, QuitsWhenThePortIsHeldElsewhere) {
  Host::SerialPort holder;
  ASSERT_TRUE(holder.Open(pty.SlavePath()));
  ToggleConnection(*state);
  EXPECT_EQ(state->connectionState, kClosed);
  EXPECT_TRUE(shell.QuitPosted());
  auto messages = shell.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            "The serial port of this PC does not support ZOZuri or is already in use by an other application. "
            "Please try to select a different serial port. (5)");
  EXPECT_EQ(messages[0].caption, "Dockhand Error:");
  EXPECT_EQ(shell.Beeps(), 1);
  EXPECT_FALSE(state->receiveThread.joinable());
}

// Without a chosen port a click opens nothing and starts no thread.
TEST_F(ConnectionTest, OpensNothingWithoutAPort) {
  state->chosenPort = 0;
  ToggleConnection(*state);
  EXPECT_EQ(state->connectionState, kClosed);
  EXPECT_FALSE(state->receiveThread.joinable());
  EXPECT_EQ(Trace(), "");
  EXPECT_FALSE(shell.QuitPosted());
}

// Version 0 is not supported; so is a "Cntd" whose payload holds no version,
// whatever an earlier command's payload held.
TEST_F(ConnectionTest, RefusesAHandheldWithoutALinkVersion) {
  EXPECT_TRUE(Connect(0));  // the two "Cntd" go out before the version is read
  ASSERT_TRUE(shell.WaitForMessages(1, 15000));
  EXPECT_EQ(shell.Messages()[0].text,
            "This version of ZoZuri does not support the OrvikTavel  ZoZuri currently attempting to connect. (3)");
  EXPECT_TRUE(WaitForState(kClosed));
  EXPECT_TRUE(handheld.WaitForRecords("Abrt", 1, 5000));

  ToggleConnection(*state);
  ASSERT_EQ(state->connectionState, kWaiting);
  handheld.SendRaw("QvRt");
  handheld.SendCommand("Flsh", wire::BigEndian32(7));
  handheld.SendCommand("Cntd");
  ASSERT_TRUE(shell.WaitForMessages(2, 15000));
  EXPECT_EQ(shell.Messages()[1].text, shell.Messages()[0].text);
  EXPECT_TRUE(WaitForState(kClosed));
}

// Without the handheld after 60 seconds the program asks whether to go on
// waiting: Cancel closes; Retry keeps waiting and the timer is not armed again.
TEST_F(ConnectionTest, AsksWhetherToKeepWaiting) {
  ToggleConnection(*state);
  shell.AnswerNext(MessageAnswer::Cancel);
  WaitTimerExpired(*state);
  auto messages = shell.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "In the past 60 seconds OrvikTavel did not connect do you want to keep waiting ?");
  EXPECT_EQ(messages[0].caption, "OrvikTavel TimeOut");
  EXPECT_EQ(messages[0].buttons, MessageButtons::RetryCancel);
  EXPECT_EQ(messages[0].icon, MessageIcon::Question);
  EXPECT_TRUE(messages[0].ownedByWindow);
  EXPECT_EQ(state->connectionState, kClosed);
  EXPECT_FALSE(state->receiveThread.joinable());
  WaitTimerExpired(*state);  // closed: nothing to ask
  EXPECT_EQ(shell.Messages().size(), 1u);

  ToggleConnection(*state);
  ASSERT_EQ(shell.RunningTimer(kWaitTimer), kWaitMilliseconds);
  shell.AnswerNext(MessageAnswer::Retry);
  WaitTimerExpired(*state);
  EXPECT_EQ(shell.Messages().size(), 2u);
  EXPECT_EQ(state->connectionState, kWaiting);
  EXPECT_EQ(shell.RunningTimer(kWaitTimer), std::nullopt);
  // Still waiting: a handheld that connects now is taken.
  EXPECT_TRUE(handheld.Connect(2, u"Owner"));
  EXPECT_TRUE(WaitForState(kConnected));
}

}  // namespace
}  // namespace dockhand::test
