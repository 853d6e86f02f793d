// Tavelsim end to end: the start-up run in-process on the headless window
// (and on SDL's dummy video driver), and the built program itself.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Environments/Windows/CommandLine.h"
#include "Environments/Windows/PackageAssociations.h"
#include "HandWrittenPackage.h"
#include "Environments/Windows/HostMemory.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatedBoot.h"
#include "Environments/Windows/SimulatorMenus.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Environments/Windows/Host.h"
#include "Environments/Windows/SimulatorStrings.h"
#include "Environments/Windows/WindowsMouseInput.h"
#include "TestSupport/OutputCapture.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Debugging/LeakFinder.h"
#include "TestSupport/PicturePng.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "../../Input/Typist.h"
#include "Input/AcceptsTyping.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Host/HostClock.h"
#include "Platform/Host/HostMessageBox.h"
#include "Platform/Host/HostRegistry.h"
#include "Platform/Host/Menus/HostMenuBar.h"
#include "Platform/Host/Sdl/SdlWindow.h"
#include "TestSupport/TempDir.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "TestSupport/OutputCapture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kBuiltImage = std::string(TAVEL_BIN_DIR) + "/Tavelsim.image";
const std::string kBuiltObject = std::string(TAVEL_BIN_DIR) + "/System.o";

// A folder holding what the program finds beside itself, and the registry
// file the run uses.
class TavelsimTest : public ::testing::Test {
 protected:
  TavelsimTest() {
    fs::copy_file(kBuiltImage, dir / "Tavelsim.image");
    fs::copy_file(kBuiltObject, dir / "System.o");
    setenv("TAVEL_REGISTRY", registryPath.c_str(), 1);
    Host::ClearMessageBoxesShown();
  }
  ~TavelsimTest() override { unsetenv("TAVEL_REGISTRY"); }

  TavelsimStart Start(std::vector<std::string> arguments, void (*poweredOn)()) {
    TavelsimStart start;
    start.arguments = std::move(arguments);
    start.programPath = dir / "Tavelsim";
    start.headless = true;
    start.poweredOn = poweredOn;
    return start;
  }

  // Each damage, done to a fresh copy of the built file beside the program,
  // stops the program before its window opens, with exit code 1 and the
  // file named.
  struct Damage {
    const char* what;
    void (*apply)(const fs::path&);
  };
  void ExpectEachDamageStopsIt(const std::string& built, const char* name, std::initializer_list<Damage> damages) {
    const fs::path file = dir / name;
    for (const Damage& damage : damages) {
      SCOPED_TRACE(damage.what);
      fs::remove(file);
      fs::copy_file(built, file);
      damage.apply(file);
      std::string err;
      {
        testsupport::OutputCapture capture;
        EXPECT_EQ(RunTavelsim(Start({"-no-visible-window"}, nullptr)), 1);
        err = capture.text();
      }
      EXPECT_NE(err.find(file.string()), std::string::npos) << err;
      EXPECT_EQ(MainWindow(), nullptr);
    }
  }

  std::optional<uint32_t> SavedNumber(const char* name) {
    auto value = Host::Registry(registryPath).QueryValue(kSimulatorSettingsKey, name);
    return value && value.value() ? Host::RegistryNumber(value.value()->data) : std::nullopt;
  }

  // A splash program that records its arguments.
  void InstallFakeSplash() {
    {
      std::ofstream script(dir / "Dawnpane");
      script << "#!/bin/sh\nprintf '%s|' \"$@\" > \"" << (dir / "splash-arguments") << ".new\"\n"
             << "mv \"" << (dir / "splash-arguments") << ".new\" \"" << (dir / "splash-arguments") << "\"\n";
    }
    fs::permissions(dir / "Dawnpane", fs::perms::owner_all);
  }
  std::string WaitForFile(const std::string& path) {
    for (uint32_t start = Host::TickCount(); Host::TickCount() - start < 10000; Host::SleepMilliseconds(10))
      if (fs::exists(path)) return testsupport::ReadFile(path);
    return "";
  }

  testsupport::TempDir dir;
  std::string registryPath = dir / "registry";
};

struct Seen {
  bool booted = false;
  bool windowShown = true;
  uint32_t width = 0, height = 0;
  int32_t x = 0, y = 0;
  std::string title;
};
Seen gSeen;

void NoteTheBootedSystem() {
  gSeen.booted = BringupStage::SystemStage() == SystemBringupStage::kFull && !iUserActor.IsNil() &&
                 Actor(iUserActor).Status() == kWaiting && Actor(iUserActor).WaitingFor() == inputSemaphore;
  Host::Window* window = MainWindow();
  gSeen.windowShown = window->Visible();
  gSeen.width = window->ClientWidth();
  gSeen.height = window->ClientHeight();
  gSeen.x = window->X();
  gSeen.y = window->Y();
  gSeen.title = window->Title();
}

