// The host layer's menu bar: menu texts, the strip and an open drop-down
// painted exactly as an oracle of the layout has them, presses and keys,
// and the bar on a real SDL window (the dummy driver) above client pixels
// that stay the client's.
#include "Platform/Host/Menus/HostMenuBar.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Host/HostEventLoop.h"
#include "Platform/Host/Sdl/SdlWindow.h"
#include "TestSupport/PicturePng.h"

namespace Host {
namespace {

constexpr uint32_t kClient = 0x123456;  // what lies below the bar
constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 140;

// Each item is its command, text, enabled state and checked state. The empty text makes a
// separator. File's rows are therefore 0 Open, 1 separator, 2 Greyed and 3 Checked, the numbers
// LitRow gives below.
std::vector<MenuBarMenu> SampleMenus() {
  return {{"&File",
           {{1, "&Open\tCtrl-O", true, false},
            {0, "", true, false},
            {2, "&Greyed", false, false},
            {3, "&Checked", true, true}}},
          {"Hard&ware", {{4, "Power &Off", true, false}}}};
}

// Saves a frame as a picture for a person to look at, when pictures are wanted; no check depends
// on it.
void Picture(const std::vector<uint32_t>& frame, uint32_t width, const std::string& name) {
  if (!testsupport::PicturesWanted()) return;
  std::vector<uint8_t> ink;
  for (uint32_t pixel : frame) {
    const uint32_t r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
    // Ink is the opposite of brightness: white gives 0 and black 255. The client colour 0x123456
    // has brightness 4554 / 100 = 45, so its ink is 210.
    ink.push_back(uint8_t(255 - (r * 30 + g * 59 + b * 11) / 100));
  }
  testsupport::WritePicturePng(name, width, uint32_t(frame.size() / width), ink);
}

// The oracle: the layout written out from its measures, the glyphs alone
// taken from the font.
class Oracle {
 public:
  // Every pixel starts in the client colour, so anything the bar paints outside its layout shows
  // up as a difference. The font is held by reference and must outlive the oracle.
  Oracle(MenuFont& font, uint32_t width, uint32_t height) : font_(font), width_(width), pixels_(width * height, kClient) {}

