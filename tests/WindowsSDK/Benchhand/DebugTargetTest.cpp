// The add-in's debugger over a running headless simulator: the tables the
// simulator publishes against the debugger's layout table, a simulator
// already running ignored until it starts again, the system's symbol file
// beside the program, the callbacks reading the live process (the roots'
// page served from the host's words), a listing of its clusters, the stop
// watcher putting a planted byte back, and the simulator's end; the
// lookups of classes and operations by number and name and the object dump
// in pieces of a chunk; and the search for the system's symbol file when
// none lies beside the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "Platform/Host/HostClock.h"
#include "Platform/Host/HostMessageBox.h"
#include "Platform/Host/HostSharedMemory.h"
#include "Platform/Host/Ide/DeveloperLinkBlock.h"
#include "Platform/Host/Ide/IdeStandInDebugger.h"
#include "Platform/Host/Ide/IdeStandInGdb.h"
#include "WindowsSDK/Benchhand/AddInServices.h"
#include "WindowsSDK/Benchhand/DebugTarget.h"
#include "WindowsSDK/Benchhand/SimulatorLink.h"
#include "BenchhandTestScope.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace Ide::LinkBlock;

const bool scoped = benchhandtest::ScopeThisProcess();

uint32_t Word(const uint8_t* block, size_t offset) {
  uint32_t word;
  std::memcpy(&word, block + offset, 4);
  return word;
}

uint32_t BigEndian(const uint8_t* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// Waits for `done` up to a bound far beyond what any machine needs; the
// outcome never depends on how fast it came.
bool Eventually(const std::function<bool()>& done, uint32_t milliseconds = 60000) {
  for (uint32_t start = Host::TickCount(); Host::TickCount() - start < milliseconds; Host::SleepMilliseconds(20))
    if (done()) return true;
  return done();
}

class DebugTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scoped);
    scope_ = benchhandtest::ProcessScope() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-";
    setenv("TAVEL_NAMED_OBJECT_SCOPE", scope_.c_str(), 1);
    setenv("TAVEL_REGISTRY", registry_.c_str(), 1);  // the session of the started simulators
    Host::ClearMessageBoxesShown();
    Host::SetScriptedAnswers({});
  }
  void TearDown() override {
    if (started_) Benchhand::ShutdownAddIn();
    for (pid_t pid : simulators_) Kill(pid);
    benchhandtest::RemoveLinkObjects();
    unsetenv("TAVEL_REGISTRY");
  }

  // The add-in's services, as its connection starts them.
  void StartAddIn() {
    ASSERT_TRUE(Benchhand::InitializeAddIn());
    started_ = true;
  }

  // The built simulator, headless, in the test's scope and registry.
  pid_t StartSimulator(const std::string& errors) {
    const pid_t pid = testsupport::SpawnWithErrorsInto(
        program_, {"-no-visible-window"},
        {"TAVEL_REGISTRY=" + registry_, "SDL_VIDEODRIVER=dummy", "PATH=/usr/bin:/bin",
         "TAVEL_NAMED_OBJECT_SCOPE=" + scope_},
        errors);
    if (pid > 0) simulators_.push_back(pid);
    return pid;
  }

  static bool Booted(const std::string& errors) {
    return Eventually([&] { return testsupport::ReadFile(errors).find("the system has booted") != std::string::npos; });
  }

  void Kill(pid_t pid) {
    if (std::erase(simulators_, pid) == 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }

  static uint8_t Flags() { return Benchhand::TheSimulatorLink().Block()[kFlags]; }

  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : Host::MessageBoxesShown()) texts.push_back(box.caption + "|" + box.text);
    return texts;
  }

  testsupport::TempDir dir;
  std::string registry_ = dir / "registry";
  std::string program_ = fs::canonical(BENCHHAND_SIMULATOR).string();
  std::string scope_;
  std::vector<pid_t> simulators_;
  bool started_ = false;
};

