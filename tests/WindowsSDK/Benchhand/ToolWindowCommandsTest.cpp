// The add-in's commands that open tool windows, run through its command
// object with the IDE stand-in's window host playing the user: each sheet
// and dialog shown and stepped through, what reaches the link block, the
// modeless windows kept by the host and rendered on request, nothing shown
// without a connected simulator, and, against a headless Tavelsim, a
// logging switch set in the sheet showing in the simulator's log at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "Platform/Host/Ide/DeveloperLinkBlock.h"
#include "Platform/Host/Ide/IdeStandInApplication.h"
#include "Platform/Host/Ide/IdeStandInWindowHost.h"
#include "WindowsSDK/Benchhand/AddInServices.h"
#include "WindowsSDK/Benchhand/Commands.h"
#include "WindowsSDK/Benchhand/SimulatorLink.h"
#include "WindowsSDK/Benchhand/ToolWindowHooks.h"
#include "WindowsSDK/Benchhand/ToolWindows/CDumpObjectWnd.h"
#include "WindowsSDK/Benchhand/ToolWindows/CLoggingPropertySheet.h"
#include "WindowsSDK/Benchhand/ToolWindows/CMemoryFrame.h"
#include "WindowsSDK/Benchhand/ToolWindows/CTestingPropertySheet.h"
#include "WindowsSDK/Benchhand/ToolWindows/ToolWindowCommands.h"
#include "LiveSimulatorFixture.h"

namespace {

using namespace Benchhand::ToolWindows;
using namespace Ide::LinkBlock;

const bool scoped = benchhandtest::ScopeThisProcess();

std::vector<std::string> CallsStartingWith(Ide::StandInApplication* application, const std::string& start) {
  std::vector<std::string> found;
  for (const std::string& call : application->Calls())
    if (call.starts_with(start)) found.push_back(call);
  return found;
}

// The add-in's command object with the stand-in IDE as its application and
// the tool windows wired in, as the module has them.
class CommandsWithWindows {
 public:
  CommandsWithWindows() : application(Ide::StandInApplication::Create({})), commands(Benchhand::Commands::Create()) {
    Benchhand::TheAddInState().SetApplication(application);
    InstallToolWindowCommands();
  }
  ~CommandsWithWindows() {
    CloseToolWindows();
    Benchhand::SetToolWindowHooks({});
    commands->Release();  // lets go of the application too
    application->Release();
  }
  Ide::HResult Run(int32_t dispid, const std::vector<std::string>& steps) {
    application->WindowHostObject()->AddUserActions(steps);
    application->ClearCalls();
    return commands->Invoke(dispid);
  }
  // The texts the modal windows showed, one per step asked for.
  std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    for (const std::string& call : CallsStartingWith(application, "NextUserAction ")) shown.push_back(call);
    return shown;
  }

  Ide::StandInApplication* application;
  Benchhand::Commands* commands;
};

class ToolWindowCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scoped);
    ASSERT_TRUE(link.OpenSharedMemory());
    link.SetConnected(true);
    SetTestingStateWait(0);
    switches = link.DebugSwitchesArea();
    for (int i = 0; i < DebugSwitch::kCount; ++i) switches[i] = uint8_t(i % 3 == 0);
    std::memcpy(before, switches, sizeof before);
  }
  void TearDown() override {
    SetTestingStateWait(200);
    link.SetConnected(false);
  }
  uint32_t Word(size_t offset) {
    uint32_t word;
    std::memcpy(&word, link.Block() + offset, 4);
    return word;
  }

  Benchhand::SimulatorLink& link = Benchhand::TheSimulatorLink();
  uint8_t* switches = nullptr;
  uint8_t before[DebugSwitch::kCount] = {};
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(ToolWindowCommandsTest, TheLoggingSheetRunsOnTheUsersStepsAndOnlyOkStores) {
  struct Case {
    std::vector<std::string> steps;
    bool stored;  // switch 14 (idles) set by the click
  };
  const Case cases[] = {
      {{"click 2 1011", "ok"}, true},
      {{"click 2 1011", "cancel"}, false},
      {{"click 2 1011"}, false},          // no step left: cancelled
      {{"push 2 1011", "ok"}, false},     // an unknown step leaves the sheet up
      {{"click 2 1011", "click 2 1011", "ok"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps.front() + " then " + c.steps.back());
    std::memcpy(switches, before, sizeof before);
    CommandsWithWindows ide;
    EXPECT_EQ(ide.Run(2, c.steps), Ide::kOk);
    uint8_t expected[DebugSwitch::kCount];
    std::memcpy(expected, before, sizeof before);
    if (c.stored) expected[DebugSwitch::kLogIdle] = 1;
    EXPECT_EQ(std::memcmp(switches, expected, sizeof expected), 0);
    const std::vector<std::string> shown = ide.Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.front().starts_with("NextUserAction Logging showing Logging\nCommunications (115"))
        << shown.front();
    EXPECT_TRUE(Contains(shown.front(), "[ ] &Idles (1011)"));
    if (shown.size() > 1 && c.steps.front() == "click 2 1011") {
      EXPECT_TRUE(Contains(shown[1], "[x] &Idles (1011)"));
    }
  }
}

TEST_F(ToolWindowCommandsTest, TheTestingSheetAsksForTheStateAndEachClickSendsItsCode) {
  for (int32_t dispid : {5, 6}) {
    SCOPED_TRACE(dispid);
    CommandsWithWindows ide;
    std::memset(link.Block() + kTestingCode, 0xA5, 4);
    std::memset(link.Block() + kValidateCode, 0xA5, 4);
    std::memset(link.Block() + kDisciplineCode, 0xA5, 4);
    EXPECT_EQ(ide.Run(dispid, {"click 1 1005", "click 2 1006", "ok"}), Ide::kOk);
    EXPECT_EQ(Word(kTestingCode), 0u) << "the state request";
    EXPECT_EQ(Word(kDisciplineCode), 0u) << "&View Cache Coherency";
    EXPECT_EQ(Word(kValidateCode), 4u) << "&Faster Validates";
    const std::vector<std::string> shown = ide.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(Contains(shown[0], "Place Fried &Egg in Name Bar (1006)"));
    EXPECT_TRUE(Contains(shown[0], "-> click 1 1005"));
    EXPECT_TRUE(Contains(shown[2], "-> ok"));
  }
}

