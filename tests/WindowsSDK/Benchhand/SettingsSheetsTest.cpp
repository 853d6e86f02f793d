// The simulator settings sheets over the link block, with a scripted
// simulator on the other side of the block and events: the Logging sheet's
// load, Cancel and OK (only changed switches written, a switch the
// simulator changed meanwhile kept), the Testing sheet's state request,
// its state shown, each click's command word, and nothing sent or shown
// without a connected simulator.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Host/HostNamedEvent.h"
#include "Platform/Host/HostSharedMemory.h"
#include "Platform/Host/Ide/DeveloperLinkBlock.h"
#include "WindowsSDK/Benchhand/SimulatorLink.h"
#include "WindowsSDK/Benchhand/ToolWindows/CLoggingPropertySheet.h"
#include "WindowsSDK/Benchhand/ToolWindows/CTestingPropertySheet.h"
#include "BenchhandTestScope.h"

namespace {

using namespace Benchhand::ToolWindows;
using namespace Ide::LinkBlock;

// Drives the Logging and Testing sheets through callbacks that play the user, then checks the
// bytes of the shared link block. The fixture opens the process-wide link, marks it connected and
// fills the switches with a known pattern. A ScriptedSimulator maps the same named block and waits
// on the command events in its own thread. A click on the Testing sheet travels as a code word in
// the block followed by an event, and the thread records that word. The Logging sheet signals no
// event, so its tests look at the switch bytes alone.
const bool scoped = benchhandtest::ScopeThisProcess();

// The simulator's side: its own mapping of the block and its own handles
// of the three command events; it records each command word and answers
// testing code 0 by writing its state bytes and four switches.
class ScriptedSimulator {
 public:
  ScriptedSimulator()
      : block_(Host::OpenSharedMemory(Ide::LinkObjectName(Ide::kLinkBlockName), Ide::kLinkBlockSize).value()) {
    // The order fixes each event's index in events_, and Listen uses that index to pick the family
    // name and the code's offset. Testing must stay first, as Listen answers index 0 only.
    for (const char* name : {Ide::kTestingEventName, Ide::kDisciplineEventName, Ide::kValidateEventName})
    {
      auto event = Host::NamedEvent::Open(Ide::LinkObjectName(name));
      events_.push_back(std::move(event.value()));
    }
    // Started last, because Listen reads block_ and events_ without a lock. Neither changes again
    // until the thread has been joined.
    thread_ = std::thread([this] { Listen(); });
  }
  ~ScriptedSimulator() {
    stop_ = true;
    // Joined before the block is closed, since the thread may still be reading it. With no event
    // pending this takes about 20 ms at most, the length of one wait.
    thread_.join();
    Host::CloseSharedMemory(block_);
  }
  uint8_t* Block() { return block_.data; }
  // Returns a copy made under the lock, so a test can compare the list while the listener goes on
  // appending.
  std::vector<std::string> Commands() {
    std::lock_guard guard(mutex_);
    return commands_;
  }
  void ClearCommands() {
    std::lock_guard guard(mutex_);
    commands_.clear();
  }
  // What it writes when asked for its state.
  uint8_t state[kTestingStateSize] = {1, 0, 1, 0, 1, 0, 1};
  // Three ones and one zero, so the sheet has to put each byte in its own box: Inherited Calls
  // comes out unticked, the other three ticked.
  uint8_t omitSlowValidates = 1, viewCacheDebug = 1, inheritedDebug = 0, requireAlignment = 1;