TEST_F(TavelsimTest, WithoutAVisibleWindowItBootsStartsTheSplashAndSavesTheSettingsAtTheEnd) {
  InstallFakeSplash();
  gSeen = {};
  const uint32_t cleanUps = CleanUpCount();
  const int code = RunTavelsim(Start({"-no-visible-window"}, [] {
    NoteTheBootedSystem();
    SetLogSwitchByName("logIdle", 1);
    QuitSimulator();
  }));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gSeen.booted);
  EXPECT_FALSE(gSeen.windowShown);
  EXPECT_EQ(gSeen.width, 480u);
  EXPECT_EQ(gSeen.height, 320u);
  EXPECT_EQ(gSeen.x, 10);
  EXPECT_EQ(gSeen.y, 10);
  EXPECT_EQ(gSeen.title, "Orvik Tavel Windows Simulator");
  EXPECT_EQ(CleanUpCount(), cleanUps + 1);

  const std::string program = dir / "Tavelsim";
  const std::string arguments = WaitForFile(dir / "splash-arguments");
  EXPECT_EQ(arguments.substr(0, arguments.find("/message|")), "/title|Quenreach|/time|17000|");
  EXPECT_NE(arguments.find("|/instance|" + program + "|/id|1000|"), std::string::npos) << arguments;

  auto switches = Host::Registry(registryPath).QueryValue(kSimulatorSettingsKey, "LoggingSwitches");
  ASSERT_TRUE(switches && switches.value());
  ASSERT_EQ(switches.value()->data.size(), 35u);
  EXPECT_EQ(switches.value()->data[14], 1);
  EXPECT_EQ(SavedNumber("2MegAtBoot"), 1u);
  EXPECT_EQ(SavedNumber("DebugMode"), 0u);
  EXPECT_EQ(SavedNumber("NetworkConnection"), 1u);

  // The next start restores them; a cleared RAM flag gives it the smaller RAM.
  {
    Host::Registry registry(registryPath);
    const std::string zero = Host::RegistryNumberBytes(0);
    ASSERT_TRUE(registry.SetValue(kSimulatorSettingsKey, "2MegAtBoot", Host::kRegistryNumber, zero.data(), 4));
  }
  static uint32_t ramSize;
  const int again = RunTavelsim(Start({"-no-visible-window"}, [] {
    gSeen.booted = GetLogSwitchByName("logIdle") == 1;
    ramSize = Board::AddressSpace::MainRAMSize();
    QuitSimulator();
  }));
  EXPECT_EQ(again, 0);
  EXPECT_TRUE(gSeen.booted);
  EXPECT_EQ(ramSize, 2u * 1024 * 1024);
  EXPECT_EQ(SavedNumber("2MegAtBoot"), 0u);
}

// Run in a folder with the log in its file, each start of the program
// begins a new "Log" and moves the earlier one to the end of "Log.old".
TEST_F(TavelsimTest, EachRunStartsANewLogAndTheEarlierOneEndsTheOldLog) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps no log";
  const fs::path saved = fs::current_path();
  fs::current_path(dir.path());
  testsupport::WriteFile(dir / "Log.old", "older runs\n");
  TavelsimStart first = Start({"-no-visible-window"}, [] {
    LogPrintF("%s\nend of the first run\n", std::string(300, 'w').c_str());
    QuitSimulator();
  });
  first.logToFile = true;
  ASSERT_EQ(RunTavelsim(first), 0);
  const std::string firstLog = testsupport::ReadFile(dir / "Log");
  TavelsimStart second = Start({"-no-visible-window"}, [] {
    LogPrintF("the second run\n");
    QuitSimulator();
  });
  second.logToFile = true;
  ASSERT_EQ(RunTavelsim(second), 0);
  fs::current_path(saved);
  EXPECT_FALSE(DebugLogFileInUse());

  const std::string log = testsupport::ReadFile(dir / "Log");
  const std::string start = "\n# starting Orvik Tavel at ";
  EXPECT_EQ(log.substr(0, start.size()), start);
  EXPECT_EQ(log.find("end of the first run"), std::string::npos);
  EXPECT_NE(log.find("the second run\n"), std::string::npos);
  const std::string old = testsupport::ReadFile(dir / "Log.old");
  EXPECT_EQ(old, "older runs\n" + firstLog);
  EXPECT_EQ(firstLog.substr(0, start.size()), start);
  const std::string tail = std::string(300, 'w') + "\nend of the first run\n";
  EXPECT_EQ(firstLog.substr(firstLog.size() - tail.size()), tail);
}

// The debug menu's leak checking and validation run in the booted system and
// write to its log.
TEST_F(TavelsimTest, TheDebugMenusLeakCheckingAndValidationWriteTheirReports) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build has no debug menu";
  static std::string leakReport;
  static bool checking = false;
  static std::vector<std::string> validating, validatingPackage;
  static std::string sceneCluster, systemPackage;
  const int code = RunTavelsim(Start({"-no-visible-window"}, [] {
    ClearDebugLog();
    DispatchCommand(32881);
    checking = LeakFinding();
    DispatchCommand(32881);
    std::string bytes(SizeLog(), '\0');
    bytes.resize(ReadLog(0, uint32_t(bytes.size()), bytes.data()));
    leakReport = bytes;
    ClearDebugLog();
    DispatchCommand(32867);
    for (const std::string& line : DebugLogLines()) {
      const std::string text = line.substr(line.find(" # ") + 3);
      if (text.rfind("validating", 0) == 0) validating.push_back(text);
    }
    // The package of the current scene (the desk's: the system's).
    ClearDebugLog();
    DispatchCommand(32868);
    for (const std::string& line : DebugLogLines()) {
      const std::string text = line.substr(line.find(" # ") + 3);
      if (text.rfind("validating", 0) == 0) validatingPackage.push_back(text);
    }
    sceneCluster = std::to_string(Object_Cluster(CurrentScene()).Value());
    systemPackage = std::to_string(systemCluster.Value());
    QuitSimulator();
  }));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(checking);
  EXPECT_FALSE(LeakFinding());
  const std::string end = "--- end of leak checking allocation report\n\n";
  ASSERT_GE(leakReport.size(), end.size() + 1);
  EXPECT_EQ(leakReport[0], '\n');
  EXPECT_EQ(leakReport.substr(leakReport.size() - end.size()), end);
  ASSERT_FALSE(validating.empty());
  EXPECT_EQ(validating.front().rfind("validating ", 0), 0u);
  EXPECT_EQ(validating.back(), "validating done");
  EXPECT_EQ(sceneCluster, systemPackage);
  EXPECT_EQ(validatingPackage, validating) << "the current scene's package alone";
  EXPECT_EQ(LogOpenCount(), 0);
}