  // Right and bottom are exclusive. Nothing is clipped, so the box has to lie inside the frame.
  void Fill(int left, int top, int right, int bottom, uint32_t colour) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) pixels_[size_t(y) * width_ + size_t(x)] = colour;
  }
  // Text with the character at `underline` underlined one row below the baseline.
  void Text(int x, int baseline, const std::string& text, int underline, uint32_t colour) {
    font_.Draw(pixels_, width_, x, baseline, text, colour);
    if (underline < 0) return;
    // The line starts where the text before the character ends and is as wide as that character:
    // for "Hardware" with 4, it starts after "Hard" and spans the "w".
    const int from = x + font_.Width(text.substr(0, size_t(underline)));
    Fill(from, baseline + 1, from + font_.Width(text.substr(size_t(underline), 1)), baseline + 2, colour);
  }
  void Check(int x, int y, uint32_t colour) {
    // The mark's seven columns step down to row 6 at the third and then up to row 2 at the last;
    // each is two pixels high, so the mark covers rows 1 to 6 below y.
    const int rows[7] = {4, 5, 6, 5, 4, 3, 2};
    for (int c = 0; c < 7; ++c) {
      pixels_[size_t(y + rows[c]) * width_ + size_t(x + c)] = colour;
      pixels_[size_t(y + rows[c] - 1) * width_ + size_t(x + c)] = colour;
    }
  }
  // The strip: grey, a dark line under it, the titles 8 pixels in from
  // their boxes' edges, the open one lit.
  void Strip(int open) {
    Fill(0, 0, int(width_), 19, kMenuColour);
    Fill(0, 19, int(width_), 20, kGreyedTextColour);
    // Eight pixels on either side of the text make the 16. The boxes touch, so Hardware starts
    // where File's box ends.
    const int fileWidth = 16 + font_.Width("File");
    const int hardwareWidth = 16 + font_.Width("Hardware");
    if (open == 0) Fill(0, 0, fileWidth, 19, kHighlightColour);
    if (open == 1) Fill(fileWidth, 0, fileWidth + hardwareWidth, 19, kHighlightColour);
    Text(8, 13, "File", 0, open == 0 ? kHighlightTextColour : kTextColour);
    Text(fileWidth + 8, 13, "Hardware", 4, open == 1 ? kHighlightTextColour : kTextColour);
  }
  // The File drop-down under its title: a black frame, rows of 20 and the
  // separator's 8 from 2 pixels in, marks 6 in, texts 20 in, accelerators
  // ending 20 from the row's right.
  PixelBox FileDropDown(bool openLit = false) {
    // The widest row decides the width; Open's row counts its text, a gap of 24 and its
    // accelerator.
    const int text = std::max({font_.Width("Open") + 24 + font_.Width("Ctrl-O"), font_.Width("Greyed"),
                               font_.Width("Checked")});
    // The text has 20 pixels on each side within the row, and the 4 are the 2-pixel borders left
    // and right. A pane is never narrower than 100.
    const int width = std::max(100, 20 + text + 20 + 4);
    // The rows start at 22, 42, 50 and 70, and the pane ends at 92, which leaves client pixels
    // below it in a frame of 140 rows.
    const PixelBox pane{0, 20, width, 20 + 2 + 20 + 8 + 20 + 20 + 2};
    Fill(pane.left, pane.top, pane.right, pane.bottom, kTextColour);
    // The frame is one pixel of black; the second pixel of the border is plain menu grey, which is
    // why the lit row starts 2 in.
    Fill(pane.left + 1, pane.top + 1, pane.right - 1, pane.bottom - 1, kMenuColour);
    const uint32_t openInk = openLit ? kHighlightTextColour : kTextColour;
    if (openLit) Fill(2, 22, width - 2, 42, kHighlightColour);
    // A text's baseline lies 14 below the top of its row, here at 36; the accelerator shares it.
    Text(22, 22 + 2 + 12, "Open", 0, openInk);
    // The accelerator is placed from the right, so its start depends on its own width and its end
    // is fixed at width - 22.
    font_.Draw(pixels_, width_, width - 2 - 20 - font_.Width("Ctrl-O"), 36, "Ctrl-O", openInk);
    // The separator is a dark line with a light one directly below it, drawn near the middle of
    // its 8 rows.
    Fill(3, 45, width - 3, 46, kGreyedTextColour);  // the separator, rows 42 to 50
    Fill(3, 46, width - 3, 47, kFieldColour);
    Text(22, 50 + 14, "Greyed", 0, kGreyedTextColour);
    Check(2 + 6, 70 + 6, kTextColour);
    Text(22, 70 + 14, "Checked", 0, kTextColour);
    return pane;
  }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

 private:
  MenuFont& font_;
  uint32_t width_;
  std::vector<uint32_t> pixels_;
};

// The first pixel that differs, for the failure's message.
std::string FirstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, uint32_t width) {
  for (size_t i = 0; i < std::min(got.size(), want.size()); ++i)
    if (got[i] != want[i])
      return "(" + std::to_string(i % width) + ", " + std::to_string(i / width) + "): " + std::to_string(got[i]) +
             " instead of " + std::to_string(want[i]);
  return got.size() == want.size() ? "" : "sizes differ";
}

