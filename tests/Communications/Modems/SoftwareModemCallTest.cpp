// The software modem's calls over the real soft-modem engine: the dialer's
// reports and the training statuses come from the engine's status handler
// calls (SoftwareModemWorld.h), the waits and time-outs run on the virtual
// clock with the modem's caller on an actor of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "SoftwareModemWorld.h"

namespace {

using softmodem_world::Command;
using softmodem_world::gModemWorld;
using softmodem_world::ScriptedStatus;

// The number of the dial command: the tests look it up with Find, and a scripted status that
// starts with it runs its delay from that command.
constexpr uint32_t kDial = 32;
// A failed call as Dial and ConnectTo return it, cut to the low 16 bits, so a result of -1
// compares equal to it.
constexpr uint32_t kFailed = 0xFFFF;

// The line: dial tone when asked for; the times the hook moved.
class CallLine : public telephony::TelephoneLine {
 public:
  explicit CallLine(bool dialTone = false) : dialTone_(dialTone) {}
  // The time comes from the absolute sample number, so the two tones run on without a jump from
  // one block to the next. Their sum peaks at 6000, well inside 16 bits; the samples the modem
  // sends are ignored.
  void Exchange(uint64_t at, uint32_t count, int16_t* received, const int16_t*) override {
    for (uint32_t i = 0; i < count; ++i) {
      const double t = double(at + i) / telephony::kTelecomRate;
      received[i] = dialTone_ ? int16_t(3000 * (std::sin(2 * std::numbers::pi * 350 * t) +
                                                std::sin(2 * std::numbers::pi * 440 * t)))
                              : 0;
    }
  }
  // Stamped on the virtual clock, so hook times can be subtracted from command times and from each
  // other.
  void Hook(bool offHook) override { (offHook ? offHooks : onHooks).push_back(Now()); }
  std::vector<uint32_t> offHooks, onHooks;

