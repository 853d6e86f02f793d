// The workspace as the add-in follows it through the IDE's events: the
// result folder and locale of a configuration, the package name from the
// makefile, a missing makefile leaving no names, the close, and a finished
// build reloading only a workspace whose folder is known.
#include <gtest/gtest.h>

#include <unistd.h>

#include "Platform/Host/HostClock.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Host/HostMessageBox.h"
#include "Platform/Host/Ide/IdeStandInApplication.h"
#include "Platform/Host/Ide/IdeStandInDebugger.h"
#include "WindowsSDK/Benchhand/AddInServices.h"
#include "WindowsSDK/Benchhand/ClassFactory.h"
#include "WindowsSDK/Benchhand/DebugTarget.h"
#include "WindowsSDK/Benchhand/BenchhandModule.h"
#include "WindowsSDK/Benchhand/BenchhandTypeLibrary.h"
#include "WindowsSDK/Benchhand/PackageMakefile.h"
#include "WindowsSDK/Benchhand/SimulatorLink.h"
#include "WindowsSDK/Benchhand/Workspace.h"
#include "BenchhandTestScope.h"
#include "TestSupport/TempDir.h"

namespace {

namespace fs = std::filesystem;

// This runs while the file's global objects are initialised, ahead of the tests. The fixture
// checks the result before it connects anything.
const bool scoped = benchhandtest::ScopeThisProcess();

// The platform word is matched without regard to case and comes out in lower case; with no
// platform the folder starts at the build kind. Debug has to be named, and anything else counts as
// Release, even an empty configuration. The locale is kept apart from the folder: "Win32 USA
// Debug" gives win32/Debug/ and USA.
TEST(WorkspaceFoldersTest, EachConfigurationGivesItsResultFolderAndLocale) {
  struct Case {
    const char* configuration;
    const char* resultFolder;
    const char* locale;
  } cases[] = {
      {"Win32 USA Debug", "win32/Debug/", "USA"},
      {"Zantor Japan Release", "zantor/Release/", "Japan"},
      {"win32 France Release", "win32/Release/", "France"},
      {"zantor Debug", "zantor/Debug/", ""},
      {"Plain Debug", "Debug/", ""},
      {"Plain", "Release/", ""},
      {"Japan USA Debug", "Debug/", "USA"},  // the first locale of the list, not of the name
      {"", "Release/", ""},
  };
  for (const Case& c : cases) {
    const Benchhand::ConfigurationFolders folders = Benchhand::FoldersOfConfiguration(c.configuration);
    EXPECT_EQ(folders.resultFolder, c.resultFolder) << c.configuration;
    EXPECT_EQ(folders.locale, c.locale) << c.configuration;
  }
}

// Both = and := assign. Blanks inside the name are kept, while trailing blanks and the carriage
// return are dropped. The variable must match as a whole, so MY_PACKAGE_NAME does not count, and
// an empty value is the same as no name.
TEST(PackageMakefileTest, ThePackageNameIsTheLastAssignmentOfItsVariable) {
  testsupport::TempDir dir;
  struct Case {
    const char* text;
    std::optional<std::string> name;
  } cases[] = {
      {"PACKAGE_NAME = Garden\n", "Garden"},
      {"CFLAGS = -O2\nPACKAGE_NAME:=Garden Shed  \r\n", "Garden Shed"},
      {"PACKAGE_NAME = First\nPACKAGE_NAME = Second\n", "Second"},
      {"MY_PACKAGE_NAME = Other\n", std::nullopt},
      {"PACKAGE_NAME =\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    // The temporary stream replaces the previous case's text and closes at the end of this
    // statement, so the file is complete before the next line reads it.
    std::ofstream(dir / "Make.mak") << c.text;
    EXPECT_EQ(Benchhand::MakefilePackageName(dir / "Make.mak"), c.name) << c.text;
  }
  EXPECT_EQ(Benchhand::MakefilePackageName(dir / "missing.mak"), std::nullopt);
}

// An add-in connected to the stand-in IDE, as the IDE connects it.
class ConnectedAddInTest : public ::testing::Test {
 protected:
  // The add-in is made through its class factory. The factory is released as soon as the add-in
  // exists, and the add-in's own reference is kept for TearDown.
  void SetUp() override {
    ASSERT_TRUE(scoped);
    application_ = Ide::StandInApplication::Create({});
    Ide::ClassFactory* factory = nullptr;
    ASSERT_EQ(Benchhand::GetClassObject(Benchhand::kClassAddIn, Ide::kIidClassFactory,
                                        reinterpret_cast<void**>(&factory)),
              Ide::kOk);
    ASSERT_EQ(factory->CreateInstance(nullptr, Ide::kIidAddIn, reinterpret_cast<void**>(&addIn_)), Ide::kOk);
    factory->Release();
    bool connected = false;
    ASSERT_EQ(addIn_->OnConnection(application_, true, 41, &connected), Ide::kOk);
    ASSERT_TRUE(connected);
  }
  // The add-in is disconnected while the application still exists; the fixture's references to
  // both are given up only afterwards.
  void TearDown() override {
    EXPECT_EQ(addIn_->OnDisconnection(true), Ide::kOk);
    application_->ForgetAddIn();
    addIn_->Release();
    application_->Release();
  }

  // Counts loads of the workspace by the recorded requests for the active project. Each comparison
  // adds 0 or 1, and the count runs from the last ClearCalls.
  size_t Loads() {
    size_t loads = 0;
    for (const std::string& call : application_->Calls()) loads += call == "get_ActiveProject";
    return loads;
  }

  testsupport::TempDir dir;
  Ide::StandInApplication* application_ = nullptr;
  Ide::AddIn* addIn_ = nullptr;
};

TEST_F(ConnectedAddInTest, OpeningReadsTheMakefileAndClosingForgetsIt) {
  std::ofstream(dir / "MakeGarden.mak") << "PACKAGE_NAME = Garden\n";
  struct Case {
    const char* project;
    const char* configuration;
    bool loaded;
    const char* packageName;
    const char* debugPath;
  } cases[] = {
      {"Garden", "Win32 USA Debug", true, "Garden", "win32/Debug/USA/Garden"},
      {"Garden", "Zantor Japan Release", true, "Garden", "zantor/Release/Japan/Garden"},
      {"Garden", "Plain Release", true, "Garden", "Release//Garden"},
      {"Shed", "Win32 USA Debug", false, "", ""},  // no MakeShed.mak
  };
  // The cases share one connection and no close comes between them. The Shed case therefore also
  // shows that an open without a makefile drops the names left by Garden, though the workspace
  // folder itself stays known.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configuration);
    // 7 is just a value other than -1. It must survive an open that finds its makefile and be
    // reset to -1 by one that does not.
    Benchhand::TheAddInState().SetPackageReference(7);
    application_->SetWorkspace(dir.path().string(), c.project, c.configuration);
    ASSERT_TRUE(application_->RaiseWorkspaceOpen());
    const Benchhand::WorkspaceView workspace = Benchhand::CurrentWorkspace();
    EXPECT_EQ(workspace.folder, dir.path().string());
    EXPECT_EQ(workspace.makefileLoaded, c.loaded);
    EXPECT_EQ(workspace.packageName, c.packageName);
    EXPECT_EQ(workspace.projectFolder, c.loaded ? dir.path().string() : "");
    // The path is result folder, locale, slash and package name. With no locale, "Release/" + "" +
    // "/" + "Garden" gives the double slash of the third case.
    EXPECT_EQ(workspace.packageDebugPath, c.debugPath);
    EXPECT_EQ(Benchhand::TheAddInState().PackageReference(), c.loaded ? 7 : -1);
  }

  // The last case left no makefile loaded, so Garden is opened again to give the close something
  // to forget.
  application_->SetWorkspace(dir.path().string(), "Garden", "Win32 USA Debug");
  ASSERT_TRUE(application_->RaiseWorkspaceOpen());
  ASSERT_TRUE(application_->RaiseWorkspaceClose());
  const Benchhand::WorkspaceView closed = Benchhand::CurrentWorkspace();
  EXPECT_EQ(closed.folder, "");
  EXPECT_FALSE(closed.makefileLoaded);
  EXPECT_EQ(closed.packageName, "");
  EXPECT_EQ(closed.packageDebugPath, "");
  EXPECT_EQ(Benchhand::TheAddInState().PackageReference(), -1);
}

TEST_F(ConnectedAddInTest, AFinishedBuildReloadsOnlyAWorkspaceWithAKnownFolder) {
  // A finished build moves the whole process into the workspace's folder, so the old folder is
  // kept here and put back at the end, before the temporary one goes away.
  const fs::path before = fs::current_path();
  // Drops the calls recorded while connecting, so that the counts below start from zero.
  application_->ClearCalls();
  ASSERT_TRUE(application_->RaiseBuildFinish(0, 0));
  EXPECT_EQ(Loads(), 0u) << "no workspace folder yet";

  std::ofstream(dir / "MakeGarden.mak") << "PACKAGE_NAME = Garden\n";
  application_->SetWorkspace(dir.path().string(), "Garden", "Win32 USA Debug");
  ASSERT_TRUE(application_->RaiseWorkspaceOpen());
  // The makefile changes between the open and the build, so the name Greenhouse can only come from
  // a second reading.
  std::ofstream(dir / "MakeGarden.mak") << "PACKAGE_NAME = Greenhouse\n";
  ASSERT_TRUE(application_->RaiseBuildFinish(0, 0));
  // One load for the open and one for the build.
  EXPECT_EQ(Loads(), 2u);
  EXPECT_EQ(Benchhand::CurrentWorkspace().packageName, "Greenhouse");
  // The current folder is reported with symbolic links resolved, so the temporary path has to be
  // made canonical before the two are compared.
  EXPECT_EQ(fs::current_path(), fs::canonical(dir.path())) << "the build's folder is the process's";

  ASSERT_TRUE(application_->RaiseWorkspaceClose());
  ASSERT_TRUE(application_->RaiseBuildFinish(0, 0));
  EXPECT_EQ(Loads(), 2u) << "a closed workspace is not loaded again";
  fs::current_path(before);
}

// The workspace's package symbol file loads offline (reference 0) at the
// workspace's open: the debugger keeps its path and lists its classes.
TEST_F(ConnectedAddInTest, TheWorkspacePackageSymbolFileLoadsOfflineAndListsItsClasses) {
  // The debug target may become ready only after the connection has returned. The loop looks every
  // 10 ms for up to a minute, and the assertion after it stops the test if the time ran out.
  for (uint32_t start = Host::TickCount(); !Benchhand::DebugTargetReady() && Host::TickCount() - start < 60000;)
    Host::SleepMilliseconds(10);
  ASSERT_TRUE(Benchhand::DebugTargetReady());
  std::ofstream(dir / "MakeGarden.mak") << "PACKAGE_NAME = Garden\n";
  fs::create_directories(dir.path() / "win32/Debug/USA");
  fs::copy_file(BENCHHAND_PACKAGE_SYMBOL_FILE, dir.path() / "win32/Debug/USA/Garden.debug.x");
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());  // the IDE's folder: the debug path is relative to it
  application_->SetWorkspace(dir.path().string(), "Garden", "Win32 USA Debug");
  ASSERT_TRUE(application_->RaiseWorkspaceOpen());
  // The remembered path is the workspace's debug path, win32/Debug/USA/Garden, with .x added,
  // although the file copied above is named Garden.debug.x.
  EXPECT_EQ(Benchhand::RememberedPackagePath(), "win32/Debug/USA/Garden.x");
  std::vector<std::string> classes;
  // The lambda captures nothing so that it can serve as a plain function pointer; the vector
  // reaches it through the context argument. Each name is stored as a string of its own,
  // independent of the record.
  EXPECT_TRUE(Benchhand::EachClassInWorkspacePackage(
      0,
      [](void* context, const PeerglassClassRecord* record) {
        static_cast<std::vector<std::string>*>(context)->push_back(record->name);
        return 0;
      },
      &classes));
  EXPECT_FALSE(classes.empty());
  fs::current_path(before);
}