// The layout table the debugger's tests answer from, by expression.
std::map<std::string, uint32_t> LayoutTable() {
  std::map<std::string, uint32_t> table;
  std::ifstream in(BENCHHAND_LAYOUT_TABLE);
  std::string expression;
  uint32_t value = 0;
  while (in >> expression >> value) table[expression] = value;
  return table;
}

TEST_F(DebugTargetTest, TheSimulatorPublishesItsLabelsRootsAndLayoutsInTheTables) {
  const std::string errors = dir / "simulator.err";
  const pid_t pid = StartSimulator(errors);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(Booted(errors)) << testsupport::ReadFile(errors);
  auto symbols = Host::OpenSharedMemory(Ide::LinkObjectName(Ide::kLinkSymbolsName), Ide::kLinkTableSize);
  auto constants = Host::OpenSharedMemory(Ide::LinkObjectName(Ide::kLinkConstantsName), Ide::kLinkTableSize);
  ASSERT_TRUE(symbols && constants);
  EXPECT_FALSE(symbols.value().created);
  EXPECT_FALSE(constants.value().created);
  const uint8_t* s = symbols.value().data;
  // The dispatcher's seven entries are distinct native code words (bit
  // 28), its end one more; the roots lie in the top page, one word each.
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_NE(Word(s, 4 * i) & (1u << 28), 0u) << i;
    for (size_t j = 0; j < i && j < 7; ++j) EXPECT_NE(Word(s, 4 * i), Word(s, 4 * j)) << i << " " << j;
  }
  EXPECT_EQ(Word(s, 28), Word(s, 32));
  EXPECT_EQ(Word(s, 28), Word(s, 36));
  for (size_t i = 0; i < Ide::kLinkRootCount; ++i)
    EXPECT_EQ(Word(s, 4 * (Ide::kLinkFirstRoot + i)), Ide::kLinkRootPage + 4 * i);
  EXPECT_EQ(Word(s, 68), 0u);
  uint64_t base = 0;
  std::memcpy(&base, s + Ide::kLinkSpaceBase, 8);
  EXPECT_NE(base, 0u);

  // Every constant the debugger's layout table knows has its value there.
  const auto table = LayoutTable();
  ASSERT_GE(table.size(), 30u);
  size_t compared = 0;
  for (size_t i = 0; i < Ide::kLinkConstantWords; ++i) {
    auto found = table.find(Ide::kLinkConstantNames[i]);
    if (found == table.end()) continue;
    EXPECT_EQ(Word(constants.value().data, 4 * i), found->second) << Ide::kLinkConstantNames[i];
    ++compared;
  }
  EXPECT_EQ(compared, table.size()) << "a name of the layout table is missing from the constants";
  Host::CloseSharedMemory(symbols.value());
  Host::CloseSharedMemory(constants.value());
}

