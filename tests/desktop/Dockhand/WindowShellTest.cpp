// The window shell over a headless window: the state window's pixels for
// every state, the taskbar icon's record and lines, and the inputs that
// arrive as messages of the loop (presses timed by the test's clock,
// drags, the menu's button, the taskbar icon's mouse messages, power
// notices). COM1 is a pseudo-terminal, so opening a connection waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "Platform/Host/HostEventLoop.h"
#include "Platform/Host/HostRegistry.h"
#include "Platform/Host/HostWindow.h"
#include "ProgramFixture.h"
#include "TestSupport/PicturePng.h"
#include "TestSupport/PseudoTerminal.h"
#include "TestSupport/ScriptedHandheld.h"
#include "TestSupport/TempDir.h"
#include "desktop/Dockhand/DockhandFiles.h"
#include "desktop/Dockhand/DockhandIcons.h"
#include "desktop/Dockhand/DockhandProgram.h"
#include "desktop/Dockhand/DockhandSettings.h"
#include "desktop/Dockhand/DockhandState.h"
#include "desktop/Dockhand/WindowShell.h"

namespace dockhand::test {
namespace {

using Host::Message;
using Host::MessageKind;

// Dialogs that record what they are asked; the menu's tracking answers
// from a script and runs a check while the menu is up.
class RecordingDialogs : public ShellDialogs {
 public:
  MessageAnswer ShowMessage(const MessageRequest& request) override {
    messages.push_back(request.text);
    // Each question is cancelled, so no test can hang or go on because of an unexpected one; the
    // texts are kept for checking.
    return request.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
  }
  std::optional<std::string> ShowSaveDialog(const SaveRequest&) override { return std::nullopt; }
  std::optional<std::string> ShowOpenDialog(const OpenRequest&) override { return std::nullopt; }
  std::optional<std::string> BrowseForFolder(const std::string&) override { return std::nullopt; }
  int TrackMenu(const DockhandMenu&, int32_t x, int32_t y) override {
    trackedAt.emplace_back(x, y);
    // Runs inside the call, while the shell still believes the menu is open, so the check sees the
    // window as it looks during tracking.
    if (whileTracked) whileTracked();
    return choice;
  }

  std::vector<std::string> messages;
  std::vector<std::pair<int32_t, int32_t>> trackedAt;
  std::function<void()> whileTracked;
  int choice = 0;
};

constexpr ScreenMetrics kScreen{1024, 768, 1, 1};
// With a border of 1 the window is 38 pixels wide: 1 of frame, 2 of grey, 32 of icon, 2 of grey
// and 1 of frame. The square covers 3 to 34, its right bound being exclusive.
constexpr int kEdge = 38;        // 2 x border + 36
constexpr int kSquareLeft = 3;   // border + 2
constexpr int kSquareRight = 35;  // border + 34

// Drives the shell without a real screen or real time. Messages are posted to the loop and handled
// by HandleWaiting on the test's own thread, and the shell's clock is the member `now`. Only the
// receive thread runs by itself, which is why its results are awaited with Reach.
class WindowShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Everything the program looks up outside the registry is pointed into this test's folder or
    // at its pseudo-terminal, before Start makes the state.
    setenv("TAVEL_SETTINGS_FILE", (dir / "no-settings").c_str(), 1);
    setenv("TAVEL_COM1", pty.SlavePath().c_str(), 1);
    setenv("TAVEL_SERIALTRACE", (dir / "trace").c_str(), 1);
    setenv("TAVEL_DRIVE_C", dir.path().c_str(), 1);
    unsetenv("TAVEL_DOUBLECLICKTIME");
    // Stored explicitly because the default is to connect at start-up, while most tests need to
    // begin with the link closed.
    StoreNumber("ConnectAtStartup", 0);
    StoreNumber("ShowIconA", 1);
    StoreNumber("ShowIconB", 1);
  }
  void TearDown() override {
    // The state refers to the shell, the files and the registry, so it goes first, while these and
    // the variables are still there.
    state.reset();
    for (const char* name : {"TAVEL_SETTINGS_FILE", "TAVEL_COM1", "TAVEL_SERIALTRACE", "TAVEL_DRIVE_C",
                             "TAVEL_DOUBLECLICKTIME"})
      unsetenv(name);
  }

