// The program's settings in the registry stand-in.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Host/HostRegistry.h"
#include "RecordingShell.h"
#include "TestSupport/TempDir.h"
#include "desktop/Dockhand/DockhandFiles.h"
#include "desktop/Dockhand/DockhandSettings.h"
#include "desktop/Dockhand/DockhandState.h"

namespace dockhand::test {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  // The two border widths differ, so a mix-up of the axes would show in the centred position.
  SettingsTest() { shell.metrics = {1280, 1024, 3, 2}; }

  // Each call gives a new state over the same registry, so a loaded value can only come from the
  // store or the defaults, not from an earlier state.
  std::unique_ptr<DockhandState> Fresh() { return std::make_unique<DockhandState>(shell, files, registry); }
  void CreateKeys() {
    // The keys exist but hold no values, which loads differently from a missing key.
    for (const char* key : {kCommunicationKey, kDirectoryKey, kLookKey}) ASSERT_TRUE(registry.CreateKey(key, ""));
  }
  void StorePosition(int32_t x, int32_t y) {
    // Eight bytes, x first and then y. A negative coordinate goes through the unsigned cast, so -1
    // is stored as 0xFFFFFFFF.
    std::string bytes = Host::RegistryNumberBytes(static_cast<uint32_t>(x)) +
                        Host::RegistryNumberBytes(static_cast<uint32_t>(y));
    ASSERT_TRUE(registry.SetValue(kLookKey, "PositionIconA", Host::kRegistryBinary, bytes.data(), bytes.size()));
  }

  // Declared before the registry, which lives inside this folder and so must be destroyed first.
  testsupport::TempDir dir;
  RecordingShell shell;
  DockhandFiles files;
  Host::Registry registry{dir / "registry"};
};

TEST_F(SettingsTest, AnEmptyStoreGivesTheDefaults) {
  auto state = Fresh();
  LoadSettings(*state);
  EXPECT_EQ(state->chosenPort, 0);
  EXPECT_EQ(state->destination, "c:");
  EXPECT_EQ(state->showWindowIcon, 1u);
  EXPECT_EQ(state->showTaskbarIcon, 1u);
  EXPECT_EQ(state->connectAtStartup, 1u);
  // (1280 + 6 - 28) / 2 = 629, and for y (1024 + 4 - 28) / 2 = 500.
  EXPECT_EQ(state->positionX, (1280 + 2 * 3 - 28) / 2);
  EXPECT_EQ(state->positionY, (1024 + 2 * 2 - 28) / 2);
}

TEST_F(SettingsTest, AKeyWithoutItsValueKeepsTheInitialValue) {
  CreateKeys();
  auto state = Fresh();
  LoadSettings(*state);
  EXPECT_EQ(state->chosenPort, 0);
  // With the key present the destination stays empty; "c:" comes only when the key is missing. The
  // position likewise stays 0,0 instead of being centred.
  EXPECT_EQ(state->destination, "");
  EXPECT_EQ(state->showWindowIcon, 1u);
  EXPECT_EQ(state->connectAtStartup, 1u);
  EXPECT_EQ(state->positionX, 0);
  EXPECT_EQ(state->positionY, 0);
}

TEST_F(SettingsTest, APositionOffTheScreenIsCentred) {
  CreateKeys();
  const int32_t centreX = (1280 + 6 - 28) / 2, centreY = (1024 + 4 - 28) / 2;
  struct Case {
    int32_t x, y, expectedX, expectedY;
  };
  // The accepted range is 0 to 1279 by 0 to 1023. One coordinate outside it centres both: {-1, 10}
  // does not keep its 10.
  const Case cases[] = {{-1, 10, centreX, centreY},  {1280, 10, centreX, centreY}, {10, 1024, centreX, centreY},
                        {10, -5, centreX, centreY},  {0, 0, 0, 0},                 {1279, 1023, 1279, 1023}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    StorePosition(c.x, c.y);
    auto state = Fresh();
    LoadSettings(*state);
    EXPECT_EQ(state->positionX, c.expectedX);
    EXPECT_EQ(state->positionY, c.expectedY);
  }
}

