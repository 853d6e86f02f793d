// The Dump Object window and the lookup dialogs: the window's controls and
// its moved-back position, the history rule, the dump shown as one text,
// the selection taken when the box is empty, and over a running headless
// simulator the in-place edits of a field and of an extra-data byte
// written into the simulator, the double click opening child windows, and
// the class and operation lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowsSDK/Benchhand/DebugTarget.h"
#include "WindowsSDK/Benchhand/ToolWindows/CDumpObjectWnd.h"
#include "WindowsSDK/Benchhand/ToolWindows/CInformationDialogs.h"
#include "WindowsSDK/Benchhand/ToolWindows/DumpWindowRequests.h"
#include "LiveSimulatorFixture.h"

namespace {

using namespace Benchhand::ToolWindows;

// Runs as a static initialiser, so the object scope is set before a test can open a link block or
// event. The first test asserts the result, because a failed setenv would leave this process on
// the shared names.
const bool scoped = benchhandtest::ScopeThisProcess();

// Brackets the live-simulator fixture with a clean headless platform. Its events and selection are
// shared by the whole process, so what one test leaves there would show up in the next one's exact
// event lists.
class DumpObjectWindowTest : public benchhandtest::LiveSimulatorTest {
 protected:
  void SetUp() override {
    LiveSimulatorTest::SetUp();
    TheHeadlessPlatform().Clear();
  }
  void TearDown() override {
    // The windows go first, while the receiver and the base fixture's link are still up. Tests
    // never delete the pointers CreateDumpWindow gives them; this call ends whatever they left
    // open.
    CloseAllDumpWindows();
    SetDumpWindowReceiver(nullptr);
    TheHeadlessPlatform().Clear();
    LiveSimulatorTest::TearDown();
  }
  // Gives the zero-based number of the first line containing the text, or -1. The result is used
  // as the line argument of presses and clicks, so callers check it before they index with it.
  static int LineOf(const CDumpObjectWnd& window, const std::string& part) {
    const std::vector<std::string> lines = window.OutputLines();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(part) != std::string::npos) return int(i);
    return -1;
  }
};

