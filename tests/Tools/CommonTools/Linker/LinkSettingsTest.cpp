// What the link derives from its command line before it starts.
#include <gtest/gtest.h>

#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkerOptions.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Linker/LinkerRun.h"

namespace {

class LinkSettingsTest : public ::testing::Test {};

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
    linkSettings().objectFileFormat = c.format;
    linkSettings().heapByteOrder = c.given;
    deriveLinkSettings();
    EXPECT_EQ(linkSettings().heapByteOrder, c.derived) << c.format;
  }
}

TEST_F(LinkSettingsTest, OnlyTheSystemImageKeepsTheRAMAddressAndLocalReferences) {
  linkSettings().buildingSystem = true;
  deriveLinkSettings();
  EXPECT_EQ(static_cast<uint32_t>(linkSettings().absoluteRAMAddress), kDefaultAbsoluteRAM);
  EXPECT_FALSE(linkSettings().pointersAsHandles);

  linkSettings() = LinkSettings();
  linkSettings().absoluteRAMAddress = 0x30000000;
  deriveLinkSettings();
  EXPECT_EQ(linkSettings().absoluteRAMAddress, 0);
  EXPECT_TRUE(linkSettings().pointersAsHandles);
}

TEST_F(LinkSettingsTest, ListedNamesAreKeptWholeAndTheListHasItsCapacity) {
  std::string longName(300, 'n');
  appendLinkInput(longName.data(), static_cast<uint32_t>(longName.size()));
  ASSERT_EQ(linkSettings().linkInputFileCount, 1);
  EXPECT_EQ(std::string(linkSettings().linkInputFiles[0]), longName);
  while (linkSettings().linkInputFileCount < FileListOption::kFileListCapacity) appendLinkInput("a.x", 3);
  appendLinkInput("b.x", 3);
  EXPECT_EQ(linkSettings().linkInputFileCount, FileListOption::kFileListCapacity);
  {
    // A second link in the same process finds none of them.
    LinkerRun next;
    EXPECT_EQ(linkSettings().linkInputFileCount, 0);
    EXPECT_EQ(linkSettings().linkInputFiles[0], nullptr);
  }
  EXPECT_EQ(linkSettings().linkInputFileCount, FileListOption::kFileListCapacity);
  EXPECT_EQ(std::string(linkSettings().linkInputFiles[0]), longName);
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
    linkSettings() = LinkSettings();
    linkSettings().objectOutputGiven = true;
    linkSettings().linkInputFileCount = 1;
    linkSettings().buildingSystem = true;
    linkSettings().objectFileFormat = c.format;
    checkLinkOptions();
    EXPECT_EQ(linkSettings().transitionVectors, c.transitionVectors) << c.format;
  }
  EXPECT_FALSE(toolRun().errorReported);

  linkSettings() = LinkSettings();
  linkSettings().objectOutputGiven = linkSettings().packageOutputGiven = linkSettings().debugPackageOutputGiven = true;
  linkSettings().linkInputFileCount = 1;
  linkSettings().objectFileFormat = kElfFormat;
  linkSettings().linkPackageName = "Mail";
  checkLinkOptions();
  EXPECT_FALSE(toolRun().errorReported);
  EXPECT_TRUE(linkSettings().debugPackages) << "a debug package output implies debug packages";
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
