// The tool windows' scaffolding as models: the tabbed frame's layout and
// its hide-on-close, the tab control's page area, resizing and tab change,
// the tree page's bold root with the workspace's package, its folder
// images, cancelled expansions and context menu, the splitter's panes, and
// the on-demand list's producer protocol against scripted producers on
// their own threads.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Host/Ide/IdeStandInApplication.h"
#include "WindowsSDK/Benchhand/AddInServices.h"
#include "WindowsSDK/Benchhand/BenchhandModule.h"
#include "WindowsSDK/Benchhand/BenchhandTypeLibrary.h"
#include "WindowsSDK/Benchhand/ClassFactory.h"
#include "WindowsSDK/Benchhand/ToolWindows/CDataOnDemandListCtrl.h"
#include "WindowsSDK/Benchhand/ToolWindows/CSplitTreeCtrl.h"
#include "WindowsSDK/Benchhand/ToolWindows/CTabbedMiniFrameWnd.h"
#include "WindowsSDK/Benchhand/ToolWindows/CTreeTabCtrl.h"
#include "WindowsSDK/Benchhand/Workspace.h"
#include "BenchhandTestScope.h"
#include "TestSupport/TempDir.h"

namespace {

using namespace Benchhand::ToolWindows;

// Checks the tool windows as plain models, calling them directly and reading back rectangles,
// flags and text. Small subclasses fill in the virtual hooks: pages that record messages, a tree
// that records fills and activations, and a list of integers. For the list, StartFill runs a
// Script on another thread; it adds rows through AddRow and blocks in waitForDemand after a full
// batch, while CellText on the test's thread raises the demand. The list tests shorten the waits
// in SetUp, and some restore the full times where the timing itself matters.
const bool scoped = benchhandtest::ScopeThisProcess();

// A page that counts the idle messages it hears.
class CountingPage final : public Window {
 public:
  void Message(uint32_t message, uint32_t value) override {
    // The id is looked up by name, and a name registered before gives the same id again, so the
    // page needs no shared constant.
    if (message == RegisterWindowMessage("DoIdleTasks")) idle.push_back(value);
  }
  std::vector<uint32_t> idle;
};

class TwoPageTabs final : public CSizeableTabCtrl {
 public:
  TwoPageTabs() : CSizeableTabCtrl(2, 138) {}
  // Shows only the first page, so the second stays hidden until its tab is chosen. The counter
  // proves that creating the frame calls this once.
  void InitPages() override {
    ++inits;
    AddPage("First", 0, &first);
    AddPage("Second", 1, &second);
    first.Show();
  }
  // The control gets pointers to these members, so the pages live exactly as long as the control
  // does.
  CountingPage first, second;
  int inits = 0;
};

class TestFrame final : public CTabbedMiniFrameWnd {
 public:
  TestFrame() : CTabbedMiniFrameWnd(std::make_unique<TwoPageTabs>()) {}
  // The cast holds because the constructor passes in a TwoPageTabs. Once the frame is destroyed
  // Tabs() is null and this must not be called.
  TwoPageTabs& Pages() { return *static_cast<TwoPageTabs*>(Tabs()); }
};

TEST(TabbedFrameTest, TheTabControlFillsTheFrameAndItsPagesTheirArea) {
  TestFrame frame;
  ASSERT_TRUE(frame.Create("Tools"));
  TwoPageTabs& tabs = frame.Pages();
  EXPECT_EQ(tabs.inits, 1);
  EXPECT_EQ(tabs.controlId, 999);
  EXPECT_TRUE(tabs.tabsAtBottom);
  EXPECT_FALSE(tabs.takesFocus);
  EXPECT_EQ(tabs.font, kSansSerif9);
  EXPECT_EQ(tabs.Images().imageWidth, 12);
  EXPECT_EQ(tabs.Images().transparent, 0xFF0000u);
  // The frame's client area holds the tab control's first rectangle.
  EXPECT_EQ(frame.rect.Width(), 400);
  EXPECT_EQ(frame.rect.Height(), 400);
  EXPECT_EQ(tabs.rect, (Rect{0, 0, 400, 400}));
  EXPECT_EQ(tabs.PageArea(), (Rect{4, 2, 396, 372}));
  // The page starts at 2 and is 372 high, so it ends at 374, while the page area ends at 372.
  EXPECT_EQ(tabs.first.rect, RectOfSize(4, 2, 392, 372)) << "the resizing rule, 2 pixels past the page area";
  ASSERT_EQ(tabs.Tabs().size(), 2u);
  EXPECT_EQ(tabs.Tabs()[1].text, "Second");
  EXPECT_EQ(tabs.Tabs()[1].image, 1);

  // The last size is the smallest that fits: 8 less 8 and 28 less 28 leave a page of 0 by 0. At
  // 640 x 480 a page is 632 x 452.
  struct Size {
    int width, height;
  } sizes[] = {{400, 400}, {640, 480}, {120, 60}, {8, 28}};
  for (const Size& s : sizes) {
    frame.ResizeClient(s.width, s.height);
    EXPECT_EQ(tabs.rect, (Rect{0, 0, s.width, s.height}));
    // The hidden page is checked too. It must follow each resize, or it would appear at an old
    // size when its tab is chosen.
    for (const Window* page : {static_cast<Window*>(&tabs.first), static_cast<Window*>(&tabs.second)}) {
      EXPECT_EQ(page->rect, RectOfSize(4, 2, s.width - 8, s.height - 28)) << s.width << " x " << s.height;
    }
  }

  // A tab change hides the current page before showing the new one.
  EXPECT_EQ(tabs.CurrentPage(), 0);
  tabs.SelectTab(1);
  EXPECT_FALSE(tabs.first.visible);
  EXPECT_TRUE(tabs.second.visible);
  EXPECT_EQ(tabs.CurrentPage(), 1);
  tabs.SelectTab(5);  // no such tab: nothing changes
  EXPECT_EQ(tabs.CurrentPage(), 1);
  // The tick goes to the current page alone, so the hidden first page hears nothing.
  tabs.IdleTick(250);
  EXPECT_TRUE(tabs.first.idle.empty());
  EXPECT_EQ(tabs.second.idle, std::vector<uint32_t>{250});

  // Closing hides; showing again shows the same pages.
  frame.Show();
  frame.CloseRequest();
  EXPECT_FALSE(frame.visible);
  EXPECT_FALSE(frame.destroyed);
  frame.Show();
  EXPECT_EQ(frame.Tabs(), &tabs);
  EXPECT_EQ(tabs.Page(1), &tabs.second);
  EXPECT_TRUE(tabs.second.visible);

  // The message's name is registered once in the process.
  const size_t registered = RegisteredMessageCount();
  // The count was taken after the first frame had registered its names, so a second frame must
  // find them and add none.
  TestFrame another;
  ASSERT_TRUE(another.Create("More"));
  EXPECT_EQ(RegisteredMessageCount(), registered);

  // Unlike closing, this gives up the tab control. The reference tabs and both its pages must not
  // be used past this line.
  frame.Destroy();
  EXPECT_TRUE(frame.destroyed);
  EXPECT_EQ(frame.Tabs(), nullptr);
}

TEST(TabbedFrameTest, AFrameWhoseTabControlCannotBeMadeFails) {
  // A null tab control is accepted by the constructor; the failure shows at Create, which leaves
  // the frame not created.
  CTabbedMiniFrameWnd frame(nullptr);
  EXPECT_FALSE(frame.Create("None"));
  EXPECT_FALSE(frame.created);
}

class TestTree final : public CTreeTabCtrl {
 public:
  explicit TestTree(int menu) : CTreeTabCtrl(118, menu, ImageList{148, 16}) {}
  void Fill() override { ++fills; }
  void ItemActivated(void* data) override { activated.push_back(data); }
  // True cancels the expansion, so only the item named "locked" refuses to open.
  bool Expand(TreeItem* item) override { return item->text == "locked"; }
  int fills = 0;
  std::vector<void*> activated;
};

// A connected add-in whose workspace's makefile names the package.
class TreeWithWorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scoped);
    application_ = Ide::StandInApplication::Create({});
    Ide::ClassFactory* factory = nullptr;
    // The add-in is made as an IDE would make it, through the module's class factory. The factory
    // is needed for that one call and released straight after.
    ASSERT_EQ(Benchhand::GetClassObject(Benchhand::kClassAddIn, Ide::kIidClassFactory,
                                        reinterpret_cast<void**>(&factory)),
              Ide::kOk);
    ASSERT_EQ(factory->CreateInstance(nullptr, Ide::kIidAddIn, reinterpret_cast<void**>(&addIn_)), Ide::kOk);
    factory->Release();
    bool connected = false;
    ASSERT_EQ(addIn_->OnConnection(application_, true, 41, &connected), Ide::kOk);
    ASSERT_TRUE(connected);
  }
  void TearDown() override {
    // Disconnected while the add-in and the application are both alive; their references are given
    // up only afterwards.
    EXPECT_EQ(addIn_->OnDisconnection(true), Ide::kOk);
    application_->ForgetAddIn();
    addIn_->Release();
    application_->Release();
  }
  // A member, so the directory outlives the test body and is still there while TearDown
  // disconnects from the workspace opened in it.
  testsupport::TempDir dir;
  Ide::StandInApplication* application_ = nullptr;
  Ide::AddIn* addIn_ = nullptr;
};