  void StoreNumber(const char* name, uint32_t value, const char* key = kLookKey) {
    ASSERT_TRUE(registry.CreateKey(key, "ShowIconOnOff"));
    const std::string bytes = Host::RegistryNumberBytes(value);
    ASSERT_TRUE(registry.SetValue(key, name, Host::kRegistryNumber, bytes.data(), bytes.size()));
  }
  void StorePosition(int32_t x, int32_t y) {
    ASSERT_TRUE(registry.CreateKey(kLookKey, "WindPosDefine"));
    const std::string bytes = Host::RegistryNumberBytes(uint32_t(x)) + Host::RegistryNumberBytes(uint32_t(y));
    ASSERT_TRUE(registry.SetValue(kLookKey, "PositionIconA", Host::kRegistryBinary, bytes.data(), bytes.size()));
  }

  // The program's start: the settings, the window, the menu.
  void Start() {
    now += 100000;  // a press of an earlier run is long past
    state = std::make_unique<DockhandState>(shell, files, registry);
    // The state is built on the shell, so the shell can learn of it only now. StartDockhand comes
    // before Open because the window's place depends on the loaded settings.
    shell.Attach(*state);
    StartDockhand(*state);
    ASSERT_TRUE(shell.Open());
    ASSERT_TRUE(shell.BuildMenu());
    shell.HandleWaiting();
  }

  // Posts one message and handles it at once, so its effects on the loop's thread can be checked
  // on return. The coordinates are relative to the window.
  void Post(MessageKind kind, int32_t x = 0, int32_t y = 0, uint32_t flags = 0) {
    loop.Post({kind, 0, x, y, flags});
    shell.HandleWaiting();
  }
  // The meaning of x depends on the code: a screen coordinate for the taskbar icon's messages, the
  // kind of notice for power notices, where 1 is a suspend.
  void PostUser(uint32_t code, int32_t x, int32_t y = 0, uint32_t flags = 0) {
    loop.Post({MessageKind::kUser, code, x, y, flags});
    shell.HandleWaiting();
  }
  void Press(uint32_t afterMs) {
    // The clock moves only here and in Start, so two presses are exactly `afterMs` apart however
    // slowly the test runs.
    now += afterMs;
    Post(MessageKind::kButtonDown, 10, 10, Host::kLeftButtonFlag);
    Post(MessageKind::kButtonUp, 10, 10);
  }

