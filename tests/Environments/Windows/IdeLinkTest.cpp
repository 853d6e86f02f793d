// The simulator's side of the IDE link, with the built program: the block
// shows its process and program whether the simulator or the add-in made
// it, the stop flags and the breakpoint of an earlier run are cleared and
// the logging switches live in the block; and the package-library loader's
// report once the add-in has attached.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/IdeLink.h"
#include "Environments/Windows/SimulatorMenus.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "Platform/Host/HostClock.h"
#include "Platform/Host/HostNamedEvent.h"
#include "Platform/Host/HostNamedMutex.h"
#include "Platform/Host/HostRegistry.h"
#include "Platform/Host/HostSharedMemory.h"
#include "Platform/Host/Ide/DeveloperLinkBlock.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Debugging/FailedCheckStop.h"
#include "Underpinnings/Debugging/LeakFinder.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "ClassWorldFixture/ClassWorldFixture.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace Ide::LinkBlock;

class IdeLinkTest : public ::testing::Test {
 protected:
  IdeLinkTest() {
    const std::string scope = "idelink-test-" + std::to_string(getpid()) + "-" +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-";
    setenv("TAVEL_NAMED_OBJECT_SCOPE", scope.c_str(), 1);
    setenv("TAVEL_REGISTRY", registry_.c_str(), 1);  // the session of the started program
    scope_ = scope;
  }
  ~IdeLinkTest() override {
    for (const char* name : {Ide::kLinkBlockName, Ide::kLinkSymbolsName, Ide::kLinkConstantsName})
      Host::RemoveSharedMemory(Ide::LinkObjectName(name));
    for (const char* name : {Ide::kInspectorEventName, Ide::kTestingEventName, Ide::kValidateEventName,
                             Ide::kDisciplineEventName, Ide::kPackageLoadEventName})
      Host::NamedEvent::Remove(Ide::LinkObjectName(name));
    Host::NamedMutex::Remove(Ide::LinkObjectName(Ide::kPackageLoadMutexName));
    unsetenv("TAVEL_NAMED_OBJECT_SCOPE");
    unsetenv("TAVEL_REGISTRY");
  }

  // Starts the built program headless with the test's registry and scope;
  // its standard error goes to a file.
  pid_t Start(const std::vector<std::string>& arguments) {
    return testsupport::SpawnWithErrorsInto(program_, arguments,
                                            {"TAVEL_REGISTRY=" + registry_, "SDL_VIDEODRIVER=dummy",
                                             "PATH=/usr/bin:/bin", "TAVEL_NAMED_OBJECT_SCOPE=" + scope_},
                                            errors_);
  }

  // Waits for the line the program writes once the system is up.
  bool Booted() {
    for (uint32_t start = Host::TickCount(); Host::TickCount() - start < 60000; Host::SleepMilliseconds(20))
      if (testsupport::ReadFile(errors_).find("the system has booted") != std::string::npos) return true;
    return false;
  }

  static int Stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  static uint32_t Word(const uint8_t* block, size_t offset) {
    uint32_t word;
    std::memcpy(&word, block + offset, 4);
    return word;
  }

  testsupport::TempDir dir;
  std::string registry_ = dir / "registry";
  std::string errors_ = dir / "stderr";
  std::string program_ = fs::canonical(std::string(TAVEL_BIN_DIR) + "/Tavelsim").string();
  std::string scope_;
};