TEST_F(TavelsimTest, PackagesNamedOnTheCommandLineAreInstalledInOrderAsTheBootFinishes) {
  testsupport::WriteFile(dir / "a.package", std::string("\0SALTCOD", 8));
  testsupport::WriteFile(dir / "b.package", std::string("\0SALTCOD", 8));
  static std::vector<std::string> installed;
  static bool bootedWhenInstalled = true;
  installed.clear();
  SetPackageFileInstaller([](const std::string& path) {
    installed.push_back(path);
    bootedWhenInstalled &= BringupStage::SystemStage() == SystemBringupStage::kFull;
  });
  const int code = RunTavelsim(
      Start({"-install", dir / "a.package", dir / "b.package", "-no-visible-window"}, [] { QuitSimulator(); }));
  SetPackageFileInstaller(nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(installed, (std::vector<std::string>{dir / "a.package", dir / "b.package"}));
  EXPECT_TRUE(bootedWhenInstalled);
  EXPECT_TRUE(PackageFileQueue().empty());
}

TEST_F(TavelsimTest, APackageFileNamedOnTheCommandLineIsInstalledAfterTheBoot) {
  testsupport::WriteFile(dir / "x.package", HandWrittenPackage());
  ResetPackageAssociations();
  static uint32_t installedWhenOn = 0;
  installedWhenOn = 0;
  const int code = RunTavelsim(Start({"-install", dir / "x.package", "-no-visible-window"}, [] {
    installedWhenOn = uint32_t(PackageAssociations().size());
    QuitSimulator();
  }));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(installedWhenOn, 1u);
  ASSERT_EQ(PackageAssociations().size(), 1u);
  EXPECT_EQ(PackageAssociations()[0].libraryPath, dir / "x.so");
  EXPECT_TRUE(PackageFileQueue().empty());
  ResetPackageAssociations();
}

// The system's restart, as the program serves it from its loop, drops the
// library entries whose package is not installed under their name: the
// one of a package that never was, and the unnamed hand-written one (a
// package without a name cannot be looked up). Without a restart they stay
// (the test above).
TEST_F(TavelsimTest, ARestartDropsTheLibraryEntriesOfPackagesNotInstalledUnderTheirName) {
  fs::remove(dir / "System.o");  // booted from the image file
  testsupport::WriteFile(dir / "x.package", HandWrittenPackage());
  ResetPackageAssociations();
  static std::vector<PackageAssociation> beforeRestart;
  beforeRestart.clear();
  const int code = RunTavelsim(Start({"-install", dir / "x.package", "-no-visible-window"}, [] {
    AddPackageAssociation("/pkgs/gone.package", "gone");
    beforeRestart = PackageAssociations();
    MainLoop()->PostCommand(kForceWarmResetCommand);
    MainLoop()->Post({Host::MessageKind::kClose});
  }));
  const std::vector<PackageAssociation> afterRestart = PackageAssociations();
  ResetPackageAssociations();
  EXPECT_EQ(code, 0);
  ASSERT_EQ(beforeRestart.size(), 2u);
  EXPECT_EQ(beforeRestart[0].name, "unnamed package");
  EXPECT_EQ(beforeRestart[1].name, "gone");
  EXPECT_TRUE(afterRestart.empty());
}

// Either image boots without a send that finds no method: the linked one
// and the image file written from it.
TEST_F(TavelsimTest, EitherImageBootsWithoutAComplaintOfAMissingMethod) {
  for (const bool linked : {true, false}) {
    SCOPED_TRACE(linked ? "linked image" : "image file");
    if (!linked) fs::remove(dir / "System.o");
    std::string err;
    {
      testsupport::OutputCapture capture;
      EXPECT_EQ(RunTavelsim(Start({"-no-visible-window"}, [] { QuitSimulator(); })), 0);
      err = capture.text();
    }
    EXPECT_EQ(err.find("method not found"), std::string::npos) << err;
  }
}

TEST_F(TavelsimTest, AMissingSplashProgramAndAnUnwritableRegistryAreNoErrors) {
  testsupport::WriteFile(dir / "file", "");  // a folder that cannot be, whoever runs the test
  setenv("TAVEL_REGISTRY", (dir / "file/registry").c_str(), 1);
  EXPECT_EQ(RunTavelsim(Start({"-no-visible-window"}, [] { QuitSimulator(); })), 0);
  EXPECT_TRUE(Host::MessageBoxesShown().empty());
}

TEST_F(TavelsimTest, TheFatalErrorMessageShowsItsBoxAndEndsTheLoopWithTheCleanUp) {
  const uint32_t cleanUps = CleanUpCount();
  int code = 0;
  {
    testsupport::OutputCapture quiet;
    code = RunTavelsim(Start({"-no-visible-window"}, [] {
      MainLoop()->Post({Host::MessageKind::kUser, kFatalErrorMessage});
    }));
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(CleanUpCount(), cleanUps + 1);
  const auto boxes = Host::MessageBoxesShown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "OrvikTavel Fatal Error");
  EXPECT_EQ(boxes[0].caption, "");
  EXPECT_EQ(boxes[0].style, uint32_t(Host::kStopIconBox | Host::kSystemModalBox));
}

// The booted program's host object, on the linked image: a WindowsHost,
// whose IsJapanesePresent answers false: the Japanese input is the
// simulator's own, not the host's.
TEST_F(TavelsimTest, TheLinkedImagesHostObjectAnswersForTheHost) {
  static ClassNumber hostClass{0};
  static ArgumentWord japanese = 1;
  hostClass = ClassNumber(0);
  EXPECT_EQ(RunTavelsim(Start({"-no-visible-window"}, [] {
              hostClass = Object_ClassNumberOfObject(iHost);
              japanese = ObjectMethod(iHost.Value(), HostOperation(kIsJapanesePresentSlot)) & 0xFF;
              QuitSimulator();
            })),
            0);
  EXPECT_EQ(hostClass, kWindowsHostClass);
  EXPECT_EQ(japanese, 0u);
}

// The card memory's fatal box, as finish booting shows it when the cards
// cannot be had (the allocation's refusal is CardSlotSimulatedTest's): the
// box, and the program ends through its clean-up with the device off.
TEST_F(TavelsimTest, TheFatalCardMemoryBoxEndsTheProgram) {
  const uint32_t cleanUps = CleanUpCount();
  const int code = RunTavelsim(Start({"-no-visible-window"}, [] { ShowFatalExitBox(kNoCardMemoryString); }));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(CleanUpCount(), cleanUps + 1);
  EXPECT_FALSE(SimulatorPowerOn());
  const auto boxes = Host::MessageBoxesShown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Not enough memory for PC Card simulation");
  EXPECT_EQ(boxes[0].caption, "Fatal Exit");
  EXPECT_EQ(boxes[0].style, uint32_t(Host::kStopIconBox));
}

// Both would otherwise leave the loop waiting for ever (the test's time-out).
TEST_F(TavelsimTest, ACommandWhileInsideTheSystemWaitsForItsEndAndAPumpedQuitIsPostedAgain) {
  EXPECT_EQ(RunTavelsim(Start({"-no-visible-window"}, [] {
              const uintptr_t previous = EnterSimulator(0, true);  // as pen tracking is
              DispatchCommand(kExitCommand);
              LeaveSimulator(previous, true);
            })),
            0);
  EXPECT_EQ(SavedNumber("2MegAtBoot"), 1u) << "the exit saved the settings";

  static bool complained;
  {
    testsupport::OutputCapture quiet;
    EXPECT_EQ(RunTavelsim(Start({"-no-visible-window"}, [] {
                MainLoop()->PostQuit(0);
                while (Windows_PumpMessage()) {
                }
                // Pumping on after the quit was taken is reported.
                MainLoop()->PostCommand(kRamSizeCommand + 1);
                Windows_PumpMessage();
                complained = DebugLogContains("Error: Windows_PumpMessage called when not permitted.");
              })),
              0);
  }
  EXPECT_EQ(complained, kSimulatorBuild);
}

TEST_F(TavelsimTest, ATerminationSignalEndsItWithZeroAndTheSettingsSaved) {
  const int code = RunTavelsim(Start({"-no-visible-window"}, [] { raise(SIGTERM); }));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(SavedNumber("2MegAtBoot"), 1u);
}

// A signal that comes while the program is still starting (here while the
// command line is read, before the image, the window and the boot) ends
// the run as a later one does: with 0 and the settings saved, not by the
// signal's default action. Had it escaped, the test's own handler sees it.
bool gSignalEscaped = false;

TEST_F(TavelsimTest, ASignalBeforeTheBootEndsTheRunWithZeroAndTheSettingsSaved) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    fs::remove(registryPath);
    gSignalEscaped = false;
    static int raised;
    raised = signal;
    const auto previous = std::signal(signal, [](int) { gSignalEscaped = true; });
    Host::SetMessageBoxPresenter([](const Host::MessageBoxShown&) { raise(raised); });
    const int code = RunTavelsim(Start({"-install", dir / "missing.package", "-no-visible-window"}, [] {
      if (gSignalEscaped) QuitSimulator();  // the run would otherwise go on for ever
    }));
    Host::SetMessageBoxPresenter(nullptr);
    std::signal(signal, previous);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(gSignalEscaped) << "the program's handlers were not there yet";
    EXPECT_EQ(SavedNumber("2MegAtBoot"), 1u) << "saved on the way out";
  }
}