  // Waits for the receive thread to reach `wanted` and for the window to
  // show that state's icon. The thread sets the state first and posts its
  // menu changes and icon after, so the loop takes messages until the icon,
  // the last of them, has been drawn.
  bool Reach(int wanted) {
    // Real time, unlike `now`, because another thread is awaited. Both loops below share this one
    // deadline, and false means it passed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (state->connectionState != wanted) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    shell.HandleWaiting();
    while (shell.DrawnIcon() != StateIcon(wanted)) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      shell.HandleWaiting();
    }
    return true;
  }

  std::vector<uint32_t> Pixels() {
    // Returns a copy, so a picture taken before a change can be compared with one taken after it.
    auto pixels = window->Pixels();
    return {pixels.begin(), pixels.end()};
  }
  // The icon on light grey, as the square should hold it.
  static std::vector<uint32_t> IconOnGrey(int icon) {
    // Pixels the icon does not paint stay light grey, just as they should on the window's
    // background.
    std::vector<uint32_t> square(kIconSize * kIconSize, kLightGrey);
    EXPECT_TRUE(DrawIcon(icon, square, kIconSize, 0, 0));
    return square;
  }
  std::vector<uint32_t> Square() {
    std::vector<uint32_t> square;
    const auto pixels = window->Pixels();
    for (int y = kSquareLeft; y < kSquareRight; ++y)
      for (int x = kSquareLeft; x < kSquareRight; ++x) square.push_back(pixels[size_t(y) * kEdge + size_t(x)]);
    return square;
  }
  static bool InSquare(size_t at) {
    // The pixels are stored row by row, 38 to a row: index 117 is x = 3, y = 3, the first pixel of
    // the square.
    const int x = int(at % kEdge), y = int(at / kEdge);
    return x >= kSquareLeft && x < kSquareRight && y >= kSquareLeft && y < kSquareRight;
  }
  void Picture(const std::string& name) {
    std::vector<uint8_t> ink;
    for (uint32_t pixel : window->Pixels()) {
      const uint32_t r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
      // Turns a colour into darkness using weighted brightness: white gives 0, black 255, and pure
      // red 255 - 76 = 179.
      ink.push_back(uint8_t(255 - (r * 30 + g * 59 + b * 11) / 100));
    }
    testsupport::WritePicturePng(name, kEdge, kEdge, ink);
  }

  // The order of the members matters: the shell uses the loop, the dialogs, the clock and the
  // window pointer declared above it, and the state uses the shell, so destruction in reverse
  // order takes each user before what it uses.
  testsupport::TempDir dir;
  testsupport::PseudoTerminal pty;
  Host::Registry registry{(dir / "registry")};
  DockhandFiles files;
  Host::EventLoop loop;
  RecordingDialogs dialogs;
  uint32_t now = 100000;
  // Not owned: the shell keeps the window, and the factory below notes its address. It is null
  // until the shell first asks for a window.
  Host::HeadlessWindow* window = nullptr;
  WindowShell shell{loop,
                    [this](const Host::WindowPlacement& placement) {
                      auto made = std::make_unique<Host::HeadlessWindow>(placement);
                      window = made.get();
                      return made;
                    },
                    dialogs, kScreen, [this] { return now; }, nullptr};
  std::unique_ptr<DockhandState> state;
};

TEST_F(WindowShellTest, TheWindowComesUpFramedWithTheClosedIconAndTheTaskbarIconAdded) {
  Start();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->ClientWidth(), uint32_t(kEdge));
  EXPECT_EQ(window->ClientHeight(), uint32_t(kEdge));
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->Title(), "Dockhand");
  const std::vector<uint32_t> pixels = Pixels();
  // Checks the outermost ring for the frame's colour and the two rings inside it for grey; the
  // icon's square is compared as a whole afterwards.
  for (size_t at = 0; at < pixels.size(); ++at) {
    const int x = int(at % kEdge), y = int(at / kEdge);
    const bool frame = x == 0 || y == 0 || x == kEdge - 1 || y == kEdge - 1;
    if (frame) {
      EXPECT_EQ(pixels[at], kFrameColour) << x << "," << y;
    } else if (!InSquare(at)) {
      EXPECT_EQ(pixels[at], kLightGrey) << x << "," << y;
    }
  }
  EXPECT_EQ(Square(), IconOnGrey(110));
  // The complete list, so start-up must add the icon once and not modify it as well.
  EXPECT_EQ(shell.TaskbarLines(), std::vector<std::string>{"taskbar add 110 Dockhand"});
  const TaskbarIcon& taskbar = shell.Taskbar();
  EXPECT_EQ(taskbar.size, 88u);
  EXPECT_EQ(taskbar.id, 0u);
  EXPECT_EQ(taskbar.callbackMessage, 1025u);
  EXPECT_EQ(taskbar.icon, 110);
  EXPECT_EQ(taskbar.tip, "Dockhand");
  EXPECT_TRUE(taskbar.added);
  EXPECT_FALSE(shell.DropsAccepted());
}

TEST_F(WindowShellTest, WithTheTaskbarIconOffItIsDeletedAtStartUpAndNeverModified) {
  StoreNumber("ShowIconB", 0);
  Start();
  // A state change would normally add a "modify" line; the list must still hold just the deletion
  // from start-up.
  ShowStateIcon(*state, kConnected);
  EXPECT_EQ(shell.TaskbarLines(), std::vector<std::string>{"taskbar delete"});
  EXPECT_FALSE(shell.Taskbar().added);
}

