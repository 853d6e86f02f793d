// The shell's drawn dialogs over headless windows: the popup menu's
// pixels (greyed entries, marks, the lit row, the port submenu) and its
// tracking by moves, releases, presses elsewhere, Escape and a quit; the
// path dialogs' typing and what their OK accepts; the message box's
// buttons; and the program itself, which comes up with its window shell
// when a video driver starts.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "Platform/Host/HostEventLoop.h"
#include "Platform/Host/HostWindow.h"
#include "TestSupport/PicturePng.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "desktop/Dockhand/DockhandMenu.h"
#include "desktop/Dockhand/Window/DrawnDialogs.h"
#include "Platform/Host/Menus/HostMenuPainter.h"

namespace dockhand::test {
namespace {

using Host::Message;
using Host::MessageKind;

constexpr ScreenMetrics kScreen{1024, 768, 1, 1};

// The menu of a connection that is closed, COM3 the only port.
DockhandMenu ClosedMenu() {
  // The port is in `ports` and not in `entries`, because the menu shows it in a submenu of its
  // own. Choosing it answers the port's number, here 3.
  DockhandMenu menu;
  menu.portMenuTitle = "Select serial port -";
  menu.ports = {{3, "COM3", true, true}};
  // The fields are the number the menu answers, the text, whether the entry is marked, and whether
  // it is enabled. So 35 is drawn with a mark and 38 is greyed. Entries with number 0 are
  // separators.
  menu.entries = {{0, "", false, true},
                  {36, "Open Connection", false, true},
                  {0, "", false, true},
                  {33, "Hide window icon", false, true},
                  {34, "Hide taskbar icon", false, true},
                  {35, "Connect at startup", true, true},
                  {0, "", false, true},
                  {37, "ZoZuri Destination Folder ...", false, true},
                  {38, "Select file to send ...", false, false},
                  {0, "", false, true},
                  {39, "Quit", false, true}};
  return menu;
}

// The rows' tops: 2 inside the frame, entries 20 high, separators 8.
std::map<int, int> RowTops(const DockhandMenu& menu) {
  // For ClosedMenu the submenu's row stands at 2, a separator at 22, entry 36 at 30, 33 at 58, 34
  // at 78, 35 at 98, 37 at 126, 38 at 146 and 39 at 174. The tests aim their clicks and pixel
  // boxes by these tops, so a change of the row heights has to be made here too.
  std::map<int, int> tops;
  int y = 2;
  tops[-1] = y;  // the submenu's row
  y += 20;
  for (const MenuItem& item : menu.entries) {
    // Separators share the number 0 and get no top of their own. A test that needs one counts from
    // the entry above it.
    if (item.id != 0) tops[item.id] = y;
    y += item.id == 0 ? 8 : 20;
  }
  return tops;
}

// Runs the dialogs without a screen. A dialog call does not return until it is answered, so a test
// first queues steps in `script`; the step for a window runs when that window is shown and posts
// the input that will end the call. The members are public because the case tables reach them
// through a DrawnDialogsTest reference, which protected access would not allow from a test's
// derived class.
class DrawnDialogsTest : public ::testing::Test {
 public:
  DrawnDialogsTest() {
    dialogs.PassOthersTo([this](const Message& message) { passedOn.push_back(message.code); });
    // Each window shown uses up one step, in the order of showing. The step is copied and taken
    // off the list before it runs, since erasing it would destroy the function being called. A
    // window for which no step is left gets no input.
    dialogs.WhenShown([this](Host::Window& window) {
      shown.push_back(&window);
      if (script.empty()) return;
      auto step = script.front();
      script.erase(script.begin());
      step(window);
    });
  }

