// The simulator's settings: the switch table by name, the registry values
// written at the end and read back at the next start.
#include "Environments/Windows/SimulatorSettings.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Platform/Host/HostRegistry.h"
#include "TestSupport/TempDir.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "TestSupport/OutputCapture.h"

namespace {

// Shared setup for the settings tests. The settings, the RAM flag and the switches outlive a
// single test, so they are reset on both sides of each one, and every test gets its own registry
// in a fresh temporary folder.
class SimulatorSettingsTest : public ::testing::Test {
 protected:
  SimulatorSettingsTest() { ResetSettings(); }
  ~SimulatorSettingsTest() override {
    ResetSettings();
    PlaceLoggingSwitches();  // no test leaves its own area behind
  }
  testsupport::TempDir dir;
  // Must stay declared after dir: members are built in order and this path is made from dir, and
  // the registry is destroyed before the folder it lives in.
  Host::Registry registry{dir / "registry"};
};

TEST_F(SimulatorSettingsTest, SwitchesAreFoundByTheirExactNamesOnly) {
  PlaceLoggingSwitches();
  EXPECT_EQ(LoggingSwitchCount(), 35u);
  // The rejected names cover a name with no switch, wrong case in either direction, an empty name
  // and a valid name with one character too many.
  struct Row {
    const char* name;
    bool found;
  } rows[] = {{"logEncodings", true},        {"logActorTimings", true},   {"logScreenUpdateTimings", true},
              {"logCommunications", false},  {"logactortimings", false},  {"LogActorTimings", false},
              {"", false},                   {"logActorTimingsX", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SetLogSwitchByName(row.name, 1), row.found);
    // An unknown name reads 0 even just after an attempt to set it to 1, so a caller can't tell it
    // from a switch that is off by reading alone.
    EXPECT_EQ(GetLogSwitchByName(row.name), row.found ? 1 : 0);
  }
  EXPECT_EQ(LogSwitch(kLogActorTimingsSwitch), 1);
  // Valid indexes run from 0 to 34, so 35 is the first one outside the table.
  EXPECT_EQ(LogSwitch(35), 0) << "past the count reads 0";

  // The Log menu's item for "logCommunications" flips nothing.
  EXPECT_EQ(FlipLogSwitch(32808, "logCommunications"), 0);
  EXPECT_EQ(GetLogSwitchByName("logCommunications"), 0);
  // The result is the value after the flip: the loop left this switch at 1, so the first call
  // gives 0 and the second 1.
  EXPECT_EQ(FlipLogSwitch(32875, "logActorTimings"), 0);
  EXPECT_EQ(FlipLogSwitch(32875, "logActorTimings"), 1);
}

TEST_F(SimulatorSettingsTest, TheLogAndRamCommandsFlipTheirSettings) {
  PlaceLoggingSwitches();
  struct Row {
    uint32_t command;
    const char* name;
    uint8_t after;
  } rows[] = {{32808, "logCommunications", 0}, {32875, "logActorTimings", 1}, {32815, "logIdle", 1},
              {32877, "logScreenUpdateTimings", 1}, {32875, "logActorTimings", 0}};
  // The rows run in order on shared state: 32875 comes twice, taking logActorTimings from 0 to 1
  // and then back to 0.
  for (const Row& row : rows) {
    DispatchCommand(row.command);
    EXPECT_EQ(GetLogSwitchByName(row.name), row.after) << row.command;
  }
  EXPECT_EQ(LogCommandSwitch(32819), nullptr);
  EXPECT_TRUE(RamSizeFlag());
  DispatchCommand(kRamSizeCommand);
  EXPECT_FALSE(RamSizeFlag());
  SaveSettings(registry);
  auto saved = registry.QueryValue(kSimulatorSettingsKey, "2MegAtBoot");
  // Two checks in one: the outer result says the query worked, the inner one that the value is
  // there.
  ASSERT_TRUE(saved && saved.value());
  EXPECT_EQ(Host::RegistryNumber(saved.value()->data), 0u);
  EXPECT_EQ(NestingCount(), 0);
}

TEST_F(SimulatorSettingsTest, AnAreaOfAnotherSizeIsRefusedWithAFailedCheckAndTheSwitchesStayWhereTheyWere) {
  PlaceLoggingSwitches();
  SetLogSwitchByName("logIdle", 1);
  // One byte more than the 35 switches need, so the size check has to refuse it.
  uint8_t area[36] = {};
  // Reports pile up across tests, so only the growth from this count is compared.
  const size_t checks = FailedChecksReported().size();
  {
    testsupport::OutputCapture quiet;
    PlaceLoggingSwitches(area, sizeof area);
  }
  // The failed check is reported only in a simulator build; in other builds the count must not
  // move.
  ASSERT_EQ(FailedChecksReported().size(), checks + (kSimulatorBuild ? 1 : 0));
  if (kSimulatorBuild) {
    EXPECT_NE(FailedChecksReported().back().find("size == sizeof(BenchhandDebugSwitches)"), std::string::npos);
  }
  EXPECT_EQ(GetLogSwitchByName("logIdle"), 1);

  uint8_t shared[35];
  // Filled with nonzero bytes so that a 0 read after placing proves the area was cleared.
  std::fill(std::begin(shared), std::end(shared), 0xFF);
  // From here the switches live in this local array, with logIdle at byte 14, so it has to exist
  // for as long as they are used through it.
  PlaceLoggingSwitches(shared, sizeof shared);
  EXPECT_EQ(shared[14], 0) << "placed switches start at 0";
  SetLogSwitchByName("logIdle", 1);
  EXPECT_EQ(shared[14], 1);
}

TEST_F(SimulatorSettingsTest, SavedValuesComeBackAtTheNextStartAndAMissingOneKeepsItsValue) {
  SetLogSwitchByName("logActorTimings", 1);
  // A value other than 0 or 1 shows that the whole byte is saved and restored, not just on or off.
  SetLogSwitchByName("logEncodings", 7);
  Settings().modemEnabled = true;
  Settings().developmentMode = true;
  SaveSettings(registry);

  const auto switches = registry.QueryValue(kSimulatorSettingsKey, "LoggingSwitches");
  ASSERT_TRUE(switches && switches.value());
  EXPECT_EQ(switches.value()->type, uint32_t(Host::kRegistryBinary));
  ASSERT_EQ(switches.value()->data.size(), 35u);
  EXPECT_EQ(switches.value()->data[33], 1);
  EXPECT_EQ(switches.value()->data[0], 7);
  // A failed query and a missing value both give nullopt, which matches none of the expected
  // numbers.
  const auto number = [&](const char* name) {
    auto value = registry.QueryValue(kSimulatorSettingsKey, name);
    return value && value.value() ? Host::RegistryNumber(value.value()->data) : std::nullopt;
  };
  EXPECT_EQ(number("2MegAtBoot"), 1u) << "the RAM flag starts set";
  EXPECT_EQ(number("DebugMode"), 1u);
  EXPECT_EQ(number("NetworkConnection"), 0u) << "0 while the modem is enabled";

  // Clears what is in memory first, so the values checked below can only have come from the
  // registry.
  ResetSettings();
  LoadSettings(registry);
  EXPECT_EQ(GetLogSwitchByName("logActorTimings"), 1);
  EXPECT_EQ(GetLogSwitchByName("logEncodings"), 7);
  EXPECT_TRUE(Settings().modemEnabled);
  EXPECT_TRUE(Settings().developmentMode);
  EXPECT_TRUE(RamSizeFlag());

  // Only the RAM flag saved, cleared: the others keep their start values.
  Host::Registry other(dir / "other");
  ASSERT_TRUE(other.CreateKey(kSimulatorSettingsKey, ""));
  // The flag starts set, so a saved 0 is what tells a loaded value from the start value.
  const std::string zero = Host::RegistryNumberBytes(0);
  ASSERT_TRUE(other.SetValue(kSimulatorSettingsKey, "2MegAtBoot", Host::kRegistryNumber, zero.data(), zero.size()));
  ResetSettings();
  LoadSettings(other);
  EXPECT_FALSE(RamSizeFlag());
  EXPECT_FALSE(Settings().modemEnabled);
  EXPECT_FALSE(Settings().developmentMode);
  EXPECT_EQ(GetLogSwitchByName("logActorTimings"), 0);
}

TEST_F(SimulatorSettingsTest, AnUnwritableRegistryLosesTheValuesAndNothingElse) {
  testsupport::WriteFile(dir / "file", "");  // a folder that cannot be, whoever runs the test
  // The path runs through a plain file, so the system reports ENOTDIR, which extra permissions
  // don't get round as they would a read-only folder.
  Host::Registry locked(dir / "file/registry");
  SetLogSwitchByName("logIdle", 1);
  SaveSettings(locked);  // ignored failures
  // An unreadable registry gives an error, not a plain false, which would mean that the key is
  // absent.
  const Host::Result<bool> exists = locked.KeyExists(kSimulatorSettingsKey);
  ASSERT_FALSE(exists) << "the registry cannot be read";
  EXPECT_EQ(exists.error().number, ENOTDIR);
  EXPECT_EQ(GetLogSwitchByName("logIdle"), 1);
}

}  // namespace