TEST_F(TreeWithWorkspaceTest, TheRootIsBoldAndFirstWithThePackageAndFoldersShowTheirState) {
  TestTree tree(125);
  Window frame;
  // An offset frame, so that the menu positions checked below show whether its origin is added.
  frame.rect = {100, 50, 500, 450};
  ASSERT_TRUE(tree.Create({10, 20, 210, 320}, &frame));
  EXPECT_EQ(tree.fills, 1);
  EXPECT_EQ(tree.Title(), "Clusters");
  EXPECT_FALSE(tree.visible) << "hidden until shown";

  // Without a workspace the text alone; with the package Widget its name first.
  tree.InsertItem(nullptr, "loose", 3, 3, nullptr);
  EXPECT_EQ(tree.InsertRootItem("Classes", true)->text, "Classes");
  tree.DeleteAllItems();
  // The stream is a temporary and closes at the end of this statement, so the makefile is complete
  // before the workspace opens.
  std::ofstream(dir / "MakeWidget.mak") << "PACKAGE_NAME = Widget\n";
  application_->SetWorkspace(dir.path().string(), "Widget", "Win32 USA Debug");
  ASSERT_TRUE(application_->RaiseWorkspaceOpen());
  ASSERT_EQ(Benchhand::CurrentWorkspace().packageName, "Widget");
  // Inserted ahead of the root on purpose: only then does the root have to move to the front.
  tree.InsertItem(nullptr, "loose", 3, 3, nullptr);
  TreeItem* root = tree.InsertRootItem("Classes", true);
  EXPECT_EQ(root->text, "Widget Classes");
  EXPECT_TRUE(root->bold);
  EXPECT_EQ(tree.Roots().front().get(), root) << "the root comes first";
  // With false the package name is left out, although a workspace is open.
  EXPECT_EQ(tree.InsertRootItem("Plain", false)->text, "Plain");
  tree.DeleteAllItems();

  root = tree.InsertRootItem("Classes", true);
  // The values are not used. The two addresses serve as item data, so an activation can be traced
  // to its item.
  int data[2] = {};
  TreeItem* open = tree.InsertItem(root, "open", 5, 5, &data[0]);
  TreeItem* locked = tree.InsertItem(root, "locked", 5, 5, &data[1]);
  // A child makes "locked" expandable, so its staying closed is due to the refusal and not to
  // having nothing to show.
  tree.InsertItem(locked, "inside", 4, 4, nullptr);
  EXPECT_EQ(tree.ImageOf(*root), 0);
  tree.ToggleExpansion(root);
  EXPECT_EQ(tree.ImageOf(*root), 1);
  tree.ToggleExpansion(locked);
  EXPECT_FALSE(locked->expanded) << "Expand answered true: cancelled";
  // A minus marks an open item and a plus a closed one, the image number stands in brackets, and
  // asterisks mark bold. The child of the closed item is printed as well, since the text covers
  // the whole tree.
  EXPECT_EQ(tree.Render(), "- [1] *Widget Classes*\n  [5] open\n  + [5] locked\n    [4] inside\n");
  tree.ToggleExpansion(root);
  EXPECT_EQ(tree.ImageOf(*root), 0);

  tree.Select(open);
  tree.DoubleClick();
  // Only the selected item's data is passed on, once for the one double click.
  EXPECT_EQ(tree.activated, std::vector<void*>{&data[0]});

  // The menu: loaded once; at the point given, or the tree's corner + (5, 5).
  tree.ContextMenuMessage({300, 200});
  tree.RightButtonDown();
  tree.KeyDown(TestTree::kF10, true);
  // Without the second argument F10 opens no menu, so four calls leave three menus.
  tree.KeyDown(TestTree::kF10, false);
  ASSERT_EQ(tree.MenusShown().size(), 3u);
  EXPECT_EQ(tree.MenuLoads(), 1);
  EXPECT_EQ(tree.MenusShown()[0].at, (Point{300, 200}));
  // The frame's corner (100, 50), the tree's place in it (10, 20) and the offset (5, 5) add up to
  // (115, 75).
  EXPECT_EQ(tree.MenusShown()[1].at, (Point{115, 75}));
  EXPECT_EQ(tree.MenusShown()[2].at, (Point{115, 75}));
  ASSERT_EQ(tree.MenusShown()[0].items.size(), 3u);
  EXPECT_EQ(tree.MenusShown()[0].items[0].text, "&Tree Tips");
  EXPECT_TRUE(tree.MenusShown()[0].items[0].disabled);
  EXPECT_EQ(tree.MenusShown()[0].items[2].command, 32773);

  // Menu number 0 stands for no menu, so the click passes without a load or a position.
  TestTree noMenu(0);
  noMenu.RightButtonDown();
  EXPECT_TRUE(noMenu.MenusShown().empty());
}