TEST_F(SettingsTest, ValuesRoundTripWithTheirKeysTypesAndClasses) {
  auto state = Fresh();
  state->chosenPort = 3;
  state->destination = "d:\\received packages";
  state->showWindowIcon = 0;
  state->showTaskbarIcon = 1;
  state->connectAtStartup = 0;
  // The two low bytes differ, so the stored bytes show their order: 0x0102 is expected as 02 01 00
  // 00.
  state->positionX = 0x0102;
  state->positionY = 0x0304;
  SaveSettings(*state);

  struct Expected {
    const char* key;
    const char* value;
    uint32_t type;
    std::string data;
    const char* className;
  };
  std::string folder = "d:\\received packages";
  // The text is stored at a fixed 260 bytes: 20 characters followed by 240 zero bytes.
  folder.resize(260, '\0');
  const Expected expected[] = {
      {kCommunicationKey, "PortNumber", Host::kRegistryNumber, std::string("\x03\0\0\0", 4), "SerPortNumber"},
      {kDirectoryKey, "Destination", Host::kRegistryText, folder, "DirectoryPath"},
      {kLookKey, "ShowIconA", Host::kRegistryNumber, std::string(4, '\0'), "ShowIconOnOff"},
      {kLookKey, "ShowIconB", Host::kRegistryNumber, std::string("\x01\0\0\0", 4), "ShowIconOnOff"},
      {kLookKey, "ConnectAtStartup", Host::kRegistryNumber, std::string(4, '\0'), "ShowIconOnOff"},
      {kLookKey, "PositionIconA", Host::kRegistryBinary, std::string("\x02\x01\0\0\x04\x03\0\0", 8), "ShowIconOnOff"},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.value);
    auto value = registry.QueryValue(e.key, e.value).value();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, e.type);
    EXPECT_EQ(value->data, e.data);
    // The key's class is the one given by the first value that created it.
    EXPECT_EQ(registry.KeyClass(e.key).value(), e.className);
  }

  // A second state reads the values back, so the round trip does not depend on what the first one
  // still holds.
  auto loaded = Fresh();
  LoadSettings(*loaded);
  EXPECT_EQ(loaded->chosenPort, 3);
  EXPECT_EQ(loaded->destination, "d:\\received packages");
  EXPECT_EQ(loaded->showWindowIcon, 0u);
  EXPECT_EQ(loaded->showTaskbarIcon, 1u);
  EXPECT_EQ(loaded->connectAtStartup, 0u);
  EXPECT_EQ(loaded->positionX, 0x0102);
  EXPECT_EQ(loaded->positionY, 0x0304);
}

// Values of another type or size than the program writes, and a port it
// does not have, leave the state's own values.
TEST_F(SettingsTest, IgnoresValuesItCannotUse) {
  CreateKeys();
  const std::string text = "text";
  // The type and size are right here; only the port number 9 is refused.
  ASSERT_TRUE(registry.SetValue(kCommunicationKey, "PortNumber", Host::kRegistryNumber, "\x09\0\0\0", 4));
  // "text" is four bytes long, the size of a number, so only the type can rule it out.
  ASSERT_TRUE(registry.SetValue(kLookKey, "ShowIconA", Host::kRegistryText, text.data(), text.size()));
  // Four bytes hold just one of the two coordinates. The position stays 0 and is not centred.
  ASSERT_TRUE(registry.SetValue(kLookKey, "PositionIconA", Host::kRegistryBinary, "\x05\0\0\0", 4));
  // 300 bytes exceed the 260 the program writes. The temporary string lives until the call has
  // returned, so its data stays valid.
  ASSERT_TRUE(registry.SetValue(kDirectoryKey, "Destination", Host::kRegistryText, std::string(300, 'x').data(), 300));
  auto state = Fresh();
  LoadSettings(*state);
  EXPECT_EQ(state->chosenPort, 0);
  EXPECT_EQ(state->showWindowIcon, 1u);
  EXPECT_EQ(state->positionX, 0);
  EXPECT_EQ(state->destination, "");
}

}  // namespace
}  // namespace dockhand::test
