// What the boot is told of a linked image, from the image's own symbols:
// offsets become addresses of the window the image was placed in, and a
// boot indexical the image does not define stays nil.
#include <gtest/gtest.h>

#include "Underpinnings/ObjectFramework/Loader.h"

namespace {

TEST(SystemImageSymbolsTest, TheVolumeAndTheIndexicalLocatorsAreFoundByName) {
  const Address base(0x40000000);
  const std::map<std::string, uint32_t> symbols = {
      {"_MulticodeSegment_", 0},
      {"_systemROMLocators", 0x200},
      {"_locator_indexical_System_iSystem_", 0x260},
      {"_locator_indexical_System_iInstallationQueue_", 0x2A8},
      {"_locator_indexical_System_iUnknownToTheBoot_", 0x300},
  };
  std::optional<SystemImageSymbols> found = SystemImageSymbolsAt(base, symbols);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->multicodeSegment, base);
  for (uint32_t i = 0; i < kBootIndexicalCount; ++i) {
    SCOPED_TRACE(kBootIndexicalNames[i]);
    Address expected = i == kSystemIndexical             ? base + 0x260
                       : i == kInstallationQueueIndexical ? base + 0x2A8
                                                          : Address(0);
    EXPECT_EQ(found->indexicalLocators[i], expected);
  }
}

TEST(SystemImageSymbolsTest, AnImageWithoutAVolumeIsRefused) {
  EXPECT_FALSE(SystemImageSymbolsAt(Address(0x40000000), {{"_systemROMLocators", 0x200}}));
}

}  // namespace