TEST_F(WindowShellTest, EachStateDrawsItsIconInTheSquareAndNothingOutsideChanges) {
  Start();
  const std::vector<uint32_t> before = Pixels();
  const struct {
    int state, icon;
  } cases[] = {{kClosed, 110},     {kConnected, 111},  {kWaiting, 112}, {kBusy, 113},
               {kReceivingB, 114}, {kReceivingA, 115}, {kSending, 116}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.icon);
    // Called on the loop's own thread, so the icon is drawn at once and no HandleWaiting is needed
    // before the checks.
    ShowStateIcon(*state, c.state);
    EXPECT_EQ(shell.DrawnIcon(), c.icon);
    EXPECT_EQ(Square(), IconOnGrey(c.icon));
    const std::vector<uint32_t> after = Pixels();
    for (size_t at = 0; at < after.size(); ++at) {
      if (!InSquare(at)) {
        ASSERT_EQ(after[at], before[at]) << at % kEdge << "," << at / kEdge;
      }
    }
    if (testsupport::PicturesWanted()) Picture("DockhandState" + std::to_string(c.icon));
  }
  EXPECT_EQ(shell.TaskbarLines().back(), "taskbar modify 116");
}

TEST_F(WindowShellTest, TheTwentyOneIconsAreAllDifferentAndNoneIsEmpty) {
  std::set<std::vector<uint32_t>> seen;
  const std::vector<uint32_t> grey(kIconSize * kIconSize, kLightGrey);
  for (int icon = kFirstIcon; icon <= kLastIcon; ++icon) {
    const std::vector<uint32_t> square = IconOnGrey(icon);
    EXPECT_NE(square, grey) << icon;
    // The set refuses a picture it already holds, so `second` turns false when two icons look the
    // same.
    EXPECT_TRUE(seen.insert(square).second) << icon;
  }
  std::vector<uint32_t> untouched(4, 7);
  // Numbers just outside the range on either side are refused, and the buffer must keep its
  // sevens.
  EXPECT_FALSE(DrawIcon(kFirstIcon - 1, untouched, 2, 0, 0));
  EXPECT_FALSE(DrawIcon(kLastIcon + 1, untouched, 2, 0, 0));
  EXPECT_EQ(untouched, std::vector<uint32_t>(4, 7));
}

TEST_F(WindowShellTest, ASendingsProgressPicksItsStepAndASizeOfZeroChangesNothing) {
  Start();
  const struct {
    // The 15 icons from 116 to 130 make 14 steps, rounded down: 700 of 1400 gives 116 + 7 = 123,
    // and 1399 of 1400 still gives 129. More sent than the size stays at 130. The case of size 0
    // must follow the one for 123, since it expects that icon to remain.
    uint64_t size, sent;
    int icon;
  } cases[] = {{1400, 0, 116},    {1400, 100, 117},  {1400, 700, 123}, {0, 1400, 123},
               {1400, 1399, 129}, {1400, 1400, 130}, {1400, 2000, 130}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sent << " of " << c.size);
    ShowSendProgress(*state, c.size, c.sent);
    EXPECT_EQ(shell.DrawnIcon(), c.icon);
    EXPECT_EQ(Square(), IconOnGrey(c.icon));
    if (testsupport::PicturesWanted() && c.size != 0) Picture("DockhandSending" + std::to_string(c.icon));
  }
}

// The receive thread's icons reach the window only through the loop.
TEST_F(WindowShellTest, TheReceiveThreadsIconWaitsForTheLoopsThread) {
  Start();
  const std::vector<uint32_t> before = Pixels();
  std::thread([&] {
    ShowStateIcon(*state, kReceivingB);
    ShowStateIcon(*state, kReceivingA);
  }).join();
  // The thread has been joined, so both icons were already requested; the window is unchanged
  // because nothing has run the loop yet.
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(shell.DrawnIcon(), 110);
  shell.HandleWaiting();
  // After both waiting icons are handled, the later one is what remains.
  EXPECT_EQ(shell.DrawnIcon(), 115);
  EXPECT_EQ(Square(), IconOnGrey(115));
  EXPECT_EQ(shell.TaskbarLines().back(), "taskbar modify 115");
}