TEST(HostMenuBarTest, MenuTextsGiveTheShownTextTheMnemonicAndTheAccelerator) {
  // One & marks the next character and is left out, && stands for a plain &, and a & at the very
  // end stays. The mnemonic is an index into the shown text: "&&Both &Kept" shows "&Both Kept",
  // whose K is at 6. What follows a tab is the accelerator.
  struct Case {
    const char* text;
    const char* shown;
    int mnemonic;
    const char* accelerator;
  } cases[] = {
      {"&File", "File", 0, ""},
      {"E&xit\tCtrl-Q", "Exit", 1, "Ctrl-Q"},
      {"Hard&w...", "Hardw...", 4, ""},
      {"Save && Quit", "Save & Quit", -1, ""},
      {"&&Both &Kept", "&Both Kept", 6, ""},
      {"Last&", "Last&", -1, ""},
      {"No Marks", "No Marks", -1, ""},
      {"\tAlone", "", -1, "Alone"},
      {"", "", -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const MenuRow row = MenuRowOfText(c.text);
    EXPECT_EQ(row.text, c.shown);
    EXPECT_EQ(row.mnemonic, c.mnemonic);
    EXPECT_EQ(row.accelerator, c.accelerator);
  }
  // The mnemonic comes back in lower case, whatever the text has, and as 0 when there is none.
  EXPECT_EQ(MenuMnemonic("Hard&ware"), 'w');
  EXPECT_EQ(MenuMnemonic("E&Xamine"), 'x');
  EXPECT_EQ(MenuMnemonic("Plain"), 0);
}

TEST(HostMenuBarTest, TheStripAndAnOpenDropDownArePaintedAsTheLayoutHasThemAndLeaveTheRestAlone) {
  MenuBar bar;
  bar.SetMenus(SampleMenus());
  std::vector<uint32_t> frame(kWidth * kHeight, kClient);
  bar.Paint(frame, kWidth);
  // The oracle draws with the bar's own font, so the comparison holds with whichever font is found
  // and tests the layout.
  Oracle closed(bar.Font(), kWidth, kHeight);
  closed.Strip(-1);
  EXPECT_EQ(FirstDifference(frame, closed.Pixels(), kWidth), "");
  Picture(frame, kWidth, "host-menu-bar");

  EXPECT_EQ(bar.Press(3, 10).kind, MenuBarOutcome::kTaken);
  ASSERT_EQ(bar.OpenMenu(), 0);
  // The frame is wiped so that nothing of the closed bar's painting can stand in for the second
  // one.
  frame.assign(kWidth * kHeight, kClient);
  bar.Paint(frame, kWidth);
  Oracle open(bar.Font(), kWidth, kHeight);
  open.Strip(0);
  const PixelBox pane = open.FileDropDown();
  EXPECT_EQ(bar.DropDownBox(), pane);
  EXPECT_EQ(FirstDifference(frame, open.Pixels(), kWidth), "");
  Picture(frame, kWidth, "host-menu-bar-open");
  // With a face the texts have ink of their own in their rows.
  if (bar.Font().HasFace()) {
    // The oracle would agree with glyphs that draw nothing, as it uses the same font, so the
    // colours are looked for directly. The columns stay clear of the black frame, and the greyed
    // rows start below the separator's line of the same grey.
    const auto inkIn = [&](int top, int bottom, uint32_t colour) {
      for (int y = top; y < bottom; ++y)
        for (int x = 20; x < pane.right - 30; ++x)
          if (frame[size_t(y) * kWidth + size_t(x)] == colour) return true;
      return false;
    };
    EXPECT_TRUE(inkIn(24, 42, kTextColour));
    EXPECT_TRUE(inkIn(52, 70, kGreyedTextColour));
  }
}

TEST(HostMenuBarTest, PressesOpenCloseAndChoose) {
  MenuBar bar;
  std::vector<size_t> opened;
  bar.SetMenus(SampleMenus());
  bar.WhenOpening([&](size_t index) { opened.push_back(index); });
  const std::vector<PixelBox> titles = bar.TitleBoxes();
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[1].left, titles[0].right);
  // Two pixels into the second title's box; its position follows from the font's widths and so
  // cannot be a fixed number.
  const int hardware = titles[1].left + 2;

  // The steps run on one bar, each from the state the one before left, so their order matters. An
  // openAfter of -1 means no drop-down is open, and the command is 0 unless an item was chosen.
  struct Step {
    const char* what;
    int x, y;
    MenuBarOutcome::Kind kind;
    uint32_t command;
    int openAfter;
  } steps[] = {
      {"a press below the bar with nothing open is not the bar's", 10, 60, MenuBarOutcome::kNotTheBars, 0, -1},
      {"the first title opens", 2, 5, MenuBarOutcome::kTaken, 0, 0},
      {"the open title again closes it", 2, 5, MenuBarOutcome::kTaken, 0, -1},
      {"it opens again", 2, 5, MenuBarOutcome::kTaken, 0, 0},
      {"the other title opens its own", hardware, 5, MenuBarOutcome::kTaken, 0, 1},
      {"back to the first", 2, 5, MenuBarOutcome::kTaken, 0, 0},
      {"the separator keeps it open", 20, 46, MenuBarOutcome::kTaken, 0, 0},
      {"a greyed item keeps it open", 20, 60, MenuBarOutcome::kTaken, 0, 0},
      {"an enabled item is chosen and closes it", 20, 80, MenuBarOutcome::kChosen, 3, -1},
      {"open once more", 2, 5, MenuBarOutcome::kTaken, 0, 0},
      {"a press in the client closes it and is taken", 250, 120, MenuBarOutcome::kTaken, 0, -1},
      {"open once more", 2, 5, MenuBarOutcome::kTaken, 0, 0},
      {"the strip beyond the titles closes it", int(kWidth) - 5, 5, MenuBarOutcome::kTaken, 0, -1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const MenuBarOutcome outcome = bar.Press(step.x, step.y);
    EXPECT_EQ(outcome.kind, step.kind);
    EXPECT_EQ(outcome.command, step.command);
    EXPECT_EQ(bar.OpenMenu(), step.openAfter);
  }
  // The hook runs once for each opening, including a change from one title to another, and not
  // when a press closes the menu.
  EXPECT_EQ(opened, (std::vector<size_t>{0, 0, 1, 0, 0, 0}));
}

TEST(HostMenuBarTest, MovesLightTheEnabledItemUnderThePointerAndSwitchTitles) {
  MenuBar bar;
  std::vector<size_t> opened;
  bar.SetMenus(SampleMenus());
  bar.WhenOpening([&](size_t index) { opened.push_back(index); });
  EXPECT_FALSE(bar.Move(20, 30)) << "nothing is open";
  bar.Press(2, 5);
  // A move is expected to report a change exactly where the open menu or the lit row differs from
  // the step before. Going from the separator to the greyed item reports none, since neither row
  // lights.
  struct Step {
    const char* what;
    int x, y;
    bool changed;
    int open, lit;
  } steps[] = {
      {"onto Open", 20, 30, true, 0, 0},
      {"within Open", 40, 35, false, 0, 0},
      {"onto the separator", 20, 46, true, 0, -1},
      {"onto the greyed item", 20, 60, false, 0, -1},
      {"onto Checked", 20, 80, true, 0, 3},
      {"out of the drop-down", 250, 120, true, 0, -1},
      {"onto the open title", 2, 5, false, 0, -1},
      {"onto Open again", 20, 30, true, 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(bar.Move(step.x, step.y), step.changed);
    EXPECT_EQ(bar.OpenMenu(), step.open);
    EXPECT_EQ(bar.LitRow(), step.lit);
  }
  // The last step left Open lit, which is what the oracle paints here.
  std::vector<uint32_t> frame(kWidth * kHeight, kClient);
  bar.Paint(frame, kWidth);
  Oracle lit(bar.Font(), kWidth, kHeight);
  lit.Strip(0);
  lit.FileDropDown(true);
  EXPECT_EQ(FirstDifference(frame, lit.Pixels(), kWidth), "");
  Picture(frame, kWidth, "host-menu-bar-lit");
  // While a drop-down is open, moving onto another title opens that one without a press, starts
  // with no row lit and calls the hook again.
  EXPECT_TRUE(bar.Move(bar.TitleBoxes()[1].left + 2, 5)) << "onto the other title";
  EXPECT_EQ(bar.OpenMenu(), 1);
  EXPECT_EQ(bar.LitRow(), -1);
  EXPECT_EQ(opened, (std::vector<size_t>{0, 1}));
  // Y 30 lies in the first row, 22 to 42, which in this menu is Power Off with command 4.
  EXPECT_EQ(bar.Press(bar.TitleBoxes()[1].left + 20, 30).command, 4u);
}

TEST(HostMenuBarTest, TheOpeningHookBringsTheItemsUpToDateBeforeTheyAreShown) {
  MenuBar bar;
  bar.SetMenus(SampleMenus());
  // The hook replaces the bar's menus while the press that opens one is still being handled, so
  // the bar must take its rows from the menus as they are after the hook returns.
  bar.WhenOpening([&](size_t) {
    std::vector<MenuBarMenu> menus = SampleMenus();
    menus[0].items[0].enabled = false;
    menus[0].items[2].enabled = true;
    bar.SetMenus(menus);
  });
  bar.Press(2, 5);
  const std::vector<MenuRow> rows = bar.DropDownRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_FALSE(rows[0].enabled);
  EXPECT_TRUE(rows[1].separator);
  // A press on a disabled item leaves the drop-down open, so the next press can still choose from
  // it.
  EXPECT_EQ(bar.Press(20, 30).kind, MenuBarOutcome::kTaken) << "the item greyed by the hook";
  EXPECT_EQ(bar.Press(20, 60).command, 2u) << "the item enabled by the hook";
  // Menus set with fewer titles close a drop-down whose title went away.
  bar.Press(bar.TitleBoxes()[1].left + 2, 5);
  ASSERT_EQ(bar.OpenMenu(), 1);
  // Only one title is left, so the open index 1 no longer names a menu and the bar goes back to
  // -1.
  bar.SetMenus({SampleMenus()[0]});
  EXPECT_EQ(bar.OpenMenu(), -1);
}

TEST(HostMenuBarTest, AltWithAMnemonicOpensAndTheItemsMnemonicsChoose) {
  MenuBar bar;
  bar.SetMenus(SampleMenus());
  // Plain keys belong to the bar only while a drop-down is open, so that typing reaches the client
  // otherwise.
  EXPECT_EQ(bar.Key('o').kind, MenuBarOutcome::kNotTheBars) << "no drop-down open";
  EXPECT_EQ(bar.AltKey('q').kind, MenuBarOutcome::kNotTheBars);
  // Mnemonics match in either case: 'W' finds the "w" of Hard&ware, and 'C' below chooses Checked.
  EXPECT_EQ(bar.AltKey('W').kind, MenuBarOutcome::kTaken);
  EXPECT_EQ(bar.OpenMenu(), 1);
  // 27 is Escape, which closes the drop-down without a choice.
  EXPECT_EQ(bar.Key(27).kind, MenuBarOutcome::kTaken);
  EXPECT_EQ(bar.OpenMenu(), -1);
  bar.AltKey('f');
  // The key is taken although it chooses nothing, and the menu stays open.
  EXPECT_EQ(bar.Key('g').kind, MenuBarOutcome::kTaken) << "a greyed item's mnemonic";
  EXPECT_EQ(bar.OpenMenu(), 0);
  const MenuBarOutcome outcome = bar.Key('C');
  EXPECT_EQ(outcome.kind, MenuBarOutcome::kChosen);
  EXPECT_EQ(outcome.command, 3u);
  EXPECT_EQ(bar.OpenMenu(), -1);
}

// An SDL window on the dummy driver, read back from its surface.
class SdlMenuBarTest : public ::testing::Test {
 protected:
  // SDL reads the variable when its video part starts, so it has to be set before the window is
  // opened.
  SdlMenuBarTest() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  ~SdlMenuBarTest() override {
    // The window goes first, while the bar it points to and the driver setting are still there.
    window.reset();
    unsetenv("SDL_VIDEODRIVER");
  }

  // The window with the sample bar above its client area; false when the
  // driver does not start.
  bool OpenWithBar() {
    // The height asked for is the client's; the bar adds its own, so the whole window has kHeight
    // rows like the oracle's frame.
    window = OpenSdlWindow({"menus", 0, 0, kWidth, kHeight - kMenuBarHeight});
    if (!window) return false;
    bar.SetMenus(SampleMenus());
    window->SetMenuBar(&bar);
    return true;
  }

  // Reads back what the window shows, bar included, as 0xRRGGBB values. Without a surface the
  // result is empty, which FirstDifference reports as differing sizes.
  static std::vector<uint32_t> Shown(Window& window) {
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(window.Id()));
    std::vector<uint32_t> pixels;
    if (surface == nullptr) return pixels;
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0);
    for (int y = 0; y < copy->h; ++y) {
      // Rows are stepped by the surface's pitch, which may be larger than its width in bytes; the
      // mask drops the unused top byte.
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(copy->pixels) + y * copy->pitch);
      for (int x = 0; x < copy->w; ++x) pixels.push_back(row[x] & 0xFFFFFF);
    }
    SDL_FreeSurface(copy);
    return pixels;
  }
  // Fills the button part of the event, so it serves presses and releases only. The coordinates
  // count from the top of the window, bar included.
  static void Push(Window& window, uint32_t type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = window.Id();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
  }
  // The messages of the events waiting for the window.
  static std::vector<Message> Pumped(Window& window, EventLoop& loop) {
    window.PumpEvents(loop);
    std::vector<Message> messages;
    // Peek takes each message out of the loop, so this ends when none is left; messages from
    // earlier pumps are returned too.
    for (Message message; loop.Peek(message);) messages.push_back(message);
    return messages;
  }
  static void Click(Window& window, int x, int y) {
    Push(window, SDL_MOUSEBUTTONDOWN, x, y);
    Push(window, SDL_MOUSEBUTTONUP, x, y);
  }

  MenuBar bar;  // outlives the window, which shows it
  std::unique_ptr<Window> window;
};

