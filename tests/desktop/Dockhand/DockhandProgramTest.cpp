// Dockhand as a program, with its console stand-in for the window shell.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Platform/Host/HostRegistry.h"
#include "ProgramFixture.h"
#include "TestSupport/PseudoTerminal.h"
#include "TestSupport/ScriptedHandheld.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "desktop/Dockhand/DockhandSettings.h"

namespace {

namespace fs = std::filesystem;
using dockhand::kCommunicationKey;
using dockhand::kDirectoryKey;
using dockhand::kLookKey;

class DockhandProgramTest : public ::testing::Test {
 protected:
  DockhandProgramTest() {
    fs::create_directories(dir.path() / "c" / "packages");
    fs::create_directories(dir.path() / "tmp");
  }
  testsupport::RunOptions Environment() {
    testsupport::RunOptions run;
    run.env = {{"TAVEL_SETTINGS_FILE", dir / "no-settings"}, {"TAVEL_REGISTRY", dir / "registry"},
               {"TAVEL_COM1", pty.SlavePath()},           {"TAVEL_DRIVE_C", dir / "c"},
               {"TMPDIR", dir / "tmp"}};
    run.directory = dir.path().string();
    return run;
  }

  // Port COM1 and the destination c:\packages, as an earlier run left them.
  bool StoreSettings() {
    const std::string folder = "c:\\packages";
    return registry.CreateKey(kCommunicationKey, "SerPortNumber") &&
           registry.SetValue(kCommunicationKey, "PortNumber", Host::kRegistryNumber, "\1\0\0\0", 4) &&
           registry.CreateKey(kDirectoryKey, "DirectoryPath") &&
           registry.SetValue(kDirectoryKey, "Destination", Host::kRegistryText, folder.c_str(), folder.size() + 1);
  }

  testsupport::TempDir dir;
  testsupport::PseudoTerminal pty;
  Host::Registry registry{dir / "registry"};
};

// Without further input the program ends once the connection has closed.
TEST_F(DockhandProgramTest, ConnectsAtStartUpAndStoresWhatTheHandheldSends) {
  ASSERT_TRUE(StoreSettings());

  testsupport::ScriptedHandheld handheld(pty);
  handheld.Start();
  auto program = testsupport::StartProgram(testsupport::ProgramPath("Dockhand"), {}, Environment());
  ASSERT_TRUE(handheld.Connect(2, u"Owner"));
  handheld.SendBox(u"Notes", "frozen\x0f\x10 bytes");
  // Once more: the question whether to overwrite gets no answer from the
  // ended input, which keeps the file.
  handheld.SendBox(u"Notes", "again");
  handheld.SendGoodbye();
  testsupport::RunResult result = program.Wait();
  handheld.Stop();

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "Dockhand: closed\nDockhand: waiting for the handheld\nDockhand: connected\n"
            "Dockhand: receiving a package\nDockhand: connected\nDockhand: receiving a package\n"
            "Package already exists The package Notes already exists, do you want to overwrite it ? [yes/no]\n"
            "Choose a new name for the package file (*.package; an empty line cancels):\n"
            "Dockhand: connected\nDockhand: closed\n");
  EXPECT_EQ(testsupport::ReadFile(dir.path() / "c" / "packages" / "Notes.package"), "frozen\x0f\x10 bytes");
  EXPECT_TRUE(fs::is_empty(dir.path() / "tmp"));
  EXPECT_EQ(handheld.Violations(), std::vector<std::string>{});
  // The settings were written back at the end, the missing ones included.
  EXPECT_EQ(registry.QueryValue(kCommunicationKey, "PortNumber").value()->data, std::string("\1\0\0\0", 4));
  EXPECT_TRUE(registry.QueryValue(kLookKey, "PositionIconA").value());
}

