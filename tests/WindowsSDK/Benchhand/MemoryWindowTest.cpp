// The "Memory" window over a running headless simulator: the cluster tree
// as the debug target lists the clusters, a refill only when the window
// was hidden, the details list filled on demand through the listing with
// the rows of the library's listing, its columns, and the row double click
// that asks for a Dump Object window; without a target the root alone.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "WindowsSDK/Benchhand/DebugTarget.h"
#include "WindowsSDK/Benchhand/ToolWindows/CMemoryFrame.h"
#include "WindowsSDK/Benchhand/ToolWindows/DumpWindowRequests.h"
#include "LiveSimulatorFixture.h"

namespace {

using namespace Benchhand::ToolWindows;
using benchhandtest::Eventually;

// Set during static initialization, so the process has its scope before main runs; the first test
// asserts the result.
const bool scoped = benchhandtest::ScopeThisProcess();

// Runs with or without a simulator: a test that needs one calls StartAttached, the others drive
// the window or a bare list with producers of their own. The window and the kept dump requests
// outlive a test body, so TearDown clears both.
class MemoryWindowTest : public benchhandtest::LiveSimulatorTest {
 protected:
  void TearDown() override {
    // The window goes before the base class shuts the add-in down, while the services behind its
    // trees and lists are still up.
    DestroyMemoryWindow();
    ClearKeptDumpWindowRequests();
    LiveSimulatorTest::TearDown();
  }
};

// Reads a cluster's rows straight from the library, without a list control, as the expected
// contents for the window's list. It runs on the calling thread and returns when the listing is
// complete.
std::vector<Benchhand::ClusterDetailRow> AllRowsOf(uint32_t cluster) {
  std::vector<Benchhand::ClusterDetailRow> rows;
  // The members are the row callback and its context, then the demand callback and its context,
  // then the batch size. The demand callback answers true at once, so the listing never pauses
  // between batches.
  const Benchhand::ListProducer everything{
      [](void* context, const void* row) {
        // The row is copied, since the pointer is only relied on during the callback.
        static_cast<std::vector<Benchhand::ClusterDetailRow>*>(context)->push_back(
            *static_cast<const Benchhand::ClusterDetailRow*>(row));
      },
      &rows, [](void*) { return true; }, nullptr, 1000000};
  // An EXPECT, because a gtest ASSERT returns without a value and can't be used in a function that
  // returns one.
  EXPECT_TRUE(Benchhand::FillClusterDetails(everything, cluster));
  return rows;
}

TEST_F(MemoryWindowTest, WithoutATargetTheTreeHasOnlyItsRoot) {
  ASSERT_TRUE(scoped);
  CMemoryFrame* frame = ShowMemoryWindow();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->text, "Memory");
  // A window of 400 x 400: (800 - 400) / 2 = 200 from the left and (600 - 400) / 2 = 100 from the
  // top, which puts the right and bottom edges at 600 and 500.
  EXPECT_EQ(frame->rect, (Rect{200, 100, 600, 500})) << "centred on the 800 x 600 screen";
  MemoryViewer& viewer = frame->Viewer();
  ASSERT_EQ(viewer.Tabs().size(), 2u);
  EXPECT_EQ(viewer.Tabs()[0].text, "ClusterView");
  EXPECT_EQ(viewer.Tabs()[1].text, "HeapView");
  EXPECT_TRUE(viewer.Clusters().visible);
  EXPECT_FALSE(viewer.Heaps().visible);
  EXPECT_EQ(viewer.Heaps().Tree().Render(), "+ [0] *heaps*\n");
  EXPECT_EQ(viewer.Images().bitmap, 138);
  EXPECT_EQ(viewer.SlotCount(), 2u);
  CClusterTreeCtrl& tree = viewer.Clusters().Tree();
  EXPECT_EQ(tree.Title(), "Clusters");
  // In the rendered tree the number in brackets is the item's image and the asterisks mark bold
  // text.
  EXPECT_EQ(tree.Render(), "+ [0] *clusters*\n");
  EXPECT_TRUE(tree.Entries().empty());
}

