// The add-in's connection to the IDE: the command table it registers, the
// toolbar buttons of the first connection only, the key binding, a refused
// command, and the 30 command methods over the simulator link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Host/HostNamedEvent.h"
#include "Platform/Host/HostSharedMemory.h"
#include "Platform/Host/Ide/DeveloperLinkBlock.h"
#include "Platform/Host/Ide/IdeStandInApplication.h"
#include "Platform/Host/Ide/IdeStandInDebugger.h"
#include "WindowsSDK/Benchhand/AddInServices.h"
#include "WindowsSDK/Benchhand/BenchhandTypeLibrary.h"
#include "WindowsSDK/Benchhand/ClassFactory.h"
#include "WindowsSDK/Benchhand/SimulatorLink.h"
#include "WindowsSDK/Benchhand/BenchhandModule.h"
#include "BenchhandTestScope.h"

namespace {

const bool scoped = benchhandtest::ScopeThisProcess();

// Keeps the order of the calls. The space at the end of a prefix matters: "AddCommand " leaves out
// the "AddCommandBarButton" entries, which "AddCommand" would also match.
std::vector<std::string> CallsStartingWith(Ide::StandInApplication* application, const std::string& start) {
  std::vector<std::string> found;
  for (const std::string& call : application->Calls())
    if (call.starts_with(start)) found.push_back(call);
  return found;
}

// An add-in object made through the module's class factory, as the IDE
// makes it.
Ide::AddIn* MakeAddIn() {
  // The factory is needed only for this one creation and is released here; the add-in's reference
  // passes to the caller, who must release it.
  Ide::ClassFactory* factory = nullptr;
  EXPECT_EQ(Benchhand::GetClassObject(Benchhand::kClassAddIn, Ide::kIidClassFactory,
                                      reinterpret_cast<void**>(&factory)),
            Ide::kOk);
  Ide::AddIn* addIn = nullptr;
  EXPECT_EQ(factory->CreateInstance(nullptr, Ide::kIidAddIn, reinterpret_cast<void**>(&addIn)), Ide::kOk);
  factory->Release();
  return addIn;
}

class AddInConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scoped); }
  // The link is switched off first, so a test that stopped halfway does not leave it connected.
  // The unload check then fails if a test forgot to release an object.
  void TearDown() override {
    Benchhand::TheSimulatorLink().SetConnected(false);
    EXPECT_EQ(Benchhand::CanUnloadNow(), Ide::kOk) << "an object of the module outlived its test";
  }

  // Connects a fresh add-in to `application`.
  bool Connect(Ide::AddIn* addIn, Ide::StandInApplication* application, bool firstTime) {
    // The flag goes in as well as out: OnConnection does nothing when it already reads true. The
    // call returns kOk even when connecting fails, so this flag is the only sign of success. The
    // 41 is the cookie that comes back in the logged calls.
    bool connected = false;
    EXPECT_EQ(addIn->OnConnection(application, firstTime, 41, &connected), Ide::kOk);
    return connected;
  }

  void Disconnect(Ide::AddIn* addIn, Ide::StandInApplication* application) {
    EXPECT_EQ(addIn->OnDisconnection(true), Ide::kOk);
    application->ForgetAddIn();
  }
};