// In its window, as its users run it (SDL's dummy video driver): the
// connection opened at start-up shows on the taskbar icon's lines as the
// states go by, the package the handheld sends is stored, and after the
// handheld's goodbye the program waits for the user until the desktop asks it
// to end; then it ends normally with the window's position written.
TEST_F(DockhandProgramTest, InItsWindowItConnectsAtStartUpAndStoresWhatTheHandheldSends) {
  ASSERT_TRUE(StoreSettings());
  const fs::path stored = dir.path() / "c" / "packages" / "Notes.package";

  testsupport::ScriptedHandheld handheld(pty);
  handheld.Start();
  testsupport::RunOptions run = Environment();
  run.env["SDL_VIDEODRIVER"] = "dummy";
  run.keepInputOpen = true;
  auto program = testsupport::StartProgram(
      "/bin/sh", {"-c", "exec \"$0\" 2>&1", testsupport::ProgramPath("Dockhand")}, run);
  // A step that fails leaves a program that would never end by itself.
  bool waited = false;
  struct EndOnFailure {
    testsupport::StartedProgram& program;
    bool& waited;
    ~EndOnFailure() {
      if (!waited) program.Kill();
    }
  } endOnFailure{program, waited};

  ASSERT_TRUE(program.WaitForOutput("taskbar add 112 Dockhand\n", 60000));
  ASSERT_TRUE(handheld.Connect(2, u"Owner"));
  ASSERT_TRUE(program.WaitForOutput("taskbar modify 111\n", 15000));
  handheld.SendBox(u"Notes", "frozen\x0f\x10 bytes");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!fs::exists(stored) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  handheld.SendGoodbye();
  ASSERT_TRUE(program.WaitForOutput("taskbar modify 110\n", 15000));
  // Closed, the window program waits for its user.
  EXPECT_FALSE(program.Ended(200));
  program.Terminate();
  waited = true;
  testsupport::RunResult result = program.Wait();
  handheld.Stop();

  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(result.out.find("Dockhand Error:"), std::string::npos) << result.out;
  // The icon's lines in order: waiting from the start, connected, whatever
  // the reception showed, connected again, closed.
  const size_t connected = result.out.find("taskbar modify 111\n");
  EXPECT_LT(result.out.find("taskbar add 112 Dockhand\n"), connected) << result.out;
  EXPECT_LT(connected, result.out.find("taskbar modify 110\n")) << result.out;
  EXPECT_EQ(testsupport::ReadFile(stored), "frozen\x0f\x10 bytes");
  EXPECT_TRUE(fs::is_empty(dir.path() / "tmp"));
  EXPECT_EQ(handheld.Violations(), std::vector<std::string>{});
  EXPECT_TRUE(registry.QueryValue(kLookKey, "PositionIconA").value());
}

// The handheld goes away halfway through a package: the message comes at
// once, nothing of the package is left, and "quit" ends the program.
TEST_F(DockhandProgramTest, AHandheldThatGoesAwayIsReportedAndQuitEnds) {
  ASSERT_TRUE(StoreSettings());

  testsupport::ScriptedHandheld handheld(pty);
  handheld.Start();
  testsupport::RunOptions run = Environment();
  run.keepInputOpen = true;
  auto program = testsupport::StartProgram(testsupport::ProgramPath("Dockhand"), {}, run);
  ASSERT_TRUE(handheld.Connect(2, u"Owner"));
  handheld.WriteBoxHeader(5, u"Notes");
  handheld.Write(std::string(2048, 'n'));
  handheld.Flush();
  ASSERT_TRUE(program.WaitForOutput("Dockhand: receiving a package\n", 10000));
  handheld.HangUp();
  const std::string message =
      "Dockhand Error: An Error just occured in the transfer, please check your serial cable. (2)\n";
  EXPECT_TRUE(program.WaitForOutput(message, 10000));
  program.Type("quit\n");
  if (!program.Ended(10000)) program.Kill();
  testsupport::RunResult result = program.Wait();
  handheld.Stop();

  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("Dockhand: receiving a package\nDockhand: closed\n\a" + message), std::string::npos)
      << result.out;
  EXPECT_TRUE(fs::is_empty(dir.path() / "c" / "packages"));
  EXPECT_TRUE(fs::is_empty(dir.path() / "tmp"));
}

// The first transfer the README walks through, line for line: a fresh
// set-up, a folder, a connection, one package each way, a disconnection.
TEST_F(DockhandProgramTest, TheReadmesFirstTransfer) {
  testsupport::WriteFile(dir.path() / "my game.package", dockhand::test::FrozenItem("my game"));
  testsupport::ScriptedHandheld handheld(pty);
  handheld.Start();
  testsupport::RunOptions run = Environment();
  run.keepInputOpen = true;
  run.input = "folder c:\\packages\ntoggle\n";
  auto program = testsupport::StartProgram(testsupport::ProgramPath("Dockhand"), {}, run);
  ASSERT_TRUE(program.WaitForOutput("Dockhand: waiting for the handheld\n", 10000));
  ASSERT_TRUE(handheld.Connect(2, u"Owner"));
  ASSERT_TRUE(program.WaitForOutput("Dockhand: connected\n", 10000));
  handheld.SendBox(u"Notes", "frozen bytes");
  ASSERT_TRUE(program.WaitForOutput("Dockhand: receiving a package\nDockhand: connected\n", 10000));
  program.Type("send \"my game.package\"\n");
  EXPECT_TRUE(handheld.WaitForRecords("SPkg", 1, 15000));
  ASSERT_TRUE(program.WaitForOutput("Dockhand: sending\nDockhand: connected\n", 15000));
  program.Type("toggle\n");
  ASSERT_TRUE(program.WaitForOutput("Dockhand: closed\n", 15000));
  program.Type("quit\n");
  if (!program.Ended(15000)) program.Kill();
  testsupport::RunResult result = program.Wait();
  handheld.Stop();

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "Dockhand: closed\nDockhand: opening COM1 (" + pty.SlavePath() +
                ")\nDockhand: waiting for the handheld\nDockhand: connected\n"
                "Dockhand: receiving a package\nDockhand: connected\nDockhand: sending\nDockhand: connected\n"
                "Dockhand: closed\n");
  EXPECT_EQ(testsupport::ReadFile(dir.path() / "c" / "packages" / "Notes.package"), "frozen bytes");
}

