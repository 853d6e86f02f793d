// The popup menu as the window shell shows it: the ports found, the entries
// and their texts, marks and greying, and what each command does, with a
// recording window for the few window operations the commands need.
#include "ProgramFixture.h"

#include <deque>

#include "desktop/Dockhand/DockhandMenu.h"
#include "desktop/Dockhand/DockhandProgram.h"

namespace dockhand::test {
namespace {

// Runs menu commands against the real program state and checks what they leave in the state, in
// the menu and at the shell. Menu() builds a DockhandMenu from the fixture's state; DoMenuCommand
// then takes that state, the menu and this window, and changes the same menu object in place. The
// window records each dialog request, calls a hook while the command is still inside the dialog,
// and hands back a queued answer. Answers and hooks must therefore be set before the command runs.
// The recording shell keeps the rest: icons, file drops and the quit request.
class RecordingWindow : public MenuWindow {
 public:
  void ShowWindowInPlace() override { ++shown; }
  void AddTaskbarIcon() override { ++taskbarAdds; }
  std::optional<std::string> ShowOpenDialog(const OpenRequest& request) override {
    openRequests.push_back(request);
    // Called after the request is recorded and before the answer goes back, so a test can look at
    // the menu in mid-command. The check is needed because calling an empty std::function throws.
    if (duringDialog) duringDialog();
    return Next();
  }
  std::optional<std::string> BrowseForFolder(const std::string& title) override {
    browseTitles.push_back(title);
    if (duringDialog) duringDialog();
    return Next();
  }

  // One queue serves both dialogs, first in, first out. A queued nullopt stands for Cancel.
  std::deque<std::optional<std::string>> answers;
  std::function<void()> duringDialog;
  int shown = 0, taskbarAdds = 0;
  std::vector<OpenRequest> openRequests;
  std::vector<std::string> browseTitles;