TEST(SplitTreeTest, TheTreeTakesAThirdAndTheListTheRest) {
  Window page, tree, list;
  CSplitTreeCtrl split;
  // A splitter with a missing pane is refused. The same object can still be created properly
  // afterwards.
  EXPECT_FALSE(split.Create({0, 0, 300, 200}, &page, &tree, nullptr));
  ASSERT_TRUE(split.Create({4, 2, 304, 202}, &page, &tree, &list));
  // A third of the width given: 304 less 4 is 300, and a third of that is 100.
  EXPECT_EQ(split.IdealColumnWidth(), 100);
  EXPECT_EQ(split.controlId, 0xE900);
  EXPECT_EQ(tree.controlId, 0xE900);
  EXPECT_EQ(list.controlId, 0xE901);
  EXPECT_EQ(split.rect, (Rect{4, 2, 304, 202}));
  EXPECT_EQ(tree.rect, (Rect{0, 0, 100, 200}));
  // The panes are placed relative to the splitter, not the page. The list starts at 106, leaving 6
  // pixels for the bar beside the 100 wide tree.
  EXPECT_EQ(list.rect, (Rect{106, 0, 300, 200}));
  split.MoveTo({0, 0, 500, 100});
  // The third is worked out at creation only. At a width of 500 the tree keeps its 100 pixels and
  // the list takes the gain.
  EXPECT_EQ(tree.rect, (Rect{0, 0, 100, 100}));
  EXPECT_EQ(list.rect, (Rect{106, 0, 500, 100}));
}