// What a run without a window writes by default: one line once the system
// has booted and one for each package file it was given, installed or
// refused, naming the file; the ticks of a running system write nothing
// (the idle step's trace is its switch's). A package that fails to read
// also leaves the simulator's own diagnostics of the failure.
std::vector<std::string> NonEmptyLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!line.empty()) lines.push_back(line);
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

TEST_F(TavelsimTest, ByDefaultAHeadlessRunWritesItsBootAndItsPackageFilesAndNothingPerTick) {
  testsupport::WriteFile(dir / "good.package", HandWrittenPackage());
  testsupport::WriteFile(dir / "broken.package", std::string("\0SALTCOD", 8) + std::string(40, '\x5a'));
  testsupport::WriteFile(dir / "text.package", "not a package at all");
  const std::string named = "Tavelsim: " + dir / "";
  struct Run {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> expected;  // the program's own lines, in order
    bool nothingElse;
  };
  const Run runs[] = {
      {"installed and refused before reading",
       {"good.package", "text.package", "missing.package"},
       {named + "text.package: not installed: it is not a package",
        named + "missing.package: not installed: there is no such file", named + "good.package: installed",
        "Tavelsim: the system has booted"},
       true},
      {"refused when read",
       {"broken.package"},
       {named + "broken.package: not installed: no package in it could be read", "Tavelsim: the system has booted"},
       false},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    std::vector<std::string> arguments;
    for (const std::string& file : run.files) arguments.insert(arguments.end(), {"-install", dir / file});
    arguments.push_back("-no-visible-window");
    ResetPackageAssociations();
    Host::SetMessageBoxPresenter([](const Host::MessageBoxShown&) {});
    int code = 0;
    std::string printed;
    {
      testsupport::OutputCapture capture;
      code = RunTavelsim(Start(arguments, [] {
        for (int tick = 0; tick < 40; ++tick) FeedTheAnimals();
        QuitSimulator();
      }));
      printed = capture.text();
    }
    const std::vector<std::string> lines = NonEmptyLines(printed);
    Host::SetMessageBoxPresenter(nullptr);
    ResetPackageAssociations();
    EXPECT_EQ(code, 0);
    std::vector<std::string> own;
    for (const std::string& line : lines)
      if (line.rfind("Tavelsim: ", 0) == 0) own.push_back(line);
    EXPECT_EQ(own, run.expected);
    if (run.nothingElse) {
      EXPECT_EQ(lines, run.expected);
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Tavelsim: the system has booted") << "the ticks after the boot wrote nothing";
  }
}

// The linked image beside the program is the one it boots: one that cannot
// be bound stops it, naming the file, and the image file beside it is not
// booted in its place.
TEST_F(TavelsimTest, ALinkedImageThatCannotBeBoundStopsItBeforeTheWindowOpens) {
  ExpectEachDamageStopsIt(
      kBuiltObject, "System.o",
      {{"cut short", [](const fs::path& object) { fs::resize_file(object, fs::file_size(object) / 2); }},
       {"not an object file", [](const fs::path& object) { std::ofstream(object) << "not an object file"; }}});
}

// A host fault while the loop runs the system, as a damaged image gives
// (a stray load from between the windows of the space, a recursion that
// runs off its stack), ends the run with 1 and a message naming the image,
// the window gone; the next run in the same process boots as ever.
constexpr Address kBetweenTheWindows{0x70000000};
volatile int gRunAwayEnd = -1;  // never reached: the stack runs out first
int RunAway(int depth) {
  if (depth == gRunAwayEnd) return 0;
  volatile char frame[256];
  frame[0] = char(depth);
  return RunAway(depth + 1) + frame[0];
}
bool gBootedAfterTheFault = false;
volatile uint32_t gStrayWord = 0;

TEST_F(TavelsimTest, AHostFaultWhileTheSystemRunsEndsTheRunWithOneNamingTheImageAndTheNextRunBoots) {
  ASSERT_FALSE(Board::AddressSpace::IsCommittedRange(kBetweenTheWindows, 4));
  struct Fault {
    const char* what;
    void (*take)();
  };
  for (const Fault& fault : {Fault{"a stray load", [] { gStrayWord = Board::Load32(kBetweenTheWindows); }},
                             Fault{"a runaway recursion", [] { (void)RunAway(0); }}}) {
    SCOPED_TRACE(fault.what);
    std::string err;
    int code = 0;
    {
      testsupport::OutputCapture capture;
      code = RunTavelsim(Start({"-no-visible-window"}, fault.take));
      err = capture.text();
    }
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("Tavelsim: " + std::string(dir / "System.o") + ": the system stopped at a host fault"),
              std::string::npos)
        << err;
    EXPECT_EQ(MainWindow(), nullptr);
    gBootedAfterTheFault = false;
    EXPECT_EQ(RunTavelsim(Start({"-no-visible-window"},
                                [] {
                                  gBootedAfterTheFault = true;
                                  QuitSimulator();
                                })),
              0);
    EXPECT_TRUE(gBootedAfterTheFault);
  }
}