TEST_F(IdeLinkTest, TheSimulatorStartedFirstShowsItsProcessAndProgramAndItsSwitchesLiveInTheBlock) {
  Host::Registry registry(registry_);
  ASSERT_TRUE(registry.CreateKey(kSimulatorSettingsKey, ""));
  std::string switches(35, '\0');
  switches[33] = 1;
  ASSERT_TRUE(registry.SetValue(kSimulatorSettingsKey, "LoggingSwitches", Host::kRegistryBinary, switches.data(), 35));

  const pid_t pid = Start({"-no-visible-window"});
  ASSERT_GT(pid, 0);
  const bool booted = Booted();
  auto opened = Host::OpenSharedMemory(Ide::LinkObjectName(Ide::kLinkBlockName), Ide::kLinkBlockSize);
  ASSERT_TRUE(opened);
  Host::SharedMemory block = opened.value();
  EXPECT_FALSE(block.created);  // the simulator made it
  EXPECT_EQ(Word(block.data, kProcessId), uint32_t(pid));
  EXPECT_STREQ(reinterpret_cast<const char*>(block.data + kPath), program_.c_str());
  EXPECT_EQ(block.data[kFlags], 0);
  EXPECT_EQ(block.data[kDebugSwitches + 33], 1) << "the switch restored from the registry is the block's";
  EXPECT_EQ(Stop(pid), 0);
  EXPECT_TRUE(booted) << testsupport::ReadFile(errors_);
  Host::CloseSharedMemory(block);
  // No add-in attached: the block the simulator made went with it.
  auto again = Host::OpenSharedMemory(Ide::LinkObjectName(Ide::kLinkBlockName), Ide::kLinkBlockSize);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again.value().created);
  Host::CloseSharedMemory(again.value());
}

TEST_F(IdeLinkTest, TheAddInStartedFirstKeepsItsAttachmentAndTheSimulatorClearsTheRest) {
  // The add-in's block, with what an earlier simulator left in it.
  Host::SharedMemory block =
      Host::OpenSharedMemory(Ide::LinkObjectName(Ide::kLinkBlockName), Ide::kLinkBlockSize).value();
  ASSERT_TRUE(block.created);
  const uint32_t stale[] = {99, 5, 7};
  std::memcpy(block.data + kProcessId, &stale[0], 4);
  std::memcpy(block.data + kPackageReference, &stale[1], 4);
  std::memcpy(block.data + kBreakpoint, &stale[2], 4);
  std::strcpy(reinterpret_cast<char*>(block.data + kPath), "an earlier simulator");
  block.data[kFlags] = 0x1F;

  const pid_t pid = Start({"-no-visible-window"});
  ASSERT_GT(pid, 0);
  const bool booted = Booted();
  EXPECT_EQ(Word(block.data, kProcessId), uint32_t(pid));
  EXPECT_STREQ(reinterpret_cast<const char*>(block.data + kPath), program_.c_str());
  // The attachment and a stop on nil stay; the step, the other stops, the
  // package and the breakpoint go.
  EXPECT_EQ(block.data[kFlags], Ide::kLinkAttached | Ide::kLinkStoppedOnNilDispatch);
  EXPECT_EQ(Word(block.data, kPackageReference), 0u);
  EXPECT_EQ(Word(block.data, kBreakpoint), 0u);
  EXPECT_EQ(Stop(pid), 0);
  EXPECT_TRUE(booted) << testsupport::ReadFile(errors_);
  Host::CloseSharedMemory(block);
  auto again = Host::OpenSharedMemory(Ide::LinkObjectName(Ide::kLinkBlockName), Ide::kLinkBlockSize);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again.value().created) << "the add-in's block stays";
  Host::CloseSharedMemory(again.value());
}

// The package-library loader's report, in this process: nothing before the
// add-in has attached; then the full path, the name cut to 63 characters
// and the reference, under the mutex, and the event.
TEST_F(IdeLinkTest, APackageLoadIsReportedOnlyOnceTheAddInHasAttached) {
  ASSERT_TRUE(OpenIdeLink(dir / "Tavelsim"));
  uint8_t* block = IdeLinkBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Word(block, kProcessId), uint32_t(getpid()));
  EXPECT_EQ(LoggingSwitchArea(kLoggingSwitchCount), block + kDebugSwitches);
  auto loaded = Host::NamedEvent::Open(Ide::LinkObjectName(Ide::kPackageLoadEventName));
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded.value().Created());

  block[kFlags] = 0;
  NotifyPackageLoad("Garden", "/kit/Garden.so", 0x1234);
  EXPECT_STREQ(reinterpret_cast<const char*>(block + kPath), (dir / "Tavelsim").c_str());
  EXPECT_EQ(Word(block, kPackageReference), 0u);
  EXPECT_FALSE(loaded.value().Wait(0));

  block[kFlags] = Ide::kLinkAttached;
  struct Case {
    std::string name, library, path, shownName;
  } cases[] = {
      {"Garden", "/kit/Garden.so", "/kit/Garden.so", "Garden"},
      {"Bare", "Bare.so", (fs::current_path() / "Bare.so").string(), "Bare"},
      {"Below", "lib/Below.so", "lib/Below.so", "Below"},
      {std::string(100, 'n'), "/kit/Long.so", "/kit/Long.so", std::string(63, 'n')},
  };
  for (const Case& c : cases) {
    NotifyPackageLoad(c.name, c.library, 0x1234);
    EXPECT_STREQ(reinterpret_cast<const char*>(block + kPath), c.path.c_str());
    EXPECT_STREQ(reinterpret_cast<const char*>(block + kPackageName), c.shownName.c_str());
    EXPECT_EQ(Word(block, kPackageReference), 0x1234u);
    EXPECT_TRUE(loaded.value().Wait(0)) << c.name;
  }
  CloseIdeLink();
}

