// The linked system image, as the build writes it, placed for the boot: every
// native code word of the image is bound by name to a routine the simulator
// enters, and the boot is told where the image's volume lies.
#include "Environments/Windows/SystemObjectFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Environments/Windows/SimulatedDevice.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {

const std::string kSystemImage = std::string(TAVEL_SYSTEM_DEFINITIONS_DIR) + "/System.o";

class SystemObjectFileTest : public ::testing::Test {
 protected:
  SimulatorRun run;
};

TEST_F(SystemObjectFileTest, EveryCodeWordOfTheBuiltImageBindsToAnEnteredRoutine) {
  std::string error;
  std::optional<PlacedSystemImage> placed = LoadSystemObjectFile(kSystemImage, error);
  ASSERT_TRUE(placed) << error;
  EXPECT_GT(placed->boundWords, 1000u);
  // The image starts with its volume, placed at the ROM window's base.
  EXPECT_EQ(TheSystemImageSymbols().multicodeSegment, Board::kROMImage.base);
}

TEST_F(SystemObjectFileTest, AnImageThatCannotBePlacedLeavesTheROMWindowAlone) {
  Board::Store32(Board::kROMImage.base, 0x1234ABCD);
  std::ifstream in(kSystemImage, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 64u);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* error;
  } cases[] = {
      {"not an object file", std::vector<uint8_t>(bytes.begin() + 4, bytes.end()), "no ELF file"},
      {"cut short", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 64), "malformed"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(PlaceSystemObject(c.file, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(Board::Load32(Board::kROMImage.base), 0x1234ABCDu) << c.what;
  }
  std::string error;
  EXPECT_FALSE(LoadSystemObjectFile("no/such/System.o", error));
  EXPECT_NE(error.find("no/such/System.o"), std::string::npos) << error;
}

}  // namespace
