// A list view of 30 names on a card in the running Tavelsim, end to end:
// the card of a stack scene gone to holds the view, and the window's mouse
// (pen, input queue, user actor, hit test, tool, Touch) taps its fourth row,
// which becomes the selection and is redrawn inverted, then its bottom
// arrow, which pages the list on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "HeadlessTavelsim.h"
#include "Platform/Host/HostWindow.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/Cards/StackScene.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/ListView.h"
#include "ViewSystem/ViewFramework/HasBuiltInScrollArrows.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "GridView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

namespace fs = std::filesystem;
using namespace headless_tavelsim;
using namespace grid_view_flags;

// Box and Dot coordinates here are in 1/256 of a pixel: Px(20) is 5120, and dividing by 256 gives
// the pixel 20 back. Window messages and pixel indexes are in whole pixels.
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

Pixels Window() { return headless_tavelsim::WindowPixels(MainWindow()); }

// Filled in by the callback while Tavelsim runs and read by the test once RunTavelsim has
// returned. It is a global because the callback takes no arguments. The boxes and the arrow stay
// in 1/256 pixel units.
struct Seen {
  Pixels drawn, selected, paged;
  Box content{}, row3{}, row4{};
  Dot arrow{};
  bool onCard = false, cardShown = false;
  uint32_t selectedRow = 0, firstAfterArrow = 0, lastWhole = 0;
};
Seen gSeen;
// Kept outside the callback's blocks, since the view is made in one SimulatorEntry and asked again
// in later ones.
RAMReference gView;

RAMReference Text(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }

// A tap of the window's mouse at a screen point: the screen's row r is the
// window's r + 1.
void Tap(Dot at) {
  const int32_t x = at.h / 256, y = at.v / 256 + 1;
  // The release is queued first and the press then delivered by a direct call, so the release is
  // already waiting if handling the press looks for it.
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, x, y, 0});
  WindowButtonDown(x, y, Host::kLeftButtonFlag);
  HandleInputs();
}