// A failed check, and the dispatcher's two complaints, with the add-in
// attached: the reason's flag, and no trap without a debugger.
TEST_F(IdeLinkTest, AStopWithTheAddInAttachedLeavesItsReasonInTheBlock) {
  ASSERT_TRUE(OpenIdeLink(dir / "Tavelsim"));
  uint8_t* block = IdeLinkBlock();
  ASSERT_NE(block, nullptr);
  const bool tools = Settings().developmentTools;
  struct Case {
    bool tools;
    uint8_t flags;
    IdeStopReason reason;
    uint8_t after;
  } cases[] = {
      {true, Ide::kLinkAttached, IdeStopReason::kFailedCheck, Ide::kLinkAttached | Ide::kLinkStoppedOnFailedCheck},
      {true, Ide::kLinkAttached, IdeStopReason::kNilDispatch, Ide::kLinkAttached | Ide::kLinkStoppedOnNilDispatch},
      {true, Ide::kLinkAttached, IdeStopReason::kMethodNotFound,
       Ide::kLinkAttached | Ide::kLinkStoppedOnMethodNotFound},
      {true, 0, IdeStopReason::kFailedCheck, 0},                                   // not attached
      {false, Ide::kLinkAttached, IdeStopReason::kFailedCheck, Ide::kLinkAttached},  // the tools are off
  };
  for (const Case& c : cases) {
    Settings().developmentTools = c.tools;
    block[kFlags] = c.flags;
    StopInDebugger(c.reason);
    EXPECT_EQ(block[kFlags], c.after) << int(c.reason) << " " << c.tools;
  }
  // Through the log's stop, as every failed check of the running system
  // and the dispatcher's own complaints: each with its reason.
  Settings().developmentTools = true;
  SetFailedCheckStop(&Benchhand_StopInDebugger);
  struct Stop {
    const char* what;
    std::function<void()> run;
    uint8_t flag;
  } stops[] = {
      {"a failed check", [] { ReportFailedCheck(__FILE__, __LINE__, "a condition that failed"); },
       Ide::kLinkStoppedOnFailedCheck},
      {"a method not found", [] { MethodNotFound(0, kNoArguments, 0); }, Ide::kLinkStoppedOnMethodNotFound},
      {"a dispatch against nil",
       [] {
         ArgumentWord receiver = 0;
         uint32_t cached = 0;
         EXPECT_EQ(DispatchObjectMethod(receiver, 0x4e60, kObjectDispatch, 0, cached), DispatcherCode::kDoNothing);
       },
       Ide::kLinkStoppedOnNilDispatch},
      {"a complaint of another text", [] { ReportComplaint(__FILE__, __LINE__, "method not found here"); },
       Ide::kLinkStoppedOnFailedCheck},
  };
  for (const Stop& stop : stops) {
    block[kFlags] = Ide::kLinkAttached;
    stop.run();
    // The device build's dispatcher does not complain: nothing stops.
    const bool complains = kSimulatorBuild || stop.flag == Ide::kLinkStoppedOnFailedCheck;
    EXPECT_EQ(block[kFlags], Ide::kLinkAttached | (complains ? stop.flag : 0)) << stop.what;
  }
  SetFailedCheckStop(nullptr);
  Settings().developmentTools = tools;
  CloseIdeLink();
}