 private:
  void Listen() {
    std::vector<Host::NamedEvent*> waited;
    for (auto& event : events_) waited.push_back(&event);
    static const char* families[] = {"testing", "discipline", "validate"};
    static const size_t offsets[] = {kTestingCode, kDisciplineCode, kValidateCode};
    while (!stop_) {
      // The short timeout lets the loop look at stop_ again when no command comes. A negative
      // result names no event and is skipped.
      const int which = Host::NamedEvent::WaitAny(waited, 20);
      if (which < 0) continue;
      uint32_t code;
      std::memcpy(&code, block_.data + offsets[which], 4);
      // The state is written before the command is recorded, so a test that sees "testing 0" in
      // Commands knows the state bytes are already in the block.
      if (which == 0 && code == 0) {
        std::memcpy(block_.data + kTestingState, state, kTestingStateSize);
        uint8_t* switches = block_.data + kDebugSwitches;
        switches[DebugSwitch::kOmitSlowValidates] = omitSlowValidates;
        switches[DebugSwitch::kViewCacheDebug] = viewCacheDebug;
        switches[DebugSwitch::kInheritedDebug] = inheritedDebug;
        switches[DebugSwitch::kRequireCardFormAlignment] = requireAlignment;
      }
      // The lock covers only the list. The block is read and written outside it, just as a
      // separate process would do.
      std::lock_guard guard(mutex_);
      commands_.push_back(std::string(families[which]) + " " + std::to_string(code));
    }
  }
  Host::SharedMemory block_;
  std::vector<Host::NamedEvent> events_;
  std::mutex mutex_;
  std::vector<std::string> commands_;
  // Atomic because the destructor sets it on the test's thread while Listen reads it on its own.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Polls every 10 ms for up to 3000 rounds, about 30 seconds, and ends early on success. The
// condition is evaluated once more for the result, so it has to be repeatable.
bool Eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 3000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

class SettingsSheetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scoped);
    ASSERT_TRUE(link.OpenSharedMemory());
    link.SetConnected(true);
    switches = link.DebugSwitchesArea();
    // A pattern in every switch byte, so that a write shows.
    for (int i = 0; i < DebugSwitch::kCount; ++i) switches[i] = uint8_t(i % 3 == 0);
    // The tests compare against this copy, because the switches pointer leads into the block
    // itself and changes with it.
    std::memcpy(before, switches, sizeof before);
  }
  // The link is shared by the whole process, so a connection left on would carry over into the
  // next test.
  void TearDown() override { link.SetConnected(false); }

  Benchhand::SimulatorLink& link = Benchhand::TheSimulatorLink();
  uint8_t* switches = nullptr;
  uint8_t before[DebugSwitch::kCount] = {};
};

TEST_F(SettingsSheetsTest, TheLoggingSheetShowsTheSwitchesAndCancelLeavesThemAll) {
  ScriptedSimulator simulator;
  std::string shown;
  ASSERT_TRUE(ShowLoggingSheet([&](CLoggingPropertySheet& sheet) {
    EXPECT_EQ(sheet.title, "Logging");
    // Rendered before the first click, so the text holds the values as loaded and not the flipped
    // ones.
    for (const PropertyPage& page : sheet.pages) shown += page.Render();
    // Clicks each control once, so each box differs from its loaded value when the sheet is
    // cancelled. A sheet that stored on click would fail the comparison below.
    for (int page = 0; page < 3; ++page)
      for (const PageControl& control : sheet.pages[size_t(page)].controls) sheet.Click(page, control.id);
    return SheetEnd::kCancel;
  }));
  EXPECT_EQ(std::memcmp(switches, before, sizeof before), 0) << "Cancel stores nothing";
  // Switches 0, 3, 12, 15, 18, 21 and 24 are on in the pattern.
  EXPECT_EQ(shown,
            "Communications (115, 130 x 142)\n"
            "  Communications\n"
            "    [ ] &General (1003)\n"
            "    [ ] &Details (1002)\n"
            "  Encodings\n"
            "    [x] G&eneral (1000)\n"
            "    [ ] De&tails (1001)\n"
            "Viewables (116, 130 x 142)\n"
            "  [ ] &Redraws (1001)\n"
            "  [ ] &Text formatting (1002)\n"
            "  [ ] &Screen captures (1003)\n"
            "  [x] Show &dirty boxes (1004)\n"
            "System (117, 130 x 142)\n"
            "  [x] &Garbage collection (1002)\n"
            "  [ ] &Idles (1011)\n"
            "  [x] Copy &Engine (1007)\n"
            "  [ ] &Timed events (1008)\n"
            "  [x] &Printing (1009)\n"
            "  [x] &CRC computation (1006)\n"
            "  [x] &Search (1010)\n");
  EXPECT_TRUE(simulator.Commands().empty());
}

