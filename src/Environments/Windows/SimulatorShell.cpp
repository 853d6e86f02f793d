#include "Environments/Windows/SimulatorShell.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>

#include "Boot/DeviceIndependent/FinishBooting.h"
#include "Environments/Windows/CardSlotSimulated.h"
#include "Environments/Windows/CommandLine.h"
#include "Environments/Windows/ClockInterruptTimer.h"
#include "Environments/Windows/ClockFromHost.h"
#include "Environments/Windows/HostFaults.h"
#include "Environments/Windows/Host.h"
#include "Environments/Windows/HostInterrupts.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/IdeLink.h"
#include "Environments/Windows/OrvikTavelInterface.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/SimulatorKeys.h"
#include "Environments/Windows/SimulatorMenus.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "Environments/Windows/SimulatorStrings.h"
#include "Environments/Windows/SystemImageFile.h"
#include "Environments/Windows/SystemObjectFile.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Host/HostMessageBox.h"
#include "Platform/Host/HostProcess.h"
#include "Platform/Host/HostRegistry.h"
#include "Platform/Host/Sdl/SdlWindow.h"
#include "Platform/Board/ResetPoint.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Debugging/FailedCheckStop.h"

namespace {

// Host state of the one running program.
Host::EventLoop* gLoop = nullptr;
Host::Window* gWindow = nullptr;
uint32_t gTickTimer = 0;
uint32_t gCleanUps = 0;
std::deque<uint32_t> gDeferredCommands;
bool gQuitting = false;
std::atomic<int> gSignal{0};
std::thread::id gSimulatorThread;
// The registered number of the splash program's quit message.
constexpr uint32_t kSplashQuitMessage = 0xC100;

void OnSignal(int signal) { gSignal = signal; }

// SIGINT and SIGTERM end the run through the loop, with the settings saved,
// from the first moment of the start-up on: one that came before the loop
// waits for it. The previous handlers come back however the run ends.
class SignalsEndTheRun {
 public:
  SignalsEndTheRun() {
    gSignal = 0;
    previousInt_ = std::signal(SIGINT, OnSignal);
    previousTerm_ = std::signal(SIGTERM, OnSignal);
  }
  ~SignalsEndTheRun() {
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
  }
  SignalsEndTheRun(const SignalsEndTheRun&) = delete;
  SignalsEndTheRun& operator=(const SignalsEndTheRun&) = delete;