// Under a debugger the stop is a trap the debugger sees, with the reason
// already in the block; continued, the code goes on.
TEST_F(IdeLinkTest, UnderADebuggerTheStopIsATrapAfterTheFlagIsSet) {
  ASSERT_TRUE(OpenIdeLink(dir / "Tavelsim"));
  uint8_t* block = IdeLinkBlock();
  ASSERT_NE(block, nullptr);
  block[kFlags] = Ide::kLinkAttached;
  const pid_t child = fork();
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(3);
    raise(SIGSTOP);
    Settings().developmentTools = true;
    Benchhand_StopInDebugger();
    _exit(block[kFlags] == (Ide::kLinkAttached | Ide::kLinkStoppedOnFailedCheck) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "this host lets no process be traced";
  ASSERT_TRUE(WIFSTOPPED(status));
  ASSERT_EQ(WSTOPSIG(status), SIGSTOP);
  EXPECT_EQ(block[kFlags], Ide::kLinkAttached);  // not stopped yet
  ASSERT_EQ(ptrace(PTRACE_CONT, child, nullptr, nullptr), 0);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_EQ(WSTOPSIG(status), SIGTRAP);
  EXPECT_EQ(block[kFlags], Ide::kLinkAttached | Ide::kLinkStoppedOnFailedCheck);  // the block is shared
  ASSERT_EQ(ptrace(PTRACE_CONT, child, nullptr, nullptr), 0);  // the trap is not delivered
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  CloseIdeLink();
}

// Each code of the three families runs the development menu's item of the
// name the add-in's settings give it; codes past a family's end run none.
TEST(IdeLinkCommandsTest, EachCodeRunsTheMenuItemOfItsName) {
  const MenuBar bar = LoadMenuBar(kDevelopmentMenu);
  auto itemText = [&](uint32_t command) {
    for (const Popup& popup : bar.popups)
      for (const MenuItem& item : popup.items)
        if (item.command == command && command != 0) {
          std::string text;
          for (char c : item.text.substr(0, item.text.find('\t')))
            if (c != '&') text += c;
          return text;
        }
    return std::string("(none)");
  };
  using F = IdeCommandFamily;
  struct Case {
    F family;
    uint32_t code;
    const char* name;
  } cases[] = {
      {F::kValidate, 0, "Validate System"},
      {F::kValidate, 1, "Validate Package"},
      {F::kValidate, 2, "Validate System and Active Packages"},
      {F::kValidate, 3, "Validate Inspector Target"},
      {F::kValidate, 4, "Faster Validates"},
      {F::kDiscipline, 0, "Require View Cache Coherency"},
      {F::kDiscipline, 1, "Require Inherited Calls"},
      {F::kDiscipline, 2, "Require Card/Form Alignment"},
      {F::kDiscipline, 3, "Start Leak Checking"},
      {F::kTesting, 1, "Show Testing Timing Data"},
      {F::kTesting, 2, "Send Package"},
      {F::kTesting, 3, "Collect Garbage"},
      {F::kTesting, 4, "Fill Memory"},
      {F::kTesting, 5, "Simulate Multiple Services"},
      {F::kTesting, 6, "Simulate Device Contrast"},
      {F::kTesting, 7, "Present Sample Announcements"},
      {F::kTesting, 8, "Toggle Journaling"},
      {F::kTesting, 9, "Execute Standard System Test"},
      {F::kTesting, 10, "Go To TestSite Scene"},
      {F::kTesting, 11, "Place Fried Egg in Name Bar"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(itemText(IdeLinkMenuCommand(c.family, c.code)), c.name) << int(c.family) << " " << c.code;
  struct Past {
    F family;
    uint32_t code;
  } past[] = {{F::kValidate, 5}, {F::kDiscipline, 4}, {F::kTesting, 0}, {F::kTesting, 12}, {F::kTesting, 0xFFFFFFFF}};
  for (const Past& p : past) EXPECT_EQ(IdeLinkMenuCommand(p.family, p.code), 0u) << int(p.family) << " " << p.code;
}

// The listener in this process, fed as the add-in feeds it: a code word,
// then its family's event.
class IdeListenerTest : public IdeLinkTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenIdeLink(dir / "Tavelsim"));
    block_ = IdeLinkBlock();
    for (size_t i = 0; i < 4; ++i) {
      auto event = Host::NamedEvent::Open(Ide::LinkObjectName(kEventNames[i]));
      ASSERT_TRUE(event);
      events_[i] = std::move(event.value());
    }
    SetDevice(true);
  }
  void TearDown() override {
    StopIdeListener();
    SetDevice(false);
    Toggles() = {};
    CloseIdeLink();
  }

  // The device's state, changed inside the host mutex as the window's
  // thread changes it.
  static void SetDevice(bool on) {
    WaitHostMutex();
    SetSimulatorPowerOn(on);
    SetTickHeld(!on);
    ReleaseHostMutex();
  }

  bool Listen() {
    return StartIdeLink([this](uint32_t command) {
      std::lock_guard lock(mutex_);
      commands_.push_back(command);
    });
  }
  std::vector<uint32_t> Commands() {
    std::lock_guard lock(mutex_);
    return commands_;
  }
  // The add-in's send: the code, then the event.
  void Send(int event, size_t offset, uint32_t code) {
    std::memcpy(block_ + offset, &code, 4);
    events_[event].Set();
  }
  // Waits until the listener has taken the event.
  bool Taken(int event) {
    for (uint32_t start = Host::TickCount(); Host::TickCount() - start < 10000; Host::SleepMilliseconds(5))
      if (!events_[event].IsSet()) return true;
    return false;
  }
  bool Heard(size_t count) {
    for (uint32_t start = Host::TickCount(); Host::TickCount() - start < 10000; Host::SleepMilliseconds(5))
      if (Commands().size() >= count) return true;
    return false;
  }

  static constexpr const char* kEventNames[] = {Ide::kInspectorEventName, Ide::kValidateEventName,
                                                Ide::kDisciplineEventName, Ide::kTestingEventName};
  enum { kInspector, kValidate, kDiscipline, kTesting };
  uint8_t* block_ = nullptr;
  Host::NamedEvent events_[4];
  std::mutex mutex_;
  std::vector<uint32_t> commands_;
};