TEST_F(AddInConnectionTest, TheFirstConnectionRegistersTheTableWithNineButtonsALaterOneNone) {
  Ide::StandInApplication* application = Ide::StandInApplication::Create({});
  Ide::AddIn* addIn = MakeAddIn();
  // Shows that the unload check does notice a living object, without which the check in TearDown
  // would prove little.
  EXPECT_EQ(Benchhand::CanUnloadNow(), Ide::kFalse);  // the add-in object lives
  ASSERT_TRUE(Connect(addIn, application, true));

  const auto added = CallsStartingWith(application, "AddCommand ");
  ASSERT_EQ(added.size(), 16u);
  EXPECT_EQ(added[0],
            "AddCommand BenchhandPackageViewerCommand\nBenchhand Package Viewer Command\nDisplays the package classes "
            "and objects\nPackage Viewer | BenchhandPackageViewerCommandMethod | 0 | 41");
  EXPECT_EQ(added[1],
            "AddCommand BenchhandLoggingCommand\nLogging\nSimulator logging settings\nLoggng | "
            "BenchhandLoggingCommandMethod | 1 | 41");
  EXPECT_EQ(added[8],
            "AddCommand BenchhandStepIntoCommand\nOrvik Step\nSteps into a method skipping the dispatcher\nOrvik Step | "
            "BenchhandStepIntoCommandMethod | 8 | 41");
  // The number before the cookie equals the index for the entries checked up to 8 and is -1 from
  // here on, in step with the nine buttons expected below.
  EXPECT_EQ(added[9],
            "AddCommand BenchhandTestingCommandT\nExecute Standard System Tests\nExecutes the standard system test "
            "suite\nExecute Standard System Tests | BenchhandTestingCommandTCommandMethod | -1 | 41");
  EXPECT_EQ(added[15],
            "AddCommand BenchhandValidateSystemAndPackages\nValidate System and Packages\nValidates the Orvik Tavel "
            "system and all  packages\nValidate System and Packages | BenchhandValidateSystemAndPackagesCommandMethod "
            "| -1 | 41");
  const auto buttons = CallsStartingWith(application, "AddCommandBarButton ");
  ASSERT_EQ(buttons.size(), 9u);
  EXPECT_EQ(buttons[0], "AddCommandBarButton 1 BenchhandPackageViewerCommand 41");
  EXPECT_EQ(buttons[8], "AddCommandBarButton 1 BenchhandStepIntoCommand 41");
  EXPECT_EQ(CallsStartingWith(application, "SetAddInInfo "), std::vector<std::string>{"SetAddInInfo module 128 129 41"});
  EXPECT_EQ(application->CommandOfKey("SHIFT+F8", "Main"), "BenchhandStepIntoCommand");
  EXPECT_EQ(application->ApplicationSinks(), 1u);
  EXPECT_EQ(application->DebuggerObject()->Sinks(), 1u);
  EXPECT_TRUE(Benchhand::TheAddInState().HasWorkspaceLock());

  // Disconnecting has to undo what the connection set up: both event sinks and the workspace lock.
  Disconnect(addIn, application);
  EXPECT_EQ(application->ApplicationSinks(), 0u);
  EXPECT_EQ(application->DebuggerObject()->Sinks(), 0u);
  EXPECT_FALSE(Benchhand::TheAddInState().HasWorkspaceLock());

  // Empties the log so that the counts below belong to the second connection alone. Commands are
  // registered again each time, buttons only the first time.
  application->ClearCalls();
  ASSERT_TRUE(Connect(addIn, application, false));  // the same object, again
  EXPECT_EQ(CallsStartingWith(application, "AddCommand ").size(), 16u);
  EXPECT_TRUE(CallsStartingWith(application, "AddCommandBarButton ").empty());
  Disconnect(addIn, application);
  addIn->Release();
  application->Release();
}

TEST_F(AddInConnectionTest, ARefusedFifthCommandLeavesFourRegisteredAndTheConnectionFailed) {
  // Refusing command 5 gives five attempts, four registered commands and four buttons. The buttons
  // of accepted commands are thus there although the table was never completed, while the key
  // binding is missing.
  Ide::StandInApplication* application = Ide::StandInApplication::Create({.refuseCommand = 5});
  Ide::AddIn* addIn = MakeAddIn();
  EXPECT_FALSE(Connect(addIn, application, true));
  const auto commands = application->Commands();
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[3].name, "BenchhandInspectorCommand");
  EXPECT_EQ(CallsStartingWith(application, "AddCommand ").size(), 5u);  // none tried past the refusal
  EXPECT_EQ(CallsStartingWith(application, "AddCommandBarButton ").size(), 4u);
  EXPECT_EQ(application->CommandOfKey("SHIFT+F8", "Main"), "");
  // Disconnecting must also succeed after a connection that failed partway.
  Disconnect(addIn, application);
  addIn->Release();
  application->Release();
}

// An object that is no application, and an IDE without a debugger.
TEST_F(AddInConnectionTest, NoApplicationFailsTheConnectionAndNoDebuggerOnlyLeavesOutItsSink) {
  Ide::StandInApplication* application = Ide::StandInApplication::Create({.hasDebugger = false});
  Ide::AddIn* addIn = MakeAddIn();
  // A second add-in stands in for an object that does not offer the application's interface.
  Ide::AddIn* notAnApplication = MakeAddIn();
  EXPECT_FALSE(Connect(addIn, reinterpret_cast<Ide::StandInApplication*>(0), true));
  bool connected = false;
  EXPECT_EQ(addIn->OnConnection(notAnApplication, true, 1, &connected), Ide::kOk);
  EXPECT_FALSE(connected);
  // The same add-in connects after its failed attempt with a null application, so a failure leaves
  // nothing behind that blocks a later try.
  EXPECT_TRUE(Connect(addIn, application, true));
  EXPECT_EQ(application->ApplicationSinks(), 1u);
  connected = true;  // reads connected already: nothing is done again
  application->ClearCalls();
  EXPECT_EQ(addIn->OnConnection(application, false, 41, &connected), Ide::kOk);
  EXPECT_TRUE(application->Calls().empty());
  Disconnect(addIn, application);
  notAnApplication->Release();
  addIn->Release();
  application->Release();
}