// The on-demand list over scripted producers.
struct Log {
  // Producers add lines from their own threads while the test adds and reads on its own.
  std::mutex mutex;
  std::vector<std::string> lines;
  void Add(const std::string& line) {
    std::lock_guard guard(mutex);
    lines.push_back(line);
  }
  std::vector<std::string> Lines() {
    std::lock_guard guard(mutex);
    return lines;
  }
};

class NumberList final : public CDataOnDemandListCtrl {
 public:
  explicit NumberList(Log& log) : log_(log) {
    InsertColumn("Row");
    InsertColumn("Twice");
  }
  // The producer has to stop here, while rows_ and this class's overrides still exist. In the base
  // destructor both would already be gone.
  ~NumberList() override { StopFill(); }
  static void AddRow(CDataOnDemandListCtrl* list, const void* record) {
    auto* self = static_cast<NumberList*>(list);
    // The push is handed over as a function, so the list decides whether it runs. That is how it
    // can turn away rows from a producer it has given up.
    self->AppendRow([&] { self->rows_.push_back(*static_cast<const int*>(record)); });
  }

 protected:
  void ClearRows() override {
    // Logged so that a test can see whether the old producer had stopped before its rows were
    // cleared.
    log_.Add("clear rows");
    rows_.clear();
  }
  int RowCount() const override { return int(rows_.size()) - 1; }
  std::string FormatCell(int row, int column) const override {
    // Column 0 is the number itself and any other column twice it, so row 5 reads "5" and "10".
    return std::to_string(column ? 2 * rows_[size_t(row)] : rows_[size_t(row)]);
  }