// A breakpoint hit while the link is connected but no simulator is
// attached: the wait for the simulator runs beside the IDE's thread, which
// goes on at once; the shutdown ends the wait without a message.
TEST_F(ConnectedAddInTest, ABreakpointHitNeverHoldsTheIdeThread) {
  // The list of shown boxes is shared by the process, so boxes from earlier tests are cleared
  // before this one checks that it stays empty.
  Host::ClearMessageBoxesShown();
  Benchhand::TheSimulatorLink().SetConnected(true);
  ASSERT_TRUE(application_->DebuggerObject()->RaiseBreakpointHit());
  EXPECT_TRUE(Benchhand::WaitingForSimulatorAfterBreakpoint()) << "the wait runs on after the event returned";
  // A second hit during the wait is turned down with false and must not start another wait.
  EXPECT_FALSE(Benchhand::HandleBreakpointHit()) << "one wait at a time";
  EXPECT_TRUE(Host::MessageBoxesShown().empty());
  // The link is shared too, so it is set back for the tests that follow.
  Benchhand::TheSimulatorLink().SetConnected(false);
  EXPECT_EQ(addIn_->OnDisconnection(true), Ide::kOk);
  // There is no polling here: the wait must be over by the time OnDisconnection returns.
  EXPECT_FALSE(Benchhand::WaitingForSimulatorAfterBreakpoint());
  EXPECT_TRUE(Host::MessageBoxesShown().empty()) << "a shutdown is no failure to connect";
  bool connected = false;
  // TearDown disconnects once more and expects success, so the add-in has to be connected again
  // first.
  ASSERT_EQ(addIn_->OnConnection(application_, false, 41, &connected), Ide::kOk);  // for the fixture's end
}

}  // namespace