  // Collects the distinct colours inside a box whose right and bottom edges are exclusive: {0, 0,
  // width, 1} is just the topmost line of pixels. Comparing whole sets also shows that no other
  // colour was drawn there.
  static std::set<uint32_t> Colours(Host::Window& window, const PixelBox& box) {
    std::set<uint32_t> colours;
    const auto pixels = window.Pixels();
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) colours.insert(pixels[size_t(y) * window.ClientWidth() + size_t(x)]);
    return colours;
  }
  // Only posts the message, so nothing has happened yet when this returns; the dialog's own loop
  // takes the inputs later, in the order posted. Positions count from the window's own corner,
  // which is why -3 lies outside it.
  void Input(Host::Window& window, MessageKind kind, int x = 0, int y = 0, uint32_t code = 0) {
    loop.Post({kind, code, x, y, 0, window.Id()});
  }
  void Type(Host::Window& window, const std::string& text) {
    // The cast to uint8_t keeps a character above 127 from being sign-extended into a huge code
    // where char is signed.
    for (char c : text) Input(window, MessageKind::kCharacter, 0, 0, uint8_t(c));
  }
  void Picture(Host::Window& window, const std::string& name) {
    std::vector<uint8_t> ink;
    for (uint32_t pixel : window.Pixels()) {
      const uint32_t r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
      // The picture holds ink and not light. The weights add up to 100, so white gives 255 - 255 =
      // 0 and black gives 255.
      ink.push_back(uint8_t(255 - (r * 30 + g * 59 + b * 11) / 100));
    }
    testsupport::WritePicturePng(name, window.ClientWidth(), window.ClientHeight(), ink);
  }

