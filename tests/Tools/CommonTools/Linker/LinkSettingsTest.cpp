// What the link derives from its command line before it starts.
#include <gtest/gtest.h>

#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkerDriver.h"
#include "Tools/CommonTools/Linker/LinkerOptions.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

class LinkSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { resetLinkState(); }
  void TearDown() override { resetLinkState(); }
};

TEST_F(LinkSettingsTest, TheFormatGivesTheHeapByteOrderWhenNoneWasGiven) {
  struct Case {
    int32_t format;
    int32_t given;
    int32_t derived;
  } cases[] = {
      {kElfFormat, kHeapOrderUnset, kBigEndianHeap},
      {kMetrowerksPowerPCCfmFormat, kHeapOrderUnset, kBigEndianHeap},
      {kWindowsEcoffFormat, kHeapOrderUnset, kLittleEndianHeap},
      {kNoObjectFileFormat, kHeapOrderUnset, kHeapOrderUnset},
      {kElfFormat, kLittleEndianHeap, kLittleEndianHeap},
      {kWindowsEcoffFormat, kBigEndianHeap, kBigEndianHeap},
  };
  for (const Case& c : cases) {
    objectFileFormat = c.format;
    heapByteOrder = c.given;
    deriveLinkSettings();
    EXPECT_EQ(heapByteOrder, c.derived) << c.format;
  }
}

TEST_F(LinkSettingsTest, OnlyTheSystemImageKeepsTheRAMAddressAndLocalReferences) {
  buildingSystem = true;
  deriveLinkSettings();
  EXPECT_EQ(static_cast<uint32_t>(absoluteRAMAddress), kDefaultAbsoluteRAM);
  EXPECT_FALSE(pointersAsHandles);

  resetLinkState();
  absoluteRAMAddress = 0x30000000;
  deriveLinkSettings();
  EXPECT_EQ(absoluteRAMAddress, 0);
  EXPECT_TRUE(pointersAsHandles);
}

TEST_F(LinkSettingsTest, ListedNamesAreKeptWholeAndTheListHasItsCapacity) {
  std::string longName(300, 'n');
  appendLinkInput(longName.data(), static_cast<uint32_t>(longName.size()));
  ASSERT_EQ(linkInputFileCount, 1);
  EXPECT_EQ(std::string(linkInputFiles[0]), longName);
  while (linkInputFileCount < FileListOption::kFileListCapacity) appendLinkInput("a.x", 3);
  appendLinkInput("b.x", 3);
  EXPECT_EQ(linkInputFileCount, FileListOption::kFileListCapacity);
  resetLinkState();
  EXPECT_EQ(linkInputFileCount, 0);
  EXPECT_EQ(linkInputFiles[0], nullptr);
}

TEST_F(LinkSettingsTest, TheChecksSwitchOnWhatSomeSettingsImply) {
  struct Case {
    int32_t format;
    bool transitionVectors;
  } cases[] = {{kElfFormat, false},
               {kMetrowerks68kFormat, false},
               {kMetrowerksPowerPCFormat, true},
               {kMetrowerks68kCfmFormat, true},
               {kMetrowerksPowerPCCfmFormat, true},
               {kWindowsEcoffFormat, false}};
  for (const Case& c : cases) {
    resetLinkState();
    objectOutputGiven = true;
    linkInputFileCount = 1;
    buildingSystem = true;
    objectFileFormat = c.format;
    checkLinkOptions();
    EXPECT_EQ(transitionVectors, c.transitionVectors) << c.format;
  }
  EXPECT_FALSE(toolRun().errorReported);

  resetLinkState();
  objectOutputGiven = packageOutputGiven = debugPackageOutputGiven = true;
  linkInputFileCount = 1;
  objectFileFormat = kElfFormat;
  linkPackageName = "Mail";
  checkLinkOptions();
  EXPECT_FALSE(toolRun().errorReported);
  EXPECT_TRUE(debugPackages) << "a debug package output implies debug packages";
}

TEST(LinkPackageName, ALetterThenLettersAndDigits) {
  struct Case {
    const char* name;
    bool accepted;
  } cases[] = {{"Mail", true}, {"Mail2", true}, {"m", true},   {"1ab", false},
               {"a_b", false}, {"", false},     {"a b", false}};
  for (const Case& c : cases) EXPECT_EQ(isLinkPackageName(c.name), c.accepted) << c.name;
}

}  // namespace