// Without the linked image the program falls back on the image file.
TEST_F(TavelsimTest, AMissingOrStaleImageStopsItBeforeTheWindowOpens) {
  fs::remove(dir / "System.o");
  ExpectEachDamageStopsIt(kBuiltImage, "Tavelsim.image",
                          {{"missing", [](const fs::path& image) { fs::remove(image); }},
                           {"another build",
                            [](const fs::path& image) {
                              // Another build's stamp differs from this one's, whatever
                              // this one's byte is.
                              std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
                              file.seekg(8);
                              const char was = char(file.get());
                              file.seekp(8);
                              file.put(char(was ^ 0x5a));
                            }},
                           {"cut short", [](const fs::path& image) { fs::resize_file(image, fs::file_size(image) - 1); }}});
}

std::vector<std::pair<int32_t, int32_t>> gPresses;

TEST_F(TavelsimTest, OnSdlsDummyDriverTheWindowsInputReachesTheSystemAndItsCloseQuits) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  gPresses.clear();
  gSeen = {};
  TavelsimStart start = Start({}, [] {
    NoteTheBootedSystem();
    typist::InstallTypistClass();
    iCurrentTypingTarget = typist::NewTypist();
    SetPenInputFactory([](int32_t h, int32_t v, bool, bool) {
      gPresses.push_back({h, v});
      return nilObject;
    });
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    // The window's menu bar lies above the client area.
    event.button.x = 40;
    event.button.y = 50 + Host::kMenuBarHeight;
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_TEXTINPUT;
    std::strcpy(event.text.text, "tav\xC3\xA9");
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  });
  start.headless = false;
  const int code = RunTavelsim(start);
  SetPenInputFactory(nullptr);
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gSeen.booted);
  EXPECT_TRUE(gSeen.windowShown);
  EXPECT_EQ(gSeen.title, "Orvik Tavel Windows Simulator");
  EXPECT_EQ(gSeen.width, 480u);
  EXPECT_EQ(gSeen.height, 320u);
  EXPECT_EQ(gPresses, (std::vector<std::pair<int32_t, int32_t>>{{40, 50}}));
  EXPECT_EQ(typist::TypedRuns(), (std::vector<std::vector<uint16_t>>{{'t', 'a', 'v', 0xE9}}));
  EXPECT_EQ(SavedNumber("2MegAtBoot"), 1u) << "the close saved the settings";
}