 private:
  Log& log_;
  std::vector<int> rows_;
};

// A producer following the contract: rows 0, 1, ... up to `total`, a wait
// for demand after each batch. It may stall once `stallAt` rows are made
// (after its wait said go on), ignore a stop, or produce nothing at all.
struct Script {
  int total = 0;
  // The count of made rows is never negative, so the default never stalls.
  int stallAt = -1;
  bool ignoreStop = false;
  bool nothing = false;
  Log* log = nullptr;
  // These are written on the producer's thread and read by the test, hence the atomics.
  std::atomic<int> made{0};
  std::atomic<int> calls{0};
  std::atomic<bool> stalled{false};
  std::atomic<bool> returned{false};
  std::mutex mutex;
  std::condition_variable cv;
  bool released = false;

  void WaitReleased() {
    std::unique_lock lock(mutex);
    // The condition is checked before sleeping, so a release that comes first is not lost. It is
    // never reset, so later waits pass at once.
    cv.wait(lock, [&] { return released; });
  }
  void Release() {
    std::lock_guard guard(mutex);
    released = true;
    cv.notify_all();
  }
  // True means the rows are complete; false means it was stopped or had nothing to give. After
  // true the list counts the fill as finished, while false from an unstopped producer leads to
  // another call.
  static bool Produce(const Benchhand::ListProducer& p, void* context) {
    auto& s = *static_cast<Script*>(context);
    ++s.calls;
    if (s.nothing) return false;
    while (s.made < s.total) {
      const int row = s.made;
      // The address is that of a local variable, so addRow must take its copy before it returns.
      // AddRow does, by pushing the int.
      p.addRow(p.context, &row);
      ++s.made;
      // Waits after a full batch, but not after the last row. With batches of 120 and a total of
      // 300 it waits at 120 and 240, then runs to the end.
      if (s.made % int(p.batchSize) == 0 && s.made < s.total) {
        if (!p.waitForDemand(p.demandContext)) {
          s.log->Add("producer stopped");
          // Holds the thread past the list's patience. Once released it returns false like any
          // stopped producer and makes no further rows.
          if (s.ignoreStop) s.WaitReleased();
          s.returned = true;
          return false;
        }
        // Reached only when the wait said go on, so stalled also proves that the list asked for
        // rows beyond this count.
        if (s.made == s.stallAt) {
          s.stalled = true;
          s.WaitReleased();
        }
      }
    }
    s.returned = true;
    return true;
  }
};

template <typename Done>
bool Eventually(Done done) {
  for (int i = 0; i < 3000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

class OnDemandListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes the list's waits five times shorter. TearDown puts the divisor back, since it is
    // shared by all lists in the process.
    SetListTimeDivisor(5);
    // The platform's event record is shared as well, and the tests compare it exactly.
    TheHeadlessPlatform().Clear();
  }
  void TearDown() override { SetListTimeDivisor(1); }
  Log log;
};