// The link's own view of the block and events, as the simulator has them.
class SimulatorSide {
 public:
  // Opens the block and the events and does not create them, so they must exist by now; the test
  // connects the add-in first.
  SimulatorSide() {
    block = Host::OpenSharedMemory(Ide::LinkObjectName(Ide::kLinkBlockName), Ide::kLinkBlockSize).value();
    // The order of these names has to match the letters "ITVD" in TakeEvents, which pairs them by
    // index.
    for (const char* name : {Ide::kInspectorEventName, Ide::kTestingEventName, Ide::kValidateEventName,
                             Ide::kDisciplineEventName})
      events.push_back(std::move(Host::NamedEvent::Open(Ide::LinkObjectName(name)).value()));
  }
  ~SimulatorSide() { Host::CloseSharedMemory(block); }

  uint32_t Word(size_t offset) const {
    // Copies the bytes out, as the block is plain byte storage and a cast pointer could break
    // alignment or aliasing rules.
    uint32_t word;
    std::memcpy(&word, block.data + offset, 4);
    return word;
  }
  void SetWords(uint32_t value) {
    for (size_t offset : {Ide::LinkBlock::kTestingCode, Ide::LinkBlock::kValidateCode, Ide::LinkBlock::kDisciplineCode})
      std::memcpy(block.data + offset, &value, 4);
  }
  // Which events are set: "I", "T", "V", "D"; each is taken.
  std::string TakeEvents() {
    // Waiting with a timeout of 0 only polls. Since a set event is taken, a second call returns an
    // empty string unless something was set in between.
    std::string set;
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i].Wait(0)) set += "ITVD"[i];
    return set;
  }

  Host::SharedMemory block;
  std::vector<Host::NamedEvent> events;
};

// One command method and what it should leave in the block. The dispid counts from 1, so its entry
// in kCommandMethods is at dispid - 1. A word of 0 matches none of the three offsets, which makes
// the test expect all of them untouched.
struct MethodCase {
  int32_t dispid;
  size_t word;  // 0: no word
  uint32_t code;
  const char* event;
};

constexpr size_t kT = Ide::LinkBlock::kTestingCode, kV = Ide::LinkBlock::kValidateCode,
                 kD = Ide::LinkBlock::kDisciplineCode;

// Holds 21 of the 30 methods; the test below handles 1, 8 and the seven window methods by
// themselves. Codes do not follow the dispids upwards: 13 to 22 send 23 minus the dispid, so 13
// sends 10 and 22 sends 1.
const MethodCase kMethodCases[] = {
    {7, 0, 0, "I"},    {9, kT, 11, "T"},  {10, kV, 3, "V"},  {11, kV, 0, "V"},  {12, kV, 1, "V"},
    {13, kT, 10, "T"}, {14, kT, 9, "T"},  {15, kT, 8, "T"},  {16, kT, 7, "T"},  {17, kT, 6, "T"},
    {18, kT, 5, "T"},  {19, kT, 4, "T"},  {20, kT, 3, "T"},  {21, kT, 2, "T"},  {22, kT, 1, "T"},
    {23, kV, 4, "V"},  {24, kD, 3, "D"},  {25, kD, 2, "D"},  {26, kD, 1, "D"},  {27, kD, 0, "D"},
    {28, kV, 2, "V"},
};