// The menu bar of the SDL window, clicked: File's second item shows the
// development tools (the bar becomes the one chosen by the bar's font) and,
// clicked again, hides them; the strip shows the installed titles above
// the client pixels, the Hardware drop-down opened between shows the
// device's states, and no press on the bar reaches the pen.
struct MenuRun {
  int step = 0;
  int paints = 0;
  std::vector<uint32_t> barNumbers;
  std::vector<std::string> shownTitles;
  bool stripAsPainted = false;
  bool clientBelowIt = false;
  std::vector<Host::MenuBarItem> hardwareItems;  // as the open drop-down showed them
  bool dropDownAsPainted = false;
};
MenuRun gMenuRun;

void ClickInWindow(int x, int y) {
  for (uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = MainWindow()->Id();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
  }
}

// A click on File and then on its second item.
void ChooseFilesSecondItem() {
  ClickInWindow(8, 5);
  ClickInWindow(30, Host::kMenuBarHeight + Host::kMenuInset + Host::kMenuItemHeight + Host::kMenuItemHeight / 2);
  MainWindow()->Invalidate();
}

// The window's pixels as shown, the bar's strip and the client area.
std::vector<uint32_t> ShownFrame() {
  std::vector<uint32_t> shown;
  SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(MainWindow()->Id()));
  if (surface == nullptr) return shown;
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0);
  for (int y = 0; y < copy->h; ++y)
    for (int x = 0; x < copy->w; ++x)
      shown.push_back(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(copy->pixels) + y * copy->pitch)[x] &
                      0xFFFFFF);
  SDL_FreeSurface(copy);
  return shown;
}

// The open drop-down, painted by a bar of the same menus over the client
// pixels, is what the window shows.
void LookAtTheOpenDropDown() {
  Host::MenuBar* shownBar = ShownHostMenuBar();
  gMenuRun.hardwareItems = shownBar->Menus()[size_t(shownBar->OpenMenu())].items;
  Host::MenuBar oracle;
  oracle.SetMenus(shownBar->Menus());
  oracle.Press(oracle.TitleBoxes()[size_t(shownBar->OpenMenu())].left + 2, 5);
  const std::span<uint32_t> client = MainWindow()->Pixels();
  std::vector<uint32_t> frame(size_t(kSimulatorScreenWidth) * Host::kMenuBarHeight);
  frame.insert(frame.end(), client.begin(), client.end());
  oracle.Paint(frame, kSimulatorScreenWidth);
  MainWindow()->Present();
  const std::vector<uint32_t> shown = ShownFrame();
  gMenuRun.dropDownAsPainted = shown == frame;
  if (testsupport::PicturesWanted()) {
    std::vector<uint8_t> ink;
    for (uint32_t pixel : shown)
      ink.push_back(uint8_t(255 - ((pixel >> 16 & 0xFF) * 30 + (pixel >> 8 & 0xFF) * 59 + (pixel & 0xFF) * 11) / 100));
    testsupport::WritePicturePng("tavelsim-hardware-menu", kSimulatorScreenWidth,
                                 uint32_t(shown.size() / kSimulatorScreenWidth), ink);
  }
}

void LookAtTheStrip() {
  const uint32_t width = kSimulatorScreenWidth;
  const std::vector<uint32_t> shown = ShownFrame();
  Host::MenuBar oracle;
  oracle.SetMenus(ShownHostMenuBar()->Menus());
  std::vector<uint32_t> strip(size_t(width) * Host::kMenuBarHeight);
  oracle.Paint(strip, width);
  const size_t stripSize = strip.size();
  gMenuRun.stripAsPainted = shown.size() == stripSize + MainWindow()->Pixels().size() &&
                            std::equal(strip.begin(), strip.end(), shown.begin());
  gMenuRun.clientBelowIt = shown.size() > stripSize && std::equal(MainWindow()->Pixels().begin(), MainWindow()->Pixels().end(),
                                                                  shown.begin() + std::ptrdiff_t(stripSize));
}