TEST_F(DebugTargetTest, ARunningSimulatorIsAttachedOnceItRestartsAndServesTheDebugger) {
  const std::string firstErrors = dir / "first.err";
  const pid_t first = StartSimulator(firstErrors);
  ASSERT_GT(first, 0);
  ASSERT_TRUE(Booted(firstErrors)) << testsupport::ReadFile(firstErrors);
  StartAddIn();
  Benchhand::SimulatorLink& link = Benchhand::TheSimulatorLink();
  ASSERT_TRUE(Eventually([] { return Benchhand::DebugTargetReady(); }));
  // The running simulator's id went at connect: it is not attached.
  EXPECT_EQ(Word(link.Block(), kProcessId), 0u);
  EXPECT_EQ(Flags() & Ide::kLinkAttached, 0);
  EXPECT_EQ(Benchhand::AttachedSimulator(), 0);
  EXPECT_FALSE(link.Connected());
  EXPECT_EQ(Benchhand::LookupConstant("0x1f", nullptr), -1) << "no hexadecimal text before the symbols load";
  Kill(first);

  const std::string errors = dir / "second.err";
  const pid_t pid = StartSimulator(errors);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(Eventually([&] { return link.Connected(); })) << testsupport::ReadFile(errors);
  EXPECT_EQ(Benchhand::AttachedSimulator(), pid);
  EXPECT_NE(Flags() & Ide::kLinkAttached, 0) << "the system's symbol file beside the program loaded";
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
  ASSERT_TRUE(Booted(errors)) << testsupport::ReadFile(errors);

  // Lookups over the published tables.
  const uint8_t* symbols = link.Symbols();
  EXPECT_EQ(Benchhand::LookupDispatcherSymbol("_EndDispatcher"), Word(symbols, 28));
  EXPECT_STREQ(Benchhand::SymbolAtAddress(Word(symbols, 36)), "_EndDispatcher");
  EXPECT_STREQ(Benchhand::SymbolAtAddress(Word(symbols, 0)), "_DispatchObjectMethodSetup");
  EXPECT_EQ(Benchhand::SymbolAtAddress(0x12345678), nullptr);
  EXPECT_EQ(Benchhand::LookupDispatcherSymbol("sizeof(Locator)"), 8u) << "a constant when no label has the name";
  PeerglassUint32 value = 0;
  EXPECT_EQ(Benchhand::LookupConstant("0x1f", &value), 0);
  EXPECT_EQ(value, 31u);
  EXPECT_EQ(Benchhand::LookupConstant("noSuchThing", &value), -1);

  // The roots' page: big-endian words read live from the host's globals;
  // the main RAM roster lies in the space and reads through it.
  uint8_t roots[4 * Ide::kLinkRootCount];
  ASSERT_EQ(Benchhand::ReadSimulatorMemory(Ide::kLinkRootPage, roots, sizeof roots), 0);
  const uint32_t mainRAMRoster = BigEndian(roots + 8);
  ASSERT_NE(mainRAMRoster, 0u);
  uint8_t roster[36];
  EXPECT_EQ(Benchhand::ReadSimulatorMemory(mainRAMRoster, roster, sizeof roster), 0);
  struct Refused {
    const char* what;
    uint32_t address, count;
    bool write;
  } refused[] = {
      {"a guard between windows", 0x08000000, 4, false},
      {"past the roots' words", Ide::kLinkRootPage + 4 * Ide::kLinkRootCount, 4, false},
      {"across the roots' end", Ide::kLinkRootPage + 4 * Ide::kLinkRootCount - 2, 4, false},
      {"the roots' page, written", Ide::kLinkRootPage, 4, true},
      {"a guard, written", 0x08000000, 4, true},
  };
  uint8_t bytes[4] = {};
  for (const Refused& r : refused) {
    const int result = r.write ? Benchhand::WriteSimulatorMemory(r.address, bytes, r.count)
                               : Benchhand::ReadSimulatorMemory(r.address, bytes, r.count);
    EXPECT_EQ(result, -1) << r.what;
  }
  EXPECT_EQ(BoxTexts().size(), 2u) << "each failed write says so";
  Host::ClearMessageBoxesShown();

  // The cluster listing, captured row by row.
  std::vector<Benchhand::ClusterEntry> rows;
  std::vector<std::string> names;
  auto add = [](void* context, const Benchhand::ClusterEntry& entry) {
    auto* out = static_cast<std::pair<std::vector<Benchhand::ClusterEntry>*, std::vector<std::string>*>*>(context);
    out->first->push_back(entry);
    out->second->push_back(entry.name);
  };
  std::pair<std::vector<Benchhand::ClusterEntry>*, std::vector<std::string>*> out{&rows, &names};
  ASSERT_TRUE(Benchhand::ListClustersInto(add, &out));
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) EXPECT_NE(row.reference, 0u);

  // A stop the simulator reported: the planted byte goes back into its
  // memory, the flag goes, and the box says why.
  uint8_t original = 0;
  ASSERT_EQ(Benchhand::ReadSimulatorMemory(mainRAMRoster + 35, &original, 1), 0);
  const uint8_t planted = uint8_t(original ^ 0x5A);
  ASSERT_EQ(Benchhand::WriteSimulatorMemory(mainRAMRoster + 35, &planted, 1), 0);
  uint8_t* block = link.Block();
  block[kSavedByte] = original;
  const uint32_t at = mainRAMRoster + 35;
  std::memcpy(block + kBreakpoint, &at, 4);
  block[kFlags] |= Ide::kLinkStoppedOnFailedCheck;
  ASSERT_TRUE(Eventually([] { return (Flags() & Ide::kLinkStoppedOnFailedCheck) == 0; }));
  ASSERT_TRUE(Eventually([] { return !Host::MessageBoxesShown().empty(); }));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"OrvikTavel: Assertion|Assertion Failed!"});
  EXPECT_EQ(Word(block, kBreakpoint), 0u);
  uint8_t restored = 0;
  ASSERT_EQ(Benchhand::ReadSimulatorMemory(mainRAMRoster + 35, &restored, 1), 0);
  EXPECT_EQ(restored, original);

  // The simulator's end: detached, its symbols gone.
  Kill(pid);
  ASSERT_TRUE(Eventually([&] { return !link.Connected(); }));
  EXPECT_EQ(Benchhand::AttachedSimulator(), 0);
  EXPECT_EQ(Word(link.Block(), kProcessId), 0u);
  EXPECT_FALSE(Benchhand::ListClustersInto(add, &out)) << "no listing without a simulator";
}

