// The host file stream of the booted image: bytes through a host file and
// back unchanged, a missing or overlong name refused with its report, and
// a stream with no open file doing nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSiteWorld.h"
#include "TestSite/HostFileStream.h"
#include "TestSupport/TempDir.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace test_site {
namespace {

class HostFileStreamTest : public TestSiteWorld {
 protected:
  static RAMReference NewStream() { return Object_NewTransient(kHostFileStreamClass, 0); }
  static RAMReference Name(const std::string& path) { return NewTextOfCharacters(std::u16string(path.begin(), path.end())); }
  static void Open(RAMReference stream, const std::string& path, bool forWriting) {
    Send(stream, operation_Open, Arguments(Name(path).Value(), forWriting ? 1u : 0u));
  }
  static uint32_t Read(RAMReference stream, std::vector<uint8_t>& into) {
    return Send(stream, operation_Read, Arguments(HostWord(into.data()), uint32_t(into.size())));
  }
  static uint32_t Write(RAMReference stream, const std::vector<uint8_t>& bytes) {
    return Send(stream, operation_Write, Arguments(HostWord(bytes.data()), uint32_t(bytes.size())));
  }
  static std::vector<uint8_t> HostBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  testsupport::TempDir dir;
};

// 1000 bytes holding every line end and the end-of-file byte go to the host
// file exactly and come back exactly; a longer read answers what was left.
TEST_F(HostFileStreamTest, BytesGoToTheHostFileAndComeBackUnchanged) {
  std::vector<uint8_t> bytes(1000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + i / 256);
  bytes[10] = 0x0A, bytes[11] = 0x0D, bytes[12] = 0x0D, bytes[13] = 0x0A, bytes[500] = 0x1A, bytes[999] = 0x1A;
  const std::string path = dir / "FrozenObjectList.x";

  const RAMReference stream = NewStream();
  Open(stream, path, true);
  ASSERT_NE(HostFileStream_Handle(stream), 0u);
  EXPECT_EQ(Write(stream, bytes), 1000u);
  EXPECT_EQ(Send(stream, operation_Close), 0u);
  EXPECT_EQ(HostFileStream_Handle(stream), 0u);
  EXPECT_EQ(HostBytes(path), bytes) << "the host file holds exactly the bytes written";

  Open(stream, path, false);
  std::vector<uint8_t> back(1000);
  EXPECT_EQ(Read(stream, back), 1000u);
  EXPECT_EQ(back, bytes);
  Send(stream, operation_Close);

  Open(stream, path, false);
  std::vector<uint8_t> first(600), rest(600, 0xEE);
  EXPECT_EQ(Read(stream, first), 600u);
  EXPECT_EQ(Read(stream, rest), 400u) << "the bytes the file had left";
  EXPECT_TRUE(std::equal(rest.begin(), rest.begin() + 400, bytes.begin() + 600));
  EXPECT_EQ(Read(stream, rest), 0u);
  Send(stream, operation_Close);
  EXPECT_TRUE(DebugLogLines().empty());
}

// A name that cannot be opened, and one longer than the 256-byte buffer,
// are reported and leave no handle; Read, Write and Close then answer 0
// and touch nothing, as they do on a stream never opened.
TEST_F(HostFileStreamTest, AFailedOpenIsReportedAndLeavesAStreamThatDoesNothing) {
  const std::string missing = dir / "missing.x";
  const std::string overlong = dir / (std::string(150, 'm') + "/" + std::string(150, 'n'));
  struct Case {
    const char* what;
    std::string name;
    bool forWriting;
    std::string report;
  };
  const Case cases[] = {
      {"missing", missing, false, "File not found : " + missing + " "},
      {"overlong", overlong, true, "File not found : " + overlong.substr(0, 255) + " "},
      {"a folder", dir.path().string(), true, "File not found : " + dir.path().string() + " "},
  };
  for (const Case& c : cases) {
    ClearDebugLog();
    const RAMReference stream = NewStream();
    Open(stream, c.name, c.forWriting);
    EXPECT_EQ(HostFileStream_Handle(stream), 0u) << c.what;
    ASSERT_EQ(DebugLogLines().size(), 1u) << c.what;
    EXPECT_NE(DebugLogLines()[0].find(c.report), std::string::npos) << DebugLogLines()[0];
    std::vector<uint8_t> buffer(16, 0x55);
    EXPECT_EQ(Read(stream, buffer), 0u) << c.what;
    EXPECT_EQ(buffer, std::vector<uint8_t>(16, 0x55));
    EXPECT_EQ(Write(stream, buffer), 0u) << c.what;
    EXPECT_EQ(Send(stream, operation_Close), 0u) << c.what;
  }
  std::error_code error;
  EXPECT_FALSE(std::filesystem::exists(overlong.substr(0, 255), error)) << "the overlong name was not cut to another";
  std::vector<uint8_t> buffer(4);
  EXPECT_EQ(Read(NewStream(), buffer), 0u) << "never opened";
}

// Opening again gives the earlier file back first, so the host's table of
// open files does not fill up.
TEST_F(HostFileStreamTest, StreamsOpenedAgainAndAgainKeepTheTableFree) {
  const std::string path = dir / "again.x";
  const RAMReference stream = NewStream();
  for (uint32_t i = 0; i < 3 * kHostFileStreamOpenFiles; ++i) Open(stream, path, true);
  EXPECT_NE(HostFileStream_Handle(stream), 0u);
  const RAMReference other = NewStream();
  Open(other, path, false);
  EXPECT_NE(HostFileStream_Handle(other), 0u);
  EXPECT_NE(HostFileStream_Handle(other), HostFileStream_Handle(stream));
  Send(stream, operation_Close);
  Send(other, operation_Close);
  EXPECT_TRUE(DebugLogLines().empty());
}

}  // namespace
}  // namespace test_site