TEST_F(ToolWindowCommandsTest, TheLookupDialogsTakeTheSelectionAndShowWhatTheyFind) {
  struct Case {
    int32_t dispid;
    std::string selection;
    std::string title, found;
  };
  const Case cases[] = {
      {29, "NoSuchClassAnywhere", "Show Class Information", "Error: Class Not Found"},
      {30, "noSuchOperationAnywhere", "Show Operation Information", "Error: Operation Not Found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    CommandsWithWindows ide;
    ide.application->WindowHostObject()->SetSelection(c.selection);
    EXPECT_EQ(ide.Run(c.dispid, {"recalculate", "ok"}), Ide::kOk);
    const std::vector<std::string> shown = ide.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(Contains(shown[0], "NextUserAction " + c.title + " showing " + c.title));
    EXPECT_TRUE(Contains(shown[0], "\"" + c.selection + "\"")) << shown[0];
    EXPECT_FALSE(Contains(shown[0], c.found));
    EXPECT_TRUE(Contains(shown[1], c.found)) << shown[1];
    // A typed name replaces the selection.
    EXPECT_EQ(ide.Run(c.dispid, {"type Other", "ok"}), Ide::kOk);
    ASSERT_EQ(ide.Shown().size(), 2u);
    EXPECT_TRUE(Contains(ide.Shown()[1], "\"Other\""));
  }
}

TEST_F(ToolWindowCommandsTest, TheModelessWindowsAreKeptByTheHostAndRenderedOnRequest) {
  CommandsWithWindows ide;
  Ide::StandInWindowHost* host = ide.application->WindowHostObject();
  host->SetSelection("gRoot");
  EXPECT_EQ(ide.Run(3, {}), Ide::kOk);
  EXPECT_EQ(CallsStartingWith(ide.application, "WindowShown Dump Object").size(), 1u);
  EXPECT_EQ(ide.Run(3, {}), Ide::kOk);
  ASSERT_EQ(DumpWindows().size(), 2u);
  EXPECT_EQ(ide.Run(4, {}), Ide::kOk);
  EXPECT_EQ(CallsStartingWith(ide.application, "WindowShown Memory").size(), 1u);
  ASSERT_NE(TheMemoryWindow(), nullptr);
  EXPECT_EQ(TheMemoryWindow()->raised, 1);
  EXPECT_EQ(ide.Run(4, {}), Ide::kOk);
  EXPECT_EQ(TheMemoryWindow()->raised, 2) << "shown again only raised";

  const auto windows = host->Windows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].first, "Dump Object");
  EXPECT_TRUE(windows[0].second.starts_with("window 1\n")) << windows[0].second;
  EXPECT_TRUE(Contains(windows[0].second, "window 2\n"));
  EXPECT_EQ(windows[0].second, "window 1\n" + DumpWindows()[0]->Render() + "window 2\n" + DumpWindows()[1]->Render());
  EXPECT_TRUE(Contains(DumpWindows()[0]->Render(), "gRoot")) << "the editor's selection as its expression";
  EXPECT_EQ(windows[1].first, "Memory");
  EXPECT_EQ(windows[1].second, "Memory\n" + TheMemoryWindow()->Viewer().Clusters().Tree().Render() + "rows: 0\n");
  EXPECT_TRUE(Contains(windows[1].second, "clusters"));

  // The add-in's end takes the windows; the host drops them.
  Benchhand::ShutdownAddIn();
  Benchhand::TheAddInState().SetShutdown(false);
  EXPECT_EQ(TheMemoryWindow(), nullptr);
  EXPECT_TRUE(DumpWindows().empty());
  EXPECT_TRUE(host->Windows().empty());
}

TEST_F(ToolWindowCommandsTest, WithoutASimulatorNothingIsShownAndWithoutTheWindowsNothingIsDone) {
  {
    CommandsWithWindows ide;
    link.SetConnected(false);
    for (int32_t dispid : {2, 3, 4, 5, 6, 29, 30}) {
      SCOPED_TRACE(dispid);
      EXPECT_EQ(ide.Run(dispid, {"click 2 1011", "ok"}), Ide::kOk);
      EXPECT_TRUE(ide.Shown().empty());
      EXPECT_TRUE(CallsStartingWith(ide.application, "WindowShown").empty());
    }
    EXPECT_EQ(TheMemoryWindow(), nullptr);
    EXPECT_TRUE(DumpWindows().empty());
    EXPECT_EQ(std::memcmp(switches, before, sizeof before), 0);
  }
  // A module without the windows: connected, each answers not implemented.
  link.SetConnected(true);
  Benchhand::Commands* commands = Benchhand::Commands::Create();
  for (int32_t dispid : {2, 3, 4, 5, 6, 29, 30}) EXPECT_EQ(commands->Invoke(dispid), Ide::kNotImplemented) << dispid;
  commands->Release();
}

// Against a headless Tavelsim: the sheet's switch is the simulator's own
// byte, so its logging starts with the sheet's OK.
class LiveLoggingTest : public benchhandtest::LiveSimulatorTest {};