// The add-in's commands reach the running simulator through its listener:
// a validate runs "Validate System" inside the system, a discipline code
// and a testing toggle change the host's state, and testing code 0 brings
// that state back in the block.
TEST_F(DebugTargetTest, TheAddInsCommandsReachTheRunningSimulator) {
  StartAddIn();
  Benchhand::SimulatorLink& link = Benchhand::TheSimulatorLink();
  ASSERT_TRUE(Eventually([] { return Benchhand::DebugTargetReady(); }));
  const std::string errors = dir / "simulator.err";
  ASSERT_GT(StartSimulator(errors), 0);
  ASSERT_TRUE(Eventually([&] { return link.Connected(); })) << testsupport::ReadFile(errors);
  ASSERT_TRUE(Booted(errors)) << testsupport::ReadFile(errors);
  const uint8_t* status = link.Block() + kTestingState;

  // The validation's progress is in the log, which only the simulator
  // build keeps.
  ASSERT_TRUE(link.SendValidateCommand(0));
  if constexpr (kSimulatorBuild) {
    EXPECT_TRUE(
        Eventually([&] { return testsupport::ReadFile(errors).find("validating done") != std::string::npos; }))
        << testsupport::ReadFile(errors);
  }

  // The status asked for until the toggles, run on the simulator's own
  // thread, show in it.
  auto statusShows = [&](size_t index) {
    return Eventually([&] {
      if (!link.SendTestingCommand(0)) return false;
      Host::SleepMilliseconds(50);
      return status[index] == 1;
    });
  };
  // A second testing code sent before the listener takes the first would
  // be served alone: the toggle's is taken first.
  ASSERT_TRUE(link.SendTestingCommand(5));  // Simulate Multiple Services
  ASSERT_TRUE(Eventually([&] { return !link.CommandEvent(1).IsSet(); }));
  EXPECT_TRUE(statusShows(2));
  ASSERT_TRUE(link.SendDisciplineCommand(3));  // Start Leak Checking
  EXPECT_TRUE(statusShows(6));
  EXPECT_EQ(status[0], 0) << "timing data was not asked for";
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
}

