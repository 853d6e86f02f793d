// The telephony half of the host modem connection against a scripted
// telephony layer: its line events come when the connection dispatches, on
// a clock of the layer's own that each dispatch moves on by its time, so the
// twenty-second wait for a line reply takes no real time. The fax mode's AT
// commands go to a pseudo-terminal whose master answers OK.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Host/HostRegistry.h"
#include "Platform/Host/HostTelephony.h"
#include "Platform/Host/TAPIConnection.h"
#include "TestSupport/PseudoTerminal.h"
#include "TestSupport/TempDir.h"

namespace {

using namespace Host;
using testsupport::PseudoTerminal;
using testsupport::TempDir;

// Stands in for the telephony layer so that a TAPIConnection can open lines, call and hang up
// without a modem. Calls that end in a reply queue it as an event, and the event reaches the
// connection only when it dispatches. The fixture hands the layer over to the connection and
// gathers its trace, and the tests compare the logged calls and the trace with what is expected.
// In the fax test the connection also talks over a pseudo-terminal to AnsweringModem, which runs
// on a thread of its own.
struct ScriptedTelephony final : TelephonyLayer {
  uint32_t devices = 1;
  bool repliesCome = true;
  uint32_t callState = kCallStateConnected;
  std::string portName;
  std::vector<std::string> calls;
  std::deque<LineEvent> events;
  uint64_t now = 0;
  int32_t nextRequest = 1;

  // The reply is queued before the caller knows its request number, but it is delivered only by a
  // later Dispatch, so the caller can note the number first. With repliesCome off the number is
  // still given out and no event follows.
  int32_t Request() {
    const int32_t request = nextRequest++;
    if (repliesCome) events.push_back({LineMessage::kReply, 0, request, 0});
    return request;
  }
  int32_t Initialize(const std::string&, uint32_t* count) override {
    *count = devices;
    return 0;
  }
  int32_t NegotiateVersion(uint32_t, uint32_t* version) override {
    *version = 0x10004;
    return 0;
  }
  int32_t DeviceCaps(uint32_t, std::string* name, bool* makesCalls) override {
    *name = "Scripted Modem";
    *makesCalls = true;
    return 0;
  }
  int32_t Open(uint32_t device) override { return calls.push_back("open " + std::to_string(device)), 0; }
  int32_t MakeCall(const std::string& number) override {
    calls.push_back("call " + number);
    return Request();
  }
  int32_t CallState(uint32_t* state) override {
    *state = callState;
    return 0;
  }
  int32_t Drop() override {
    calls.push_back("drop");
    return Request();
  }
  int32_t Deallocate() override { return calls.push_back("deallocate"), 0; }
  int32_t Close() override { return calls.push_back("close"), 0; }
  int32_t CallDevice(std::string* device) override {
    *device = portName;
    return 0;
  }
  int32_t PortName(std::string* port) override {
    *port = portName;
    return 0;
  }
  int32_t CallRate(uint32_t* rate) override {
    *rate = 9600;
    return 0;
  }
  int32_t Shutdown() override { return calls.push_back("shutdown"), 0; }
  void Dispatch(uint32_t waitMs, const std::function<void(const LineEvent&)>& handler) override {
    while (!events.empty()) {
      // The event is copied and removed before the handler runs, because the handler may queue
      // more events or dispatch again and must not meet the same one twice. Events it adds are
      // delivered in this same loop.
      const LineEvent event = events.front();
      events.pop_front();
      handler(event);
    }
    // The clock moves by the full wait even when events came, and nothing else moves it.
    now += waitMs;
  }
  uint64_t NowMs() override { return now; }
};

class TAPIConnectionTelephonyTest : public ::testing::Test {
 protected:
  TAPIConnectionTelephonyTest() {
    connection.SetTrace([this](const std::string& line) {
      // The mutex is not recursive, so Traced must not be called from within this callback.
      std::lock_guard<std::mutex> hold(lock);
      traced += line;
    });
    connection.SetRegistryFile(dir / "registry");
  }
  ScriptedTelephony& Scripted() {
    auto layer = std::make_unique<ScriptedTelephony>();
    // The reference is taken before the move, since the pointer is empty afterwards. The
    // connection then owns the layer, and the reference holds only as long as the connection keeps
    // it.
    ScriptedTelephony& scripted = *layer;
    connection.SetTelephony(std::move(layer));
    return scripted;
  }
  bool Traced(const std::string& text) {
    std::lock_guard<std::mutex> hold(lock);
    return traced.find(text) != std::string::npos;
  }