// A producer that makes one batch of rows and then never another.
struct OneBatch {
  // Atomic because the test sets it while Produce is still looping on the list's producing thread.
  std::atomic<bool> stop{false};
  static bool Produce(const Benchhand::ListProducer& p, void* context) {
    auto* self = static_cast<OneBatch*>(context);
    for (uint32_t i = 0; i < p.batchSize; ++i) {
      Benchhand::ClusterDetailRow row;
      // References lie 8 apart, so each row can be told by its own: row 0 has 0x01000200, row 1
      // has 0x01000208.
      row.reference = 0x01000200 + 8 * i;
      row.className = "Thing";
      p.addRow(p.context, &row);
    }
    // Whatever the answer to the demand, no second batch follows; the loop below keeps the fill
    // unfinished until the test sets stop.
    p.waitForDemand(p.demandContext);
    while (!self->stop) Host::SleepMilliseconds(5);
    return false;
  }
};

TEST_F(MemoryWindowTest, ARowWhoseReferenceHasNotComeOpensNothing) {
  SetListTimeDivisor(10);
  OneBatch producer;  // outlives the list, whose end stops its producer
  CClusterDetailsList list;
  ASSERT_TRUE(list.Create({0, 0, 300, 400}, nullptr));
  list.StartFill(OneBatch::Produce, CClusterDetailsList::AddRow, &producer);
  // One batch is 120 rows, so rows 0 to 119 are there and every later one is still to come.
  ASSERT_TRUE(Eventually([&] { return list.RowsAdded() == 120; }));
  // The click lands one pixel below the header, on the top row, so setting topRow chooses the row
  // that is hit.
  list.topRow = 200;
  list.DoubleClick({10, kListHeaderHeight + 1}, false, false);
  EXPECT_TRUE(KeptDumpWindowRequests().empty()) << "row 200 never came";
  list.topRow = 119;
  list.DoubleClick({10, kListHeaderHeight + 1}, false, false);
  // The last row that came: 8 * 119 is 952, or 0x3B8, which makes the reference 0x010005B8.
  EXPECT_EQ(KeptDumpWindowRequests(), std::vector<std::string>{"0x" + HexWord(0x01000200 + 8 * 119)});
  // Lets Produce return; until then the list's fill can't end.
  producer.stop = true;
  SetListTimeDivisor(1);
}

TEST_F(MemoryWindowTest, ABlockWithoutALocatorHasAnEmptyReferenceAndOpensNothing) {
  CHeapDetailsList list;
  ASSERT_TRUE(list.Create({0, 0, 300, 400}, nullptr));
  list.StartFill(
      [](const Benchhand::ListProducer& p, void*) {
        // The reference is left unset here, and that is what the list shows as an empty first
        // cell.
        Benchhand::HeapBlockRow fixed;
        fixed.address = 0x40001000;
        fixed.className = "Block";
        fixed.length = "64";
        // Differs from the first block only in its reference and elements, so these alone decide
        // what the double click does.
        Benchhand::HeapBlockRow movable = fixed;
        movable.reference = 0x01000208;
        movable.elements = "[8 b]";
        p.addRow(p.context, &fixed);
        p.addRow(p.context, &movable);
        return true;
      },
      CHeapDetailsList::AddRow, nullptr);
  ASSERT_TRUE(list.WaitUntilIdle(10000));
  EXPECT_EQ(list.Render(0, 5), "|40001000|Block|||64\n01000208|40001000|Block|[8 b]||64\n");
  list.DoubleClick({10, kListHeaderHeight + 1}, false, false);
  EXPECT_TRUE(KeptDumpWindowRequests().empty());
  // One row height further down, this hits the second row, whose reference is set.
  list.DoubleClick({10, kListHeaderHeight + kListRowHeight + 1}, false, false);
  EXPECT_EQ(KeptDumpWindowRequests(), std::vector<std::string>{"0x01000208"});
}