 private:
  std::optional<std::string> Next() {
    // With nothing queued the dialog counts as cancelled; front() on an empty deque would be
    // undefined.
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

class MenuTest : public ProgramFixture {
 protected:
  DockhandMenu Menu() {
    std::optional<DockhandMenu> menu = BuildMenu(*state);
    // EXPECT, because an ASSERT cannot return from a function that has a value to return. The
    // empty menu given instead lets the test run on to its own failures.
    EXPECT_TRUE(menu.has_value());
    return menu.value_or(DockhandMenu{});
  }
  static std::vector<std::string> Texts(const std::vector<MenuItem>& items) {
    std::vector<std::string> texts;
    // Id 0 is a separator. Other items carry their id in front, as "39 Quit", so one comparison
    // covers ids, texts and order.
    for (const MenuItem& item : items) texts.push_back(item.id == 0 ? "-" : std::to_string(item.id) + " " + item.text);
    return texts;
  }
  // A missing entry also gives false here and in Marked, so a false does not tell greyed from
  // absent; the comparisons of Texts do that.
  static bool Enabled(const DockhandMenu& menu, int id) { return menu.Find(id) && menu.Find(id)->enabled; }
  static bool Marked(const DockhandMenu& menu, int id) { return menu.Find(id) && menu.Find(id)->marked; }

  RecordingWindow window;
};

TEST_F(MenuTest, OnlyAPortThatIsATerminalIsListedAndTheFirstFoundBecomesTheChosenOne) {
  const std::string plain = dir / "plain-file";
  testsupport::WriteFile(plain, "not a line");
  setenv("TAVEL_COM1", plain.c_str(), 1);
  setenv("TAVEL_COM3", pty.SlavePath().c_str(), 1);
  // Clears the fixture's choice of 1, so the 3 expected below has to come from building the menu.
  state->chosenPort = 0;
  const DockhandMenu menu = Menu();
  // TearDown does not unset this variable, so it goes here, before a failing check could matter.
  // The menu is already built and does not need it.
  unsetenv("TAVEL_COM3");
  EXPECT_EQ(menu.portMenuTitle, "Select serial port -");
  EXPECT_EQ(Texts(menu.ports), std::vector<std::string>{"3 COM3"});
  EXPECT_TRUE(Marked(menu, 3));
  EXPECT_EQ(state->chosenPort, 3);
}

TEST_F(MenuTest, TheEntriesComeInOrderWithTheDefaultsAndSendingGreyedUntilTheHandheldIsThere) {
  const DockhandMenu menu = Menu();
  EXPECT_EQ(Texts(menu.entries),
            (std::vector<std::string>{"-", "36 Open Connection", "-", "33 Hide window icon", "34 Hide taskbar icon",
                                      "35 Connect at startup", "-", "37 ZoZuri Destination Folder ...",
                                      "38 Select file to send ...", "-", "39 Quit"}));
  EXPECT_TRUE(Marked(menu, kStartupEntry));
  EXPECT_FALSE(Enabled(menu, kSendEntry));
  EXPECT_TRUE(Enabled(menu, 1));
  EXPECT_EQ(shell.Drops(), std::optional<bool>(false));
}

TEST_F(MenuTest, WithTheConnectionOpenThePortHeldIsListedUnprobedAndEveryPortGreyed) {
  ToggleConnection(*state);  // opened before the menu is built, as at start-up
  // The handheld has not been told to connect, so the connection stays at waiting.
  ASSERT_EQ(state->connectionState, kWaiting);
  const DockhandMenu menu = Menu();
  EXPECT_EQ(Texts(menu.ports), std::vector<std::string>{"1 COM1"}) << "the port Dockhand holds";
  EXPECT_TRUE(Marked(menu, 1));
  EXPECT_FALSE(Enabled(menu, 1));
  EXPECT_EQ(menu.Find(kConnectionEntry)->text, "Close Connection");
}

TEST_F(MenuTest, OneOfTheTwoIconsAlwaysStays) {
  DockhandMenu menu = Menu();
  struct Step {
    int command;
    uint32_t window, taskbar;
    const char* windowText;
    const char* taskbarText;
    bool windowEntry, taskbarEntry;
  };
  // Each step starts from the state the one before left, with both icons shown at first. Step one
  // hides the window icon, which greys the taskbar entry; step two is then skipped and its row
  // repeats the same values. Step three brings the window icon back, and steps four and five do
  // the same round for the taskbar icon.
  const Step steps[] = {
      {kWindowIconEntry, 0, 1, "Show window icon", "Hide taskbar icon", true, false},
      {kTaskbarIconEntry, 0, 1, "Show window icon", "Hide taskbar icon", true, false},  // greyed: no change
      {kWindowIconEntry, 1, 1, "Hide window icon", "Hide taskbar icon", true, true},
      {kTaskbarIconEntry, 1, 0, "Hide window icon", "Show taskbar icon", false, true},
      {kTaskbarIconEntry, 1, 1, "Hide window icon", "Hide taskbar icon", true, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "command " << s.command << " to " << s.window << s.taskbar);
    // A greyed entry cannot be chosen: the shell never carries it out.
    if (Enabled(menu, s.command)) DoMenuCommand(*state, menu, window, s.command);
    EXPECT_EQ(state->showWindowIcon, s.window);
    EXPECT_EQ(state->showTaskbarIcon, s.taskbar);
    EXPECT_EQ(menu.Find(kWindowIconEntry)->text, s.windowText);
    EXPECT_EQ(menu.Find(kTaskbarIconEntry)->text, s.taskbarText);
    EXPECT_EQ(Enabled(menu, kWindowIconEntry), s.windowEntry);
    EXPECT_EQ(Enabled(menu, kTaskbarIconEntry), s.taskbarEntry);
    EXPECT_TRUE(state->showWindowIcon || state->showTaskbarIcon);
  }
  // Counted over the whole run: step three shows the window once and step five adds the taskbar
  // icon once. Hiding adds to neither count.
  EXPECT_EQ(window.shown, 1) << "shown again where it was";
  EXPECT_EQ(window.taskbarAdds, 1);
}

TEST_F(MenuTest, ThePortsStartUpAndQuitCommands) {
  // COM1 and COM2 now lead to the same pseudo-terminal, which gives two listed ports from one
  // line.
  setenv("TAVEL_COM2", pty.SlavePath().c_str(), 1);
  DockhandMenu menu = Menu();
  unsetenv("TAVEL_COM2");
  ASSERT_EQ(Texts(menu.ports), (std::vector<std::string>{"1 COM1", "2 COM2"}));
  // A port's entry id is its number, so command 2 chooses COM2 and the mark has to move from 1.
  DoMenuCommand(*state, menu, window, 2);
  EXPECT_EQ(state->chosenPort, 2);
  EXPECT_FALSE(Marked(menu, 1));
  EXPECT_TRUE(Marked(menu, 2));
  DoMenuCommand(*state, menu, window, kStartupEntry);
  EXPECT_EQ(state->connectAtStartup, 0u);
  EXPECT_FALSE(Marked(menu, kStartupEntry));
  EXPECT_FALSE(shell.QuitPosted());
  DoMenuCommand(*state, menu, window, kQuitEntry);
  EXPECT_TRUE(shell.QuitPosted());
}

TEST_F(MenuTest, TheFolderBrowserSetsTheDestinationOnlyWhenAFolderIsChosen) {
  DockhandMenu menu = Menu();
  // Captures the menu by reference: a copy would not show the greying done during the command.
  window.duringDialog = [&] { EXPECT_FALSE(Enabled(menu, kFolderEntry)) << "greyed while the browser is up"; };
  window.answers = {std::nullopt, std::string("c:\\incoming")};
  DoMenuCommand(*state, menu, window, kFolderEntry);
  EXPECT_EQ(state->destination, "c:\\packages") << "Cancel leaves it";
  DoMenuCommand(*state, menu, window, kFolderEntry);
  EXPECT_EQ(state->destination, "c:\\incoming");
  EXPECT_EQ(window.browseTitles, (std::vector<std::string>{"Select the destination folder:", "Select the destination folder:"}));
  EXPECT_TRUE(Enabled(menu, kFolderEntry));
}

TEST_F(MenuTest, TheOpenDialogSendsTheChosenFileAsAWholeSendingAndGreysTheLinkMeanwhile) {
  ASSERT_TRUE(Connect(2));
  ASSERT_TRUE(WaitForState(kConnected));
  DockhandMenu menu = Menu();
  // Enabled by hand, so the grey seen in the hook must be the command's own doing.
  menu.Enable(kSendEntry, true);
  const std::string package = FrozenItem("sent from the menu");
  testsupport::WriteFile(dir / "Menu.package", package);
  window.duringDialog = [&] {
    EXPECT_FALSE(Enabled(menu, kConnectionEntry));
    EXPECT_FALSE(Enabled(menu, kSendEntry));
    EXPECT_EQ(shell.Drops(), std::optional<bool>(false));
  };
  window.answers = {std::optional<std::string>(dir / "Menu.package")};
  DoMenuCommand(*state, menu, window, kSendEntry);
  ASSERT_EQ(window.openRequests.size(), 1u);
  const OpenRequest& request = window.openRequests[0];
  EXPECT_EQ(request.title, "Select file to send ...");
  EXPECT_EQ(request.filterLabel, "Packages (*.package)");
  EXPECT_EQ(request.filterPattern, "*.package");
  EXPECT_EQ(request.initialName, "*.package");
  EXPECT_EQ(request.nameLimit, 260u);
  EXPECT_TRUE(request.fileMustExist && request.pathMustExist && request.hideReadOnly);
  ASSERT_TRUE(handheld.WaitForRecords("SPkg", 1, 5000));
  // The records also hold those of the connection set-up, so the sendings are picked out before
  // they are counted.
  std::vector<testsupport::wire::ReceivedRecord> sendings;
  for (const auto& r : handheld.Records())
    if (r.code == "SPkg") sendings.push_back(r);
  ASSERT_EQ(sendings.size(), 1u);
  EXPECT_EQ(sendings[0].items, std::vector<std::string>{package});
  EXPECT_TRUE(handheld.Violations().empty());
  EXPECT_TRUE(Enabled(menu, kConnectionEntry));
  EXPECT_TRUE(Enabled(menu, kSendEntry));
  EXPECT_EQ(shell.Drops(), std::optional<bool>(true));

  // Cancel sends nothing and enables the entries again.
  DoMenuCommand(*state, menu, window, kSendEntry);
  // The answer queue is empty by now, which means Cancel. The hook is still set and checks the
  // greying a second time.
  EXPECT_EQ(window.openRequests.size(), 2u);
  EXPECT_TRUE(Enabled(menu, kSendEntry));
}

// The sending's progress picks one of fifteen icons; nothing for an empty
// file, and a file that grew while it went out shows the last one.
TEST_F(MenuTest, TheSendProgressShowsOneOfFifteenIconsAndNeverOneBeyondThem) {
  // With 1400 bytes each of the fourteen steps is 100 bytes: 700 sent gives 116 + 7 = 123, and
  // 1400 gives 130. By the same count 5000 would give 166, but 130 is the limit.
  const struct {
    uint64_t size, sent;
    int icon;
  } cases[] = {{1400, 0, 116}, {1400, 700, 123}, {1400, 1400, 130}, {1400, 5000, 130}};
  for (const auto& c : cases) {
    ShowSendProgress(*state, c.size, c.sent);
    EXPECT_EQ(shell.Icons().back(), c.icon) << c.sent << " of " << c.size;
  }
  const size_t shown = shell.Icons().size();
  // A size of zero leaves no fraction to work out; the unchanged count shows that not even the
  // last icon is repeated.
  ShowSendProgress(*state, 0, 10);
  EXPECT_EQ(shell.Icons().size(), shown);
}

}  // namespace
}  // namespace dockhand::test