TEST_F(DumpObjectWindowTest, TheWindowsControlsPlaceAndLayout) {
  ASSERT_TRUE(scoped);
  // A new window is 434 x 460, so the furthest corner that fits is 800 - 434 = 366 and 600 - 460 =
  // 140; the asked 700, 500 is pulled back to that.
  CDumpObjectWnd* window = CreateDumpWindow(700, 500, nullptr);
  EXPECT_EQ(window->rect, (Rect{366, 140, 800, 600})) << "moved back inside the 800 x 600 screen";
  EXPECT_EQ(CreateDumpWindow(-40, -10, nullptr)->rect, (Rect{0, 0, 434, 460}));
  // The expression box starts 200 wide although the window is 434 wide; it follows the window's
  // width only once ResizeTo runs. Its list height is 0 as long as it has no entries.
  EXPECT_EQ(window->Render(),
            "Dump Object (366, 140)-(800, 600)\n"
            "108 (2, 2)-(22, 22)\n"
            "0 (26, 6)-(66, 20) \"&Object\"\n"
            "106 (26, 22)-(226, 40) \"\" height 0 focus\n"
            "107 (28, 50)-(328, 430)\n"
            "102 (352, 6)-(422, 30) \"&Recalculate\"\n"
            "2 (352, 38)-(422, 62) \"&Close\"\n"
            "| \n");
  EXPECT_EQ(window->ControlById(CDumpObjectWnd::kOutput).font, kCourier9);
  EXPECT_EQ(window->ControlById(CDumpObjectWnd::kExpression).font, kSansSerif9);

  // Never below 328 x 160, the box never below 200 wide.
  struct Size {
    int width, height;
    Rect box, output, recalculate;
  } sizes[] = {
      {100, 100, {26, 22, 226, 40}, {28, 50, 222, 130}, {246, 6, 316, 30}},
      {428, 260, {26, 22, 326, 40}, {28, 50, 322, 230}, {346, 6, 416, 30}},
  };
  // The first case is raised to 328 x 160. The edges follow the window's size: the output ends at
  // width - 106 and height - 30, Recalculate starts at width - 82, and the box is width - 128
  // wide. For 428 x 260 that gives 322, 230, 346 and a box of 300.
  for (const Size& s : sizes) {
    window->ResizeTo(s.width, s.height);
    EXPECT_EQ(window->rect.Width(), std::max(s.width, 328));
    EXPECT_EQ(window->rect.Height(), std::max(s.height, 160));
    EXPECT_EQ(window->ControlById(CDumpObjectWnd::kExpression).rect, s.box) << s.width;
    EXPECT_EQ(window->ControlById(CDumpObjectWnd::kOutput).rect, s.output) << s.width;
    EXPECT_EQ(window->ControlById(CDumpObjectWnd::kRecalculate).rect, s.recalculate) << s.width;
  }

  // Tab order: box, Recalculate, Close, wrapping both ways.
  std::vector<int> order;
  for (int i = 0; i < 4; ++i) {
    window->Tab(false);
    // The focus is an index into the tab order, not a control id, so the id has to be looked up
    // through it.
    order.push_back(window->tabOrder[size_t(window->focus)]);
  }
  EXPECT_EQ(order, (std::vector<int>{102, 2, 106, 102}));
  // Two steps back from Recalculate (102): first the box (106), then around the start to Close
  // (2).
  window->Tab(true);
  window->Tab(true);
  EXPECT_EQ(window->tabOrder[size_t(window->focus)], 2);

  // The pin: a release over it toggles, elsewhere nothing; its face.
  using Face = CDumpObjectWnd::PinFace;
  // The face pairs "sunken" with a picture number. Sunken holds while the pin is pressed or the
  // window is topmost; the picture follows topmost alone, so a press changes only the first half.
  EXPECT_EQ(window->Face(), (Face{false, 146})) << "raised, up";
  window->PinPressed();
  EXPECT_EQ(window->Face(), (Face{true, 146})) << "held: sunken, up";
  window->PinReleased(false);
  EXPECT_EQ(window->Face(), (Face{false, 146}));
  EXPECT_FALSE(window->topmost);
  window->PinPressed();
  window->PinReleased(true);
  EXPECT_TRUE(window->topmost);
  EXPECT_EQ(window->Face(), (Face{true, 143})) << "pinned: sunken, down";
  window->PinReleased(true);
  EXPECT_FALSE(window->topmost);
  // The exact list also shows that the release elsewhere, the resizing and the tabbing sent the
  // platform nothing.
  EXPECT_EQ(TheHeadlessPlatform().Events(), (std::vector<std::string>{"topmost on", "topmost off"}));

  // Alt+O gives the box the focus; Esc closes.
  window->Tab(false);
  window->Accelerator('o');
  EXPECT_EQ(window->tabOrder[size_t(window->focus)], 106);
  // With no in-place editor open, Esc belongs to the window itself; while one is open it ends only
  // the edit.
  window->Escape();
  EXPECT_TRUE(window->closed);
}

TEST_F(DumpObjectWindowTest, TheHistoryRuleAndTheSelectionWithoutATarget) {
  // No simulator is started here, so each lookup fails. That is enough for the history, which
  // takes an expression whether or not it was found.
  CDumpObjectWnd* window = CreateDumpWindow(30, 75, nullptr);
  // Pieces of a dump show as one text.
  window->DataReady("first ");
  window->DataReady("second\r\n");
  EXPECT_EQ(window->output, "first second\r\n");

  // Neither a text nor a selection: nothing.
  window->Recalculate();
  EXPECT_EQ(window->output, "first second\r\n");
  // The history belongs to the process, not to a window, so entries of earlier tests may be in it;
  // the checks below count from this size.
  const size_t before = TheDumpHistory().Entries().size();
  struct Step {
    const char* expression;
    // The list grows by 20 for each entry and stops at 80, four rows. The second "alpha" adds no
    // entry and leaves 20; "eps" is the fifth entry and leaves 80.
    int height;
  } steps[] = {{"alpha", 20}, {"alpha", 20}, {"beta", 40}, {"gamma", 60}, {"delta", 80}, {"eps", 80}};
  for (const Step& s : steps) {
    window->SetExpression(s.expression);
    window->Recalculate();
    EXPECT_EQ(window->output, std::string("Error: Symbol ") + s.expression + " not found");
    EXPECT_EQ(window->box.height, s.height) << s.expression;
  }
  EXPECT_EQ(window->box.entries, (std::vector<std::string>{"alpha", "beta", "gamma", "delta", "eps"}));
  std::vector<std::string> added = TheDumpHistory().Entries();
  // New entries go at the end, so dropping the first `before` ones leaves what this test added, in
  // order.
  added.erase(added.begin(), added.begin() + long(before));
  EXPECT_EQ(added, (std::vector<std::string>{"alpha", "beta", "gamma", "delta", "eps"}));

  // An empty box dumps the IDE's selection; a new window starts with it.
  TheHeadlessPlatform().SetSelection("fromEditor");
  window->SetExpression("");
  // The selection is dumped as if it had been typed, so it also becomes the sixth history entry
  // after the five above.
  window->Recalculate();
  EXPECT_EQ(window->output, "Error: Symbol fromEditor not found");
  CDumpObjectWnd* another = CreateDumpWindow(30, 75, nullptr);
  EXPECT_EQ(another->box.text, "fromEditor");
  EXPECT_EQ(another->box.entries.size(), 6u) << "the history's entries, each once";
  EXPECT_EQ(TheDumpHistory().Entries().size(), before + 6) << "a new window adds nothing to the history";
}