TEST_F(WindowShellTest, HidingTheWindowIconHidesTheWindowWhereItIs) {
  Start();
  const int32_t x = window->X(), y = window->Y();
  // Changing the flag alone does nothing to the window; the next icon shown applies it. The
  // taskbar icon is still updated.
  state->showWindowIcon = 0;
  ShowStateIcon(*state, kConnected);
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(shell.TaskbarLines().back(), "taskbar modify 111");
  state->showWindowIcon = 1;
  shell.ShowWindowInPlace();
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->X(), x);
  EXPECT_EQ(window->Y(), y);
}

// Two presses within the double-click time open or close the connection;
// presses further apart only start drags. The time is the setting's, 500
// ms when it is unset.
TEST_F(WindowShellTest, TwoPressesWithinTheDoubleClickTimeToggleTheConnection) {
  // The limit is inclusive: 500 ms still counts as a double click and 501 does not. "soon" is not
  // a number, and 400 ms apart must toggle all the same.
  const struct {
    const char* setting;
    uint32_t apart;
    bool toggles;
  } cases[] = {{nullptr, 200, true}, {nullptr, 500, true}, {nullptr, 501, false},
               {"1000", 900, true},  {"100", 200, false},  {"soon", 400, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.setting ? c.setting : "unset") << ", " << c.apart << " ms apart");
    if (c.setting)
      setenv("TAVEL_DOUBLECLICKTIME", c.setting, 1);
    else
      unsetenv("TAVEL_DOUBLECLICKTIME");
    Start();
    Press(0);
    Press(c.apart);
    if (!c.toggles) {
      EXPECT_EQ(state->connectionState, kClosed);
      EXPECT_EQ(shell.DrawnIcon(), 110);
      // Ends this run before the next Start builds another state on the same shell.
      state.reset();
      continue;
    }
    ASSERT_TRUE(Reach(kWaiting));
    EXPECT_EQ(shell.DrawnIcon(), 112);
    EXPECT_EQ(Square(), IconOnGrey(112));
    // A third press soon after starts a new pair rather than ending this one.
    Press(c.apart);
    EXPECT_EQ(state->connectionState, kWaiting);
    // The fourth press completes the second pair, which closes the connection the first pair
    // opened.
    Press(c.apart);
    ASSERT_TRUE(Reach(kClosed));
    EXPECT_EQ(shell.DrawnIcon(), 110);
    state.reset();
  }
}

TEST_F(WindowShellTest, DraggingWithTheLeftButtonAloneCentresTheWindowOnTheCursor) {
  Start();
  const int32_t x = window->X(), y = window->Y();
  Post(MessageKind::kButtonDown, 5, 5, Host::kLeftButtonFlag);
  // With the right button held as well, the move must not drag the window.
  Post(MessageKind::kMouseMove, 30, 12, Host::kLeftButtonFlag | Host::kRightButtonFlag);
  EXPECT_EQ(window->X(), x);
  EXPECT_EQ(window->Y(), y);
  Post(MessageKind::kMouseMove, 30, 12, Host::kLeftButtonFlag);
  // The cursor is given relative to the window, so its centre, 19 pixels in, moves under it: x
  // changes by 30 - 19 = 11 and y by 12 - 19 = -7.
  EXPECT_EQ(window->X(), x + 30 - kEdge / 2);
  EXPECT_EQ(window->Y(), y + 12 - kEdge / 2);
  EXPECT_EQ(window->ClientWidth(), uint32_t(kEdge));
  EXPECT_EQ(window->ClientHeight(), uint32_t(kEdge));
  EXPECT_EQ(Square(), IconOnGrey(110));
  Post(MessageKind::kButtonUp, 30, 12);
  const int32_t left = window->X(), top = window->Y();
  // The flag says the button is down, but the release has ended the drag, and a new one needs a
  // press first.
  Post(MessageKind::kMouseMove, 0, 0, Host::kLeftButtonFlag);
  EXPECT_EQ(window->X(), left);
  EXPECT_EQ(window->Y(), top);
  // Ending the program stores where the window was dragged to, as eight bytes with x first.
  EXPECT_EQ(EndDockhand(*state), 0);
  const auto stored = registry.QueryValue(kLookKey, "PositionIconA");
  ASSERT_TRUE(stored);
  ASSERT_TRUE(stored.value().has_value());
  EXPECT_EQ(stored.value()->data,
            Host::RegistryNumberBytes(uint32_t(left)) + Host::RegistryNumberBytes(uint32_t(top)));
}