void StepTheMenuRun() {
  MenuRun& run = gMenuRun;
  const uint32_t number = InstalledMenuBar().number;
  if (++run.paints > 200) run.step = 3;  // given up: the run ends and the assertions say why
  if (run.step == 1 && number != kPlainMenu) {
    run.barNumbers.push_back(number);
    for (const Host::MenuBarMenu& menu : ShownHostMenuBar()->Menus()) run.shownTitles.push_back(menu.title);
    MainWindow()->Present();
    LookAtTheStrip();
    // The Hardware title, third in the bar.
    ClickInWindow(ShownHostMenuBar()->TitleBoxes()[2].left + 2, 5);
    run.step = 10;
    MainWindow()->Invalidate();
    return;
  }
  if (run.step == 10 && ShownHostMenuBar()->OpenMenu() == 2) {
    LookAtTheOpenDropDown();
    ClickInWindow(470, 300);  // closes it, reaching nothing below
    run.step = 2;
    ChooseFilesSecondItem();
    return;
  }
  if (run.step == 2 && number == kPlainMenu) {
    run.barNumbers.push_back(number);
    run.step = 3;
  }
  if (run.step == 3) {
    run.step = 4;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return;
  }
  if (run.step < 3 || run.step == 10) MainWindow()->Invalidate();
}

TEST_F(TavelsimTest, OnSdlsDummyDriverTheMenuBarsClicksReachTheirCommands) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  gPresses.clear();
  gMenuRun = {};
  TavelsimStart start = Start({}, [] {
    SetPenInputFactory([](int32_t h, int32_t v, bool, bool) {
      gPresses.push_back({h, v});
      return nilObject;
    });
    gMenuRun.barNumbers.push_back(InstalledMenuBar().number);
    gMenuRun.step = 1;
    ChooseFilesSecondItem();
  });
  start.painted = &StepTheMenuRun;
  start.headless = false;
  const int code = RunTavelsim(start);
  SetPenInputFactory(nullptr);
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(code, 0);
  Host::MenuFont font;
  const uint32_t development = DevelopmentMenuForFont(font.Width("X"));
  EXPECT_EQ(gMenuRun.barNumbers, (std::vector<uint32_t>{kPlainMenu, development, kPlainMenu}));
  std::vector<std::string> titles;
  for (const Popup& popup : LoadMenuBar(development).popups) titles.push_back(popup.title);
  EXPECT_EQ(gMenuRun.shownTitles, titles);
  EXPECT_TRUE(gMenuRun.stripAsPainted);
  EXPECT_TRUE(gMenuRun.clientBelowIt);
  // The Hardware drop-down as the device on and the empty slots have it.
  EXPECT_TRUE(gMenuRun.dropDownAsPainted);
  const auto shownItem = [](uint32_t command) {
    for (const Host::MenuBarItem& item : gMenuRun.hardwareItems)
      if (item.command == command) return item;
    return Host::MenuBarItem{0, "(none)"};
  };
  EXPECT_EQ(shownItem(kPowerCommand).text, "&Power Off\tCtrl-P");
  EXPECT_TRUE(shownItem(kInsertCardInSlot1Command).enabled);
  EXPECT_FALSE(shownItem(kEjectCardFromSlot1Command).enabled);
  EXPECT_FALSE(shownItem(kPhoneLineCommand).enabled);
  EXPECT_TRUE(gPresses.empty()) << "a press on the menu bar reached the pen";
  EXPECT_EQ(ShownHostMenuBar(), nullptr) << "the bar goes with the window";
}

// The pen as the host mouse, in the headless program: a press, a move and
// the release arrive in the window's loop as the host gives them; the
// press queues one WindowsMouseInput on the system's input queue, the user
// actor takes it and the tool tracks it, its Done letting the move and the
// release through, until it is done at the release's point.
struct PenTrack {
  uint32_t tracks = 0;
  ClassNumber inputClass{0};
  bool inUserActor = false;
  Dot start{}, end{};
  bool done = false;
};
PenTrack gPenTrack;

void TrackThePen(RAMReference, RAMReference, RAMReference input) {
  ++gPenTrack.tracks;
  gPenTrack.inputClass = Object_ClassNumberOfObject(input);
  gPenTrack.inUserActor = !iUserActor.IsNil() && currentActor == iUserActor;
  ObjectMethod(input.Value(), kStartPointOperation, Arguments(HostWord(&gPenTrack.start)));
  for (int calls = 0; calls < 16 && !gPenTrack.done; ++calls)
    gPenTrack.done = (ObjectMethod(input.Value(), kDoneOperation) & 0xFF) != 0;
  ObjectMethod(input.Value(), kLatestPointOperation, Arguments(HostWord(&gPenTrack.end)));
}

void ToolAndTarget(RAMReference, RAMReference* tool, RAMReference* target) {
  *tool = *target = iCurrentTool;
}