// Stepping into methods: the listener puts the dispatcher's watch on once
// the add-in attaches and off once it lets go; while watched, with the
// step flag set, the next dispatched method's code word is planted (no
// byte saved) and the method still runs.
TEST_F(IdeListenerTest, TheWatchFollowsTheAttachmentAndAStepPlantsTheNextDispatchedMethod) {
  ClassWorldFixture world;
  world.DefineClass(ClassNumber(1), {.operations = {NativeEntry(0x30, MethodCode<1>())}});
  world.DefineClass(ClassNumber(5), {.precedence = {1}, .operations = {NativeEntry(0x31, MethodCode<2>())}});
  const RAMReference object = world.World().NewObject(ClassNumber(5), 8);
  ASSERT_TRUE(Listen());
  auto watchedWithin = [](bool wanted) {
    for (uint32_t start = Host::TickCount(); Host::TickCount() - start < 10000; Host::SleepMilliseconds(5))
      if (DispatchesWatched() == wanted) return true;
    return false;
  };
  block_[kFlags] = 0;
  EXPECT_FALSE(DispatchesWatched());
  block_[kFlags] = Ide::kLinkAttached;
  ASSERT_TRUE(watchedWithin(true));
  EXPECT_EQ(gDispatchVectorBlock[kDispatchObjectMethodSlot], DispatcherCode::kWatchedDispatchObjectMethod);
  // Watched without the step flag: nothing is planted.
  EXPECT_EQ(ObjectMethod(object.Value(), OperationNumber(0x31)), 2u);
  EXPECT_EQ(Word(block_, kBreakpoint), 0u);
  struct Case {
    const char* what;
    std::function<ArgumentWord()> send;
    ArgumentWord answer;
    CodeWord planted;
  } cases[] = {
      {"a method of the class", [&] { return ObjectMethod(object.Value(), OperationNumber(0x31)); }, 2,
       MethodCode<2>()},
      {"an inherited method", [&] { return InheritedObjectMethod(ClassNumber(5), object.Value(), OperationNumber(0x30)); },
       1, MethodCode<1>()},
      {"a dispatch against nil", [&] { return ObjectMethod(0, OperationNumber(0x31)); }, 0, DispatcherCode::kDoNothing},
  };
  for (const Case& c : cases) {
    block_[kFlags] = Ide::kLinkAttached | Ide::kLinkStepIntoMethod;
    block_[kSavedByte] = 0x5A;
    EXPECT_EQ(c.send(), c.answer) << c.what;
    EXPECT_EQ(Word(block_, kBreakpoint), c.planted) << c.what;
    EXPECT_EQ(block_[kSavedByte], 0) << c.what;
    std::memset(block_ + kBreakpoint, 0, 4);
  }
  block_[kFlags] = 0;
  ASSERT_TRUE(watchedWithin(false));
  EXPECT_EQ(gDispatchVectorBlock[kDispatchObjectMethodSlot], DispatcherCode::kDispatchObjectMethod);
  block_[kFlags] = Ide::kLinkStepIntoMethod;  // the flag alone, not attached: no watch, no plant
  EXPECT_EQ(ObjectMethod(object.Value(), OperationNumber(0x31)), 2u);
  EXPECT_EQ(Word(block_, kBreakpoint), 0u);
  block_[kFlags] = 0;
}

