// The simulator's print files: a job's printer stream appears under its
// name only once closed, with a PNG of each page beside it; an abandoned
// job leaves nothing, a taken name is never replaced, and a malformed
// stream gets no pictures.
#include "Environments/Windows/HostPrintStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TestSupport/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A one-page stream: a 1 by 1 image of ink 3.
const Bytes kOnePage = {0x50, 0x72, 0x6E, 0x74, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 40,
                        0,    0,    0,    0,    0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 4,
                        0,    0,    0,    2,    1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 4, 0xC0, 0, 0, 0,
                        0,    0,    0,    0};

std::set<std::string> Files(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(HostPrintStream, AClosedJobTakesItsNameWithAPictureOfEachPage) {
  testsupport::TempDir dir;
  const std::string folder = dir / "Prints";
  HostPrintStream stream;
  std::string error;
  ASSERT_TRUE(stream.Open(folder, "Lunch/menu", error)) << error;
  ASSERT_TRUE(stream.Write(kOnePage.data(), 20));
  EXPECT_EQ(Files(folder).count("Lunch_menu.prn"), 0u);  // still under its temporary name
  ASSERT_TRUE(stream.Write(kOnePage.data() + 20, uint32_t(kOnePage.size() - 20)));
  ASSERT_TRUE(stream.Close(error)) << error;
  EXPECT_EQ(Files(folder), (std::set<std::string>{"Lunch_menu.prn", "Lunch_menu-1.png"}));
  EXPECT_EQ(testsupport::ReadFile(stream.Path()), std::string(kOnePage.begin(), kOnePage.end()));

  // The same name again: the first file stays, the second takes a number.
  ASSERT_TRUE(stream.Open(folder, "Lunch/menu", error)) << error;
  ASSERT_TRUE(stream.Write(kOnePage.data(), uint32_t(kOnePage.size())));
  ASSERT_TRUE(stream.Close(error)) << error;
  EXPECT_EQ(std::filesystem::path(stream.Path()).filename(), "Lunch_menu 2.prn");
  EXPECT_EQ(Files(folder).count("Lunch_menu 2-1.png"), 1u);
}

TEST(HostPrintStream, AnAbandonedJobLeavesNothingAndAMalformedOneNoPicture) {
  testsupport::TempDir dir;
  const std::string folder = dir / "Prints";
  std::string error;
  {
    HostPrintStream stream;
    ASSERT_TRUE(stream.Open(folder, "Cut", error)) << error;
    ASSERT_TRUE(stream.Write(kOnePage.data(), 30));
  }  // the job failed before it closed
  EXPECT_TRUE(Files(folder).empty());

  HostPrintStream stream;
  ASSERT_TRUE(stream.Open(folder, "Short", error)) << error;
  ASSERT_TRUE(stream.Write(kOnePage.data(), 30));
  EXPECT_FALSE(stream.Close(error));
  EXPECT_NE(error.find("the stream ends inside a pixel-map record"), std::string::npos) << error;
  EXPECT_EQ(Files(folder), (std::set<std::string>{"Short.prn"}));
}

}  // namespace