 private:
  bool dialTone_;
};

class SoftwareModemCallTest : public softmodem_world::SoftwareModemWorld {
 protected:
  // The fixture's own line is installed before a test body runs; a test that installs another has
  // to put this one back before its own line goes out of scope.
  SoftwareModemCallTest() { telephony::SetTelephoneLine(&line); }
  uint32_t Dial(const char* number) {
    return uint32_t(ObjectMethod(modem.Value(), operation_DialNumberWithResultCode,
                                 Arguments(reinterpret_cast<ArgumentWord>(number)))) & 0xFFFF;
  }
  uint32_t ConnectTo(const char* number) {
    return uint32_t(ObjectMethod(modem.Value(), operation_ConnectToNumber,
                                 Arguments(reinterpret_cast<ArgumentWord>(number)))) & 0xFFFF;
  }
  // Lets one test run several cases on the same modem: a port left open by the last case is closed
  // first, so what the closing records is wiped with the rest. The scripted statuses, the carrier
  // changes and the line's hook times stay, and a case that depends on them sets or clears them
  // itself.
  void Reset() {
    if (InUse()) Close();
    gModemWorld.commands.clear();
    gModemWorld.announced.clear();
    gModemWorld.disconnects = 0;
  }
  CallLine line;
};

// Each report is scripted 800 ms after the dial command, so the dial has to end just after that;
// with no report at all the dialer's own 30 s time-out ends it. Codes 66 and 18 with value 4 must
// both come out as a busy line.
TEST_F(SoftwareModemCallTest, TheDialersReportsEndTheDialWithTheirAnnouncementsAndDisconnects) {
  struct Case {
    const char* what;
    bool swallowDial;  // a dialer that never reports
    uint32_t code, value;
    // An address rather than the reference itself, so that null can stand for a dial that
    // announces nothing.
    RAMReference* announced;
    uint32_t disconnects;
    uint32_t result;
    uint32_t after;  // ms from the dial command to the end
  };
  const Case cases[] = {
      {"dialed", false, 66, 0, nullptr, 0, 0, 800},
      {"no line", false, 66, 1, &iNoPhoneLine, 1, kFailed, 800},
      {"no answer", false, 66, 3, &iDestinationNotResponding, 0, kFailed, 800},
      {"busy", false, 66, 4, &iLineBusy, 1, kFailed, 800},
      {"busy tone", false, 18, 4, &iLineBusy, 1, kFailed, 800},
      {"no report", true, 0, 0, &iDestinationNotResponding, 0, kFailed, 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    gModemWorld.swallowDial = c.swallowDial;
    gModemWorld.statuses = {c.swallowDial ? std::vector<ScriptedStatus>{} : std::vector<ScriptedStatus>{{kDial, 800, c.code, c.value}}};
    ASSERT_TRUE(Open().IsNil());
    uint32_t result = 0, ended = 0;
    // The end is taken inside the actor, right after the dial returns, so the bounds below measure
    // the dial and not the actor's winding down.
    OnCallActor([&] {
      result = Dial("(555) 123-4567");
      ended = Now();
    });
    EXPECT_EQ(result, c.result);
    const Command* dial = softmodem_world::SoftwareModemWorld::Find(kDial);
    ASSERT_NE(dial, nullptr);
    // The string's address travels in two words, high half first. The text is read after the dial
    // has returned, so the modem has to keep it in memory beyond the call.
    const char* sent = reinterpret_cast<const char*>(uintptr_t(uint64_t(dial->words[0]) << 32 | dial->words[1]));
    EXPECT_STREQ(sent, "WT5551234567");
    EXPECT_EQ(std::vector<uint32_t>(dial->words.begin() + 2, dial->words.begin() + 9),
              (std::vector<uint32_t>{0, 0, 210, 210, 0, 5000, 15}))
        << "speed 0 outside Japan";
    EXPECT_NE(dial->words[11], 0u) << "the hook handler";
    EXPECT_GE(ended - dial->at, c.after);
    // Up to 200 ms of slack for the way from the report to the caller: the unanswered dial has to
    // end from 30000 to 30199 ms after its command.
    EXPECT_LT(ended - dial->at, c.after + 200);
    if (c.announced == nullptr) {
      EXPECT_TRUE(gModemWorld.announced.empty());
      EXPECT_EQ(Codes().back(), 11u) << "the quiet handler back";
      EXPECT_EQ(gModemWorld.commands.back().words[0], 0u);
    } else {
      ASSERT_EQ(gModemWorld.announced.size(), 1u);
      EXPECT_EQ(gModemWorld.announced[0].what, *c.announced);
    }
    EXPECT_EQ(gModemWorld.disconnects, c.disconnects);
    // "No answer" fails without a disconnect and leaves the port open, as a successful dial does;
    // Reset closes it before the next case.
    EXPECT_EQ(InUse(), c.disconnects == 0) << "a disconnect closes the port";
  }
}

TEST_F(SoftwareModemCallTest, TheDialCommandCarriesTheTimingsOfTheSpeedAndCountry) {
  struct Case {
    const char* country;
    uint32_t speed;
    uint32_t method;
    bool blind;
    const char* dialed;
    std::vector<uint32_t> timings;  // break, make, digit, inter-digit
  };
  // The speed picks the digit and inter-digit times, 100 ms at speed 2 and 60 at speed 3 for "+1";
  // break and make are filled in for "+81" alone. Method 0 turns the T into a P, and blind dialing
  // drops the leading W.
  const Case cases[] = {
      {"+81", 0, 1, false, "WT5551234567", {66, 33, 210, 210}},
      {"+81", 3, 1, false, "WT5551234567", {33, 13, 65, 65}},
      {"+1", 2, 0, false, "WP5551234567", {0, 0, 100, 100}},
      {"+1", 3, 1, true, "T5551234567", {0, 0, 60, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.country << " speed " << c.speed);
    Reset();
    SetSoftwareModemCountryCode(c.country);
    gModemWorld.dialingSpeed = c.speed;
    gModemWorld.dialingMethod = c.method;
    gModemWorld.blindDial = c.blind;
    gModemWorld.statuses = {{kDial, 10, 66, 0}};
    ASSERT_TRUE(Open().IsNil());
    // Starts as a failure, so a dial that never returns a result can't pass for a good one.
    uint32_t result = kFailed;
    OnCallActor([&] { result = Dial("(555) 123-4567"); });
    EXPECT_EQ(result, 0u);
    const Command* dial = Find(kDial);
    ASSERT_NE(dial, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(uintptr_t(uint64_t(dial->words[0]) << 32 | dial->words[1])), c.dialed);
    EXPECT_EQ(std::vector<uint32_t>(dial->words.begin() + 2, dial->words.begin() + 6), c.timings);
  }
}

TEST_F(SoftwareModemCallTest, AnEmergencyNumberIsNeverDialedAndShowsTheWarning) {
  struct Case {
    const char* country;
    const char* number;
    bool emergency;
  };
  // Punctuation and trailing text don't hide an emergency number, as "9-1-1 ext 5" shows, but 911
  // in quotes or after other digits is dialed. The number depends on the country: 110 for "+81",
  // 999 for "+44".
  const Case cases[] = {{"+1", "911", true},        {"+1", "9-1-1 ext 5", true}, {"+81", "110", true},
                        {"+44", "999", true},       {"+1", "\"911\"", false},    {"+1", "1 555 911", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.country << " " << c.number);
    Reset();
    SetSoftwareModemCountryCode(c.country);
    // A good report is scripted for the emergency cases too, so a number dialed by mistake would
    // return 0 and fail the test.
    gModemWorld.statuses = {{kDial, 10, 66, 0}};
    ASSERT_TRUE(Open().IsNil());
    uint32_t result = 0;
    OnCallActor([&] { result = Dial(c.number); });
    EXPECT_EQ(result, c.emergency ? kFailed : 0u);
    EXPECT_EQ(Find(kDial) == nullptr, c.emergency) << "no dial command for an emergency number";
    EXPECT_EQ(WasAnnounced(iAccidental911Warning), c.emergency);
  }
}

TEST_F(SoftwareModemCallTest, TheNextCallWaitsThreeSecondsAfterTheHangUpAndACallThatNeverTrainsEndsAtSixtySeconds) {
  gModemWorld.statuses = {{kDial, 500, 66, 0}};
  ASSERT_TRUE(Open().IsNil());
  uint32_t result = 0;
  OnCallActor([&] {
    // Off the hook and straight back on: this hang-up starts the three seconds that the call below
    // has to wait out before it takes the line again.
    ObjectMethod(modem.Value(), operation_HookControl, Arguments(1u));
    ObjectMethod(modem.Value(), operation_HookControl, Arguments(0u));
    result = ConnectTo("5551234567");
  });
  EXPECT_EQ(result, kFailed);
  ASSERT_EQ(line.onHooks.size(), 2u) << "the hang-up, and the one of the failed call";
  ASSERT_EQ(line.offHooks.size(), 2u);
  EXPECT_GE(line.offHooks[1] - line.onHooks[0], 3000u);
  EXPECT_LT(line.offHooks[1] - line.onHooks[0], 3050u);
  const Command* monitor = Find(3);
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(monitor->words[0], 15u);
  ASSERT_EQ(gModemWorld.announced.size(), 1u);
  EXPECT_EQ(gModemWorld.announced[0].what, iNoAnswerAnnounce);
  // The sixty seconds run from the monitor command and not from the dial. No status is scripted
  // after the dial's, so nothing else can end the wait.
  EXPECT_GE(gModemWorld.announced[0].at - monitor->at, 60000u);
  EXPECT_LT(gModemWorld.announced[0].at - monitor->at, 60100u);
  EXPECT_EQ(gModemWorld.disconnects, 1u);
  EXPECT_FALSE(InUse());
  EXPECT_NE(gModemWorld.state, 2u);
}

TEST_F(SoftwareModemCallTest, ADataCallTrainsConnectsAtItsRateAndACarrierLossWakesTheReader) {
  struct Case {
    const char* what;
    uint32_t linkLayer;
    std::vector<ScriptedStatus> training;  // after the data pump's start
    bool fallsBack;
  };
  // Each status gives the command it follows, the delay in ms, the code and the value. Status 69
  // decides the LAPM cases: value 1 keeps the link, value 4 makes the modem ask for a second,
  // asynchronous one.
  const Case cases[] = {
      {"asynchronous", 2, {{2, 100, 11, 0x20}, {2, 200, 13, 0}, {2, 250, 14, 0}}, false},
      {"LAPM established", 4, {{2, 100, 11, 0x20}, {2, 200, 13, 0}, {2, 250, 14, 0}, {2, 900, 69, 1}}, false},
      {"LAPM failed", 4, {{2, 100, 11, 0x20}, {2, 200, 13, 0}, {2, 250, 14, 0}, {2, 900, 69, 4}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    gModemWorld.carrierChanges.clear();
    // The fields get values that differ from one another, so a mix-up shows in the start command
    // checked below: 0x30 has to arrive in its word 1, 0x3E in word 3, 0x7 in word 4 and 5 in word
    // 6.
    WriteWordField(modem, _SoftwareModem_dataLinkLayerType_fixedOffset_, c.linkLayer);
    WriteWordField(modem, _SoftwareModem_dataLinkLayerFeatures_fixedOffset_, 0x40);
    WriteWordField(modem, _SoftwareModem_dataModulations_fixedOffset_, 0x30);
    WriteWordField(modem, _SoftwareModem_dataRates_fixedOffset_, 0x3E);
    WriteWordField(modem, _SoftwareModem_dataConnectionFeatures_fixedOffset_, 0x7);
    WriteWordField(modem, _SoftwareModem_rateThresholdAdjustment_fixedOffset_, 5);
    ObjectMethod(modem.Value(), operation_SetSerialDataFormat, Arguments(0x218u));
    // The far modem is heard twice, 400 and 450 ms after the monitor command, to show that the
    // second time doesn't start the pump again.
    gModemWorld.statuses = {{kDial, 500, 66, 0}, {3, 400, 17, 0}, {3, 450, 17, 0}};
    for (const ScriptedStatus& s : c.training) gModemWorld.statuses.push_back(s);
    // The carrier is lost 8 s after the pump's start, late enough for the slowest case, which
    // connects after at least 3.9 s, to be waiting in its read by then.
    gModemWorld.statuses.push_back({2, 8000, 34, 0});
    ASSERT_TRUE(Open().IsNil());
    uint32_t result = kFailed, connectedAt = 0, state = 0;
    RAMReference readFailure;
    OnCallActor([&] {
      ObjectMethod(modem.Value(), operation_MonitorDCD, Arguments(modem.Value(), 1u));
      result = ConnectTo("5551234567");
      connectedAt = Now();
      // Taken before the read, since the carrier loss that ends the read closes the port as well.
      state = uint32_t(ObjectMethod(modem.Value(), operation_State));
      uint8_t buffer[16];
      readFailure = Try([&] {
        ObjectMethod(modem.Value(), operation_Read, Arguments(reinterpret_cast<ArgumentWord>(buffer), 16u));
      });
    });
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(state, 2u);
    EXPECT_STREQ(SoftwareModemConnectRate(), "2400");
    std::vector<const Command*> starts, links;
    for (const Command& command : gModemWorld.commands) {
      if (command.code == 2) starts.push_back(&command);
      if (command.code == 6) links.push_back(&command);
    }
    ASSERT_EQ(starts.size(), 1u) << "the pump starts once however often the far modem is heard";
    EXPECT_EQ(std::vector<uint32_t>(starts[0]->words.begin(), starts[0]->words.begin() + 7),
              (std::vector<uint32_t>{0, 0x30, 0xFFFF, 0x3E, 0x7, 0xFFFF, 5}));
    ASSERT_EQ(links.size(), c.fallsBack ? 2u : 1u);
    EXPECT_EQ(links[0]->words[0], c.linkLayer);
    EXPECT_EQ(links[0]->words[1], c.linkLayer == 2 ? 3u : 0x40u);
    if (c.fallsBack) {
      EXPECT_EQ(links[1]->words[0], 2u);
      EXPECT_EQ(links[1]->words[1], 3u) << "the asynchronous framing of the format";
    }
    const uint32_t connectWait = connectedAt - starts[0]->at;
    // The LAPM cases get their last status at 900 ms, and 900 + 3000 gives 3900; the asynchronous
    // one may connect from its status at 250 ms.
    EXPECT_GE(connectWait, c.linkLayer == 4 ? 3900u : 250u) << "LAPM's extra 3 s";
    EXPECT_EQ(readFailure, iServerAborted) << "the carrier loss closes the port under the waiting reader";
    // A single 0, for the loss: the connection itself adds no entry.
    EXPECT_EQ(gModemWorld.carrierChanges, std::vector<uint32_t>{0});
    EXPECT_EQ(gModemWorld.disconnects, 1u);
    EXPECT_FALSE(InUse());
  }
}

TEST_F(SoftwareModemCallTest, CheckDialToneListensForTwoSecondsAtMostAndPutsTheQuietHandlerBack) {
  for (bool dialTone : {false, true}) {
    SCOPED_TRACE(dialTone ? "dial tone" : "silent line");
    CallLine toneLine(dialTone);
    telephony::SetTelephoneLine(&toneLine);
    Reset();
    ASSERT_TRUE(Open().IsNil());
    // Starts as the wrong answer, so the check has to set it.
    bool heard = !dialTone;
    uint32_t took = 0;
    OnCallActor([&] {
      ObjectMethod(modem.Value(), operation_HookControl, Arguments(1u));
      const uint32_t start = Now();
      heard = (ObjectMethod(modem.Value(), operation_CheckDialTone) & 0xFF) != 0;
      took = Now() - start;
    });
    EXPECT_EQ(heard, dialTone);
    // A tone ends the listening early, while silence uses up the whole two seconds.
    if (dialTone) EXPECT_LT(took, 2000u);
    else {
      EXPECT_GE(took, 2000u);
      EXPECT_LT(took, 2100u);
    }
    const std::vector<uint32_t> codes = Codes();
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(std::vector<uint32_t>(codes.end() - 2, codes.end()), (std::vector<uint32_t>{0, 11}));
    EXPECT_EQ(gModemWorld.commands.back().words[0], 0u) << "the quiet handler";
    Close();
    // The line of this pass is about to be destroyed, so the fixture's line takes its place first,
    // after the port is closed.
    telephony::SetTelephoneLine(&line);
  }
}

}  // namespace