 private:
  void (*previousInt_)(int) = SIG_DFL;
  void (*previousTerm_)(int) = SIG_DFL;
};

std::string Beside(const std::string& programPath, const std::string& name) {
  return (std::filesystem::path(programPath).parent_path() / name).string();
}

// The system image the build linked, beside the program, bound to the
// routines the device's preparation entered; without it, the image file
// the build writes for the tests. A linked image that is there but cannot
// be bound is an error, not a reason to boot the other one.
bool PlaceImageBeside(const std::string& programPath, std::string& placed, std::string& error) {
  const std::string objectPath = Beside(programPath, kSystemObjectFileName);
  placed = objectPath;
  if (std::filesystem::exists(objectPath)) return LoadSystemObjectFile(objectPath, error).has_value();
  placed = Beside(programPath, kSystemImageFileName);
  const std::optional<SystemImageFile> image = ReadSystemImageFile(placed, error);
  if (image) PlaceSystemImage(*image);
  return image.has_value();
}

std::unique_ptr<Host::Window> OpenWindow(bool headless) {
  const Host::WindowPlacement placement{SimulatorString(kWindowTitleString), 10, 10, kSimulatorScreenWidth,
                                        kSimulatorScreenHeight};
  if (!headless)
    if (auto window = Host::OpenSdlWindow(placement)) return window;
  return std::make_unique<Host::HeadlessWindow>(placement);
}

void RunStartUpPrelude() {
  SetTickHeld(true);
  // With the IDE link the switches live in its block, where the add-in
  // sets them too; the values read from the settings go along.
  if (uint8_t* area = LoggingSwitchArea(kLoggingSwitchCount)) {
    uint8_t read[kLoggingSwitchCount];
    for (uint32_t i = 0; i < kLoggingSwitchCount; ++i) read[i] = LogSwitch(i);
    PlaceLoggingSwitches(area, kLoggingSwitchCount);
    std::memcpy(area, read, kLoggingSwitchCount);
  } else {
    PlaceLoggingSwitches();
  }
  RestoreSavedDeviceState();
  FinishRestoringDeviceState();
}

void ServeDeferredCommands() {
  while (NestingCount() == 0 && !gDeferredCommands.empty()) {
    const uint32_t command = gDeferredCommands.front();
    gDeferredCommands.pop_front();
    DispatchCommand(command);
  }
}

void Dispatch(const Host::Message& message) {
  using Host::MessageKind;
  switch (message.kind) {
    case MessageKind::kCommand: DispatchCommand(message.code); break;
    case MessageKind::kTimer:
      if (message.code == gTickTimer)
        FeedTheAnimals();
      else if (message.code == HostTimerFallbackId())
        HostTimerTick();
      break;
    case MessageKind::kUser:
      if (message.code == kClockWakeMessage) ServeClockWake();
      if (message.code == kHostClockChangedMessage) ServeHostClockChange();
      break;
    case MessageKind::kClose: QuitSimulator(); break;
    case MessageKind::kButtonDown: WindowButtonDown(message.x, message.y, message.keyFlags); break;
    case MessageKind::kButtonUp: WindowButtonUp(message.x, message.y, message.keyFlags); break;
    case MessageKind::kMouseMove: WindowMouseMove(message.x, message.y, message.keyFlags); break;
    // The paint ends whether or not the screen could be reached, as a
    // desktop window's paint cycle validates what it was asked to paint.
    case MessageKind::kPaint: RefreshSimulatedScreen(); break;
    case MessageKind::kCharacter:
      // Text typed at once reaches the system as one batch.
      HandleHostCharacter(message.code, message.keyFlags, !gLoop->NextIs(MessageKind::kCharacter));
      break;
    case MessageKind::kKeyDown: HandleHostKeyDown(message.code, message.keyFlags); break;
    default: break;
  }
}

// The host object and the simulated cards come first: the queued packages
// may use both.
void FinishBootingOnHost() {
  CreateHostObject();
  SetUpSimulatedCards();
  SetClockFromHost();
  UpdateWindowTitle();
  InstallQueuedPackageFiles();
}

// The system's software reset restarts the device from the loop, not on the
// system's own stack. A reset during the power-on itself is the boot's,
// which the power-on's harness takes.
void PostWarmReset() {
  if (gLoop != nullptr && !TickHeld() && RestartDepth() == 0) gLoop->PostCommand(kForceWarmResetCommand);
}

// The program's message loop, until the quit: its exit code.
int RunTheLoop(Host::EventLoop& loop, const TavelsimStart& start) {
  bool announced = false;
  for (;;) {
    if (gSignal != 0) {
      gSignal = 0;
      QuitSimulator();
    }
    const Host::Message message = loop.Get();
    if (message.kind == Host::MessageKind::kQuit) {
      return int(message.code);
    }
    if (!FilterFatalErrorMessage(message)) Dispatch(message);
    if (message.kind == Host::MessageKind::kPaint && start.painted && SimulatorPowerOn()) start.painted();
    ServeDeferredCommands();
    if (PumpedQuitCount() != 0 && NestingCount() == 0) {
      ClearPumpedQuits();
      loop.PostQuit(0);
    }
    if (!announced && SimulatorPowerOn() && !TickHeld()) {
      announced = true;
      std::fprintf(stderr, "Tavelsim: the system has booted\n");
      std::fflush(stderr);
      if (start.poweredOn) start.poweredOn();
    }
  }
}

// The loop under the host-fault catch: the signal of a host fault that
// ended it, or 0 with the loop's exit code in `exitCode`. Nothing of this
// frame changes between the jump's setting and a jump back to it; the
// loop's own state lives in RunTheLoop's.
int RunTheLoopCatchingFaults(Host::EventLoop& loop, const TavelsimStart& start, int& exitCode) {
  HostFaults::CatchOnThisThread();
  if (const int fault = sigsetjmp(HostFaults::LoopFrame(), 1); fault != 0) {
    HostFaults::Disarm();
    return fault;
  }
  HostFaults::Arm();
  exitCode = RunTheLoop(loop, start);
  HostFaults::Disarm();
  return 0;
}

}  // namespace