TEST_F(DumpObjectWindowTest, DumpsEditsAndChildWindowsOverTheRunningSimulator) {
  StartAttached();
  // Connects requests to real windows; without a receiver RequestDumpWindow would have nobody to
  // open one. TearDown takes the receiver away again.
  ReceiveDumpWindowRequests();
  RequestDumpWindow("systemCluster");
  ASSERT_EQ(DumpWindows().size(), 1u);
  CDumpObjectWnd& window = *DumpWindows()[0];
  EXPECT_EQ(window.rect, (Rect{30, 75, 464, 535}));
  // Joins the pieces of a dump taken straight from the library, as the window does with its own.
  // It always says it exists, so the dump is never cut short.
  struct Recording final : Benchhand::DumpWindow {
    bool Exists() override { return true; }
    void DataReady(const char* piece) override { text += piece; }
    std::string text;
  } library;
  ASSERT_TRUE(Benchhand::DumpExpressionToWindow("systemCluster", &library));
  EXPECT_EQ(window.output, library.text) << "the library's dump, its \"\\r\\n\" line ends kept";
  ASSERT_NE(window.output.find("\r\n"), std::string::npos);

  // The lines that open no editor.
  const int section = LineOf(window, "--- ObjectCluster:");
  const int blank = LineOf(window, "Extra data:") + 1;
  ASSERT_GT(section, 2);
  for (int line : {0, 1, 2, section, blank}) {
    // A press only names a line and a column. The test fires the timer by hand before it looks for
    // an editor, as no message loop runs here.
    window.OutputPress(line, 20);
    window.TimerFired();
    EXPECT_FALSE(window.editor.has_value()) << line;
  }

  // A field's value: the editor over it; the commit sets it in the simulator.
  const int field = LineOf(window, "commitCount:");
  ASSERT_GT(field, 0);
  const std::string fieldLine = window.OutputLines()[size_t(field)];
  // "commitCount: " is 13 characters, so this is the column where the value starts; the editor's
  // place is computed from it.
  const size_t value = fieldLine.find("commitCount: ") + 13;
  const std::string old = fieldLine.substr(value);
  window.OutputPress(field, 12);
  window.TimerFired();
  ASSERT_TRUE(window.editor.has_value());
  EXPECT_EQ(window.fieldName, "commitCount");
  EXPECT_EQ(window.editor->text, old);
  // The output's corner is (28, 50) with an inset of 2, and a character is 7 x 14. The width
  // leaves room for one more character plus 16: a value of one digit gives 2 * 7 + 16 = 30.
  EXPECT_EQ(window.editor->rect, RectOfSize(28 + 2 + int(value) * 7, 50 + 2 + field * 14,
                                            int(old.size() + 1) * 7 + 16, 14));
  // Adding to the old value makes sure the commit has a visible effect, whatever count the system
  // has reached.
  const std::string changed = std::to_string(std::stoi(old) + 5);
  window.editor->text.clear();
  // The caret goes back with the text, or it could point past the end of the now empty string when
  // the first digit is typed.
  window.editor->caret = 0;
  for (char c : changed) window.EditorChar(c);
  window.EditorEnter();
  EXPECT_FALSE(window.editor.has_value());
  // The line end is part of the search, so a longer number that merely begins with the same digits
  // does not match.
  EXPECT_NE(window.output.find("commitCount: " + changed + "\r\n"), std::string::npos) << window.output;
  // Esc: nothing written.
  window.OutputPress(field, 12);
  window.TimerFired();
  ASSERT_TRUE(window.editor.has_value());
  // The editor opens with its caret at the start, so the digit lands before the old value instead
  // of replacing it.
  window.EditorChar('9');
  EXPECT_NE(window.Render().find("\"9" + changed + "\" red\n"), std::string::npos) << window.Render();
  window.Escape();  // the editor's, not the window's
  EXPECT_FALSE(window.closed);
  EXPECT_NE(window.output.find("commitCount: " + changed + "\r\n"), std::string::npos);

  // A byte of the extra data: the last of "System..", at column 8.
  const int hex = LineOf(window, "| System.. |");
  ASSERT_GT(hex, 0);
  const std::string hexLine = window.OutputLines()[size_t(hex)];
  // The first eight columns of an extra-data line are its address in hexadecimal; the window works
  // out the byte to edit from this text.
  const uint32_t lineAddress = uint32_t(std::stoul(hexLine.substr(0, 8), nullptr, 16));
  EXPECT_EQ(lineAddress, Benchhand::ObjectAddressOfExpression("systemCluster"));
  struct ByteCase {
    int caret;
    uint32_t offset;
  } bytes[] = {{9, 0}, {10, 0}, {11, 0}, {12, 1}, {31, 7}, {32, 7}};
  // A byte takes three columns from column 9 on, its two digits and the blank after them, so the
  // offset is (caret - 9) / 3: column 11 gives 0, 12 gives 1, and 32 gives 23 / 3 = 7.
  for (const ByteCase& b : bytes) {
    window.OutputPress(hex, b.caret);
    window.TimerFired();
    ASSERT_TRUE(window.editor.has_value()) << b.caret;
    EXPECT_EQ(window.byteAddress, lineAddress + b.offset) << b.caret;
    // A byte's editor has a fixed width, not the one computed from the text's length for a field.
    EXPECT_EQ(window.editor->rect.Width(), 24);
    EXPECT_EQ(window.editor->maxLength, 2u);
    window.EditorEscape();
  }
  window.OutputPress(hex, 32);
  window.TimerFired();
  ASSERT_TRUE(window.editor.has_value());
  EXPECT_EQ(window.editor->text, "00");
  TheHeadlessPlatform().Clear();
  // Typed digits take the place of the shown ones here, "00" becoming "41"; the limit of two then
  // refuses the next key with a beep and leaves the text alone.
  window.EditorChar('4');
  window.EditorChar('1');
  window.EditorChar('7');  // a third digit: refused
  EXPECT_EQ(window.editor->text, "41");
  EXPECT_EQ(TheHeadlessPlatform().Events(), std::vector<std::string>{"beep"});
  window.EditorFocusLost();  // commits
  uint8_t written = 0;
  // Reads the simulator's memory itself, so the check does not rest on what the window shows. 0x41
  // is "A", which is why the text column changes from "System.." to "System.A".
  ASSERT_EQ(Benchhand::ReadSimulatorMemory(lineAddress + 7, &written, 1), 0);
  EXPECT_EQ(written, 0x41);
  EXPECT_NE(window.output.find("| System.A |"), std::string::npos) << window.output;
  // Past the "|", or a line claiming an address beyond the extra data:
  // nothing read, nothing written.
  window.OutputPress(hex, int(hexLine.find('|')));
  window.TimerFired();
  EXPECT_FALSE(window.editor.has_value());
  const std::string realOutput = window.output;
  char beyond[12];
  std::snprintf(beyond, sizeof beyond, "%08x", lineAddress + 8);
  // The replacement is also eight characters long, so the lines and columns stay where they were
  // and only the claimed address differs.
  window.output.replace(window.output.find(hexLine.substr(0, 8)), 8, beyond);
  TheHeadlessPlatform().Clear();
  window.OutputPress(hex, 10);
  window.TimerFired();
  EXPECT_FALSE(window.editor.has_value());
  EXPECT_EQ(TheHeadlessPlatform().Events(), std::vector<std::string>{"beep"});
  // The genuine dump comes back before the clicks below, which take their words from this text.
  window.output = realOutput;

  // Double clicks: a dotted word, and a number in parentheses.
  const int base = LineOf(window, "classBase1:");
  ASSERT_GT(base, 0);
  const std::string baseLine = window.OutputLines()[size_t(base)];
  // Three characters in, the click falls inside "System"; the brackets, the dot and "Object" must
  // still come along as one word.
  const int dotted = int(baseLine.find("<System>.Object")) + 3;
  // One past the parenthesis is the "0" of "0x1"; the parentheses stay out of the expression.
  const int number = int(baseLine.find("(0x1)")) + 1;
  window.OutputDoubleClick(base, dotted, true, false);
  EXPECT_TRUE(window.children.empty()) << "with Shift: nothing";
  window.OutputDoubleClick(base, dotted, false, false);
  window.OutputDoubleClick(base, number, false, false);
  ASSERT_EQ(window.children.size(), 2u);
  CDumpObjectWnd* first = window.children[0];
  CDumpObjectWnd* second = window.children[1];
  EXPECT_EQ(first->box.text, "<System>.Object");
  EXPECT_EQ(second->box.text, "0x1");
  EXPECT_EQ(first->owner, &window);
  EXPECT_FALSE(second->output.empty());
  // At the click + (10, 10) on the screen, moved back inside it.
  EXPECT_EQ(first->rect.left, std::min(30 + 28 + 2 + dotted * 7 + 10, 800 - 434));
  // The line is at least 1, so the click's height is at least 75 + 50 + 2 + 14 + 10 = 151, and the
  // screen's limit of 140 decides.
  EXPECT_EQ(first->rect.top, std::min(75 + 50 + 2 + base * 14 + 10, 600 - 460));
  // Closing the owner leaves its children; a child's close later does
  // nothing to it.
  window.Accelerator('C');
  EXPECT_TRUE(window.closed);
  EXPECT_FALSE(first->closed);
  first->Close();
  // The owner's list keeps the pointer of a closed child, so an entry there need not be open;
  // DumpWindows() holds just the open ones.
  EXPECT_EQ(window.children.size(), 2u);
  EXPECT_EQ(DumpWindows(), std::vector<CDumpObjectWnd*>{second});
}