TEST_F(TavelsimTest, APenPressInTheHeadlessProgramReachesTheInputQueueAndIsTrackedToItsRelease) {
  gPenTrack = {};
  TavelsimStart start = Start({"-no-visible-window"}, [] {
    SetTouchToolHooks({&ToolAndTarget, &TrackThePen});
    if (iCurrentTool.IsNil()) iCurrentTool = Object_NewTransient(ClassNumber(277), 0);
    using Host::MessageKind;
    MainLoop()->Post({MessageKind::kButtonDown, 0, 40, 50, Host::kLeftButtonFlag});
    MainLoop()->Post({MessageKind::kMouseMove, 0, 60, 70, Host::kLeftButtonFlag});
    MainLoop()->Post({MessageKind::kButtonUp, 0, 60, 70, 0});
    MainLoop()->PostQuit(0);
  });
  const int code = RunTavelsim(start);
  SetTouchToolHooks({});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(gPenTrack.tracks, 1u) << "one input for the press";
  EXPECT_EQ(gPenTrack.inputClass, kWindowsMouseInputClass);
  EXPECT_TRUE(gPenTrack.inUserActor) << "taken from the queue by the user actor";
  EXPECT_EQ(gPenTrack.start, (Dot{40 * 256, 49 * 256}));
  EXPECT_TRUE(gPenTrack.done) << "the release reached the input";
  EXPECT_EQ(gPenTrack.end, (Dot{60 * 256, 69 * 256}));
}

// The run inside this process ends as the program would: nothing of the
// simulated system stays behind, so that a world made after it has its
// own heap, rosters and log.
TEST_F(TavelsimTest, AnEndedRunLeavesNothingOfTheSimulatedSystemBehind) {
  static Address rostersWhileOn;
  rostersWhileOn = kNilAddress;
  const int code = RunTavelsim(Start({"-no-visible-window"}, [] {
    rostersWhileOn = volumeRostersHead;
    QuitSimulator();
  }));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(rostersWhileOn.IsNil()) << "the booted system had its volumes";
  EXPECT_TRUE(volumeRostersHead.IsNil());
  EXPECT_TRUE(SimulatedRAMBlock().IsNil());
  EXPECT_TRUE(DebugMessageBufferAvailable());
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  const RAMReference cluster = world.NewCluster();
  RAMReference object;
  EXPECT_NO_THROW(object = world.AddObject(cluster, 8, ClassNumber(1)));
  EXPECT_FALSE(object.IsNil());
}

// The host's one RAM block takes the main RAM window at its size, and
// giving it back leaves the window as the host reserved it.
TEST(HostMemoryTest, TheBlockTakesTheWindowAtItsSizeAndGivesItBack) {
  const Address block = AllocateHostMemory(Board::kSmallMainRAMSize);
  ASSERT_EQ(block, Board::kMainRAM.base);
  EXPECT_EQ(Board::AddressSpace::MainRAMSize(), Board::kSmallMainRAMSize);
  EXPECT_TRUE(AllocateHostMemory(Board::kSmallMainRAMSize).IsNil()) << "one block per run";
  ReleaseHostMemory(block);
  EXPECT_EQ(Board::AddressSpace::MainRAMSize(), Board::kDefaultMainRAMSize);
  ReleaseHostMemory(block);
  EXPECT_EQ(Board::AddressSpace::MainRAMSize(), Board::kDefaultMainRAMSize);
}

// The built program, as a user starts it.
pid_t StartTavelsim(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& stderrPath, const std::string& registry) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env{"TAVEL_REGISTRY=" + registry, "SDL_VIDEODRIVER=dummy", "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

int WaitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(TavelsimTest, TheProgramLogsItsTicksWhenAskedAndEndsOnSigtermWithZero) {
  Host::Registry registry(registryPath);
  ASSERT_TRUE(registry.CreateKey(kSimulatorSettingsKey, ""));
  std::string switches(35, '\0');
  switches[33] = 1;
  ASSERT_TRUE(registry.SetValue(kSimulatorSettingsKey, "LoggingSwitches", Host::kRegistryBinary, switches.data(), 35));

  const std::string errors = dir / "stderr";
  const pid_t pid = StartTavelsim(std::string(TAVEL_BIN_DIR) + "/Tavelsim", {"-no-visible-window"}, errors, registryPath);
  ASSERT_GT(pid, 0);
  bool logged = false;
  for (uint32_t start = Host::TickCount(); !logged && Host::TickCount() - start < 30000; Host::SleepMilliseconds(20))
    logged = testsupport::ReadFile(errors).find("FeedTheAnimals begins") != std::string::npos;
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitFor(pid), 0);
  EXPECT_TRUE(logged) << testsupport::ReadFile(errors);
  EXPECT_TRUE(Host::Registry(registryPath).QueryValue(kSimulatorSettingsKey, "DebugMode").value()) << "saved on the way out";
}

TEST_F(TavelsimTest, TheProgramWithoutItsImageExitsWithOneNamingTheFile) {
  fs::copy_file(std::string(TAVEL_BIN_DIR) + "/Tavelsim", dir / "Tavelsim");
  fs::remove(dir / "Tavelsim.image");
  fs::remove(dir / "System.o");
  const std::string errors = dir / "stderr";
  const pid_t pid = StartTavelsim(dir / "Tavelsim", {"-no-visible-window"}, errors, registryPath);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitFor(pid), 1);
  EXPECT_NE(testsupport::ReadFile(errors).find(dir / "Tavelsim.image"), std::string::npos);
}

}  // namespace