TEST_F(LiveLoggingTest, AnIdleSwitchSetInTheSheetShowsInTheSimulatorsLog) {
  if (kDeviceBuild) GTEST_SKIP() << "the device build logs no idles";
  ASSERT_TRUE(scoped);
  StartAttached();
  auto idleLines = [&] {
    const std::string log = testsupport::ReadFile(errors_);
    return Contains(log, "starting idle at") || Contains(log, "decided not to Idle");
  };
  EXPECT_FALSE(idleLines()) << "idles are not logged before the switch";
  CommandsWithWindows ide;
  EXPECT_EQ(ide.Run(2, {"click 2 1011", "ok"}), Ide::kOk);
  EXPECT_EQ(Benchhand::TheSimulatorLink().DebugSwitchesArea()[DebugSwitch::kLogIdle], 1);
  EXPECT_TRUE(benchhandtest::Eventually(idleLines)) << testsupport::ReadFile(errors_);
  // Off again through the sheet: the log stops growing with idles.
  EXPECT_EQ(ide.Run(2, {"click 2 1011", "ok"}), Ide::kOk);
  EXPECT_EQ(Benchhand::TheSimulatorLink().DebugSwitchesArea()[DebugSwitch::kLogIdle], 0);
}

// The same through the module and benchhand-ide: the user's steps given as
// lines, the windows printed on request.
TEST_F(LiveLoggingTest, TheHeadlessIdeDrivesTheSheetAndPrintsTheMemoryWindow) {
  if (kDeviceBuild) GTEST_SKIP() << "the device build logs no idles";
  ASSERT_TRUE(scoped);
  testsupport::RunOptions options;
  options.env = {{"TAVEL_REGISTRY", registry_}, {"TAVEL_NAMED_OBJECT_SCOPE", scope_}};
  options.keepInputOpen = true;
  testsupport::StartedProgram ide = testsupport::StartProgram(BENCHHAND_IDE, {"--module", BENCHHAND_MODULE}, options);
  ide.Type("register\nconnect\n");
  ASSERT_TRUE(ide.WaitForOutput("connected true", 60000));
  // The add-in takes up a simulator that starts after it has made its
  // debug target, on its own thread: until then "Heap Dump" does nothing
  // and no window is printed. A simulator that came too early is started
  // again.
  bool shown = false;
  for (int start = 0; start < 3 && !shown; ++start) {
    if (!simulators_.empty()) KillSimulator();
    const pid_t pid = testsupport::SpawnWithErrorsInto(program_, {"-no-visible-window"},
                                                       {"TAVEL_REGISTRY=" + registry_, "SDL_VIDEODRIVER=dummy",
                                                        "PATH=/usr/bin:/bin", "TAVEL_NAMED_OBJECT_SCOPE=" + scope_},
                                                       errors_);
    ASSERT_GT(pid, 0);
    simulators_.push_back(pid);
    ASSERT_TRUE(benchhandtest::Eventually([&] {
      return Contains(testsupport::ReadFile(errors_), "the system has booted");
    })) << testsupport::ReadFile(errors_);
    for (int tries = 0; tries < 60 && !shown; ++tries) {
      ide.Type("BenchhandHeapDumpCommand\nwindows\n");
      shown = ide.WaitForOutput("window Memory", 500);
    }
  }
  ASSERT_TRUE(shown);
  ide.Type("user click 2 1011\nuser ok\nBenchhandLoggingCommand\n");
  ASSERT_TRUE(ide.WaitForOutput("-> ok", 60000));
  EXPECT_TRUE(benchhandtest::Eventually([&] {
    const std::string log = testsupport::ReadFile(errors_);
    return Contains(log, "starting idle at") || Contains(log, "decided not to Idle");
  })) << testsupport::ReadFile(errors_);
  ide.Type("disconnect\n");
  const testsupport::RunResult run = ide.Wait();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "ide: NextUserAction Logging showing Logging\\nCommunications (115")) << run.out;
  EXPECT_TRUE(Contains(run.out, "[ ] &Idles (1011)\\n") && Contains(run.out, "[x] &Idles (1011)\\n")) << run.out;
  EXPECT_TRUE(Contains(run.out, "ide: WindowShown Memory")) << run.out;
  // The printed window: its title, then the cluster tree under it.
  const size_t window = run.out.find("window Memory\n  Memory\n");
  ASSERT_NE(window, std::string::npos) << run.out;
  EXPECT_TRUE(Contains(run.out.substr(window), "clusters")) << run.out;
}

}  // namespace