// No simulator comes within the five waits of 3 s (slept, not spun): the
// add-in says it cannot connect, once, in the library's error box.
// Orvik Step through the stand-in IDE's debugger, gdb attached to a
// running simulator that stopped at the dispatcher's end: the first step
// ends at the simulator's own stop before the method, with the method's
// code word planted; the add-in steps on from there into the method, and
// once a step ends with nothing planted the flag and the address are
// clear. The dispatcher and the simulator's stepping helpers are code
// without source here, as for a package's developer.
TEST_F(DebugTargetTest, AnOrvikStepSkipsTheDispatcherIntoTheNextMethodAndLeavesTheFlagAndAddressClear) {
  StartAddIn();
  const std::string errors = dir / "stepped.err";
  const pid_t pid = StartSimulator(errors);
  ASSERT_GT(pid, 0);
  Benchhand::SimulatorLink& link = Benchhand::TheSimulatorLink();
  ASSERT_TRUE(Eventually([&] { return link.Connected(); })) << testsupport::ReadFile(errors);
  ASSERT_TRUE(Booted(errors)) << testsupport::ReadFile(errors);
  const std::vector<std::string> withoutSource = {"/Underpinnings/ObjectFramework/", "func=\"StepIntoMethod",
                                                  "func=\"PlantBreakpoint"};
  auto session = Ide::GdbSession::Attach(
      pid, {"skip -gfile */Underpinnings/ObjectFramework/*", "skip -rfunction ^(StepIntoMethod|PlantBreakpoint)"});
  if (!session) GTEST_SKIP() << "gdb cannot attach to a process on this host";
  session->SetWithoutSource(withoutSource);
  ASSERT_EQ(session->Command("-break-insert EndDispatcher").rfind("^done", 0), 0u);
  ASSERT_TRUE(link.SendValidateCommand(0));  // work for the system, with dispatches
  const std::string atEnd = session->Continue();
  ASSERT_NE(atEnd.find("reason=\"breakpoint-hit\""), std::string::npos) << atEnd;
  ASSERT_EQ(session->Command("-break-delete").rfind("^done", 0), 0u);

  std::vector<std::string> calls, ends;
  std::vector<uint32_t> planted;
  Ide::StandInDebugger* debugger = Ide::StandInDebugger::Create([&](std::string call) { calls.push_back(call); });
  debugger->SetStepper([&] {
    const std::string stop = session->Step();
    ends.push_back(stop);
    planted.push_back(Word(link.Block(), kBreakpoint));
    return stop.empty() ? Ide::kFail : Ide::kOk;
  });
  Benchhand::TheAddInState().SetDebugger(debugger);
  Benchhand::OrvikStep();
  Benchhand::TheAddInState().SetDebugger(nullptr);
  debugger->Release();

  EXPECT_EQ(calls, (std::vector<std::string>{"StepInto", "StepInto"}));
  ASSERT_EQ(planted.size(), 2u);
  EXPECT_TRUE(Ide::PlantedCodeWord(planted[0])) << std::hex << planted[0];
  EXPECT_EQ(planted[1], 0u);
  EXPECT_NE(ends[0].find("signal-name=\"SIGTRAP\""), std::string::npos) << ends[0];
  // The second step ends in code with source: the method, past the
  // dispatcher and the simulator's stop.
  EXPECT_NE(ends[1].find("reason=\"end-stepping-range\""), std::string::npos) << ends[1];
  for (const std::string& text : withoutSource) EXPECT_EQ(ends[1].find(text), std::string::npos) << ends[1];
  EXPECT_EQ(Flags() & Ide::kLinkStepIntoMethod, 0);
  EXPECT_EQ(Word(link.Block(), kBreakpoint), 0u);
  session.reset();  // detached, the simulator goes on
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << testsupport::ReadFile(errors);
}

TEST_F(DebugTargetTest, WithoutASimulatorTheWaitForItEndsSayingItCannotConnect) {
  StartAddIn();
  ASSERT_TRUE(Eventually([] { return Benchhand::DebugTargetReady(); }));
  Benchhand::WaitForSimulatorProcess();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                            "PeerglassError:|The BenchhandAddIn can't connect with the OrvikTavel Simulator"});
  EXPECT_EQ(Benchhand::AttachedSimulator(), 0);
}

