// Dockhand as a program, with its console stand-in for the window shell.
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Host/HostRegistry.h"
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

  testsupport::TempDir dir;
  testsupport::PseudoTerminal pty;
  Host::Registry registry{dir / "registry"};
};

// Without further input the program ends once the connection has closed.
TEST_F(DockhandProgramTest, ConnectsAtStartUpAndStoresWhatTheHandheldSends) {
  ASSERT_TRUE(registry.CreateKey(kCommunicationKey, "SerPortNumber"));
  registry.SetValue(kCommunicationKey, "PortNumber", Host::kRegistryNumber, "\1\0\0\0", 4);
  ASSERT_TRUE(registry.CreateKey(kDirectoryKey, "DirectoryPath"));
  const std::string folder = "c:\\packages";
  registry.SetValue(kDirectoryKey, "Destination", Host::kRegistryText, folder.c_str(), folder.size() + 1);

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
  EXPECT_EQ(registry.QueryValue(kCommunicationKey, "PortNumber")->data, std::string("\1\0\0\0", 4));
  EXPECT_TRUE(registry.QueryValue(kLookKey, "PositionIconA"));
}

TEST_F(DockhandProgramTest, EndsAtOnceWithoutAPort) {
  testsupport::RunOptions run = Environment();
  run.input = "port 7\nfolder d:\\elsewhere\nsend x.package\n";
  testsupport::RunResult result = testsupport::RunProgram(testsupport::ProgramPath("Dockhand"), {}, run);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "Dockhand: closed\nDockhand: choose a port from 1 to 4 while the connection is closed\n"
            "Dockhand: nothing can be sent now\n");
  EXPECT_EQ(registry.QueryValue(kDirectoryKey, "Destination")->data.substr(0, 12), "d:\\elsewhere");
  EXPECT_EQ(registry.KeyClass(kLookKey), "ShowIconOnOff");
}

}  // namespace