TEST_F(MemoryWindowTest, TheClustersOfTheRunningSimulatorAndTheirObjectsOnDemand) {
  StartAttached();
  std::vector<std::string> names;
  ASSERT_TRUE(Benchhand::ListClustersInto(
      [](void* context, const Benchhand::ClusterEntry& entry) {
        static_cast<std::vector<std::string>*>(context)->push_back(entry.name);
      },
      &names));
  // With no clusters the comparison with the tree below would prove nothing.
  ASSERT_FALSE(names.empty());

  CMemoryFrame* frame = ShowMemoryWindow();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->visible);
  CClusterTreeCtrl& tree = frame->Viewer().Clusters().Tree();
  CClusterDetailsList& list = frame->Viewer().Clusters().List();
  ASSERT_EQ(tree.Roots().size(), 1u);
  const TreeItem& root = *tree.Roots()[0];
  EXPECT_EQ(root.text, "clusters");
  EXPECT_TRUE(root.bold);
  ASSERT_EQ(root.children.size(), names.size());
  std::string expected = "+ [0] *clusters*\n";
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(root.children[i]->text, names[i]);
    expected += "  [5] " + names[i] + "\n";
  }
  EXPECT_EQ(tree.Render(), expected);
  // Later checks count from here, so they don't depend on how many fills the first showing took.
  const int fills = tree.fills;
  // Shown again while visible: raised only, no refill.
  EXPECT_EQ(ShowMemoryWindow(), frame);
  EXPECT_EQ(tree.fills, fills);
  EXPECT_EQ(frame->raised, 2);
  // Hidden, then shown: refilled.
  frame->CloseRequest();
  ShowMemoryWindow();
  EXPECT_EQ(tree.fills, fills + 1);
  tree.MenuCommand(CClusterTreeCtrl::kRefreshCommand);
  EXPECT_EQ(tree.fills, fills + 2);

  // The columns, 8 pixels a character of their titles.
  const char* titles[] = {"Reference", "Address", "Class", "Length", "Generation", "Flags"};
  ASSERT_EQ(list.Columns().size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(list.Columns()[i].title, titles[i]);
    // For example, "Reference" has 9 characters and gets 72 pixels.
    EXPECT_EQ(list.Columns()[i].width, int(8 * std::string(titles[i]).size()));
  }

  // The system cluster's objects: the root does nothing; the cluster fills
  // the list with the library's rows, as far as it is read.
  const TreeItem* system = nullptr;
  PeerglassUint32 systemCluster = 0;
  // The system cluster is found by its reference, which each tree item keeps in its Entry, and not
  // by its displayed name.
  ASSERT_TRUE(Benchhand::EvaluateToReference("systemCluster", &systemCluster));
  for (const auto& child : tree.Roots()[0]->children)
    if (static_cast<CClusterTreeCtrl::Entry*>(child->data)->reference == systemCluster) system = child.get();
  ASSERT_NE(system, nullptr) << "the system cluster is listed";
  const std::vector<Benchhand::ClusterDetailRow> rows = AllRowsOf(systemCluster);
  // More than two batches of 120, so the list has to ask for a third before it is complete.
  ASSERT_GT(rows.size(), 240u) << "enough objects for batches on demand";

  tree.Select(const_cast<TreeItem*>(tree.Roots()[0].get()));
  tree.DoubleClick();
  EXPECT_FALSE(list.Producing()) << "the root starts no fill";
  tree.Select(const_cast<TreeItem*>(system));
  tree.DoubleClick();
  EXPECT_EQ(list.CellText(0, 2), rows[0].className);
  if (rows.size() > 120) {
    // The real count isn't known until the producer ends, so the list shows a fixed 12000 rows; it
    // drops to the real number once idle.
    EXPECT_EQ(list.ItemCount(), 12000) << "provisional while producing";
  }
  // Scrolled down a page of rows at a time until the producer completes.
  for (int row = 0; row < 12000 && !list.Finished(); row += 20) list.CellText(row, 0);
  ASSERT_TRUE(list.WaitUntilIdle(60000));
  ASSERT_EQ(list.ItemCount(), int(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string line = HexWord(rows[i].reference) + "|" + HexWord(rows[i].address) + "|" + rows[i].className +
                             "|" + rows[i].length + "|" + rows[i].generation + "|" + rows[i].flags + "\n";
    ASSERT_EQ(list.Render(int(i), 1), line) << i;
  }

  // A row's double click: "0x" and its reference; not with Ctrl or Shift,
  // nor on the header or below the rows.
  const int y = kListHeaderHeight + 2 * kListRowHeight + 3;
  // The y above lies 3 pixels into the third row, hence rows[2] in the expected request. The last
  // click is one pixel below the final row.
  struct Click {
    Point at;
    bool shift, ctrl;
    bool opens;
  } clicks[] = {
      {{10, y}, false, false, true},  {{10, y}, false, true, false}, {{10, y}, true, false, false},
      {{10, 5}, false, false, false}, {{10, kListHeaderHeight + kListRowHeight * int(rows.size()) + 1}, false, false, false},
  };
  for (const Click& c : clicks) {
    // Emptied for each click, so a request kept from the one before can't satisfy the check.
    ClearKeptDumpWindowRequests();
    list.DoubleClick(c.at, c.shift, c.ctrl);
    EXPECT_EQ(KeptDumpWindowRequests(),
              c.opens ? std::vector<std::string>{"0x" + HexWord(rows[2].reference)} : std::vector<std::string>{})
        << c.at.y << c.shift << c.ctrl;
  }

  // The heap page, tab 1: the main heap's subheaps by start address and
  // its non-relocatable blocks, these hidden and shown again by the menu.
  std::vector<Benchhand::SubheapEntry> subheaps;
  ASSERT_TRUE(Benchhand::ListSubheaps(
      [](void* context, const Benchhand::SubheapEntry& entry) {
        static_cast<std::vector<Benchhand::SubheapEntry>*>(context)->push_back(entry);
      },
      &subheaps, 0));
  MemoryViewer& viewer = frame->Viewer();
  viewer.SelectTab(1);
  EXPECT_TRUE(viewer.Heaps().visible);
  EXPECT_FALSE(viewer.Clusters().visible);
  CHeapTreeCtrl& heaps = viewer.Heaps().Tree();
  // Both renderings are built in one pass: the first takes every entry, the second leaves out the
  // non-relocatable blocks. Blocks are leaves with image 4, subheaps can be expanded and have
  // image 5.
  std::string shownHeaps = "+ [0] *heaps*\n", withoutBlocks = shownHeaps;
  const TreeItem* subheapItem = nullptr;
  for (const auto& entry : subheaps) {
    const std::string line = (entry.nonRelocatable ? "  [4] " : "  + [5] ") + HexWord(entry.start) + "\n";
    shownHeaps += line;
    if (!entry.nonRelocatable) withoutBlocks += line;
  }
  EXPECT_EQ(heaps.Render(), shownHeaps);
  // The command is a toggle: the first call hides the blocks, the second brings back the same
  // tree.
  heaps.MenuCommand(CHeapTreeCtrl::kShowNonRelocatableCommand);
  EXPECT_EQ(heaps.Render(), withoutBlocks);
  heaps.MenuCommand(CHeapTreeCtrl::kShowNonRelocatableCommand);
  EXPECT_EQ(heaps.Render(), shownHeaps);
  for (const auto& child : heaps.Roots()[0]->children)
    if (child->image == 5 && !subheapItem) subheapItem = child.get();
  ASSERT_NE(subheapItem, nullptr);
  heaps.Select(const_cast<TreeItem*>(subheapItem));
  heaps.DoubleClick();
  CHeapDetailsList& blocks = viewer.Heaps().List();
  ASSERT_EQ(blocks.Columns().size(), 6u);
  // The fourth column tells the two lists apart: here it is "Elements", in the cluster list
  // "Length".
  EXPECT_EQ(blocks.Columns()[3].title, "Elements");
  for (int row = 0; row < 12000 && !blocks.Finished(); row += 20) blocks.CellText(row, 0);
  ASSERT_TRUE(blocks.WaitUntilIdle(60000));
  EXPECT_GT(blocks.ItemCount(), 0);

  // The simulator gone: a refresh leaves the root alone.
  KillSimulator();
  // The window is still visible, so showing it again would only raise it; the refresh forces the
  // refill.
  RefreshMemoryWindow();
  EXPECT_TRUE(tree.Roots()[0]->children.empty());
}

}  // namespace