// With no file beside the program: the question, then the standard places
// when the answer is Yes, each only when its variable is set.
TEST_F(DebugTargetTest, TheSystemSymbolFileIsSoughtInTheStandardPlacesOnlyAfterAYes) {
  StartAddIn();
  ASSERT_TRUE(Eventually([] { return Benchhand::DebugTargetReady(); }));
  const fs::path tavel = dir / "tavel";
  fs::create_directories(tavel / "win32" / "result");
  fs::copy_file(fs::path(program_).replace_extension(".debug.x"), tavel / "win32/result/OrvikTavel-USA.debug.x");
  const fs::path nowhere = fs::path(dir / "nowhere");
  const std::string program = nowhere / "Tavelsim";
  const std::string beside = nowhere / "Tavelsim.debug.x";
  const std::string question =
      "Missing system .debug.x file|File: " + beside +
      ", not found.\nShould I stop or continue and try to look in the standard places?\n(Yes=continue) (No=stop)";
  struct Case {
    const char* what;
    bool answer;
    const char* tavel;  // null: unset
    bool loaded;
    std::vector<std::string> boxes;
  } cases[] = {
      {"No stops the search", false, tavel.c_str(), false, {question}},
      {"Yes finds the TAVEL place", true, tavel.c_str(), true, {question}},
      {"Yes with no place set", true, nullptr, false,
       {question, "PeerglassError:|Can't locate system debugging file \"" +
                      beside + "\""}},
  };
  unsetenv("HALVARDSDK");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.tavel)
      setenv("TAVEL", c.tavel, 1);
    else
      unsetenv("TAVEL");
    Host::ClearMessageBoxesShown();
    Host::SetScriptedAnswers({c.answer});
    EXPECT_EQ(Benchhand::LoadSystemSymbolFile(program), c.loaded);
    EXPECT_EQ((Flags() & Ide::kLinkAttached) != 0, c.loaded);
    EXPECT_EQ(BoxTexts(), c.boxes);
  }
  unsetenv("TAVEL");
}

}  // namespace

namespace {

// A Dump Object window as the dump sees it: the pieces it was sent, and
// whether it still exists (it may close after a number of pieces).
class RecordingWindow final : public Benchhand::DumpWindow {
 public:
  explicit RecordingWindow(size_t closeAfter = SIZE_MAX) : closeAfter_(closeAfter) {}
  bool Exists() override { return pieces.size() < closeAfter_; }
  void DataReady(const char* text) override { pieces.emplace_back(text); }
  std::vector<std::string> pieces;