TEST_F(SettingsSheetsTest, LoggingOkWritesOnlyTheSwitchesTheUserChanged) {
  ScriptedSimulator simulator;
  // Reading through this mapping shows that a change reached shared memory, not just the link's
  // own pointer.
  uint8_t* seen = simulator.Block() + kDebugSwitches;  // the simulator's own mapping
  ASSERT_TRUE(ShowLoggingSheet([&](CLoggingPropertySheet& sheet) {
    for (int page = 0; page < 3; ++page)
      for (const PageControl& control : sheet.pages[size_t(page)].controls) sheet.Click(page, control.id);
    // This box has now been flipped twice, from 1 to 0 and back to 1, so the sheet must treat it
    // as unchanged. It must not write its 1 over the 0 the simulator stores next.
    sheet.Click(1, 1004);  // back as it was
    // Meanwhile the simulator changes two switches of the table.
    seen[DebugSwitch::kShowDirtyBoxes] = 0;
    // No box on the three pages shows this switch, so OK must leave the new value alone even
    // though the sheet loaded an earlier one.
    seen[DebugSwitch::kLogMoving] = 1;
    return SheetEnd::kOk;
  }));
  struct Expect {
    int number;
    uint8_t value;
    const char* why;
  } expected[] = {
      {DebugSwitch::kLogCommunicationsDetails, 1, "ticked"},
      {DebugSwitch::kLogEncodings, 0, "unticked"},
      {DebugSwitch::kLogEncodingDetails, 1, "ticked"},
      {DebugSwitch::kLogRedraws, 1, "ticked"},
      {DebugSwitch::kLogTextFormatting, 1, "ticked"},
      {DebugSwitch::kLogScreenCaptures, 1, "ticked"},
      {DebugSwitch::kShowDirtyBoxes, 0, "ticked back: the simulator's value stays"},
      {DebugSwitch::kLogGarbageCollection, 0, "unticked"},
      {DebugSwitch::kLogIdle, 1, "ticked"},
      {DebugSwitch::kLogCopyEngine, 0, "unticked"},
      {DebugSwitch::kLogTimedEvents, 1, "ticked"},
      {DebugSwitch::kLogPrinting, 0, "unticked"},
      {DebugSwitch::kLogCRCs, 0, "unticked"},
      {DebugSwitch::kLogSearch, 0, "unticked"},
      {DebugSwitch::kLogMoving, 1, "carried: the simulator's value stays"},
  };
  uint8_t after[DebugSwitch::kCount];
  std::memcpy(after, before, sizeof after);
  // The expectation is the pattern with the listed switches laid over it. A switch outside the
  // list has to keep its pattern value, so a stray write anywhere in the table is caught.
  for (const Expect& e : expected) after[e.number] = e.value;
  for (int i = 0; i < DebugSwitch::kCount; ++i) {
    std::string why = "untouched";
    for (const Expect& e : expected)
      if (e.number == i) why = e.why;
    EXPECT_EQ(seen[i], after[i]) << "switch " << i << ": " << why;
  }
  // The Communications "&General" box belongs to no switch.
  const uint8_t now[] = {seen[0], seen[1], seen[2]};
  // A second sheet where the only click is on a box with no byte behind it. The box itself ticks,
  // yet OK must leave the whole table as the first sheet left it.
  ASSERT_TRUE(ShowLoggingSheet([](CLoggingPropertySheet& sheet) {
    sheet.Click(0, 1003);
    EXPECT_EQ(sheet.pages[0].Control(1003)->checked, 1);
    return SheetEnd::kOk;
  }));
  uint8_t all[DebugSwitch::kCount];
  std::memcpy(all, seen, sizeof all);
  EXPECT_EQ(std::memcmp(all, after, sizeof all), 0);
  EXPECT_EQ(std::memcmp(now, seen, 3), 0);
}