// From a fresh set-up: the first port present is taken and named, a folder
// is refused before anything goes out, a name with a space is sent, and the
// settings go to the registry beside the settings file.
TEST_F(DockhandProgramTest, SendsWhatTheUserNames) {
  const std::string package = dockhand::test::FrozenItem("my package");
  testsupport::WriteFile(dir.path() / "my file.package", package);
  fs::create_directories(dir.path() / "a folder.package");
  testsupport::ScriptedHandheld handheld(pty);
  handheld.Start();
  testsupport::RunOptions run = Environment();
  run.env.erase("TAVEL_REGISTRY");
  run.keepInputOpen = true;
  run.input = "toggle\n";
  auto program = testsupport::StartProgram(testsupport::ProgramPath("Dockhand"), {}, run);
  ASSERT_TRUE(program.WaitForOutput("Dockhand: opening COM1 (" + pty.SlavePath() + ")\n", 10000));
  ASSERT_TRUE(handheld.Connect(2, u"Owner"));
  ASSERT_TRUE(program.WaitForOutput("Dockhand: connected\n", 10000));
  program.Type("send \"" + (dir.path() / "a folder.package").string() + "\"\n");
  const std::string skipped =
      "Dockhand: skipped \"" + (dir.path() / "a folder.package").string() + "\": it is a folder\n";
  EXPECT_TRUE(program.WaitForOutput(skipped, 10000));
  program.Type("send '" + (dir.path() / "my file.package").string() + "'\n");
  EXPECT_TRUE(handheld.WaitForRecords("SPkg", 1, 15000));
  program.Type("quit\n");
  if (!program.Ended(15000)) program.Kill();
  testsupport::RunResult result = program.Wait();
  handheld.Stop();

  EXPECT_EQ(result.status, 0);
  std::vector<testsupport::wire::ReceivedRecord> sendings;
  for (const auto& r : handheld.Records())
    if (r.code == "SPkg") sendings.push_back(r);
  ASSERT_EQ(sendings.size(), 1u);
  EXPECT_EQ(sendings[0].payload.substr(28, 18), testsupport::wire::BigEndian32(7) + std::string("\0m\0y\0 \0f\0i\0l\0e", 14));
  EXPECT_EQ(sendings[0].package, package);
  EXPECT_EQ(result.out.find("Dockhand Error:"), std::string::npos) << result.out;
  EXPECT_EQ(handheld.Violations(), std::vector<std::string>{});
  EXPECT_EQ(registry.QueryValue(kCommunicationKey, "PortNumber").value()->data, std::string("\1\0\0\0", 4));
}

// A port that cannot be opened ends the program after its message, as a
// failure.
TEST_F(DockhandProgramTest, APortThatCannotBeOpenedEndsWithStatus1) {
  ASSERT_TRUE(StoreSettings());
  testsupport::RunOptions run = Environment();
  run.env["TAVEL_COM1"] = dir / "no-such-device";
  testsupport::RunResult result = testsupport::RunProgram(testsupport::ProgramPath("Dockhand"), {}, run);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find("Dockhand Error: The serial port of this PC does not support ZOZuri or is already in use "
                            "by an other application. Please try to select a different serial port. (5)\n"),
            std::string::npos)
      << result.out;
}

TEST_F(DockhandProgramTest, EndsAtOnceWithoutAPort) {
  testsupport::RunOptions run = Environment();
  run.input = "port 7\nfolder d:\\elsewhere\nsend x.package\n";
  testsupport::RunResult result = testsupport::RunProgram(testsupport::ProgramPath("Dockhand"), {}, run);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "Dockhand: closed\nDockhand: choose a port from 1 to 4 while the connection is closed\n"
            "Dockhand: nothing can be sent now\n");
  EXPECT_EQ(registry.QueryValue(kDirectoryKey, "Destination").value()->data.substr(0, 12), "d:\\elsewhere");
  EXPECT_EQ(registry.KeyClass(kLookKey).value(), "ShowIconOnOff");
}

}  // namespace