Host::EventLoop* MainLoop() { return gLoop; }
bool SimulatorThreadKnown() { return gSimulatorThread != std::thread::id(); }
std::thread::id SimulatorThread() { return gSimulatorThread; }
Host::Window* MainWindow() { return gWindow; }

void ShowErrorBox(uint32_t stringId) {
  const char* text = SimulatorString(stringId);
  Host::ShowMessageBox(text ? text : "Unknown error.", "Error:", Host::kStopIconBox);
}

void ShowFatalExitBox(uint32_t stringId) {
  const char* text = SimulatorString(stringId);
  Host::ShowMessageBox(text ? text : "Unknown fatal error.", "Fatal Exit", Host::kStopIconBox);
  if (gLoop) gLoop->PostQuit(0);
}

bool FilterFatalErrorMessage(const Host::Message& message) {
  if (message.kind != Host::MessageKind::kUser || message.code != kFatalErrorMessage) return false;
  Host::ShowMessageBox("OrvikTavel Fatal Error", "", Host::kStopIconBox | Host::kSystemModalBox);
  if (gLoop) gLoop->PostQuit(0);
  return true;
}

std::vector<std::string> SplashArguments(const std::string& programPath, uint32_t quitMessage) {
  return {"/title", "Quenreach", "/time", "17000", "/message", std::to_string(quitMessage),
          "/instance", programPath, "/id", "1000"};
}

void LaunchSplashScreen(const std::string& programPath) {
  // A missing splash program is no error: the simulator runs on.
  (void)Host::SpawnProcess(Beside(programPath, kSplashProgram), SplashArguments(programPath, kSplashQuitMessage));
}

void CleanUpHost() {
  ++gCleanUps;
  CloseSingleInstanceArea();
}
uint32_t CleanUpCount() { return gCleanUps; }

void DispatchCommand(uint32_t command) {
  // A command that arrives while the window thread is inside the system
  // would wait for itself: it runs once the system has been left.
  if (NestingCount() != 0) {
    gDeferredCommands.push_back(command);
    return;
  }
  if (command == kPowerCommand || command == kForceWarmResetCommand) {
    // The system is switched on and off from outside: the door is opened
    // again for the boot's own runs.
    WaitHostMutex();
    { SimulatorEntry entry(true); }
    if (command == kPowerCommand)
      TogglePower();
    else
      RestartSimulatedDevice();
    ReleaseHostMutex();
    UpdateMenuStates();
    return;
  }
  SimulatorEntry entry(true);
  if (!DispatchMenuCommand(command)) {
    if (command == kExitCommand) QuitSimulator();
    if (command == kRamSizeCommand) FlipRamSizeFlag();
    if (const char* name = LogCommandSwitch(command)) FlipLogSwitch(command, name);
  }
  UpdateMenuStates();
}

void QuitSimulator() {
  if (gQuitting) return;
  gQuitting = true;
  Host::Registry registry;
  SaveSettings(registry);
  if (gLoop) gLoop->PostQuit(0);
}