TEST_F(SdlMenuBarTest, TheBarLiesAboveTheClientPixelsAndItsChoicesComeAsCommands) {
  if (!OpenWithBar()) GTEST_SKIP() << "SDL's dummy video driver did not start";
  EXPECT_EQ(window->ClientHeight(), kHeight - kMenuBarHeight);
  std::fill(window->Pixels().begin(), window->Pixels().end(), kClient);
  window->Show();
  window->Present();
  Oracle closed(bar.Font(), kWidth, kHeight);
  closed.Strip(-1);
  EXPECT_EQ(FirstDifference(Shown(*window), closed.Pixels(), kWidth), "");

  EventLoop loop;
  Click(*window, 3, 10);
  window->PumpEvents(loop);
  EXPECT_EQ(bar.OpenMenu(), 0);
  // Nothing calls Present after the click: pumping the events has to bring the open drop-down onto
  // the surface by itself.
  const std::vector<uint32_t> open = Shown(*window);
  Oracle openOracle(bar.Font(), kWidth, kHeight);
  openOracle.Strip(0);
  openOracle.FileDropDown();
  EXPECT_EQ(FirstDifference(open, openOracle.Pixels(), kWidth), "");
  Picture(open, kWidth, "sdl-menu-bar-open");
  EXPECT_TRUE(std::all_of(window->Pixels().begin(), window->Pixels().end(), [](uint32_t p) { return p == kClient; }))
      << "the drop-down is drawn over the frame, not into the client pixels";

  // A move while it is open lights an item and is not the client's.
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = window->Id();
  motion.motion.x = 30;
  motion.motion.y = 80;
  SDL_PushEvent(&motion);
  // This also covers the click on the title, whose messages would still be waiting in the loop had
  // it sent the client any.
  EXPECT_TRUE(Pumped(*window, loop).empty());
  EXPECT_EQ(bar.LitRow(), 3);

  // The checked item: a command, nothing for the client; then a press in
  // the client reaches it below the bar's height.
  Click(*window, 30, 80);
  // Both clicks wait in the queue together. The first chooses and closes the menu, so the second,
  // at the same height as plain client area, is no longer the bar's.
  Click(*window, 40, 100);
  const std::vector<Message> messages = Pumped(*window, loop);
  // One command and the second click's press and release. The release that belongs to the choosing
  // press must not reach the client, or there would be four.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].kind, MessageKind::kCommand);
  EXPECT_EQ(messages[0].code, 3u);
  EXPECT_EQ(messages[1].kind, MessageKind::kButtonDown);
  EXPECT_EQ(messages[1].x, 40);
  // The client counts rows from below the bar, so the bar's height comes off the window's y.
  EXPECT_EQ(messages[1].y, 100 - kMenuBarHeight);
  EXPECT_EQ(messages[2].kind, MessageKind::kButtonUp);
  EXPECT_EQ(bar.OpenMenu(), -1);
  EXPECT_EQ(FirstDifference(Shown(*window), closed.Pixels(), kWidth), "");
}