  // The trace outlives the connection, which traces its shut-down.
  TempDir dir;
  std::mutex lock;
  std::string traced;
  TAPIConnection connection;
};

TEST_F(TAPIConnectionTelephonyTest, WithoutTelephonyThePortNameComesFromTheRegistryOrTheWizard) {
  EXPECT_TRUE(connection.InitTelephony());
  EXPECT_EQ(connection.DeviceCount(), 0u);
  EXPECT_TRUE(Traced("[TAPIConnection]\tTapi did not initialize.\n"));
  EXPECT_FALSE(connection.OpenLine()) << "no line without telephony";
  int asked = 0;
  const auto wizard = [&](ModemPortChoice choice) {
    // The choice is copied because it is a parameter that is gone when the lambda runs. The
    // counter is taken by reference so that all the wizards add to one total.
    return [&asked, choice] {
      ++asked;
      return choice;
    };
  };
  // The answer 2 cancels even though a port and the wish to remember it come with it.
  EXPECT_FALSE(connection.StartTelephony(wizard({2, "COM1", true}))) << "cancelled";
  EXPECT_FALSE(connection.StartTelephony(wizard({0, "", true}))) << "no port chosen";
  EXPECT_TRUE(connection.StartTelephony(wizard({0, "COM2", false})));
  EXPECT_EQ(connection.PortName(), "COM2");
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(connection.StartTelephony(wizard({0, "COM3", true})));
  EXPECT_EQ(asked, 4) << "COM2 was not remembered";
  TAPIConnection later;
  later.SetRegistryFile(dir / "registry");
  // This wizard would cancel, so success shows that the name came from the registry.
  EXPECT_TRUE(later.StartTelephony(wizard({2, "", false})));
  EXPECT_EQ(later.PortName(), "COM3");
  EXPECT_EQ(asked, 4) << "the remembered port needs no wizard";
}

TEST_F(TAPIConnectionTelephonyTest, ABusyCallIsDroppedDeallocatedAndItsLineClosed) {
  ScriptedTelephony& scripted = Scripted();
  ASSERT_TRUE(connection.InitTelephony());
  ASSERT_TRUE(connection.OpenLine());
  EXPECT_TRUE(connection.Dial("5551234"));
  EXPECT_TRUE(connection.CallActive());
  // The queued event and the answer to CallState are changed together, so the connection is told
  // the line is busy whichever way it learns of it.
  scripted.events.push_back({LineMessage::kCallState, 0, int32_t(kCallStateBusy), 0});
  scripted.callState = kCallStateBusy;
  // One pump carries the whole hang-up, because the reply to the drop is queued and delivered
  // while the busy event is still being handled.
  connection.PumpTelephony(10);
  EXPECT_EQ(scripted.calls, (std::vector<std::string>{"open 0", "call 5551234", "drop", "deallocate", "close"}));
  EXPECT_FALSE(connection.CallActive());
  EXPECT_FALSE(connection.LineOpen());
  for (const char* text : {"Call Dropped.", "Call Deallocated.", "Line Closed.", "Call stopped"})
    EXPECT_TRUE(Traced(text)) << text;
}

TEST_F(TAPIConnectionTelephonyTest, ANewDeviceRaisesTheCountOnlyBeyondIt) {
  ScriptedTelephony& scripted = Scripted();
  scripted.devices = 3;
  ASSERT_TRUE(connection.InitTelephony());
  // Device numbers count from 0, so device 5 means at least six devices. Device 1 below lies
  // within that count and leaves it alone.
  connection.LineCallback({LineMessage::kCreate, 0, 5, 0});
  EXPECT_EQ(connection.DeviceCount(), 6u);
  connection.LineCallback({LineMessage::kCreate, 0, 1, 0});
  EXPECT_EQ(connection.DeviceCount(), 6u);
}

TEST_F(TAPIConnectionTelephonyTest, ACallWhoseReplyNeverComesFailsAfterTwentySeconds) {
  ScriptedTelephony& scripted = Scripted();
  scripted.repliesCome = false;
  ASSERT_TRUE(connection.InitTelephony());
  ASSERT_TRUE(connection.OpenLine());
  EXPECT_FALSE(connection.MakeCall("5551234"));
  EXPECT_TRUE(Traced("While Dialing, WaitForLineReply aborted.\n"));
  EXPECT_GE(scripted.now, TAPIConnection::kLineReplyWait);
  // The upper bound keeps the waiting steps short: the call must give up less than 20 ms past the
  // limit on the layer's clock.
  EXPECT_LT(scripted.now, TAPIConnection::kLineReplyWait + 20);
}

// The modem on the master: OK to every command but a lone carriage return.
class AnsweringModem {
 public:
  explicit AnsweringModem(PseudoTerminal& pty) : pty_(pty), thread_([this] { Run(); }) {}
  // The thread must be joined before the members it uses go away. It looks at the flag again after
  // each wait of at most 20 ms, so the join is short.
  ~AnsweringModem() {
    stop_ = true;
    thread_.join();
  }
  std::string Received() {
    std::lock_guard<std::mutex> hold(lock_);
    return received_;
  }