TEST_F(AddInConnectionTest, EachMethodSendsItsFamilyAndCodeAndNothingWithoutASimulator) {
  Ide::StandInApplication* application = Ide::StandInApplication::Create({});
  Ide::AddIn* addIn = MakeAddIn();
  ASSERT_TRUE(Connect(addIn, application, true));
  SimulatorSide simulator;
  // A marker that no case sends, as their codes run from 0 to 11. It tells a written code of 0, as
  // dispid 11 sends, from a word nobody wrote.
  constexpr uint32_t kUntouched = 0xA5A5A5A5;

  // No simulator: every method succeeds doing nothing, but the package
  // viewer's, whose window this build does not have.
  simulator.SetWords(kUntouched);
  for (const Benchhand::CommandMethodEntry& method : Benchhand::kCommandMethods)
    EXPECT_EQ(application->RunMethod(method.name), method.dispid == 1 ? Ide::kNotImplemented : Ide::kOk)
        << method.name;
  for (size_t offset : {kT, kV, kD}) EXPECT_EQ(simulator.Word(offset), kUntouched);
  EXPECT_EQ(simulator.TakeEvents(), "");
  Benchhand::SimulatorLink& link = Benchhand::TheSimulatorLink();
  // Asks the link directly too: without a simulator it must answer false before it writes a word
  // or sets an event.
  EXPECT_FALSE(link.SendTestingCommand(1));
  EXPECT_FALSE(link.SendValidateCommand(1));
  EXPECT_FALSE(link.SendDisciplineCommand(1));
  EXPECT_FALSE(link.RequestInspector());
  for (size_t offset : {kT, kV, kD}) EXPECT_EQ(simulator.Word(offset), kUntouched);
  EXPECT_EQ(simulator.TakeEvents(), "");

  Benchhand::SimulatorConnectionChanged(true);
  for (const MethodCase& method : kMethodCases) {
    const char* name = Benchhand::kCommandMethods[method.dispid - 1].name;
    SCOPED_TRACE(name);
    // Renewed for every method, or the code of the previous one would still be in the block and
    // hide a missing write.
    simulator.SetWords(kUntouched);
    application->ClearCalls();
    EXPECT_EQ(application->RunMethod(name), Ide::kOk);
    // Checks all three words, so a code sent to the wrong family fails as well. Dispid 9 must put
    // 11 in the testing word and leave the other two at the marker.
    for (size_t offset : {kT, kV, kD}) EXPECT_EQ(simulator.Word(offset), offset == method.word ? method.code : kUntouched);
    EXPECT_EQ(simulator.TakeEvents(), method.event);
    // Only the first eight keep the IDE's windows disabled while they run.
    EXPECT_EQ(CallsStartingWith(application, "EnableModeless").size(), method.dispid <= 8 ? 2u : 0u);
  }
  // The windows of a connected simulator are not in this build.
  for (int32_t dispid : {2, 3, 4, 5, 6, 29, 30})
    EXPECT_EQ(application->RunMethod(Benchhand::kCommandMethods[dispid - 1].name), Ide::kNotImplemented) << dispid;
  EXPECT_EQ(simulator.TakeEvents(), "");
  // The step of a connected simulator goes to the IDE's debugger, which has
  // no program to step here: one step, and the step flag and the planted
  // word are clear again.
  application->ClearCalls();
  // Marks the link attached and fills the word at 8 with a non-zero pattern, so that the zero
  // expected afterwards can only come from the step itself.
  simulator.block.data[4] = Ide::kLinkAttached;
  std::memset(simulator.block.data + 8, 0xA5, 4);
  EXPECT_EQ(application->RunMethod(Benchhand::kCommandMethods[8 - 1].name), Ide::kOk);
  EXPECT_EQ(CallsStartingWith(application, "StepInto").size(), 1u);
  // The attached mark must survive the step with no other bit left set beside it.
  EXPECT_EQ(simulator.block.data[4], Ide::kLinkAttached);
  EXPECT_EQ(simulator.Word(8), 0u);
  simulator.block.data[4] = 0;
  EXPECT_EQ(simulator.TakeEvents(), "");
  // Through the IDE: the registered command, by its name and by its method's.
  EXPECT_EQ(application->RunCommand("BenchhandValidateSystem"), Ide::kOk);
  // Runs before the events are taken, so its code replaces the one from the command before and the
  // single event stands for both.
  EXPECT_EQ(application->RunCommand("BenchhandValidatePackageCommand"), Ide::kOk);
  EXPECT_EQ(simulator.Word(kV), 1u);
  EXPECT_EQ(simulator.TakeEvents(), "V");  // two sets, one wake
  EXPECT_EQ(application->RunCommand("BenchhandTestingToggleFriedEgg"), Ide::kUnknownName);  // not registered
  EXPECT_EQ(application->RunMethod("NoSuchMethod"), Ide::kUnknownName);

  // Undoes the change made above for the whole process before the add-in goes away.
  Benchhand::SimulatorConnectionChanged(false);
  Disconnect(addIn, application);
  addIn->Release();
  application->Release();
}

}  // namespace