// Each block that works on objects holds a SimulatorEntry, which ends before HandleInputs, Tap or
// Window is called. Keep that split when adding steps. The geometry is measured before the first
// tap, as the taps aim at it.
void PutTheListOnACardAndTapIt() {
  RAMReference card;
  {
    SimulatorEntry entry(true);
    // No containing view: the scene and the card are both made with 0 here, while the list view
    // below names the card as its container.
    const NewViewableParameters none{0, {0, 0}};
    const RAMReference scene = Object_NewTransient(kStackSceneClass, HostWord(&none));
    ObjectMethod(scene.Value(), operation_SetName, Arguments(Text(u"Names").Value()));
    const RAMReference stack = Object_NewTransient(kStackOfCardsClass, 0);
    card = Object_NewTransient(kCardClass, HostWord(&none));
    // A new view is black; the card is white paper.
    WriteWordField(card, _Viewable_color_fixedOffset_, 0xFF000000u);
    ObjectMethod(stack.Value(), operation_AddLast, Arguments(card.Value()));
    // The stack and the scene are linked in both directions, here and in the next call, before the
    // scene is gone to.
    StackOfCards_SetStackScene(stack, scene);
    ObjectMethod(scene.Value(), operation_SetStack, Arguments(stack.Value()));
    ObjectMethod(scene.Value(), operation_GoTo);
    // New views are black and empty: the scene and its card are white,
    // the card as large as the scene.
    WriteWordField(scene, _Viewable_color_fixedOffset_, 0xFF000000u);
    Box sceneBox{};
    Viewable_ContentBox(scene, &sceneBox);
    ObjectMethod(card.Value(), operation_SetContentBox, Arguments(HostWord(&sceneBox)));
    // The colours were stored straight into their fields, so the redraw is asked for explicitly.
    ObjectMethod(scene.Value(), operation_DirtyContent);
  }
  HandleInputs();
  {
    SimulatorEntry entry(true);
    gSeen.cardShown = Viewable_OnScreen(card);
    const RAMReference names = ObjectList_NewList();
    // Thirty distinct names: i = 1 to 26 give "Name A" to "Name Z", and i = 27 wraps round to
    // "Name A2", ending with "Name D2" at 30.
    for (int i = 1; i <= 30; ++i)
      ObjectMethod(names.Value(), operation_AddTo,
                   Arguments(Text(u"Name " + std::u16string(1, char16_t(u'A' + (i - 1) % 26)) + (i > 26 ? u"2" : u""))
                                 .Value()));
    const NewViewableParameters at{card.Value(), {0, 0}};
    gView = Object_NewTransient(kListViewClass, HostWord(&at));
    Viewable_SetContentSize(gView, {Px(200), Px(100)});
    Box content{}, cardContent{};
    Viewable_ContentBox(gView, &content);
    Viewable_ContentBox(card, &cardContent);
    // The distance from where the view now lies to 20 pixels right of and 30 below the card's top
    // left corner. It is measured after the resize, so it holds wherever creation and resizing put
    // the view.
    Dot delta{cardContent.left + Px(20) - content.left, cardContent.top + Px(30) - content.top};
    ObjectMethod(gView.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
    // This replaces the whole flags word, so a flag not named here ends up clear.
    WriteWordField(gView, _GridView_flags_fixedOffset_, kSelectMode | kListViewArrow);
    WriteWordField(gView, _Viewable_color_fixedOffset_, 0xFF000000u);
    ObjectMethod(gView.Value(), operation_SetColumnCount, Arguments(1u));
    ObjectMethod(gView.Value(), operation_SetColumnKey, Arguments(1u, kSearchNameOperation.Value()));
    ObjectMethod(gView.Value(), operation_SetList, Arguments(names.Value()));
    ObjectMethod(gView.Value(), operation_SetVisible, Arguments(1u));
    ObjectMethod(gView.Value(), operation_DirtyShow);
    // Both sides go through Object_DirectID, so the comparison is of the objects' direct IDs and
    // not of the references as they were handed out.
    gSeen.onCard = Object_DirectID(RAMReference(uint32_t(ObjectMethod(gView.Value(), operation_EnclosingCard)))) ==
                   Object_DirectID(card);
    Viewable_ContentBox(gView, &gSeen.content);
    // Rows count from 1, so 4 is the fourth row; row 3 is its unselected neighbour for comparison.
    GridView_RowBounds(gView, 3, &gSeen.row3, true);
    GridView_RowBounds(gView, 4, &gSeen.row4, true);
    Dot first{};
    // Only the second position, the bottom arrow's, is kept.
    HasBuiltInScrollArrows_ScrollArrowPositions(gView, &first, &gSeen.arrow);
  }
  HandleInputs();
  gSeen.drawn = Window();
  Tap({gSeen.row4.left + Px(30), (gSeen.row4.top + gSeen.row4.bottom) / 2});
  {
    SimulatorEntry entry(true);
    gSeen.selectedRow = uint32_t(ObjectMethod(gView.Value(), operation_SelectedRow));
    // Read before the arrow is tapped, while the first page still shows; the test checks the next
    // page against it.
    gSeen.lastWhole = GridView_LastRow(gView);
  }
  gSeen.selected = Window();
  Tap(gSeen.arrow);
  {
    SimulatorEntry entry(true);
    gSeen.firstAfterArrow = GridView_FirstRow(gView);
  }
  gSeen.paged = Window();
  // The close message ends the loop, which lets RunTavelsim return to the test.
  MainLoop()->Post({Host::MessageKind::kClose});
}

class TavelsimListViewTest : public headless_tavelsim::Folder, public ::testing::Test {
 protected:
  TavelsimListViewTest() { gSeen = {}; }
  ~TavelsimListViewTest() override { gView = nilObject; }
};

// The share of black window pixels in a box of the screen, left of the
// arrows.
std::pair<size_t, size_t> BlackIn(const Pixels& pixels, const Box& box, int32_t right) {
  // The right limit is in whole pixels, unlike the box. An empty box gives {0, 0}, which fails the
  // strict comparisons in the test instead of passing unnoticed.
  size_t black = 0, all = 0;
  for (int32_t v = box.top / 256; v < box.bottom / 256; ++v)
    for (int32_t x = box.left / 256; x < std::min(box.right / 256, right); ++x, ++all)
      black += pixels[size_t(v + 1) * 480 + size_t(x)] == 0;
  return {black, all};
}

TEST_F(TavelsimListViewTest, ATapOnACardsListSelectsTheRowAndTheBottomArrowPagesOn) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  // A registry left in the folder would carry over into this run; removing one that is not there
  // is no error.
  fs::remove_all(dir / "registry");
  const TavelsimStart start = headless_tavelsim::HeadlessStart(dir, &PutTheListOnACardAndTapIt);
  ASSERT_EQ(RunTavelsim(start), 0);
  Picture("tavelsim-list-view-drawn", gSeen.drawn);
  Picture("tavelsim-list-view-selected", gSeen.selected);
  Picture("tavelsim-list-view-paged", gSeen.paged);
  ASSERT_TRUE(gSeen.cardShown);
  ASSERT_TRUE(gSeen.onCard);
  // Pixels are found as row * 480 + column, so a selected picture of another size must stop the
  // test before it is indexed.
  ASSERT_EQ(gSeen.selected.size(), size_t(480 * 320));
  EXPECT_EQ(gSeen.selectedRow, 4u);
  // Columns from 8 pixels left of the arrow's position onwards are left out, so the arrows' own
  // black does not count as a row's.
  const int32_t arrowsLeft = gSeen.arrow.h / 256 - 8;
  const auto [inverted, all] = BlackIn(gSeen.selected, gSeen.row4, arrowsLeft);
  // More than three quarters black, in whole numbers: of 1000 pixels at least 751. The text keeps
  // an inverted row from being all black.
  EXPECT_GT(inverted * 4, all * 3) << "the fourth row is drawn inverted";
  const auto [before, beforeAll] = BlackIn(gSeen.drawn, gSeen.row4, arrowsLeft);
  EXPECT_LT(before * 2, beforeAll) << "and was not before the tap";
  const auto [third, thirdAll] = BlackIn(gSeen.selected, gSeen.row3, arrowsLeft);
  EXPECT_LT(third * 2, thirdAll) << "the third row is not inverted";
  // The arrow paged the list on: the rows shown are others.
  EXPECT_GT(gSeen.firstAfterArrow, 1u);
  // No row may be skipped: if the first page ended at row 6, the next may start at row 7 at the
  // latest.
  EXPECT_LE(gSeen.firstAfterArrow, gSeen.lastWhole + 1);
  size_t changed = 0;
  for (int32_t v = gSeen.content.top / 256; v < gSeen.content.bottom / 256; ++v)
    for (int32_t x = gSeen.content.left / 256; x < arrowsLeft; ++x)
      changed += gSeen.paged[size_t(v + 1) * 480 + size_t(x)] != gSeen.selected[size_t(v + 1) * 480 + size_t(x)];
  EXPECT_GT(changed, 100u);
}

}  // namespace
