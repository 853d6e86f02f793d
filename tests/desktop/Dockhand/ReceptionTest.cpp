// Packages from the handheld: stored as files in the destination folder,
// and what is left when a reception breaks off.
#include "ProgramFixture.h"

#include <filesystem>

#include "desktop/Dockhand/ReceiveLoop.h"

namespace dockhand::test {
namespace {

namespace fs = std::filesystem;
namespace wire = testsupport::wire;

// Data that needs escaping, over more than one piece of 2048 bytes.
std::string PackageData(char seed) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data += static_cast<char>(seed + i * 13);
  data += "\x0E\x0F\x10";
  return data;
}

class ReceptionTest : public ProgramFixture {
 protected:
  std::string Stored(const std::string& name) { return testsupport::ReadFile(Destination() / name); }
  bool WaitForFile(const std::string& name, const std::string& bytes) {
    return WaitUntil(
        [&] { return fs::exists(Destination() / name) && Stored(name) == bytes && TemporaryFolderEmpty(); }, 10000);
  }
};

TEST_F(ReceptionTest, StoresPackagesInTheDestination) {
  ASSERT_TRUE(Connect(2));
  ASSERT_TRUE(WaitForState(kConnected));
  EXPECT_EQ(handheld.Records().size(), 2u);  // the two "Cntd" and nothing else: version 2 needs no update
  EXPECT_EQ(shell.EntryEnabled(kSendEntry), true);
  EXPECT_EQ(shell.Drops(), true);

  const std::string first = PackageData('a');
  handheld.SendBox(u"Notes", first);
  ASSERT_TRUE(WaitForFile("Notes.package", first));
  EXPECT_TRUE(WaitForState(kConnected));
  // The icons of a reception: 115 first, then 114 and 115 by turns.
  auto icons = shell.Icons();
  auto receiving = std::find(icons.begin(), icons.end(), 115);
  ASSERT_NE(receiving, icons.end());
  EXPECT_EQ(std::vector<int>(receiving, receiving + 4), (std::vector<int>{115, 115, 114, 115}));

  // The name is the handheld's, but it cannot leave the destination.
  handheld.SendBox(u"..\\../x:y", "hostile");
  EXPECT_TRUE(WaitForFile(".._.._x_y.package", "hostile"));

  // An existing file: Yes overwrites it.
  shell.AnswerNext(MessageAnswer::Yes);
  const std::string second = PackageData('b');
  handheld.SendBox(u"Notes", second);
  ASSERT_TRUE(WaitForFile("Notes.package", second));
  auto messages = shell.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "The package Notes already exists, do you want to overwrite it ?");
  EXPECT_EQ(messages[0].caption, "Package already exists");
  EXPECT_EQ(messages[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(messages[0].icon, MessageIcon::Question);

  // No, then a new name in the Save dialog.
  shell.AnswerNext(MessageAnswer::No);
  shell.SaveNext("c:\\packages\\Other.package");
  handheld.SendBox(u"Notes", "third");
  ASSERT_TRUE(WaitForFile("Other.package", "third"));
  auto dialogs = shell.SaveDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].title, "Choose a new name for the package file");
  EXPECT_EQ(dialogs[0].filterLabel, "*.package");
  EXPECT_EQ(dialogs[0].filterPattern, "*.package");
  EXPECT_EQ(dialogs[0].initialName, "c:\\packages\\*.package");
  EXPECT_EQ(dialogs[0].nameLimit, 260u);
  EXPECT_TRUE(dialogs[0].hideReadOnly);
  EXPECT_TRUE(dialogs[0].pathMustExist);

  // No, then Cancel: the old file stays and the received one is gone.
  shell.AnswerNext(MessageAnswer::No);
  handheld.SendBox(u"Notes", "fourth");
  ASSERT_TRUE(WaitUntil([&] { return shell.SaveDialogs().size() == 2 && TemporaryFolderEmpty(); }, 10000));
  EXPECT_TRUE(WaitForState(kConnected));
  EXPECT_EQ(Stored("Notes.package"), second);
  EXPECT_EQ(std::distance(fs::directory_iterator(Destination()), fs::directory_iterator()), 3);
  EXPECT_EQ(shell.Messages().size(), 3u);  // the three questions, no error

  // "GBye" ends the connection; the desktop answers with "Abrt".
  handheld.SendGoodbye();
  EXPECT_TRUE(WaitForState(kClosed));
  EXPECT_TRUE(handheld.WaitForRecords("Abrt", 1, 5000));
  EXPECT_EQ(handheld.Violations(), std::vector<std::string>{});
}