TEST_F(SdlMenuBarTest, AltWithAMnemonicOpensTheMenuAndItsKeysAreNotTyped) {
  if (!OpenWithBar()) GTEST_SKIP() << "SDL's dummy video driver did not start";
  // Queues a key press and, when there is text, the text event SDL sends after it. The bar
  // therefore has to hold back both for a key it uses.
  const auto key = [&](SDL_Keycode code, uint16_t mod, const char* text) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = window->Id();
    event.key.keysym.sym = code;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
    if (text == nullptr) return;
    // The event is a union, so the key's fields are cleared before the text's are filled in.
    event = {};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = window->Id();
    std::strcpy(event.text.text, text);
    SDL_PushEvent(&event);
  };
  EventLoop loop;
  key(SDLK_w, KMOD_LALT, "w");
  window->PumpEvents(loop);
  EXPECT_EQ(bar.OpenMenu(), 1);
  // Escape types no text, so it is queued without a text event.
  key(SDLK_ESCAPE, KMOD_NONE, nullptr);
  key(SDLK_f, KMOD_LALT, "f");
  key(SDLK_c, KMOD_NONE, "c");  // Checked's mnemonic
  key(SDLK_x, KMOD_NONE, "x");  // typed, as no menu is open any more
  const std::vector<Message> messages = Pumped(*window, loop);
  // The letters w, f and c leave no character messages, not even c, whose text event arrives after
  // its choice has closed the menu. Only the command and the later x remain.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].kind, MessageKind::kCommand);
  EXPECT_EQ(messages[0].code, 3u);
  EXPECT_EQ(messages[1].kind, MessageKind::kCharacter);
  EXPECT_EQ(messages[1].code, uint32_t('x'));
  EXPECT_EQ(bar.OpenMenu(), -1);
}

}  // namespace
}  // namespace Host