  // Has to stay declared before `dialogs`, which is constructed with it.
  Host::EventLoop loop;
  DrawnDialogs dialogs{
      loop, [](const Host::WindowPlacement& placement) { return std::make_unique<Host::HeadlessWindow>(placement); },
      kScreen};
  // Not owned: the factory hands each window to the dialogs. After a dialog has ended the tests
  // only count these pointers and do not follow them.
  std::vector<Host::Window*> shown;
  std::vector<std::function<void(Host::Window&)>> script;
  std::vector<uint32_t> passedOn;
  testsupport::TempDir dir;
};

TEST_F(DrawnDialogsTest, TheMenuIsDrawnWithItsMarksGreyedEntriesAndTheLitRow) {
  const DockhandMenu menu = ClosedMenu();
  const std::map<int, int> tops = RowTops(menu);
  // These checks run when the window is shown, before any posted input is taken, so they see the
  // menu with no row lit by the cursor.
  script.push_back([&](Host::Window& window) {
    const int width = int(window.ClientWidth());
    auto row = [&](int id) { return PixelBox{2, tops.at(id), width - 2, tops.at(id) + 20}; };
    EXPECT_EQ(window.X(), 200);
    EXPECT_EQ(window.Y(), 100);
    EXPECT_EQ(Colours(window, {0, 0, width, 1}), std::set<uint32_t>{kTextColour});  // the frame
    // A greyed entry has grey ink and no black; an enabled one black ink.
    EXPECT_EQ(Colours(window, row(38)), (std::set<uint32_t>{kMenuColour, kGreyedTextColour}));
    EXPECT_EQ(Colours(window, row(39)), (std::set<uint32_t>{kMenuColour, kTextColour}));
    // The mark of 35 stands in its column; 34 has none there.
    EXPECT_TRUE(Colours(window, {6, tops.at(35) + 4, 14, tops.at(35) + 14}).count(kTextColour));
    EXPECT_EQ(Colours(window, {6, tops.at(34) + 4, 14, tops.at(34) + 14}), std::set<uint32_t>{kMenuColour});
    Input(window, MessageKind::kMouseMove, 30, tops.at(39) + 5);
    Input(window, MessageKind::kKeyDown, 0, 0, Host::kEscapeKey);
  });
  // After the move the quit row is lit; the answer comes from Escape.
  EXPECT_EQ(dialogs.TrackMenu(menu, 200, 100), 0);
  ASSERT_EQ(shown.size(), 1u);
}

TEST_F(DrawnDialogsTest, TheMenuLightsTheRowUnderTheCursor) {
  const DockhandMenu menu = ClosedMenu();
  const std::map<int, int> tops = RowTops(menu);
  // Carries the window from the step to the handler below, which is given only a message.
  Host::Window* seen = nullptr;
  std::set<uint32_t> lit;
  script.push_back([&](Host::Window& window) {
    seen = &window;
    Input(window, MessageKind::kMouseMove, 30, tops.at(39) + 5);
    // Looked at once the move is taken: a message passed on comes after it.
    loop.Post({MessageKind::kUser, 77});
  });
  // Replaces the recording handler of the fixture. The colours are read here because the menu is
  // still open; Escape is posted only afterwards, as the window's pixels are needed until then.
  dialogs.PassOthersTo([&](const Message& message) {
    if (message.code != 77) return;
    const int width = int(seen->ClientWidth());
    lit = Colours(*seen, {2, tops.at(39), width - 2, tops.at(39) + 20});
    if (getenv("TAVEL_TEST_PICTURES")) Picture(*seen, "dockhand-menu");
    loop.Post({MessageKind::kKeyDown, Host::kEscapeKey, 0, 0, 0, seen->Id()});
  });
  EXPECT_EQ(dialogs.TrackMenu(menu, 10, 10), 0);
  // Neither the menu's background nor its normal text colour may remain anywhere in the row.
  EXPECT_EQ(lit, (std::set<uint32_t>{kHighlightColour, kHighlightTextColour}));
}

TEST_F(DrawnDialogsTest, TrackingAnswersWhatWasChosenOrNothing) {
  const DockhandMenu menu = ClosedMenu();
  const std::map<int, int> tops = RowTops(menu);
  struct Case {
    const char* what;
    std::function<void(DrawnDialogsTest&, Host::Window&)> input;
    int answer;
  };
  const Case cases[] = {
      {"released on Quit",
       [&](DrawnDialogsTest& t, Host::Window& w) { t.Input(w, MessageKind::kButtonUp, 30, tops.at(39) + 5); }, 39},
      {"Return on the lit row",
       [&](DrawnDialogsTest& t, Host::Window& w) {
         // Entry 36 starts at 30, so the move to 35 lights it, and Return (13) then chooses it
         // without a button.
         t.Input(w, MessageKind::kMouseMove, 30, tops.at(36) + 5);
         t.Input(w, MessageKind::kCharacter, 0, 0, 13);
       },
       36},
      {"released on a greyed entry, then Escape",
       [&](DrawnDialogsTest& t, Host::Window& w) {
         // The greyed entry neither answers 38 nor closes the menu, so it takes the Escape to end
         // the tracking with 0.
         t.Input(w, MessageKind::kButtonUp, 30, tops.at(38) + 5);
         t.Input(w, MessageKind::kKeyDown, 0, 0, Host::kEscapeKey);
       },
       0},
      {"released on a separator, then on Quit",
       [&](DrawnDialogsTest& t, Host::Window& w) {
         // 30 + 22 = 52 falls in the separator from 50 to 58 below entry 36. The menu stays open,
         // and the second release gives the answer.
         t.Input(w, MessageKind::kButtonUp, 30, tops.at(36) + 22);
         t.Input(w, MessageKind::kButtonUp, 30, tops.at(39) + 5);
       },
       39},
      {"a press on another window",
       [&](DrawnDialogsTest& t, Host::Window& w) { t.loop.Post({MessageKind::kButtonDown, 0, 5, 5, 0, w.Id() + 1000}); },
       0},
      {"a press outside the menu", [&](DrawnDialogsTest& t, Host::Window& w) { t.Input(w, MessageKind::kButtonDown, -3, 5); },
       0},
  };
  for (const Case& c : cases) {
    // Every case has to end with an input that closes the menu, since nothing else would make
    // TrackMenu return.
    script = {[&](Host::Window& w) { c.input(*this, w); }};
    EXPECT_EQ(dialogs.TrackMenu(menu, 10, 10), c.answer) << c.what;
  }
}

TEST_F(DrawnDialogsTest, ThePortSubmenuOpensBesideItsRowAndAnswersThePort) {
  const DockhandMenu menu = ClosedMenu();
  const std::map<int, int> tops = RowTops(menu);
  Host::Window* main = nullptr;
  script.push_back([&](Host::Window& window) {
    main = &window;
    // The move alone opens the submenu; its showing then runs the second step.
    Input(window, MessageKind::kMouseMove, 30, tops.at(-1) + 5);
  });
  script.push_back([&](Host::Window& sub) {
    // The submenu overlaps the main menu by 2, the width of the frame.
    EXPECT_EQ(sub.X(), main->X() + int(main->ClientWidth()) - 2);
    EXPECT_EQ(sub.Y(), main->Y());
    // COM3 is marked.
    EXPECT_TRUE(Colours(sub, {6, 6, 14, 16}).count(kTextColour));
    // A release on the main menu's submenu row chooses nothing.
    Input(*main, MessageKind::kButtonUp, 30, tops.at(-1) + 5);
    Input(sub, MessageKind::kButtonUp, 30, 7);
  });
  EXPECT_EQ(dialogs.TrackMenu(menu, 10, 10), 3);
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(DrawnDialogsTest, WhatIsNotTheDialogsGoesOnAndAQuitEndsItAndIsPostedAgain) {
  script.push_back([&](Host::Window&) {
    // Posted before the quit, so it reaches the handler while the menu is still open.
    loop.Post({MessageKind::kUser, 1031});
    loop.PostQuit(0);
  });
  EXPECT_EQ(dialogs.TrackMenu(ClosedMenu(), 10, 10), 0);
  EXPECT_EQ(passedOn, std::vector<uint32_t>{1031});
  // The menu consumed the quit to close itself. It must be in the queue again, or the loop that
  // called the menu would never learn that the program is to end.
  Message next;
  ASSERT_TRUE(loop.Peek(next));
  EXPECT_EQ(next.kind, MessageKind::kQuit);
}

TEST_F(DrawnDialogsTest, TheOpenDialogAnswersAnExistingFileTypedIntoItsField) {
  const std::string package = (dir / "a.package");
  std::ofstream(package) << "x";
  OpenRequest request{"Select file to send ...", "Packages (*.package)", "*.package", "*.package", 260, true, true, true};
  script.push_back([&](Host::Window& window) {
    EXPECT_EQ(window.Title(), "Select file to send ...");
    // Centred on the screen of 1024 for a dialog 360 wide, which gives 332.
    EXPECT_EQ(window.X(), (1024 - 360) / 2);
    Input(window, MessageKind::kCharacter, 0, 0, 13);  // the pattern names no file: the dialog stays
    // The field starts with the request's "*.package", which is nine characters, so nine
    // backspaces empty it.
    for (int i = 0; i < 9; ++i) Input(window, MessageKind::kCharacter, 0, 0, 8);
    Type(window, package + "x");  // no such file: the dialog stays
    Input(window, MessageKind::kCharacter, 0, 0, 13);
    // Takes off the extra "x", which leaves the path of the file that exists.
    Input(window, MessageKind::kCharacter, 0, 0, 8);
    // The centre of OK, at 239 and 100: it is 70 wide and stands 8 to the left of Cancel, whose
    // centre is at 317.
    Input(window, MessageKind::kButtonUp, 360 - 8 - 70 - 8 - 35, 120 - 8 - 12);  // OK
  });
  EXPECT_EQ(dialogs.ShowOpenDialog(request), package);
  ASSERT_TRUE(dialogs.LastOpenRequest());
  EXPECT_EQ(dialogs.LastOpenRequest()->filterPattern, "*.package");
  EXPECT_EQ(dialogs.LastOpenRequest()->nameLimit, 260u);
}

TEST_F(DrawnDialogsTest, ThePathDialogsCancelAndKeepToTheirLimit) {
  struct Case {
    const char* what;
    std::function<void(DrawnDialogsTest&, Host::Window&)> input;
  };
  // The quit has to come last: it is posted again when the dialog ends and would close the next
  // dialog before its input.
  const Case cancels[] = {
      {"Cancel", [](DrawnDialogsTest& t, Host::Window& w) { t.Input(w, MessageKind::kButtonUp, 360 - 8 - 35, 120 - 20); }},
      {"Escape", [](DrawnDialogsTest& t, Host::Window& w) { t.Input(w, MessageKind::kKeyDown, 0, 0, Host::kEscapeKey); }},
      {"a quit", [](DrawnDialogsTest& t, Host::Window&) { t.loop.PostQuit(0); }},
  };
  for (const Case& c : cancels) {
    script = {[&](Host::Window& w) { c.input(*this, w); }};
    EXPECT_EQ(dialogs.BrowseForFolder("Select the destination folder:"), std::nullopt) << c.what;
  }
  Message quit;
  // Empties the queue of that quit, so that the dialogs below are not cancelled by it.
  while (loop.Peek(quit)) {
  }
  // A folder is answered; a file is not a folder.
  const std::string file = (dir / "a.package");
  std::ofstream(file) << "x";
  script = {[&](Host::Window& w) {
    Type(w, file);
    Input(w, MessageKind::kCharacter, 0, 0, 13);
    // Ten backspaces cut "/a.package" off, and what remains is the folder's path.
    for (size_t i = 0; i < std::string("/a.package").size(); ++i) Input(w, MessageKind::kCharacter, 0, 0, 8);
    Input(w, MessageKind::kCharacter, 0, 0, 13);
  }};
  EXPECT_EQ(dialogs.BrowseForFolder("Select the destination folder:"), dir.path().string());
  // The Save dialog takes no more characters than its limit.
  SaveRequest save{"Save as", "Packages (*.package)", "*.package", "", 12, true, true};
  script = {[&](Host::Window& w) {
    // Of the 17 characters typed, the field keeps the first 12, up to "l". Return accepts the name
    // although no such file exists.
    Type(w, "abcdefghijklmnopq");
    Input(w, MessageKind::kCharacter, 0, 0, 13);
  }};
  EXPECT_EQ(dialogs.ShowSaveDialog(save), "abcdefghijkl");
  ASSERT_TRUE(dialogs.LastSaveRequest());
  EXPECT_EQ(dialogs.LastSaveRequest()->title, "Save as");
}

TEST_F(DrawnDialogsTest, TheMessageBoxAnswersItsButtons) {
  struct Case {
    MessageButtons buttons;
    std::function<void(DrawnDialogsTest&, Host::Window&)> input;
    MessageAnswer answer;
  };
  // Two buttons of 70 with 8 between, centred.
  auto second = [](Host::Window& w) { return int(w.ClientWidth()) / 2 + 4 + 35; };
  // The button centres lie 4 + 35 = 39 to either side of the middle: half the gap and half a
  // button.
  auto first = [](Host::Window& w) { return int(w.ClientWidth()) / 2 - 4 - 35; };
  auto buttonsY = [](Host::Window& w) { return int(w.ClientHeight()) - 8 - 12; };
  // Besides the clicks, Return stands for the first button and Escape for the refusing one. A box
  // with only OK answers Ok even when its window is closed.
  const Case cases[] = {
      {MessageButtons::RetryCancel, [&](DrawnDialogsTest& t, Host::Window& w) { t.Input(w, MessageKind::kButtonUp, first(w), buttonsY(w)); },
       MessageAnswer::Retry},
      {MessageButtons::RetryCancel, [&](DrawnDialogsTest& t, Host::Window& w) { t.Input(w, MessageKind::kButtonUp, second(w), buttonsY(w)); },
       MessageAnswer::Cancel},
      {MessageButtons::YesNo, [](DrawnDialogsTest& t, Host::Window& w) { t.Input(w, MessageKind::kCharacter, 0, 0, 13); },
       MessageAnswer::Yes},
      {MessageButtons::YesNo, [](DrawnDialogsTest& t, Host::Window& w) { t.Input(w, MessageKind::kKeyDown, 0, 0, Host::kEscapeKey); },
       MessageAnswer::No},
      {MessageButtons::Ok, [](DrawnDialogsTest& t, Host::Window& w) { t.Input(w, MessageKind::kClose); },
       MessageAnswer::Ok},
  };
  for (const Case& c : cases) {
    script = {[&](Host::Window& w) {
      EXPECT_EQ(w.Title(), "Dockhand");
      c.input(*this, w);
    }};
    MessageRequest request{"The port cannot be opened.\nTry another one.", "Dockhand", c.buttons};
    EXPECT_EQ(dialogs.ShowMessage(request), c.answer);
  }
}

// With a video driver the program comes up in its window shell; the
// desktop's end request (here SIGTERM) ends it normally, with its settings
// written.
TEST(DockhandWindowedTest, TheProgramRunsItsWindowShellWhenAVideoDriverStarts) {
  testsupport::TempDir dir;
  testsupport::RunOptions options;
  options.directory = dir.path().string();
  // The settings file named here does not exist, so the program starts with no port chosen and its
  // connection closed.
  options.env = {{"SDL_VIDEODRIVER", "dummy"}, {"TAVEL_SETTINGS_FILE", (dir / "no-settings")}};
  // The shell joins the error output to the output that is read here. `exec` puts the program in
  // the shell's place, so that Terminate reaches the program itself and the status is its own.
  testsupport::StartedProgram program = testsupport::StartProgram(
      "/bin/sh", {"-c", "exec \"$0\" 2>&1", testsupport::ProgramPath("Dockhand")}, options);
  // Icon 110 is the one for a closed connection. Waiting for this line makes sure the window shell
  // is up before the end request is sent.
  ASSERT_TRUE(program.WaitForOutput("taskbar add 110 Dockhand", 60000));
  program.Terminate();
  const testsupport::RunResult result = program.Wait();
  EXPECT_EQ(result.status, 0) << result.out;
}

}  // namespace
}  // namespace dockhand::test