// With the system's own debugging off only package code stops; the
// add-in's setting is read at link start.
TEST_F(IdeListenerTest, WithTheSystemsOwnDebuggingOffOnlyPackageCodeIsPlanted) {
  Host::Registry registry(registry_);
  ASSERT_TRUE(registry.CreateKey(kIdeDebuggingKey, ""));
  const std::string zero = Host::RegistryNumberBytes(0);
  ASSERT_TRUE(registry.SetValue(kIdeDebuggingKey, "Debug System", Host::kRegistryNumber, zero.data(), zero.size()));
  ASSERT_TRUE(Listen());
  EXPECT_FALSE(IdeDebugSystem());
  const CodeWord systemRoutine = MethodCode<3>(), packageRoutine = kFirstPackageCode + 7;
  struct Case {
    bool debugSystem, onlyOutside;
    CodeWord entry;
    uint32_t planted;
  } cases[] = {
      {false, true, systemRoutine, 0},  {false, true, packageRoutine, packageRoutine},
      {false, false, systemRoutine, systemRoutine}, {true, true, systemRoutine, systemRoutine},
  };
  for (const Case& c : cases) {
    SetIdeDebugSystem(c.debugSystem);
    std::memset(block_ + kBreakpoint, 0, 4);
    EXPECT_EQ(PlantBreakpoint(c.onlyOutside, c.entry), c.entry);
    EXPECT_EQ(Word(block_, kBreakpoint), c.planted) << c.debugSystem << c.onlyOutside << " " << c.entry;
  }
  // The step's own plant is one "only outside own code".
  SetIdeDebugSystem(false);
  block_[kFlags] = Ide::kLinkStepIntoMethod;
  std::memset(block_ + kBreakpoint, 0, 4);
  EXPECT_EQ(StepIntoMethod(systemRoutine), systemRoutine);
  EXPECT_EQ(Word(block_, kBreakpoint), 0u);
  EXPECT_EQ(StepIntoMethod(packageRoutine), packageRoutine);
  EXPECT_EQ(Word(block_, kBreakpoint), packageRoutine);
  block_[kFlags] = 0;
  SetIdeDebugSystem(true);
}