// A destination that cannot take the package: the user hears which folder
// and why, the package waits meanwhile and goes where the user then says;
// the connection stays.
TEST_F(ReceptionTest, AsksForAnotherPlaceWhenTheDestinationCannotTakeThePackage) {
  state->destination = "c:\\nowhere";
  std::vector<bool> waiting;
  shell.OnMessage([&](const MessageRequest&) { waiting.push_back(!TemporaryFolderEmpty()); });
  shell.SaveNext("c:\\packages\\Kept.package");
  ASSERT_TRUE(Connect(2));
  ASSERT_TRUE(WaitForState(kConnected));
  const std::string data = PackageData('f');
  handheld.SendBox(u"Notes", data);
  ASSERT_TRUE(WaitForFile("Kept.package", data));
  EXPECT_EQ(shell.MessageTexts(),
            std::vector<std::string>{"The package file c:\\nowhere\\Notes.package cannot be written in the folder "
                                     "c:\\nowhere: No such file or directory. Please choose another folder."});
  EXPECT_EQ(waiting, std::vector<bool>{true});
  ASSERT_EQ(shell.SaveDialogs().size(), 1u);
  EXPECT_EQ(shell.SaveDialogs()[0].initialName, "c:\\nowhere\\*.package");
  EXPECT_TRUE(WaitForState(kConnected));
  EXPECT_EQ(handheld.Records().size(), 2u);  // the two "Cntd": no "Abrt"
  EXPECT_EQ(handheld.Violations(), std::vector<std::string>{});
}

struct BreakOff {
  const char* name;
  std::function<void(testsupport::ScriptedHandheld&)> handheld;
  std::optional<size_t> diskRoom;
  std::vector<std::string> messages;
  bool abortSent;
};

void PrintTo(const BreakOff& b, std::ostream* out) { *out << b.name; }

const std::string kTransferError = "An Error just occured in the transfer, please check your serial cable.";

const BreakOff kBreakOffs[] = {
    {"AbortMark", [](auto& h) { h.AbortBox(u"Notes", PackageData('c')); }, std::nullopt, {}, true},
    {"WrongCrc",
     [](auto& h) {
       h.WriteBoxHeader(5, u"Notes");
       h.Flush();
       h.SendFrame("data", std::nullopt, wire::Crc("data") ^ 0x80);
     },
     std::nullopt, {kTransferError + " (9)", kTransferError + " (2)"}, false},
    {"FullDisk", [](auto& h) { h.SendBox(u"Notes", PackageData('d')); }, 3000,
     {"It looks like you do not have enough disk space to download the current package. Please select an "
      "other destination. (4)"},
     true},
    {"SilentBetweenFrames",
     [](auto& h) {
       h.WriteBoxHeader(5, u"Notes");
       h.Write(PackageData('e'));
       h.Flush();
     },
     std::nullopt, {kTransferError + " (2)"}, true},
};

class ReceptionBreakOffTest : public ReceptionTest, public ::testing::WithParamInterface<BreakOff> {};

// Whatever breaks a reception off, the destination stays as it was and no
// temporary file is left; the connection closes.
TEST_P(ReceptionBreakOffTest, LeavesTheDestinationAsItWas) {
  const BreakOff& c = GetParam();
  testsupport::WriteFile(Destination() / "Notes.package", "old");
  files.receptionLimit = c.diskRoom;
  ASSERT_TRUE(Connect(2));
  ASSERT_TRUE(WaitForState(kConnected));
  const auto started = std::chrono::steady_clock::now();
  c.handheld(handheld);
  ASSERT_TRUE(WaitForState(kClosed, 60000));
  ASSERT_TRUE(shell.WaitForMessages(c.messages.size(), 10000));
  EXPECT_EQ(shell.MessageTexts(), c.messages);
  if (std::string(c.name) == "SilentBetweenFrames") {
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(29));
  }
  EXPECT_EQ(Stored("Notes.package"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(Destination()), fs::directory_iterator()), 1);
  EXPECT_TRUE(TemporaryFolderEmpty());
  // The connection is closed, so an "Abrt" would have come by now.
  EXPECT_EQ(handheld.WaitForRecords("Abrt", 1, 1000), c.abortSent);
  EXPECT_EQ(shell.EntryEnabled(kConnectionEntry), true);  // it can be opened again
  EXPECT_EQ(handheld.Violations(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceptionBreakOffTest, ::testing::ValuesIn(kBreakOffs),
                         [](const ::testing::TestParamInfo<BreakOff>& info) { return info.param.name; });

}  // namespace
}  // namespace dockhand::test