 private:
  void Run() {
    std::string command;
    while (!stop_) {
      pollfd fd{pty_.Master(), POLLIN, 0};
      if (::poll(&fd, 1, 20) != 1) continue;
      char byte = 0;
      if (::read(pty_.Master(), &byte, 1) != 1) return;
      {
        // The byte is recorded before any OK is sent, so whoever has seen the OK finds the whole
        // command in Received. The lock is released before the send.
        std::lock_guard<std::mutex> hold(lock_);
        received_ += byte;
      }
      command += byte;
      if (byte != '\r') continue;
      // In "\rATE0V1 \r" the first return ends an empty command and gets no answer, and the second
      // ends ATE0V1 and gets one OK.
      if (command != "\r") pty_.Send("\r\nOK\r\n");
      command.clear();
    }
  }
  PseudoTerminal& pty_;
  std::mutex lock_;
  std::string received_;
  std::atomic<bool> stop_{false};
  // Declared last because the thread starts in the constructor and uses the members above at once.
  std::thread thread_;
};

TEST_F(TAPIConnectionTelephonyTest, TheFaxModeOpensTheModemsPortAndDialsWithATCommands) {
  PseudoTerminal pty;
  AnsweringModem modem(pty);
  ScriptedTelephony& scripted = Scripted();
  // The layer reports the slave side as the modem's port, so the connection opens it while
  // AnsweringModem serves the master.
  scripted.portName = pty.SlavePath();
  ASSERT_TRUE(connection.InitTelephony());
  ASSERT_TRUE(connection.OpenLine());
  ASSERT_TRUE(connection.StartFaxMode());
  EXPECT_TRUE(connection.CommandMode());
  const std::string initialised = "\rATE0V1 \rAT&D2S7=60S17=250+FCLASS=1\r";
  EXPECT_EQ(modem.Received(), initialised);
  const std::string forty = "1234567890123456789012345678901234567890";
  EXPECT_TRUE(connection.Dial("5551234"));
  EXPECT_TRUE(connection.Dial(forty));
  const std::string dialed = "ATDT5551234;\rATDT" + forty + ";\r";
  // The dialled bytes may still be on their way when Dial returns, so the test waits for the
  // expected length, up to 500 rounds of 10 ms.
  for (int i = 0; i < 500 && modem.Received().size() < initialised.size() + dialed.size(); ++i) ::poll(nullptr, 0, 10);
  EXPECT_EQ(modem.Received().substr(initialised.size()), dialed);
  // The one call logged has an empty number, and neither dialled number appears: in fax mode they
  // went out as ATDT commands.
  EXPECT_EQ(scripted.calls, (std::vector<std::string>{"open 0", "call ", "drop", "deallocate", "close"}))
      << "the dials placed no call";
  // The pseudo-terminal and the modem are locals and go before the fixture's connection, so the
  // port is stopped while its other end still exists.
  connection.StopComm();
}

}  // namespace