TEST_F(OnDemandListTest, ColumnsAreEightPixelsACharacterOfTheirTitle) {
  NumberList list(log);
  ASSERT_EQ(list.Columns().size(), 2u);
  // "Row" has three characters, giving 24 pixels, and "Twice" five, giving 40.
  EXPECT_EQ(list.Columns()[0].width, 24);
  EXPECT_EQ(list.Columns()[1].width, 40);
  EXPECT_EQ(list.ItemCount(), 0);
  EXPECT_EQ(list.CellText(0, 0), "") << "no producer: nothing to ask";
}

TEST_F(OnDemandListTest, AFillOfNoRowsEndsEmpty) {
  NumberList list(log);
  Script script;
  script.log = &log;
  list.StartFill(Script::Produce, NumberList::AddRow, &script);
  ASSERT_TRUE(list.WaitUntilIdle(10000));
  EXPECT_TRUE(list.Finished());
  EXPECT_EQ(list.ItemCount(), 0);
  EXPECT_EQ(list.CellText(0, 0), "");
  // A producer that returns true without a row is finished, not unable, so it is not called again.
  EXPECT_EQ(script.calls, 1);
  EXPECT_EQ(TheHeadlessPlatform().Events(), (std::vector<std::string>{"wait cursor on", "wait cursor off"}));
}

TEST_F(OnDemandListTest, RowsAreProducedOnlyAsFarAsTheListAsksAndALateRowStaysEmpty) {
  NumberList list(log);
  Script script;
  script.total = 100000;
  script.stallAt = 240;
  script.log = &log;
  list.StartFill(Script::Produce, NumberList::AddRow, &script);
  ASSERT_TRUE(Eventually([&] { return list.RowsAdded() == 120; }));
  EXPECT_EQ(list.ItemCount(), 12000) << "provisional while producing";
  EXPECT_TRUE(list.Producing());
  EXPECT_EQ(list.CellText(5, 1), "10");
  // Row 5 was already there, so the cell was read without waiting.
  EXPECT_EQ(list.RowWaits(), 0u);
  EXPECT_EQ(script.made, 120) << "the producer waits for demand";

  // Row 130 is in the next batch: it comes within the three waits (the
  // first, on any machine that makes 120 rows in a fifth of a second).
  EXPECT_EQ(list.CellText(130, 0), "130");
  const uint32_t waits = list.RowWaits();
  EXPECT_GE(waits, 1u);
  EXPECT_LE(waits, 3u);
  EXPECT_EQ(list.RowsAdded(), 240u);

  // Row 5000 with 240 rows made: more is wanted, the producer (stalled
  // after its wait said go on) makes none, three waits, the cell stays empty.
  TheHeadlessPlatform().Clear();
  EXPECT_EQ(list.CellText(5000, 0), "");
  EXPECT_TRUE(script.stalled) << "the list asked for more";
  // Exactly three more waits and then the cell is given up as empty, so a slow producer cannot
  // hold the caller for long.
  EXPECT_EQ(list.RowWaits(), waits + 3);
  EXPECT_EQ(TheHeadlessPlatform().Events(), (std::vector<std::string>{"wait cursor on", "wait cursor off"}));
  EXPECT_EQ(list.ItemCount(), 12000);
  // The last two rows of the second batch, 238 and 239, show that the failed request left the
  // existing rows alone.
  EXPECT_EQ(list.Render(238, 2), "238|476\n239|478\n");
  script.Release();
  // Scrolling there later asks again.
  EXPECT_EQ(list.CellText(360, 0), "360");
}

TEST_F(OnDemandListTest, AClusterOfThreeHundredEndsWithExactlyItsRows) {
  NumberList list(log);
  Script script;
  script.total = 300;
  script.log = &log;
  list.StartFill(Script::Produce, NumberList::AddRow, &script);
  ASSERT_TRUE(Eventually([&] { return list.RowsAdded() == 120; }));
  EXPECT_EQ(list.ItemCount(), 12000);
  EXPECT_EQ(list.CellText(11999, 0), "") << "beyond the last row";
  // One request may give up before the producer is done, so the same cell is asked for again until
  // the fill finishes, at most 100 times.
  for (int i = 0; i < 100 && !list.Finished(); ++i) list.CellText(11999, 0);
  ASSERT_TRUE(list.WaitUntilIdle(10000));
  // The provisional 12000 gives way to the true count once the producer returns, so row 299 is the
  // last and 300 is empty.
  EXPECT_EQ(list.ItemCount(), 300);
  EXPECT_EQ(list.CellText(299, 0), "299");
  EXPECT_EQ(list.CellText(300, 0), "");
}