int RunTavelsim(const TavelsimStart& start) {
  const SignalsEndTheRun signals;
  gSimulatorThread = std::this_thread::get_id();
  ResetInterfaceState();
  Toggles() = {};
  ResetSettings();
  ResetCommandLine();
  Host::ClearMessageBoxesShown();
  gQuitting = false;
  gDeferredCommands.clear();
  ClearPumpedQuits();
  SetTickHeld(true);
  SetSimulatorPowerOn(false);
  LoadSettings(Host::Registry());

  const CommandLineOptions options = ParseCommandLine(start.arguments);
  if (options.usageError) return 1;
  const bool logToFile = start.logToFile;
  if (logToFile) UseDebugLogFile(true);
  struct LogStoreRestored {
    bool restore;
    ~LogStoreRestored() {
      if (restore) UseDebugLogFile(false);
    }
  } logStoreRestored{logToFile};

  PrepareSimulatedDevice();
  std::string error;
  std::string imagePath;
  if (!PlaceImageBeside(start.programPath, imagePath, error)) {
    std::fprintf(stderr, "Tavelsim: %s\n", error.c_str());
    RetireSimulatedDevice();
    return 1;
  }
  Board::DriveClockFromHost(true);
  // The log file is not there yet: the log's lines go to the host
  // debugger output, standard error.
  const bool echo = EchoToDebugger();
  SetEchoToDebugger(true);
  gFinishBootingOnHost = &FinishBootingOnHost;
  gWellKnownResetOnHost = &PostWarmReset;
  // A reset point that fires while the system runs asks for the restart as
  // the system's own reset does (during a boot the boot's harness takes it).
  Board::SetResetPostedHook(&PostWarmReset);

  Host::EventLoop loop;
  gLoop = &loop;
  std::unique_ptr<Host::Window> window = OpenWindow(start.headless);
  gWindow = window.get();
  ShowMenuBarOn(gWindow);
  SetDevelopmentMode(Settings().developmentMode);
  UpdateWindowTitle();
  // A simulator without the link runs on: the add-in cannot reach it. The
  // add-in's commands come to the loop as the menu's own.
  if (OpenIdeLink(start.programPath)) (void)StartIdeLink([&loop](uint32_t command) { loop.PostCommand(command); });
  SetFailedCheckStop(&Benchhand_StopInDebugger);
  loop.SetEventSource([&](Host::EventLoop& l) { window->PumpEvents(l); });
  loop.SetPaintSource([&] { return window->TakeInvalidation(); });
  SetPumpedLoop(&loop, &Dispatch);
  SetHostTimerLoop(&loop);
  InitHostCriticalSections();
  InstallClockInterruptTimer(&loop);
  StartHostClockWatch(&loop);
  if (!options.noVisibleWindow) {
    window->Show();
    window->Present();
  } else {
    LaunchSplashScreen(start.programPath);
  }
  RunStartUpPrelude();
  gTickTimer = loop.SetTimer(kTickMilliseconds);
  loop.PostCommand(kPowerCommand);

  int exitCode = 0;
  const int fault = RunTheLoopCatchingFaults(loop, start, exitCode);
  if (fault != 0) {
    // The system's stacks and state are past trusting: nothing of it runs
    // again (no power-off, no card written back over its file).
    AbandonHostEntries();
    SetSimulatorPowerOn(false);
    std::fprintf(stderr, "Tavelsim: %s: the system stopped at a host fault (%s)\n", imagePath.c_str(),
                 ::strsignal(fault));
    std::fflush(stderr);
    Host::ShowMessageBox("OrvikTavel Fatal Error", "", Host::kStopIconBox | Host::kSystemModalBox);
    exitCode = 1;
  }
  if (!FailedBootReason().empty()) {
    std::fprintf(stderr, "Tavelsim: %s: the system cannot boot from it: %s\n", imagePath.c_str(),
                 FailedBootReason().c_str());
    exitCode = 1;
  }

  StopIdeListener();
  StopHostClockWatch();
  loop.KillTimer(gTickTimer);
  gTickTimer = 0;
  if (SimulatorPowerOn()) PowerOffSimulatedDevice();
  if (fault == 0) SaveInsertedCards();
  RemoveClockInterruptTimer();
  RemoveHostTimer(kAllHostTimers);
  CloseHostCriticalSections();
  SetHostTimerLoop(nullptr);
  SetPumpedLoop(nullptr, nullptr);
  gFinishBootingOnHost = nullptr;
  gWellKnownResetOnHost = nullptr;
  Board::SetResetPostedHook(nullptr);
  RetireSimulatedDevice();
  Board::DriveClockFromHost(false);
  SetEchoToDebugger(echo);
  SetFailedCheckStop(nullptr);
  CloseIdeLink();
  CleanUpHost();
  ShowMenuBarOn(nullptr);
  gWindow = nullptr;
  window.reset();
  gLoop = nullptr;
  gSimulatorThread = std::thread::id();
  return exitCode;
}