TEST_F(SettingsSheetsTest, TheTestingSheetShowsTheSimulatorsStateAndEachClickSendsItsCode) {
  SetTestingStateWait(200);
  ScriptedSimulator simulator;
  std::string shown;
  std::vector<bool> sent;
  ASSERT_TRUE(ShowTestingSheet([&](CTestingPropertySheet& sheet) {
    // The callback runs after the state request has been answered, so the listener must already
    // hold exactly this one command.
    EXPECT_EQ(simulator.Commands(), std::vector<std::string>{"testing 0"});
    EXPECT_EQ(sheet.title, "Testing");
    EXPECT_EQ(sheet.startPage, 0);
    for (const PropertyPage& page : sheet.pages) shown += page.Render();
    // Drops the state request, so the list compared at the end holds only what the clicks sent.
    simulator.ClearCommands();
    // Commands go one way with no answer: the test lets the listener take
    // each word before the next click, as a person's clicks would.
    auto click = [&](int page, int control) {
      // Taken before the click, because the listener may record the new word before Click even
      // returns.
      const size_t heard = simulator.Commands().size();
      sent.push_back(sheet.Click(page, control));
      // A family has one word in the block, so a second click sent too early would overwrite the
      // first code. Waiting for the count to rise by one keeps each code.
      EXPECT_TRUE(Eventually([&] { return simulator.Commands().size() == heard + 1; })) << control;
    };
    // The page goes with the control because ids repeat: 1006 is the fried egg on page 0 and
    // Faster Validates on page 2.
    for (const TestingControl& c : kTestingControls) click(c.page, c.control);
    // The fried egg twice: sent twice, the tick flipped each time, never re-read.
    simulator.state[5] = 1;
    click(0, 1006);
    click(0, 1006);
    // Loaded unticked, clicked once in the loop and twice here, the box has been flipped three
    // times and ends ticked.
    EXPECT_EQ(sheet.pages[0].Control(1006)->checked, 1);
  }));
  EXPECT_EQ(shown,
            "Testing (118, 195 x 127)\n"
            "  [x] Show testing timing &data (1000)\n"
            "  [x] Enable &Journaling (1005)\n"
            "  [ ] Place Fried &Egg in Name Bar (1006)\n"
            "  Simulate\n"
            "    [x] &Multiple Services (1007)\n"
            "    [ ] Device &Contrast (1008)\n"
            "  <Collect &Garbage> (1014)\n"
            "  <&Send Package> (1015)\n"
            "  <&Fill Memory> (1003)\n"
            "  <Go To Testsite Scene> (1013)\n"
            "  <Execute Standard &Tests> (1012)\n"
            "Discipline (119, 195 x 127)\n"
            "  [x] &Enable Leak Checking (1002)\n"
            "  Require\n"
            "    [ ] &Inherited Calls (1016)\n"
            "    [x] &Card/Form Alignment (1004)\n"
            "    [x] &View Cache Coherency (1005)\n"
            "Validation (102, 195 x 127)\n"
            "  [x] &Faster Validates (1006)\n"
            "  Validate\n"
            "    <&System> (1007)\n"
            "    <&Package> (1008)\n"
            "    <System and Active Packages> (1009)\n"
            "    <&Inspector Target> (1010)\n");
  // One result for each control in the table and two for the extra fried egg clicks.
  EXPECT_EQ(sent, std::vector<bool>(kTestingControls.size() + 2, true));
  // In table order: ten testing codes for page 0, four discipline codes for page 1 and five
  // validate codes for page 2, then the two repeats. The codes follow neither the control ids nor
  // the order on the page.
  const std::vector<std::string> codes = {
      "testing 1",    "testing 8",    "testing 11",   "testing 5",    "testing 6",  "testing 3",  "testing 2",
      "testing 4",    "testing 10",   "testing 9",    "discipline 3", "discipline 1", "discipline 2",
      "discipline 0", "validate 4",   "validate 0",   "validate 1",   "validate 2", "validate 3", "testing 11",
      "testing 11"};
  EXPECT_EQ(simulator.Commands(), codes);
}

TEST_F(SettingsSheetsTest, WithoutTheSimulatorTheTestingSheetIsNotShownAndClicksSendNothing) {
  SetTestingStateWait(1);
  ScriptedSimulator simulator;
  link.SetConnected(false);
  bool shown = false;
  // Both sheets share one flag, so a callback run by either of them fails the check below.
  EXPECT_FALSE(ShowTestingSheet([&](CTestingPropertySheet&) { shown = true; }));
  EXPECT_FALSE(ShowLoggingSheet([&](CLoggingPropertySheet&) {
    shown = true;
    return SheetEnd::kOk;
  }));
  EXPECT_FALSE(shown);
  link.SetConnected(true);
  // The simulator goes while the sheet is up: the click sends nothing, the
  // sheet stays.
  const uint32_t testingCodeBefore = 77;
  // A marker that no click sends. Showing the sheet replaces it with the request's 0, which is why
  // the callback plants it again.
  std::memcpy(link.Block() + kTestingCode, &testingCodeBefore, 4);
  size_t clicksAfter = 0;
  EXPECT_TRUE(ShowTestingSheet([&](CTestingPropertySheet& sheet) {
    // The listener must have taken the state request first. Otherwise it could wake after the
    // marker is written and record "testing 77".
    EXPECT_TRUE(Eventually([&] { return simulator.Commands().size() == 1; }));
    link.SetConnected(false);
    std::memcpy(link.Block() + kTestingCode, &testingCodeBefore, 4);
    // One click of the testing family and one of the validate family, so the connection check is
    // seen in two different senders.
    EXPECT_FALSE(sheet.Click(0, 1006));
    EXPECT_FALSE(sheet.Click(2, 1007));
    ++clicksAfter;
  }));
  EXPECT_EQ(clicksAfter, 1u);
  // Three of the listener's 20 ms waits, time enough for a wrongly set event to turn up in the
  // list.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  // The single entry comes from the sheet that was shown. The attempt made while disconnected sent
  // no request either.
  EXPECT_EQ(simulator.Commands(), std::vector<std::string>{"testing 0"});
  uint32_t code;
  std::memcpy(&code, link.Block() + kTestingCode, 4);
  EXPECT_EQ(code, testingCodeBefore) << "no word written";
}

}  // namespace