 private:
  size_t closeAfter_;
};

TEST_F(DebugTargetTest, TheAttachedSimulatorAnswersLookupsAndDumps) {
  StartAddIn();
  ASSERT_TRUE(Eventually([] { return Benchhand::DebugTargetReady(); }));
  const std::string errors = dir / "simulator.err";
  ASSERT_GT(StartSimulator(errors), 0);
  Benchhand::SimulatorLink& link = Benchhand::TheSimulatorLink();
  ASSERT_TRUE(Eventually([&] { return link.Connected(); })) << testsupport::ReadFile(errors);
  ASSERT_TRUE(Booted(errors)) << testsupport::ReadFile(errors);

  // A class by name, by its number in decimal and in hexadecimal; empty
  // text is number 0, which is no class.
  char name[PEERGLASS_TEXT_BUFFER_SIZE] = {}, package[PEERGLASS_TEXT_BUFFER_SIZE] = {};
  const PeerglassUint32 cluster = Benchhand::LookupClass("SystemPackageCluster", name, package);
  ASSERT_NE(cluster, 0u);
  EXPECT_STREQ(name, "SystemPackageCluster");
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%X", cluster);
  for (const std::string& text : {std::to_string(cluster), std::string(hex)}) {
    char found[PEERGLASS_TEXT_BUFFER_SIZE] = {};
    EXPECT_EQ(Benchhand::LookupClass(text, found, package), cluster) << text;
    EXPECT_STREQ(found, "SystemPackageCluster") << text;
  }
  EXPECT_EQ(Benchhand::LookupClass("", name, package), 0u);
  EXPECT_EQ(Benchhand::LookupClass("NoSuchClassAnywhere", name, package), 0u);

  // An operation by number, then by the name it gave.
  PeerglassUint32 number = 0;
  char kind[PEERGLASS_TEXT_BUFFER_SIZE] = {};
  ASSERT_TRUE(Benchhand::LookupOperation("5", &number, name, kind, package));
  EXPECT_EQ(number, 5u);
  const std::string operation = name;
  ASSERT_FALSE(operation.empty());
  PeerglassUint32 again = 0;
  EXPECT_TRUE(Benchhand::LookupOperation(operation, &again, name, kind, package));
  EXPECT_EQ(again, 5u);
  EXPECT_FALSE(Benchhand::LookupOperation("noSuchOperationAnywhere", &again, name, kind, package));

  // The system cluster's dump: one piece, its line ends "\r\n".
  RecordingWindow small;
  ASSERT_TRUE(Benchhand::DumpExpressionToWindow("systemCluster", &small));
  ASSERT_EQ(small.pieces.size(), 1u);
  EXPECT_TRUE(small.pieces[0].find("Object Name: System\r\n") != std::string::npos) << small.pieces[0];
  EXPECT_NE(Benchhand::ObjectAddressOfExpression("systemCluster"), 0u);
  EXPECT_FALSE(Benchhand::DumpExpressionToWindow("noSuchExpression", &small));

  // An object whose dump is longer than a chunk, among the locators that
  // follow the system cluster's.
  PeerglassUint32 first = 0;
  ASSERT_TRUE(Benchhand::EvaluateToReference("systemCluster", &first));
  std::string big;
  std::vector<std::string> pieces;
  for (uint32_t reference = first; reference < first + 8 * 400 && big.empty(); reference += 8) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", reference);
    RecordingWindow window;
    if (Benchhand::DumpExpressionToWindow(text, &window) && window.pieces.size() > 1) {
      big = text;
      pieces = window.pieces;
    }
  }
  ASSERT_FALSE(big.empty()) << "no object with a dump longer than 4095 characters";
  std::string whole;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i + 1 < pieces.size()) {
      EXPECT_EQ(pieces[i].size(), 4095u) << i;
    }
    EXPECT_FALSE(pieces[i].empty());
    whole += pieces[i];
  }
  for (size_t at = whole.find('\n'); at != std::string::npos; at = whole.find('\n', at + 1))
    ASSERT_TRUE(at > 0 && whole[at - 1] == '\r') << "a line end without its return at " << at;

  // The window closing after the first piece ends the dump; the library's
  // print methods are back, so a listing runs as before.
  RecordingWindow closing(1);
  EXPECT_FALSE(Benchhand::DumpExpressionToWindow(big, &closing));
  EXPECT_EQ(closing.pieces, std::vector<std::string>{pieces[0]});
  // The system cluster's objects, one row each; a list that wants no more
  // after its first batch ends the listing there.
  struct Details {
    std::vector<Benchhand::ClusterDetailRow> rows;
    int demands = 0;
    int allowed = 1000000;
  };
  auto producerFor = [](Details& details, uint32_t batch) {
    return Benchhand::ListProducer{
        [](void* context, const void* row) {
          static_cast<Details*>(context)->rows.push_back(*static_cast<const Benchhand::ClusterDetailRow*>(row));
        },
        &details,
        [](void* context) {
          auto* d = static_cast<Details*>(context);
          return ++d->demands <= d->allowed;
        },
        &details, batch};
  };
  Details all;
  ASSERT_TRUE(Benchhand::FillClusterDetails(producerFor(all, 1000000), first));
  ASSERT_GT(all.rows.size(), 4u);
  EXPECT_EQ(all.demands, 0);
  bool sawItself = false;
  for (const auto& row : all.rows) {
    EXPECT_NE(row.reference, 0u);
    EXPECT_NE(row.address, 0u);
    EXPECT_FALSE(row.className.empty());
    EXPECT_FALSE(row.length.empty());
    EXPECT_LE(row.className.size(), 21u);
    if (row.reference == first) {
      sawItself = true;
      EXPECT_EQ(row.className, "SystemPackageCluster");
      EXPECT_EQ(row.length, "204+8") << "the length as the dump's heading gave it";
    }
  }
  EXPECT_TRUE(sawItself) << "the system cluster lists itself";
  Details cut;
  cut.allowed = 1;
  EXPECT_FALSE(Benchhand::FillClusterDetails(producerFor(cut, 2), first));
  EXPECT_EQ(cut.demands, 2);
  EXPECT_LT(cut.rows.size(), all.rows.size());
  EXPECT_FALSE(cut.rows.empty());

  // The main RAM heap: the library's heap at address 0.
  const uint32_t heap = 0;
  struct Blocks {
    std::vector<Benchhand::HeapBlockRow> rows;
  } blocks;
  const Benchhand::ListProducer blockProducer{
      [](void* context, const void* row) {
        static_cast<Blocks*>(context)->rows.push_back(*static_cast<const Benchhand::HeapBlockRow*>(row));
      },
      &blocks, [](void*) { return true; }, nullptr, 100};
  EXPECT_TRUE(Benchhand::FillHeapBlocks(blockProducer, heap));
  ASSERT_GT(blocks.rows.size(), 4u);
  const Benchhand::HeapBlockRow* itself = nullptr;
  for (const auto& row : blocks.rows)
    if (row.reference == first) itself = &row;
  ASSERT_NE(itself, nullptr) << "the system cluster's block";
  EXPECT_EQ(itself->className, "SystemPackageCluster");
  EXPECT_EQ(itself->elements, "[8 b]");
  EXPECT_FALSE(itself->flags.empty());
  EXPECT_FALSE(itself->length.empty());
  std::vector<Benchhand::SubheapEntry> subheaps;
  EXPECT_TRUE(Benchhand::ListSubheaps(
      [](void* context, const Benchhand::SubheapEntry& entry) {
        static_cast<std::vector<Benchhand::SubheapEntry>*>(context)->push_back(entry);
      },
      &subheaps, heap));
  // The subheaps and the blocks without a locator, these also among the
  // heap's rows with reference 0 at the same address.
  size_t subheapCount = 0, blockCount = 0;
  for (const auto& entry : subheaps) {
    EXPECT_EQ(entry.parent, heap);
    EXPECT_NE(entry.start, 0u);
    if (entry.nonRelocatable) {
      ++blockCount;
      EXPECT_GT(entry.end, 0u) << "a block's length";
      bool listed = false;
      for (const auto& row : blocks.rows) listed |= row.reference == 0 && row.address == entry.start;
      EXPECT_TRUE(listed) << std::hex << entry.start;
    } else {
      ++subheapCount;
      EXPECT_GT(entry.end, entry.start);
      EXPECT_LE(entry.available, entry.end - entry.start);
    }
  }
  EXPECT_GE(subheapCount, 1u);
  EXPECT_GE(blockCount, 1u);

  // A listing asked for while one runs is refused, on the listing's own
  // thread as on any other: the capture state is the process's one.
  struct Nested {
    std::vector<uint32_t> clusters;
    int refused = 0;
  } nested;
  EXPECT_TRUE(Benchhand::ListClustersInto(
      [](void* context, const Benchhand::ClusterEntry& entry) {
        auto* n = static_cast<Nested*>(context);
        n->clusters.push_back(entry.reference);
        RecordingWindow window;
        n->refused += !Benchhand::ListClustersInto([](void*, const Benchhand::ClusterEntry&) {}, nullptr);
        n->refused += !Benchhand::DumpExpressionToWindow("systemCluster", &window);
      },
      &nested));
  EXPECT_FALSE(nested.clusters.empty());
  EXPECT_EQ(nested.refused, int(2 * nested.clusters.size()));
  RecordingWindow after;
  EXPECT_TRUE(Benchhand::DumpExpressionToWindow("systemCluster", &after)) << "the turn was given back";
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
}

}  // namespace