TEST_F(DumpObjectWindowTest, TheClassAndOperationDialogsLookUpNumbersAndNames) {
  StartAttached();
  char name[PEERGLASS_TEXT_BUFFER_SIZE] = {}, package[PEERGLASS_TEXT_BUFFER_SIZE] = {};
  // A class by its number in decimal and in hexadecimal, blanks trimmed.
  const PeerglassUint32 number = Benchhand::LookupClass("SystemPackageCluster", name, package);
  ASSERT_NE(number, 0u);
  char hex[16];
  std::snprintf(hex, sizeof hex, " 0x%X ", number);
  for (const std::string& text : {std::to_string(number), std::string(hex)}) {
    // The callback acts as the user while the dialog is up. It captures this test's locals by
    // reference, so it must have run by the time the call returns.
    ShowClassInformation(text, [&](CClassInformationDialog& dialog) {
      dialog.Recalculate();
      EXPECT_EQ(dialog.row, (std::vector<std::string>{std::to_string(number), "SystemPackageCluster", package}))
          << text;
    });
  }
  ShowClassInformation("NoSuchClassAnywhere", [](CClassInformationDialog& dialog) {
    EXPECT_EQ(dialog.title, "Show Class Information");
    dialog.Recalculate();
    // The error takes the Name column and the other two stay empty; the numbers in parentheses
    // after the headings are the column widths.
    EXPECT_EQ(dialog.Render(),
              "Show Class Information (131)\n1020 \"NoSuchClassAnywhere\"\n"
              "Number (54): \nName (160): Error: Class Not Found\nPackage (56): \n");
  });
  ShowOperationInformation("5", [](COperationInformationDialog& dialog) {
    dialog.Recalculate();
    EXPECT_EQ(dialog.row[0], "5");
    EXPECT_FALSE(dialog.row[1].empty());
    EXPECT_EQ(dialog.columns.size(), 4u);
    EXPECT_EQ(dialog.columns[2].width, 64) << "\"Kind\", 16 a character";
  });
  // As with classes, the failure is told in the name's column, and number, kind and package stay
  // empty.
  ShowOperationInformation("noSuchOperationAnywhere", [](COperationInformationDialog& dialog) {
    dialog.Recalculate();
    EXPECT_EQ(dialog.row, (std::vector<std::string>{"", "Error: Operation Not Found", "", ""}));
  });
  // An empty text is not reported as a class that was not found: the row stays blank, without an
  // error.
  ShowClassInformation("", [](CClassInformationDialog& dialog) {
    dialog.Recalculate();
    EXPECT_EQ(dialog.row, (std::vector<std::string>{"", "", ""})) << "an empty box: nothing";
  });
}

}  // namespace