TEST_F(WindowShellTest, AStoredPositionComesBackAndOneOffTheScreenComesUpCentred) {
  int32_t centredX = 0, centredY = 0;
  const struct {
    int32_t x, y;
    // 1024 is one past the last column of the 1024 pixel wide screen, so it counts as off the
    // screen although y is fine.
    bool kept;
  } cases[] = {{200, 300, true}, {5000, 300, false}, {200, -40, false}, {1024, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    StorePosition(c.x, c.y);
    Start();
    // Worked out from the running state, so it can only be asked after Start.
    CentredPosition(*state, centredX, centredY);
    EXPECT_EQ(window->X(), c.kept ? c.x : centredX);
    EXPECT_EQ(window->Y(), c.kept ? c.y : centredY);
    state.reset();
  }
}

TEST_F(WindowShellTest, TheRightButtonTracksTheMenuAtTheCursorWithTheBusyIcon) {
  Start();
  // A known place makes the conversion visible: the press at 7,9 in the window must open the menu
  // at 107,209 on the screen.
  window->Move(100, 200);
  std::vector<int> iconsWhileTracked;
  std::vector<std::vector<uint32_t>> squaresWhileTracked;
  // Called from TrackMenu during the Post below, which is the only moment the busy icon can be
  // seen; after Post returns the state's icon is back.
  dialogs.whileTracked = [&] {
    iconsWhileTracked.push_back(shell.DrawnIcon());
    squaresWhileTracked.push_back(Square());
  };
  dialogs.choice = kStartupEntry;
  Post(MessageKind::kRightButtonDown, 7, 9, Host::kRightButtonFlag);
  ASSERT_EQ(dialogs.trackedAt.size(), 1u);
  EXPECT_EQ(dialogs.trackedAt[0], std::make_pair(107, 209));
  EXPECT_EQ(iconsWhileTracked, std::vector<int>{113});
  EXPECT_EQ(squaresWhileTracked[0], IconOnGrey(113));
  EXPECT_EQ(shell.DrawnIcon(), 110);
  EXPECT_EQ(Square(), IconOnGrey(110));
  // The chosen command was carried out.
  EXPECT_EQ(state->connectAtStartup, 1u);
  EXPECT_TRUE(shell.Menu().Find(kStartupEntry)->marked);
}

TEST_F(WindowShellTest, TheTaskbarIconsMouseMessages) {
  Start();
  // Pressing only shows the busy icon; the connection is toggled by the release.
  PostUser(kTaskbarCallbackMessage, 500, 700, uint32_t(TaskbarMouse::kLeftDown));
  EXPECT_EQ(shell.DrawnIcon(), 113);
  EXPECT_EQ(shell.TaskbarLines().back(), "taskbar modify 113");
  PostUser(kTaskbarCallbackMessage, 500, 700, uint32_t(TaskbarMouse::kLeftUp));
  ASSERT_TRUE(Reach(kWaiting));
  EXPECT_EQ(shell.DrawnIcon(), 112);
  EXPECT_EQ(shell.TaskbarLines().back(), "taskbar modify 112");
  PostUser(kTaskbarCallbackMessage, 500, 700, uint32_t(TaskbarMouse::kOther));
  EXPECT_TRUE(dialogs.trackedAt.empty());
  PostUser(kTaskbarCallbackMessage, 500, 700, uint32_t(TaskbarMouse::kRightDown));
  ASSERT_EQ(dialogs.trackedAt.size(), 1u);
  // The taskbar's messages carry screen coordinates already, so they reach the menu unchanged,
  // without the window's position added.
  EXPECT_EQ(dialogs.trackedAt[0], std::make_pair(500, 700));
  EXPECT_EQ(shell.DrawnIcon(), 112);
}

TEST_F(WindowShellTest, ASuspendStopsTheReceiveLoopAndAnotherNoticeTogglesWhenConnectingAtStartUp) {
  Start();
  // Connecting at start-up is off: another notice does nothing.
  PostUser(kPowerNoticeMessage, 0);
  EXPECT_EQ(state->connectionState, kClosed);
  state->connectAtStartup = 1;
  // With connecting at start-up on, the same notice now toggles the closed link open.
  PostUser(kPowerNoticeMessage, 0);
  ASSERT_TRUE(Reach(kWaiting));
  PostUser(kPowerNoticeMessage, 1);
  // The flag is set by the time the notice has been handled, but the receive thread closes in its
  // own time, so the closed state has to be awaited.
  EXPECT_EQ(state->receiveLoopFlag, kLoopStopped);
  ASSERT_TRUE(Reach(kClosed));
  EXPECT_EQ(shell.DrawnIcon(), 110);
}

TEST_F(WindowShellTest, TheQuitMessageEndsTheLoopAndTheReceiveLoop) {
  StoreNumber("ConnectAtStartup", 1);
  StoreNumber("PortNumber", 1, kCommunicationKey);
  Start();
  ASSERT_TRUE(Reach(kWaiting));
  // Posted before Run, so the loop finds the message waiting and returns instead of blocking the
  // test.
  shell.PostQuit();
  shell.Run();
  EXPECT_EQ(state->receiveLoopFlag, kLoopStopped);
  // Checked without waiting: the connection must already be closed when Run returns.
  EXPECT_EQ(state->connectionState, kClosed);
}

// The receive thread shows icons while the loop's thread flips both icons
// through the menu: neither waits for the other, and the window ends with
// the last icon shown.
TEST_F(WindowShellTest, IconsFromTheReceiveThreadWhileTheMenuFlipsBothIcons) {
  Start();
  constexpr int kShown = 10000;
  std::atomic<bool> done{false};
  std::thread receiver([&] {
    for (int i = 0; i < kShown; ++i) ShowStateIcon(*state, i % 2 == 0 ? kReceivingA : kReceivingB);
    done = true;
  });
  // Each entry appears twice in a row, so a full round of four turns each icon off and on again
  // and leaves both settings as they were.
  const int commands[] = {kWindowIconEntry, kWindowIconEntry, kTaskbarIconEntry, kTaskbarIconEntry};
  size_t flips = 0;
  const auto flip = [&] {
    // Set on the loop's thread, the same one that reads it in TrackMenu, so it needs no lock.
    dialogs.choice = commands[flips++ % 4];
    Post(MessageKind::kRightButtonDown, 4, 4, Host::kRightButtonFlag);
  };
  while (!done) flip();
  // At least one menu after the last icon of the other thread.
  do flip();
  while (flips % 4 != 0);
  // Once the thread has ended nothing more can be posted, so the HandleWaiting after it takes the
  // last of its icons.
  receiver.join();
  shell.HandleWaiting();
  // Each flip must have opened exactly one menu, so no press was lost among the other thread's
  // icons.
  EXPECT_EQ(dialogs.trackedAt.size(), flips);
  EXPECT_EQ(state->showWindowIcon, 1u);
  EXPECT_EQ(state->showTaskbarIcon, 1u);
  EXPECT_TRUE(window->Visible());
  EXPECT_TRUE(shell.Taskbar().added);
  // The menu's own icons came last: the state's, closed.
  EXPECT_EQ(shell.DrawnIcon(), 110);
  ShowStateIcon(*state, kReceivingB);
  EXPECT_EQ(Square(), IconOnGrey(114));
}

// The window shell on a pseudo-terminal with the scripted handheld at the
// other end, connected as the user does it: a double click on the window.
class WindowShellLinkTest : public WindowShellTest {
 protected:
  void SetUp() override {
    WindowShellTest::SetUp();
    handheld.Start();
  }
  void TearDown() override {
    // The program's side of the link goes while the handheld at the other end still runs; the base
    // class then finds the state already empty.
    state.reset();
    handheld.Stop();
    WindowShellTest::TearDown();
  }
  void Connect() {
    Start();
    Press(0);
    // 100 ms is within the double-click time of 500 ms, so the two presses open the connection.
    Press(100);
    ASSERT_TRUE(Reach(kWaiting));
    // The handheld calls only once the program is waiting for it. It uses link version 2, because
    // version 1 would first be sent the program's own link package and add a sending to the
    // records.
    ASSERT_TRUE(handheld.Connect(2, u"Owner"));
    ASSERT_TRUE(Reach(kConnected));
    EXPECT_EQ(shell.DrawnIcon(), 111);
  }
  std::string File(const std::string& name, const std::string& bytes) {
    testsupport::WriteFile(dir.path() / name, bytes);
    return (dir.path() / name).string();
  }
  // Picks the records that open a sending. Files dropped together share one such record, so its
  // `items` have to be looked at to count them.
  std::vector<testsupport::wire::ReceivedRecord> Sendings() {
    std::vector<testsupport::wire::ReceivedRecord> found;
    for (const auto& r : handheld.Records())
      if (r.code == "SPkg") found.push_back(r);
    return found;
  }

  testsupport::ScriptedHandheld handheld{pty};
};

TEST_F(WindowShellLinkTest, TwoDroppedFilesGoToTheHandheldAsOneSending) {
  Connect();
  EXPECT_TRUE(shell.DropsAccepted());
  EXPECT_TRUE(shell.Menu().Find(kSendEntry)->enabled);
  const std::string a = FrozenItem(std::string(5000, '\x21')), b = FrozenItem("second");
  // The drop's paths are taken whole, beyond the dialog's 260 characters.
  const std::string folder(80, 'f');
  // Four names of 80 characters and three slashes make 323 characters, already past 260 before the
  // folder and the file name are added.
  const std::string deep = folder + "/" + folder + "/" + folder + "/" + folder;
  std::filesystem::create_directories(dir.path() / deep);
  const std::vector<std::string> paths = {File("First.package", a), File(deep + "/Second.package", b)};
  ASSERT_GT(paths[1].size(), 260u);
  // The drop only waits at the window; the files are taken when the loop handles it in the next
  // line.
  window->DropFiles(paths);
  shell.HandleWaiting();
  ASSERT_TRUE(handheld.WaitForRecords("SPkg", 1, 10000));
  const auto sendings = Sendings();
  ASSERT_EQ(sendings.size(), 1u);
  EXPECT_EQ(sendings[0].items, (std::vector<std::string>{a, b}));
  EXPECT_EQ(handheld.Violations(), std::vector<std::string>{});
  // The sending must leave the program ready for another: drops, the menu entries and the
  // connected icon are all back.
  EXPECT_TRUE(shell.DropsAccepted());
  EXPECT_TRUE(shell.Menu().Find(kSendEntry)->enabled);
  EXPECT_TRUE(shell.Menu().Find(kConnectionEntry)->enabled);
  EXPECT_EQ(shell.DrawnIcon(), 111);
}

TEST_F(WindowShellLinkTest, ADropWhileTheLinkIsClosedIsRefusedAndSendsNothing) {
  Start();
  EXPECT_FALSE(shell.DropsAccepted());
  window->DropFiles({File("Lone.package", FrozenItem("lone"))});
  shell.HandleWaiting();
  // Nothing is left at the window, so the refused files cannot be sent later when a connection
  // opens.
  EXPECT_TRUE(window->TakeDroppedFiles().empty());
  // Waiting for the handheld is not connected either.
  Press(0);
  Press(100);
  ASSERT_TRUE(Reach(kWaiting));
  window->DropFiles({File("Lone.package", FrozenItem("lone"))});
  shell.HandleWaiting();
  EXPECT_EQ(state->connectionState, kWaiting);
  EXPECT_TRUE(Sendings().empty());
  // The handheld was started but never told to connect, so it must have received no record of any
  // kind.
  EXPECT_TRUE(handheld.Records().empty());
}

}  // namespace
}  // namespace dockhand::test
