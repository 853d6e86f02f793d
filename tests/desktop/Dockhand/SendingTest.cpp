// Package files to the handheld: the program's own link package for an
// older handheld, drops of several files, empty files, and answers that
// must wait until a sending has ended.
#include "ProgramFixture.h"

#include <unistd.h>

#include "desktop/Dockhand/PackageSending.h"
#include "desktop/Dockhand/ReceiveLoop.h"

namespace dockhand::test {
namespace {

namespace fs = std::filesystem;
namespace wire = testsupport::wire;

// The description after "SPkg", written out by hand.
std::string Description(uint32_t size, const std::string& name) {
  std::string d = wire::BigEndian32(size) + wire::BigEndian32(size) + std::string(16, '\0') +
                  wire::BigEndian32(0x80000000u) + wire::BigEndian32(static_cast<uint32_t>(name.size()));
  for (char c : name) d += std::string(1, '\0') + c;
  d.resize(1028, '\0');
  return d;
}

class SendingTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    char here[4096];
    ASSERT_TRUE(::getcwd(here, sizeof here));
    savedDirectory_ = here;
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);  // where the program's own link package is looked for
  }
  void TearDown() override {
    ProgramFixture::TearDown();
    if (::chdir(savedDirectory_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << savedDirectory_;
  }
  std::string File(const std::string& name, const std::string& bytes) {
    testsupport::WriteFile(dir.path() / name, bytes);
    return (dir.path() / name).string();
  }
  std::vector<wire::ReceivedRecord> Sendings() {
    std::vector<wire::ReceivedRecord> found;
    for (const auto& r : handheld.Records())
      if (r.code == "SPkg") found.push_back(r);
    return found;
  }
  static bool IsProgress(int icon) { return icon >= 116 && icon <= 130; }

 private:
  std::string savedDirectory_;
};

TEST_F(SendingTest, SendsPackageFilesToTheHandheld) {
  // A handheld of link version 1 first gets the program's own link package.
  const std::string own = FrozenItem("link service, version 2");
  File("ZoZuri2.package", own);
  ASSERT_TRUE(Connect(1));
  ASSERT_TRUE(handheld.WaitForRecords("SPkg", 1, 10000));
  ASSERT_TRUE(WaitForState(kConnected));
  auto sendings = Sendings();
  ASSERT_EQ(sendings.size(), 1u);
  EXPECT_EQ(sendings[0].length, 1028u);
  EXPECT_EQ(sendings[0].payload, Description(static_cast<uint32_t>(own.size()), "ZoZuri2"));
  EXPECT_EQ(sendings[0].package, own);
  auto icons = shell.Icons();
  auto firstConnected = std::find(icons.begin(), icons.end(), 111);
  ASSERT_NE(firstConnected, icons.end());
  EXPECT_TRUE(std::any_of(icons.begin(), firstConnected, IsProgress));  // sent before it counts as connected

  // Three files dropped together: one description, the first file's, and
  // the three files back to back before the zero word.
  const std::string a = FrozenItem(std::string(3000, '\x10')), b = FrozenItem("b"), c = FrozenItem("c\x0e\x0f");
  const std::vector<std::string> paths = {File("First.package", a), File("Second.package", b),
                                          File("Third.package", c)};
  for (size_t i = 0; i < paths.size(); ++i) SendPackageFile(*state, paths[i], i == 0, i + 1 == paths.size());
  EXPECT_EQ(state->connectionState, kConnected);
  ASSERT_TRUE(handheld.WaitForRecords("SPkg", 2, 5000));
  sendings = Sendings();
  EXPECT_EQ(sendings[1].payload, Description(static_cast<uint32_t>(a.size()), "First"));
  EXPECT_EQ(sendings[1].items, (std::vector<std::string>{a, b, c}));

  // An empty file: size 0, the zero word at once, and no progress shown.
  const size_t iconsBefore = shell.Icons().size();
  SendPackageFile(*state, File("Empty.package", ""), true, true);
  ASSERT_TRUE(handheld.WaitForRecords("SPkg", 3, 5000)) << ::testing::PrintToString(handheld.Violations()) << ::testing::PrintToString(shell.MessageTexts());
  sendings = Sendings();
  EXPECT_EQ(sendings[2].payload, Description(0, "Empty"));
  EXPECT_EQ(sendings[2].package, "");
  icons = shell.Icons();
  EXPECT_FALSE(std::any_of(icons.begin() + static_cast<long>(iconsBefore), icons.end(), IsProgress));

  // A file that cannot be opened is skipped, and the next one opens the
  // sending; a missing last file still gets the zero word.
  SendPackageFile(*state, (dir.path() / "missing").string(), true, false);
  SendPackageFile(*state, paths[1], false, false);
  SendPackageFile(*state, (dir.path() / "missing").string(), false, true);
  ASSERT_TRUE(handheld.WaitForRecords("SPkg", 4, 5000));
  sendings = Sendings();
  EXPECT_EQ(sendings[3].payload, Description(static_cast<uint32_t>(b.size()), "Second"));
  EXPECT_EQ(sendings[3].items, std::vector<std::string>{b});

  // A folder is no package file: the user hears which name was skipped, and
  // nothing goes out for it (the count of sendings below shows it).
  fs::create_directories(dir.path() / "Folder.package");
  SendPackageFile(*state, (dir.path() / "Folder.package").string(), true, true);
  EXPECT_EQ(shell.Told(),
            std::vector<std::string>{"skipped \"" + (dir.path() / "Folder.package").string() + "\": it is a folder"});
  EXPECT_EQ(state->connectionState, kConnected);

  // A "Ping" during a sending is answered after the zero word, not inside
  // the package stream.
  const std::string big = FrozenItem(std::string(60000, 'p'));
  handheld.PingDuringPackageStream(20000);
  SendPackageFile(*state, File("Big.package", big), true, true);
  ASSERT_TRUE(handheld.WaitForRecords("Pong", 1, 5000));
  sendings = Sendings();
  ASSERT_EQ(sendings.size(), 5u);
  EXPECT_EQ(sendings[4].package, big);
  auto records = handheld.Records();
  EXPECT_EQ(records.back().code, "Pong");
  EXPECT_GE(records.back().atMs, sendings[4].atMs);

  // Stopped while connected, the receive loop has sent "Abrt" and closed
  // the port when StopReceiveLoop returns.
  StopReceiveLoop(*state);
  EXPECT_EQ(state->connectionState, kClosed);
  EXPECT_EQ(Trace().substr(Trace().size() - 6), "close\n");
  EXPECT_TRUE(handheld.WaitForRecords("Abrt", 1, 1000));
  EXPECT_EQ(handheld.Violations(), std::vector<std::string>{});
  EXPECT_TRUE(shell.Messages().empty());
}

TEST(PackageBaseNameTest, DropsFolderAndExtension) {
  EXPECT_EQ(PackageBaseName("c:\\dir\\Notes.package"), "Notes");
  EXPECT_EQ(PackageBaseName("/x/y.z/Notes"), "Notes");
  EXPECT_EQ(PackageBaseName("a.b.package"), "a.b");
  EXPECT_EQ(PackageBaseName("c:Notes.package"), "Notes");
}

}  // namespace
}  // namespace dockhand::test