TEST_F(IdeListenerTest, CommandsReachTheLoopAsTheirMenuCommandsAndNotWhileTheDeviceIsOff) {
  // Two testing codes before the listener wakes: the second alone.
  Send(kTesting, kTestingCode, 5);
  Send(kTesting, kTestingCode, 3);
  ASSERT_TRUE(Listen());
  EXPECT_TRUE(IdeListenerRunning());
  ASSERT_TRUE(Heard(1));
  Send(kValidate, kValidateCode, 0);
  ASSERT_TRUE(Heard(2));
  Send(kDiscipline, kDisciplineCode, 3);
  ASSERT_TRUE(Heard(3));
  Send(kInspector, kTestingCode, 7);  // the inspector's event reads no code
  ASSERT_TRUE(Heard(4));
  EXPECT_EQ(Commands(), (std::vector<uint32_t>{32902, 32867, 32881, 32772}));

  // Off, or starting: taken and dropped; a code that runs nothing likewise.
  // Each time the listener ends before the device changes again, so that
  // what it took has been served under the state the case gives.
  StopIdeListener();
  EXPECT_FALSE(IdeListenerRunning());
  struct Dropped {
    bool on, held;
    int event;
    size_t offset;
    uint32_t code;
  } dropped[] = {
      {false, true, kValidate, kValidateCode, 0},     // off
      {true, true, kDiscipline, kDisciplineCode, 0},  // starting
      {true, false, kValidate, kValidateCode, 9},     // no such code
      {true, false, kDiscipline, kDisciplineCode, 4},
  };
  for (const Dropped& d : dropped) {
    WaitHostMutex();
    SetSimulatorPowerOn(d.on);
    SetTickHeld(d.held);
    ReleaseHostMutex();
    ASSERT_TRUE(Listen());
    Send(d.event, d.offset, d.code);
    ASSERT_TRUE(Taken(d.event));
    StopIdeListener();
    EXPECT_EQ(Commands().size(), 4u) << d.on << d.held << " " << d.code;
  }
}

// A run under another scope of names lets go of the block and the events:
// the listener, which reads them, ends first.
TEST_F(IdeListenerTest, ALinkOpenedUnderAnotherScopeEndsTheListenerFirst) {
  ASSERT_TRUE(Listen());
  const std::string other = scope_ + "other-";
  setenv("TAVEL_NAMED_OBJECT_SCOPE", other.c_str(), 1);
  const bool opened = OpenIdeLink(dir / "Tavelsim");
  EXPECT_FALSE(IdeListenerRunning());
  CloseIdeLink();  // the block this process made goes with its names
  setenv("TAVEL_NAMED_OBJECT_SCOPE", scope_.c_str(), 1);
  ASSERT_TRUE(opened);
  ASSERT_TRUE(OpenIdeLink(dir / "Tavelsim"));  // the test's own again, for its end
  block_ = IdeLinkBlock();
}

TEST_F(IdeListenerTest, TestingCodeZeroWritesTheSevenStatusBytesAndNothingElse) {
  std::vector<uint8_t> before(block_, block_ + Ide::kLinkBlockSize);
  std::memset(block_ + kTestingState, 0xEE, kTestingStateSize);
  Toggles().showTimingData = true;
  Toggles().simulateMultipleServices = true;
  ASSERT_TRUE(Listen());
  Send(kTesting, kTestingCode, 0);
  ASSERT_TRUE(Taken(kTesting));
  StopIdeListener();
  EXPECT_TRUE(Commands().empty()) << "the status runs no command";
  const uint8_t expected[kTestingStateSize] = {1, 0, 1, 0, 0, 0, uint8_t(LeakFinding())};
  EXPECT_EQ(std::vector<uint8_t>(block_ + kTestingState, block_ + kTestingState + kTestingStateSize),
            std::vector<uint8_t>(expected, expected + kTestingStateSize));
  for (size_t i = 0; i < Ide::kLinkBlockSize; ++i) {
    if (i >= kTestingState && i < kTestingState + kTestingStateSize) continue;
    if (i >= kTestingCode && i < kTestingCode + 4) continue;  // the code the test sent
    EXPECT_EQ(block_[i], before[i]) << "byte " << i;
  }
}

TEST(IdeLinkExportTest, TheProgramShowsItsStopByName) {
  const std::string command = std::string("'") + TAVEL_NM + "' -D --defined-only '" + TAVEL_BIN_DIR + "/Tavelsim'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string symbols;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) symbols.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_NE(symbols.find(" T Benchhand_StopInDebugger\n"), std::string::npos) << symbols.substr(0, 2000);
}

}  // namespace