TEST_F(OnDemandListTest, ANewFillStopsTheWaitingProducerBeforeTheRowsAreCleared) {
  SetListTimeDivisor(1);  // the full 500 ms for the old producer to end
  NumberList list(log);
  Script first;
  first.total = 1000;
  first.log = &log;
  list.StartFill(Script::Produce, NumberList::AddRow, &first);
  ASSERT_TRUE(Eventually([&] { return list.RowsAdded() == 120; }));
  Script second;
  second.total = 3;
  second.log = &log;
  list.StartFill(Script::Produce, NumberList::AddRow, &second);
  // StartFill returns only after the old producer has ended, so no waiting is needed before this
  // check.
  EXPECT_TRUE(first.returned);
  // The first clearing belongs to the first fill. The stop must come before the second, or the old
  // producer could add rows to the new list.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"clear rows", "producer stopped", "clear rows"}));
  ASSERT_TRUE(list.WaitUntilIdle(10000));
  EXPECT_EQ(list.ItemCount(), 3);
  // Ten rows are asked for and three come back; the text ends with the last row.
  EXPECT_EQ(list.Render(0, 10), "0|0\n1|2\n2|4\n");
  EXPECT_EQ(list.ProducersAbandoned(), 0u);
}

TEST_F(OnDemandListTest, AProducerIgnoringTheStopIsLeftAndItsRowsTurnedAway) {
  NumberList list(log);
  Script stubborn;
  stubborn.total = 1000;
  stubborn.ignoreStop = true;
  stubborn.log = &log;
  list.StartFill(Script::Produce, NumberList::AddRow, &stubborn);
  ASSERT_TRUE(Eventually([&] { return list.RowsAdded() == 120; }));
  Script next;
  next.total = 2;
  next.log = &log;
  // The old producer is given 500 ms divided by 5, so about 100 ms, and is then left running while
  // the new fill starts.
  list.StartFill(Script::Produce, NumberList::AddRow, &next);
  EXPECT_EQ(list.ProducersAbandoned(), 1u);
  ASSERT_TRUE(list.WaitUntilIdle(10000));
  EXPECT_EQ(list.ItemCount(), 2);
  // The old producer, set free, goes on; none of its rows reach the list.
  stubborn.Release();
  ASSERT_TRUE(Eventually([&] { return stubborn.returned.load(); }));
  // Still the two rows of the new fill after the old thread has ended.
  EXPECT_EQ(list.RowsAdded(), 2u);
  EXPECT_EQ(list.Render(0, 5), "0|0\n1|2\n");
}

TEST_F(OnDemandListTest, AProducerThatCannotProduceIsCalledAgainAfterAPauseUntilTheFillStops) {
  SetListTimeDivisor(1);
  NumberList list(log);
  Script idle;
  idle.nothing = true;
  idle.log = &log;
  const auto start = std::chrono::steady_clock::now();
  list.StartFill(Script::Produce, NumberList::AddRow, &idle);
  // A second call shows that returning false without a stop is taken as "not yet" and tried again.
  ASSERT_TRUE(Eventually([&] { return idle.calls >= 2; }));
  Script next;
  next.log = &log;
  list.StartFill(Script::Produce, NumberList::AddRow, &next);
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // Read after StartFill has stopped the old fill, so the number should no longer grow.
  const int calls = idle.calls;
  // The first call is immediate and each later one needs a pause before it. After 250 ms that
  // allows at most 1 + 2 = 3 calls.
  EXPECT_LE(calls, 1 + int(elapsed / 100)) << "at least 100 ms between calls";
  EXPECT_EQ(list.ProducersAbandoned(), 0u) << "the pause ends at the stop";
  // Longer than the 100 ms pause, so a producer still being retried would be called again within
  // it.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(idle.calls, calls) << "no call after the fill stopped";
  EXPECT_FALSE(list.Producing());
}

}  // namespace
